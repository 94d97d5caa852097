#pragma once

#include <string>

namespace vhtool::e2e {

// The directory the tool reads its properties and menu from before it looks in its working
// directory. A machine that has it would feed every test the same files instead of the test's own.
inline constexpr const char* kToolDefaultDir = "/opt/vorlund";

// Whether `dir` is a directory on this machine, so that a started program has to be kept from it.
bool DirectoryExists(const std::string& dir);

// For the child between fork and exec (async-signal-safe only): moves it into a mount namespace of
// its own and covers `dir` there with an empty read-only file system, so the program sees an empty
// directory while the machine keeps its files. Without privilege to do that (not root, or a
// container without CAP_SYS_ADMIN) it takes a user namespace that maps the caller's ids onto
// themselves, so files keep their owners. False, with errno set, when neither works.
bool HideDirectoryInChild(const char* dir);

// For the child between fork and exec (async-signal-safe only), in a mount namespace of its own as
// HideDirectoryInChild takes one: binds the machine's /dev/pts onto `pts_in_dir`, an empty
// directory inside `dir`, then `dir` over /dev. The program then finds the test's files there
// (a socket "log" bound by the test stands in for the system log), and its terminal under its own
// name. When `null_in_dir` and `tty_in_dir`, files inside `dir`, exist, the machine's /dev/null and
// /dev/tty are bound onto them too, for the tool itself, which needs both. False, with errno set,
// when that cannot be done.
bool CoverDevInChild(const char* dir, const char* pts_in_dir, const char* null_in_dir = nullptr,
                     const char* tty_in_dir = nullptr);

// Whether HideDirectoryInChild(kToolDefaultDir) works here, found out once in a throw-away child.
bool CanHideToolDefaultDir();

}  // namespace vhtool::e2e

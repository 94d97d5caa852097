#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/stack.h"

namespace vhtool {

// What the words after the program name ask for. Two options print a text and end the tool before
// the screen is taken; two more name the files to read; every other word is ignored.
enum class ProgramRequest { kRun, kVersion, kHelp };

// The first of --version and --help among `args` decides; neither there means kRun.
ProgramRequest ReadProgramRequest(std::span<const std::string_view> args);

// The fixed places of the two files, with each one named by `--menu FILE` or `--properties FILE`
// (or `--menu=FILE`, `--properties=FILE`; the last one given counts) in its place, made absolute
// against the working directory now, so that the restart after a command that changes directory
// still finds it. An option without a file after it, or with an empty one, is ignored.
ConfigPaths ReadConfigPaths(std::span<const std::string_view> args);

// The words that name the files `paths` was given by the user, for the restart to pass on.
std::vector<std::string> NamedFileArguments(const ConfigPaths& paths);

// "vhtool VERSION\n", the version being the package's.
std::string VersionText();
// The usage: the options, the files read and the man pages.
std::string UsageText();

}  // namespace vhtool

#pragma once

#include <functional>
#include <string>

#include "base/error_value.h"

namespace vhtool::check {

// What is wrong with the program word of a command line ("not found in PATH", ...), or nothing
// when vhtool would find a program to start.
using ProgramProbe = std::function<ErrorValue(const std::string& word)>;

// Looks the word up the way vhtool does when it runs the command: a word with a slash is a path,
// any other word is searched for in PATH. Reads the file system and this process's PATH.
ErrorValue ProbeProgram(const std::string& word);

}  // namespace vhtool::check

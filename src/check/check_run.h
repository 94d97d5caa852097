#pragma once

#include <span>
#include <string>

#include "check/program_probe.h"

namespace vhtool::check {

// Exit statuses of vhtool-check.
inline constexpr int kNothingFound = 0;
inline constexpr int kProblemsFound = 1;
inline constexpr int kCannotRead = 2;

struct CheckRun {
  std::string out;  // the findings, one per line, and the usage text when asked for
  std::string err;  // why a file could not be read, or how to call the program
  int status = kNothingFound;
};

// Checks the properties file and the menu definition named by `args` (the words after the
// program name: PROPERTIES and MENU, both optional; a path not given is found as vhtool finds
// it), and the drop-ins beside the menu definition. A file that cannot be read is reported on
// `err` and the others are still checked.
CheckRun RunCheck(std::span<const std::string> args, const ProgramProbe& probeProgram);

}  // namespace vhtool::check

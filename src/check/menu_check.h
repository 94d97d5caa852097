#pragma once

#include <string_view>
#include <vector>

#include "check/finding.h"
#include "check/program_probe.h"

namespace vhtool::check {

// Every problem of a menu definition that a menu author can fix, in file order: syntax errors
// (after the first one nothing more is checked), values of the wrong kind, unknown and repeated
// keys, entries that can do nothing, command lines with empty words or a program that
// `probeProgram` cannot find, Args that are never asked, Value on a yes/no argument, Envar
// names that are not variable names, a Placeholder that no word of Cli equals, a Secret that
// would go onto the command line, a yes/no Default other than y or n, and a Pattern that does not
// compile or that the Default does not match.
std::vector<Finding> CheckMenuDefinition(std::string_view bytes, const ProgramProbe& probeProgram);

}  // namespace vhtool::check

#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/error_value.h"
#include "check/finding.h"
#include "check/program_probe.h"

namespace vhtool::check {

struct MenuCheck {
  // The first kMaxKeptProblems findings in file order, and how many more there are.
  std::vector<Finding> findings;
  std::size_t moreFindings = 0;
  // Set when the file is not checked at all, as vhtool refuses it ("FILE: more than 500000
  // entries and arguments") or as the values of one of its top-level entries would not fit in the
  // memory the check may take.
  ErrorValue refusal;
};

// Every problem of a menu definition that a menu author can fix, in file order: syntax errors
// (after the first one nothing more is checked), values of the wrong kind, unknown and repeated
// keys, entries that can do nothing, command lines with empty words or a program that
// `probeProgram` cannot find, Args that are never asked, Value on a yes/no argument, Envar
// names that are not variable names, a Placeholder that no word of Cli equals, that an earlier
// argument already has or that stands beside an Envar, a Cli that answers can leave without a
// program word, a Secret that would go onto the command line, a yes/no Default other than y or n,
// a Pattern that does not compile or that the Default does not match, and one that nothing reads.
// A file of any size is checked in bounded memory: the top-level entries are checked one at a
// time, and only the first findings are kept. `fileName` only names the file in the refusal.
MenuCheck CheckMenuFile(std::string_view bytes, std::string_view fileName,
                        const ProgramProbe& probeProgram);

}  // namespace vhtool::check

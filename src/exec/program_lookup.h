#pragma once

#include <string>

#include "base/error_value.h"

namespace vhtool {

struct ProgramLookup {
  std::string path;  // what to start; empty when `error` is set
  ErrorValue error;
};

// The failure of a search that found nothing for `word`.
std::string ProgramNotFound(const std::string& word);

// A word holding a '/' (or a NUL byte) is a path and is taken as it is (starting it reports what
// is wrong with it). Any other word is searched for in the absolute directories of `searchPath`
// (a value of PATH), in order; empty and relative entries are skipped. The first regular file with
// an execute bit wins.
ProgramLookup FindProgram(const std::string& word, const std::string& searchPath);

// The same, in the tool's own PATH.
ProgramLookup FindProgram(const std::string& word);

}  // namespace vhtool

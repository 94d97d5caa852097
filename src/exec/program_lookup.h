#pragma once

#include <string>

#include "config/option.h"

namespace vhtool {

struct ProgramLookup {
  std::string path;  // what to start; empty when `error` is set
  ErrorValue error;
};

// A word holding a '/' is a path and is taken as it is (starting it reports what is wrong with
// it). Any other word is searched for in the directories of PATH, in order, an empty entry
// standing for the working directory; the first regular file with an execute bit wins.
ProgramLookup FindProgram(const std::string& word);

}  // namespace vhtool

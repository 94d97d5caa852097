#pragma once

#include <string_view>

#include "base/error_value.h"

namespace vhtool {

// A Pattern of an argument: a POSIX extended regular expression that the whole answer must match.

// Why `pattern` cannot be used, in the regular expression library's words; none when it can.
ErrorValue PatternProblem(std::string_view pattern);

// Whether all of `answer` matches `pattern`; false for a pattern that cannot be used, and for an
// answer holding a NUL character, which the library cannot see past.
bool MatchesWhole(std::string_view answer, std::string_view pattern);

}  // namespace vhtool

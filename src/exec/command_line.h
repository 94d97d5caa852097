#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/option.h"

namespace vhtool {

// Splits at every single space: no trimming, no quoting, empty words kept.
std::vector<std::string> SplitCommandLine(std::string_view cli);

// Appends the command-line words of the answers to `words` and makes the environment changes of
// those bound to variables, in the order of the arguments.
void ApplyArguments(const SharedList<Argument>& args, std::vector<std::string>& words);

}  // namespace vhtool

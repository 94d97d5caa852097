#pragma once

#include <string>
#include <vector>

#include "config/option.h"

namespace vhtool {

// Runs `words` (program word first) attached to the tool's own standard streams and waits for
// its end. Returns the outcome: none for exit status 0, else the error's text.
ErrorValue RunAttached(const std::vector<std::string>& words);

}  // namespace vhtool

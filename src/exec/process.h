#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/option.h"

namespace vhtool {

// Runs `words` (program word first) attached to the tool's own standard streams and waits for
// its end. Returns the outcome: none for exit status 0, else the error's text.
ErrorValue RunAttached(const std::vector<std::string>& words);

// Runs a command line with the answers of its arguments as a captured run builds it (see
// BuildCommand), attached to the tool's own standard streams; a NUL byte fails it with the same
// text as a captured run.
ErrorValue RunAttached(std::string_view cli, const SharedList<Argument>& args);

}  // namespace vhtool

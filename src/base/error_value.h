#pragma once

#include <optional>
#include <string>

namespace vhtool {

// The outcome of something that can fail: no value means success, otherwise the text of what went
// wrong, as the user is shown it.
using ErrorValue = std::optional<std::string>;

}  // namespace vhtool

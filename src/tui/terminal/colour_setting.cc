#include "terminal/colour_setting.h"

#include "base/environment.h"

namespace vhtool {

// An empty value counts as unset: a variable cleared with "NO_COLOR=" leaves the colours on.
bool ColoursRefused(std::string_view no_color_value) { return !no_color_value.empty(); }

bool ColoursRefusedByEnvironment() { return ColoursRefused(GetVariable("NO_COLOR")); }

}  // namespace vhtool

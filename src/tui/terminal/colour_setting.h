#pragma once

#include <string_view>

namespace vhtool {

// Whether the user asked for no colours: NO_COLOR set to anything but the empty string. The
// terminal is then drawn as one without colours is, whatever it could show.
bool ColoursRefused(std::string_view no_color_value);
bool ColoursRefusedByEnvironment();

}  // namespace vhtool

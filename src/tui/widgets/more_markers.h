#pragma once

#include <string_view>

#include "terminal/screen.h"

namespace vhtool {

// The rows that say a list goes on beyond the edge of its area: "↑ more" above, "↓ more" below.
// Where the arrows cannot be drawn as themselves in a column each, both read in ASCII instead,
// "^ more" and "v more", so that the direction is never lost to a "?".
struct MoreMarkers {
  std::string_view above;
  std::string_view below;
};

inline constexpr MoreMarkers kArrowMarkers{"\u2191 more", "\u2193 more"};
inline constexpr MoreMarkers kAsciiMarkers{"^ more", "v more"};

MoreMarkers MoreMarkersFor(const Screen& screen);

}  // namespace vhtool

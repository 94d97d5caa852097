#pragma once

#include <cstdint>

namespace vhtool {

// The RGB value (0xRRGGBB) of an entry of the 256-colour terminal palette.
std::uint32_t PaletteRgb(int index);

// The entry among the first `available` palette entries that looks closest to `index`, for
// terminals with fewer than 256 colours.
int NearestPaletteColour(int index, int available);

// True when the colour is lighter than the other: lets a terminal without colours show a light
// background as reverse video.
bool IsLighter(int index, int than);

}  // namespace vhtool

#include "terminal/palette.h"

#include <array>

namespace vhtool {
namespace {

constexpr std::array<std::uint32_t, 16> kSystemColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

int Red(std::uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
int Green(std::uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
int Blue(std::uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

int Distance(std::uint32_t a, std::uint32_t b) {
  const int dr = Red(a) - Red(b), dg = Green(a) - Green(b), db = Blue(a) - Blue(b);
  return dr * dr + dg * dg + db * db;
}

int Luminance(std::uint32_t rgb) { return 299 * Red(rgb) + 587 * Green(rgb) + 114 * Blue(rgb); }

}  // namespace

std::uint32_t PaletteRgb(int index) {
  if (index < 0 || index > 255) return 0;
  if (index < 16) return kSystemColours[static_cast<std::size_t>(index)];
  if (index < 232) {
    static constexpr std::array<std::uint32_t, 6> kLevels = {0, 95, 135, 175, 215, 255};
    const int cube = index - 16;
    return kLevels[static_cast<std::size_t>(cube / 36)] << 16 |
           kLevels[static_cast<std::size_t>(cube / 6 % 6)] << 8 |
           kLevels[static_cast<std::size_t>(cube % 6)];
  }
  const std::uint32_t grey = static_cast<std::uint32_t>(8 + 10 * (index - 232));
  return grey << 16 | grey << 8 | grey;
}

int NearestPaletteColour(int index, int available) {
  if (index < available) return index;
  const std::uint32_t want = PaletteRgb(index);
  int best = 0;
  for (int candidate = 1; candidate < available && candidate < 256; ++candidate) {
    if (Distance(PaletteRgb(candidate), want) < Distance(PaletteRgb(best), want)) best = candidate;
  }
  return best;
}

bool IsLighter(int index, int than) {
  return Luminance(PaletteRgb(index)) > Luminance(PaletteRgb(than));
}

}  // namespace vhtool

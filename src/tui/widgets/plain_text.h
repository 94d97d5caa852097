#pragma once

#include <string>
#include <string_view>

#include "terminal/width.h"

namespace vhtool {

// `text` from the menu definition (or a failure text that quotes it) made safe to write to the
// terminal's normal screen, where no cell writer stands between it and the terminal: what a result
// page would show of it (see OutputFilter: escape sequences left out whole, C0 and C1 controls
// dropped, tabs expanded, invalid bytes as U+FFFD), without the carriage returns that would let the
// text write over its own line, and without the invisible format characters (bidirectional
// controls, zero-width spaces) that the cell writer never sends either. Line feeds stay.
std::string PlainTerminalText(std::string_view text, Widths widths);

}  // namespace vhtool

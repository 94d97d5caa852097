#pragma once

#include <optional>
#include <string>

#include "terminal/screen.h"

namespace vhtool {

// The first row a page shows when it has `rows` rows and `visible` of them fit: never past the
// point where the last row reaches the bottom.
int ClampTop(int top, int rows, int visible);

// Where a scrolling key moves the first row shown: Up and Down by one row, Page Up and Page Down
// (and Space) by the rows that fit, Home and End to either end. No value for other keys.
std::optional<int> ScrollTop(const Event& event, int top, int rows, int visible);

// "lines A-B of N": the first and the last row shown, counted from 1, and all rows.
std::string ScrollPositionText(int top, int rows, int visible);

}  // namespace vhtool

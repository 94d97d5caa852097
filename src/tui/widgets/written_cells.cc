#include "widgets/written_cells.h"

#include <algorithm>
#include <cstddef>

namespace vhtool {

WrittenCells::WrittenCells(int firstRow, int rows, int width)
    : firstRow_(firstRow),
      rows_(std::max(rows, 0)),
      width_(std::max(width, 0)),
      written_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(width_), 0) {}

void WrittenCells::Mark(int x, int y, int columns) {
  if (y < firstRow_ || y >= EndRow()) return;
  const int from = std::max(x, 0);
  const int to = std::min(x + columns, width_);
  const std::size_t row =
      static_cast<std::size_t>(y - firstRow_) * static_cast<std::size_t>(width_);
  for (int column = from; column < to; ++column) {
    written_[row + static_cast<std::size_t>(column)] = 1;
  }
}

bool WrittenCells::Written(int x, int y) const {
  if (x < 0 || x >= width_ || y < firstRow_ || y >= EndRow()) return false;
  return written_[static_cast<std::size_t>(y - firstRow_) * static_cast<std::size_t>(width_) +
                  static_cast<std::size_t>(x)] != 0;
}

}  // namespace vhtool

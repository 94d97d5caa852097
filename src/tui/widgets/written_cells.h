#pragma once

#include <vector>

namespace vhtool {

// Which cells of a band of rows the writer has set since the band was taken: what is drawn over a
// part of the page that shows something already leaves the cells it did not set to be blanked.
class WrittenCells {
 public:
  // The rows from `firstRow`, `rows` of them, `width` columns each.
  WrittenCells(int firstRow, int rows, int width);

  int FirstRow() const { return firstRow_; }
  int EndRow() const { return firstRow_ + rows_; }
  int Width() const { return width_; }

  // `columns` cells from (x, y) were set; those outside the band do not count.
  void Mark(int x, int y, int columns);
  bool Written(int x, int y) const;

 private:
  int firstRow_;
  int rows_;
  int width_;
  std::vector<unsigned char> written_;  // one a cell: 1 once written
};

}  // namespace vhtool

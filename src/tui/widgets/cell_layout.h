#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal/width.h"

namespace vhtool {

// One cell of laid-out text: a spacing character with the zero-width characters that ride on it.
struct LaidOutCell {
  std::u32string runes;    // main character first; never empty
  int column = 0;          // offset from the column the text starts at
  int row = 0;             // rows below the row the text starts on
  int width = 1;           // columns the cell takes
  std::size_t offset = 0;  // byte offset in the text of the cell's first character
};

// Walks text the way the cell writer lays it out, one cell at a time. Pages, the result page's
// scrolling and the input echo all measure text with it, so a row counted is a row drawn.
//
// Rows wrap before `wrapColumn`: the test runs before every character, zero-width ones included,
// and moves the cell still being built to the next row. The last cell of the text gets no test of
// its own, so it may land in the margin.
class CellLayout {
 public:
  // More marks on one base than any terminal stacks; the rest are dropped so that a flood of
  // zero-width characters cannot build one huge cell.
  static constexpr std::size_t kMaxRunesPerCell = 8;

  // `startColumn` resumes a layout inside a row: the column offset at which the text's first cell
  // stood when the text before it was laid out too.
  CellLayout(std::string_view text, int x, int wrapColumn, Widths widths, int startColumn = 0)
      : text_(text), x_(x), wrapColumn_(wrapColumn), widths_(widths), i_(startColumn) {}

  // The next cell, or false at the end of the text.
  bool Next(LaidOutCell& cell);
  // Walks on to the next row without handing out cells, and gives the byte offset of the first
  // cell on it; false when the text ends before it. Takes runs of ASCII at once, so that a page
  // can index the rows of megabytes of output quickly.
  bool NextRow(std::size_t& offset);
  // The row the layout has reached (rows below the first).
  int row() const { return row_; }
  // The column offset after the last cell returned.
  int column() const { return i_; }

 private:
  // Begins the cell being built with its base character.
  void startCell(char32_t base, int width, std::size_t offset);
  std::string_view text_;
  int x_;
  int wrapColumn_;
  Widths widths_;
  int i_;
  std::size_t pos_ = 0;
  int row_ = 0;
  // The cell being built; it is handed out when the next spacing character arrives.
  LaidOutCell pending_;
  bool hasPending_ = false;
};

// How many rows `text` takes when written from column `x`, counting no further than `limit`.
int CountRows(std::string_view text, int x, int wrapColumn, Widths widths, int limit);

// How many rows `text` takes as page lines, each of its lines from `x` the way Printing::Putln
// writes them, counting no further than `limit`: lines past the limit are not looked at.
int CountLineRows(std::string_view text, int x, int wrapColumn, Widths widths, int limit);

}  // namespace vhtool

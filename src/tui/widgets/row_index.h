#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "terminal/width.h"

namespace vhtool {

// Where each row of a text starts when the cell writer lays it out at one screen width, so that
// a page can draw any of its rows without walking the text before it. Built with CellLayout: a
// row found here is a row the writer draws.
class RowIndex {
 public:
  // Bounds the index to 16 MiB; only a screen a few columns wide lays kept output out in more
  // rows.
  static constexpr std::size_t kMaxRows = std::size_t{1} << 22;

  struct Row {
    std::string_view text;  // without the line break that ends it
    bool endsLine = false;  // the last row of a line: the writer pads it to the screen's edge
  };

  // Lays `text` out from column `x`, wrapping before `wrapColumn`. Every line feed starts a row;
  // so does every carriage return when `carriageReturnBreaks`. `text` must stay as it is while
  // the index is used, and be shorter than 4 GiB.
  void Build(std::string_view text, int x, int wrapColumn, Widths widths,
             bool carriageReturnBreaks);
  std::size_t size() const { return starts_.size(); }
  // Row `row` (below size()) of the text the index was built for.
  Row At(std::string_view text, std::size_t row) const;

 private:
  void addRow(std::size_t offset) {
    if (starts_.size() < kMaxRows) starts_.push_back(static_cast<std::uint32_t>(offset));
  }

  std::vector<std::uint32_t> starts_;
  bool carriageReturnBreaks_ = false;
};

}  // namespace vhtool

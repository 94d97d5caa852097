#include "tui/input_echo.h"

#include <algorithm>

#include "tui/cell_layout.h"
#include "tui/style.h"
#include "tui/utf8.h"

namespace vhtool {
namespace {

// The byte offset of the last code point of valid UTF-8 text.
std::size_t LastCodePoint(std::string_view text) {
  std::size_t pos = text.size() - 1;
  while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) --pos;
  return pos;
}

}  // namespace

void InputEcho::Draw(Printing& p, CellStyle style, std::u32string_view text) {
  x_ = p.EchoColumn();
  y_ = p.Cursor;
  utf8_ = EncodeUtf8(text);
  runes_ = text.size();
  rowStarts_.assign(1, 0);
  (void)drawFrom(p, style, 0);
}

bool InputEcho::Update(Printing& p, CellStyle style, std::u32string_view text) {
  while (runes_ > text.size()) {
    utf8_.resize(LastCodePoint(utf8_));
    --runes_;
  }
  const std::size_t changed = utf8_.size();
  for (; runes_ < text.size(); ++runes_) AppendUtf8(utf8_, text[runes_]);
  // Cells before the change keep their places: every character of the text is followed by at
  // least the block, so each already had its wrap test. The first row that can differ is the one
  // holding the character before the change, since the block may now end there in the margin.
  const std::size_t before = changed > 0 ? changed - 1 : 0;
  const auto after = std::upper_bound(rowStarts_.begin(), rowStarts_.end(), before);
  return drawFrom(p, style, static_cast<std::size_t>(after - rowStarts_.begin()) - 1);
}

bool InputEcho::drawFrom(Printing& p, CellStyle style, std::size_t row) {
  const std::size_t rowsBefore = rowStarts_.size();
  rowStarts_.resize(row + 1);
  const std::size_t start = rowStarts_[row];
  std::string tail = utf8_.substr(start);
  tail += kInputBlock;
  const int top = y_ + static_cast<int>(row);
  p.puts(style, x_, top, tail);

  // The writer leaves the margin of each row the line wraps over as it was: blank it, so that a
  // block drawn there while it was the last cell does not stay behind.
  Screen& screen = p.screen();
  const Size size = screen.GetSize();
  const auto blank = [&](int y, int from) {
    for (int col = from; col < size.width; ++col) {
      screen.SetContent(col, y, U' ', {}, kScreenDefaultStyle);
    }
  };
  CellLayout layout(tail, x_, size.width - p.style().Indent, p.widths());
  LaidOutCell cell;
  int rowEnd = 0;
  int lastRow = 0;
  while (layout.Next(cell) && top + cell.row < size.height) {
    if (cell.row != lastRow) {
      blank(top + lastRow, x_ + rowEnd);
      lastRow = cell.row;
      rowStarts_.push_back(start + cell.offset);
    }
    rowEnd = cell.column + cell.width;
  }
  // Rows the line no longer reaches go back to the page's background; the bottom bar is the
  // page's to draw again.
  bool coveredLastRow = false;
  for (std::size_t r = rowStarts_.size(); r < rowsBefore; ++r) {
    const int y = y_ + static_cast<int>(r);
    if (y >= size.height - 1) {
      coveredLastRow = y == size.height - 1;
      break;
    }
    blank(y, 0);
  }
  return coveredLastRow;
}

}  // namespace vhtool

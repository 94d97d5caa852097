#include "tui/input_echo.h"

#include <algorithm>

#include "base/utf8.h"
#include "tui/cell_layout.h"
#include "tui/style.h"

namespace vhtool {
namespace {

// The byte offset of the last code point of valid UTF-8 text.
std::size_t LastCodePoint(std::string_view text) {
  std::size_t pos = text.size() - 1;
  while (pos > 0 && IsUtf8ContinuationByte(text[pos])) --pos;
  return pos;
}

}  // namespace

void InputEcho::Draw(Printing& p, CellStyle style, std::u32string_view text, std::size_t cursor) {
  x_ = p.EchoColumn();
  y_ = p.Cursor;
  rowStarts_.assign(1, 0);
  lastRowCells_.clear();
  (void)drawAll(p, style, text, cursor);
}

bool InputEcho::drawAll(Printing& p, CellStyle style, std::u32string_view text,
                        std::size_t cursor) {
  runes_ = text.size();
  utf8_ = EncodeUtf8(text);
  cursorByte_ = std::string::npos;
  if (cursor < text.size()) cursorByte_ = EncodeUtf8(text.substr(0, cursor)).size();
  return drawFrom(p, style, 0, {0, 0});
}

bool InputEcho::Update(Printing& p, CellStyle style, std::u32string_view text, std::size_t cursor) {
  // An edit inside the text, or a cursor that moved: everything after it may have moved too. With
  // the cursor at the end before and after, every edit is one there.
  if (cursor < text.size() || cursorByte_ != std::string::npos) {
    return drawAll(p, style, text, cursor);
  }
  while (runes_ > text.size()) {
    utf8_.resize(LastCodePoint(utf8_));
    --runes_;
  }
  const std::size_t changed = utf8_.size();
  for (; runes_ < text.size(); ++runes_) AppendUtf8(utf8_, text[runes_]);
  // Cells before the change keep their places: every character of the text is followed by at
  // least the block, so each already had its wrap test. The first cell that can differ is the one
  // holding the character before the change (a mark may join it, or the block may now end there).
  const std::size_t before = changed > 0 ? changed - 1 : 0;
  const auto after = std::upper_bound(rowStarts_.begin(), rowStarts_.end(), before);
  const std::size_t row = static_cast<std::size_t>(after - rowStarts_.begin()) - 1;
  Resume from{rowStarts_[row], 0};
  if (row + 1 == rowStarts_.size()) {
    for (const Resume& cell : lastRowCells_) {
      if (cell.offset > before) break;
      from = cell;
    }
  }
  return drawFrom(p, style, row, from);
}

bool InputEcho::drawFrom(Printing& p, CellStyle style, std::size_t row, Resume from) {
  const std::size_t rowsBefore = rowStarts_.size();
  rowStarts_.resize(row + 1);
  if (from.column == 0) lastRowCells_.clear();
  while (!lastRowCells_.empty() && lastRowCells_.back().offset >= from.offset) {
    lastRowCells_.pop_back();
  }
  std::string tail = utf8_.substr(from.offset);
  const bool blockAtEnd = cursorByte_ == std::string::npos;
  if (blockAtEnd) tail += kInputBlock;
  const std::size_t blockOffset = tail.size() - (blockAtEnd ? kInputBlock.size() : 0);
  // The character under a cursor inside the text shows it in reverse.
  const CellStyle reversed{style.bg, style.fg, style.bold};
  const auto underCursor = [&](const LaidOutCell& cell) {
    if (blockAtEnd || from.offset + cell.offset > cursorByte_) return false;
    std::size_t bytes = 0;
    for (char32_t c : cell.runes) bytes += Utf8EncodedLength(c);
    return cursorByte_ < from.offset + cell.offset + bytes;
  };

  Screen& screen = p.screen();
  const Size size = screen.GetSize();
  const auto blank = [&](int y, int fromColumn) {
    for (int col = fromColumn; col < size.width; ++col) {
      screen.SetContent(col, y, U' ', {}, kScreenDefaultStyle);
    }
  };
  const int top = y_ + static_cast<int>(row);
  // Laid out and drawn cell by cell as the writer's puts does, so that a key costs one cell or a
  // few; the margin of each row the line wraps over is blanked, which puts leaves as it was, so
  // that a block drawn there while it was the last cell does not stay behind.
  CellLayout layout(tail, x_, size.width - p.style().Indent, p.widths(), from.column);
  LaidOutCell cell;
  int rowEnd = from.column;
  int lastRow = 0;
  while (layout.Next(cell)) {
    if (cell.row != lastRow) {
      blank(top + lastRow, x_ + rowEnd);
      lastRow = cell.row;
      rowStarts_.push_back(from.offset + cell.offset);
      lastRowCells_.clear();
    }
    if (cell.offset < blockOffset)
      lastRowCells_.push_back({from.offset + cell.offset, cell.column});
    const bool atCursor = cell.offset >= blockOffset || underCursor(cell);
    if (atCursor) place_ = {x_ + cell.column, top + cell.row, true};
    screen.SetContent(x_ + cell.column, top + cell.row, cell.runes[0],
                      std::u32string_view(cell.runes).substr(1),
                      atCursor && !blockAtEnd ? reversed : style);
    rowEnd = cell.column + cell.width;
  }
  // The rest of the last row in the input's own style, as the writer pads it.
  for (int col = x_ + rowEnd; col < size.width; ++col) {
    screen.SetContent(col, top + lastRow, U' ', {}, style);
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

#include "widgets/input_echo.h"

#include <algorithm>

#include "base/utf8.h"
#include "terminal/style.h"
#include "widgets/cell_layout.h"

namespace vhtool {
namespace {

// The byte offset of the last code point of valid UTF-8 text.
std::size_t LastCodePoint(std::string_view text) {
  std::size_t pos = text.size() - 1;
  while (pos > 0 && IsUtf8ContinuationByte(text[pos])) --pos;
  return pos;
}

std::size_t CellBytes(const LaidOutCell& cell) {
  std::size_t bytes = 0;
  for (char32_t c : cell.runes) bytes += Utf8EncodedLength(c);
  return bytes;
}

}  // namespace

void InputEcho::Draw(Printing& p, CellStyle style, std::u32string_view text, std::size_t cursor,
                     int rowsBelow) {
  x_ = p.EchoColumn();
  y_ = p.Cursor;
  const int barRow = p.screen().GetSize().height - 1;
  maxRows_ = static_cast<std::size_t>(std::max(0, barRow - rowsBelow - y_));
  firstRow_ = 0;
  shownRows_ = 0;
  rowStarts_.assign(1, 0);
  lastRowCells_.clear();
  drawAll(p, style, text, cursor);
}

void InputEcho::drawAll(Printing& p, CellStyle style, std::u32string_view text,
                        std::size_t cursor) {
  runes_ = text.size();
  text_ = EncodeUtf8(text);
  textBytes_ = text_.size();
  cursorByte_ = std::string::npos;
  if (cursor < text.size()) {
    cursorByte_ = EncodeUtf8(text.substr(0, cursor)).size();
  } else {
    text_ += kInputBlock;
  }
  layOutFrom(p, style, 0, {0, 0});
}

void InputEcho::Update(Printing& p, CellStyle style, std::u32string_view text, std::size_t cursor,
                       std::size_t changedFrom) {
  changedFrom = std::min({changedFrom, runes_, text.size()});
  if (cursor < changedFrom) {
    drawAll(p, style, text, cursor);
    return;
  }
  // The text up to the first changed character stays; the rest is taken anew.
  text_.resize(textBytes_);
  while (runes_ > changedFrom) {
    text_.resize(LastCodePoint(text_));
    --runes_;
  }
  const std::size_t changed = text_.size();
  cursorByte_ = std::string::npos;
  for (; runes_ < text.size(); ++runes_) {
    if (runes_ == cursor) cursorByte_ = text_.size();
    AppendUtf8(text_, text[runes_]);
  }
  textBytes_ = text_.size();
  if (cursorByte_ == std::string::npos) text_ += kInputBlock;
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
  layOutFrom(p, style, row, from);
}

void InputEcho::layOutFrom(Printing& p, CellStyle style, std::size_t row, Resume from) {
  const std::size_t shownBefore = shownRows_;
  drawCells(p, style, row, from, true);
  // The rows in view moved: every one of them is drawn again.
  if (scrollToCursor()) drawCells(p, style, firstRow_, {rowStarts_[firstRow_], 0}, false);
  shownRows_ = std::min(rowStarts_.size() - firstRow_, maxRows_);
  // Rows the line no longer reaches go back to the page's background.
  Screen& screen = p.screen();
  const int width = screen.GetSize().width;
  for (std::size_t r = shownRows_; r < shownBefore; ++r) {
    screen.SetBlanks(0, y_ + static_cast<int>(r), width, kScreenDefaultStyle);
  }
  place_ =
      maxRows_ == 0 ? CursorPlace{} : CursorPlace{x_ + cursorColumn_, screenRow(cursorRow_), true};
}

void InputEcho::drawCells(Printing& p, CellStyle style, std::size_t row, Resume from, bool record) {
  if (record) {
    rowStarts_.resize(row + 1);
    if (from.column == 0) lastRowCells_.clear();
    while (!lastRowCells_.empty() && lastRowCells_.back().offset >= from.offset) {
      lastRowCells_.pop_back();
    }
  }
  const bool blockAtEnd = cursorByte_ == std::string::npos;
  // Where the terminal shows its cursor, the line draws none of its own: the block's cell stays
  // blank and the character under the cursor as it is. Otherwise that character shows in reverse.
  const bool ownCursor = !p.screen().ShowsCursor();
  const CellStyle reversed = ownCursor ? CellStyle{style.bg, style.fg, style.bold} : style;
  const auto atCursor = [&](const LaidOutCell& cell, std::size_t offset) {
    if (blockAtEnd) return offset >= textBytes_;
    return offset <= cursorByte_ && cursorByte_ < offset + CellBytes(cell);
  };

  Screen& screen = p.screen();
  const int width = screen.GetSize().width;
  // Laid out and drawn cell by cell as the writer's puts does, so that a key costs one cell or a
  // few; the margin of each row the line wraps over is blanked, which puts leaves as it was, so
  // that a block drawn there while it was the last cell does not stay behind.
  CellLayout layout(std::string_view(text_).substr(from.offset), x_, width - p.style().Indent,
                    p.widths(), from.column);
  LaidOutCell cell;
  int rowEnd = from.column;
  std::size_t lineRow = row;  // the row of the line the cells go to
  while (layout.Next(cell)) {
    const std::size_t cellRow = row + static_cast<std::size_t>(cell.row);
    if (cellRow != lineRow) {
      if (inView(lineRow)) {
        screen.SetBlanks(x_ + rowEnd, screenRow(lineRow), width - (x_ + rowEnd),
                         kScreenDefaultStyle);
      }
      lineRow = cellRow;
      // Only counting rows needs the cells past those in view.
      if (!record && !inView(lineRow)) return;
      if (record) {
        rowStarts_.push_back(from.offset + cell.offset);
        lastRowCells_.clear();
      }
    }
    const std::size_t offset = from.offset + cell.offset;
    const bool cursorHere = atCursor(cell, offset);
    if (record) {
      if (offset < textBytes_) lastRowCells_.push_back({offset, cell.column});
      if (cursorHere) {
        cursorRow_ = cellRow;
        cursorColumn_ = cell.column;
      }
    }
    if (inView(cellRow) && !ownCursor && offset >= textBytes_) {
      // The block's place, as wide as the block would be.
      screen.SetBlanks(x_ + cell.column, screenRow(cellRow), cell.width, style);
    } else if (inView(cellRow)) {
      screen.SetContent(x_ + cell.column, screenRow(cellRow), cell.runes[0],
                        std::u32string_view(cell.runes).substr(1),
                        cursorHere && !blockAtEnd ? reversed : style);
    }
    rowEnd = cell.column + cell.width;
  }
  // The rest of the last row in the input's own style, as the writer pads it.
  if (inView(lineRow))
    screen.SetBlanks(x_ + rowEnd, screenRow(lineRow), width - (x_ + rowEnd), style);
}

bool InputEcho::scrollToCursor() {
  const std::size_t rows = rowStarts_.size();
  std::size_t first = firstRow_;
  if (maxRows_ == 0 || rows <= maxRows_) {
    first = 0;
  } else {
    // No blank rows in view under the text while rows above it are out of view.
    first = std::min(first, rows - maxRows_);
    if (cursorRow_ < first) first = cursorRow_;
    if (cursorRow_ >= first + maxRows_) first = cursorRow_ + 1 - maxRows_;
  }
  if (first == firstRow_) return false;
  firstRow_ = first;
  return true;
}

}  // namespace vhtool

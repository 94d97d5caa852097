#include "widgets/printing.h"

#include <algorithm>
#include <limits>
#include <string>

#include "widgets/cell_layout.h"

namespace vhtool {
namespace {

// Putln and puts walk every line of their text, so that the row cursor ends where it always has,
// even below the screen.
constexpr int kNoRowLimit = std::numeric_limits<int>::max();

}  // namespace

ErrorValue Printing::Init(Screen& screen) {
  if (ErrorValue error = screen.Init()) return error;
  screen.SetStyle(kScreenDefaultStyle);
  screen.Clear();
  return std::nullopt;
}

Printing::Printing(Screen& screen, const Style& style, Widths widths)
    : s_(screen), style_(style), widths_(widths) {}

void Printing::Clear() {
  s_.Clear();
  Top();
}

void Printing::Return() { ++Cursor; }

void Printing::ShowPage(std::function<void()> draw) {
  page_ = std::move(draw);
  page_();
  Show();
}

void Printing::Repaint() {
  if (page_) page_();
}

void Printing::Relayout() {
  Repaint();
  Sync();
}

void Printing::Show() { s_.Show(); }

void Printing::Sync() { s_.Sync(); }

int Printing::puts(CellStyle style, int x, int y, std::string_view text) {
  return write(style, x, y, text, true, kNoRowLimit);
}

int Printing::putc(CellStyle style, int x, int y, std::string_view text) {
  return write(style, x, y, text, false, kNoRowLimit);
}

int Printing::write(CellStyle style, int x, int y, std::string_view text, bool pad, int endRow) {
  const auto [width, height] = s_.GetSize();
  endRow = std::min(endRow, height);
  if (y >= endRow) return y;
  CellLayout layout(text, x, width - style_.Indent, widths_);
  LaidOutCell cell;
  int row = 0;
  int end = 0;  // the column offset after the last cell drawn
  while (layout.Next(cell)) {
    // Below the last row nothing more can show: a command's output may be one line of many
    // megabytes, and walking the rest of it would only delay the page.
    if (y + cell.row >= endRow) return y + cell.row;
    s_.SetContent(x + cell.column, y + cell.row, cell.runes[0],
                  std::u32string_view(cell.runes).substr(1), style);
    row = cell.row;
    end = cell.column + cell.width;
  }
  y += row;
  if (pad) {
    for (int col = x + end; col < width; ++col) s_.SetContent(col, y, U' ', {}, style);
  }
  return y;
}

void Printing::putlnWith(CellStyle style, std::string_view text, int endRow) {
  for (;;) {
    const std::size_t end = text.find('\n');
    Cursor = write(style, style_.Indent, Cursor, text.substr(0, end), true, endRow) + 1;
    if (end == std::string_view::npos || Cursor >= endRow) return;
    text.remove_prefix(end + 1);
  }
}

void Printing::Putln(std::string_view text, bool highlight) {
  putlnWith(highlight ? style_.Hightlight : style_.Default, text, kNoRowLimit);
}

void Printing::PutlnDisable(std::string_view text) { putlnWith(style_.Disable, text, kNoRowLimit); }

void Printing::PutlnUntil(CellStyle style, std::string_view text, int endRow) {
  if (Cursor >= endRow) return;
  putlnWith(style, text, endRow);
}

void Printing::BottomBar(std::string_view text) {
  std::string bar = "  ";
  bar.append(text);
  puts(style_.Menu, 0, s_.GetSize().height - 1, bar);
}

void Printing::PutEcho(CellStyle style, std::string_view text) {
  puts(style, style_.Indent + xcursor_, Cursor, text);
}

}  // namespace vhtool

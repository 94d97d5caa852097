#include "widgets/printing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <span>
#include <string>

#include "widgets/cell_layout.h"

namespace vhtool {
namespace {

// Putln and puts walk every line of their text, so that the row cursor ends where it always has,
// even below the screen.
constexpr int kNoRowLimit = std::numeric_limits<int>::max();

// The cells handed to the screen at once: a row of most terminals.
constexpr std::size_t kCellsPerRun = 256;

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
  // The cells go to the screen a row's run at a time, each run under one taking of its lock; a cell
  // with combining characters goes on its own.
  std::array<RowCell, kCellsPerRun> run;
  std::size_t runCells = 0;
  const auto sendRun = [&] {
    if (runCells > 0) s_.SetRow(y + row, std::span<const RowCell>(run.data(), runCells), style);
    runCells = 0;
  };
  while (layout.Next(cell)) {
    // Below the last row nothing more can show: a command's output may be one line of many
    // megabytes, and walking the rest of it would only delay the page.
    if (y + cell.row >= endRow) {
      sendRun();
      return y + cell.row;
    }
    if (cell.row != row || runCells == run.size()) sendRun();
    row = cell.row;
    if (cell.runes.size() == 1) {
      run[runCells++] = {x + cell.column, cell.runes[0]};
    } else {
      sendRun();
      s_.SetContent(x + cell.column, y + cell.row, cell.runes[0],
                    std::u32string_view(cell.runes).substr(1), style);
    }
    if (written_ != nullptr) written_->Mark(x + cell.column, y + cell.row, cell.width);
    end = cell.column + cell.width;
  }
  sendRun();
  y += row;
  if (pad) {
    s_.SetBlanks(x + end, y, width - (x + end), style);
    if (written_ != nullptr) written_->Mark(x + end, y, width - (x + end));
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

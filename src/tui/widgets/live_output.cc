#include "widgets/live_output.h"

#include <algorithm>

#include "widgets/cell_layout.h"
#include "widgets/row_index.h"

namespace vhtool {

std::size_t OutputEndBytes(int rows, int width) {
  // A cell holds a character and the marks that ride on it, four bytes at most each; one more
  // row's worth makes room for the line break before the first row shown.
  constexpr std::size_t kCellBytes = 4 * CellLayout::kMaxRunesPerCell;
  return static_cast<std::size_t>(std::max(rows, 0) + 1) *
         static_cast<std::size_t>(std::max(width, 1)) * kCellBytes;
}

void DrawOutputEnd(Printing& p, std::string_view recent, bool whole, int top, int end) {
  Screen& screen = p.screen();
  const Size size = screen.GetSize();
  end = std::min(end, size.height);
  if (top >= end) return;
  for (int y = top; y < end; ++y) screen.SetBlanks(0, y, size.width, kScreenDefaultStyle);
  std::string_view text = recent;
  if (!whole) {
    const std::size_t lineBreak = text.find_first_of("\r\n");
    if (lineBreak != std::string_view::npos) text.remove_prefix(lineBreak + 1);
  }
  // The line break that ends the last line has no row under it yet.
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.empty()) return;

  const int indent = p.style().Indent;
  RowIndex index;
  index.Build(text, indent, size.width - indent, p.widths(), true);
  const std::size_t rows = static_cast<std::size_t>(end - top);
  const std::size_t first = index.size() > rows ? index.size() - rows : 0;
  int y = top;
  for (std::size_t row = first; row < index.size(); ++row, ++y) {
    const RowIndex::Row shown = index.At(text, row);
    // As the result page draws a line of many rows: only its last row is padded.
    if (shown.endsLine) {
      p.puts(p.style().Default, indent, y, shown.text);
    } else {
      p.putc(p.style().Default, indent, y, shown.text);
    }
  }
}

}  // namespace vhtool

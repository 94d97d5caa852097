#include "tui/result_page.h"

#include <algorithm>
#include <climits>

#include "tui/cell_layout.h"
#include "tui/page_scroll.h"

namespace vhtool {

namespace {

// The rows above the bar.
int VisibleRows(Printing& p, bool hasBar) {
  return std::max(0, p.screen().GetSize().height - (hasBar ? 1 : 0));
}

// The column after the bar's text, as BottomBar writes it from the "  " that starts it.
int BarTextEnd(Printing& p, std::string_view barText) {
  CellLayout layout(barText, 2, p.screen().GetSize().width - p.style().Indent, p.widths());
  LaidOutCell cell;
  while (layout.Next(cell)) {
    if (cell.row > 0) return INT_MAX;
  }
  return 2 + layout.column();
}

}  // namespace

void ResultPage::layOut(Printing& p, int width) {
  if (width == laidWidth_) return;
  laidWidth_ = width;
  laid_.resize(blocks_.size());
  const int indent = p.style().Indent;
  long long rows = 0;
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    const PageBlock& block = blocks_[i];
    Laid& laid = laid_[i];
    laid.firstRow = static_cast<int>(std::min<long long>(rows, INT_MAX));
    if (block.gap) {
      laid.index = RowIndex();
      ++rows;
      continue;
    }
    laid.index.Build(block.text, indent, width - indent, p.widths(), block.carriageReturnBreaks);
    rows += static_cast<long long>(laid.index.size());
  }
  rows_ = static_cast<int>(std::min<long long>(rows, INT_MAX));
}

void ResultPage::drawRow(Printing& p, int row, int y) const {
  // The block that holds the row: the last one starting at or before it.
  std::size_t i = laid_.size() - 1;
  while (i > 0 && laid_[i].firstRow > row) --i;
  const PageBlock& block = blocks_[i];
  if (block.gap) return;
  const RowIndex::Row text =
      laid_[i].index.At(block.text, static_cast<std::size_t>(row - laid_[i].firstRow));
  // As the writer draws a line of many rows: only its last row is padded to the screen's edge.
  if (text.endsLine) {
    p.puts(block.style, p.style().Indent, y, text.text);
  } else {
    p.putc(block.style, p.style().Indent, y, text.text);
  }
}

void ResultPage::Draw(Printing& p, std::string_view shortBarText) {
  const std::string barText = shortBarText.empty() ? "" : std::string(shortBarText) + barEnd_;
  const Size size = p.screen().GetSize();
  layOut(p, size.width);
  const bool hasBar = !barText.empty();
  const int visible = VisibleRows(p, hasBar);
  top_ = ClampTop(top_, rows_, visible);

  p.Clear();
  for (int y = 0; y < visible && top_ + y < rows_; ++y) drawRow(p, top_ + y, y);
  p.Cursor = std::min(visible, rows_ - top_);
  if (!hasBar) return;
  p.BottomBar(barText);
  if (rows_ > visible) {
    // Right-aligned, leaving the bar's margin of two columns free, as on its left; left out when
    // it would cover the bar's own text.
    const std::string position = ScrollPositionText(top_, rows_, visible);
    const int x = size.width - p.style().Indent - static_cast<int>(position.size());
    if (x > BarTextEnd(p, barText)) p.putc(p.style().Menu, x, size.height - 1, position);
  }
}

bool ResultPage::Scroll(const Event& event, Printing& p, bool hasBar) {
  const int visible = VisibleRows(p, hasBar);
  const std::optional<int> moved = ScrollTop(event, top_, rows_, visible);
  if (!moved) return false;
  top_ = *moved;
  return true;
}

}  // namespace vhtool

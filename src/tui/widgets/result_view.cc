#include "widgets/result_view.h"

#include <algorithm>
#include <climits>

#include "widgets/cell_layout.h"
#include "widgets/page_scroll.h"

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

void ResultView::layOut(Printing& p, int width) {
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

std::size_t ResultView::blockOf(int row) const {
  // The last block starting at or before the row.
  std::size_t i = laid_.size() - 1;
  while (i > 0 && laid_[i].firstRow > row) --i;
  return i;
}

void ResultView::drawRow(Printing& p, int row, int y) const {
  const std::size_t i = blockOf(row);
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

int ResultView::pinnedRows(int visible) const {
  if (!firstBlockStays_ || laid_.empty() || rows_ <= visible) return 0;
  const int title = laid_.size() > 1 ? laid_[1].firstRow : rows_;
  // A window too low for the title and a row under it scrolls as a whole.
  return title < visible ? title : 0;
}

int ResultView::firstShownRow(int visible) const {
  return top_ == 0 ? 0 : pinnedRows(visible) + top_;
}

int ResultView::visibleRows(Printing& p, bool hasBar) const {
  return VisibleRows(p, hasBar || Searching());
}

void ResultView::Draw(Printing& p, std::string_view shortBarText) {
  const std::string barText = shortBarText.empty() ? "" : std::string(shortBarText) + barEnd_;
  const Size size = p.screen().GetSize();
  layOut(p, size.width);
  const bool hasBar = !barText.empty();
  const int visible = visibleRows(p, hasBar);
  top_ = ClampTop(top_, rows_, visible);
  if (search_ && matchesWidth_ != laidWidth_) refindMatches(visible);

  p.Clear();
  // The kept rows, then the rows from the scroll position under them: at the top, the page as
  // one.
  const int pinned = pinnedRows(visible);
  for (int y = 0; y < visible && (y < pinned ? y : top_ + y) < rows_; ++y) {
    const int row = y < pinned ? y : top_ + y;
    drawRow(p, row, y);
    if (search_) markRow(p, row, y);
  }
  p.Cursor = std::min(visible, rows_ - top_);
  if (Searching()) return drawSearchBar(p, visible);
  if (!hasBar) return;
  p.BottomBar(barText);
  drawPosition(p, visible, barText);
}

void ResultView::drawPosition(Printing& p, int visible, std::string_view barText) const {
  if (rows_ <= visible) return;
  // Right-aligned, leaving the bar's margin of two columns free, as on its left; left out when it
  // would cover the bar's own text.
  const Size size = p.screen().GetSize();
  const int first = firstShownRow(visible);
  const std::string position = ScrollPositionText(first, rows_, top_ + visible - first);
  const int x = size.width - p.style().Indent - static_cast<int>(position.size());
  if (x > BarTextEnd(p, barText)) p.putc(p.style().Menu, x, size.height - 1, position);
}

bool ResultView::Scroll(const Event& event, Printing& p, bool hasBar) {
  const int visible = visibleRows(p, hasBar);
  // The kept rows stay out of it: a page further is the rows under them.
  const int pinned = pinnedRows(visible);
  const std::optional<int> moved = ScrollTop(event, top_, rows_ - pinned, visible - pinned);
  if (!moved) return false;
  top_ = *moved;
  return true;
}

}  // namespace vhtool

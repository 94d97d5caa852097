// The search of a result page: its line on the bar row, the list of rows that hold the text, the
// steps through it, and the occurrences marked on the rows shown.

#include <algorithm>
#include <climits>
#include <vector>

#include "base/utf8.h"
#include "widgets/cell_layout.h"
#include "widgets/page_scroll.h"
#include "widgets/result_view.h"

namespace vhtool {
namespace {

constexpr std::string_view kSearchPrompt = "/";
// Longer than any row a screen holds; what is typed beyond it is dropped, so that a paste of a
// whole file into the line costs no more than this.
constexpr std::size_t kMaxSearchLength = 1024;

CellStyle Reversed(CellStyle style) { return CellStyle{style.bg, style.fg, style.bold}; }

bool IsRune(const Event& event, char32_t rune) {
  return event.key == KeyCode::kRune && event.rune == rune;
}

}  // namespace

bool ResultView::Search(const Event& event, Printing& p, bool hasBar) {
  if (searchMode_ == SearchMode::kEditing) {
    if (event.key == KeyCode::kEscape) {
      closeSearch();
      return true;
    }
    if (event.key == KeyCode::kEnter) {
      startSearch(p, hasBar);
      return true;
    }
    // Control characters would not show on the line, nor can they be searched for.
    if (event.key == KeyCode::kRune && (event.rune < 0x20 || event.rune == 0x7F)) return true;
    if (event.key == KeyCode::kRune && searchLine_.Text().size() >= kMaxSearchLength) return true;
    // Keys that do not edit (Up, Down, the page keys) still scroll the page.
    return searchLine_.Edit(event);
  }
  if (IsRune(event, U'/')) {
    searchMode_ = SearchMode::kEditing;
    searchLine_.Clear();
    return true;
  }
  if (searchMode_ != SearchMode::kShowing) return false;
  if (event.key == KeyCode::kEscape) {
    closeSearch();
    return true;
  }
  if (IsRune(event, U'n') || IsRune(event, U'N')) {
    stepSearch(event.rune == U'n', p, hasBar);
    return true;
  }
  return false;
}

bool ResultView::PasteIntoSearch(std::string_view text) {
  if (searchMode_ != SearchMode::kEditing) return false;
  searchLine_.Paste(text, kMaxSearchLength);
  return true;
}

void ResultView::closeSearch() {
  searchMode_ = SearchMode::kClosed;
  search_.reset();
  matches_.Clear();
  current_.reset();
  searchBar_.clear();
}

void ResultView::startSearch(Printing& p, bool hasBar) {
  TextSearch search(searchLine_.Text());
  if (search.empty()) {
    // An empty line searches again for the text searched last, marked or not.
    if (!lastSearch_) return closeSearch();
    search_ = lastSearch_;
  } else {
    lastSearch_ = search;
    search_ = std::move(search);
  }
  matchesWidth_ = -1;
  searchMode_ = SearchMode::kShowing;
  layOut(p, p.screen().GetSize().width);
  const int visible = visibleRows(p, hasBar);
  top_ = ClampTop(top_, rows_, visible);
  findMatches();
  current_.reset();
  const std::optional<MatchList::Step> step = matches_.AtOrAfter(firstShownRow(visible));
  if (!step) {
    searchBar_ = "not found";
    return;
  }
  goToMatch(*step, true, visible);
}

void ResultView::stepSearch(bool forward, Printing& p, bool hasBar) {
  const int visible = visibleRows(p, hasBar);
  std::optional<MatchList::Step> step;
  if (current_ && top_ == currentTop_) {
    const int row = matches_.Row(*current_);
    step = forward ? matches_.After(row) : matches_.Before(row);
  } else {
    // Scrolled away from the last match: on from the rows shown.
    const int first = firstShownRow(visible);
    step = forward ? matches_.AtOrAfter(first) : matches_.Before(first);
  }
  if (step) goToMatch(*step, forward, visible);
}

void ResultView::goToMatch(MatchList::Step step, bool forward, int visible) {
  current_ = step.index;
  const int row = matches_.Row(step.index);
  const int pinned = pinnedRows(visible);
  // A row of the kept title is in view wherever the page stands.
  if (row >= pinned) top_ = ClampTop(row - pinned, rows_, visible);
  currentTop_ = top_;
  searchBar_ = MatchStepText(step, matches_.size(), forward);
}

void ResultView::findMatches() {
  matches_.Clear();
  matchesWidth_ = laidWidth_;
  if (!search_) return;
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    const PageBlock& block = blocks_[i];
    if (block.gap) continue;
    const RowIndex& index = laid_[i].index;
    for (std::size_t r = 0; r < index.size(); ++r) {
      const std::string_view row = index.At(block.text, r).text;
      const std::size_t start = static_cast<std::size_t>(row.data() - block.text.data());
      // An occurrence belongs to the row it starts on, also when it runs on into the next.
      if (search_->StartsWithin(block.text, start, start + row.size())) {
        matches_.Add(laid_[i].firstRow + static_cast<int>(r));
      }
    }
  }
}

void ResultView::refindMatches(int visible) {
  findMatches();
  if (!current_) return;
  // The rows are counted anew at the new width; the match is the first one shown.
  const std::optional<MatchList::Step> step = matches_.AtOrAfter(firstShownRow(visible));
  if (!step) return;
  current_ = step->index;
  currentTop_ = top_;
  searchBar_ = MatchStepText({step->index, false}, matches_.size(), true);
}

void ResultView::markRow(Printing& p, int row, int y) const {
  const std::size_t i = blockOf(row);
  const PageBlock& block = blocks_[i];
  if (block.gap) return;
  const std::string_view text =
      laid_[i].index.At(block.text, static_cast<std::size_t>(row - laid_[i].firstRow)).text;
  const std::size_t start = static_cast<std::size_t>(text.data() - block.text.data());
  const int indent = p.style().Indent;
  // The cells of the row as drawRow laid them out.
  std::vector<LaidOutCell> cells;
  CellLayout layout(text, indent, p.screen().GetSize().width - indent, p.widths());
  LaidOutCell cell;
  std::size_t end = text.size();
  while (layout.Next(cell)) {
    if (cell.row > 0) {
      end = cell.offset;
      break;
    }
    cells.push_back(cell);
  }
  const std::vector<TextRange> found = search_->Within(block.text, start, start + end);
  if (found.empty()) return;
  const CellStyle reversed = Reversed(block.style);
  Screen& screen = p.screen();
  std::size_t next = 0;  // the first occurrence that may still cover a cell
  for (std::size_t c = 0; c < cells.size(); ++c) {
    const std::size_t cellBegin = start + cells[c].offset;
    const std::size_t cellEnd = start + (c + 1 < cells.size() ? cells[c + 1].offset : end);
    while (next < found.size() && found[next].end <= cellBegin) ++next;
    // Occurrences come by where they start; one that began earlier may reach further.
    bool covered = false;
    for (std::size_t k = next; k < found.size() && found[k].begin < cellEnd && !covered; ++k) {
      covered = found[k].end > cellBegin;
    }
    if (!covered) continue;
    const LaidOutCell& shown = cells[c];
    screen.SetContent(indent + shown.column, y, shown.runes[0],
                      std::u32string_view(shown.runes).substr(1), reversed);
  }
}

void ResultView::drawSearchBar(Printing& p, int visible) {
  if (searchMode_ == SearchMode::kEditing) {
    return searchLine_.DrawInRow(p, p.style().Menu, p.screen().GetSize().height - 1,
                                 "  " + std::string(kSearchPrompt));
  }
  p.BottomBar(searchBar_);
  drawPosition(p, visible, searchBar_);
}

}  // namespace vhtool

// The search of a result page: its line on the bar row, the list of rows that hold the text, the
// steps through it, and the occurrences marked on the rows shown.

#include <algorithm>
#include <climits>
#include <vector>

#include "base/utf8.h"
#include "tui/cell_layout.h"
#include "tui/line_editing.h"
#include "tui/page_scroll.h"
#include "tui/result_page.h"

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

bool ResultPage::Search(const Event& event, Printing& p, bool hasBar) {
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
    if (event.key == KeyCode::kRune && searchLine_.size() >= kMaxSearchLength) return true;
    // Keys that do not edit (Up, Down, the page keys) still scroll the page.
    return EditLine(searchLine_, searchCursor_, event);
  }
  if (IsRune(event, U'/')) {
    searchMode_ = SearchMode::kEditing;
    searchLine_.clear();
    searchCursor_ = 0;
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

void ResultPage::closeSearch() {
  searchMode_ = SearchMode::kClosed;
  search_.reset();
  matches_.Clear();
  current_.reset();
  searchBar_.clear();
}

void ResultPage::startSearch(Printing& p, bool hasBar) {
  TextSearch search(searchLine_);
  if (search.empty()) {
    // An empty line searches again for the text searched last, as long as it is still marked.
    if (!search_) return closeSearch();
  } else {
    search_ = std::move(search);
    matchesWidth_ = -1;
  }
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

void ResultPage::stepSearch(bool forward, Printing& p, bool hasBar) {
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

void ResultPage::goToMatch(MatchList::Step step, bool forward, int visible) {
  current_ = step.index;
  const int row = matches_.Row(step.index);
  const int pinned = pinnedRows(visible);
  // A row of the kept title is in view wherever the page stands.
  if (row >= pinned) top_ = ClampTop(row - pinned, rows_, visible);
  currentTop_ = top_;
  searchBar_ = MatchStepText(step, matches_.size(), forward);
}

void ResultPage::findMatches() {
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

void ResultPage::refindMatches(int visible) {
  findMatches();
  if (!current_) return;
  // The rows are counted anew at the new width; the match is the first one shown.
  const std::optional<MatchList::Step> step = matches_.AtOrAfter(firstShownRow(visible));
  if (!step) return;
  current_ = step->index;
  currentTop_ = top_;
  searchBar_ = MatchStepText({step->index, false}, matches_.size(), true);
}

void ResultPage::markRow(Printing& p, int row, int y) const {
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

void ResultPage::drawSearchBar(Printing& p, int visible) {
  if (searchMode_ == SearchMode::kEditing) return drawSearchLine(p);
  p.BottomBar(searchBar_);
  drawPosition(p, visible, searchBar_);
}

void ResultPage::drawSearchLine(Printing& p) {
  const Size size = p.screen().GetSize();
  const int y = size.height - 1;
  const int wrapColumn = size.width - p.style().Indent;
  // The column of each character of the line, laid out in one row, and of its end; a character
  // that rides on a cell has that cell's.
  const std::string text = EncodeUtf8(searchLine_);
  std::vector<LaidOutCell> cells;
  CellLayout layout(text, 0, INT_MAX / 2, p.widths());
  for (LaidOutCell cell; layout.Next(cell);) cells.push_back(cell);
  std::vector<int> columns(searchLine_.size() + 1, layout.column());
  std::vector<int> widths(searchLine_.size() + 1, 1);
  std::size_t offset = 0;
  std::size_t c = 0;
  for (std::size_t i = 0; i < searchLine_.size() && !cells.empty(); ++i) {
    while (c + 1 < cells.size() && cells[c + 1].offset <= offset) ++c;
    columns[i] = cells[c].column;
    widths[i] = cells[c].width;
    offset += Utf8EncodedLength(searchLine_[i]);
  }
  // The first characters give way while the cursor's cell would be past the bar's right margin.
  const int prompt = 2 + static_cast<int>(kSearchPrompt.size());
  const int cursorEnd = prompt + columns[searchCursor_] + widths[searchCursor_];
  std::size_t from = 0;
  while (from < searchCursor_ && cursorEnd - columns[from] > wrapColumn) ++from;
  const int cursorX = prompt + columns[searchCursor_] - columns[from];

  p.puts(p.style().Menu, 0, y,
         "  " + std::string(kSearchPrompt) +
             EncodeUtf8(std::u32string_view(searchLine_).substr(from)));
  const CellStyle reversed = Reversed(p.style().Menu);
  Screen& screen = p.screen();
  const char32_t under = searchCursor_ < searchLine_.size() ? searchLine_[searchCursor_] : U' ';
  screen.SetContent(cursorX, y, under, {}, reversed);
  screen.SetCursorPlace({cursorX, y, true});
}

}  // namespace vhtool

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/screen.h"
#include "widgets/input_line.h"
#include "widgets/match_list.h"
#include "widgets/printing.h"
#include "widgets/row_index.h"
#include "widgets/text_search.h"

namespace vhtool {

// One block of a result page: a text laid out from the page's indent, in one style.
struct PageBlock {
  std::string text;
  CellStyle style;
  // Output rows also break at carriage returns; the page's own texts only at line feeds.
  bool carriageReturnBreaks = false;
  // A gap: one row left as the page's Clear left it.
  bool gap = false;
};

// The page a captured run leaves: its blocks one under the other (title, description, output,
// and whatever a run adds later), scrolled when they are taller than the rows above the bar.
// It owns the output, so the page can be drawn again on a resize for as long as it is shown.
//
// While the page scrolls, the rows of its first block stay at the top when `firstBlockStays`, so
// that the page's title is in view wherever the rest stands.
class ResultView {
 public:
  // `barEnd` is added to the end of every bar text the page is drawn with.
  explicit ResultView(std::vector<PageBlock> blocks, std::string barEnd = {},
                      bool firstBlockStays = false)
      : blocks_(std::move(blocks)), barEnd_(std::move(barEnd)), firstBlockStays_(firstBlockStays) {}

  // Paints the page from its Clear to its bottom bar (none when `barText` is empty), from the
  // scroll position, clamped to the screen's present size. A scroll position indicator ends the
  // bar when the page does not fit.
  void Draw(Printing& p, std::string_view barText);
  // Moves the scroll position for a scrolling key. False for other keys.
  bool Scroll(const Event& event, Printing& p, bool hasBar);
  // Takes a key of the search: `/` opens the search line on the bar row, which edits as an input
  // line does; Enter there goes to the first row at or below the top shown that holds the text,
  // and marks it wherever it shows; `n` and `N` then go to the next and the previous such row,
  // round the ends; Escape leaves the search where the page stands. True when the key was the
  // search's: the page is to be drawn again. Every other key is left to the page.
  bool Search(const Event& event, Printing& p, bool hasBar);
  // A paste: text for the search line while it is open; true when it went there.
  bool PasteIntoSearch(std::string_view text);
  // Whether the search holds the bar row, with its line or with what it found.
  bool Searching() const { return searchMode_ != SearchMode::kClosed; }

 private:
  struct Laid {
    RowIndex index;
    int firstRow = 0;
  };
  // Builds the row indexes for a screen `width` columns wide, unless they already are.
  void layOut(Printing& p, int width);
  void drawRow(Printing& p, int row, int y) const;
  // The rows kept at the top, above those that scroll, when `visible` rows show.
  int pinnedRows(int visible) const;
  // The first row shown under the kept ones, or the page's first row at its top.
  int firstShownRow(int visible) const;
  int visibleRows(Printing& p, bool hasBar) const;
  std::size_t blockOf(int row) const;

  enum class SearchMode {
    kClosed,
    kEditing,  // the search line is on the bar row
    kShowing,  // the bar tells what the search found
  };
  void startSearch(Printing& p, bool hasBar);
  void stepSearch(bool forward, Printing& p, bool hasBar);
  void goToMatch(MatchList::Step step, bool forward, int visible);
  void findMatches();
  // After the page was laid out anew: the match list for its rows, the bar at the match shown.
  void refindMatches(int visible);
  void closeSearch();
  void drawSearchBar(Printing& p, int visible);
  // The scroll position indicator at the end of a bar that reads `barText`, when the page scrolls.
  void drawPosition(Printing& p, int visible, std::string_view barText) const;
  // Draws the occurrences on row `row`, drawn at `y`, in reverse.
  void markRow(Printing& p, int row, int y) const;

  std::vector<PageBlock> blocks_;
  std::string barEnd_;
  bool firstBlockStays_ = false;
  std::vector<Laid> laid_;
  int laidWidth_ = -1;
  int rows_ = 0;
  int top_ = 0;

  SearchMode searchMode_ = SearchMode::kClosed;
  InputLine searchLine_;
  // The text whose occurrences are marked, from Enter on the line until the search is left.
  std::optional<TextSearch> search_;
  // The text searched for last, which Enter on an empty line searches for again.
  std::optional<TextSearch> lastSearch_;
  MatchList matches_;
  int matchesWidth_ = -1;  // the screen width the match list counts rows for
  // The match gone to last, and where that put the page: a key that scrolls away from it makes
  // the next step start from the rows shown instead.
  std::optional<std::size_t> current_;
  int currentTop_ = 0;
  std::string searchBar_;
};

}  // namespace vhtool

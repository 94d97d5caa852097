#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tui/printing.h"
#include "tui/row_index.h"
#include "tui/screen.h"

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
class ResultPage {
 public:
  // `barEnd` is added to the end of every bar text the page is drawn with.
  explicit ResultPage(std::vector<PageBlock> blocks, std::string barEnd = {})
      : blocks_(std::move(blocks)), barEnd_(std::move(barEnd)) {}

  // Paints the page from its Clear to its bottom bar (none when `barText` is empty), from the
  // scroll position, clamped to the screen's present size. A scroll position indicator ends the
  // bar when the page does not fit.
  void Draw(Printing& p, std::string_view barText);
  // Moves the scroll position for a scrolling key. False for other keys.
  bool Scroll(const Event& event, Printing& p, bool hasBar);

 private:
  struct Laid {
    RowIndex index;
    int firstRow = 0;
  };
  // Builds the row indexes for a screen `width` columns wide, unless they already are.
  void layOut(Printing& p, int width);
  void drawRow(Printing& p, int row, int y) const;

  std::vector<PageBlock> blocks_;
  std::string barEnd_;
  std::vector<Laid> laid_;
  int laidWidth_ = -1;
  int rows_ = 0;
  int top_ = 0;
};

}  // namespace vhtool

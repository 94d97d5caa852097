#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tui/screen.h"
#include "tui/style.h"
#include "tui/width.h"

namespace vhtool {

// The screen writer: page lines one under the other from a row cursor, the bottom bar, the input
// echo, and text at a free position for the spinner. Only Show and Sync reach the terminal.
class Printing {
 public:
  // Sets the screen up: takes the terminal over, sets the page background and clears it.
  // Returns the error's text, or an empty string.
  [[nodiscard]] static std::string Init(Screen& screen);

  // `style` is shared, not copied: it must outlive the writer.
  Printing(Screen& screen, const Style& style, Widths widths);

  int Cursor = 0;  // the row at which the next page line goes

  void Clear();
  void Top() { Cursor = 0; }
  void Return();
  void Show();
  void Sync();
  // Draws the page again for the screen's present size, from the lines written since the last
  // Clear, then redraws every cell: after a resize the terminal keeps none of what a smaller
  // window cut off.
  void Relayout();
  Screen& screen() { return s_; }
  const Style& style() const { return style_; }

  // Each line of `text` from the indent, highlighted or in the default style.
  void Putln(std::string_view text, bool highlight);
  void PutlnDisable(std::string_view text);
  void BottomBar(std::string_view text);
  // The input line at the row cursor, which stays where it is.
  void PutEcho(CellStyle style, std::string_view text);

  // Writes text from (x, y), wrapping before the right margin, and pads the rest of the last row.
  // Returns the row of the last line written.
  int puts(CellStyle style, int x, int y, std::string_view text);
  // As puts, without padding.
  int putc(CellStyle style, int x, int y, std::string_view text);

 private:
  // One step of drawing a page, kept so that the page can be laid out again.
  struct PageStep {
    enum class Kind { kLine, kReturn, kBottomBar, kEcho } kind;
    CellStyle style;
    std::string text;
  };

  int write(CellStyle style, int x, int y, std::string_view text, bool pad);
  void putlnWith(CellStyle style, std::string_view text);
  void replay(const PageStep& step);

  Screen& s_;
  int xcursor_ = 0;
  const Style& style_;
  Widths widths_;
  std::vector<PageStep> page_;
};

}  // namespace vhtool

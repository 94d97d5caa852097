#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "terminal/screen.h"
#include "terminal/style.h"
#include "terminal/width.h"
#include "widgets/written_cells.h"

namespace vhtool {

// The screen writer: page lines one under the other from a row cursor, the bottom bar, the input
// echo, and text at a free position for the spinner. Only Show and Sync reach the terminal.
class Printing {
 public:
  // Sets the screen up: takes the terminal over, sets the page background and clears it.
  [[nodiscard]] static ErrorValue Init(Screen& screen);

  // `style` is shared, not copied: it must outlive the writer.
  Printing(Screen& screen, const Style& style, Widths widths);

  int Cursor = 0;  // the row at which the next page line goes

  void Clear();
  void Top() { Cursor = 0; }
  void Return();
  void Show();
  void Sync();
  // Draws a page and shows it. `draw` paints the whole page from its Clear to its bottom bar
  // without showing it; the writer keeps it so that a resize or Ctrl-L can lay the page out again
  // for the screen's present size. It must not call ShowPage itself.
  void ShowPage(std::function<void()> draw);
  // Paints the current page again, then redraws every cell: after a resize the terminal keeps
  // none of what a smaller window cut off.
  void Relayout();
  // Paints the current page again without showing it.
  void Repaint();
  Screen& screen() { return s_; }
  // The column at which the input echo begins.
  int EchoColumn() const { return style_.Indent + xcursor_; }
  const Style& style() const { return style_; }
  Widths widths() const { return widths_; }

  // Each line of `text` from the indent, highlighted or in the default style.
  void Putln(std::string_view text, bool highlight);
  void PutlnDisable(std::string_view text);
  // As Putln in `style`, with nothing written at or below row `endRow`; lines that would start
  // there are not looked at, so a text of any length costs no more than the rows it gets.
  void PutlnUntil(CellStyle style, std::string_view text, int endRow);
  void BottomBar(std::string_view text);
  // The input line at the row cursor, which stays where it is.
  void PutEcho(CellStyle style, std::string_view text);

  // Writes text from (x, y), wrapping before the right margin, and pads the rest of the last row.
  // Returns the row of the last line written.
  int puts(CellStyle style, int x, int y, std::string_view text);
  // As puts, without padding.
  int putc(CellStyle style, int x, int y, std::string_view text);

  // Notes in `cells` every cell the writes set from now on, none once given nullptr. `cells` must
  // outlive the recording.
  void RecordWrites(WrittenCells* cells) { written_ = cells; }

 private:
  int write(CellStyle style, int x, int y, std::string_view text, bool pad, int endRow);
  void putlnWith(CellStyle style, std::string_view text, int endRow);

  Screen& s_;
  int xcursor_ = 0;
  const Style& style_;
  Widths widths_;
  std::function<void()> page_;
  WrittenCells* written_ = nullptr;
};

// Records what `printing` writes into `cells` while it lasts.
class RecordedWrites {
 public:
  RecordedWrites(Printing& printing, WrittenCells& cells) : printing_(printing) {
    printing_.RecordWrites(&cells);
  }
  ~RecordedWrites() { printing_.RecordWrites(nullptr); }
  RecordedWrites(const RecordedWrites&) = delete;
  RecordedWrites& operator=(const RecordedWrites&) = delete;

 private:
  Printing& printing_;
};

}  // namespace vhtool

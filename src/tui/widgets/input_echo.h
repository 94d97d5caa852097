#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/cell_glyph.h"
#include "terminal/screen.h"
#include "widgets/printing.h"

namespace vhtool {

// The input line of a value prompt: the typed text and its cursor, from the writer's row cursor
// on, wrapped like any text. On a screen that shows the terminal's cursor, that cursor is the
// only one: it rests after the text or on the character under it. Elsewhere the line draws its
// own, the input block after the text while it is at the end, and otherwise the character under
// it in reverse. The block's cell is laid out either way, so the text wraps alike.
//
// The line keeps to the rows between its first and the bottom bar (less those the page keeps
// under it): a longer text scrolls within them, a row at a time, so that the cursor's row is
// always in view, and the rows never cover the bar.
//
// A change is drawn from the first character it touches on: typing at the end costs the same per
// key however long the input already is, until the line scrolls, which draws its rows again; an
// edit further back lays out the rest of the line again. Rows the text wrapped over and rows it no
// longer reaches are blanked, so a growing or shrinking input leaves nothing stale behind.
class InputEcho {
 public:
  static constexpr std::size_t kAtEnd = std::u32string_view::npos;

  // Draws the whole line at the writer's row cursor, which stays where it is; `cursor` is a code
  // point index in `text`. `rowsBelow` rows above the bottom bar are kept free for the page.
  void Draw(Printing& p, CellStyle style, std::u32string_view text, std::size_t cursor = kAtEnd,
            int rowsBelow = 0);
  // Draws the line again after `text` or the cursor changed since the last Draw or Update, neither
  // of them before code point `changedFrom`: the text before it is the same, and the cursor was
  // and is at or after it. Only the rows from the one holding the character before it are laid
  // out again, and of those only what changed is drawn.
  void Update(Printing& p, CellStyle style, std::u32string_view text, std::size_t cursor = kAtEnd,
              std::size_t changedFrom = 0);
  // The rows the line takes on the screen.
  int Rows() const { return static_cast<int>(shownRows_); }
  // Where input goes on the screen: the block, or the character under the cursor; shown, unless
  // the screen has no row left for the line.
  CursorPlace Place() const { return place_; }

 private:
  // Where laying out resumes: a cell's byte offset in text_ and its column in its row.
  struct Resume {
    std::size_t offset = 0;
    int column = 0;
  };
  // Takes `text` and `cursor` over and lays the whole line out again.
  void drawAll(Printing& p, CellStyle style, std::u32string_view text, std::size_t cursor);
  // Lays the line out again from `from`, a cell in row `row` of it, drawing what is in view, and
  // then scrolls to the cursor.
  void layOutFrom(Printing& p, CellStyle style, std::size_t row, Resume from);
  // Draws the cells from `from` in row `row` on, up to the end of the rows in view. With `record`,
  // the rows are counted anew as they go, and the cursor's place and the last row's cells noted.
  void drawCells(Printing& p, CellStyle style, std::size_t row, Resume from, bool record);
  // Moves the rows in view so that the cursor's is among them; true when they moved.
  bool scrollToCursor();
  bool inView(std::size_t row) const { return row >= firstRow_ && row < firstRow_ + maxRows_; }
  int screenRow(std::size_t row) const { return y_ + static_cast<int>(row - firstRow_); }

  int x_ = 0;
  int y_ = 0;
  std::size_t maxRows_ = 0;   // rows the line may take on the screen
  std::size_t firstRow_ = 0;  // the line's first row in view
  std::size_t shownRows_ = 0;
  std::size_t runes_ = 0;  // code points of the typed text
  // The typed text in UTF-8, followed by the block while the cursor is at the end.
  std::string text_;
  std::size_t textBytes_ = 0;  // the typed text's bytes in text_
  // The byte offset in text_ of the character under the cursor; npos while it is at the end.
  std::size_t cursorByte_ = std::string::npos;
  // Byte offset in text_ at which each row of the line starts; the first is 0.
  std::vector<std::size_t> rowStarts_{0};
  // The cursor's row in the line and its column.
  std::size_t cursorRow_ = 0;
  int cursorColumn_ = 0;
  CursorPlace place_;
  // The cells of the text (not the block) on the line's last row.
  std::vector<Resume> lastRowCells_;
};

}  // namespace vhtool

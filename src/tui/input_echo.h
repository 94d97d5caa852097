#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tui/printing.h"
#include "tui/screen.h"

namespace vhtool {

// The character drawn after the typed text of a value prompt.
inline constexpr std::string_view kInputBlock = "\u2588";

// The input line of a value prompt: the typed text and its cursor, from the writer's row cursor
// on, wrapped like any text. The cursor is the input block after the text while it is at the end,
// and otherwise the character under it drawn in reverse. While the cursor stays at the end, a key
// changes the text only there, so only the rows from the one that change touches are drawn again:
// typing or pasting costs the same per key however long the input already is; an edit elsewhere
// draws the line again whole. Rows the text wrapped over and rows it no longer reaches are blanked,
// so a growing or shrinking input leaves nothing stale behind.
class InputEcho {
 public:
  static constexpr std::size_t kAtEnd = std::u32string_view::npos;

  // Draws the whole line at the writer's row cursor, which stays where it is; `cursor` is a code
  // point index in `text`.
  void Draw(Printing& p, CellStyle style, std::u32string_view text, std::size_t cursor = kAtEnd);
  // Draws the line again after `text` or the cursor changed since the last Draw or Update. While
  // the cursor is at the end before and after, `text` must have changed there only.
  // True when the line had covered the last row, whose bottom bar the page must draw again.
  [[nodiscard]] bool Update(Printing& p, CellStyle style, std::u32string_view text,
                            std::size_t cursor = kAtEnd);
  // The rows the line takes.
  int Rows() const { return static_cast<int>(rowStarts_.size()); }
  // Where input goes on the screen: the block, or the character under the cursor; shown.
  CursorPlace Place() const { return place_; }

 private:
  // Where drawing resumes: a cell's byte offset in utf8_ and its column in its row.
  struct Resume {
    std::size_t offset = 0;
    int column = 0;
  };
  // Takes `text` and `cursor` over and draws the whole line again.
  bool drawAll(Printing& p, CellStyle style, std::u32string_view text, std::size_t cursor);
  // Lays out and draws the line from `from`, a cell in row `row` of it, on.
  bool drawFrom(Printing& p, CellStyle style, std::size_t row, Resume from);

  int x_ = 0;
  int y_ = 0;
  std::size_t runes_ = 0;  // code points of the text in `utf8_`
  std::string utf8_;
  // The byte offset in utf8_ of the character under the cursor; npos while it is at the end.
  std::size_t cursorByte_ = std::string::npos;
  // Byte offset in utf8_ at which each row of the line starts; the first is 0.
  std::vector<std::size_t> rowStarts_{0};
  CursorPlace place_;
  // The cells of the text (not the block) on the line's last row.
  std::vector<Resume> lastRowCells_;
};

}  // namespace vhtool

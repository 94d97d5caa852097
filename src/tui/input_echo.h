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

// The input line of a value prompt: the typed text and the input block, from the writer's row
// cursor on, wrapped like any text. A key changes the text only at its end, so only the rows from
// the one that change touches are drawn again: typing or pasting costs the same per key however
// long the input already is. Rows the text wrapped over and rows it no longer reaches are blanked,
// so a growing or shrinking input leaves nothing stale behind.
class InputEcho {
 public:
  // Draws the whole line at the writer's row cursor, which stays where it is.
  void Draw(Printing& p, CellStyle style, std::u32string_view text);
  // Draws the line again after `text` grew or shrank at its end since the last Draw or Update.
  // True when the line had covered the last row, whose bottom bar the page must draw again.
  [[nodiscard]] bool Update(Printing& p, CellStyle style, std::u32string_view text);

 private:
  // Where drawing resumes: a cell's byte offset in utf8_ and its column in its row.
  struct Resume {
    std::size_t offset = 0;
    int column = 0;
  };
  // Lays out and draws the line from `from`, a cell in row `row` of it, on.
  bool drawFrom(Printing& p, CellStyle style, std::size_t row, Resume from);

  int x_ = 0;
  int y_ = 0;
  std::size_t runes_ = 0;  // code points of the text in `utf8_`
  std::string utf8_;
  // Byte offset in utf8_ at which each row of the line starts; the first is 0.
  std::vector<std::size_t> rowStarts_{0};
  // The cells of the text (not the block) on the line's last row.
  std::vector<Resume> lastRowCells_;
};

}  // namespace vhtool

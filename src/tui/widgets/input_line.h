#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/screen.h"
#include "widgets/input_echo.h"
#include "widgets/printing.h"

namespace vhtool {

// A line the user types into: its text, the cursor in it (a code point index), the keys that edit
// it (EditLine) and its drawing. The same line serves a prompt's answer, the filter of a menu page
// and the search of a result page, so that a key edits alike wherever it is typed.
//
// Drawn wrapped from the writer's row cursor and scrolled within the rows it gets (InputEcho), or
// in one row that scrolls sideways (DrawInRow). An edit is not drawn at once: the page draws the
// changes of all the keys that have arrived in one go (DrawChanges), so that a paste is laid out
// once.
class InputLine {
 public:
  InputLine() = default;
  ~InputLine() { Wipe(); }
  InputLine(const InputLine&) = default;
  InputLine& operator=(const InputLine&) = default;
  InputLine(InputLine&&) = default;
  InputLine& operator=(InputLine&&) = default;

  // Replaces the text, the cursor after it; nothing of it is drawn yet.
  void Set(std::u32string text);
  void Clear() { Set({}); }
  // Replaces the text as Set does, as an edit that DrawChanges draws.
  void Replace(std::u32string text);
  const std::u32string& Text() const { return text_; }
  std::size_t Cursor() const { return cursor_; }
  // A secret shows one '*' a character, and what the line held of it is overwritten once the line
  // is set again or goes.
  void SetSecret(bool secret);

  // An editing key: true when it was one, even if it changed nothing (Left at the start).
  bool Edit(const Event& key);
  // A paste, typed at the cursor in one go (see PastedText), at most `limit` characters of the
  // line; true when it changed the line.
  bool Paste(std::string_view bytes, std::size_t limit = std::u32string::npos);

  // Draws the whole line at the writer's row cursor, which stays where it is, keeping `rowsBelow`
  // rows above the bottom bar free for the page.
  void Draw(Printing& p, CellStyle style, int rowsBelow = 0);
  // Draws what the edits since the last drawing changed, and only that; false when there were
  // none.
  bool DrawChanges(Printing& p, CellStyle style);
  // Forgets the edits not drawn yet, for a page that draws the line whole or no more.
  void DropChanges() { changedFrom_.reset(); }
  int Rows() const { return echo_.Rows(); }
  // Where input goes on the screen, as Draw or DrawChanges left it.
  CursorPlace Place() const { return echo_.Place(); }

  // Draws `lead` and the line in row `y` from column 0, padded to the screen's edge, with the
  // cursor's cell in reverse; the first characters give way while the cursor would be past the
  // right margin.
  void DrawInRow(Printing& p, CellStyle style, int y, std::string_view lead) const;

 private:
  // Overwrites a secret's characters, up to the end of the line's storage, where deleted ones may
  // linger.
  void Wipe();
  // What the screen shows of the text: the text, or a secret's stars.
  std::u32string_view shown(std::u32string& masked) const;

  std::u32string text_;
  std::size_t cursor_ = 0;
  bool secret_ = false;
  InputEcho echo_;
  // The first code point that an edit since the last drawing touched.
  std::optional<std::size_t> changedFrom_;
};

}  // namespace vhtool

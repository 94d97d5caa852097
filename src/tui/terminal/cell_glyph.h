#pragma once

#include <string>
#include <string_view>

#include "terminal/width.h"

namespace vhtool {

// The character drawn after the typed text of an input line, where the next one goes.
inline constexpr std::string_view kInputBlock = "\u2588";

// What the terminal side knows of a character: the C library's width, which ncurses moves its
// cursor by, and whether the locale's character set can encode it at all.
class TerminalGlyphs {
 public:
  virtual ~TerminalGlyphs() = default;
  // -1 when the C library does not know the character.
  virtual int LibcWidth(char32_t c) const = 0;
  virtual bool Encodable(char32_t c) const = 0;
};

// The active locale's answer (wcwidth and wcrtomb), for the terminal screen.
class LocaleGlyphs : public TerminalGlyphs {
 public:
  int LibcWidth(char32_t c) const override;
  bool Encodable(char32_t c) const override;
};

// What one cell of the writer becomes on the terminal.
struct DrawnCell {
  // The main character first, then the marks drawn with it.
  std::u32string text;
  // How many of the writer's columns get `text` each: 2 when a wide character is replaced by "?"
  // in both of its columns, 1 otherwise (a wide character drawn as itself covers its second
  // column by itself).
  int repeat = 1;
  // The text is a blank that only reverse video makes visible.
  bool reverse = false;
  bool operator==(const DrawnCell&) const = default;
};

// The one decision of what reaches a cell. The writer has laid `mainc` out with `writer`'s
// width; the terminal can only be trusted to advance by the same amount when the C library
// agrees and the character set holds the character, so anything else becomes "?" in each of the
// writer's columns and every following cell stays where the writer put it. Marks ride along only
// on a character drawn as itself; format characters that change how their neighbours read
// (bidirectional controls, zero-width spaces, invisible operators) never reach the terminal.
// The input block that cannot be drawn becomes a blank in reverse video instead of "?", so that
// the input position shows in every character set.
DrawnCell DecideCell(char32_t mainc, std::u32string_view combining, const Widths& writer,
                     const TerminalGlyphs& terminal, bool lastColumn);

// Whether `c` leaves anything to see where it is drawn: a character of one or two columns, or a
// mark on the cell before it. Controls, format characters and unassigned code points do not.
bool LeavesVisibleTrace(char32_t c, const Widths& widths);

// Whether `c` may ride on the cell before it: combining marks and variation selectors, and the
// zero-width joiner after an emoji, which joins the emoji sequence; no other format character.
bool MayRide(char32_t c, char32_t base);

}  // namespace vhtool

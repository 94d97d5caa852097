#include "terminal/cell_glyph.h"

#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"

namespace vhtool {
namespace {

// How far the terminal's character set reaches: everything, code points below 0x100, or code
// points below 0x80.
enum class Set { kUtf8, kLatin1, kAscii };

// A terminal whose C library gives the main character `libcWidth` and every other character 0,
// with one of three character sets.
class FakeGlyphs : public TerminalGlyphs {
 public:
  FakeGlyphs(char32_t mainc, int libcWidth, Set set)
      : mainc_(mainc), width_(libcWidth), set_(set) {}
  // Marks get 0 here whatever they are, so a table row controls only the width of its main
  // character.
  int LibcWidth(char32_t c) const override { return c == mainc_ ? width_ : 0; }
  bool Encodable(char32_t c) const override {
    switch (set_) {
      case Set::kUtf8:
        return true;
      case Set::kLatin1:
        return c < 0x100;
      case Set::kAscii:
        break;
    }
    return c < 0x80;
  }

 private:
  char32_t mainc_;
  int width_;
  Set set_;
};

// One call of DecideCell and its expected outcome; the fields up to lastColumn are input, the rest
// is what must come back.
struct CellCase {
  const char* what;
  char32_t mainc;
  std::u32string combining;
  // Makes characters of ambiguous width, such as '§', two columns wide for the program, while
  // libcWidth stays as the row gives it.
  bool eastAsian;
  // It is -1 for a character the library cannot print, as with wcwidth.
  int libcWidth;  // what the C library says of mainc
  Set set;
  bool lastColumn;
  std::u32string drawn;
  // How often the text is written to fill the cell: '日' in ASCII becomes "?" twice, since the
  // substitute takes one column and the character was laid out over two.
  int repeat;
  bool reverse;
};

// A character is kept only if the set has it and both widths agree. The hexagram counts 1 for the
// program and 2 for the C library, so it becomes one "?". The input block turns into reversed
// spaces instead, and a wide character in the last column into a single space.
const CellCase kCellCases[] = {
    {"ASCII", U'A', U"", false, 1, Set::kAscii, false, U"A", 1, false},
    {"e acute in UTF-8", U'é', U"", false, 1, Set::kUtf8, false, U"é", 1, false},
    {"e acute in Latin-1", U'é', U"", false, 1, Set::kLatin1, false, U"é", 1, false},
    {"e acute in ASCII", U'é', U"", false, -1, Set::kAscii, false, U"?", 1, false},
    {"wide CJK", U'日', U"", false, 2, Set::kUtf8, false, U"日", 1, false},
    {"wide CJK in ASCII", U'日', U"", false, -1, Set::kAscii, false, U"?", 2, false},
    {"wide CJK in Latin-1", U'日', U"", false, -1, Set::kLatin1, false, U"?", 2, false},
    {"wide CJK in the last column", U'日', U"", false, 2, Set::kUtf8, true, U" ", 1, false},
    {"emoji the C library does not know", 0x1FAE8, U"", false, -1, Set::kUtf8, false, U"?", 2,
     false},
    {"Kawi letter the C library does not know", 0x11F04, U"", false, -1, Set::kUtf8, false, U"?", 1,
     false},
    {"hexagram: 1 for the writer, 2 for the C library", 0x4DC0, U"", false, 2, Set::kUtf8, false,
     U"?", 1, false},
    {"ambiguous, East-Asian setting off", U'§', U"", false, 1, Set::kUtf8, false, U"§", 1, false},
    {"ambiguous, East-Asian setting on", U'§', U"", true, 1, Set::kUtf8, false, U"?", 2, false},
    {"ambiguous, both wide", U'▶', U"", true, 2, Set::kUtf8, false, U"▶", 1, false},
    {"combining mark stays", U'e', U"\u0301", false, 1, Set::kUtf8, false, U"e\u0301", 1, false},
    {"mark the set lacks is left out", U'e', U"\u0301", false, 1, Set::kLatin1, false, U"e", 1,
     false},
    {"marks leave with a replaced base", U'é', U"\u0301", false, -1, Set::kAscii, false, U"?", 1,
     false},
    {"variation selector stays", 0x2764, U"\uFE0F", false, 1, Set::kUtf8, false, U"\u2764\uFE0F", 1,
     false},
    {"right-to-left override is left out", U'a', U"\u202E", false, 1, Set::kUtf8, false, U"a", 1,
     false},
    {"isolates and marks are left out", U'a', U"\u2067\u200F\u061C\u2069", false, 1, Set::kUtf8,
     false, U"a", 1, false},
    {"zero-width space and BOM are left out", U'a', U"\u200B\uFEFF\u2060\u2062\u180E", false, 1,
     Set::kUtf8, false, U"a", 1, false},
    {"joiner after an emoji stays", 0x1F469, U"\u200D", false, 2, Set::kUtf8, false,
     U"\U0001F469\u200D", 1, false},
    {"joiner after a letter is left out", U'a', U"\u200D", false, 1, Set::kUtf8, false, U"a", 1,
     false},
    {"override opening a text", 0x202E, U"", false, 0, Set::kUtf8, false, U" ", 1, false},
    {"mark opening a text stands on a space", 0x0301, U"", false, 0, Set::kUtf8, false, U" \u0301",
     1, false},
    {"input block", 0x2588, U"", false, 1, Set::kUtf8, false, U"\u2588", 1, false},
    {"input block in ASCII", 0x2588, U"", false, -1, Set::kAscii, false, U" ", 1, true},
    {"input block, East-Asian setting on", 0x2588, U"", true, 1, Set::kUtf8, false, U" ", 2, true},
};

TEST(CellGlyphTest, WhatReachesTheCell) {
  for (const CellCase& c : kCellCases) {
    SCOPED_TRACE(c.what);
    const FakeGlyphs terminal(c.mainc, c.libcWidth, c.set);
    const DrawnCell drawn =
        DecideCell(c.mainc, c.combining, Widths{c.eastAsian}, terminal, c.lastColumn);
    EXPECT_EQ(EncodeUtf8(drawn.text), EncodeUtf8(c.drawn));
    EXPECT_EQ(drawn.repeat, c.repeat);
    EXPECT_EQ(drawn.reverse, c.reverse);
  }
}

TEST(CellGlyphTest, WhatLeavesAVisibleTrace) {
  const struct {
    char32_t c;
    bool visible;
  } cases[] = {
      {U'a', true},       {U'\u00fc', true},  {U'\u65e5', true},
      {U'\u0301', true},  {U'\u202e', false}, {U'\u200b', false},
      {U'\u200d', false}, {U'\u0085', false}, {U'\u0378', false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LeavesVisibleTrace(c.c, Widths{}), c.visible) << static_cast<unsigned>(c.c);
  }
}

}  // namespace
}  // namespace vhtool

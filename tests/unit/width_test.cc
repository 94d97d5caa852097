#include "terminal/width.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace vhtool {
namespace {

std::string Hex(char32_t c) {
  // The longest text is "U+FFFFFFFF", which needs 11 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

struct WidthCase {
  char32_t c;
  int narrow;      // East-Asian setting off
  int east_asian;  // East-Asian setting on
  const char* what;
};

// Being a mark or a format character outranks being ambiguous: U+00AD and U+0301 stay at 0 in both
// settings, while U+00A7 goes from 1 to 2. Values that are not characters, even those past
// U+10FFFF, must give 0.
constexpr WidthCase kWidthCases[] = {
    {U'A', 1, 1, "ASCII letter"},
    {U' ', 1, 1, "space"},
    {U'~', 1, 1, "last printable ASCII"},
    {0x00E4, 1, 1, "a with diaeresis, neutral"},
    {0x00A0, 1, 1, "no-break space"},
    {0x0000, 0, 0, "NUL"},
    {0x0009, 0, 0, "TAB"},
    {0x000A, 0, 0, "line feed"},
    {0x001B, 0, 0, "ESC"},
    {0x007F, 0, 0, "DEL"},
    {0x0085, 0, 0, "C1 next line"},
    {0x009F, 0, 0, "last C1 control"},
    {0x00AD, 0, 0, "soft hyphen, ambiguous but a format character"},
    {0x200B, 0, 0, "zero width space"},
    {0x200D, 0, 0, "zero width joiner"},
    {0x200F, 0, 0, "right-to-left mark"},
    {0x2028, 0, 0, "line separator"},
    {0x2029, 0, 0, "paragraph separator"},
    {0x202E, 0, 0, "right-to-left override"},
    {0xFEFF, 0, 0, "byte order mark"},
    {0x0301, 0, 0, "combining acute accent, ambiguous but a mark"},
    {0x20DD, 0, 0, "combining enclosing circle"},
    {0xFE0F, 0, 0, "variation selector 16, ambiguous but a mark"},
    {0x0903, 1, 1, "Devanagari visarga, a spacing mark"},
    {0x4E2D, 2, 2, "CJK ideograph"},
    {0x3000, 2, 2, "ideographic space"},
    {0xFF21, 2, 2, "fullwidth A"},
    {0x1F600, 2, 2, "emoji"},
    {0xAC00, 2, 2, "Hangul syllable"},
    {0x1100, 2, 2, "Hangul leading jamo"},
    {0x00A7, 1, 2, "section sign, ambiguous"},
    {0x2588, 1, 2, "full block, ambiguous"},
    {0x2500, 1, 2, "box drawing, ambiguous"},
    {0x03B1, 1, 2, "Greek alpha, ambiguous"},
    {0xFFFD, 1, 2, "replacement character, ambiguous"},
    {0xE000, 1, 2, "private use"},
    {0xF0000, 1, 2, "supplementary private use"},
    {0x10FFFD, 1, 2, "last private use"},
    {0x0378, 0, 0, "unassigned"},
    {0xFFFF, 0, 0, "noncharacter"},
    {0xD800, 0, 0, "high surrogate"},
    {0xDFFF, 0, 0, "low surrogate"},
    {0x110000, 0, 0, "past the last code point"},
    {0xFFFFFFFF, 0, 0, "largest value"},
};

TEST(WidthsTest, ClassesInBothSettings) {
  const Widths narrow{.eastAsian = false};
  const Widths east_asian{.eastAsian = true};
  for (const WidthCase& test : kWidthCases) {
    // Names the row in a failure message, since both checks below share the same source lines for
    // the whole table.
    SCOPED_TRACE(Hex(test.c) + " " + test.what);
    EXPECT_EQ(narrow.Of(test.c), test.narrow);
    EXPECT_EQ(east_asian.Of(test.c), test.east_asian);
  }
}

TEST(WidthsTest, DefaultIsNarrow) { EXPECT_EQ(Widths{}.Of(0x2588), 1); }

TEST(WidthsTest, PrintableAsciiIsOneColumnInBothSettings) {
  for (char32_t c = 0x20; c < 0x7F; ++c) {
    SCOPED_TRACE(Hex(c));
    EXPECT_EQ(Widths{.eastAsian = false}.Of(c), 1);
    EXPECT_EQ(Widths{.eastAsian = true}.Of(c), 1);
  }
}

// The setting may only widen ambiguous and private-use characters from 1 to 2; everything else,
// zero-width characters included, must come out the same.
TEST(WidthsTest, EastAsianSettingOnlyWidensAmbiguousCharacters) {
  const Widths narrow{.eastAsian = false};
  const Widths east_asian{.eastAsian = true};
  int widened = 0;
  // The sweep covers 0x110000 = 1,114,112 values, surrogates included. The assertions stop at the
  // first bad one instead of printing a failure for each.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const int off = narrow.Of(c);
    const int on = east_asian.Of(c);
    ASSERT_TRUE(off >= 0 && off <= 2) << Hex(c);
    if (off == on) continue;
    ASSERT_EQ(off, 1) << Hex(c);
    ASSERT_EQ(on, 2) << Hex(c);
    // Private use is listed by range as well, so this check accepts those characters whether or
    // not IsEastAsianAmbiguous includes them.
    ASSERT_TRUE(IsEastAsianAmbiguous(c) || (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000) << Hex(c);
    ++widened;
  }
  // Greek, Cyrillic, box drawing and the private-use planes: well over a hundred thousand.
  EXPECT_GT(widened, 100000);
}

TEST(IsEastAsianAmbiguousTest, RangeEdges) {
  struct Case {
    char32_t c;
    bool ambiguous;
  };
  // Neighbours on both sides of an edge catch ranges that are off by one: U+00A1 is ambiguous
  // between two that are not, U+258F is the last before U+2590, and U+10FFFD the last before
  // U+10FFFE.
  constexpr Case kCases[] = {
      {0x0000, false},   {U'A', false},   {0x00A0, false}, {0x00A1, true},   {0x00A2, false},
      {0x00A4, true},    {0x00A7, true},  {0x00A8, true},  {0x00A9, false},  {0x2580, true},
      {0x2588, true},    {0x258F, true},  {0x2590, false}, {0x4E2D, false},  {0xE000, true},
      {0xF8FF, true},    {0xF900, false}, {0xFFFD, true},  {0x10FFFD, true}, {0x10FFFE, false},
      {0x110000, false},
  };
  for (const Case& test : kCases) {
    EXPECT_EQ(IsEastAsianAmbiguous(test.c), test.ambiguous) << Hex(test.c);
  }
}

}  // namespace
}  // namespace vhtool

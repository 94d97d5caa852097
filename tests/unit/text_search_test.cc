#include "widgets/text_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/folded_texts.h"

namespace vhtool {

// Found by gtest through the argument's namespace.
void PrintTo(const TextRange& range, std::ostream* os) {
  *os << "[" << range.begin << ", " << range.end << ")";
}

namespace {

TEST(TextSearch, FindsEveryOccurrenceWithLetterCaseIgnored) {
  struct Case {
    std::string name;
    std::u32string search;
    std::string text;
    std::vector<TextRange> found;  // over the whole text
  };
  const Case cases[] = {
      {"Plain", U"err", "an error, an ERR", {{3, 6}, {13, 16}}},
      {"UpperCaseSearch", U"ERROR", "error Error", {{0, 5}, {6, 11}}},
      {"OverlappingOnes", U"aa", "aaa", {{0, 2}, {1, 3}}},
      {"NonAsciiLetters", U"CAF\u00C9", "caf\u00e9 au lait", {{0, 5}}},
      {"GreekCapitals", U"\u03A3\u039F\u03A6", "\u03c3\u03bf\u03c6\u03af\u03b1", {{0, 6}}},
      // One code point for one: the sharp s does not stand for "ss".
      {"NoFoldingIntoTwoLetters", U"strasse", "Stra\u00dfe", {}},
      {"WideCharacters", U"\u4e2d", "a\u4e2d\u6587\u4e2d", {{1, 4}, {7, 10}}},
      // A broken byte shows as U+FFFD, and is found as one.
      {"BrokenBytesAsShown",
       U"\uFFFD",
       "a\xff"
       "b",
       {{1, 2}}},
      // Never over a line break: control characters are left out of the search.
      {"NotOverALineBreak", U"a b", "a\nb a b", {{4, 7}}},
      {"ControlCharactersLeftOut", U"x\ty", "xy", {{0, 2}}},
      {"NothingFound", U"zz", "abc", {}},
      {"EmptySearchFindsNothing", U"", "abc", {}},
      {"LongerThanTheText", U"abcd", "abc", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextSearch search(c.search);
    EXPECT_EQ(search.Within(c.text, 0, c.text.size()), c.found);
    EXPECT_EQ(search.StartsWithin(c.text, 0, c.text.size()), !c.found.empty());
    for (const TextRange& range : c.found)
      EXPECT_EQ(search.MatchAt(c.text, range.begin), range.end);
  }
}

// A row of a wrapped line is a slice of it: an occurrence that starts on the row before still
// covers its first bytes, and one that runs on covers the next row's.
TEST(TextSearch, OccurrencesAreClippedToTheRowAskedFor) {
  struct Case {
    std::size_t from;
    std::size_t to;
    std::vector<TextRange> found;
    bool starts;  // whether one starts within the slice
  };
  const std::string text = "xxneedlexxneedle";
  const TextSearch search(U"NEEDLE");
  const Case cases[] = {
      {0, 5, {{2, 5}}, true},             // starts here, runs on
      {5, 10, {{5, 8}}, false},           // started before, ends here
      {5, 16, {{5, 8}, {10, 16}}, true},  // the end of one and all of the next
      {8, 10, {}, false},                 // between them
      {0, 16, {{2, 8}, {10, 16}}, true},  // the whole line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to));
    EXPECT_EQ(search.Within(text, c.from, c.to), c.found);
    EXPECT_EQ(search.StartsWithin(text, c.from, c.to), c.starts);
  }
}

TEST(TextSearch, FoldsCodePointsToTheirSimpleLowercase) {
  EXPECT_EQ(FoldCodePoint(U'A'), U'a');
  EXPECT_EQ(FoldCodePoint(U'a'), U'a');
  EXPECT_EQ(FoldCodePoint(U'1'), U'1');
  EXPECT_EQ(FoldCodePoint(U'\u00C9'), U'\u00E9');
  EXPECT_EQ(FoldCodePoint(U'\u0416'), U'\u0436');
  EXPECT_EQ(FoldCodePoint(U'\u4e2d'), U'\u4e2d');
}

}  // namespace
}  // namespace vhtool

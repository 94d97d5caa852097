#include "widgets/live_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_screen.h"
#include "terminal/style.h"

namespace vhtool {
namespace {

// Rows 2 to 5 of a screen 12 columns wide show the end of the output; rows hold eight columns
// from the indent, as the result page's rows do.
std::vector<std::string> Shown(std::string_view recent, bool whole) {
  MemoryScreen screen(12, 8);
  const Style style = DefaultStyle();
  Printing p(screen, style, Widths{});
  // What an earlier frame left must go.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 12; ++x) screen.SetContent(x, y, U'#', {}, style.Default);
  }
  DrawOutputEnd(p, recent, whole, 2, 6);
  std::vector<std::string> rows;
  for (int y = 1; y < 7; ++y) {
    std::string row = screen.Row(y);
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

TEST(LiveOutputTest, ShowsTheLastRowsAsTheResultPageLaysThemOut) {
  struct Case {
    std::string name;
    std::string recent;
    bool whole;
    std::vector<std::string> rows;  // rows 1 to 6: the one above and the one below stay
  };
  const std::string above = "############";
  const Case cases[] = {
      {"FewerLinesThanRows", "one\ntwo\n", true, {above, "  one", "  two", "", "", above}},
      {"TheLastRowsOfMany", "1\n2\n3\n4\n5\n6\n", true, {above, "  3", "  4", "  5", "  6", above}},
      {"ALineWithoutItsEndYet", "done\nhalf", true, {above, "  done", "  half", "", "", above}},
      {"ALongLineWraps",
       "abcdefghijklmnopqrstuvwxyz\n",
       true,
       {above, "  abcdefgh", "  ijklmnop", "  qrstuvwx", "  yz", above}},
      {"ACarriageReturnBreaksARow", "10%\r50%\r", true, {above, "  10%", "  50%", "", "", above}},
      // Not the whole output: the piece of a line before the first break is left out.
      {"APartOfTheOutput", "ial line\nnext\n", false, {above, "  next", "", "", "", above}},
      {"Nothing", "", true, {above, "", "", "", "", above}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(c.recent, c.whole), c.rows) << c.name;
  }
}

TEST(LiveOutputTest, TheBytesNeededCoverEveryRow) {
  // The widest cell is a character with the most marks there can be on it.
  EXPECT_GE(OutputEndBytes(10, 80), std::size_t{11} * 80 * 4 * 8);
  EXPECT_GT(OutputEndBytes(0, 80), std::size_t{0});
}

}  // namespace
}  // namespace vhtool

#include "tui/cell_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "tui/memory_screen.h"
#include "tui/printing.h"
#include "tui/style.h"

namespace vhtool {
namespace {

// The rows the writer fills for a text are the rows the layout counts, whatever the text holds.
TEST(CellLayoutTest, CountsTheRowsTheWriterDraws) {
  const std::string cases[] = {
      "",
      "a",
      std::string(76, 'x'),
      std::string(77, 'x'),
      std::string(78, 'x'),
      std::string(152, 'x') + "\u0301",       // a mark after the last cell that fits
      std::string(75, 'x') + "\u65e5\u672c",  // a wide character at the margin
      std::string(200, '\t'),
      "\u0301\u0301abc",
      std::string(1000, 'y'),
  };
  for (const std::string& text : cases) {
    MemoryScreen screen(80, 100);
    const Style style = DefaultStyle();
    Printing p(screen, style, Widths{});
    const int lastRow = p.puts(styleText, 2, 0, text);
    EXPECT_EQ(CountRows(text, 2, 78, Widths{}, 1000), lastRow + 1) << text;
  }
}

TEST(CellLayoutTest, CountingStopsAtTheLimit) {
  EXPECT_EQ(CountRows(std::string(10000, 'x'), 2, 78, Widths{}, 5), 5);
  EXPECT_EQ(CountRows("short", 2, 78, Widths{}, 5), 1);
}

TEST(CellLayoutTest, AFloodOfZeroWidthCharactersMakesOneBoundedCell) {
  const std::string text = std::string(1000000, '\0') + "a";
  CellLayout layout(text, 2, 78, Widths{});
  LaidOutCell cell;
  ASSERT_TRUE(layout.Next(cell));
  EXPECT_EQ(cell.runes.size(), CellLayout::kMaxRunesPerCell);
  EXPECT_EQ(cell.runes[0], U' ');
  ASSERT_TRUE(layout.Next(cell));
  EXPECT_EQ(cell.runes, U"a");
  EXPECT_EQ(cell.column, 1);
  EXPECT_FALSE(layout.Next(cell));
}

}  // namespace
}  // namespace vhtool

#include "widgets/cell_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_screen.h"
#include "terminal/style.h"
#include "widgets/printing.h"

namespace vhtool {
namespace {

// The rows the writer fills for a text are the rows the layout counts, whatever the text holds.
TEST(CellLayoutTest, CountsTheRowsTheWriterDraws) {
  // Rows run from column 2 up to 78, so 76 narrow characters fill one: 76 need one row, 77 need
  // two and 152 exactly fill two.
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
    // puts returns the last row counted from 0, hence the + 1. The 1000 letters need 14 rows, well
    // inside the 100 of the screen and the limit of 1000.
    EXPECT_EQ(CountRows(text, 2, 78, Widths{}, 1000), lastRow + 1) << text;
  }
}

TEST(CellLayoutTest, CountingStopsAtTheLimit) {
  // The whole text would take 132 rows.
  EXPECT_EQ(CountRows(std::string(10000, 'x'), 2, 78, Widths{}, 5), 5);
  EXPECT_EQ(CountRows("short", 2, 78, Widths{}, 5), 1);
}

TEST(CellLayoutTest, AFloodOfZeroWidthCharactersMakesOneBoundedCell) {
  // Zero-width characters with nothing before them stand on a space. The runes beyond the limit
  // are dropped rather than moved to a second cell, so the "a" comes next.
  const std::string text = std::string(1000000, '\0') + "a";
  CellLayout layout(text, 2, 78, Widths{});
  LaidOutCell cell;
  ASSERT_TRUE(layout.Next(cell));
  EXPECT_EQ(cell.runes.size(), CellLayout::kMaxRunesPerCell);
  EXPECT_EQ(cell.runes[0], U' ');
  ASSERT_TRUE(layout.Next(cell));
  EXPECT_EQ(cell.runes, U"a");
  // Counted from the start of the row, not of the screen: the text begins at x 2.
  EXPECT_EQ(cell.column, 1);
  EXPECT_FALSE(layout.Next(cell));
}

}  // namespace
}  // namespace vhtool

namespace vhtool {
namespace {

// Where each row after the first starts, as Next hands the cells out.
std::vector<std::size_t> RowStartsFromCells(std::string_view text, int x, int wrap, Widths widths) {
  CellLayout layout(text, x, wrap, widths);
  LaidOutCell cell;
  std::vector<std::size_t> starts;
  int row = 0;
  while (layout.Next(cell)) {
    // Adds one entry for each row passed, so that starts[i] belongs to row i + 1.
    for (; row < cell.row; ++row) starts.push_back(cell.offset);
  }
  return starts;
}

std::vector<std::size_t> RowStartsFromRows(std::string_view text, int x, int wrap, Widths widths) {
  CellLayout layout(text, x, wrap, widths);
  std::vector<std::size_t> starts;
  std::size_t offset = 0;
  while (layout.NextRow(offset)) {
    starts.push_back(offset);
    EXPECT_EQ(layout.row(), static_cast<int>(starts.size()));
  }
  return starts;
}

TEST(CellLayoutTest, NextRowFindsTheRowsThatNextLaysOut) {
  std::vector<std::string> texts = {"", "a", "\u4e2d", "\u0301x"};
  // The lengths lie below, around and far above the wraps tried further down.
  for (int n : {5, 17, 18, 19, 20, 37, 200}) {
    std::string ascii;
    std::string mixed;
    for (int i = 0; i < n; ++i) {
      ascii += static_cast<char>('a' + i % 26);
      // The first test that holds wins: i = 3 gives a wide character, i = 5 an "e" with two marks,
      // i = 1 a control character, and i = 0 a plain "z".
      mixed += i % 7 == 3 ? "\u4e2d" : i % 11 == 5 ? "e\u0301\u0302" : i % 13 == 1 ? "\x01" : "z";
    }
    texts.push_back(ascii);
    texts.push_back(mixed);
    texts.push_back("\u4e2d" + ascii);
  }
  for (const std::string& text : texts) {
    for (int x : {0, 2}) {
      // With x at 2, wraps of 1 and 2 leave no column for text; both ways must still agree there.
      for (int wrap = 1; wrap <= 24; ++wrap) {
        for (Widths widths : {Widths{false}, Widths{true}}) {
          EXPECT_EQ(RowStartsFromRows(text, x, wrap, widths),
                    RowStartsFromCells(text, x, wrap, widths))
              << testing::PrintToString(text) << " x=" << x << " wrap=" << wrap;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vhtool

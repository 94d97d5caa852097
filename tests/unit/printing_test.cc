#include "widgets/printing.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_screen.h"
#include "terminal/style.h"

namespace vhtool {
namespace {

class PrintingTest : public ::testing::Test {
 protected:
  // p is built from screen and style, so the members must stay declared in this order.
  explicit PrintingTest(int width = 80, int height = 24, Widths widths = {})
      : screen(width, height, widths), style(DefaultStyle()), p(screen, style, widths) {
    // Cells that p leaves alone keep this style, which is how the tests recognise them.
    screen.SetStyle(kScreenDefaultStyle);
    screen.Clear();
  }

  std::string Blank(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

  MemoryScreen screen;
  Style style;
  Printing p;
};

TEST_F(PrintingTest, WrapsAtTheRightMarginKeepingTheIndent) {
  struct Case {
    int length;
    std::string row0;
    std::string row1;
    int cursor;
  };
  const std::string a76(76, 'a');
  const Case cases[] = {
      // Fills columns 2 to 77 and pads 78 and 79.
      {76, "  " + a76 + "  ", Blank(80), 1},
      // The last character gets no margin test: it lands in column 78.
      {77, "  " + a76 + "a ", Blank(80), 1},
      // The 77th character moves to the next row; 78 and 79 of the first row stay untouched.
      {78, "  " + a76 + "  ", "  aa" + Blank(76), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    screen.Clear();
    // Brings Cursor back to row 0; otherwise each case would start below the one before.
    p.Top();
    p.Putln(std::string(static_cast<std::size_t>(c.length), 'a'), false);
    EXPECT_EQ(screen.Row(0), c.row0);
    EXPECT_EQ(screen.Row(1), c.row1);
    EXPECT_EQ(p.Cursor, c.cursor);
  }
}

TEST_F(PrintingTest, WrapLeavesTheMarginCellsOfTheFirstRowUnwritten) {
  // 76 characters fill columns 2 to 77 of row 0 and the other two go to row 1. Only the last row
  // is padded to the edge.
  p.Putln(std::string(78, 'a'), true);
  EXPECT_EQ(screen.StyleAt(77, 0), styleTextHighlight);
  EXPECT_EQ(screen.StyleAt(78, 0), kScreenDefaultStyle);
  EXPECT_EQ(screen.StyleAt(79, 0), kScreenDefaultStyle);
  // The padding of the last row is in the line's style.
  EXPECT_EQ(screen.StyleAt(79, 1), styleTextHighlight);
  EXPECT_EQ(screen.StyleAt(0, 1), kScreenDefaultStyle);
}

TEST_F(PrintingTest, EmptyTextWritesOneBlankRowInItsStyle) {
  p.Putln("", true);
  EXPECT_EQ(p.Cursor, 1);
  EXPECT_EQ(screen.Row(0), Blank(80));
  EXPECT_EQ(screen.StyleAt(1, 0), kScreenDefaultStyle);
  EXPECT_EQ(screen.StyleAt(2, 0), styleTextHighlight);
  EXPECT_EQ(screen.StyleAt(79, 0), styleTextHighlight);
}

TEST_F(PrintingTest, EachLineFeedStartsANewRow) {
  // The feed opens a second row, which is padded in the text style although it holds no
  // characters.
  p.Putln("x\n", false);
  EXPECT_EQ(p.Cursor, 2);
  EXPECT_EQ(screen.Row(0), "  x" + Blank(77));
  EXPECT_EQ(screen.StyleAt(5, 1), styleText);

  p.Putln("one\ntwo", false);
  // Cursor stood at 2; one feed makes two rows, so it ends at 4.
  EXPECT_EQ(p.Cursor, 4);
  EXPECT_EQ(screen.Row(2).substr(0, 5), "  one");
  EXPECT_EQ(screen.Row(3).substr(0, 5), "  two");
}

TEST_F(PrintingTest, ZeroWidthCharactersShareTheCellBeforeThem) {
  struct Case {
    std::string text;
    std::u32string cell2;
    std::u32string cell3;
  };
  const Case cases[] = {
      {"e\u0301x", U"e\u0301", U"x"},  // a combining accent stays with its letter
      {"\u0301x", U" \u0301", U"x"},   // a mark without a base is drawn on a space
      {"a\tb", U"a\t", U"b"},          // a tab takes no column
      {
          "a\x1b[31mb",
          U"a\x1b",
          U"[",
      },  // an escape byte is never a cell of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    screen.Clear();
    p.Top();
    p.Putln(c.text, false);
    // A cell reads back as its base character followed by the zero-width ones that joined it.
    EXPECT_EQ(screen.Cell(2, 0), c.cell2);
    EXPECT_EQ(screen.Cell(3, 0), c.cell3);
  }
}

TEST_F(PrintingTest, WideCharactersTakeTwoColumns) {
  p.Putln("中x", false);
  EXPECT_EQ(screen.Cell(2, 0), U"中");
  // The wide character covers columns 2 and 3, so x lands in column 4.
  EXPECT_EQ(screen.Cell(4, 0), U"x");
  EXPECT_EQ(screen.Row(0), "  中x" + Blank(75));
}

TEST_F(PrintingTest, InvalidBytesAreDrawnAsReplacementCharacters) {
  // 0xff is invalid and 0xc3 lacks its second byte; each gives one replacement character, and
  // column 5 is padding.
  p.Putln("a\xff\xc3", false);
  EXPECT_EQ(screen.Cell(3, 0), U"\uFFFD");
  EXPECT_EQ(screen.Cell(4, 0), U"\uFFFD");
  EXPECT_EQ(screen.Cell(5, 0), U" ");
}

TEST_F(PrintingTest, DisabledLinesUseTheDisabledStyle) {
  p.PutlnDisable("off");
  EXPECT_EQ(screen.StyleAt(2, 0), styleDisable);
  EXPECT_EQ(screen.StyleAt(79, 0), styleDisable);
  EXPECT_EQ(p.Cursor, 1);
}

TEST_F(PrintingTest, BottomBarFillsTheLastRowAndLeavesTheCursor) {
  p.Cursor = 5;
  p.BottomBar("Press ESC to exit");
  EXPECT_EQ(screen.Row(23), "  Press ESC to exit" + Blank(80 - 19));
  // Column 0 is included because the bar's style covers the indent too, unlike that of a Putln
  // line.
  for (int x : {0, 1, 40, 79}) EXPECT_EQ(screen.StyleAt(x, 23), styleMenu) << x;
  EXPECT_EQ(p.Cursor, 5);
}

TEST_F(PrintingTest, TooLongBottomBarShowsItsFirstColumnsAndKeepsTheMargin) {
  // 23 feeds make 24 rows, so the bottom row already has the text style and cells the bar skips
  // can be told apart.
  p.Putln(std::string(23, '\n'), false);  // rows 0..23 in the text style
  p.BottomBar(std::string(79, 'b'));      // 81 columns with its leading spaces
  EXPECT_EQ(screen.Row(23), "  " + std::string(76, 'b') + "  ");
  EXPECT_EQ(screen.StyleAt(77, 23), styleMenu);
  EXPECT_EQ(screen.StyleAt(78, 23), styleText);
}

TEST_F(PrintingTest, EchoRedrawsTheInputLineWithoutMovingTheCursor) {
  p.Cursor = 3;
  p.PutEcho(styleInput, "abc\u2588");
  // The shorter text must wipe the longer one: the first call filled columns 2 to 5, this one
  // fills 2 and 3 and blanks the rest in the input style.
  p.PutEcho(styleInput, "a\u2588");
  EXPECT_EQ(screen.Row(3), "  a\u2588" + Blank(76));
  EXPECT_EQ(screen.StyleAt(2, 3), styleInput);
  EXPECT_EQ(screen.StyleAt(5, 3), styleInput);
  EXPECT_EQ(p.Cursor, 3);
}

TEST_F(PrintingTest, PutcDoesNotPadTheRow) {
  // A marker past the text: "Please" covers columns 10 to 15, so padding would overwrite the z or
  // change the style at column 16.
  screen.SetContent(20, 4, U'z', {}, styleText);
  EXPECT_EQ(p.putc(styleTextHighlight, 10, 4, "Please"), 4);
  EXPECT_EQ(screen.Row(4).substr(10, 11), "Please    z");
  EXPECT_EQ(screen.StyleAt(16, 4), kScreenDefaultStyle);
}

TEST_F(PrintingTest, RowsBelowTheScreenAreIgnored) {
  p.Cursor = 30;
  p.Putln("invisible", false);
  // Cursor counts rows even where nothing can be drawn.
  EXPECT_EQ(p.Cursor, 31);
  for (int y = 0; y < 24; ++y) EXPECT_EQ(screen.Row(y), Blank(80)) << y;
}

TEST_F(PrintingTest, ALineWrappingPastTheLastRowShowsItsVisiblePart) {
  p.Cursor = 23;
  p.Putln(std::string(76, 'v') + std::string(1000000, 'w'), false);
  EXPECT_EQ(screen.Row(23), "  " + std::string(76, 'v') + "  ");
  // A single row would leave Cursor at 24, so 25 proves that a wrap was counted. The exact value
  // is left open, so wrapping need not go on through all the rows out of sight.
  EXPECT_GE(p.Cursor, 25);
}

TEST_F(PrintingTest, RelayoutPaintsThePageAgainForTheNewSize) {
  std::string input = "a\u2588";
  // The function is kept and called again by Relayout. It captures input by reference, so the
  // second painting shows the changed text, and input must outlive that call.
  p.ShowPage([&] {
    p.Clear();
    p.Putln("Title", true);
    p.Return();
    p.Putln(std::string(60, 'w'), false);
    p.BottomBar("Bar");
    p.PutEcho(styleInput, input);
  });
  EXPECT_EQ(screen.shows(), 1);
  input = "ab\u2588";  // the page paints what it holds now
  screen.Resize(40, 10);
  p.Relayout();
  EXPECT_EQ(screen.Row(0), "  Title" + Blank(33));
  // At 40 columns the text area is columns 2 to 37, so 60 characters split into 36 and 24. That
  // takes rows 2 and 3 and moves the echo line to row 4.
  EXPECT_EQ(screen.Row(2), "  " + std::string(36, 'w') + "  ");
  EXPECT_EQ(screen.Row(3), "  " + std::string(24, 'w') + Blank(14));
  EXPECT_EQ(screen.Row(4), "  ab\u2588" + Blank(35));
  EXPECT_EQ(screen.Row(9), "  Bar" + Blank(35));
  EXPECT_EQ(p.Cursor, 4);
  EXPECT_EQ(screen.syncs(), 1);
}

class EastAsianPrintingTest : public PrintingTest {
 protected:
  // The screen and the printer get the same widths, since both must agree on how many columns a
  // character takes.
  EastAsianPrintingTest() : PrintingTest(80, 24, Widths{true}) {}
};

TEST_F(EastAsianPrintingTest, AmbiguousCharactersTakeTwoColumns) {
  p.Putln("\u00A7x\u2588y", false);
  EXPECT_EQ(screen.Cell(2, 0), U"\u00A7");
  EXPECT_EQ(screen.Cell(4, 0), U"x");
  // Two columns for the section sign and one for x put the block at column 5; it takes two as
  // well, so y is at 7.
  EXPECT_EQ(screen.Cell(5, 0), U"\u2588");
  EXPECT_EQ(screen.Cell(7, 0), U"y");
}

TEST(PrintingNarrow, AmbiguousCharactersTakeOneColumnOutsideEastAsianLocales) {
  MemoryScreen screen(80, 24);
  const Style style = DefaultStyle();
  Printing p(screen, style, Widths{false});
  p.Putln("\u00A7x", false);
  // Here the section sign takes only column 2, so x follows at 3 instead of 4.
  EXPECT_EQ(screen.Cell(3, 0), U"x");
}

}  // namespace
}  // namespace vhtool

#include "widgets/input_echo.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_screen.h"
#include "terminal/style.h"
#include "widgets/printing.h"

namespace vhtool {
namespace {

// Two screens side by side: one kept up to date key by key, one drawn afresh from the same text
// after every key. Whatever was typed or removed, they must show the same cells.
class InputEchoTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 20;
  static constexpr int kHeight = 12;

  void Start() {
    incremental.Clear();
    p.Cursor = 3;
    echo.Draw(p, styleInput, text);
  }

  void ExpectSameAsFreshDraw(const std::string& step) {
    MemoryScreen fresh(kWidth, kHeight);
    Printing freshWriter(fresh, style, Widths{});
    fresh.Clear();
    freshWriter.Cursor = 3;
    InputEcho freshEcho;
    freshEcho.Draw(freshWriter, styleInput, text, cursor);
    for (int y = 0; y < kHeight; ++y) {
      ASSERT_EQ(incremental.Row(y), fresh.Row(y)) << step << ", row " << y;
      for (int x = 0; x < kWidth; ++x) {
        // The right half of a wide character belongs to the cell before it.
        if (x > 0 && Widths{}.Of(incremental.Cell(x - 1, y)[0]) == 2) continue;
        ASSERT_EQ(incremental.StyleAt(x, y), fresh.StyleAt(x, y))
            << step << " at " << x << "," << y;
      }
    }
  }

  void Type(std::u32string_view runes) {
    for (char32_t c : runes) {
      text.push_back(c);
      echo.Update(p, styleInput, text, InputEcho::kAtEnd, text.size() - 1);
      ExpectSameAsFreshDraw("typed up to " + std::to_string(text.size()));
    }
  }

  void Erase(std::size_t count) {
    for (std::size_t i = 0; i < count && !text.empty(); ++i) {
      text.pop_back();
      echo.Update(p, styleInput, text, InputEcho::kAtEnd, text.size());
      ExpectSameAsFreshDraw("erased down to " + std::to_string(text.size()));
    }
  }

  MemoryScreen incremental{kWidth, kHeight};
  Style style = DefaultStyle();
  Printing p{incremental, style, Widths{}};
  InputEcho echo;
  std::u32string text;
  std::size_t cursor = InputEcho::kAtEnd;
};

TEST_F(InputEchoTest, GrowingAndShrinkingOverSeveralRowsLeavesNothingStale) {
  incremental.SetStyle(kScreenDefaultStyle);
  Start();
  // Plain letters, wide characters that meet the margin, and marks riding on their base.
  Type(U"abcdefghijklmnopqrstuvwxyz0123456789");
  Type(U"\u65e5\u672c\u8a9e\u65e5\u672c\u8a9ex\u0301y\u0301\u65e5");
  Erase(20);
  Type(U"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9");
  Erase(100);
  EXPECT_EQ(incremental.Row(3), "  \u2588" + std::string(kWidth - 3, ' '));
  EXPECT_EQ(incremental.Row(4), std::string(kWidth, ' '));
}

TEST_F(InputEchoTest, TheBlockInTheMarginMovesOnWithTheText) {
  incremental.SetStyle(kScreenDefaultStyle);
  Start();
  Type(U"0123456789abcdef");  // the block is the 17th cell: it lands in the margin, column 18
  EXPECT_EQ(incremental.Cell(18, 3), U"\u2588");
  Type(U"g");
  EXPECT_EQ(incremental.Cell(18, 3), U" ");
  EXPECT_EQ(incremental.StyleAt(18, 3), kScreenDefaultStyle);
}

// Rows 3 to 10 are the line's; row 11 is the bottom bar's. A longer text scrolls within them a row
// at a time, its last rows in view while typing goes on at the end.
TEST_F(InputEchoTest, ALongTextScrollsWithinItsRowsAndLeavesTheBarAlone) {
  incremental.SetStyle(kScreenDefaultStyle);
  Start();
  std::u32string letters;
  for (int i = 0; i < 190; ++i) letters.push_back(static_cast<char32_t>(U'a' + i % 26));
  Type(letters);  // 12 rows of 16 columns: the first four scrolled out of view
  EXPECT_EQ(incremental.Row(11), std::string(kWidth, ' '));
  EXPECT_EQ(echo.Rows(), 8);
  EXPECT_EQ(echo.Place(), (CursorPlace{2 + 190 % 16, 10, true}));
  EXPECT_EQ(incremental.Row(3).substr(2, 3), "mno");  // the fifth row starts at letter 64
  Erase(150);  // back to three rows, from the line's first row
  EXPECT_EQ(incremental.Row(3).substr(2, 3), "abc");
  EXPECT_EQ(echo.Rows(), 3);
}

TEST_F(InputEchoTest, TheRowsInViewFollowTheCursor) {
  incremental.SetStyle(kScreenDefaultStyle);
  Start();
  for (int i = 0; i < 16 * 12; ++i) text.push_back(static_cast<char32_t>(U'a' + i / 16));
  echo.Update(p, styleInput, text);  // rows "aaa…" to "lll…", the block in the margin
  EXPECT_EQ(incremental.Row(3).substr(2, 1), "e");
  // Home: the line's first row at the top, the cursor on it.
  echo.Update(p, styleInput, text, 0);
  EXPECT_EQ(incremental.Row(3).substr(2, 1), "a");
  EXPECT_EQ(incremental.Row(10).substr(2, 1), "h");
  EXPECT_EQ(echo.Place(), (CursorPlace{2, 3, true}));
  // Down to the row under the last in view: the rows move by one.
  echo.Update(p, styleInput, text, 16 * 8);
  EXPECT_EQ(incremental.Row(3).substr(2, 1), "b");
  EXPECT_EQ(incremental.Row(10).substr(2, 1), "i");
  EXPECT_EQ(echo.Place(), (CursorPlace{2, 10, true}));
  // Up within the rows in view moves nothing.
  echo.Update(p, styleInput, text, 16 * 5, 16 * 5);
  EXPECT_EQ(incremental.Row(3).substr(2, 1), "b");
  EXPECT_EQ(echo.Place(), (CursorPlace{2, 7, true}));
  // End: the block's row last in view, as a fresh drawing has it.
  cursor = InputEcho::kAtEnd;
  echo.Update(p, styleInput, text, cursor, 16 * 5);
  ExpectSameAsFreshDraw("End");
  EXPECT_EQ(incremental.Row(11), std::string(kWidth, ' '));
}

TEST_F(InputEchoTest, WithNoRowLeftAboveTheBarNothingIsDrawn) {
  incremental.SetStyle(kScreenDefaultStyle);
  p.Cursor = 11;
  text = U"abc";
  echo.Draw(p, styleInput, text);
  EXPECT_EQ(incremental.Row(11), std::string(kWidth, ' '));
  EXPECT_FALSE(echo.Place().visible);
  EXPECT_EQ(echo.Rows(), 0);
}

// The cursor inside the text: edits there, and moves of the cursor alone, leave the line as a
// fresh drawing of it would be, the character under the cursor in reverse.
TEST_F(InputEchoTest, EditsInsideTheTextLeaveNothingStale) {
  incremental.SetStyle(kScreenDefaultStyle);
  Start();
  Type(U"abcdefghijklmnopqrstuvwxyz0123456789");
  struct Step {
    std::u32string text;
    std::size_t cursor;
  };
  const Step steps[] = {
      {U"abcdefghijklmnopqrstuvwxyz0123456789", 30},   // Left six times
      {U"abcdefghijklmnopqrstuvwxyz0123X456789", 31},  // a character in the middle
      {U"abcdefghijklmnopqrstuvwxyz0123456789", 30},   // Backspace
      {U"abcdefghijklmnopqrstuvwxyz0123", 30},         // Ctrl-K
      {U"日本abc", 0},                                 // wide characters, the cursor at the start
      {U"日本abc", InputEcho::kAtEnd},                 // End
      {U"", 0},                                        // Ctrl-U
  };
  for (const Step& step : steps) {
    // Drawn from the first character that changed, or the cursor's place before or after.
    std::size_t from = 0;
    while (from < text.size() && from < step.text.size() && text[from] == step.text[from]) ++from;
    from = std::min({from, cursor, step.cursor});
    text = step.text;
    cursor = step.cursor;
    echo.Update(p, styleInput, text, cursor, from);
    ExpectSameAsFreshDraw("step to " + std::to_string(text.size()) + "/" + std::to_string(cursor));
  }
  // The character under the cursor in reverse, and no block.
  text = U"abc";
  cursor = 1;
  echo.Update(p, styleInput, text, cursor);
  EXPECT_EQ(incremental.Row(3), "  abc" + std::string(kWidth - 5, ' '));
  EXPECT_EQ(incremental.StyleAt(3, 3), (CellStyle{styleInput.bg, styleInput.fg, styleInput.bold}));
  EXPECT_EQ(incremental.StyleAt(2, 3), styleInput);
}

}  // namespace
}  // namespace vhtool

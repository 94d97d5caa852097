// The one input line: on its own, and under each of its uses (a prompt's answer, the filter of a
// menu page, the search of a result page), where the same keys must edit alike.

#include "widgets/input_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "exec/output_channel.h"
#include "menu_on_memory_screen.h"
#include "pages/menu.h"
#include "support/memory_screen.h"
#include "terminal/style.h"
#include "widgets/line_editing.h"
#include "widgets/printing.h"

namespace vhtool {
namespace {

Event Key(KeyCode key) { return Event{EventKind::kKey, key, 0}; }
Event Rune(char32_t rune) { return Event{EventKind::kKey, KeyCode::kRune, rune}; }

class InputLineTest : public ::testing::Test {
 protected:
  InputLineTest() {
    screen.Clear();
    p.Cursor = 2;
  }
  std::string Text(int y) const {
    std::string row = screen.Row(y);
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }

  MemoryScreen screen{20, 6};
  Style style = DefaultStyle();
  Printing p{screen, style, Widths{}};
  InputLine line;
};

// An edit is drawn only when the page asks for the changes, and then only once.
TEST_F(InputLineTest, EditsWaitForDrawChanges) {
  line.Set(U"ab");
  line.Draw(p, styleInput);
  EXPECT_EQ(Text(2), "  ab\u2588");
  EXPECT_FALSE(line.DrawChanges(p, styleInput)) << "nothing was edited";

  EXPECT_TRUE(line.Edit(Rune(U'c')));
  EXPECT_EQ(Text(2), "  ab\u2588") << "not drawn before the page asks";
  EXPECT_TRUE(line.DrawChanges(p, styleInput));
  EXPECT_EQ(Text(2), "  abc\u2588");
  EXPECT_EQ(line.Place(), (CursorPlace{5, 2, true}));
  EXPECT_FALSE(line.DrawChanges(p, styleInput));

  EXPECT_FALSE(line.Edit(Key(KeyCode::kEnter))) << "Enter is the page's, not the line's";
  EXPECT_EQ(line.Text(), U"abc");

  // A new text starts with nothing left to draw, its cursor at its end.
  EXPECT_TRUE(line.Edit(Key(KeyCode::kLeft)));
  line.Set(U"xyz");
  EXPECT_EQ(line.Cursor(), 3u);
  EXPECT_FALSE(line.DrawChanges(p, styleInput));
}

// Where the terminal shows its own cursor, the line draws none: the block's cell stays blank and
// the character under the cursor keeps the line's style, wrapped or in one row.
TEST_F(InputLineTest, NoCursorOfItsOwnWhereTheTerminalShowsOne) {
  screen.SetShowsCursor(true);
  line.Set(U"ab");
  line.Draw(p, styleInput);
  EXPECT_EQ(Text(2), "  ab");
  EXPECT_EQ(screen.StyleAt(4, 2), styleInput);
  EXPECT_EQ(line.Place(), (CursorPlace{4, 2, true}));
  ASSERT_TRUE(line.Edit(Key(KeyCode::kLeft)));
  ASSERT_TRUE(line.DrawChanges(p, styleInput));
  EXPECT_EQ(Text(2), "  ab");
  EXPECT_EQ(screen.StyleAt(3, 2), styleInput);
  EXPECT_EQ(line.Place(), (CursorPlace{3, 2, true}));

  line.DrawInRow(p, style.Menu, 5, "  /");
  EXPECT_EQ(Text(5), "  /ab");
  EXPECT_EQ(screen.StyleAt(4, 5), style.Menu);
  EXPECT_EQ(screen.StyleAt(5, 5), style.Menu);
  EXPECT_EQ(screen.cursorPlace(), (CursorPlace{4, 5, true}));
}

TEST_F(InputLineTest, ASecretShowsAStarACharacter) {
  line.SetSecret(true);
  line.Set(U"p\u00e4ss");
  line.Draw(p, styleInput);
  EXPECT_EQ(Text(2), "  ****\u2588");
  ASSERT_TRUE(line.Edit(Rune(U'w')));
  ASSERT_TRUE(line.DrawChanges(p, styleInput));
  EXPECT_EQ(Text(2), "  *****\u2588");
  EXPECT_EQ(line.Text(), U"p\u00e4ssw") << "only the drawing is masked";
}

// In one row, the first characters give way so that the cursor's cell ends at the right margin at
// the latest; the text after the cursor is cut there.
TEST_F(InputLineTest, InOneRowTheCursorStaysInView) {
  line.Set(U"0123456789abcdefghij");
  line.DrawInRow(p, style.Menu, 5, "  /");
  EXPECT_EQ(Text(5), "  /6789abcdefghij");
  EXPECT_EQ(screen.cursorPlace(), (CursorPlace{17, 5, true}));
  EXPECT_TRUE(line.Edit(Key(KeyCode::kHome)));
  line.DrawInRow(p, style.Menu, 5, "  /");
  EXPECT_EQ(Text(5), "  /0123456789abcde");
  EXPECT_EQ(screen.cursorPlace(), (CursorPlace{3, 5, true}));
}

// The same keys on each use of the line: "abc", Left, Left, Backspace, "X" leave "Xbc" with the
// cursor on the b, the line where its page puts it. Typed ahead, as a paste is, the keys are all
// handled before the screen is shown once more.
class InputLineUsesTest : public MenuOnMemoryScreen {
 protected:
  void Prompt(bool secret) {
    menu().Title = "Root";
    Argument argument;
    argument.Name = "--v";
    argument.Title = "Value";
    argument.Secret = secret;
    Option option = Entry("Ask");
    option.Cli = "true";
    option.Args = SharedList<Argument>{argument};
    menu().Options = SharedList<Option>{option};
    menu().PrintMenu();
    screen->QueueKey(KeyCode::kEnter);
  }
  void MenuFilter() {
    menu().Title = "Demo";
    menu().Description = "Banner";
    menu().Options = SharedList<Option>{Entry("Xbc"), Entry("Other")};
    menu().PrintMenu();
    screen->QueueRunes(U"/");
  }
  void ResultSearch() {
    menu().Title = "Root";
    Option option = Entry("Check");
    option.PrintOut = true;
    option.Run->Execute = [](Option&, OutputChannel& output) {
      output.Send("Xbc\n");
      output.Close();
    };
    menu().RunCommand(option);
    screen->QueueRunes(U"/");
  }
};

TEST_F(InputLineUsesTest, TheSameKeysEditEveryLineAlike) {
  struct Case {
    std::string use;
    std::function<void()> open;
    NextLoop first;
    int row;
    std::string shown;  // the line's row
    int column;         // where the cursor rests
    int shows;          // of the page that opens the line, then of the keys
  };
  const Case cases[] = {
      {"prompt", [this] { Prompt(false); }, NextLoop::kNavigation, 4, "  Xbc", 3, 2},
      {"secret prompt", [this] { Prompt(true); }, NextLoop::kNavigation, 4, "  ***", 3, 2},
      {"menu filter", [this] { MenuFilter(); }, NextLoop::kNavigation, 2, "  Xbc", 3, 2},
      {"result search", [this] { ResultSearch(); }, NextLoop::kInput, 23, "  /Xbc", 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use);
    context->page = Page::kMenu;
    c.open();
    screen->QueueRunes(U"abc");
    screen->QueueKey(KeyCode::kLeft);
    screen->QueueKey(KeyCode::kLeft);
    screen->QueueKey(KeyCode::kBackspace2);
    screen->QueueRunes(U"X");
    const int shown = screen->shows();
    RunLoops(menu(), c.first);
    EXPECT_EQ(screen->shows() - shown, c.shows);
    EXPECT_EQ(Text(c.row), c.shown);
    EXPECT_EQ(screen->cursorPlace(), (CursorPlace{c.column, c.row, true}));
    // The character under the cursor is drawn in reverse.
    EXPECT_NE(screen->StyleAt(c.column, c.row), screen->StyleAt(c.column - 1, c.row));
  }
}

// A paste is typed at the cursor of every line in one go, without its line feeds and other control
// characters, and the line is drawn once for it.
TEST_F(InputLineUsesTest, APasteIsTypedTextOnEveryLine) {
  struct Case {
    std::string use;
    std::function<void()> open;
    NextLoop first;
    int row;
    std::string shown;
  };
  const Case cases[] = {
      {"prompt", [this] { Prompt(false); }, NextLoop::kNavigation, 4, "  aX\u00e9Ybc"},
      {"menu filter", [this] { MenuFilter(); }, NextLoop::kNavigation, 2, "  aX\u00e9Ybc"},
      {"result search", [this] { ResultSearch(); }, NextLoop::kInput, 23, "  /aX\u00e9Ybc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use);
    context->page = Page::kMenu;
    c.open();
    screen->QueueRunes(U"abc");
    screen->QueueKey(KeyCode::kLeft);
    screen->QueueKey(KeyCode::kLeft);
    screen->InjectPaste("X\r\n\t\x1b\u00e9\x7f\u0085Y\n");
    const int shown = screen->shows();
    RunLoops(menu(), c.first);
    EXPECT_EQ(Text(c.row), c.shown);
    EXPECT_EQ(screen->shows() - shown, c.first == NextLoop::kInput ? 1 : 2);
  }
}

TEST(PastedTextTest, DropsControlCharactersAndKeepsTheRest) {
  EXPECT_EQ(PastedText("a\r\nb\tc\x1b\x7f\xc2\x9b"), U"abc");
  EXPECT_EQ(PastedText("\xe2\x80\x8b\xe9x"), U"\u200b\ufffdx") << "invisible, not control";
  EXPECT_EQ(PastedText(""), U"");
}

}  // namespace
}  // namespace vhtool

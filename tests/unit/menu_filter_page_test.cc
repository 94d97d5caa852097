// The menu page while its filter line is open: where the line goes, the list of matches, the bar's
// count, and what the keys do there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_on_memory_screen.h"
#include "pages/menu.h"
#include "pages/pages.h"
#include "support/memory_screen.h"

namespace vhtool {
namespace {

class MenuFilterPageTest : public MenuOnMemoryScreen {
 protected:
  void SetEntries(int count) {
    std::vector<Option> entries;
    for (int i = 0; i < count; ++i) entries.push_back(Entry("Entry " + std::to_string(i)));
    menu().Options = SharedList<Option>(std::move(entries));
  }

  // Runs the navigation loop over the queued keys; it ends when they run out.
  NextLoop Type(std::u32string_view runes) {
    screen->QueueRunes(runes);
    return RunLoops(menu());
  }
  NextLoop Press(KeyCode key) {
    screen->QueueKey(key);
    return RunLoops(menu());
  }
  std::vector<std::string> Rows(int first, int last) const {
    std::vector<std::string> rows;
    for (int y = first; y <= last; ++y) rows.push_back(Text(y));
    return rows;
  }
};

// The line takes the description's last row, else the blank row under the title, else the list's
// first row; the rest of the page stays where it was.
TEST_F(MenuFilterPageTest, FilterLineTakesTheLastDescriptionRowOrTheRowUnderTheTitle) {
  struct Case {
    std::string title;
    std::string description;
    int filterRow;
    int listRow;
  };
  const Case cases[] = {
      {"Demo", "Banner", 2, 4}, {"Demo", "Banner\nSecond line", 3, 5},
      {"Demo", "", 1, 2},       {"", "Banner", 0, 2},
      {"", "", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + "|" + c.description);
    context->pages->filter.Close();
    menu().Title = c.title;
    menu().Description = c.description;
    menu().Cursor = 0;
    menu().Top = 0;
    SetEntries(40);
    menu().PrintMenu();
    const std::string entryRow = Text(c.listRow);
    Type(U"/1");
    EXPECT_EQ(Text(c.filterRow), "  1\u2588");
    EXPECT_EQ(screen->StyleAt(2, c.filterRow), styleInput);
    EXPECT_EQ(screen->cursorPlace(), (CursorPlace{3, c.filterRow, true}));
    if (c.description == "Banner\nSecond line") {
      EXPECT_EQ(Text(2), "  Banner");
    }
    if (!c.title.empty()) {
      EXPECT_EQ(Text(0), "  " + c.title);
    }
    // Entries 1, 10 to 19, 21, 31: the first of them on the list's first row, highlighted.
    EXPECT_EQ(Text(c.listRow), "  Entry 1");
    EXPECT_EQ(Text(c.listRow + 1), "  Entry 10");
    EXPECT_EQ(screen->StyleAt(2, c.listRow), styleTextHighlight);
    EXPECT_EQ(Text(23), "  13 of 40 match");
    Press(KeyCode::kEscape);
    EXPECT_NE(context->page, Page::kMenuFilter);
    EXPECT_EQ(Text(c.listRow), entryRow);
    EXPECT_EQ(Text(23), "  Press ESC to exit");
  }
}

TEST_F(MenuFilterPageTest, KeysMoveAmongTheMatchesAndEscapeBringsTheFullListBack) {
  menu().Title = "Demo";
  menu().Description = "Banner";
  SetEntries(200);
  menu().PrintMenu();
  Press(KeyCode::kDown);
  Type(U"/entry 1");
  // 1, 10 to 19, 100 to 199: 111 matches; the list from row 4 to row 22.
  EXPECT_EQ(Text(23), "  111 of 200 match");
  EXPECT_EQ(Text(4), "  Entry 1");
  EXPECT_EQ(Text(22), "  \u2193 more");
  EXPECT_EQ(menu().Cursor, 1);

  struct Step {
    KeyCode key;
    int cursor;       // the entry under the cursor
    int cursorRow;    // where it is drawn
    std::string top;  // the row under the filter's blank row
  };
  const Step steps[] = {
      {KeyCode::kDown, 10, 5, "  Entry 1"},
      {KeyCode::kEnd, 199, 22, "  \u2191 more"},
      {KeyCode::kDown, 1, 4, "  Entry 1"},  // wraps around to the first match
      {KeyCode::kUp, 199, 22, "  \u2191 more"},
      {KeyCode::kHome, 1, 4, "  Entry 1"},
      // A page is the eighteen matches shown: from 1 to the eighteenth match, 107.
      {KeyCode::kPageDown, 107, 21, "  \u2191 more"},
      // Seventeen back, now that both markers take a row: 10, the second match.
      {KeyCode::kPageUp, 10, 5, "  \u2191 more"},
  };
  for (const Step& step : steps) {
    Press(step.key);
    EXPECT_EQ(menu().Cursor, step.cursor);
    EXPECT_EQ(Text(step.cursorRow), "  Entry " + std::to_string(step.cursor));
    EXPECT_EQ(screen->StyleAt(2, step.cursorRow), styleTextHighlight);
    EXPECT_EQ(Text(4), step.top);
  }
  // The filter line kept its text through all of it.
  EXPECT_EQ(Text(2), "  entry 1\u2588");

  Press(KeyCode::kEscape);
  EXPECT_NE(context->page, Page::kMenuFilter);
  EXPECT_EQ(menu().Cursor, 10);
  EXPECT_EQ(Text(2), "  Banner");
  EXPECT_EQ(Text(23), "  Press ESC to exit");
  const std::optional<int> row = [&]() -> std::optional<int> {
    for (int y = 4; y < 23; ++y) {
      if (Text(y) == "  Entry 10") return y;
    }
    return std::nullopt;
  }();
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(screen->StyleAt(2, *row), styleTextHighlight);
}

TEST_F(MenuFilterPageTest, NoMatchSaysSoAndEnterDoesNothing) {
  menu().Title = "Demo";
  SetEntries(20);
  menu().PrintMenu();
  Press(KeyCode::kDown);
  Press(KeyCode::kDown);
  EXPECT_EQ(Type(U"/Entry 1x"), NextLoop::kNone);
  EXPECT_EQ(Rows(1, 3), (std::vector<std::string>{"  Entry 1x\u2588", "  no entry matches", ""}));
  EXPECT_EQ(screen->StyleAt(2, 2), styleDisable);
  EXPECT_EQ(Text(23), "  0 of 20 match");
  Press(KeyCode::kEnter);
  Press(KeyCode::kDown);
  EXPECT_EQ(context->page, Page::kMenuFilter);
  EXPECT_EQ(Text(2), "  no entry matches");
  // Backspace widens it again.
  Press(KeyCode::kBackspace2);
  EXPECT_EQ(Text(23), "  11 of 20 match");
  Type(U"x");
  Press(KeyCode::kEscape);
  EXPECT_EQ(menu().Cursor, 2);
  EXPECT_EQ(screen->StyleAt(2, 4), styleTextHighlight);
}

// The line edits as a prompt's does: the cursor moves inside it and keys take out what it says.
TEST_F(MenuFilterPageTest, FilterLineEditsLikeThePromptsInputLine) {
  menu().Title = "Demo";
  SetEntries(30);
  menu().PrintMenu();
  Type(U"/ntry 2");
  EXPECT_EQ(Text(23), "  11 of 30 match");
  Press(KeyCode::kLeft);
  Press(KeyCode::kLeft);
  Press(KeyCode::kBackspace2);  // takes the y out, before the cursor on the blank
  const CellStyle underCursor{styleInput.bg, styleInput.fg, styleInput.bold};
  EXPECT_EQ(Text(1), "  ntr 2");
  EXPECT_EQ(screen->StyleAt(5, 1), underCursor);
  EXPECT_EQ(Rows(2, 3), (std::vector<std::string>{"  no entry matches", ""}));
  EXPECT_EQ(Text(23), "  0 of 30 match");
  Press(KeyCode::kCtrlU);
  EXPECT_EQ(Text(1), "   2");
  EXPECT_EQ(screen->StyleAt(2, 1), underCursor);
  EXPECT_EQ(Text(23), "  11 of 30 match");
}

// Toggles flip and disabled entries stay shut, as on the full list; Enter on an ordinary match
// runs that entry with the filter closed and the cursor on it.
TEST_F(MenuFilterPageTest, EnterActsOnTheHighlightedEntryAsFromTheFullList) {
  menu().Title = "Demo";
  SetEntries(10);
  Option toggle = Entry("Verbose");
  toggle.Optional = true;
  menu().Options[4] = toggle;
  Option disabled = Entry("Verbatim");
  disabled.Disable = true;
  menu().Options[6] = disabled;
  Option sub = Entry("Verbs");
  sub.SubOptions = SharedList<Option>{Entry("Inside")};
  menu().Options[8] = sub;
  menu().PrintMenu();

  Type(U"/verb");
  EXPECT_EQ(Rows(2, 5), (std::vector<std::string>{"  [ ] Verbose", "  Verbatim", "  Verbs", ""}));
  Press(KeyCode::kEnter);
  EXPECT_EQ(Text(2), "  [x] Verbose");
  EXPECT_TRUE(menu().Options[4].Selected);
  Press(KeyCode::kDown);
  Press(KeyCode::kEnter);
  EXPECT_EQ(context->page, Page::kMenuFilter);
  EXPECT_EQ(Text(23), "  3 of 10 match");
  Press(KeyCode::kDown);
  Press(KeyCode::kEnter);
  EXPECT_NE(context->page, Page::kMenuFilter);
  EXPECT_EQ(Text(0), "  Demo > Verbs");
  EXPECT_EQ(Text(2), "  Inside");
  Press(KeyCode::kEscape);
  EXPECT_EQ(menu().Cursor, 8);
  EXPECT_EQ(Text(10), "  Verbs");
  EXPECT_EQ(screen->StyleAt(2, 10), styleTextHighlight);
  EXPECT_EQ(Text(23), "  Press ESC to exit");
}

// The keys that end the tool do so from the filter line too: an exit entry, even a disabled one,
// and Ctrl-C.
TEST_F(MenuFilterPageTest, ExitEntriesAndCtrlCEndTheToolFromTheFilter) {
  menu().Title = "Demo";
  SetEntries(5);
  Option exit = Entry("Quit");
  exit.Exit = true;
  exit.Disable = true;
  menu().Options[3] = exit;
  menu().PrintMenu();
  screen->QueueRunes(U"/qu");
  screen->QueueKey(KeyCode::kEnter);
  screen->QueueKey(KeyCode::kDown);
  EXPECT_EQ(RunLoops(menu()), NextLoop::kNone);
  // Enter ended the loop: the key after it was never read.
  EXPECT_TRUE(screen->InputPending());
  EXPECT_EQ(Text(23), "  1 of 5 match");
  RunLoops(menu());

  context->pages->filter.Close();
  menu().PrintMenu();
  screen->QueueRunes(U"/e");
  screen->QueueKey(KeyCode::kCtrlC);
  screen->QueueKey(KeyCode::kDown);
  EXPECT_EQ(RunLoops(menu()), NextLoop::kInterrupted);
}

// Keys typed ahead, as a paste is, are all taken before the list is drawn; a key that moves the
// cursor among them moves it on the list the text before it left.
TEST_F(MenuFilterPageTest, KeysTypedAheadAreDrawnOnce) {
  menu().Title = "Demo";
  SetEntries(40);
  menu().PrintMenu();
  const int shownBefore = screen->shows();
  screen->QueueRunes(U"/entry 3");
  screen->QueueKey(KeyCode::kDown);
  screen->QueueKey(KeyCode::kDown);
  RunLoops(menu());
  // The page with its filter line, the list once the text was in, then the two moves.
  EXPECT_EQ(screen->shows() - shownBefore, 4);
  EXPECT_EQ(Rows(1, 4),
            (std::vector<std::string>{"  entry 3█", "  Entry 3", "  Entry 30", "  Entry 31"}));
  EXPECT_EQ(menu().Cursor, 31);
  EXPECT_EQ(screen->StyleAt(2, 4), styleTextHighlight);
  EXPECT_EQ(Text(23), "  11 of 40 match");
}

}  // namespace
}  // namespace vhtool

namespace vhtool {
namespace {

// What a page shows, cell by cell: each row as it reads and the style of every cell a character
// starts in (the second column of a wide one is the character's).
std::vector<std::string> Shown(const MemoryScreen& screen) {
  const Widths widths;
  std::vector<std::string> shown;
  const Size size = screen.GetSize();
  for (int y = 0; y < size.height; ++y) {
    std::string styles;
    for (int x = 0; x < size.width; ++x) {
      const CellStyle style = screen.StyleAt(x, y);
      styles += style == styleTextHighlight ? 'h' : style == styleDisable ? 'd' : '.';
      if (widths.Of(screen.Cell(x, y).front()) == 2) ++x;
    }
    shown.push_back(screen.Row(y) + "|" + styles);
  }
  return shown;
}

// The list is drawn again over the one shown after each key: whatever the entries before and after
// (wrapped over rows, of wide characters, disabled, none), the page is the one a whole new paint
// of it gives.
TEST_F(MenuFilterPageTest, ListDrawnOverTheLastOneShowsWhatAWholePaintDoes) {
  menu().Title = "Demo";
  menu().Description = "Banner";
  std::vector<Option> entries;
  for (int i = 0; i < 30; ++i) entries.push_back(Entry("Entry " + std::to_string(i)));
  entries.push_back(Entry("Entry that is long: " + std::string(120, 'w') + " and ends here"));
  entries.push_back(Entry("日本語の項目 entry"));
  entries.push_back(Entry("ＡＢＣ全角 wide"));
  Option disabled = Entry("Disabled entry 7");
  disabled.Disable = true;
  entries.push_back(std::move(disabled));
  menu().Options = SharedList<Option>(std::move(entries));
  menu().PrintMenu();
  Type(U"/");

  struct Step {
    std::u32string typed;  // empty: a Backspace
    int matches;
  };
  const Step steps[] = {
      {U"e", 34}, {U"n", 33}, {U"d", 1}, {U"", 33}, {U"t", 33}, {U"r", 33}, {U"y", 33}, {U" ", 32},
      {U"2", 11}, {U"", 32},  {U"", 33}, {U"", 33}, {U"", 33},  {U"", 33},  {U"", 34},  {U"", 34},
      {U"全", 1}, {U"角", 1}, {U"x", 0}, {U"", 1},  {U"", 1},   {U"", 34},  {U"本", 1}, {U"", 34},
      {U"w", 2},  {U"w", 1},  {U"", 2},  {U"", 34}, {U"7", 4},
  };
  for (const Step& step : steps) {
    if (step.typed.empty()) {
      Press(KeyCode::kBackspace2);
    } else {
      Type(step.typed);
    }
    EXPECT_EQ(Text(23), "  " + std::to_string(step.matches) + " of 34 match");
    const std::vector<std::string> drawnOver = Shown(*screen);
    menu().PrintMenu();
    EXPECT_EQ(drawnOver, Shown(*screen)) << "after " << Text(23);
  }
}

}  // namespace
}  // namespace vhtool

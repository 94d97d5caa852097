#include "pages/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "menu_on_memory_screen.h"
#include "support/memory_screen.h"

namespace vhtool {
namespace {

class MenuTest : public MenuOnMemoryScreen {
 protected:
  MenuTest() {
    menu().Title = "Demo Frequently Run Commands";
    menu().Description = "Banner";
  }

  // Runs the navigation loop over the queued keys; it ends when they run out.
  void Run() { RunLoops(menu()); }
};

// The screen comes from a callback, so a failure can be injected without a terminal. The
// callback's error text has to come through unchanged, with no context beside it.
TEST(NewMenu, ReportsAScreenThatCannotBeMade) {
  NewMenuResult made = NewMenu(DefaultStyle(), Widths{}, [] {
    return NewScreenResult{nullptr, "terminal entry not found"};
  });
  EXPECT_EQ(made.context, nullptr);
  EXPECT_EQ(made.error, "terminal entry not found");
}

TEST_F(MenuTest, NewMenuTakesTheScreenOverWithTheDefaultTexts) {
  EXPECT_TRUE(screen->initialised());
  EXPECT_TRUE(menu().BottomBar);
  EXPECT_EQ(menu().BottomBarText, "Press ESC to exit");
  EXPECT_EQ(menu().BackText, "Press ESC to go back");
  EXPECT_EQ(menu().BoolText, "Press Y for yes or N for No, ESC to cancel");
  EXPECT_EQ(menu().ValueText, "Type your answer and press ENTER to continue, or ESC to cancel");
  EXPECT_EQ(menu().ValueTextMultiple,
            "Type your answer and press ENTER to continue, or ESC to cancel. Set an empty string "
            "to stop adding values");
}

// Header, list and bar have fixed places here: title on row 0, description on row 2, first option
// on row 4, bar on row 23. Text starts at column 2, which is why the styles are read there.
TEST_F(MenuTest, PageShowsHeaderOptionsWithMarksAndTheBottomBar) {
  Option tools = Entry("Tools");
  tools.Status = "beta";
  Option toggle = Entry("Tools");
  toggle.Optional = true;
  toggle.Status = "beta";
  Option on = Entry("Verbose");
  on.Optional = true;
  on.Selected = true;
  Option off = Entry("Reboot");
  off.Disable = true;
  menu().Options = SharedList<Option>{Entry("Disk usage"), tools, toggle, on, off};
  menu().PrintMenu();

  EXPECT_EQ(Text(0), "  Demo Frequently Run Commands");
  EXPECT_EQ(Text(1), "");
  EXPECT_EQ(Text(2), "  Banner");
  EXPECT_EQ(Text(3), "");
  EXPECT_EQ(Text(4), "  Disk usage");
  EXPECT_EQ(Text(5), "  Tools [beta]");
  EXPECT_EQ(Text(6), "  [ ] Tools [beta]");
  EXPECT_EQ(Text(7), "  [x] Verbose");
  EXPECT_EQ(Text(8), "  Reboot");
  EXPECT_EQ(Text(23), "  Press ESC to exit");

  EXPECT_EQ(screen->StyleAt(2, 0), styleTextHighlight);
  EXPECT_EQ(screen->StyleAt(2, 2), styleText);
  EXPECT_EQ(screen->StyleAt(2, 4), styleTextHighlight);  // under the cursor
  // The last column is checked too: the highlight covers the full width, beyond the end of the
  // text.
  EXPECT_EQ(screen->StyleAt(79, 4), styleTextHighlight);
  EXPECT_EQ(screen->StyleAt(2, 5), styleText);
  EXPECT_EQ(screen->StyleAt(2, 8), styleDisable);
  EXPECT_EQ(screen->StyleAt(0, 23), styleMenu);
  EXPECT_EQ(screen->StyleAt(79, 23), styleMenu);
  EXPECT_GE(screen->shows(), 1);
}

// Highlight wins over the disabled style, otherwise the cursor would seem to vanish on such an
// entry.
TEST_F(MenuTest, DisabledOptionUnderTheCursorIsHighlighted) {
  Option off = Entry("Reboot");
  off.Disable = true;
  menu().Options = SharedList<Option>{off};
  menu().PrintMenu();
  EXPECT_EQ(screen->StyleAt(2, 4), styleTextHighlight);
}

// With no entries there is nothing to wrap around to and nothing to activate, so the cursor has to
// stay 0.
TEST_F(MenuTest, EmptyMenuShowsOnlyHeaderAndBarAndIgnoresKeys) {
  screen->QueueKey(KeyCode::kDown);
  screen->QueueKey(KeyCode::kUp);
  screen->QueueKey(KeyCode::kEnter);
  menu().PrintMenu();
  Run();
  EXPECT_EQ(menu().Cursor, 0);
  EXPECT_EQ(Text(4), "");
  EXPECT_EQ(Text(23), "  Press ESC to exit");
}

TEST_F(MenuTest, ArrowsMoveTheHighlightAndWrapAround) {
  menu().Options = SharedList<Option>{Entry("First"), Entry("Second"), Entry("Third")};
  menu().PrintMenu();
  struct Step {
    KeyCode key;
    int cursor;
  };
  // The cursor starts at 0, so Up wraps to 2 and the following Down wraps back to 0; the last Down
  // repeats the wrap from a cursor that walked there.
  const Step steps[] = {{KeyCode::kUp, 2},
                        {KeyCode::kDown, 0},
                        {KeyCode::kDown, 1},
                        {KeyCode::kDown, 2},
                        {KeyCode::kDown, 0}};
  for (const Step& step : steps) {
    screen->QueueKey(step.key);
    Run();
    EXPECT_EQ(menu().Cursor, step.cursor);
    // Every row is checked after each key, so a highlight left behind on the old entry fails as
    // well.
    for (int i = 0; i < 3; ++i) {
      const CellStyle expected = i == step.cursor ? styleTextHighlight : styleText;
      EXPECT_EQ(screen->StyleAt(2, 4 + i), expected) << "row of option " << i;
    }
  }
}

TEST_F(MenuTest, OneOptionStaysUnderTheCursor) {
  menu().Options = SharedList<Option>{Entry("Only")};
  screen->QueueKey(KeyCode::kDown);
  screen->QueueKey(KeyCode::kUp);
  menu().PrintMenu();
  const int before = screen->shows();
  Run();
  EXPECT_EQ(menu().Cursor, 0);
  // Both keys lead back to entry 0, yet each still has to show the screen again.
  EXPECT_GE(screen->shows(), before + 2);
}

TEST_F(MenuTest, EnterFlipsAToggleAndTheMarkShowsAtOnce) {
  Option toggle = Entry("Verbose");
  toggle.Optional = true;
  menu().Options = SharedList<Option>{toggle, Entry("Other")};
  menu().PrintMenu();
  screen->QueueKey(KeyCode::kEnter);
  Run();
  EXPECT_TRUE(menu().Options[0].Selected);
  EXPECT_EQ(Text(4), "  [x] Verbose");
  EXPECT_EQ(screen->StyleAt(2, 4), styleTextHighlight);
}

TEST_F(MenuTest, EnterOnADisabledOptionDoesNothing) {
  Option off = Entry("Reboot");
  // Disabled and optional together: Enter would flip the mark if the disabled state were not
  // looked at first.
  off.Disable = true;
  off.Optional = true;
  menu().Options = SharedList<Option>{off};
  screen->QueueKey(KeyCode::kEnter);
  screen->QueueKey(KeyCode::kEscape);
  menu().PrintMenu();
  RunLoops(menu());
  EXPECT_FALSE(menu().Options[0].Selected);
}

TEST_F(MenuTest, EscapeAndExitEntriesEndTheLoops) {
  Option quit = Entry("Quit");
  quit.Exit = true;
  quit.Disable = true;  // an exit entry ends the tool even when disabled
  menu().Options = SharedList<Option>{quit};
  for (KeyCode key : {KeyCode::kEscape, KeyCode::kEnter}) {
    screen->QueueKey(key);
    screen->QueueKey(KeyCode::kDown);  // must stay unread
    // kNone means that no other loop takes over, which is how the tool ends.
    EXPECT_EQ(menu().EventManager(), NextLoop::kNone);
    // Reading the queued key here proves that the loop stopped at the key before it, and empties
    // the queue for the next round.
    EXPECT_EQ(screen->PollEvent(std::nullopt).key, KeyCode::kDown);
  }
}

TEST_F(MenuTest, OtherKeysAreIgnored) {
  menu().Options = SharedList<Option>{Entry("First"), Entry("Second")};
  screen->QueueKey(KeyCode::kOther);
  // Letters and the space are typed as text, and none of them may move the cursor or end the loop.
  screen->QueueRunes(U"jq ");
  screen->QueueKey(KeyCode::kBackspace2);
  screen->QueueKey(KeyCode::kEscape);
  menu().PrintMenu();
  EXPECT_EQ(menu().EventManager(), NextLoop::kNone);
  EXPECT_EQ(menu().Cursor, 0);
}

TEST_F(MenuTest, CtrlLAndResizeRepaintEveryCell) {
  screen->QueueKey(KeyCode::kCtrlL);
  screen->Resize(100, 30);
  screen->QueueKey(KeyCode::kEscape);
  menu().PrintMenu();
  menu().EventManager();
  // One sync belongs to Ctrl+L and one to the resize; the ordinary PrintMenu adds none.
  EXPECT_EQ(screen->syncs(), 2);
}

TEST_F(MenuTest, AVanishedTerminalEndsTheLoop) {
  // No Escape is queued, so the closed event alone has to end the loop.
  screen->Queue(Event{EventKind::kClosed});
  EXPECT_EQ(menu().EventManager(), NextLoop::kNone);
}

TEST_F(MenuTest, QuitGivesTheScreenBack) {
  menu().Quit();
  EXPECT_TRUE(screen->finished());
}

// The free function appends the option's title to a menu title that may already be a path; the
// method gives the menu's own title back as it is.
TEST_F(MenuTest, BreadCrumJoinsTheMenuTitleAndTheOptionTitle) {
  menu().Title = "Root > Tools";
  EXPECT_EQ(BreadCrum(Entry("Ping"), menu()), "Root > Tools > Ping");
  EXPECT_EQ(menu().BreadCrum(), "Root > Tools");
}

}  // namespace
}  // namespace vhtool

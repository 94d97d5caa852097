// The search over every menu below a page: the list of paths it keeps, the bar, and where Enter
// and Escape go from it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_on_memory_screen.h"
#include "pages/menu.h"
#include "pages/pages.h"
#include "support/memory_screen.h"

namespace vhtool {
namespace {

Option SubMenu(std::string title, std::vector<Option> entries) {
  Option option = Entry(std::move(title));
  option.SubOptions = SharedList<Option>(std::move(entries));
  return option;
}

class TreeSearchPageTest : public MenuOnMemoryScreen {
 protected:
  TreeSearchPageTest() {
    Option disabled = Entry("Rotate nothing");
    disabled.Disable = true;
    menu().Title = "Demo";
    menu().Description = "Banner";
    menu().Options = SharedList<Option>({
        Entry("Status"),
        SubMenu("Web", {SubMenu("Logs", {Entry("Tail access log"), Entry("Rotate nginx logs")}),
                        Entry("Restart nginx")}),
        SubMenu("Database", {Entry("Rotate binlogs"), disabled}),
    });
    menu().PrintMenu();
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
  std::string Bar(const std::string& count) {
    std::string bar = "  ";
    bar += count;
    bar += " in all menus below; ENTER to open, ESC to go back";
    return bar;
  }
};

TEST_F(TreeSearchPageTest, ListsThePathOfEveryEntryBelowWhoseTitleHoldsTheText) {
  Type(U"?");
  EXPECT_EQ(context->page, Page::kTreeSearch);
  EXPECT_EQ(Text(0), "  Demo");
  EXPECT_EQ(Text(2), "  \u2588");
  EXPECT_EQ(Text(4), "  Status");
  EXPECT_EQ(Text(5), "  Web");
  EXPECT_EQ(Text(6), "  Web > Logs");
  EXPECT_EQ(Text(7), "  Web > Logs > Tail access log");
  EXPECT_EQ(Text(23), Bar("9 of 9 match"));

  // The title alone is matched, as the menu's own filter does: "web" is in no title below Web.
  struct Case {
    std::u32string typed;
    std::vector<std::string> rows;
    std::string count;
  };
  const Case cases[] = {
      {U"ROTATE",
       {"  Web > Logs > Rotate nginx logs", "  Database > Rotate binlogs",
        "  Database > Rotate nothing"},
       "3 of 9 match"},
      {U"web", {"  Web"}, "1 of 9 match"},
      {U"nginx", {"  Web > Logs > Rotate nginx logs", "  Web > Restart nginx"}, "2 of 9 match"},
      {U"no such entry", {"  no entry matches"}, "0 of 9 match"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    screen->QueueKey(KeyCode::kCtrlU);
    Type(c.typed);
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(Text(4 + static_cast<int>(i)), c.rows[i]);
    EXPECT_EQ(Text(4 + static_cast<int>(c.rows.size())), "");
    EXPECT_EQ(Text(23), Bar(c.count));
  }
  // Nothing to open while nothing matches.
  Press(KeyCode::kEnter);
  EXPECT_EQ(context->page, Page::kTreeSearch);
  EXPECT_EQ(menu().Title, "Demo");
}

TEST_F(TreeSearchPageTest, TheHighlightStartsOnTheCursorsEntryAndDisabledEntriesAreDrawnSo) {
  Press(KeyCode::kDown);
  Press(KeyCode::kDown);
  Type(U"?");
  // Database, after the five entries of Web and what it holds.
  EXPECT_EQ(Text(4), "  Status");
  EXPECT_EQ(Text(10), "  Database");
  EXPECT_EQ(screen->StyleAt(2, 10), styleTextHighlight);
  EXPECT_EQ(Text(12), "  Database > Rotate nothing");
  EXPECT_EQ(screen->StyleAt(2, 12), styleDisable);
}

TEST_F(TreeSearchPageTest, EscapeGivesThePageBackAsItWasWhateverTheSearchMoved) {
  Press(KeyCode::kDown);
  const std::string pageBefore = screen->Row(5);
  Type(U"?o");
  Press(KeyCode::kEnd);
  Press(KeyCode::kUp);
  EXPECT_EQ(menu().Cursor, 1);
  Press(KeyCode::kEscape);
  EXPECT_EQ(context->page, Page::kMenu);
  EXPECT_EQ(menu().Cursor, 1);
  EXPECT_EQ(screen->Row(5), pageBefore);
  EXPECT_EQ(screen->StyleAt(2, 5), styleTextHighlight);
  EXPECT_EQ(Text(2), "  Banner");
  EXPECT_EQ(Text(23), "  Press ESC to exit");
  // A second Escape is the menu page's own: the tool ends.
  EXPECT_EQ(Press(KeyCode::kEscape), NextLoop::kNone);
}

TEST_F(TreeSearchPageTest, EnterOpensTheMenuHoldingTheEntryAndEscapeWalksBackUp) {
  Type(U"?rotate n");
  EXPECT_EQ(Text(4), "  Web > Logs > Rotate nginx logs");
  Press(KeyCode::kEnter);
  EXPECT_EQ(context->page, Page::kMenu);
  EXPECT_EQ(menu().Title, "Demo > Web > Logs");
  EXPECT_EQ(menu().Cursor, 1);
  EXPECT_EQ(Text(0), "  Demo > Web > Logs");
  EXPECT_EQ(Text(3), "  Rotate nginx logs");
  EXPECT_EQ(screen->StyleAt(2, 3), styleTextHighlight);
  EXPECT_EQ(Text(23), "  Press ESC to go back");

  // Each parent comes back with its cursor on the step taken down from it.
  struct Level {
    std::string title;
    int cursor;
  };
  const Level levels[] = {{"Demo > Web", 0}, {"Demo", 1}};
  for (const Level& level : levels) {
    SCOPED_TRACE(level.title);
    Press(KeyCode::kEscape);
    EXPECT_EQ(menu().Title, level.title);
    EXPECT_EQ(menu().Cursor, level.cursor);
    EXPECT_EQ(Text(0), std::string("  ") + level.title);
  }
  EXPECT_TRUE(context->arrayMenu.empty());
}

TEST_F(TreeSearchPageTest, EnterOnAnEntryOfThePageOrOnASubMenuPutsTheCursorOnItInItsMenu) {
  // The page's own entry: the page stays, its cursor on it.
  Type(U"?database");
  EXPECT_EQ(Press(KeyCode::kEnter), NextLoop::kNone);
  EXPECT_EQ(context->page, Page::kMenu);
  EXPECT_EQ(menu().Title, "Demo");
  EXPECT_EQ(menu().Cursor, 2);
  // A sub-menu found below: the menu that holds it opens, the sub-menu itself is not entered.
  Type(U"?logs");
  Press(KeyCode::kDown);
  EXPECT_EQ(Text(5), "  Web > Logs > Rotate nginx logs");
  Press(KeyCode::kUp);
  Press(KeyCode::kEnter);
  EXPECT_EQ(menu().Title, "Demo > Web");
  EXPECT_EQ(menu().Cursor, 0);
  EXPECT_EQ(context->arrayMenu.size(), 1u);
}

TEST_F(TreeSearchPageTest, TheMenuFilterTakesTheQuestionMarkAsText) {
  Type(U"/?");
  EXPECT_EQ(context->page, Page::kMenuFilter);
  EXPECT_EQ(Text(2), "  ?\u2588");
  EXPECT_EQ(Text(23), "  0 of 3 match");
}

}  // namespace
}  // namespace vhtool

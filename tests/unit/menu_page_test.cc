#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_on_memory_screen.h"
#include "pages/menu.h"
#include "support/memory_screen.h"

namespace vhtool {
namespace {

class MenuPageTest : public MenuOnMemoryScreen {
 protected:
  MenuPageTest() {
    menu().Title = "Demo";
    menu().Description = "Banner";
  }

  void SetEntries(int count) {
    std::vector<Option> entries;
    for (int i = 0; i < count; ++i) entries.push_back(Entry("Entry " + std::to_string(i)));
    menu().Options = SharedList<Option>(std::move(entries));
  }

  // Runs the navigation loop over the queued keys; it ends when they run out.
  void Press(KeyCode key) {
    screen->QueueKey(key);
    RunLoops(menu());
  }

  // A cell no page draws on: whether it survives tells whether the page was cleared.
  void Mark() { screen->SetContent(0, 1, U'#', {}, styleText); }
  bool Marked() const { return screen->Row(1).front() == '#'; }
};

// Title on row 0, banner on row 2, the list from row 4 to row 22: eighteen entries and a marker.
TEST_F(MenuPageTest, CursorMovesWithinThePageRedrawOnlyTheirEntries) {
  SetEntries(40);
  Option toggle = Entry("Verbose");
  toggle.Optional = true;
  menu().Options[1] = toggle;
  menu().PrintMenu();
  EXPECT_EQ(Text(21), "  Entry 17");
  EXPECT_EQ(Text(22), "  \u2193 more");
  Mark();

  Press(KeyCode::kDown);
  Press(KeyCode::kEnter);
  EXPECT_EQ(Text(5), "  [x] Verbose");
  EXPECT_EQ(screen->StyleAt(2, 5), styleTextHighlight);
  EXPECT_EQ(screen->StyleAt(2, 4), styleText);
  for (int i = 0; i < 16; ++i) Press(KeyCode::kDown);
  EXPECT_EQ(screen->StyleAt(2, 21), styleTextHighlight);
  EXPECT_TRUE(Marked());

  // One more scrolls: the whole page is drawn again.
  Press(KeyCode::kDown);
  EXPECT_FALSE(Marked());
  EXPECT_EQ(Text(4), "  \u2191 more");
  EXPECT_EQ(Text(21), "  Entry 18");
  EXPECT_EQ(screen->StyleAt(2, 21), styleTextHighlight);
  EXPECT_EQ(menu().Top, 2);
}

// A description that would crowd the list out is cut to one row, whatever its length, so that the
// list keeps rows 4 to 22: eighteen entries and a marker.
TEST_F(MenuPageTest, TallDescriptionGivesWayToTheList) {
  std::string lines;
  for (int i = 0; i < 50; ++i) lines += "Line " + std::to_string(i) + "\n";
  for (const std::string& description : {lines, std::string(3'000'000, '\n') + "end"}) {
    const bool numbered = description == lines;
    menu().Description = description;
    menu().Cursor = 0;
    menu().Top = 0;
    SetEntries(40);
    menu().PrintMenu();
    EXPECT_EQ(Text(0), "  Demo");
    EXPECT_EQ(Text(2), numbered ? "  Line 0\u2026" : "  end");
    EXPECT_EQ(Text(3), "");
    EXPECT_EQ(Text(4), "  Entry 0");
    EXPECT_EQ(Text(21), "  Entry 17");
    EXPECT_EQ(Text(22), "  \u2193 more");
    EXPECT_EQ(Text(23), "  Press ESC to exit");
  }
}

// The picture above the description's last blank line goes first, then the text keeps one row;
// a screen tall enough shows all of it.
TEST_F(MenuPageTest, HeaderGivesWayToFiveEntries) {
  struct Case {
    int rows;
    int entries;
    std::vector<std::string> top;  // the page's first rows
  };
  const std::string welcome = "Welcome text long enough to take two rows on a screen of this width";
  const Case cases[] = {
      {20,
       9,
       {"  Demo", "", "  ##", "  ##", "", "  Welcome text long enough to take two rows on a s",
        "  creen of this width", "", "  Entry 0"}},
      {12,
       9,
       {"  Demo", "", "  Welcome text long enough to take two rows on a s", "  creen of this width",
        "", "  Entry 0"}},
      {10,
       9,
       {"  Demo", "", "  Welcome text long enough to take two rows on a\u2026", "", "  Entry 0"}},
      {12,
       3,
       {"  Demo", "", "  ##", "  ##", "", "  Welcome text long enough to take two rows on a s",
        "  creen of this width", "", "  Entry 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.entries) + " entries");
    screen->Resize(52, c.rows);
    menu().Description = "##\n##\n\n" + welcome;
    menu().Cursor = 0;
    menu().Top = 0;
    SetEntries(c.entries);
    menu().PrintMenu();
    for (std::size_t y = 0; y < c.top.size(); ++y)
      EXPECT_EQ(Text(static_cast<int>(y)), c.top[y]) << y;
  }
}

TEST_F(MenuPageTest, ScreensWithFewRowsStillShowTheCursorEntry) {
  struct Case {
    int rows;
    std::vector<std::string> page;  // with the cursor on the third entry
  };
  const Case cases[] = {
      {3, {"  Demo", "  Entry 2", "  Press ESC to exit"}},
      {4, {"  Demo", "  \u2191 more", "  Entry 2", "  Press ESC to exit"}},
      {5, {"  Demo", "  \u2191 more", "  Entry 2", "  \u2193 more", "  Press ESC to exit"}},
  };
  for (const Case& c : cases) {
    screen->Resize(80, c.rows);
    menu().Cursor = 0;
    menu().Top = 0;
    SetEntries(10);
    menu().PrintMenu();
    Press(KeyCode::kDown);
    Press(KeyCode::kDown);
    for (int y = 0; y < c.rows; ++y) {
      EXPECT_EQ(Text(y), c.page[static_cast<size_t>(y)]) << c.rows << " rows, row " << y;
    }
  }
}

// An entry taller than the whole list is drawn from the list's top, clipped.
TEST_F(MenuPageTest, EntryTallerThanTheListIsClipped) {
  screen->Resize(20, 6);
  menu().Options = SharedList<Option>{Entry("a"), Entry(std::string(100, 'x'))};
  menu().PrintMenu();
  Press(KeyCode::kDown);
  EXPECT_EQ(Text(0), "  Demo");
  EXPECT_EQ(Text(1), "  " + std::string(16, 'x'));
  EXPECT_EQ(Text(4), "  " + std::string(16, 'x'));
  EXPECT_EQ(screen->StyleAt(2, 4), styleTextHighlight);
  EXPECT_EQ(Text(5), "  Press ESC to exit");
}

// Until the page's probes have told anything, their entries show them pending: an ellipsis, or dots
// where it cannot be drawn in one column, which never read as the failure's "?".
TEST_F(MenuPageTest, ProbesNotEndedShowPending) {
  for (const bool asciiOnly : {false, true}) {
    screen->SetAsciiOnly(asciiOnly);
    Option status = Entry("Web");
    status.Commands->StatusCli = "probe-status";
    status.Status = "fixed";
    Option toggle = Entry("Feature");
    toggle.Optional = true;
    toggle.Commands->StateCli = "probe-state";
    Option told = Entry("Mail");
    told.Commands->StatusCli = "probe-status";
    told.Probed->status = ProbeState::kYes;
    told.Probed->statusLine = "active";
    Option failed = Entry("Cache");
    failed.Commands->StatusCli = "probe-status";
    failed.Probed->status = ProbeState::kNo;
    Option enabled = Entry("Tools");
    enabled.Commands->EnableCli = "probe-enable";
    menu().Options = SharedList<Option>({Entry("Stay"), status, toggle, told, failed, enabled});
    menu().PrintMenu();
    const std::string pending = asciiOnly ? "..." : "\u2026";
    EXPECT_EQ(Text(5), "  Web [" + pending + "]");
    EXPECT_EQ(Text(6), "  [" + pending + "] Feature");
    EXPECT_EQ(Text(7), "  Mail [active]");
    EXPECT_EQ(Text(8), "  Cache [?]");
    // Greyed out until its command has said yes.
    EXPECT_EQ(screen->StyleAt(2, 9), styleDisable);
    EXPECT_EQ(screen->StyleAt(2, 5), styleText);
    EXPECT_EQ(Text(9), "  Tools");
  }
}

}  // namespace
}  // namespace vhtool

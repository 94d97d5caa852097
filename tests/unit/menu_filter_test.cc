#include "widgets/menu_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_on_memory_screen.h"

namespace vhtool {
namespace {

std::vector<int> MatchedEntries(const MenuFilter& filter) {
  std::vector<int> entries;
  for (int i = 0; i < filter.Matches(); ++i) entries.push_back(filter.Entry(i));
  return entries;
}

// The marks around a title on the page are not part of it: a toggle's "[ ] " in front and the
// status behind it are never matched.
SharedList<Option> Units() {
  Option toggle = Entry("Verbose nginx logs");
  toggle.Optional = true;
  Option running = Entry("NetworkManager");
  running.Status = "running";
  Option disabled = Entry("Ünïcode-svc");
  disabled.Disable = true;
  return SharedList<Option>(
      std::vector<Option>{Entry("nginx"), running, Entry("ssh"), disabled, toggle, Entry("cron")});
}

TEST(MenuFilterTest, KeepsTheEntriesWhoseTitleHoldsTheTextLetterCaseIgnoredInTheirOrder) {
  struct Case {
    std::string filter;
    std::vector<int> entries;
  };
  const Case cases[] = {
      {"", {0, 1, 2, 3, 4, 5}},
      {"n", {0, 1, 3, 4, 5}},
      {"NGINX", {0, 4}},
      {"nGi", {0, 4}},
      {"manager", {1}},
      {"üNÏ", {3}},
      {"s", {2, 3, 4}},
      {"running", {}},  // the status mark
      {"[", {}},        // the toggle mark
      {"[ ] verbose", {}},
      {"x logs", {4}},
      {"zz", {}},
  };
  for (const Case& c : cases) {
    MenuFilter filter;
    filter.Open(Units(), 0);
    filter.Filter(c.filter);
    EXPECT_EQ(MatchedEntries(filter), c.entries) << "filter " << c.filter;
    EXPECT_EQ(filter.Entries(), 6);
  }
}

// The highlight, as the filter changes and moves: which match it is on, and which entry.
TEST(MenuFilterTest, HighlightStaysOnItsEntryWhileItMatches) {
  struct Step {
    std::string filter;  // typed before the move
    int moveTo;          // -1: no move
    int position;
    std::optional<int> entry;
  };
  const Step steps[] = {
      {"", -1, 2, 2},         // opened on entry 2
      {"s", -1, 0, 2},        // ssh is still kept: its position among the matches changes
      {"s", 2, 2, 4},         // down to the toggle
      {"n", -1, 3, 4},        // still kept
      {"nginx", -1, 1, 4},    // still kept
      {"nginxz", -1, 0, {}},  // nothing matches: no highlight
      {"nginx", -1, 1, 4},    // widened again: back on the entry it had
      {"ssh", -1, 0, 2},      // the toggle is gone: the first match
      {"", -1, 2, 2},         // every entry again, ssh highlighted
      {"", 99, 5, 5},         // moves stay among the matches
      {"", -5, 0, 0},
  };
  MenuFilter filter;
  filter.Open(Units(), 2);
  EXPECT_TRUE(filter.IsOpen());
  for (const Step& step : steps) {
    filter.Filter(step.filter);
    if (step.moveTo != -1) filter.MoveTo(step.moveTo);
    EXPECT_EQ(filter.Position(), step.position) << step.filter << " " << step.moveTo;
    EXPECT_EQ(filter.Highlighted(), step.entry) << step.filter << " " << step.moveTo;
  }
  EXPECT_EQ(filter.CursorBefore(), 2);
  filter.Close();
  EXPECT_FALSE(filter.IsOpen());
}

// Typing on narrows what was kept, taking back widens it again: each step keeps what a fresh
// filter with that text would.
TEST(MenuFilterTest, GrowingAndShrinkingTheTextKeepsWhatAFreshFilterWould) {
  std::vector<Option> entries;
  for (int i = 0; i < 300; ++i) entries.push_back(Entry("Entry " + std::to_string(i)));
  const SharedList<Option> options(std::move(entries));
  MenuFilter filter;
  filter.Open(options, 0);
  for (const std::string text : {"2", "27", "ry 27", "y 2", "y 29", "y 299", "y 2990", "", "9"}) {
    filter.Filter(text);
    MenuFilter fresh;
    fresh.Open(options, 0);
    fresh.Filter(text);
    std::vector<int> expected;
    for (int i = 0; i < 300; ++i) {
      if (("entry " + std::to_string(i)).find(text) != std::string::npos) expected.push_back(i);
    }
    EXPECT_EQ(MatchedEntries(filter), expected) << text;
    EXPECT_EQ(MatchedEntries(fresh), expected) << text;
  }
}

TEST(MenuFilterTest, AnEmptyMenuKeepsNothing) {
  MenuFilter filter;
  filter.Open(SharedList<Option>(), 0);
  EXPECT_EQ(filter.Matches(), 0);
  EXPECT_EQ(filter.Highlighted(), std::nullopt);
  filter.Filter("a");
  EXPECT_EQ(filter.Matches(), 0);
}

}  // namespace
}  // namespace vhtool

// The entries a search over the menus below a page looks through: which, in what order, and the
// path and the steps of each.

#include "pages/menu_tree_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_on_memory_screen.h"

namespace vhtool {
namespace {

Option SubMenu(std::string title, std::vector<Option> entries) {
  Option option = Entry(std::move(title));
  option.SubOptions = SharedList<Option>(std::move(entries));
  return option;
}

// A sub-menu of every kind that Enter does not open, each holding an entry of its own.
SharedList<Option> Tree() {
  Option disabled = SubMenu("Disabled menu", {Entry("Inside the disabled menu")});
  disabled.Disable = true;
  Option exit = SubMenu("Quit", {Entry("Inside the exit entry")});
  exit.Exit = true;
  Option toggle = SubMenu("Feature", {Entry("Inside the toggle")});
  toggle.Optional = true;
  return SharedList<Option>({
      SubMenu("Web", {SubMenu("Logs", {Entry("Rotate nginx logs"), Entry("Tail access log")}),
                      Entry("Restart")}),
      disabled,
      exit,
      toggle,
      Entry("Plain"),
  });
}

TEST(MenuTreeEntriesTest, EveryEntryReachedByHandComesInTreeOrderWithItsPathAndSteps) {
  struct Expected {
    std::string path;
    std::vector<int> steps;
  };
  const Expected expected[] = {
      {"Web", {0}},
      {"Web > Logs", {0, 0}},
      {"Web > Logs > Rotate nginx logs", {0, 0, 0}},
      {"Web > Logs > Tail access log", {0, 0, 1}},
      {"Web > Restart", {0, 1}},
      // The sub-menus that Enter does not open are entries; what they hold is not.
      {"Disabled menu", {1}},
      {"Quit", {2}},
      {"Feature", {3}},
      {"Plain", {4}},
  };
  const MenuTreeEntries entries(Tree());
  ASSERT_EQ(entries.Count(), std::size(expected));
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    SCOPED_TRACE(expected[i].path);
    EXPECT_EQ(entries.Path(i), expected[i].path);
    EXPECT_EQ(entries.Steps(i), expected[i].steps);
  }
  EXPECT_EQ(entries.At(2).Title, "Rotate nginx logs");
  // The menu's own entries, by their index on it; an index past either end is held to it.
  const std::pair<int, std::size_t> tops[] = {{0, 0}, {1, 5}, {4, 8}, {-1, 0}, {9, 8}};
  for (const auto& [index, entry] : tops) EXPECT_EQ(entries.OfTopEntry(index), entry) << index;
  EXPECT_EQ(entries.FoldedTitles().Count(), entries.Count());
}

TEST(MenuTreeEntriesTest, TheEntriesAreTheMenusOwnAndAnEmptyMenuHasNone) {
  const SharedList<Option> tree = Tree();
  const MenuTreeEntries entries(tree);
  EXPECT_EQ(&entries.At(0), &tree[0]);
  EXPECT_EQ(&entries.At(1), &tree[0].SubOptions[0]);
  EXPECT_EQ(MenuTreeEntries(SharedList<Option>()).Count(), 0u);
  EXPECT_EQ(MenuTreeEntries(SharedList<Option>()).OfTopEntry(3), 0u);
}

TEST(MenuTreeEntriesTest, AnEmptyTitleStillTakesItsPlaceOnThePath) {
  const MenuTreeEntries entries(SharedList<Option>({SubMenu("", {Entry("Leaf")})}));
  ASSERT_EQ(entries.Count(), 2u);
  EXPECT_EQ(entries.Path(1), " > Leaf");
}

}  // namespace
}  // namespace vhtool

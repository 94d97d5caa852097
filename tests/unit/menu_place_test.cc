#include "pages/menu_place.h"

#include <gtest/gtest.h>

#include <string>

#include "menu_on_memory_screen.h"
#include "pages/menu.h"
#include "pages/option_activation.h"
#include "support/memory_screen.h"

namespace vhtool {
namespace {

Option Toggle(std::string title, bool selected) {
  Option option = Entry(std::move(title));
  option.Optional = true;
  option.Selected = selected;
  return option;
}

Option SubMenu(std::string title, std::vector<Option> entries) {
  Option option = Entry(std::move(title));
  option.SubOptions = SharedList<Option>(std::move(entries));
  return option;
}

// Root: Stay, [x] Root toggle, Tools > (Other, [ ] Verbose, Deep > (Run)), Side > ([ ] Loud)
SharedList<Option> Tree() {
  return SharedList<Option>(std::vector<Option>{
      Entry("Stay"), Toggle("Root toggle", true),
      SubMenu("Tools", {Entry("Other"), Toggle("Verbose", false), SubMenu("Deep", {Entry("Run")})}),
      SubMenu("Side", {Toggle("Loud", false)})});
}

// The root menu of an instance, on a screen in memory, with the menu Tree() gives.
std::unique_ptr<MenuContext> FreshInstance() {
  NewMenuResult made = NewMenu(DefaultStyle(), Widths{}, [] {
    return NewScreenResult{std::make_unique<MemoryScreen>(80, 24), std::nullopt};
  });
  made.context->menu.Title = "Root";
  made.context->menu.Options = Tree();
  return std::move(made.context);
}

TEST(MenuPlace, OpensTheSubMenuWithTheCursorAndTogglesAsTheyWere) {
  const std::unique_ptr<MenuContext> first = FreshInstance();
  Menu& menu = first->menu;
  // The user toggles all three, one of them in a menu off the path, opens Tools > Deep and runs
  // Run.
  menu.Options[1].Selected = false;
  menu.Options[2].SubOptions[1].Selected = true;
  menu.Options[3].SubOptions[0].Selected = true;
  menu.Cursor = 2;
  EnterSubMenu(menu, menu.Options[2]);
  menu.Cursor = 2;
  EnterSubMenu(menu, menu.Options[2]);
  const std::optional<MenuPlace> place = PlaceOf(menu);
  ASSERT_TRUE(place.has_value());

  // The fresh instance, on the same file.
  const std::unique_ptr<MenuContext> fresh = FreshInstance();
  const std::optional<MenuPlace> carried =
      DecodeRestartRecord(EncodeRestartRecord({std::nullopt, place})).place;
  ASSERT_TRUE(carried.has_value());
  ASSERT_TRUE(OpenPlace(fresh->menu, *carried));
  EXPECT_EQ(fresh->menu.Title, "Root > Tools > Deep");
  EXPECT_EQ(fresh->menu.Cursor, 0);
  EXPECT_TRUE(fresh->menu.enableScape);
  ASSERT_EQ(fresh->arrayMenu.size(), 2u);
  EXPECT_EQ(fresh->arrayMenu[0].Cursor, 2);
  EXPECT_EQ(fresh->arrayMenu[1].Cursor, 2);
  EXPECT_EQ(fresh->arrayMenu[1].Title, "Root > Tools");
  EXPECT_FALSE(fresh->arrayMenu[0].Options[1].Selected);
  EXPECT_TRUE(fresh->arrayMenu[1].Options[1].Selected);
  EXPECT_TRUE(fresh->arrayMenu[0].Options[3].SubOptions[0].Selected);
}

const std::vector<MenuPlace::Toggle> kToggles = {{{{1, "Root toggle"}}, false},
                                                 {{{2, "Tools"}, {1, "Verbose"}}, true}};

// A menu changed anywhere on the path opens at the root, untouched.
TEST(MenuPlace, ChangedMenuOpensAtTheRoot) {
  const MenuPlace place{{{2, "Tools"}, {1, "Verbose"}}, kToggles};
  const MenuPlace changed[] = {
      {{{2, "Toolbox"}, {1, "Verbose"}}, place.toggles},
      {{{3, "Tools"}, {1, "Verbose"}}, place.toggles},
      {{{2, "Tools"}, {5, "Verbose"}}, place.toggles},
      {{{2, "Tools"}, {1, "Other"}}, place.toggles},
      // Stay opens no sub-menu.
      {{{0, "Stay"}, {0, "Other"}}, place.toggles},
  };
  for (const MenuPlace& other : changed) {
    const std::unique_ptr<MenuContext> fresh = FreshInstance();
    EXPECT_FALSE(OpenPlace(fresh->menu, other)) << EncodeRestartRecord({std::nullopt, other});
    EXPECT_EQ(fresh->menu.Cursor, 0);
    EXPECT_TRUE(fresh->arrayMenu.empty());
    EXPECT_TRUE(fresh->menu.Options[1].Selected);
  }
  const std::unique_ptr<MenuContext> fresh = FreshInstance();
  EXPECT_TRUE(OpenPlace(fresh->menu, place));
  EXPECT_EQ(fresh->menu.Cursor, 1);
  EXPECT_TRUE(fresh->menu.Options[1].Selected);
  EXPECT_FALSE(fresh->arrayMenu[0].Options[1].Selected);
}

// A sub-menu on the path that Enter would no longer open, though its title and place are the
// same: the place is not taken, nor any toggle of it.
TEST(MenuPlace, ASubMenuThatCannotBeOpenedByHandIsNotOpened) {
  const MenuPlace place{{{2, "Tools"}, {2, "Deep"}, {0, "Run"}}, kToggles};
  struct Case {
    const char* name;
    void (*change)(Option& deep);
  };
  const Case cases[] = {
      {"disabled", [](Option& deep) { deep.Disable = true; }},
      {"an exit entry", [](Option& deep) { deep.Exit = true; }},
      {"a toggle", [](Option& deep) { deep.Optional = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int level = 0; level < 2; ++level) {
      const std::unique_ptr<MenuContext> fresh = FreshInstance();
      Option& tools = fresh->menu.Options[2];
      c.change(level == 0 ? tools : tools.SubOptions[2]);
      EXPECT_FALSE(OpenPlace(fresh->menu, place)) << "level " << level;
      EXPECT_EQ(fresh->menu.Cursor, 0);
      EXPECT_TRUE(fresh->arrayMenu.empty());
      EXPECT_TRUE(fresh->menu.Options[1].Selected);
      EXPECT_FALSE(tools.SubOptions[1].Selected);
    }
  }
  // The entry that ran is only where the cursor rests: its own state does not matter.
  const std::unique_ptr<MenuContext> fresh = FreshInstance();
  fresh->menu.Options[2].SubOptions[2].SubOptions[0].Disable = true;
  EXPECT_TRUE(OpenPlace(fresh->menu, place));
  EXPECT_EQ(fresh->menu.Title, "Root > Tools > Deep");
}

// Toggles are found by the titles of the menus down to them: one whose menu changed keeps what
// the file says, the others are set.
TEST(MenuPlace, EachToggleIsSetWhereItsMenuIsTheSame) {
  const MenuPlace place{{{0, "Stay"}},
                        {{{{1, "Root toggle"}}, false},
                         {{{2, "Toolbox"}, {1, "Verbose"}}, true},
                         {{{3, "Side"}, {0, "Loud"}}, true},
                         // Not a toggle: left alone.
                         {{{2, "Tools"}, {0, "Other"}}, true}}};
  const std::unique_ptr<MenuContext> fresh = FreshInstance();
  ASSERT_TRUE(OpenPlace(fresh->menu, place));
  const SharedList<Option>& root = fresh->menu.Options;
  EXPECT_FALSE(root[1].Selected);
  EXPECT_FALSE(root[2].SubOptions[1].Selected);
  EXPECT_TRUE(root[3].SubOptions[0].Selected);
  EXPECT_FALSE(root[2].SubOptions[0].Selected);
}

}  // namespace
}  // namespace vhtool

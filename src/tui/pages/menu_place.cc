#include "pages/menu_place.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "pages/menu.h"
#include "pages/option_activation.h"

namespace vhtool {
namespace {

// The entry of `options` that `step` names: at its index, with its title.
Option* EntryAt(const SharedList<Option>& options, const MenuPlace::Step& step) {
  if (step.index < 0 || static_cast<std::size_t>(step.index) >= options.size()) return nullptr;
  Option& option = options[static_cast<std::size_t>(step.index)];
  return option.Title == step.title ? &option : nullptr;
}

// The options of the root menu, which every menu of the tree is reached from.
const SharedList<Option>& RootOptions(const Menu& menu) {
  const std::vector<Menu>& parents = menu.context->arrayMenu;
  return parents.empty() ? menu.Options : parents.front().Options;
}

// Every toggle of the tree below `root`, each with the steps leading to it. The tree is walked
// without recursion: its depth is the menu definition's, which no one bounds.
std::vector<MenuPlace::Toggle> TogglesOf(const SharedList<Option>& root) {
  std::vector<MenuPlace::Toggle> toggles;
  std::vector<std::pair<SharedList<Option>, std::vector<MenuPlace::Step>>> pending{{root, {}}};
  while (!pending.empty()) {
    auto [options, steps] = std::move(pending.back());
    pending.pop_back();
    for (std::size_t i = 0; i < options.size(); ++i) {
      const Option& option = options[i];
      std::vector<MenuPlace::Step> entry = steps;
      entry.push_back({static_cast<int>(i), option.Title});
      if (option.Optional) toggles.push_back({entry, option.Selected});
      if (!option.SubOptions.empty()) pending.emplace_back(option.SubOptions, std::move(entry));
    }
  }
  return toggles;
}

// A toggle whose entry is no longer a toggle of that title, under sub-menus of the same titles,
// is left as the file has it.
void SetToggle(const SharedList<Option>& root, const MenuPlace::Toggle& toggle) {
  SharedList<Option> options = root;
  for (std::size_t i = 0; i < toggle.entry.size(); ++i) {
    Option* option = EntryAt(options, toggle.entry[i]);
    if (option == nullptr) return;
    if (i + 1 == toggle.entry.size()) {
      if (option->Optional) option->Selected = toggle.selected;
      return;
    }
    options = option->SubOptions;
  }
}

}  // namespace

std::optional<MenuPlace> PlaceOf(const Menu& menu) {
  MenuPlace place;
  const auto addLevel = [&place](const Menu& level) {
    if (level.Cursor < 0 || static_cast<std::size_t>(level.Cursor) >= level.Options.size()) {
      return false;
    }
    place.path.push_back(
        {level.Cursor, level.Options[static_cast<std::size_t>(level.Cursor)].Title});
    return true;
  };
  for (const Menu& parent : menu.context->arrayMenu) {
    if (!addLevel(parent)) return std::nullopt;
  }
  if (!addLevel(menu)) return std::nullopt;
  place.toggles = TogglesOf(RootOptions(menu));
  return place;
}

bool OpenPlace(Menu& menu, const MenuPlace& place) {
  if (place.path.empty()) return false;
  // Checked whole before anything changes: a menu that differs anywhere on the path, or one on it
  // that can no longer be opened by hand, opens as though nothing had been carried.
  SharedList<Option> options = menu.Options;
  for (std::size_t i = 0; i < place.path.size(); ++i) {
    const Option* entry = EntryAt(options, place.path[i]);
    if (entry == nullptr) return false;
    if (i + 1 < place.path.size()) {
      if (!OpensSubMenu(*entry)) return false;
      options = entry->SubOptions;
    }
  }
  for (const MenuPlace::Toggle& toggle : place.toggles) SetToggle(menu.Options, toggle);
  for (std::size_t i = 0; i < place.path.size(); ++i) {
    menu.Cursor = place.path[i].index;
    if (i + 1 < place.path.size()) {
      const Option entry = *menu.CurrentOption();
      EnterSubMenu(menu, entry);
    }
  }
  return true;
}

}  // namespace vhtool

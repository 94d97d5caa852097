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

// Whether Enter on `entry` would open its sub-menu: an exit entry ends the tool, a disabled one
// does nothing and a toggle only flips, whatever sub-menu each may hold.
bool OpensOnEnter(const Option& entry) {
  return !entry.SubOptions.empty() && !entry.Exit && !entry.Disable && !entry.Optional;
}

std::vector<MenuPlace::Toggle> TogglesOf(const SharedList<Option>& options) {
  std::vector<MenuPlace::Toggle> toggles;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const Option& option = options[i];
    if (option.Optional) toggles.push_back({{static_cast<int>(i), option.Title}, option.Selected});
  }
  return toggles;
}

// A toggle whose entry is no longer a toggle of that title is left as the file has it.
void SetToggles(const SharedList<Option>& options, const std::vector<MenuPlace::Toggle>& toggles) {
  for (const MenuPlace::Toggle& toggle : toggles) {
    Option* option = EntryAt(options, toggle.entry);
    if (option != nullptr && option->Optional) option->Selected = toggle.selected;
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
    place.toggles.push_back(TogglesOf(level.Options));
    return true;
  };
  for (const Menu& parent : menu.context->arrayMenu) {
    if (!addLevel(parent)) return std::nullopt;
  }
  if (!addLevel(menu)) return std::nullopt;
  return place;
}

bool OpenPlace(Menu& menu, const MenuPlace& place) {
  if (place.path.empty() || place.toggles.size() != place.path.size()) return false;
  // Checked whole before anything changes: a menu that differs anywhere on the path, or one on it
  // that can no longer be opened by hand, opens as though nothing had been carried.
  SharedList<Option> options = menu.Options;
  for (std::size_t i = 0; i < place.path.size(); ++i) {
    const Option* entry = EntryAt(options, place.path[i]);
    if (entry == nullptr) return false;
    if (i + 1 < place.path.size()) {
      if (!OpensOnEnter(*entry)) return false;
      options = entry->SubOptions;
    }
  }
  for (std::size_t i = 0; i < place.path.size(); ++i) {
    SetToggles(menu.Options, place.toggles[i]);
    menu.Cursor = place.path[i].index;
    if (i + 1 < place.path.size()) {
      const Option entry = *menu.CurrentOption();
      EnterSubMenu(menu, entry);
    }
  }
  return true;
}

}  // namespace vhtool

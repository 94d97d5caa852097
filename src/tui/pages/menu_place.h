#pragma once

#include <optional>

#include "pages/restart_record.h"

namespace vhtool {

struct Menu;

// The place in the menus that crosses a restart (MenuPlace, in restart_record.h): taken from the
// menu shown before it, opened in the fresh root menu after it.

// The place of `menu`, the menu shown, with the cursor on the entry about to run, and the state of
// every toggle of its tree; none when the cursor is on no entry.
std::optional<MenuPlace> PlaceOf(const Menu& menu);

// Opens the place in `menu`, the root menu freshly built, without drawing: the sub-menus along the
// path with the cursor on each step, the parents stacked as opening them by hand would, and the
// toggles of every menu set as carried. Changes nothing and returns false when the menu no longer
// has that path, or when a sub-menu on it could not be opened by hand (disabled, an exit entry or
// a toggle).
bool OpenPlace(Menu& menu, const MenuPlace& place);

}  // namespace vhtool

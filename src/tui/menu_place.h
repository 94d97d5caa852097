#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vhtool {

struct Menu;

// Where the user was when an interactive command ran, carried over the restart that follows it so
// that the fresh instance opens the same sub-menu with the cursor on the entry that ran and the
// toggles as they were. The fresh instance reads the menu definition again, which may have changed
// meanwhile: the place is taken up only when every step of it still names the same entry.
struct MenuPlace {
  // One entry of a menu, named by its index and, to tell a changed menu, its title.
  struct Step {
    int index = 0;
    std::string title;
    bool operator==(const Step&) const = default;
  };
  struct Toggle {
    Step entry;
    bool selected = false;
    bool operator==(const Toggle&) const = default;
  };

  // From the root: the sub-menu entries opened, then the entry that ran. Never empty.
  std::vector<Step> path;
  // The toggles of each menu along the path, one list per step: the root's first.
  std::vector<std::vector<Toggle>> toggles;

  bool operator==(const MenuPlace&) const = default;
};

// The variable that carries the place into the fresh instance; set only for its start, and read
// and removed at start-up before anything else, so that no command ever sees it.
inline constexpr std::string_view kCarriedMenuPlaceVariable = "VHTOOL_MENU_PLACE";

// The place as text that DecodeMenuPlace reads back; titles in hexadecimal, so that any byte fits.
std::string EncodeMenuPlace(const MenuPlace& place);

// The place in `text`, or none when it is not exactly what EncodeMenuPlace writes: the text comes
// from the environment, where anyone may have put anything.
std::optional<MenuPlace> DecodeMenuPlace(std::string_view text);

// The place of `menu`, the menu shown, with the cursor on the entry about to run; none when the
// cursor is on no entry.
std::optional<MenuPlace> PlaceOf(const Menu& menu);

// Opens the place in `menu`, the root menu freshly built, without drawing: the sub-menus along the
// path with the cursor on each step, the parents stacked as opening them by hand would, and the
// toggles of those menus set as carried. Changes nothing and returns false when the menu no longer
// has that path.
bool OpenPlace(Menu& menu, const MenuPlace& place);

// The place carried by the variable, which is removed in any case; none when it was not set or did
// not hold a valid place.
std::optional<MenuPlace> TakeCarriedMenuPlace();

// Sets the variable to `place`, for the instance about to replace this one; a place too long to
// pass safely to it is not carried, and that instance starts at the root.
void CarryMenuPlace(const MenuPlace& place);

}  // namespace vhtool

#pragma once

#include <optional>
#include <vector>

#include "model/option.h"
#include "pages/menu.h"
#include "pages/page.h"

namespace vhtool {

// The steps from a menu page into an option, its sub-menu or its run, and back. They work on the
// menu record and the stack of parent menus its context keeps.

// Enter on the entry under the cursor of `menu`, one that is neither an exit, disabled nor a
// toggle: its answers start afresh and its page goes up. The loop to hand over to.
NextLoop Activate(Menu& menu);
// Enter on a toggle under the cursor that has commands to turn it on and off: the one that flips
// its mark runs, after the entry's Confirm question when it has one; the mark flips once the
// command has succeeded. The loop to hand over to.
NextLoop ActOnToggle(Menu& menu);
// Makes the sub-menu of `option`, an entry of `menu`, the menu shown, with `menu` as it was stacked
// as its parent; draws nothing.
void EnterSubMenu(Menu& menu, const Option& option);
// Opens the menus along `steps` (the cursor of each menu on the way down, from `menu` itself) as
// Enter on each would, and draws the last with its cursor on the last step. The loop to hand over
// to, none when that menu is `menu` itself, which stays.
std::optional<NextLoop> OpenMenuAt(Menu& menu, const std::vector<int>& steps);
// Escape on a sub-menu: the parent comes back exactly as it was left.
NextLoop LeaveSubMenu(Menu& menu);
// The pages of the option under the cursor are left for the menu they were opened from.
void BackToMenu(Menu& menu);
// Draws the option page of `option`, a copy of the entry under the cursor of `menu`, then runs it.
void RunOption(Menu& menu, Option option);

}  // namespace vhtool

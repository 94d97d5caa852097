#pragma once

#include "exec/exclusive_hold.h"
#include "model/option.h"
#include "pages/menu.h"

namespace vhtool {

// Runs `option`, an interactive copy of the entry under the cursor of `menu`: gives the terminal to
// its command, waits for Enter, then replaces the process with a fresh instance of the tool that
// opens the same place in the menus; ends the process when that fails. `hold` is released as soon
// as the command has ended.
[[noreturn]] void RunInteractive(Menu& menu, Option& option, ExclusiveHold& hold);

}  // namespace vhtool

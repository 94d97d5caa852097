#pragma once

#include <optional>

#include "exec/exclusive_hold.h"
#include "model/option.h"
#include "pages/menu.h"

namespace vhtool {

// The hold a run of `option` needs before its command starts: none for an entry without an
// Exclusive name. When another run holds the name, or the hold cannot be tried, nothing: the run
// is refused, as a run that could not start, with its result page and its audit record.
std::optional<ExclusiveHold> HoldForRun(Menu& menu, Option& option);

}  // namespace vhtool

#pragma once

#include <string>

#include "model/option.h"
#include "pages/audit_log.h"
#include "terminal/width.h"

namespace vhtool {

struct Menu;

// The command line a run of `option` starts, as the Confirm page and the audit record show it:
// every character that would not show on a screen of `widths` is written escaped.
std::string ShownCommand(const Option& option, Widths widths);

// The audit record of a run of `option`, a copy of an entry of `menu`.
RunRecord RecordOf(const Option& option, const Menu& menu);

}  // namespace vhtool

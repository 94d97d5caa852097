#pragma once

#include <string>

#include "model/option.h"

namespace vhtool {

// How a run ended and how long it took, as the result page's bar ends: "exit 0 in 1.2 s", or
// "signal: terminated after 3.0 s" for a command that did not exit; empty for one that never
// started, which has neither a status nor a time of its own.
std::string RunEndText(const RunEnd& end);

// What the audit record says of how a run ended: its status as the bar tells it, or for a command
// that never started, why.
std::string RunOutcomeText(const Option& option);

}  // namespace vhtool

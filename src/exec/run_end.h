#pragma once

#include <vector>

#include "base/error_value.h"
#include "model/option.h"

namespace vhtool {

// How a child ended, from its wait status: its status text and, when it exited, its exit status.
// A child seen stopped by `stopSignal` and ended for it is told as stopped.
RunEnd RunEndOf(int waitStatus, int stopSignal = 0);

// The outcome of a run that ended as `end` tells, `outcome` being what the wait made of it: an
// exit status among `successCodes` (only 0 when the list is empty) is a success, any other one a
// failure ("exit status N", 0 included); other outcomes stay as they are.
ErrorValue ApplySuccessCodes(const RunEnd& end, ErrorValue outcome,
                             const std::vector<int>& successCodes);

}  // namespace vhtool

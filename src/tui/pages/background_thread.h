#pragma once

#include <thread>
#include <utility>

#include "base/signals.h"

namespace vhtool {

// Starts a thread that never receives a resize signal, so that it reaches the thread that waits
// for terminal input and a resize shows at once. The thread is joined when the handle goes.
template <typename Function>
std::jthread StartThread(Function&& function) {
  // A new thread inherits the mask of the one that starts it.
  const ResizeSignalBlocked blocked;
  return std::jthread(std::forward<Function>(function));
}

}  // namespace vhtool

#pragma once

#include <signal.h>

#include <thread>
#include <utility>

namespace vhtool {

// Starts a thread that never receives a resize signal, so that it reaches the thread that waits
// for terminal input and a resize shows at once. The thread is joined when the handle goes.
template <typename Function>
std::jthread StartThread(Function&& function) {
  sigset_t blocked;
  sigset_t previous;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGWINCH);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  std::jthread thread(std::forward<Function>(function));
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

}  // namespace vhtool

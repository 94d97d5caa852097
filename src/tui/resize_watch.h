#pragma once

#include <signal.h>

#include "base/unique_fd.h"

namespace vhtool {

// Tells of the terminal's size changes through a descriptor that poll can wait on: while it lives,
// SIGWINCH writes a byte into a pipe, whichever thread it lands on. One at a time; the handler it
// replaced comes back when it goes.
class ResizeWatch {
 public:
  ResizeWatch();
  ~ResizeWatch();
  ResizeWatch(const ResizeWatch&) = delete;
  ResizeWatch& operator=(const ResizeWatch&) = delete;

  // Readable once the size has changed; -1 when the watch could not be set up.
  int fd() const { return read_.Get(); }
  // Whether the size changed since the last call.
  bool Take();

 private:
  UniqueFd read_;
  UniqueFd write_;
  struct sigaction previous_ {};
  bool installed_ = false;
};

}  // namespace vhtool

#include "terminal/terminal_mode.h"

#include <unistd.h>

#include <cerrno>

#include "base/signals.h"

namespace vhtool {

bool SetTerminalMode(int fd, const struct termios& mode) {
  // Blocked before the check, so that a foreground taken away in between cannot stop the tool.
  const TerminalStopSignalBlocked blocked;
  if (::tcgetpgrp(fd) != ::getpgrp()) return false;
  int result = 0;
  do {
    result = ::tcsetattr(fd, TCSADRAIN, &mode);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace vhtool

/*
 * Saves the process-wide actions for SIGINT and SIGQUIT while ignoring both, then restores them,
 * so overlapping lifetimes must end in reverse order.
 */
#include "exec/interrupts_ignored.h"

namespace vhtool {

InterruptsIgnored::InterruptsIgnored() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &previousInterrupt_);
  ::sigaction(SIGQUIT, &ignore, &previousQuit_);
}

InterruptsIgnored::~InterruptsIgnored() {
  ::sigaction(SIGINT, &previousInterrupt_, nullptr);
  ::sigaction(SIGQUIT, &previousQuit_, nullptr);
}

}  // namespace vhtool

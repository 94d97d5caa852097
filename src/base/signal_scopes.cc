#include <signal.h>

#include "base/signals.h"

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

TerminalStopSignalBlocked::TerminalStopSignalBlocked() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTTOU);
  blocked_ = ::pthread_sigmask(SIG_BLOCK, &stop, &previous_) == 0;
}

TerminalStopSignalBlocked::~TerminalStopSignalBlocked() {
  if (blocked_) ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

ResizeSignalBlocked::ResizeSignalBlocked() {
  sigset_t resize;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  blocked_ = ::pthread_sigmask(SIG_BLOCK, &resize, &previous_) == 0;
}

ResizeSignalBlocked::~ResizeSignalBlocked() {
  // Had blocking failed, previous_ would hold no saved mask to restore.
  if (blocked_) ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace vhtool

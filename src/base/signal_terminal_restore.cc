#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "base/signals.h"

namespace vhtool {
namespace {

// What a fatal signal needs to give the terminal back. A signal handler can reach nothing but
// static storage, and only one screen is ever up, so this is the one piece of process-wide state.
struct TerminalRestore {
  std::atomic<bool> armed{false};
  int inFd = STDIN_FILENO;
  int outFd = STDOUT_FILENO;
  bool haveMode = false;
  struct termios mode {};
  std::array<char, 512> sequence{};
  std::size_t sequenceLength = 0;
};
TerminalRestore gRestore;
static_assert(std::atomic<bool>::is_always_lock_free);

// Whether the tool's process group is the terminal's foreground group. Async-signal-safe.
bool InTheForeground(int fd) { return ::tcgetpgrp(fd) == ::getpgrp(); }

}  // namespace

// Async-signal-safe: sigprocmask(2), tcgetpgrp(3), getpgrp(2), write(2) and tcsetattr(3) only.
//
// A handler must never block, and a process outside the terminal's foreground group that writes
// its modes (or, with TOSTOP set, any output) gets SIGTTOU, whose default stops it: a stopped
// vhtool sent SIGTERM and then continued would stop again right here, from a job-control shell's
// background, and never end. So SIGTTOU is blocked for the restore, and the restore is skipped
// altogether when the tool is not in the foreground: whoever holds the terminal then (the shell
// that put the tool in the background, or the interactive command the tool gave it to) has set
// the modes it works in, and the tool's saved ones or its screen sequences would break its line
// editing under it. The check comes with the signal blocked, so that a foreground taken away
// between the check and the writes cannot stop the handler either.
void RestoreTerminal() {
  if (!gRestore.armed.exchange(false)) return;
  sigset_t stop;
  sigset_t previous;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTTOU);
  const bool blocked = ::sigprocmask(SIG_BLOCK, &stop, &previous) == 0;
  if (blocked && InTheForeground(gRestore.inFd)) {
    const char* next = gRestore.sequence.data();
    std::size_t left = gRestore.sequenceLength;
    while (left > 0) {
      const ssize_t written = ::write(gRestore.outFd, next, left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;
      next += written;
      left -= static_cast<std::size_t>(written);
    }
    if (gRestore.haveMode) ::tcsetattr(gRestore.inFd, TCSANOW, &gRestore.mode);
  }
  if (blocked) ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void ArmTerminalRestore(int inFd, int outFd, const struct termios* savedMode,
                        std::string_view sequence) {
  gRestore.armed.store(false);
  gRestore.inFd = inFd;
  gRestore.outFd = outFd;
  gRestore.haveMode = savedMode != nullptr;
  if (savedMode != nullptr) gRestore.mode = *savedMode;
  gRestore.sequenceLength = std::min(sequence.size(), gRestore.sequence.size());
  // An empty view may have no data at all, which memcpy must not be given.
  if (gRestore.sequenceLength > 0) {
    std::memcpy(gRestore.sequence.data(), sequence.data(), gRestore.sequenceLength);
  }
  gRestore.armed.store(true);
}

void DisarmTerminalRestore() { gRestore.armed.store(false); }

}  // namespace vhtool

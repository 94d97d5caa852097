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

}  // namespace

// Async-signal-safe: write(2) and tcsetattr(3) only.
void RestoreTerminal() {
  if (!gRestore.armed.exchange(false)) return;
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

void ArmTerminalRestore(int inFd, int outFd, const struct termios* savedMode,
                        std::string_view sequence) {
  gRestore.armed.store(false);
  gRestore.inFd = inFd;
  gRestore.outFd = outFd;
  gRestore.haveMode = savedMode != nullptr;
  if (savedMode != nullptr) gRestore.mode = *savedMode;
  gRestore.sequenceLength = std::min(sequence.size(), gRestore.sequence.size());
  std::memcpy(gRestore.sequence.data(), sequence.data(), gRestore.sequenceLength);
  gRestore.armed.store(true);
}

void DisarmTerminalRestore() { gRestore.armed.store(false); }

}  // namespace vhtool

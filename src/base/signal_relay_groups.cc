#include <signal.h>
#include <time.h>

#include <array>
#include <atomic>

#include "base/signals.h"

namespace vhtool {
namespace {

// A slot taken by a group whose leader is still being started: its id is not known yet.
constexpr pid_t kStarting = -1;
constexpr pid_t kFree = 0;

// Process-wide because a signal handler can reach nothing else; each slot is one lock-free word,
// taken and given back by compare-and-swap, so the handler may read the table at any moment.
std::array<std::atomic<pid_t>, kRelayedGroupSlots> gGroups{};
static_assert(std::atomic<pid_t>::is_always_lock_free);

bool AnyStarting() {
  for (const std::atomic<pid_t>& slot : gGroups) {
    if (slot.load() == kStarting) return true;
  }
  return false;
}

}  // namespace

void SignalRelayedGroups(int sig) {
  // A start takes only a moment, which the end of the tool can spare; the starting thread blocks
  // signals meanwhile, so this never waits for the thread it runs in.
  for (int waited = 0; AnyStarting() && waited < 200; ++waited) {
    const struct timespec pause { 0, 1000000 };
    ::nanosleep(&pause, nullptr);
  }
  for (const std::atomic<pid_t>& slot : gGroups) {
    const pid_t group = slot.load();
    if (group > 0) ::kill(-group, sig);
  }
}

RelayedGroup::RelayedGroup() {
  sigset_t all;
  sigfillset(&all);
  blocked_ = ::pthread_sigmask(SIG_BLOCK, &all, &previousMask_) == 0;
  for (std::atomic<pid_t>& slot : gGroups) {
    pid_t expected = kFree;
    if (slot.compare_exchange_strong(expected, kStarting)) {
      slot_ = &slot;
      return;
    }
  }
  unblockSignals();
}

RelayedGroup::~RelayedGroup() {
  Ended();
  unblockSignals();
}

void RelayedGroup::Started(pid_t group) {
  if (slot_ != nullptr) slot_->store(group);
  unblockSignals();
}

void RelayedGroup::Ended() {
  if (slot_ != nullptr) slot_->store(kFree);
  slot_ = nullptr;
}

void RelayedGroup::unblockSignals() {
  if (blocked_) ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
  blocked_ = false;
}

}  // namespace vhtool

#include "exec/running_command.h"

#include <signal.h>

#include <atomic>

namespace vhtool {
namespace {

// Process-wide because a signal handler can reach nothing else; lock-free, so using them there is
// safe.
std::atomic<pid_t> gRunning{0};
std::atomic<bool> gStarting{false};
std::atomic<int> gPendingSignal{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

// A signal that came while the command had no pid yet: end the command, then the tool.
void DeliverPendingSignal(pid_t pid) {
  const int sig = gPendingSignal.exchange(0);
  if (sig == 0) return;
  if (pid > 0) ::kill(pid, sig);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

bool EndRunningCommand(int sig) {
  if (const pid_t pid = gRunning.load(); pid > 0) {
    ::kill(pid, sig);
    return false;
  }
  if (!gStarting.load()) return false;
  gPendingSignal.store(sig);
  return true;
}

RunningCommandMark::RunningCommandMark() { gStarting.store(true); }

void RunningCommandMark::Started(pid_t pid) {
  gRunning.store(pid);
  gStarting.store(false);
  DeliverPendingSignal(pid);
}

RunningCommandMark::~RunningCommandMark() {
  gRunning.store(0);
  gStarting.store(false);
  DeliverPendingSignal(0);
}

}  // namespace vhtool

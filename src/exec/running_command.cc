#include "exec/running_command.h"

#include <atomic>

namespace vhtool {
namespace {

// Process-wide because a signal handler can reach nothing else; lock-free, so reading it there is
// safe.
std::atomic<pid_t> gRunning{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

}  // namespace

pid_t RunningCapturedCommand() { return gRunning.load(); }

RunningCommandMark::RunningCommandMark(pid_t pid) { gRunning.store(pid); }

RunningCommandMark::~RunningCommandMark() { gRunning.store(0); }

}  // namespace vhtool

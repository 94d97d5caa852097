#include "exec/foreground_job.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "base/signals.h"

namespace vhtool {
namespace {

// How long a stopped command waits before it is continued without the terminal, so that one that
// stops again at once (reading a terminal it does not hold) costs next to nothing meanwhile.
constexpr struct timespec kRetryPause = {0, 100 * 1000 * 1000};

bool GroupIsGone(pid_t group) { return ::kill(-group, 0) != 0 && errno == ESRCH; }

}  // namespace

ForegroundJob::ForegroundJob(int terminal) : terminal_(terminal) {
  lent_ = ::tcgetpgrp(terminal_) == ::getpgrp();
}

ForegroundJob::~ForegroundJob() { TakeTerminalBack(); }

void ForegroundJob::Started(pid_t pid) {
  group_ = pid;
  // The child has made its group the foreground one already where the C library can; done here
  // too, as a shell does from both sides, so that it holds wherever the child's part could not.
  if (lent_) lendTerminal();
}

bool ForegroundJob::lendTerminal() {
  // The tool is outside the foreground group whenever the command's group holds the terminal.
  const TerminalStopSignalBlocked blocked;
  const pid_t holder = ::tcgetpgrp(terminal_);
  if (holder == group_) return true;
  if (holder != ::getpgrp() || ::tcsetpgrp(terminal_, group_) != 0) return false;
  lent_ = true;
  return true;
}

void ForegroundJob::resumeStopped() {
  if (!lendTerminal()) ::nanosleep(&kRetryPause, nullptr);
  ::kill(-group_, SIGCONT);
}

void ForegroundJob::WaitUntilEnded() {
  if (group_ <= 0) return;
  for (;;) {
    siginfo_t info{};
    // WNOWAIT leaves an ended command to ChildProcess::Wait, and a stop report goes away by
    // itself once the command is continued.
    if (::waitid(P_PID, static_cast<id_t>(group_), &info, WEXITED | WSTOPPED | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (info.si_code != CLD_STOPPED) return;
    resumeStopped();
  }
}

void ForegroundJob::TakeTerminalBack() {
  if (!lent_) return;
  const TerminalStopSignalBlocked blocked;
  const pid_t holder = ::tcgetpgrp(terminal_);
  const pid_t own = ::getpgrp();
  // Taken back from the command's group, or from a group whose processes have all gone (a child
  // that took the terminal and then failed to start); never from a shell that took the terminal
  // while the tool was stopped.
  if (holder > 0 && holder != own && (holder == group_ || GroupIsGone(holder))) {
    ::tcsetpgrp(terminal_, own);
  }
  lent_ = false;
}

}  // namespace vhtool

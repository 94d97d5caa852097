#include "exec/foreground_job.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "base/signals.h"
#include "exec/process_group.h"

namespace vhtool {
namespace {

// How long a stopped command waits before it is continued without the terminal, so that one that
// stops again at once (reading a terminal it does not hold) costs next to nothing meanwhile.
constexpr struct timespec kRetryPause = {0, 100 * 1000 * 1000};

// How often a running command is looked at for its end, a stop, and the terminal hanging up.
constexpr int kCheckMilliseconds = 20;
constexpr struct timespec kCheckPause = {0, kCheckMilliseconds * 1000 * 1000};

bool GroupIsGone(pid_t group) { return ::kill(-group, 0) != 0 && errno == ESRCH; }

bool HungUp(short events) { return (events & (POLLHUP | POLLERR | POLLNVAL)) != 0; }

}  // namespace

bool TerminalHungUp(int fd) {
  if (::isatty(fd) != 1) return false;
  // No event asked for: only a hang-up or an error is reported, and nothing is read.
  pollfd terminal = {fd, 0, 0};
  return ::poll(&terminal, 1, 0) == 1 && HungUp(terminal.revents);
}

ForegroundJob::ForegroundJob(int terminal) : terminal_(terminal) {
  lent_ = ::tcgetpgrp(terminal_) == ::getpgrp();
  watchTerminal_ = ::isatty(terminal_) == 1;
}

ForegroundJob::~ForegroundJob() { TakeTerminalBack(); }

void ForegroundJob::Started(pid_t pid) {
  group_ = pid;
  startedAt_ = ProcessStartTime(pid);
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

void ForegroundJob::pause() {
  if (!watchTerminal_ || terminalGone_) {
    ::nanosleep(&kCheckPause, nullptr);
    return;
  }
  // The terminal is the command's to read: no event is asked for, so only a hang-up wakes this.
  pollfd terminal = {terminal_, 0, 0};
  if (::poll(&terminal, 1, kCheckMilliseconds) == 1 && HungUp(terminal.revents)) {
    terminalGone_ = true;
  }
}

void ForegroundJob::updateStop() {
  if (killed_) return;
  const int owed = OwedFatalSignal();
  const auto now = std::chrono::steady_clock::now();
  if (!stopping_) {
    if (!terminalGone_ && owed != SIGHUP && owed != SIGTERM) return;
    // The hang-up first, which a shell passes on to its jobs and a program expects when its
    // terminal goes; then the request to end, for one that keeps running after it.
    ::kill(-group_, SIGHUP);
    ::kill(-group_, SIGTERM);
    // A stopped process could end on neither.
    ::kill(-group_, SIGCONT);
    stopping_ = true;
    stoppingSince_ = now;
  } else if (now - stoppingSince_ >= kStopGrace) {
    ::kill(-group_, SIGKILL);
    killed_ = true;
  }
}

void ForegroundJob::WaitUntilEnded() {
  if (group_ <= 0) return;
  for (;;) {
    siginfo_t info{};
    // WNOWAIT leaves an ended command to ChildProcess::Wait, and a stop report goes away by
    // itself once the command is continued.
    if (::waitid(P_PID, static_cast<id_t>(group_), &info, WEXITED | WSTOPPED | WNOWAIT | WNOHANG) !=
        0) {
      if (errno == EINTR) continue;
      return;
    }
    if (info.si_pid != 0) {
      if (info.si_code != CLD_STOPPED) break;
      resumeStopped();
      continue;
    }
    updateStop();
    pause();
  }
  // The command has ended; what it left in its group goes too when the stop has begun. The
  // command stays unreaped meanwhile, so that the group's id names nobody else.
  updateStop();
  while (stopping_ && !killed_ && ProcessGroupHasLiveMembers(group_)) {
    pause();
    updateStop();
  }
}

void ForegroundJob::TakeTerminalBack() {
  if (!lent_) return;
  const TerminalStopSignalBlocked blocked;
  const pid_t holder = ::tcgetpgrp(terminal_);
  const pid_t own = ::getpgrp();
  // Taken back from the command's group, from a group whose processes have all gone (a child that
  // took the terminal and then failed to start), or from a group made by the command (a job its
  // shell gave the terminal to, left behind when that shell was killed); never from a shell that
  // took the terminal while the tool was stopped, which was there before the command.
  const bool commandsOwn =
      holder == group_ || GroupIsGone(holder) ||
      (startedAt_ && holder > 0 && ProcessGroupStartedSince(holder, *startedAt_));
  if (holder > 0 && holder != own && commandsOwn) {
    ::tcsetpgrp(terminal_, own);
  }
  lent_ = false;
}

}  // namespace vhtool

#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace vhtool {

// An interactive command as the terminal's foreground job, the way a shell runs one: the command
// leads a process group of its own, which the tool makes the terminal's foreground group for the
// run and takes the terminal back from afterwards. The terminal's keys (Ctrl-C, Ctrl-\, Ctrl-Z)
// then signal only the command's group.
//
// A command that is stopped (Ctrl-Z, or a signal from elsewhere) is continued at once, with the
// terminal given to its group again: the tool waits for the command and has no job control of its
// own to offer, so a stopped command would leave a waiting tool on a terminal nobody reads. Should
// the tool itself have been moved to the background meanwhile (stopped, and continued by its shell
// in the background), the terminal is not taken from its new owner; the command is continued
// without it every tenth of a second, until the tool holds the terminal again or the command ends.
//
// The command ends with the terminal and with the tool: once the terminal has hung up, or the tool
// owes SIGHUP or SIGTERM (OwedFatalSignal), the command's group gets SIGHUP and SIGTERM, and
// SIGKILL after kStopGrace if a process of it is still there, also when the command itself has
// ended by then.
class ForegroundJob {
 public:
  // `terminal` is the descriptor of the terminal (the tool's standard input). The tool lends the
  // terminal only when its own group is the foreground group now.
  explicit ForegroundJob(int terminal);
  // Takes the terminal back, if it is still lent.
  ~ForegroundJob();
  ForegroundJob(const ForegroundJob&) = delete;
  ForegroundJob& operator=(const ForegroundJob&) = delete;

  // The descriptor for the child to make its group the foreground group of before it runs
  // anything, so that it can read the terminal from its first instruction on; -1 when the terminal
  // is not the tool's to lend.
  int TerminalForChild() const { return lent_ ? terminal_ : -1; }
  // The command has started as `pid`, the leader of its group: the terminal goes to that group.
  void Started(pid_t pid);
  // Waits until the command has ended, continuing it whenever it stops, and until its group is
  // stopped when it has to end with the terminal or the tool. The command is left to be reaped
  // (ChildProcess::Wait).
  void WaitUntilEnded();
  // Makes the tool's group the foreground group again, when the command's group still is, or a
  // group that a process of the command made and gave the terminal to (a job of a shell run as the
  // command), as a shell takes the terminal back from a job that ended.
  void TakeTerminalBack();

 private:
  // Gives the terminal to the command's group when it belongs to the tool or already to that
  // group; false when someone else holds it.
  bool lendTerminal();
  void resumeStopped();
  // Waits for a moment, or until the terminal hangs up.
  void pause();
  // Starts or goes on with the stop when the command has to end with the terminal or the tool.
  void updateStop();

  int terminal_;
  // Whether the terminal is lent (or offered to the child) and so has to be taken back.
  bool lent_ = false;
  pid_t group_ = -1;
  // When the command started, in clock ticks since boot; what it started after it is its own.
  std::optional<unsigned long long> startedAt_;
  bool watchTerminal_ = false;
  bool terminalGone_ = false;
  bool stopping_ = false;
  bool killed_ = false;
  std::chrono::steady_clock::time_point stoppingSince_{};
};

// Whether the terminal `fd` has hung up (the line dropped, its other end closed).
bool TerminalHungUp(int fd);

}  // namespace vhtool

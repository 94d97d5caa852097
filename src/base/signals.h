#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <atomic>
#include <string_view>

#include "base/unique_fd.h"

namespace vhtool {

// Every signal the tool deals with, and what it does with each. The tables are in signals.cc;
// every handler, ignored signal and signal mask of the tool is set in this module.
//
//   crash signals       SIGABRT SIGSEGV SIGBUS SIGFPE SIGILL SIGTRAP
//                       The handler gives the terminal back, sends SIGTERM to the running command
//                       and to every group of the relay table (RelayedGroup), and ends the tool by
//                       the same signal at once.
//   ending signals      SIGHUP SIGINT SIGQUIT SIGTERM SIGUSR1 SIGUSR2 SIGALRM SIGVTALRM SIGPROF
//                       SIGXCPU SIGXFSZ SIGSYS SIGPIPE SIGIO, SIGPWR and SIGSTKFLT where they
//                       exist, and every real-time signal SIGRTMIN..SIGRTMAX Relayed to the running
//                       command's process group (signal_relay.cc), and to every group of the relay
//                       table (RelayedGroup, signal_relay_groups.cc). Outside a run the tool ends
//                       with it at once. During a run (RunUnderWay) it is owed: a captured
//                       command gets it and is then stopped as on Escape (SIGTERM, SIGKILL after
//                       the grace period); an interactive one gets it, and for SIGHUP and SIGTERM
//                       SIGHUP and SIGTERM follow, with SIGKILL after the grace period if a member
//                       of its group is left (exec/foreground_job.cc). The run's end is recorded
//                       with the tool's signal as its outcome, and the tool ends with it. A
//                       command that has ended gets none: the relay forgets its pid before it is
//                       reaped (RunningCommandMark::Ended).
//   both of the above   Not handled when the tool was started with them ignored: they stay so.
//                       While one handler runs, all of them are blocked. The terminal is given
//                       back (RestoreTerminal) only while the tool is in its foreground group, and
//                       with SIGTTOU blocked, so that a stopped or background tool still ends.
//   ignored at start    Any signal the tool was started with ignored (nohup, trap "" HUP) is
//                       noted before a handler is installed, and stays ignored in every command,
//                       as system(3) and every shell keep it: CommandDefaultSignals leaves it out.
//   SIGINT SIGQUIT      Ignored from the moment the screen goes until an interactive command has
//                       ended (InterruptsIgnored), as system(3) does; while the command runs, its
//                       own process group is the terminal's foreground group (exec/foreground_job),
//                       so the terminal's keys reach only the command anyway.
//   SIGWINCH            While the screen is up, the handler of ResizeWatch writes a byte into a
//                       pipe that the wait for input (tui/screen_ncurses.cc) watches beside the
//                       terminal, whichever thread the signal lands on; ncurses' own handler is
//                       replaced, as the tool reads the terminal itself. Blocked in the tool's own
//                       threads all the same (ResizeSignalBlocked, base/background_thread.h), so
//                       that their system calls are not interrupted by it.
//   SIGCHLD             Left at its default (nothing happens): commands are waited for with
//                       waitpid and waitid.
//   SIGTSTP SIGTTIN     Left at their defaults: while the screen is up the terminal is raw, so its
//                       keys send none, and a tool stopped from elsewhere stops as any program.
//                       The screen library ignores SIGTSTP for a moment around its updates; every
//                       command gets these and SIGTTOU at their defaults all the same.
//   SIGTTOU             Left at its default, but blocked (TerminalStopSignalBlocked) around what
//                       the tool does to the terminal from outside its foreground group: giving
//                       the terminal to an interactive command and taking it back, setting its
//                       modes, and the restore in a handler.
//
// Outside this module: a started command gets an empty signal mask and CommandDefaultSignals() at
// their default actions, whatever the tool had: only the signals ignored at start are ignored in
// it (exec/child_process.cc). A captured command runs in a session of its own, without a
// controlling terminal, so no terminal signal reaches it and SIGTTIN or SIGTTOU never stop it;
// one stopped anyway (SIGSTOP) is ended with SIGKILL to its process group and reported as
// stopped. Stopping a captured command sends SIGTERM to its process group, then SIGKILL to what
// is left of the group after the grace period, or at once on a second request, also when the
// command itself has already ended (exec/captured_streams.cc). An interactive command stopped by
// SIGTSTP (Ctrl-Z) or SIGSTOP is continued at once with SIGCONT to its group
// (exec/foreground_job.cc).

// Notes which signals the tool was started with ignored, then installs the handlers of the crash
// and the ending signals. Call once, early in main, before any other handler is installed and any
// thread is started.
void InstallFatalSignalHandlers();

// The signals a started command gets at their default actions even where the tool ignores them
// (an exec passes an ignored signal on): SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH,
// SIGTSTP, SIGTTIN and SIGTTOU, less those that were ignored when the tool started. Those stay
// ignored in every command, as system(3) and every shell keep them.
sigset_t CommandDefaultSignals();

// While it lives, SIGINT and SIGQUIT are ignored, as system(3) does while its command runs: the
// terminal's keys end only the command, which gets them at their defaults.
class InterruptsIgnored {
 public:
  InterruptsIgnored();
  ~InterruptsIgnored();
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

 private:
  struct sigaction previousInterrupt_ {};
  struct sigaction previousQuit_ {};
};

// While it lives, SIGTTOU is blocked in the calling thread. A process outside the terminal's
// foreground group that sets the terminal's modes or its foreground group is stopped by that
// signal unless it blocks it; the tool does both on purpose around an interactive command, when
// the command's group holds the terminal, and must not be stopped for it.
class TerminalStopSignalBlocked {
 public:
  TerminalStopSignalBlocked();
  ~TerminalStopSignalBlocked();
  TerminalStopSignalBlocked(const TerminalStopSignalBlocked&) = delete;
  TerminalStopSignalBlocked& operator=(const TerminalStopSignalBlocked&) = delete;

 private:
  sigset_t previous_{};
  bool blocked_ = false;
};

// While it lives, the calling thread does not receive SIGWINCH; a thread started meanwhile keeps
// that for good.
class ResizeSignalBlocked {
 public:
  ResizeSignalBlocked();
  ~ResizeSignalBlocked();
  ResizeSignalBlocked(const ResizeSignalBlocked&) = delete;
  ResizeSignalBlocked& operator=(const ResizeSignalBlocked&) = delete;

 private:
  sigset_t previous_{};
  bool blocked_ = false;
};

// Tells of the terminal's size changes through a descriptor that poll can wait on: while it lives,
// SIGWINCH writes a byte into a pipe, whichever thread it lands on. One at a time; the handler it
// replaced comes back when it goes.
class ResizeWatch {
 public:
  ResizeWatch();
  ~ResizeWatch();
  ResizeWatch(const ResizeWatch&) = delete;
  ResizeWatch& operator=(const ResizeWatch&) = delete;

  // Readable once the size has changed; -1 when the watch could not be set up.
  int fd() const { return read_.Get(); }
  // Whether the size changed since the last call.
  bool Take();

 private:
  UniqueFd read_;
  UniqueFd write_;
  struct sigaction previous_ {};
  bool installed_ = false;
};

// The terminal restore: what gives the terminal back when a signal ends the tool. `sequence` (the
// terminal's exit sequences) is written to `outFd`, and `savedMode`, when there is one, is set
// again on `inFd`. Armed by the screen once it has taken the terminal over, and disarmed once it
// has given it back; armed again with the modes alone while an interactive command runs, so that
// a command ended by the signal cannot leave its modes behind.
void ArmTerminalRestore(int inFd, int outFd, const struct termios* savedMode,
                        std::string_view sequence);
void DisarmTerminalRestore();

// Gives the terminal back as armed, once; does nothing when not armed, nor when the tool is not in
// the terminal's foreground group (see signal_terminal_restore.cc for why). Never stops the tool.
// Async-signal-safe: the fatal signal handlers call it.
void RestoreTerminal();

// The relay of fatal signals to the running command (signal_relay.cc).

// How a fatal signal is dealt with once the running command has had its share.
enum class AfterFatalSignal {
  kEndTool,  // nothing else holds the signal: the tool ends with it now
  kWait,     // the signal is owed: the thread that started the command ends the tool with it
};

// Passes a fatal signal on to the command the tool runs, if any. Called from the signal handler,
// so it is async-signal-safe. A captured command gets the signal with its whole process group and
// the tool ends. A command that is still being started, its pid unknown, owes the signal to the
// thread starting it, which raises it again as soon as the pid is known. An attached
// (interactive) command gets the signal with its whole process group, and the tool ends with it
// once the command has ended.
AfterFatalSignal PassFatalSignalToCommand(int sig);

// Passes `sig` on to the running command as PassFatalSignalToCommand does, without owing it: for
// the tool's own use outside a handler, when it ends the command for a reason of its own.
void RelaySignalToCommand(int sig);

// The fatal signal the tool has been sent during the run under way and still has to end with; 0
// when none. The run's stop follows it: the command is stopped as on request, the run's end is
// recorded, and the tool ends when the RunUnderWay goes.
int OwedFatalSignal();

// Marks a run from before its start is recorded until after its end is: while it lives, a fatal
// signal other than a crash is owed instead of ending the tool at once (the command, if one runs,
// still gets it at once). When it goes, an owed signal is raised again and ends the tool.
class RunUnderWay {
 public:
  RunUnderWay();
  ~RunUnderWay();
  RunUnderWay(const RunUnderWay&) = delete;
  RunUnderWay& operator=(const RunUnderWay&) = delete;
};

// For a signal that ends the tool at once, such as a crash: the running command is ended with
// SIGTERM, waiting for nothing but, at most 0.2 s, the pid of a command being started.
// Async-signal-safe.
void EndCommandWithTheTool();

// Commands that run beside each other and beside the run, such as the probes that read the
// server's state for a page or a prompt, are reached through a table of their own: every fatal
// signal, crash or not, is passed to each group registered there, and never owed for them.
inline constexpr int kRelayedGroupSlots = 16;

// Sends `sig` to every registered group, waiting at most 0.2 s for the ids of those being started.
// Async-signal-safe: the fatal signal handlers call it.
void SignalRelayedGroups(int sig);

// Holds a slot of that table for a command that leads a process group of its own, from before its
// start until it has ended. When every slot is taken, none is held (HoldsSlot is false) and the
// caller must not start the command: one that ran unregistered would outlive a tool ended by a
// signal. While the pid is unknown, signals are blocked in the calling thread, as for
// RunningCommandMark: Started (or the end of the registration) gives back the mask the
// registration found, so a thread starts each registration before it makes the next.
class RelayedGroup {
 public:
  RelayedGroup();
  ~RelayedGroup();
  RelayedGroup(const RelayedGroup&) = delete;
  RelayedGroup& operator=(const RelayedGroup&) = delete;

  bool HoldsSlot() const { return slot_ != nullptr; }
  // The command has started, leading the group `group`; signals reach this thread again.
  void Started(pid_t group);
  // The command has ended and is about to be reaped: its group is no longer signalled, as its id
  // is about to be free for the system to give to another process. The slot is free again.
  void Ended();

 private:
  void unblockSignals();

  std::atomic<pid_t>* slot_ = nullptr;
  sigset_t previousMask_;
  bool blocked_ = false;
};

// How a command uses the terminal, and so how a fatal signal reaches it.
enum class CommandKind {
  kCaptured,  // output in a pipe, in a session of its own; ends with the tool
  kAttached,  // on the tool's terminal, leading the foreground group; the tool waits for it
};

// Marks the start of a command; the mark stays while it runs. A fatal signal owed when the mark
// goes is raised again then, which ends the tool, unless a RunUnderWay holds it longer.
class RunningCommandMark {
 public:
  explicit RunningCommandMark(CommandKind kind = CommandKind::kCaptured);
  ~RunningCommandMark();
  RunningCommandMark(const RunningCommandMark&) = delete;
  RunningCommandMark& operator=(const RunningCommandMark&) = delete;

  // The command has started as `pid`.
  void Started(pid_t pid);
  // The command has ended and is about to be reaped: from now on no signal is passed to its pid or
  // group, which the reaping releases for the system to give to another process. A signal owed
  // still ends the tool when the mark goes; one that comes now ends it at once.
  void Ended();

 private:
  // Lets signals reach this thread again; once only.
  void unblockSignals();

  CommandKind kind_;
  // While the command has no pid, signals are blocked in the thread that starts it: a handler
  // running there could not wait for the pid, which only this thread can provide. Other threads
  // take them meanwhile.
  sigset_t previousMask_;
  bool blocked_ = false;
};

}  // namespace vhtool

#pragma once

#include <signal.h>
#include <sys/types.h>

namespace vhtool {

// How a fatal signal is dealt with once the running command has had its share.
enum class AfterFatalSignal {
  kEndTool,  // nothing else holds the signal: the tool ends with it now
  kWait,     // the signal is owed: the thread that started the command ends the tool with it
};

// Passes a fatal signal on to the command the tool runs, if any. Called from the signal handler,
// so it is async-signal-safe. A captured command gets the signal with its whole process group and
// the tool ends. A command that is still being started, its pid unknown, owes the signal to the
// thread starting it, which raises it again as soon as the pid is known. An attached
// (interactive) command gets the signal, and the tool ends with it once the command has ended.
AfterFatalSignal PassFatalSignalToCommand(int sig);

// For a signal that ends the tool at once, such as a crash: the running command is ended with
// SIGTERM, waiting for nothing but, at most 0.2 s, the pid of a command being started.
// Async-signal-safe.
void EndCommandWithTheTool();

// How a command uses the terminal, and so how a fatal signal reaches it.
enum class CommandKind {
  kCaptured,  // output in a pipe; ends with the tool
  kAttached,  // on the tool's terminal, in its foreground; the tool waits for it
};

// Marks the start of a command; the mark stays while it runs. A fatal signal owed when the mark
// goes is raised again then, which ends the tool.
class RunningCommandMark {
 public:
  explicit RunningCommandMark(CommandKind kind = CommandKind::kCaptured);
  ~RunningCommandMark();
  RunningCommandMark(const RunningCommandMark&) = delete;
  RunningCommandMark& operator=(const RunningCommandMark&) = delete;

  // The command has started as `pid`.
  void Started(pid_t pid);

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

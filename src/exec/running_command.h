#pragma once

#include <sys/types.h>

namespace vhtool {

// A fatal signal ends the running captured command together with the tool, which would otherwise
// leave it running without anyone to wait for it. Called from the signal handler: sends `sig` to
// the command, or, when a command is being started and has no pid yet, hands the signal to the
// starting thread and returns true; the caller must then return instead of ending the process,
// and the starting thread ends both as soon as the pid is known.
bool EndRunningCommand(int sig);

// Marks the start of a captured command; the mark stays while it runs.
class RunningCommandMark {
 public:
  RunningCommandMark();
  ~RunningCommandMark();
  RunningCommandMark(const RunningCommandMark&) = delete;
  RunningCommandMark& operator=(const RunningCommandMark&) = delete;

  // The command has started as `pid`.
  void Started(pid_t pid);
};

}  // namespace vhtool

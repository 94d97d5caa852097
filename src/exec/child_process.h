#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "base/error_value.h"

namespace vhtool {

class RelayedGroup;
class RunningCommandMark;

// Owns one started child until it has been waited for. A child still owned when the owner goes
// (a way out before the normal wait) is killed and waited for, so that none outlives its run and
// none is left as a zombie.
class ChildProcess {
 public:
  ChildProcess() = default;
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  ~ChildProcess();

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Whether the child has ended (or none is owned), without waiting and without releasing it.
  bool HasEnded() const;
  // The signal that stopped the child, while it is stopped; 0 while it runs, once it has ended,
  // and when none is owned.
  int StopSignal() const;
  // Sends a signal to the process group named after the child: everything a captured child
  // started and left in its group, the child too while it has not been waited for.
  void SignalGroup(int signal_number) const;
  // Waits for the end and gives its outcome (none for exit status 0); the child is then released.
  // With `waitStatus`, the raw wait status lands there once the child has been waited for (it stays
  // empty when the wait fails).
  ErrorValue Wait(std::optional<int>* waitStatus = nullptr);
  // The same for a child that `running` marks: the mark is told of the end before the child is
  // released, so that no signal meant for it can reach a process that gets its pid after it.
  ErrorValue Wait(RunningCommandMark& running, std::optional<int>* waitStatus = nullptr);
  // The same for a child whose group `relayed` registers: the group leaves the relay before the
  // child is released.
  ErrorValue Wait(RelayedGroup& relayed, std::optional<int>* waitStatus = nullptr);

 private:
  // Waits until the child has ended without releasing it, so that its pid still names nobody else.
  void AwaitEndUnreaped() const;
  void KillAndReap();

  pid_t pid_ = -1;
};

struct SpawnResult {
  ChildProcess child;
  ErrorValue error;  // set when the child could not be started; `child` then owns nothing
};

// Starts `path` with `words` as its argument list (words[0] first) and `environment` ("NAME=value"
// entries) as its environment, with the signal mask emptied and the usual signals at their
// defaults, whatever the calling thread has blocked or the tool has set. A NUL byte in `path` or a
// word fails the start with "invalid argument": nothing is started with a word cut short.

// The child shares the tool's standard input, output and error. It leads a process group of its
// own, whose id is its pid; with a `terminal` descriptor, it makes that group the terminal's
// foreground group before the program runs (see ForegroundJob).
SpawnResult SpawnAttached(const std::string& path, const std::vector<std::string>& words,
                          const std::vector<std::string>& environment, int terminal = -1);

struct CapturedStreams {
  int output_fd;  // becomes the child's standard output
  int error_fd;   // becomes its standard error
};

// The child's standard output and error are the given descriptors, its standard input the null
// device. It leads a session of its own, without a controlling terminal, and so a process group
// whose id is its pid: a program that asks the terminal for something (a password, a host key)
// fails at once instead of stopping on the tool's terminal.
SpawnResult SpawnCaptured(const std::string& path, const std::vector<std::string>& words,
                          const std::vector<std::string>& environment,
                          const CapturedStreams& streams);

}  // namespace vhtool

#include "exec/probe_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <thread>

#include "base/signals.h"
#include "exec/captured_streams.h"
#include "exec/child_process.h"
#include "exec/pipe.h"
#include "exec/process_group.h"
#include "exec/program_lookup.h"

namespace vhtool {
namespace {

using Clock = std::chrono::steady_clock;

// How often a probe looks at its stop request and its time while nothing arrives.
constexpr std::chrono::milliseconds kLookPeriod{20};

bool OutOfTime(Clock::time_point deadline, const std::stop_token& stop) {
  return stop.stop_requested() || Clock::now() >= deadline;
}

// Waits at most one look period for output; false once the pipe has ended.
bool ReadSome(int fd, std::string& firstLine, bool& lineEnded) {
  struct pollfd watched {
    fd, POLLIN, 0
  };
  const int ready = ::poll(&watched, 1, static_cast<int>(kLookPeriod.count()));
  if (ready <= 0) return true;
  char buffer[4096];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got < 0) return errno == EINTR || errno == EAGAIN;
  if (got == 0) return false;
  if (lineEnded) return true;  // the rest is read only so that the command never blocks on it
  const std::string_view piece(buffer, static_cast<std::size_t>(got));
  const std::size_t end = piece.find_first_of("\r\n");
  const std::string_view kept = piece.substr(0, end);
  firstLine.append(kept.substr(0, kProbeLineBytes - std::min(kProbeLineBytes, firstLine.size())));
  lineEnded = end != std::string_view::npos || firstLine.size() >= kProbeLineBytes;
  return true;
}

// SIGTERM to the group, SIGKILL to what is left of it once the grace has passed.
void StopGroup(const ChildProcess& child) {
  child.SignalGroup(SIGTERM);
  const Clock::time_point killAt = Clock::now() + kStopGrace;
  while (ProcessGroupHasLiveMembers(child.pid()) && Clock::now() < killAt) {
    std::this_thread::sleep_for(kLookPeriod / 4);
  }
  child.SignalGroup(SIGKILL);
}

}  // namespace

ProbeOutcome RunProbe(const CommandWords& command, Clock::time_point deadline,
                      std::stop_token stop) {
  ProbeOutcome outcome;
  if (command.error || command.words.empty()) return outcome;
  const ProgramLookup program = FindProgram(command.words.front(), command.environment.Get("PATH"));
  if (program.error) return outcome;
  PipeEnds outputPipe;
  if (OpenPipe(outputPipe)) return outcome;
  UniqueFd nothing(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (nothing.Get() < 0) return outcome;
  // Several probes run at once: each holds a slot of its own, through which a signal that ends the
  // tool ends its group too. With no slot left the probe is not started, and reads as unknown.
  RelayedGroup relayed;
  if (!relayed.HoldsSlot()) return outcome;
  SpawnResult started = SpawnCaptured(program.path, command.words, command.environment.Entries(),
                                      {outputPipe.write.Get(), nothing.Get()});
  if (started.error) return outcome;
  relayed.Started(started.child.pid());
  outputPipe.write.Reset();
  nothing.Reset();
  ChildProcess& child = started.child;

  bool lineEnded = false;
  bool stopped = false;
  // A process the command left behind may hold the pipe open after it, as long as it likes: the
  // command's own end counts, and what it wrote before it is read for a moment longer.
  std::optional<Clock::time_point> drainEnd;
  while (ReadSome(outputPipe.read.Get(), outcome.firstLine, lineEnded)) {
    if (OutOfTime(deadline, stop)) {
      stopped = true;
      break;
    }
    if (!drainEnd && child.HasEnded()) drainEnd = Clock::now() + kDrainLimit;
    if (drainEnd && Clock::now() >= *drainEnd) break;
  }
  while (!stopped && !child.HasEnded()) {
    if (OutOfTime(deadline, stop)) {
      stopped = true;
      break;
    }
    std::this_thread::sleep_for(kLookPeriod / 4);
  }
  if (stopped) {
    StopGroup(child);
    child.Wait(relayed);
    return {};
  }
  std::optional<int> waitStatus;
  child.Wait(relayed, &waitStatus);
  outcome.exited = waitStatus && WIFEXITED(*waitStatus);
  outcome.succeeded = outcome.exited && WEXITSTATUS(*waitStatus) == 0;
  return outcome;
}

}  // namespace vhtool

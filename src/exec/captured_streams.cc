#include "exec/captured_streams.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "base/signals.h"
#include "base/unique_fd.h"
#include "exec/bounded_tail.h"
#include "exec/process_group.h"

namespace vhtool {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadSize = 64 * 1024;
// How often a running command is looked at for its end and for a cancel request.
constexpr std::chrono::milliseconds kCheckPeriod{50};
// With both pipes at their end the command is about to end too: looked at more often, so that a
// run does not take longer than its command.
constexpr std::chrono::milliseconds kEndingCheckPeriod{5};

// Stops the command's process group once a stop is requested: SIGTERM, then SIGKILL when a
// process of the group outlives the grace period, or at once on a kill request. The command itself
// may have ended meanwhile: what it started in its group is stopped all the same.
class GroupStop {
 public:
  explicit GroupStop(const ChildProcess& child) : child_(child) {}

  void Update(bool requested, bool killNow, Clock::time_point now) {
    if (!requested || killed_) return;
    if (killNow) {
      Kill();
    } else if (!terminated_) {
      child_.SignalGroup(SIGTERM);
      terminated_ = true;
      terminatedAt_ = now;
    } else if (now - terminatedAt_ >= kStopGrace) {
      // Only a process of the group can be left by now: the run would have ended otherwise.
      Kill();
    }
  }

  void Kill() {
    child_.SignalGroup(SIGKILL);
    killed_ = true;
  }

  // Whether the stop leaves nothing to do once the command has ended: none was requested, the
  // group has been killed, or nothing of it runs any more.
  bool Over() const { return !terminated_ || killed_ || !ProcessGroupHasLiveMembers(child_.pid()); }

 private:
  const ChildProcess& child_;
  bool terminated_ = false;
  Clock::time_point terminatedAt_{};
  bool killed_ = false;
};

int Milliseconds(std::chrono::milliseconds period) { return static_cast<int>(period.count()); }

// A descriptor that becomes readable when the child ends, so that the wait for its end after its
// output has ended takes no longer than the end itself; none where the system has no such thing,
// and the end is then looked for every kEndingCheckPeriod.
UniqueFd EndNotice(const ChildProcess& child) {
#if defined(SYS_pidfd_open)
  return UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, child.pid(), 0)));
#else
  (void)child;
  return UniqueFd();
#endif
}

}  // namespace

CapturedStreamsEnd ReadCapturedStreams(const ChildProcess& child, int output_fd, int error_fd,
                                       OutputChannel& output) {
  constexpr int kOutput = 0;
  constexpr int kStreams = 2;
  const UniqueFd endNotice = EndNotice(child);
  // The two streams, then the notice of the end, which poll passes over once the end is seen.
  pollfd streams[kStreams + 1] = {
      {output_fd, POLLIN, 0}, {error_fd, POLLIN, 0}, {endNotice.Get(), POLLIN, 0}};
  BoundedTail errors(kErrorTailBytes);
  // Read into, sent and given back by the receiver of the output in turn, so that no piece is
  // copied or allocated on its way.
  std::string buffer;
  bool receiving = true;
  GroupStop stop(child);
  int stopSignal = 0;
  bool ended = false;
  Clock::time_point endedAt{};
  // Once the command has ended, only what is already in the pipes is read; then the run waits
  // only for a stop to be over.
  bool drained = false;
  // While output pours in, the command is looked at for its end or a stop only now and then: each
  // look costs two system calls, and a command that writes has neither ended nor stopped.
  bool pouring = false;
  Clock::time_point lookedAt{};

  for (;;) {
    const Clock::time_point now = Clock::now();
    const bool look = !pouring || now - lookedAt >= kEndingCheckPeriod;
    if (look) lookedAt = now;
    if (look && !ended && child.HasEnded()) {
      ended = true;
      endedAt = now;
      streams[kStreams].fd = -1;
    }
    if (look && !ended && stopSignal == 0) {
      // A stopped command would hold the run for ever, as nothing of the tool continues it: it is
      // ended with its group, and the run reports the stop.
      stopSignal = child.StopSignal();
      if (stopSignal != 0) stop.Kill();
    }
    // A command must not outlive the tool, which ends once the run's end is recorded.
    stop.Update(output.CancelRequested() || OwedFatalSignal() != 0, output.KillRequested(), now);
    const bool bothAtEnd = streams[0].fd < 0 && streams[1].fd < 0;
    pouring = false;
    if (ended && (bothAtEnd || now - endedAt >= kDrainLimit)) drained = true;
    if (drained && stop.Over()) break;
    const int timeout = drained     ? Milliseconds(kCheckPeriod)
                        : ended     ? 0
                        : bothAtEnd ? Milliseconds(kEndingCheckPeriod)
                                    : Milliseconds(kCheckPeriod);
    const int ready = ::poll(streams, kStreams + 1, timeout);
    if (ready < 0) {
      if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
      continue;
    }
    if (ready == 0) {
      if (ended) drained = true;
      continue;
    }
    for (int i = 0; i < kStreams; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      buffer.resize(kReadSize);
      const ssize_t count = ::read(streams[i].fd, buffer.data(), buffer.size());
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        // A negative descriptor is one poll passes over.
        streams[i].fd = -1;
        continue;
      }
      buffer.resize(static_cast<std::size_t>(count));
      pouring = true;
      if (i == kOutput) {
        if (receiving) receiving = output.SendReusing(buffer);
      } else {
        errors.Append(buffer);
      }
    }
  }
  return {errors.Take(), stopSignal};
}

}  // namespace vhtool

#include "exec/captured_streams.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "exec/bounded_tail.h"

namespace vhtool {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadSize = 64 * 1024;
// How often a running command is looked at for its end and for a cancel request.
constexpr std::chrono::milliseconds kCheckPeriod{50};
// With both pipes at their end the command is about to end too: looked at more often, so that a
// run does not take longer than its command.
constexpr std::chrono::milliseconds kEndingCheckPeriod{5};

// Stops the command's process group once a stop is requested: SIGTERM, then SIGKILL when the
// command outlives the grace period or a kill is requested. A command that has already ended is left alone, and with it
// whatever it left running.
class GroupStop {
 public:
  explicit GroupStop(const ChildProcess& child) : child_(child) {}

  void Update(bool requested, bool killNow, bool ended, Clock::time_point now) {
    if (!requested || ended || killed_) return;
    if (killNow) {
      child_.SignalGroup(SIGKILL);
      killed_ = true;
    } else if (!terminated_) {
      child_.SignalGroup(SIGTERM);
      terminated_ = true;
      terminatedAt_ = now;
    } else if (now - terminatedAt_ >= kStopGrace) {
      child_.SignalGroup(SIGKILL);
      killed_ = true;
    }
  }

 private:
  const ChildProcess& child_;
  bool terminated_ = false;
  Clock::time_point terminatedAt_{};
  bool killed_ = false;
};

int Milliseconds(std::chrono::milliseconds period) { return static_cast<int>(period.count()); }

}  // namespace

std::string ReadCapturedStreams(const ChildProcess& child, int output_fd, int error_fd,
                                OutputChannel& output) {
  constexpr int kOutput = 0;
  pollfd streams[2] = {{output_fd, POLLIN, 0}, {error_fd, POLLIN, 0}};
  BoundedTail errors(kErrorTailBytes);
  std::vector<char> buffer(kReadSize);
  bool receiving = true;
  GroupStop stop(child);
  bool ended = false;
  Clock::time_point endedAt{};

  for (;;) {
    const Clock::time_point now = Clock::now();
    if (!ended && child.HasEnded()) {
      ended = true;
      endedAt = now;
    }
    stop.Update(output.CancelRequested(), output.KillRequested(), ended, now);
    const bool bothAtEnd = streams[0].fd < 0 && streams[1].fd < 0;
    if (ended && (bothAtEnd || now - endedAt >= kDrainLimit)) break;
    // Once the command has ended, only what is already in the pipes is read.
    const int timeout = ended       ? 0
                        : bothAtEnd ? Milliseconds(kEndingCheckPeriod)
                                    : Milliseconds(kCheckPeriod);
    const int ready = ::poll(streams, 2, timeout);
    if (ready < 0) {
      if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
      continue;
    }
    if (ready == 0) {
      if (ended) break;
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      const ssize_t count = ::read(streams[i].fd, buffer.data(), buffer.size());
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        // A negative descriptor is one poll passes over.
        streams[i].fd = -1;
        continue;
      }
      const std::string_view piece(buffer.data(), static_cast<std::size_t>(count));
      if (i == kOutput) {
        if (receiving) receiving = output.Send(std::string(piece));
      } else {
        errors.Append(piece);
      }
    }
  }
  return errors.Take();
}

}  // namespace vhtool

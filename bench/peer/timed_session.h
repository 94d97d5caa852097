#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_session.h"

namespace vhtool::bench {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration);

// Runs `sh -c script args...` with `env` as its whole environment, as a shell runs a pipeline,
// and times it until waitpid returns; none when it could not start or did not exit 0. The
// yardstick the captures are held against.
std::optional<double> TimeShellScript(const std::string& script, std::vector<std::string> args,
                                      std::vector<std::string> env);

// What one key press cost the program.
struct KeyTiming {
  // From sending the key to reading the first byte of the answer.
  Clock::duration first_byte{};
  // From sending the key to reading the last byte before the output fell quiet.
  Clock::duration last_byte{};
  std::size_t bytes = 0;
  // CPU time the program spent on the key, up to the end of the quiet period.
  Clock::duration cpu{};
};

// A terminal session that notes when output was read. The harness reads only inside its Wait*
// calls and checks their condition after every chunk, so a condition that looks at the size of
// the output sees each chunk as it comes in: that is where the time stamps are taken. They are
// taken before the condition does any work of its own, so a slow check of the screen delays at
// most the reading of the next chunk, never the stamp of the current one.
class TimedSession {
 public:
  explicit TimedSession(const e2e::SessionOptions& options);

  // Just before the program was forked.
  Clock::time_point Started() const { return started_; }
  // When output was last seen to grow, by one of the calls below.
  Clock::time_point LastOutput() const { return last_read_; }
  // Reads output until done() holds; then the time the chunk that made it hold was read.
  std::optional<Clock::time_point> WaitUntil(const std::function<bool()>& done,
                                             std::chrono::milliseconds timeout);
  // Reads output until none has come for `quiet`; false if the output never stopped in time.
  bool WaitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);
  // Presses the key and reads the answer until the output falls quiet. Nothing when no output
  // came within `timeout`.
  std::optional<KeyTiming> PressAndTime(e2e::Key key, std::chrono::milliseconds quiet,
                                        std::chrono::milliseconds timeout);
  // The same for typed characters, sent in one write as a terminal sends a typed key.
  std::optional<KeyTiming> TypeAndTime(std::string_view utf8, std::chrono::milliseconds quiet,
                                       std::chrono::milliseconds timeout);
  // Presses the key and waits for the process to end; the time from the key to the exit.
  std::optional<Clock::duration> PressUntilExit(e2e::Key key, std::chrono::milliseconds timeout);
  // The process's peak resident set size (VmHWM), which only the living process can report: a
  // parent's rusage for its children would mix in what the parent itself had when it forked.
  std::optional<long> PeakMemoryKiB() const;
  // CPU time the process has used so far, all its threads together (from schedstat, in
  // nanoseconds). Unlike the times above it hardly depends on what else the machine is doing.
  std::optional<Clock::duration> CpuTime() const;

  e2e::TerminalSession& Terminal() { return terminal_; }

 private:
  // Stamps the arrival of output that has not been seen yet.
  void Observe();
  // What PressAndTime and TypeAndTime share: send() puts the key on its way.
  std::optional<KeyTiming> SendAndTime(const std::function<void()>& send,
                                       std::chrono::milliseconds quiet,
                                       std::chrono::milliseconds timeout);

  // Declared first, so that it is taken before the session forks.
  Clock::time_point started_;
  e2e::TerminalSession terminal_;
  std::size_t seen_ = 0;
  Clock::time_point last_read_;
};

}  // namespace vhtool::bench

#include "timed_session.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "c_strings.h"

namespace vhtool::bench {

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

std::optional<double> TimeShellScript(const std::string& script, std::vector<std::string> args,
                                      std::vector<std::string> env) {
  args.insert(args.begin(), {"sh", "-c", script});
  std::vector<char*> argv = e2e::NullTerminated(args);
  std::vector<char*> envp = e2e::NullTerminated(env);
  const Clock::time_point started = Clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), envp.data()) != 0) {
    return std::nullopt;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  const Clock::time_point ended = Clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return Milliseconds(ended - started);
}

TimedSession::TimedSession(const e2e::SessionOptions& options)
    : started_(Clock::now()), terminal_(options), last_read_(started_) {}

void TimedSession::Observe() {
  // Growth is judged by total size alone, so calling this again without new output leaves the
  // stamp untouched.
  const std::size_t size = terminal_.Output().size();
  if (size == seen_) return;
  seen_ = size;
  last_read_ = Clock::now();
}

std::optional<Clock::time_point> TimedSession::WaitUntil(const std::function<bool()>& done,
                                                         std::chrono::milliseconds timeout) {
  const bool held = terminal_.WaitFor(
      [&] {
        Observe();
        return done();
      },
      timeout);
  if (!held) return std::nullopt;
  // If done() held at once without new output, this stamp is older than the call.
  return last_read_;
}

bool TimedSession::WaitForQuiet(std::chrono::milliseconds quiet,
                                std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  Observe();
  for (;;) {
    const std::size_t before = seen_;
    const bool more = terminal_.WaitFor(
        [&] {
          Observe();
          return seen_ != before;
        },
        quiet);
    if (!more) return true;
    // Checked only after a round that brought output, so silence that begins just before the
    // deadline still counts and the call can overrun timeout by about one quiet period.
    if (Clock::now() >= deadline) return false;
  }
}

std::optional<KeyTiming> TimedSession::PressAndTime(e2e::Key key, std::chrono::milliseconds quiet,
                                                    std::chrono::milliseconds timeout) {
  return SendAndTime([&] { terminal_.Press(key); }, quiet, timeout);
}

std::optional<KeyTiming> TimedSession::TypeAndTime(std::string_view utf8,
                                                   std::chrono::milliseconds quiet,
                                                   std::chrono::milliseconds timeout) {
  return SendAndTime([&] { terminal_.Type(utf8); }, quiet, timeout);
}

std::optional<KeyTiming> TimedSession::SendAndTime(const std::function<void()>& send,
                                                   std::chrono::milliseconds quiet,
                                                   std::chrono::milliseconds timeout) {
  Observe();
  const std::size_t before = seen_;
  const std::optional<Clock::duration> cpu_before = CpuTime();
  const Clock::time_point sent = Clock::now();
  send();
  const bool answered = terminal_.WaitFor(
      [&] {
        Observe();
        return seen_ != before;
      },
      timeout);
  if (!answered) return std::nullopt;
  KeyTiming timing;
  timing.first_byte = last_read_ - sent;
  // The stamp of the last chunk, not the end of the quiet period that proves it was the last.
  if (!WaitForQuiet(quiet, timeout)) return std::nullopt;
  timing.last_byte = last_read_ - sent;
  timing.bytes = seen_ - before;
  const std::optional<Clock::duration> cpu_after = CpuTime();
  if (cpu_before && cpu_after) timing.cpu = *cpu_after - *cpu_before;
  return timing;
}

std::optional<Clock::duration> TimedSession::PressUntilExit(e2e::Key key,
                                                            std::chrono::milliseconds timeout) {
  Observe();
  const Clock::time_point sent = Clock::now();
  terminal_.Press(key);
  Clock::time_point ended{};
  const bool exited = terminal_.WaitFor(
      [&] {
        if (!terminal_.ExitStatus().has_value()) return false;
        // Stamped inside the condition, when the exit status is first seen, rather than after
        // WaitFor returns.
        ended = Clock::now();
        return true;
      },
      timeout);
  if (!exited) return std::nullopt;
  return ended - sent;
}

std::optional<long> TimedSession::PeakMemoryKiB() const {
  std::ifstream status("/proc/" + std::to_string(terminal_.Pid()) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) != 0) continue;
    // Skips the six characters of "VmHWM:"; the extraction then passes over the padding and stops
    // before the unit.
    std::istringstream fields(line.substr(6));
    long kib = 0;
    if (fields >> kib) return kib;
  }
  return std::nullopt;
}

std::optional<Clock::duration> TimedSession::CpuTime() const {
  namespace fs = std::filesystem;
  const fs::path tasks = "/proc/" + std::to_string(terminal_.Pid()) + "/task";
  std::error_code ec;
  long long total_ns = 0;
  bool any = false;
  for (auto it = fs::directory_iterator(tasks, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::ifstream schedstat(it->path() / "schedstat");
    long long on_cpu_ns = 0;
    // A thread can end between the listing and this read; it is then skipped.
    if (schedstat >> on_cpu_ns) {
      total_ns += on_cpu_ns;
      any = true;
    }
  }
  // Tells a process with no readable thread from one that has used zero CPU time.
  if (!any) return std::nullopt;
  return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(total_ns));
}

}  // namespace vhtool::bench

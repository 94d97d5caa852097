#include "exec/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/signals.h"
#include "exec/error_text.h"

// glibc 2.35 and later make the child take the terminal as part of the start.
#ifdef __GLIBC__
#if __GLIBC_PREREQ(2, 35)
#define VHTOOL_SPAWN_TAKES_TERMINAL 1
#endif
#endif

namespace vhtool {
namespace {

// Where a child runs.
enum class Placement {
  // Leading a process group of its own in the tool's session, on its terminal: the tool can hand
  // the terminal to that group, and pass a signal on to everything the child started in it.
  kOwnGroup,
  // Leading a session of its own, and so a process group whose id is its pid, without a
  // controlling terminal: the terminal's signals never reach it, opening /dev/tty fails at once,
  // and reading or writing the tool's terminal cannot stop it.
  kOwnSession,
};

class SpawnAttributes {
 public:
  SpawnAttributes() { initialised_ = ::posix_spawnattr_init(&attributes_) == 0; }
  ~SpawnAttributes() {
    if (initialised_) ::posix_spawnattr_destroy(&attributes_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  // Returns 0 or an errno value.
  int Prepare(Placement placement) {
    if (!initialised_) return ENOMEM;
    sigset_t empty;
    sigemptyset(&empty);
    const sigset_t defaulted = CommandDefaultSignals();
    if (int error = ::posix_spawnattr_setsigmask(&attributes_, &empty)) return error;
    if (int error = ::posix_spawnattr_setsigdefault(&attributes_, &defaulted)) return error;
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    // Either way the child leads its process group, whose id is its pid, known as soon as the pid
    // is; a new session's leader leads its group by itself.
    if (placement == Placement::kOwnSession) {
      flags |= POSIX_SPAWN_SETSID;
    } else {
      if (int error = ::posix_spawnattr_setpgroup(&attributes_, 0)) return error;
      flags |= POSIX_SPAWN_SETPGROUP;
    }
    return ::posix_spawnattr_setflags(&attributes_, flags);
  }
  const posix_spawnattr_t* Get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
  bool initialised_ = false;
};

class FileActions {
 public:
  FileActions() { initialised_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
  ~FileActions() {
    if (initialised_) ::posix_spawn_file_actions_destroy(&actions_);
  }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;

  // Returns 0 or an errno value.
  int Capture(const CapturedStreams& streams) {
    if (!initialised_) return ENOMEM;
    // The pipes go first: should one sit on descriptor 0 or 2, the later steps replace only an old
    // copy. An error pipe on 1 would be replaced by the output before it is copied; pipes are
    // made output first and take the lowest free numbers, so it cannot sit there.
    if (streams.error_fd == STDOUT_FILENO && streams.output_fd != STDOUT_FILENO) return EINVAL;
    if (int error =
            ::posix_spawn_file_actions_adddup2(&actions_, streams.output_fd, STDOUT_FILENO)) {
      return error;
    }
    if (int error =
            ::posix_spawn_file_actions_adddup2(&actions_, streams.error_fd, STDERR_FILENO)) {
      return error;
    }
    return ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }

  // Returns 0 or an errno value. The child makes its group the foreground group of `terminal`
  // before it runs the program, so that it can read the terminal from its first instruction on.
  // Where the C library cannot, the caller's own tcsetpgrp after the start has to do.
  int TakeTerminal(int terminal) {
    if (!initialised_) return ENOMEM;
#ifdef VHTOOL_SPAWN_TAKES_TERMINAL
    return ::posix_spawn_file_actions_addtcsetpgrp_np(&actions_, terminal);
#else
    (void)terminal;
    return 0;
#endif
  }
  const posix_spawn_file_actions_t* Get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  bool initialised_ = false;
};

std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

ErrorValue StartFailure(const std::string& path, int error) {
  return DescribeStartFailure(path, error);
}

bool HoldsNul(const std::string& text) { return text.find('\0') != std::string::npos; }

SpawnResult Spawn(const std::string& path, const std::vector<std::string>& words,
                  const std::vector<std::string>& environment, const FileActions* actions,
                  Placement placement) {
  // The system would see each such string only up to its first NUL byte: refused, as the kernel
  // refuses what it cannot take, rather than started with a word cut short.
  if (HoldsNul(path) || std::any_of(words.begin(), words.end(), HoldsNul)) {
    return {ChildProcess(), StartFailure(path, EINVAL)};
  }
  SpawnAttributes attributes;
  if (int error = attributes.Prepare(placement)) {
    return {ChildProcess(), StartFailure(path, error)};
  }
  std::vector<std::string> arguments = words;
  std::vector<std::string> entries = environment;
  std::vector<char*> argv = NullTerminated(arguments);
  std::vector<char*> envp = NullTerminated(entries);
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, path.c_str(), actions != nullptr ? actions->Get() : nullptr,
                                  attributes.Get(), argv.data(), envp.data());
  if (error != 0) return {ChildProcess(), StartFailure(path, error)};
  return {ChildProcess(pid), std::nullopt};
}

}  // namespace

ChildProcess::~ChildProcess() { KillAndReap(); }

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    KillAndReap();
    pid_ = std::exchange(other.pid_, -1);
  }
  return *this;
}

ErrorValue ChildProcess::Wait(std::optional<int>* waitStatus) {
  if (pid_ <= 0) return "wait: no child process";
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(pid_, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  pid_ = -1;
  if (reaped < 0) return "wait: " + DescribeErrno(errno);
  if (waitStatus != nullptr) *waitStatus = status;
  return DescribeWaitStatus(status);
}

void ChildProcess::AwaitEndUnreaped() const {
  if (pid_ <= 0) return;
  siginfo_t info{};
  // WNOWAIT: ended, but not yet released, so its pid still names nobody else.
  while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 &&
         errno == EINTR) {
  }
}

ErrorValue ChildProcess::Wait(RunningCommandMark& running, std::optional<int>* waitStatus) {
  AwaitEndUnreaped();
  running.Ended();
  return Wait(waitStatus);
}

ErrorValue ChildProcess::Wait(RelayedGroup& relayed, std::optional<int>* waitStatus) {
  AwaitEndUnreaped();
  relayed.Ended();
  return Wait(waitStatus);
}

bool ChildProcess::HasEnded() const {
  if (pid_ <= 0) return true;
  siginfo_t info{};
  // WNOWAIT leaves the child waitable: its pid, and the group named after it, stay reserved until
  // Wait, so a signal to the group can never reach a stranger.
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    return errno != EINTR;
  }
  return info.si_pid != 0;
}

int ChildProcess::StopSignal() const {
  if (pid_ <= 0) return 0;
  siginfo_t info{};
  // WNOWAIT here too: the stop is still reported on the next look, and the end after it.
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED | WNOHANG | WNOWAIT) != 0) return 0;
  return info.si_pid != 0 && info.si_code == CLD_STOPPED ? info.si_status : 0;
}

void ChildProcess::SignalGroup(int signal_number) const {
  if (pid_ > 0) ::kill(-pid_, signal_number);
}

void ChildProcess::KillAndReap() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  (void)Wait();
}

SpawnResult SpawnAttached(const std::string& path, const std::vector<std::string>& words,
                          const std::vector<std::string>& environment, int terminal) {
  FileActions actions;
  if (terminal >= 0) {
    if (int error = actions.TakeTerminal(terminal)) {
      return {ChildProcess(), StartFailure(path, error)};
    }
  }
  return Spawn(path, words, environment, &actions, Placement::kOwnGroup);
}

SpawnResult SpawnCaptured(const std::string& path, const std::vector<std::string>& words,
                          const std::vector<std::string>& environment,
                          const CapturedStreams& streams) {
  FileActions actions;
  if (int error = actions.Capture(streams)) return {ChildProcess(), StartFailure(path, error)};
  return Spawn(path, words, environment, &actions, Placement::kOwnSession);
}

}  // namespace vhtool

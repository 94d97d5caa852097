#include "exec/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "exec/environment.h"
#include "exec/error_text.h"

namespace vhtool {
namespace {

constexpr int kDefaultedSignals[] = {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH};

class SpawnAttributes {
 public:
  SpawnAttributes() { initialised_ = ::posix_spawnattr_init(&attributes_) == 0; }
  ~SpawnAttributes() {
    if (initialised_) ::posix_spawnattr_destroy(&attributes_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  // Returns 0 or an errno value.
  int Prepare() {
    if (!initialised_) return ENOMEM;
    sigset_t empty;
    sigemptyset(&empty);
    sigset_t defaulted;
    sigemptyset(&defaulted);
    for (int signal_number : kDefaultedSignals) sigaddset(&defaulted, signal_number);
    if (int error = ::posix_spawnattr_setsigmask(&attributes_, &empty)) return error;
    if (int error = ::posix_spawnattr_setsigdefault(&attributes_, &defaulted)) return error;
    return ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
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
  int CaptureOutput(int output_fd) {
    if (!initialised_) return ENOMEM;
    // The output goes first: should the pipe sit on descriptor 0 or 2, the opens below replace
    // only the old copy.
    if (int error = ::posix_spawn_file_actions_adddup2(&actions_, output_fd, STDOUT_FILENO)) {
      return error;
    }
    if (int error =
            ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0)) {
      return error;
    }
    return ::posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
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
  return "fork/exec " + path + ": " + DescribeErrno(error);
}

SpawnResult Spawn(const std::string& path, const std::vector<std::string>& words,
                  const FileActions* actions) {
  SpawnAttributes attributes;
  if (int error = attributes.Prepare()) return {ChildProcess(), StartFailure(path, error)};
  std::vector<std::string> arguments = words;
  std::vector<std::string> environment = EnvironmentSnapshot();
  std::vector<char*> argv = NullTerminated(arguments);
  std::vector<char*> envp = NullTerminated(environment);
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

ErrorValue ChildProcess::Wait() {
  if (pid_ <= 0) return "wait: no child process";
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(pid_, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  pid_ = -1;
  if (reaped < 0) return "wait: " + DescribeErrno(errno);
  return DescribeWaitStatus(status);
}

void ChildProcess::KillAndReap() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  (void)Wait();
}

SpawnResult SpawnAttached(const std::string& path, const std::vector<std::string>& words) {
  return Spawn(path, words, nullptr);
}

SpawnResult SpawnCaptured(const std::string& path, const std::vector<std::string>& words,
                          int output_fd) {
  FileActions actions;
  if (int error = actions.CaptureOutput(output_fd)) {
    return {ChildProcess(), StartFailure(path, error)};
  }
  return Spawn(path, words, &actions);
}

}  // namespace vhtool

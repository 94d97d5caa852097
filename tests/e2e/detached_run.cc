#include "detached_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "c_strings.h"
#include "hidden_directory.h"

namespace vhtool::e2e {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), "RunDetached: " + what);
}

// Closes the descriptor it holds on destruction.
class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  // With copying deleted and no move constructor, functions hand out an OwnedFd only as a
  // temporary, which C++17 builds in place; returning a named local would not compile.
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  // Lets RunDetached fill descriptors it declared empty. The source is set to -1, so its
  // destructor does not close the descriptor a second time.
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

OwnedFd OpenOrThrow(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0) ThrowErrno("open " + path);
  return OwnedFd(fd);
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Everything the program left in the terminal, read from its master side once it has ended.
std::string Drain(int master) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return bytes;  // EAGAIN: nothing more; EIO: no slave open any more
    }
  }
}

// Exit status 3 stays 3; an end by signal 9 becomes 128 + 9 = 137.
std::optional<int> DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return std::nullopt;
}

}  // namespace

DetachedRun RunDetached(const SessionOptions& options, Stream input, Stream output,
                        const std::string& dir, std::chrono::milliseconds timeout) {
  OwnedFd master;
  OwnedFd slave;
  if (input == Stream::kTerminal || output == Stream::kTerminal) {
    master = OwnedFd(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (master.get() < 0) ThrowErrno("posix_openpt");
    if (::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0) ThrowErrno("unlockpt");
    const char* name = ::ptsname(master.get());
    if (name == nullptr) ThrowErrno("ptsname");
    slave = OpenOrThrow(name, O_RDWR | O_NOCTTY);
    if (::fcntl(master.get(), F_SETFL, O_NONBLOCK) != 0) ThrowErrno("fcntl");
  }
  const std::string outPath = dir + "/detached.out";
  const std::string errPath = dir + "/detached.err";
  const auto open = [&](Stream stream, int flags, const std::string& file) -> OwnedFd {
    switch (stream) {
      case Stream::kNull:
        return OpenOrThrow("/dev/null", flags);
      case Stream::kFile:
        return OpenOrThrow(file, flags | O_CREAT | O_TRUNC);
      case Stream::kTerminal:
        return OwnedFd(::fcntl(slave.get(), F_DUPFD_CLOEXEC, 3));
    }
    return OwnedFd();
  };
  const OwnedFd in = open(input, O_RDONLY, "");
  const OwnedFd out = open(output, O_WRONLY, outPath);
  const OwnedFd err = OpenOrThrow(errPath, O_WRONLY | O_CREAT | O_TRUNC);

  // Everything the child needs is made before the fork: after it, only async-signal-safe calls.
  std::vector<std::string> words{options.program};
  words.insert(words.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv = NullTerminated(words);
  std::vector<std::string> variables;
  for (const auto& [name, value] : options.env) variables.push_back(name + "=" + value);
  std::vector<char*> envp = NullTerminated(variables);

  const std::string devPts = options.dev_dir + "/pts";

  const pid_t pid = ::fork();
  if (pid < 0) ThrowErrno("fork");
  if (pid == 0) {
    if (::setsid() < 0) ::_exit(126);
    if (!options.hidden_dir.empty() && !HideDirectoryInChild(options.hidden_dir.c_str())) {
      ::_exit(126);
    }
    if (!options.dev_dir.empty() && !CoverDevInChild(options.dev_dir.c_str(), devPts.c_str())) {
      ::_exit(126);
    }
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    if (::dup2(in.get(), 0) < 0 || ::dup2(out.get(), 1) < 0 || ::dup2(err.get(), 2) < 0) {
      ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }

  DetachedRun run;
  const OwnedFd exited(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (exited.get() < 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ThrowErrno("pidfd_open");
  }
  pollfd wait{exited.get(), POLLIN, 0};
  int ready = 0;
  do {
    ready = ::poll(&wait, 1, static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (ready > 0) run.status = DecodeStatus(status);

  if (master.get() >= 0) run.terminal = Drain(master.get());
  run.err = ReadWhole(errPath);
  run.out = output == Stream::kTerminal ? run.terminal : ReadWhole(outPath);
  return run;
}

}  // namespace vhtool::e2e

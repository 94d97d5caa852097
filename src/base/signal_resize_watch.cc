// SIGWINCH, turned into something a wait for input can watch.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "base/signals.h"

namespace vhtool {
namespace {

// The pipe's writing end, for the handler: a signal handler can reach nothing else.
std::atomic<int> resizeWriteFd{-1};

void OnResize(int) {
  const int savedErrno = errno;
  const int fd = resizeWriteFd.load();
  // A full pipe already says that the size changed.
  if (fd >= 0) {
    const ssize_t written = ::write(fd, "", 1);
    static_cast<void>(written);
  }
  errno = savedErrno;
}

}  // namespace

ResizeWatch::ResizeWatch() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  read_.Reset(ends[0]);
  write_.Reset(ends[1]);
  resizeWriteFd.store(write_.Get());
  struct sigaction action {};
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  installed_ = ::sigaction(SIGWINCH, &action, &previous_) == 0;
}

ResizeWatch::~ResizeWatch() {
  if (installed_) ::sigaction(SIGWINCH, &previous_, nullptr);
  resizeWriteFd.store(-1);
}

bool ResizeWatch::Take() {
  if (read_.Get() < 0) return false;
  bool changed = false;
  char drained[64];
  while (::read(read_.Get(), drained, sizeof drained) > 0) changed = true;
  return changed;
}

}  // namespace vhtool

#include "exec/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "exec/error_text.h"

namespace vhtool {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) Reset(other.Release());
  return *this;
}

void UniqueFd::Reset(int fd) {
  // Retrying close after EINTR could close a descriptor another thread just received.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

int UniqueFd::Release() { return std::exchange(fd_, -1); }

ErrorValue OpenPipe(PipeEnds& ends) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return "pipe: " + DescribeErrno(errno);
  ends.read.Reset(fds[0]);
  ends.write.Reset(fds[1]);
  return std::nullopt;
}

}  // namespace vhtool

#include "base/unique_fd.h"

#include <unistd.h>

#include <utility>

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

}  // namespace vhtool

#include "config/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "base/unique_fd.h"

namespace vhtool {
namespace {

constexpr char kTooLarge[] = "larger than 16 MiB";

ReadFileResult Refused(std::string error) {
  ReadFileResult result;
  result.error = std::move(error);
  return result;
}

}  // namespace

ReadFileResult ReadWholeFile(const std::string& path) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. O_NOCTTY: a terminal
  // device must not become the controlling terminal by being named here.
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.Get() < 0) {
    ReadFileResult result = Refused(std::strerror(errno));
    result.missing = errno == ENOENT;
    return result;
  }
  struct stat status;
  if (::fstat(file.Get(), &status) != 0) return Refused(std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return Refused("not a regular file");
  if (status.st_size > static_cast<off_t>(kMaxConfigFileBytes)) return Refused(kTooLarge);

  ReadFileResult result;
  result.opened = true;
  result.bytes.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
    if (n > 0) {
      // The file may have grown since fstat looked at it.
      if (result.bytes.size() + static_cast<std::size_t>(n) > kMaxConfigFileBytes) {
        return Refused(kTooLarge);
      }
      result.bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return result;
    } else if (errno != EINTR) {
      result.error = std::strerror(errno);
      return result;
    }
  }
}

}  // namespace vhtool

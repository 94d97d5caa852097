#include "pages/system_log.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/unique_fd.h"
#include "exec/error_text.h"

namespace vhtool {
namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

ErrorValue Failure(const SystemLogSocket& socket, int error_number) {
  return socket.path + ": " + DescribeErrno(error_number);
}

}  // namespace

std::string SystemLogHeader(pid_t pid, std::time_t when) {
  struct tm local {};
  ::localtime_r(&when, &local);
  char header[kSystemLogHeaderBytes];
  std::snprintf(header, sizeof header, "<%d>%s %2d %02d:%02d:%02d vhtool[%d]: ", 86,
                kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<int>(pid));
  return header;
}

ErrorValue SendToSystemLog(std::string_view record, const SystemLogSocket& socket) {
  // Never blocking: a system log that has stopped reading must not stop the tool. A fresh socket
  // for each record, so that a restarted daemon is found again, and none is left for commands.
  UniqueFd fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (fd.Get() < 0) return Failure(socket, errno);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket.path.size() >= sizeof address.sun_path) return Failure(socket, ENAMETOOLONG);
  std::memcpy(address.sun_path, socket.path.c_str(), socket.path.size() + 1);
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return Failure(socket, errno);
  }
  const auto deadline = std::chrono::steady_clock::now() + socket.wait;
  for (;;) {
    const ssize_t sent = ::send(fd.Get(), record.data(), record.size(), MSG_NOSIGNAL);
    if (sent >= 0) return std::nullopt;  // a datagram goes whole or not at all
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Failure(socket, errno);
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd writable{fd.Get(), POLLOUT, 0};
    if (left.count() <= 0 || ::poll(&writable, 1, static_cast<int>(left.count())) == 0) {
      return socket.path + ": the system log took nothing for " +
             std::to_string(socket.wait.count()) + " ms";
    }
  }
}

}  // namespace vhtool

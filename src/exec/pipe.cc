#include "exec/pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "exec/error_text.h"

namespace vhtool {

ErrorValue OpenPipe(PipeEnds& ends) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return "pipe: " + DescribeErrno(errno);
  ends.read.Reset(fds[0]);
  ends.write.Reset(fds[1]);
  return std::nullopt;
}

void WidenPipe(const PipeEnds& ends) {
  // Refused beyond the system's limit for users (1 MiB unless changed), and then the pipe keeps
  // the size it had, which only costs speed.
  (void)::fcntl(ends.read.Get(), F_SETPIPE_SZ, static_cast<int>(kWidePipeBytes));
}

}  // namespace vhtool

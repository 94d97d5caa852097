/*
 * Makes pipes close-on-exec from creation, leaving no gap in which another thread's spawn could
 * inherit an end.
 */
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

}  // namespace vhtool

#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "exec/child_process.h"
#include "exec/output_channel.h"

namespace vhtool {

// How a captured command is stopped on request: SIGTERM to its process group, then SIGKILL to the
// group when the command is still there after this long.
inline constexpr std::chrono::seconds kStopGrace{3};
// How long the pipes are still read once the command itself has ended: a process it left behind
// may keep them open, and writing, for as long as it likes.
inline constexpr std::chrono::milliseconds kDrainLimit{500};
// How much of the command's standard error is kept: its end, where the reason for a failure is.
inline constexpr std::size_t kErrorTailBytes = 64 * 1024;

// Reads a captured command's standard output (sent on `output`, in the pieces each read brings)
// and standard error (its last kErrorTailBytes bytes returned) until the command has ended and
// what it left in the pipes is read. A cancel request on `output` stops the command's process
// group. The child is not waited for: that is left to the caller, who gets its outcome.
//
// Once the receiver has closed `output`, the output is still read and dropped, so that the child
// never blocks on a full pipe.
std::string ReadCapturedStreams(const ChildProcess& child, int output_fd, int error_fd,
                                OutputChannel& output);

}  // namespace vhtool

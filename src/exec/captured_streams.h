#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "exec/child_process.h"
#include "exec/output_channel.h"
#include "exec/process_group.h"

namespace vhtool {

// How long the pipes are still read once the command itself has ended: a process it left behind
// may keep them open, and writing, for as long as it likes.
inline constexpr std::chrono::milliseconds kDrainLimit{500};
// How much of the command's standard error is kept: its end, where the reason for a failure is.
inline constexpr std::size_t kErrorTailBytes = 64 * 1024;

struct CapturedStreamsEnd {
  std::string errorTail;  // the last kErrorTailBytes bytes of the standard error
  // The signal that stopped the command, which was then ended with its group for it; 0 when the
  // command was never seen stopped.
  int stopSignal = 0;
};

// Reads a captured command's standard output (sent on `output`, in the pieces each read brings)
// and standard error until the command has ended and what it left in the pipes is read.
//
// A cancel request on `output`, or a fatal signal the tool owes (OwedFatalSignal: the tool is
// about to end), stops the command's process group: SIGTERM, and SIGKILL once
// kStopGrace has passed while a process of the group is left, whether or not the command itself
// has ended by then; a kill request sends SIGKILL at once. A command seen stopped by a signal is
// ended at once, its group with it, as nothing would ever continue it. A command that ends with no
// stop requested leaves its group alone: what it started to keep running goes on.
//
// The child is not waited for, only watched (so its pid and the group's id name nobody else until
// the stop is over): the caller waits for it and gets its outcome.
//
// Once the receiver has closed `output`, the output is still read and dropped, so that the child
// never blocks on a full pipe.
CapturedStreamsEnd ReadCapturedStreams(const ChildProcess& child, int output_fd, int error_fd,
                                       OutputChannel& output);

}  // namespace vhtool

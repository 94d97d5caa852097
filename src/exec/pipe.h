#pragma once

#include <cstddef>

#include "base/error_value.h"
#include "base/unique_fd.h"

namespace vhtool {

// Both ends of a new pipe, each close-on-exec, so that no other child inherits them.
struct PipeEnds {
  UniqueFd read;
  UniqueFd write;
};

// Creates a pipe; on failure `ends` stays empty and the error's text is returned.
ErrorValue OpenPipe(PipeEnds& ends);

// Room for a command's output to run ahead of its reader: a command that prints as fast as it can
// then goes on while the reader hands what it read on, instead of waiting for it each time the
// pipe's usual 64 KiB are full.
inline constexpr std::size_t kWidePipeBytes = 1024 * 1024;

// Gives the pipe kWidePipeBytes where the system allows it; nothing changes where it does not.
void WidenPipe(const PipeEnds& ends);

}  // namespace vhtool

#pragma once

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

}  // namespace vhtool

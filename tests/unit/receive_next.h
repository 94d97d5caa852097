#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "exec/output_channel.h"

namespace vhtool {

// The next string of `channel`, waiting as long as it takes; none once it is closed and drained.
// What the run's receiver does, without its look at the terminal in between.
inline std::optional<std::string> ReceiveNext(OutputChannel& channel) {
  std::string text;
  for (;;) {
    switch (channel.ReceiveFor(std::chrono::milliseconds(100), text)) {
      case OutputChannel::Received::kText:
        return text;
      case OutputChannel::Received::kClosed:
        return std::nullopt;
      case OutputChannel::Received::kNothingYet:
        break;
    }
  }
}

}  // namespace vhtool

#include "tui/collected_output.h"

#include <algorithm>

namespace vhtool {

void CollectedOutput::Append(std::string_view chunk) {
  if (full_) return;
  std::size_t keep = std::min(chunk.size(), kMaxBytes - std::min(kMaxBytes, buffer_.size()));
  // A carriage return starts a row of its own on the page, as a line feed does.
  for (std::size_t i = 0; i < keep; ++i) {
    if ((chunk[i] == '\n' || chunk[i] == '\r') && ++lineBreaks_ == kMaxLineBreaks) {
      keep = i + 1;
      break;
    }
  }
  buffer_.append(chunk.substr(0, keep));
  full_ = buffer_.size() >= kMaxBytes || lineBreaks_ >= kMaxLineBreaks;
}

}  // namespace vhtool

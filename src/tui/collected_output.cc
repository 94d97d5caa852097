#include "tui/collected_output.h"

#include <algorithm>

#include "base/utf8.h"

namespace vhtool {

void CollectedOutput::Append(std::string_view chunk) {
  if (full_) {
    dropped_ += chunk.size();
    return;
  }
  dropped_ += filter_.Feed(chunk, *this);
}

void CollectedOutput::Finish() {
  if (!full_) filter_.Finish(*this);
}

std::size_t CollectedOutput::Accept(std::string_view text) {
  std::size_t keep = std::min(text.size(), kMaxBytes - buffer_.size());
  // Never half a character.
  while (keep > 0 && keep < text.size() && IsUtf8ContinuationByte(text[keep])) --keep;
  // The filter hands line breaks over one at a time; a carriage return starts a row of its own on
  // the page, as a line feed does.
  if (keep == 1 && (text[0] == '\n' || text[0] == '\r')) ++lineBreaks_;
  buffer_.append(text.substr(0, keep));
  full_ = keep < text.size() || buffer_.size() >= kMaxBytes || lineBreaks_ >= kMaxLineBreaks;
  return keep;
}

std::string PageText(std::string_view text, Widths widths) {
  std::string page;
  CollectedOutput collected(page, widths);
  collected.Append(text);
  collected.Finish();
  return page;
}

std::string_view CollectedOutput::Recent(std::size_t bytes, bool& whole) const {
  whole = bytes >= buffer_.size();
  return std::string_view(buffer_).substr(whole ? 0 : buffer_.size() - bytes);
}

}  // namespace vhtool

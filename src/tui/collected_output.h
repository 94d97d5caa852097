#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tui/output_filter.h"
#include "tui/width.h"

namespace vhtool {

// Collects a command's output into one buffer, in the form a result page shows it (see
// OutputFilter), keeping only what a result page can ever show, so that memory stays bounded
// however much a command prints. Everything past the limits is dropped and counted, while the
// command goes on being read.
class CollectedOutput final : private FilteredTextSink {
 public:
  // Far more than the tallest and widest screen shows.
  static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;
  // Enough for long listings to be read to their end, few enough that the page's index of rows
  // stays a few megabytes.
  static constexpr std::size_t kMaxLineBreaks = 1000000;

  CollectedOutput(std::string& buffer, Widths widths) : buffer_(buffer), filter_(widths) {}

  void Append(std::string_view chunk);
  // The output has ended: completes the text of what was still being received.
  void Finish();
  // Bytes of output that came after the buffer was full.
  std::size_t dropped() const { return dropped_; }
  // The last `bytes` bytes (or fewer) of the text collected so far, for a view of the output
  // while it still comes; `whole` tells whether that is all of it.
  std::string_view Recent(std::size_t bytes, bool& whole) const;

 private:
  std::size_t Accept(std::string_view text) override;
  bool Full() const override { return full_; }

  std::string& buffer_;
  OutputFilter filter_;
  std::size_t lineBreaks_ = 0;
  std::size_t dropped_ = 0;
  bool full_ = false;
};

// The whole of a short text in the form a result page shows a command's output.
std::string PageText(std::string_view text, Widths widths);

}  // namespace vhtool

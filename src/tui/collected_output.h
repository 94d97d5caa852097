#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vhtool {

// Collects a command's output into one buffer, keeping only what a result page can ever show, so
// that memory stays bounded however much a command prints. Everything past the limits is
// dropped, while the command goes on being read.
class CollectedOutput {
 public:
  // Far more than the tallest and widest screen shows.
  static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;
  static constexpr std::size_t kMaxLineBreaks = 20000;

  explicit CollectedOutput(std::string& buffer) : buffer_(buffer) {}

  void Append(std::string_view chunk);
  bool full() const { return full_; }

 private:
  std::string& buffer_;
  std::size_t lineBreaks_ = 0;
  bool full_ = false;
};

}  // namespace vhtool

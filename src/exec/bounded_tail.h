#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vhtool {

// Keeps the last `limit` bytes of a stream of any length, in memory that never grows past about
// twice the limit.
class BoundedTail {
 public:
  explicit BoundedTail(std::size_t limit) : limit_(limit) {}

  void Append(std::string_view bytes);
  // The kept bytes; the tail is then empty. When the start of the stream was dropped, a UTF-8
  // character cut at the new start is left out whole rather than shown as a broken one.
  std::string Take();

 private:
  std::size_t limit_;
  std::string kept_;
  bool cut_ = false;
};

}  // namespace vhtool

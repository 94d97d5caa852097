#include "exec/bounded_tail.h"

#include <utility>

#include "base/utf8.h"

namespace vhtool {

void BoundedTail::Append(std::string_view bytes) {
  if (bytes.size() >= limit_) {
    cut_ = cut_ || bytes.size() > limit_ || !kept_.empty();
    kept_.assign(bytes.substr(bytes.size() - limit_));
    return;
  }
  kept_.append(bytes);
  // Trimmed only now and then, so that a stream of small pieces costs no more than copying it.
  if (kept_.size() >= 2 * limit_) {
    kept_.erase(0, kept_.size() - limit_);
    cut_ = true;
  }
}

std::string BoundedTail::Take() {
  if (kept_.size() > limit_) {
    kept_.erase(0, kept_.size() - limit_);
    cut_ = true;
  }
  if (cut_) {
    // A UTF-8 character has at most three bytes after its first one.
    std::size_t start = 0;
    while (start < 3 && start < kept_.size() && IsUtf8ContinuationByte(kept_[start])) ++start;
    kept_.erase(0, start);
  }
  cut_ = false;
  return std::exchange(kept_, std::string());
}

}  // namespace vhtool

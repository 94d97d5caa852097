#include "widgets/row_lengths.h"

#include <algorithm>

namespace vhtool {

void RowLengths::grow() {
  // Doubling, so that each byte is copied about once however many rows come.
  std::vector<Byte> larger(std::max<std::size_t>(4096, bytes_.size() * 2));
  const auto start = bytes_.begin() + static_cast<std::ptrdiff_t>(first_);
  const auto copied = std::copy(start, bytes_.end(), larger.begin());
  std::copy(bytes_.begin(), start, copied);
  bytes_ = std::move(larger);
  first_ = 0;
}

}  // namespace vhtool

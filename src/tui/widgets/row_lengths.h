#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vhtool {

// The lengths of the rows of a text, oldest first, as a queue that grows only to the number of
// rows it holds at once: a tail of output that drops its first row for every row it takes knows
// where the next row starts without looking at the text again.
//
// Most rows are short: a length under 255 takes one byte, a longer one five.
class RowLengths {
 public:
  void Push(std::uint32_t length) {
    if (length < kLong) {
      put(static_cast<std::uint8_t>(length));
    } else {
      put(kLong);
      for (int shift = 0; shift < 32; shift += 8) put(static_cast<std::uint8_t>(length >> shift));
    }
    ++rows_;
  }
  // The length of the oldest row, which leaves the queue. Not on an empty queue.
  std::uint32_t PopFront() {
    --rows_;
    const std::uint8_t first = take();
    if (first < kLong) return first;
    std::uint32_t length = 0;
    for (int shift = 0; shift < 32; shift += 8) length |= std::uint32_t{take()} << shift;
    return length;
  }
  std::size_t size() const { return rows_; }
  bool empty() const { return rows_ == 0; }
  // Empties the queue and gives its memory back.
  void Release() { *this = RowLengths(); }

 private:
  static constexpr std::uint8_t kLong = 0xFF;

  void put(std::uint8_t byte) {
    if (used_ == bytes_.size()) grow();
    std::size_t at = first_ + used_;
    if (at >= bytes_.size()) at -= bytes_.size();
    bytes_[at] = static_cast<Byte>(byte);
    ++used_;
  }
  std::uint8_t take() {
    const auto byte = static_cast<std::uint8_t>(bytes_[first_]);
    if (++first_ == bytes_.size()) first_ = 0;
    --used_;
    return byte;
  }
  void grow();

  // Not a character type, so that a store to the queue is not taken to change its counts as
  // well, which would have them read again from memory after every store.
  enum class Byte : std::uint8_t {};

  std::vector<Byte> bytes_;
  std::size_t first_ = 0;
  std::size_t used_ = 0;
  std::size_t rows_ = 0;
};

}  // namespace vhtool

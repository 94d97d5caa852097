#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace vhtool {

// A list filled one element at a time, whose elements stay where they were made while it grows
// (they can be filled in place through a pointer), and which ends as one vector of exactly its
// size. A vector that doubled as it grew would move every element at each step and, at its peak,
// hold room for three times the elements; here the peak is the final vector and one chunk.
template <typename T>
class StagedList {
 public:
  std::size_t size() const { return size_; }

  T& emplace_back() {
    if (chunks_.empty() || chunks_.back().size() == chunks_.back().capacity()) {
      // Small lists, the usual kind, take little; long ones are filled in chunks of bounded size.
      chunks_.emplace_back().reserve(std::clamp<std::size_t>(size_, kFirstChunk, kMaxChunk));
    }
    ++size_;
    return chunks_.back().emplace_back();
  }

  // Every element in order; each chunk is given back as soon as its elements have moved.
  std::vector<T> Finish() && {
    std::vector<T> all;
    all.reserve(size_);
    for (std::vector<T>& chunk : chunks_) {
      std::move(chunk.begin(), chunk.end(), std::back_inserter(all));
      std::vector<T>().swap(chunk);
    }
    chunks_.clear();
    size_ = 0;
    return all;
  }

 private:
  static constexpr std::size_t kFirstChunk = 4;
  // Large enough that the allocator maps each full chunk from the system on its own and gives it
  // back once it is freed, so that finishing a long list does not leave its chunks' memory in the
  // heap beside the final vector.
  static constexpr std::size_t kMaxChunkBytes = 512 * 1024;
  static constexpr std::size_t kMaxChunk =
      std::max<std::size_t>(kFirstChunk, kMaxChunkBytes / sizeof(T));

  std::vector<std::vector<T>> chunks_;
  std::size_t size_ = 0;
};

}  // namespace vhtool

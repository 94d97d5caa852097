#pragma once

#include <string>
#include <vector>

namespace vhtool::e2e {

// The argv or envp that exec and posix_spawn take: a pointer to each of `words`, then a null.
// The pointers last as long as `words` does, unchanged.
inline std::vector<char*> NullTerminated(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace vhtool::e2e

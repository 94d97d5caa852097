#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vhtool {

// The answers given to one argument while the tool runs, for the prompt to offer again. Held in
// memory only: nothing of it is written anywhere, and it goes with the process.
class AnswerHistory {
 public:
  // Enough to find a recent answer again without the list becoming a log of its own.
  static constexpr std::size_t kLimit = 50;

  // Adds an answer as the newest; the oldest goes once there are kLimit. The same answer given
  // twice in a row is kept once, so that Up never seems to do nothing.
  void Add(std::string answer);
  std::size_t size() const { return answers_.size(); }
  bool empty() const { return answers_.empty(); }
  // The answer `age` steps back: 0 is the newest.
  const std::string& Back(std::size_t age) const { return answers_[answers_.size() - 1 - age]; }

 private:
  std::vector<std::string> answers_;  // oldest first
};

}  // namespace vhtool

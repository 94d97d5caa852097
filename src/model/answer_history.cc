#include "model/answer_history.h"

#include <utility>

namespace vhtool {

void AnswerHistory::Add(std::string answer) {
  if (!answers_.empty() && answers_.back() == answer) return;
  if (answers_.size() == kLimit) answers_.erase(answers_.begin());
  answers_.push_back(std::move(answer));
}

}  // namespace vhtool

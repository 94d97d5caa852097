#include "pages/answer_recall.h"

#include "base/utf8.h"

namespace vhtool {

std::optional<std::u32string> AnswerRecall::Older(const AnswerHistory& history,
                                                  const std::u32string& line) {
  const std::size_t age = age_ ? *age_ + 1 : 0;
  if (age >= history.size()) return std::nullopt;
  if (!age_) typed_ = line;
  age_ = age;
  return DecodeUtf8(history.Back(age));
}

std::optional<std::u32string> AnswerRecall::Newer(const AnswerHistory& history) {
  if (!age_) return std::nullopt;
  if (*age_ == 0 || *age_ > history.size()) {
    age_.reset();
    return typed_;
  }
  --*age_;
  return DecodeUtf8(history.Back(*age_));
}

}  // namespace vhtool

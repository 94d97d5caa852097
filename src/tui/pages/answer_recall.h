#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "model/answer_history.h"

namespace vhtool {

// Where Up and Down on a value prompt have stepped to among the argument's earlier answers, as
// a shell steps through its history: Up goes to an older one, Down to a newer one, and Down past
// the newest gives back the line that was being typed before the first Up.
class AnswerRecall {
 public:
  // Back at the line being typed: a new prompt, or an edit that makes the line the user's own.
  void Reset() {
    age_.reset();
    typed_.clear();
  }
  // Whether the line holds an earlier answer that Up or Down put there.
  bool Stepped() const { return age_.has_value(); }
  // The text for the line after Up, or nothing when there is no older answer; `line` is what the
  // line holds now, kept when it was being typed.
  std::optional<std::u32string> Older(const AnswerHistory& history, const std::u32string& line);
  // The text for the line after Down, or nothing when the line is already the one being typed.
  std::optional<std::u32string> Newer(const AnswerHistory& history);

 private:
  // How far back the line is; none: it is the one being typed.
  std::optional<std::size_t> age_;
  std::u32string typed_;
};

}  // namespace vhtool

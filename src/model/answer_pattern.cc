#include "model/answer_pattern.h"

#include <re2/re2.h>

#include <string>
#include <utility>

namespace vhtool {
namespace {

bool HoldsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

re2::RE2::Options PatternOptions() {
  re2::RE2::Options options;
  options.set_encoding(re2::RE2::Options::EncodingUTF8);
  options.set_max_mem(kPatternMemoryBudget);
  // Groups only group: nothing is extracted, so the engine need not track where they matched.
  options.set_never_capture(true);
  // The reason is reported where the menu definition's problems are; the library would write it
  // to the standard error, under the screen.
  options.set_log_errors(false);
  return options;
}

ErrorValue ProblemOf(const re2::RE2& compiled) {
  if (compiled.ok()) return {};
  if (compiled.error_code() == re2::RE2::ErrorPatternTooLarge) {
    return "too large: it needs more than the " + std::to_string(kPatternMemoryBudget >> 20) +
           " MiB a pattern may take";
  }
  return compiled.error();
}

}  // namespace

AnswerPattern::AnswerPattern(std::string_view pattern) : text_(pattern) {
  if (HoldsNul(pattern)) {
    problem_ = "holds a NUL character";
    return;
  }
  auto compiled = std::make_unique<const re2::RE2>(re2::StringPiece(pattern.data(), pattern.size()),
                                                   PatternOptions());
  problem_ = ProblemOf(*compiled);
  if (!problem_) compiled_ = std::move(compiled);
}

AnswerPattern::~AnswerPattern() = default;
AnswerPattern::AnswerPattern(AnswerPattern&&) noexcept = default;
AnswerPattern& AnswerPattern::operator=(AnswerPattern&&) noexcept = default;

bool AnswerPattern::MatchesWhole(std::string_view answer) const {
  // Anchored at both ends around the pattern as a whole: an alternation inside cannot match a
  // part of the answer.
  return compiled_ && !HoldsNul(answer) &&
         re2::RE2::FullMatch(re2::StringPiece(answer.data(), answer.size()), *compiled_);
}

ErrorValue PatternProblem(std::string_view pattern) { return AnswerPattern(pattern).Problem(); }

std::string PatternRefusal(std::string_view quoted, std::string_view problem) {
  return std::string(quoted) + " cannot be used: " + std::string(problem);
}

}  // namespace vhtool

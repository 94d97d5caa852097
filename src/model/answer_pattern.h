#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/error_value.h"

namespace re2 {
class RE2;
}

namespace vhtool {

// How much memory the regular expression engine may spend on one Pattern: its compiled program
// takes about two thirds, the matcher's cache the rest, and a pattern whose program does not fit
// is refused. 4 MiB holds what a menu asks for with room: a name of 64 Unicode letters or digits
// ([\pL\pN_-]{1,64}, a third of the budget), a path or an ASCII class repeated 1000 times
// (9,000 instructions), an address or a number range. It keeps the cost of a pattern small where
// it is paid: compiling one at start-up stays within about 100 ms and 20 MB even at the limit, and
// matching an answer of 100,000 characters takes under a second in the engine's worst case,
// linear in the answer whatever the pattern. The engine also refuses, whatever the budget,
// repetition counts above 1000, and nested ones whose product is above 1000, such as
// ((a{1,100}){1,100}).
inline constexpr std::int64_t kPatternMemoryBudget = std::int64_t{4} << 20;

// A Pattern of an argument, compiled once: an RE2 regular expression in UTF-8 that the whole
// answer must match. Matching takes time linear in the answer, whatever the pattern: the syntax
// has no backreferences, and a pattern the budget cannot hold is refused.
class AnswerPattern {
 public:
  explicit AnswerPattern(std::string_view pattern);
  ~AnswerPattern();
  AnswerPattern(AnswerPattern&&) noexcept;
  AnswerPattern& operator=(AnswerPattern&&) noexcept;

  // The pattern as the menu definition gives it.
  const std::string& Text() const { return text_; }
  // Why the pattern cannot be used, such as "invalid escape sequence: \1" for a backreference;
  // none when it can.
  const ErrorValue& Problem() const { return problem_; }
  // Whether all of `answer` matches: never for a pattern that cannot be used, nor for an answer
  // holding a NUL character, which no command line can carry.
  bool MatchesWhole(std::string_view answer) const;

 private:
  std::string text_;
  std::unique_ptr<const re2::RE2> compiled_;  // none when there is a problem
  ErrorValue problem_;
};

// Why `pattern` cannot be used; none when it can.
ErrorValue PatternProblem(std::string_view pattern);

// What the tool and the checker say of a Pattern that cannot be used, after where it is:
// `QUOTED cannot be used: PROBLEM`, where `quoted` is the pattern as the caller quotes file text.
std::string PatternRefusal(std::string_view quoted, std::string_view problem);

}  // namespace vhtool

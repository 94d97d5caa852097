#include "model/answer_pattern.h"

#include <regex.h>

#include <string>

namespace vhtool {
namespace {

// A compiled expression that frees itself.
class Regex {
 public:
  explicit Regex(const std::string& pattern)
      : status_(::regcomp(&compiled_, pattern.c_str(), REG_EXTENDED | REG_NOSUB)) {}
  ~Regex() {
    if (status_ == 0) ::regfree(&compiled_);
  }
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  ErrorValue Problem() const {
    if (status_ == 0) return {};
    char text[256];
    ::regerror(status_, &compiled_, text, sizeof text);
    return std::string(text);
  }
  bool Matches(const std::string& text) const {
    return status_ == 0 && ::regexec(&compiled_, text.c_str(), 0, nullptr, 0) == 0;
  }

 private:
  regex_t compiled_{};
  int status_;
};

bool HoldsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Anchored at both ends and grouped, so that an alternation inside cannot match a part.
std::string Whole(std::string_view pattern) { return "^(" + std::string(pattern) + ")$"; }

}  // namespace

ErrorValue PatternProblem(std::string_view pattern) {
  if (HoldsNul(pattern)) return "holds a NUL character";
  // The pattern alone too: a stray parenthesis could pair with those of the anchoring group.
  if (ErrorValue problem = Regex(std::string(pattern)).Problem()) return problem;
  return Regex(Whole(pattern)).Problem();
}

bool MatchesWhole(std::string_view answer, std::string_view pattern) {
  if (HoldsNul(answer) || HoldsNul(pattern) || Regex(std::string(pattern)).Problem()) return false;
  // Matches nothing when it does not compile.
  return Regex(Whole(pattern)).Matches(std::string(answer));
}

}  // namespace vhtool

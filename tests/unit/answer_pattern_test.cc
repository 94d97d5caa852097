#include "model/answer_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace vhtool {
namespace {

TEST(AnswerPatternTest, TheWholeAnswerMustMatch) {
  struct Case {
    std::string pattern;
    std::string answer;
    bool matches;
  };
  const Case cases[] = {
      {"[0-9]{1,5}", "8080", true},
      {"[0-9]{1,5}", "80a", false},  // a part is not enough
      {"[0-9]{1,5}", "123456", false},
      {"^[0-9]{1,5}$", "22", true},  // anchors of its own change nothing
      {"debug|info", "info", true},
      {"debug|info", "infox", false},  // the alternation is grouped before it is anchored
      {"[a-z]+\\.service", "nginx.service", true},
      {"", "", true},
      {"a", std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " / " + c.answer);
    EXPECT_EQ(MatchesWhole(c.answer, c.pattern), c.matches);
  }
}

TEST(AnswerPatternTest, APatternThatDoesNotCompileSaysWhyAndMatchesNothing) {
  EXPECT_EQ(PatternProblem("[0-9]{1,5}"), std::nullopt);
  const ErrorValue problem = PatternProblem("[0-9");
  ASSERT_TRUE(problem.has_value());
  EXPECT_FALSE(problem->empty());
  EXPECT_FALSE(MatchesWhole("1", "[0-9"));
  EXPECT_TRUE(PatternProblem(std::string("a\0", 2)).has_value());
}

}  // namespace
}  // namespace vhtool

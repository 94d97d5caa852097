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
      {"debug|info", "infox", false},  // an alternation cannot match a part
      {"debug|info", "xdebug", false},
      {"a|ab", "ab", true},  // nor stop at the first branch that matches a beginning
      {"[a-z]+\\.service", "nginx.service", true},
      {"([a-z])([0-9])", "a1", true},  // groups only group
      {"([a-z])([0-9])", "a1a", false},
      {"", "", true},
      {"a", std::string("a\0b", 3), false},
      // Characters, not bytes: "é" is two bytes in UTF-8.
      {".", "é", true},
      {"..", "é", false},
      {"\\pL{3}", "żół", true},
      {"[[:alpha:]]+", "abc", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " / " + c.answer);
    const AnswerPattern pattern(c.pattern);
    ASSERT_EQ(pattern.Problem(), std::nullopt);
    EXPECT_EQ(pattern.MatchesWhole(c.answer), c.matches);
  }
}

// What the engine cannot match in time linear in the answer, or within its memory budget, is
// refused with a reason, and matches nothing.
TEST(AnswerPatternTest, APatternThatCannotBeUsedSaysWhyAndMatchesNothing) {
  struct Case {
    std::string pattern;
    std::string reasonHolds;
  };
  const Case cases[] = {
      {"[0-9", "missing ]"},
      {"(a)\\1", "\\1"},  // backreferences
      {"([a-z])([0-9])\\2", "\\2"},
      {"(.*)(.*)(.*)\\2\\3x", "\\2"},
      {std::string("a\0", 2), "NUL"},
      {"((a{1,100}){1,100}){1,100}", "repetition"},
      {"(((a{0,32767}){0,32767}){0,32767})", "repetition"},
      {"\\pL{1,1000}", "too large"},  // over the memory budget
      {"\xff", "UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const AnswerPattern pattern(c.pattern);
    ASSERT_TRUE(pattern.Problem().has_value());
    EXPECT_NE(pattern.Problem()->find(c.reasonHolds), std::string::npos) << *pattern.Problem();
    EXPECT_EQ(PatternProblem(c.pattern), pattern.Problem());
    EXPECT_FALSE(pattern.MatchesWhole("a"));
    EXPECT_FALSE(pattern.MatchesWhole(""));
  }
}

TEST(AnswerPatternTest, TheBudgetHoldsTheLargestSensiblePatterns) {
  for (const char* text : {"[\\pL\\pN_-]{1,64}", "[^/]{1,1000}", "[a-z0-9.-]{1,253}",
                           "(25[0-5]|2[0-4][0-9]|1?[0-9]{1,2})(\\.(25[0-5]|2[0-4][0-9]|1?[0-9]{1,"
                           "2})){3}"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(PatternProblem(text), std::nullopt);
  }
}

TEST(AnswerPatternTest, TheRefusalNamesThePatternAsQuoted) {
  EXPECT_EQ(PatternRefusal("\"(a)\\1\"", "invalid escape sequence: \\1"),
            "\"(a)\\1\" cannot be used: invalid escape sequence: \\1");
}

}  // namespace
}  // namespace vhtool

// Up and Down on a value prompt: the answers given earlier in this run come back, newest first,
// and a secret's never do.

#include <string>
#include <string_view>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

const std::string kMenu = R"([
  {"Title": "Grep", "Cli": "true", "Success": "Searched.",
   "Args": [{"Title": "Pattern"}]},
  {"Title": "Login", "Cli": "true", "Success": "Logged in.",
   "Args": [{"Title": "Password", "Secret": true}]}
])";

class AnswerRecallTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    StartTool(kMenu);
    ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Grep"); })) << s().Screen();
  }

  // Opens the entry under the cursor and waits for its prompt.
  void Open(std::string_view question) {
    s().Press(Key::kEnter);
    ASSERT_TRUE(s().WaitForText(std::string(question) + ":")) << s().Screen();
  }

  // Waits until the input line shows `shown`, the cursor's block after it.
  void ExpectLine(std::string_view shown) {
    const std::string line = std::string(shown) + std::string(kBlock);
    ASSERT_TRUE(s().WaitFor([&] { return FindLine(s(), line).has_value(); })) << s().Screen();
  }

  // Takes the line, waits for the result page and goes back to the root menu on `entry`.
  void Run(std::string_view success, std::string_view entry) {
    s().Press(Key::kEnter);
    ASSERT_TRUE(s().WaitFor([&] {
      return FindLine(s(), success).has_value() && TrimmedRow(s(), s().Rows() - 1) == ResultBar();
    })) << s().Screen();
    s().Press(Key::kEscape);
    ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), entry); })) << s().Screen();
  }

  // Answers the Grep prompt with `answer` and runs it.
  void Search(std::string_view answer) {
    ASSERT_NO_FATAL_FAILURE(Open("Pattern"));
    s().Type(answer);
    ASSERT_NO_FATAL_FAILURE(ExpectLine(answer));
    ASSERT_NO_FATAL_FAILURE(Run("Searched.", "Grep"));
  }
};

TEST_F(AnswerRecallTest, UpRecallsTheLastTwoAnswersNewestFirstAndDownComesBack) {
  ASSERT_NO_FATAL_FAILURE(Search("alpha"));
  ASSERT_NO_FATAL_FAILURE(Search("beta"));
  ASSERT_NO_FATAL_FAILURE(Open("Pattern"));
  s().Type("ga");
  ASSERT_NO_FATAL_FAILURE(ExpectLine("ga"));
  s().Press(Key::kUp);
  ASSERT_NO_FATAL_FAILURE(ExpectLine("beta"));
  s().Press(Key::kUp);
  ASSERT_NO_FATAL_FAILURE(ExpectLine("alpha"));
  // Nothing older: the line stays, and the next key lands after it.
  s().Press(Key::kUp);
  s().Type("!");
  ASSERT_NO_FATAL_FAILURE(ExpectLine("alpha!"));
  // The changed answer is now the line being typed; Up starts from the newest again.
  s().Press(Key::kUp);
  ASSERT_NO_FATAL_FAILURE(ExpectLine("beta"));
  s().Press(Key::kDown);
  ASSERT_NO_FATAL_FAILURE(ExpectLine("alpha!"));
  // The recalled answer is what Enter gives.
  s().Press(Key::kUp);
  ASSERT_NO_FATAL_FAILURE(ExpectLine("beta"));
  ASSERT_NO_FATAL_FAILURE(Run("Searched.", "Grep"));
}

TEST_F(AnswerRecallTest, NeverRecallsASecret) {
  s().Press(Key::kDown);
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Login"); })) << s().Screen();
  ASSERT_NO_FATAL_FAILURE(Open("Password"));
  s().Type("hunter2");
  ASSERT_NO_FATAL_FAILURE(ExpectLine("*******"));
  ASSERT_NO_FATAL_FAILURE(Run("Logged in.", "Login"));
  ASSERT_NO_FATAL_FAILURE(Open("Password"));
  s().Press(Key::kUp);
  s().Type("x");
  // One star: Up put nothing on the line before the key typed.
  ASSERT_NO_FATAL_FAILURE(ExpectLine("*"));
}

}  // namespace
}  // namespace vhtool::e2e

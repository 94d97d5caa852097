// The Confirm question of a menu entry: asked after the arguments, before anything runs, with the
// command line as it will run under it, and only a Y pressed once it is shown lets the command
// run.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

constexpr std::string_view kConfirmBar = "  Press Y to run or N to cancel";

// The command of every entry: it leaves its words in the file "ran", one a line, so that a test
// sees whether it ran and with what.
constexpr std::string_view kRecorder = "printf '%s\\n' \"$@\" > ran\n";

constexpr std::string_view kMenu = R"([
  {"Title": "Stay"},
  {"Title": "Restart", "Description": "Restarts the demo service.", "Cli": "sh ./record.sh now",
   "Confirm": "Really restart the demo service?", "Success": "Restarted."},
  {"Title": "Restart one", "Cli": "sh ./record.sh", "Confirm": "Restart it now?",
   "Args": [{"Name": "--unit", "Title": "Unit", "Description": "The service to restart."}],
   "Success": "Restarted."},
  {"Title": "Deploy", "Cli": "sh ./record.sh go", "Confirm": "Deploy now?",
   "Args": [{"Name": "--note", "Title": "Note"}, {"Envar": "TARGET", "Title": "Target"},
            {"Envar": "TOKEN", "Title": "Token", "Secret": true}],
   "Success": "Deployed."}
])";

class ConfirmTest : public ToolTest {
 protected:
  void SetUp() override {
    fixture_.WriteFile("record.sh", kRecorder);
    StartTool(kMenu);
    TerminalSession& s = *session_;
    ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Stay"); })) << s.Screen();
  }

  // Presses Enter on root entry `index`, which is titled `title`.
  void Activate(int index, std::string_view title) {
    TerminalSession& s = *session_;
    for (int i = 0; i < index; ++i) s.Press(Key::kDown);
    ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, title); })) << s.Screen();
    s.Press(Key::kEnter);
  }

  // Presses Ctrl-L and waits for the repaint: every key sent before has been handled by then.
  void Settle() { ASSERT_TRUE(PressCtrlLAndWaitForRepaint(*session_)) << session_->Screen(); }
};

const std::string kRestartQuestion =
    PageText({"  Demo Frequently Run Commands > Restart", "", "  Restarts the demo service.", "",
              "  Really restart the demo service?", "", "  sh ./record.sh now"},
             kConfirmBar);

struct Answer {
  const char* name;
  std::string keys;
  bool runs;
};

class ConfirmAnswerTest : public ConfirmTest, public testing::WithParamInterface<Answer> {};

TEST_P(ConfirmAnswerTest, OnlyYRunsTheCommand) {
  const Answer& answer = GetParam();
  TerminalSession& s = *session_;
  ASSERT_NO_FATAL_FAILURE(Activate(1, "Restart"));
  EXPECT_EQ(WaitForScreen(s, kRestartQuestion), kRestartQuestion);

  // Enter and any other key leave the question as it is, and nothing has run yet.
  s.Press(Key::kEnter);
  s.Type("x q");
  s.Press(Key::kBackspace);
  ASSERT_NO_FATAL_FAILURE(Settle());
  EXPECT_EQ(WaitForScreen(s, kRestartQuestion), kRestartQuestion);
  EXPECT_FALSE(fixture_.Exists("ran"));

  s.Send(answer.keys);
  if (answer.runs) {
    // The result page's text and its bar, which may come in separate pieces of output.
    ASSERT_TRUE(s.WaitFor([&] {
      return s.Contains("Restarted.") && TrimmedRow(s, s.Rows() - 1) == ResultBar();
    })) << s.Screen();
    EXPECT_EQ(fixture_.ReadFile("ran"), "now\n");
  } else {
    ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Restart"); })) << s.Screen();
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_FALSE(fixture_.Exists("ran"));
    // The menu works on as before: the entry asks again.
    s.Press(Key::kEnter);
    EXPECT_EQ(WaitForScreen(s, kRestartQuestion), kRestartQuestion);
  }
}

INSTANTIATE_TEST_SUITE_P(ConfirmTest, ConfirmAnswerTest,
                         testing::Values(Answer{"LowerY", "y", true}, Answer{"UpperY", "Y", true},
                                         Answer{"LowerN", "n", false}, Answer{"UpperN", "N", false},
                                         Answer{"Escape", "\x1b", false}),
                         [](const testing::TestParamInfo<Answer>& info) {
                           return info.param.name;
                         });

TEST_F(ConfirmTest, AskedAfterTheArgumentsAndRunsWithTheirValues) {
  TerminalSession& s = *session_;
  ASSERT_NO_FATAL_FAILURE(Activate(2, "Restart one"));
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, s.Rows() - 1) == kValueBar; })) << s.Screen();
  s.Type("nginx");
  s.Press(Key::kEnter);

  const std::string question = PageText({"  Demo Frequently Run Commands > Restart one", "",
                                         "  Restart it now?", "", "  sh ./record.sh --unit nginx"},
                                        kConfirmBar);
  EXPECT_EQ(WaitForScreen(s, question), question);
  EXPECT_FALSE(fixture_.Exists("ran"));

  // A new window size lays the question out again.
  s.Resize(60, 12);
  const std::string smaller = PageText({"  Demo Frequently Run Commands > Restart one", "",
                                        "  Restart it now?", "", "  sh ./record.sh --unit nginx"},
                                       kConfirmBar, 12);
  EXPECT_EQ(WaitForScreen(s, smaller), smaller);

  s.Type("y");
  ASSERT_TRUE(s.WaitForText("Restarted.")) << s.Screen();
  EXPECT_EQ(fixture_.ReadFile("ran"), "--unit\nnginx\n");
}

TEST_F(ConfirmTest, EscapeOnTheQuestionForgetsTheAnswersGiven) {
  TerminalSession& s = *session_;
  ASSERT_NO_FATAL_FAILURE(Activate(2, "Restart one"));
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, s.Rows() - 1) == kValueBar; })) << s.Screen();
  s.Type("first");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, s.Rows() - 1) == kConfirmBar; })) << s.Screen();
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Restart one"); })) << s.Screen();

  // A second activation asks again from the start, and runs with the new answer only.
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, s.Rows() - 1) == kValueBar; })) << s.Screen();
  s.Type("second");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, s.Rows() - 1) == kConfirmBar; })) << s.Screen();
  EXPECT_FALSE(fixture_.Exists("ran"));
  s.Type("Y");
  ASSERT_TRUE(s.WaitForText("Restarted.")) << s.Screen();
  EXPECT_EQ(fixture_.ReadFile("ran"), "--unit\nsecond\n");
}

// The command line as it will run: the variables ahead of it, a word with a blank or a quote
// quoted as a shell would need it, the secret hidden.
TEST_F(ConfirmTest, ShowsTheCommandLineAsItWillRun) {
  TerminalSession& s = *session_;
  ASSERT_NO_FATAL_FAILURE(Activate(3, "Deploy"));
  const std::pair<const char*, const char*> answers[] = {
      {"Note:", "it's"}, {"Target:", "staging area"}, {"Token:", "hunter2"}};
  for (const auto& [question, answer] : answers) {
    ASSERT_TRUE(s.WaitForText(question)) << s.Screen();
    s.Type(answer);
    s.Press(Key::kEnter);
  }
  const std::string question =
      PageText({"  Demo Frequently Run Commands > Deploy", "", "  Deploy now?", "",
                "  TARGET='staging area' TOKEN=*** sh ./record.sh go --note 'it'\\''s'"},
               kConfirmBar);
  EXPECT_EQ(WaitForScreen(s, question), question);
  s.Type("y");
  ASSERT_TRUE(s.WaitForText("Deployed.")) << s.Screen();
  EXPECT_EQ(fixture_.ReadFile("ran"), "go\n--note\nit's\n");
}

// Enter and Y written in one go, as a paste or a fast typist sends them: the Y was there before
// the question was, so it answers nothing. Only a Y pressed once the question is shown runs it.
TEST_F(ConfirmTest, AKeyTypedAheadOfTheQuestionAnswersNothing) {
  TerminalSession& s = *session_;
  s.Press(Key::kDown);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Restart"); })) << s.Screen();
  s.Send("\ry");
  EXPECT_EQ(WaitForScreen(s, kRestartQuestion), kRestartQuestion);
  ASSERT_NO_FATAL_FAILURE(Settle());
  EXPECT_EQ(WaitForScreen(s, kRestartQuestion), kRestartQuestion);
  EXPECT_FALSE(fixture_.Exists("ran"));

  s.Type("y");
  ASSERT_TRUE(s.WaitForText("Restarted.")) << s.Screen();
  EXPECT_EQ(fixture_.ReadFile("ran"), "now\n");
}

}  // namespace
}  // namespace vhtool::e2e

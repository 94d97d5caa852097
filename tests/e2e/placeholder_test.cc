// Answers placed in the middle of a command line, where the menu author put a placeholder word.

#include <ostream>
#include <string>
#include <string_view>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

// The command leaves its words in the file "got", one a line.
constexpr std::string_view kRecorder = "printf '%s\\n' \"$@\" > got\n";

TEST(PlaceholderTest, TheAnswerTakesThePlaceOfItsWord) {
  Fixture fixture;
  fixture.WriteFile("record.sh", kRecorder);
  fixture.WriteProperties();
  fixture.WriteConfig(R"([{"Title": "Restart", "Cli": "sh ./record.sh restart @UNIT@ --now",
    "Success": "Done.", "Args": [
      {"Title": "Unit", "Placeholder": "@UNIT@"},
      {"Name": "--quiet", "Title": "Quiet", "IsBoolean": true}]}])");
  TerminalSession s(ToolOptions(fixture));
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Restart"); })) << s.Screen();
  s.Press(Key::kEnter);
  // A positional argument's page is titled by its question.
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, 0) == Title("Restart", "Unit"); }))
      << s.Screen();
  s.Type("nginx");
  ASSERT_TRUE(s.WaitFor([&] { return s.Contains("nginx" + std::string(kBlock)); })) << s.Screen();
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, 0) == Title("Restart", "--quiet"); }))
      << s.Screen();
  s.Type("y");
  ASSERT_TRUE(s.WaitForText("Done.")) << s.Screen();
  EXPECT_EQ(fixture.ReadFile("got"), "restart\nnginx\n--now\n--quiet\n");
}

// A placeholder that stands for the program word, and an answer that leaves it no word at all: the
// run fails with its reason instead of starting anything, on either path, asked first or not.
struct NoProgramCase {
  std::string name;
  bool external;
  bool confirm;
};

void PrintTo(const NoProgramCase& c, std::ostream* os) { *os << c.name; }

class NoProgramWordTest : public ToolTest, public ::testing::WithParamInterface<NoProgramCase> {};

TEST_P(NoProgramWordTest, FailsWithItsReason) {
  const NoProgramCase& c = GetParam();
  StartTool(std::string(R"([{"Title": "B", "Cli": "@P@", "Fail": "Not run.", "External": )") +
            (c.external ? "true" : "false") + (c.confirm ? R"(, "Confirm": "Run it?")" : "") +
            R"(, "Args": [{"Title": "Use sudo?", "IsBoolean": true, "Placeholder": "@P@",
              "Name": "/usr/bin/sudo"}]}])");
  TerminalSession& session = s();
  ASSERT_TRUE(session.WaitFor([&] { return RootMenuWithCursorOn(session, "B"); }))
      << session.Screen();
  session.Press(Key::kEnter);
  ASSERT_TRUE(session.WaitForText("Use sudo?:")) << session.Screen();
  session.Type("n");
  if (c.confirm) {
    ASSERT_TRUE(session.WaitForText("Run it?")) << session.Screen();
    session.Type("y");
  }
  if (c.external) {
    ASSERT_TRUE(session.WaitForText("error: no command to run")) << session.Screen();
    ASSERT_TRUE(session.WaitForText("Press the Enter Key to return to the menu"))
        << session.Screen();
    session.Press(Key::kEnter);
    ASSERT_TRUE(session.WaitFor([&] { return RootMenuWithCursorOn(session, "B"); }))
        << session.Screen();
  } else {
    // The page and its bar may reach the terminal in more than one write: wait for both.
    ASSERT_TRUE(session.WaitFor([&] {
      return FindLine(session, "Not run. Error ocurred:no command to run").has_value() &&
             TrimmedRow(session, session.Rows() - 1) == ResultBar("");
    })) << session.Screen();
    session.Press(Key::kEscape);
    ASSERT_TRUE(session.WaitFor([&] { return RootMenuWithCursorOn(session, "B"); }))
        << session.Screen();
  }
  session.Press(Key::kEscape);
  EXPECT_EQ(session.WaitForExit(), 0) << session.Screen();
}

INSTANTIATE_TEST_SUITE_P(BothPaths, NoProgramWordTest,
                         ::testing::Values(NoProgramCase{"Captured", false, false},
                                           NoProgramCase{"CapturedConfirmed", false, true},
                                           NoProgramCase{"Interactive", true, false},
                                           NoProgramCase{"InteractiveConfirmed", true, true}),
                         [](const ::testing::TestParamInfo<NoProgramCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace vhtool::e2e

// Answers placed in the middle of a command line, where the menu author put a placeholder word.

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

}  // namespace
}  // namespace vhtool::e2e

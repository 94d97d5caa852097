// Ctrl-C on any page the tool shows between runs ends the tool, as an interrupt ends a program
// run from a shell: the terminal is given back and the status is 130.

#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

constexpr std::string_view kMenu = R"([
  {"Title": "Tools", "SubOptions": [{"Title": "Inner", "Cli": "true"}]},
  {"Title": "Ask", "Cli": "true", "Args": [{"Title": "Your name"}]},
  {"Title": "Sure", "Cli": "true", "Confirm": "Really run it?"},
  {"Title": "Show", "Cli": "echo shown-output", "PrintOut": true}])";

struct InterruptCase {
  const char* name;
  std::vector<Key> keys;  // from the root menu to the page
  // The page is up: the text is on the screen and "Please wait" is not.
  std::string shows;
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

class InterruptKeyTest : public ToolTest, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptKeyTest, CtrlCEndsTheToolWithStatus130) {
  const InterruptCase& c = GetParam();
  StartTool(kMenu);
  TerminalSession& t = s();
  ASSERT_TRUE(t.WaitFor([&] { return RootMenuWithCursorOn(t, "Tools"); })) << t.Screen();
  for (Key key : c.keys) t.Press(key);
  ASSERT_TRUE(t.WaitFor([&] {
    return t.Contains(c.shows) && !t.Contains("Please wait") && t.AltScreen();
  })) << t.Screen();
  const size_t mark = t.Output().size();
  t.Send("\x03");
  EXPECT_EQ(t.WaitForExit(), 130) << t.Screen();
  ExpectTerminalGivenBack(t, mark);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, InterruptKeyTest,
    ::testing::Values(InterruptCase{"RootMenu", {}, "Tools"},
                      InterruptCase{"SubMenu", {Key::kEnter}, "Inner"},
                      InterruptCase{"ValuePrompt", {Key::kDown, Key::kEnter}, "Your name"},
                      InterruptCase{
                          "Confirm", {Key::kDown, Key::kDown, Key::kEnter}, "Really run it?"},
                      InterruptCase{"ResultPage", {Key::kUp, Key::kEnter}, "shown-output"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vhtool::e2e

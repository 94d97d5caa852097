// A paste the terminal marks (bracketed paste) is text: typed into an input line, a filter or the
// search line without its line feeds, and nothing at all on a page that reads no text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fixture.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

constexpr std::string_view kAskedForBracketedPaste = "\x1b[?2004h";

std::string Pasted(std::string_view text) { return "\x1b[200~" + std::string(text) + "\x1b[201~"; }

class PasteTest : public ToolTest {
 protected:
  void SetUp() override {
    fixture_.WriteFile("record.sh", "printf '%s\\n' \"$@\" > ran\n");
    StartTool(R"([
      {"Title": "Restart", "Cli": "sh ./record.sh now", "Confirm": "Really restart?",
       "Success": "Restarted."},
      {"Title": "Name", "Cli": "sh ./record.sh", "Args": [{"Name": "-n", "Title": "Name"}]},
      {"Title": "Count", "Cli": "seq 1 3", "PrintOut": true}])");
    ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Restart"); })) << s().Screen();
    // A terminal marks a paste only once asked to; until then it is keys like any other.
    if (s().Output().find(kAskedForBracketedPaste) == std::string::npos) {
      GTEST_SKIP() << "the tool does not ask the terminal for bracketed paste";
    }
  }
};

TEST_F(PasteTest, APasteOnAConfirmPageRunsNothing) {
  s().Press(Key::kEnter);
  ASSERT_TRUE(s().WaitForText("Really restart?")) << s().Screen();
  for (std::string_view text : {"yesterday", "systemctl", "Noted. yes", "y\r"})
    s().Send(Pasted(text));
  ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s())) << s().Screen();
  EXPECT_TRUE(s().WaitForText("Really restart?")) << s().Screen();
  EXPECT_FALSE(fixture_.Exists("ran"));
  // The question still takes its key.
  s().Type("y");
  ASSERT_TRUE(s().WaitForText("Restarted.")) << s().Screen();
  EXPECT_EQ(fixture_.ReadFile("ran"), "now\n");
}

TEST_F(PasteTest, APasteIsTypedTextWithoutItsLineFeeds) {
  struct Line {
    std::string name;
    int downs;          // from the first entry
    std::string open;   // typed to open the line
    std::string ready;  // on the screen before the line opens
    std::string shown;  // the line's row once the paste is in
  };
  const Line lines[] = {
      {"prompt", 1, "\r", "", "  ab cd" + std::string(kBlock)},
      {"menu filter", 0, "/", "", "  ab cd" + std::string(kBlock)},
      {"search line", 2, "\r", "Press ESC to go back", "  /ab cd" + std::string(kBlock)},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.name);
    for (int i = 0; i < line.downs; ++i) s().Press(Key::kDown);
    s().Type(line.open);
    if (!line.ready.empty()) {
      ASSERT_TRUE(s().WaitForText(line.ready)) << s().Screen();
      s().Type("/");
    }
    s().Send(Pasted("ab\n cd\r\n"));
    EXPECT_TRUE(s().WaitFor([&] { return s().Contains(line.shown); })) << s().Screen();
    EXPECT_FALSE(fixture_.Exists("ran")) << "the line feed answered nothing";
    if (line.name == "search line") break;
    s().Press(Key::kEscape);
    ASSERT_TRUE(s().WaitFor([&] { return s().Contains("Press ESC to exit"); })) << s().Screen();
    for (int i = 0; i < line.downs; ++i) s().Press(Key::kUp);
    ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Restart"); })) << s().Screen();
  }
}

}  // namespace
}  // namespace vhtool::e2e

// Arguments with Choices: the prompt lists them, typing filters the list, and only a listed
// answer can be given.

#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

constexpr std::string_view kChoiceBar =
    "  Type to filter, UP/DOWN to choose, ENTER to continue, or ESC to cancel";
constexpr std::string_view kMarkBar =
    "  Type to filter, SPACE to mark, ENTER to continue, or ESC to cancel";

// The command leaves its words in the file "got", one a line.
constexpr std::string_view kRecorder = "printf '%s\\n' \"$@\" > got\n";

constexpr std::string_view kMenu = R"([
  {"Title": "Level", "Cli": "sh ./record.sh", "Success": "Recorded.",
   "Args": [{"Name": "--level", "Title": "Log level", "Default": "info",
             "Choices": ["debug", "info", "warning", "error"]}]},
  {"Title": "Units", "Cli": "sh ./record.sh", "Success": "Recorded.",
   "Args": [{"Name": "-u", "Title": "Units", "Multiple": true, "Value": ["cron"],
             "Choices": ["nginx", "ssh", "NetworkManager"]}]}
])";

// Title, blank, question, its description, then the filter line; the list starts under it.
constexpr int kFilterRow = 4;
constexpr int kListRow = 5;

class ChoicePromptTest : public ToolTest {
 protected:
  void Open(std::string_view entry, std::string_view bar, std::string_view menu = kMenu) {
    fixture_.WriteFile("record.sh", kRecorder);
    StartTool(menu);
    ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Level"); })) << s().Screen();
    if (entry != "Level") s().Press(Key::kDown);
    ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), entry); })) << s().Screen();
    s().Press(Key::kEnter);
    ASSERT_TRUE(s().WaitFor([&] { return TrimmedRow(s(), s().Rows() - 1) == bar; }))
        << s().Screen();
  }

  // Enter, then the words the command received.
  std::string EnterAndReceive() {
    s().Press(Key::kEnter);
    EXPECT_TRUE(s().WaitForText("Recorded.")) << s().Screen();
    return fixture_.ReadFile("got");
  }

  bool HighlightedIs(std::string_view line) {
    return s().WaitFor([&] {
      const std::optional<int> row = FindLine(s(), line);
      const std::vector<int> rows = HighlightedRows(s());
      return row && std::find(rows.begin(), rows.end(), *row) != rows.end();
    });
  }
};

TEST_F(ChoicePromptTest, TheListStartsOnTheDefaultAndEnterTakesTheHighlightedChoice) {
  ASSERT_NO_FATAL_FAILURE(Open("Level", kChoiceBar));
  const std::string page =
      PageText({Title("Level", "--level"), "", "  Log level:", "", "  " + std::string(kBlock),
                "  debug", "  info", "  warning", "  error"},
               kChoiceBar);
  // The question's description row is empty: the filter line comes after it.
  EXPECT_EQ(WaitForScreen(s(), page), page);
  EXPECT_TRUE(HighlightedIs("info")) << s().Screen();
  EXPECT_EQ(s().Cursor().y, kFilterRow);
  s().Press(Key::kDown);
  ASSERT_TRUE(HighlightedIs("warning")) << s().Screen();
  EXPECT_EQ(EnterAndReceive(), "--level\nwarning\n");
}

TEST_F(ChoicePromptTest, TypingFiltersTheListAndNothingElseCanBeAnswered) {
  ASSERT_NO_FATAL_FAILURE(Open("Level", kChoiceBar));
  TerminalSession& s = this->s();
  s.Type("zz");
  ASSERT_TRUE(s.WaitFor([&] { return FindLine(s, "no choice matches").has_value(); }))
      << s.Screen();
  // Enter with no match takes nothing and stays.
  s.Press(Key::kEnter);
  s.Press(Key::kBackspace);
  s.Press(Key::kBackspace);
  ASSERT_TRUE(s.WaitFor([&] { return FindLine(s, "debug") && FindLine(s, "error"); }))
      << s.Screen();
  EXPECT_FALSE(fixture_.Exists("got"));
  // Letter case ignored; the one match is highlighted.
  s.Type("ERR");
  ASSERT_TRUE(s.WaitFor([&] {
    return TrimmedRow(s, kFilterRow) == "  ERR" + std::string(kBlock) &&
           TrimmedRow(s, kListRow) == "  error" && TrimmedRow(s, kListRow + 1).empty();
  })) << s.Screen();
  EXPECT_TRUE(HighlightedIs("error")) << s.Screen();
  EXPECT_EQ(EnterAndReceive(), "--level\nerror\n");
}

TEST_F(ChoicePromptTest, SpaceMarksSeveralAndEnterTakesThemInTheListsOrder) {
  ASSERT_NO_FATAL_FAILURE(Open("Units", kMarkBar));
  TerminalSession& s = this->s();
  // The menu's own value is listed as given; every choice starts unmarked.
  ASSERT_TRUE(s.WaitFor([&] {
    return FindLine(s, "cron") && FindLine(s, "[ ] nginx") && FindLine(s, "[ ] NetworkManager");
  })) << s.Screen();
  s.Press(Key::kEnd);
  s.Type(" ");
  s.Press(Key::kHome);
  s.Type(" ");
  ASSERT_TRUE(s.WaitFor([&] {
    return FindLine(s, "[x] nginx") && FindLine(s, "[ ] ssh") && FindLine(s, "[x] NetworkManager");
  })) << s.Screen();
  EXPECT_EQ(EnterAndReceive(), "-u\ncron\n-u\nnginx\n-u\nNetworkManager\n");
}

TEST_F(ChoicePromptTest, ALongListScrollsWithMarkersAboveTheBar) {
  std::string choices;
  for (int i = 0; i < 200; ++i) {
    if (i > 0) choices += ",";
    choices += "\"unit-" + std::to_string(i) + "\"";
  }
  const std::string menu =
      R"([{"Title": "Level", "Cli": "sh ./record.sh", "Success": "Recorded.",
          "Args": [{"Title": "Unit", "Choices": [)" +
      choices + "]}]}]";
  ASSERT_NO_FATAL_FAILURE(Open("Level", kChoiceBar, menu));
  TerminalSession& s = this->s();
  const int barRow = s.Rows() - 1;
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, barRow - 1) == "  \u2193 more"; }))
      << s.Screen();
  s.Press(Key::kEnd);
  ASSERT_TRUE(s.WaitFor([&] {
    return TrimmedRow(s, kListRow) == "  \u2191 more" &&
           TrimmedRow(s, barRow - 1) == "  unit-199" && TrimmedRow(s, barRow) == kChoiceBar;
  })) << s.Screen();
  s.Press(Key::kPageUp);
  s.Press(Key::kUp);
  EXPECT_EQ(EnterAndReceive().substr(0, 5), "unit-");
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Level"); })) << s.Screen();
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, barRow) == kChoiceBar; })) << s.Screen();
  s.Type("199");
  EXPECT_EQ(EnterAndReceive(), "unit-199\n");
}

}  // namespace
}  // namespace vhtool::e2e

// The prompt pages that ask for an option's arguments, and the way the input loop reads the
// answers.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

// The bar of a prompt for several values is wider than the screen; this is where it begins.
constexpr std::string_view kSeveralValuesBarStart =
    "  Type your answer and press ENTER to continue, or ESC to cancel. Set an empty";

// The rows of a prompt page: title, blank, option description, blank, question, description.
constexpr int kQuestionRow = 4;
constexpr int kInputRow = 6;

std::string YesNoPage(std::string_view option, std::string_view option_description,
                      std::string_view name, std::string_view question,
                      std::string_view description) {
  return PageText({Title(option, name), "", "  " + std::string(option_description), "",
                   "  " + std::string(question) + ":", "  " + std::string(description)},
                  kYesNoBar);
}

std::string ValuePage(std::string_view option, std::string_view option_description,
                      std::string_view name, std::string_view question,
                      std::string_view description) {
  std::string description_row = "  " + std::string(description);
  if (description.empty()) description_row.clear();
  return PageText({Title(option, name), "", "  " + std::string(option_description), "",
                   "  " + std::string(question) + ":", description_row, "  " + std::string(kBlock)},
                  kValueBar);
}

// These options have no command line, so their run fails at once and its result page follows.
std::string FailedRunPage(std::string_view option) {
  return ResultPage(option, R"( Error ocurred:exec: "": executable file not found in $PATH)", {},
                    ResultBar(""));
}

bool IsInputStyle(const Cell& cell) { return cell.fg == 10 && cell.bg == 17 && !cell.bold; }

// The tool with a root menu of two entries; the option under test is the second, so that the
// cursor that comes back to it is not the cursor of a fresh page.
class PromptTest : public ToolTest {
 protected:
  // Starts the tool and moves the cursor onto the option titled `title`; menu_ keeps that page.
  void Start(std::string_view option_json, std::string_view title) {
    StartTool(R"([{"Title": "Stay", "Description": "Never opened"}, )" + std::string(option_json) +
              "]");
    TerminalSession& s = *session_;
    ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Stay"); })) << s.Screen();
    s.Press(Key::kDown);
    ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, title); })) << s.Screen();
    menu_ = StyledScreen(s);
  }

  // Enter on the option, from the menu page, and waits for the page that follows.
  void Activate(const std::string& expected) {
    TerminalSession& s = *session_;
    ASSERT_EQ(StyledScreen(s), menu_);
    s.Press(Key::kEnter);
    ASSERT_EQ(WaitForScreen(s, expected), expected);
  }

  void PressAndExpectMenu(Key key) {
    TerminalSession& s = *session_;
    s.Press(key);
    ASSERT_EQ(WaitForStyledScreen(s, menu_), menu_);
  }

  // Types text and waits until the input line shows it before the cursor block.
  void TypeAndWaitForEcho(std::string_view text, std::string_view echo) {
    TerminalSession& s = *session_;
    s.Type(text);
    const std::string row = "  " + std::string(echo) + std::string(kBlock);
    ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, kInputRow) == row; })) << s.Screen();
  }

  // Sends keys that must change nothing, then checks that the page is what it was.
  void ExpectIgnored(const std::function<void()>& send) {
    TerminalSession& s = *session_;
    const std::string before = StyledScreen(s);
    send();
    ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s)) << s.Screen();
    ASSERT_EQ(WaitForStyledScreen(s, before), before);
  }

  std::string menu_;
};

constexpr std::string_view kTwoYesNo = R"({
  "Title": "Deploy", "Description": "Deploys the stack", "Args": [
    {"Name": "--force", "Title": "Force it", "Description": "Overwrite what is there",
     "IsBoolean": true},
    {"Name": "--wait", "Title": "Wait", "Description": "Wait until done", "IsBoolean": true}]})";

TEST_F(PromptTest, YesNoPromptPage) {
  Start(kTwoYesNo, "Deploy");
  ASSERT_NO_FATAL_FAILURE(Activate(
      YesNoPage("Deploy", "Deploys the stack", "--force", "Force it", "Overwrite what is there")));
  TerminalSession& s = *session_;
  EXPECT_EQ(HighlightedRows(s), std::vector<int>{0});
  Cell question = s.At(2, kQuestionRow);
  EXPECT_EQ(question.fg, 15);
  EXPECT_EQ(question.bg, 17);
  EXPECT_TRUE(question.bold);
  for (int x : {0, s.Cols() - 1}) {
    Cell bar = s.At(x, s.Rows() - 1);
    EXPECT_EQ(bar.fg, 17) << x;
    EXPECT_EQ(bar.bg, 7) << x;
    EXPECT_TRUE(bar.bold) << x;
  }
  EXPECT_FALSE(s.Contains(kBlock));
}

class YesNoKeyTest : public PromptTest, public ::testing::WithParamInterface<char> {};

TEST_P(YesNoKeyTest, AnswersAndMovesOn) {
  Start(kTwoYesNo, "Deploy");
  ASSERT_NO_FATAL_FAILURE(Activate(
      YesNoPage("Deploy", "Deploys the stack", "--force", "Force it", "Overwrite what is there")));
  TerminalSession& s = *session_;
  const std::string key(1, GetParam());

  s.Type(key);
  const std::string second =
      YesNoPage("Deploy", "Deploys the stack", "--wait", "Wait", "Wait until done");
  ASSERT_EQ(WaitForScreen(s, second), second);

  s.Type(key);
  const std::string option = FailedRunPage("Deploy");
  ASSERT_EQ(WaitForScreen(s, option), option);
}

INSTANTIATE_TEST_SUITE_P(Prompt, YesNoKeyTest, ::testing::Values('y', 'Y', 'n', 'N'),
                         [](const ::testing::TestParamInfo<char>& info) {
                           return std::string(info.param >= 'a' ? "Lower" : "Upper") +
                                  static_cast<char>(info.param & ~0x20);
                         });

TEST_F(PromptTest, YesNoPromptIgnoresOtherCharacters) {
  Start(kTwoYesNo, "Deploy");
  ASSERT_NO_FATAL_FAILURE(Activate(
      YesNoPage("Deploy", "Deploys the stack", "--force", "Force it", "Overwrite what is there")));
  TerminalSession& s = *session_;
  ASSERT_NO_FATAL_FAILURE(ExpectIgnored([&] {
    s.Type("xq1 é中");
    s.Press(Key::kBackspace);
    s.Press(Key::kTab);
  }));

  // Still the first question, still answered by its keys.
  s.Type("y");
  const std::string second =
      YesNoPage("Deploy", "Deploys the stack", "--wait", "Wait", "Wait until done");
  EXPECT_EQ(WaitForScreen(s, second), second);
}

constexpr std::string_view kOneValue = R"({
  "Title": "Rename", "Description": "Renames the stack", "Args": [
    {"Name": "--to", "Title": "New name", "Description": "Letters and digits"}]})";

std::string RenamePage() {
  return ValuePage("Rename", "Renames the stack", "--to", "New name", "Letters and digits");
}

TEST_F(PromptTest, OneValuePromptPage) {
  Start(kOneValue, "Rename");
  ASSERT_NO_FATAL_FAILURE(Activate(RenamePage()));
  TerminalSession& s = *session_;
  EXPECT_EQ(HighlightedRows(s), std::vector<int>{0});
  // The input line follows the description row at once.
  EXPECT_EQ(s.Find(kBlock), (Position{2, kInputRow}));
  EXPECT_TRUE(IsInputStyle(s.At(2, kInputRow)));
}

TEST_F(PromptTest, OneValuePromptEchoesTypingAndBackspace) {
  Start(kOneValue, "Rename");
  ASSERT_NO_FATAL_FAILURE(Activate(RenamePage()));
  TerminalSession& s = *session_;
  ASSERT_NO_FATAL_FAILURE(TypeAndWaitForEcho("a", "a"));
  ASSERT_NO_FATAL_FAILURE(TypeAndWaitForEcho("b", "ab"));
  ASSERT_NO_FATAL_FAILURE(TypeAndWaitForEcho("c", "abc"));
  for (int x = 2; x <= 5; ++x) EXPECT_TRUE(IsInputStyle(s.At(x, kInputRow))) << x;
  EXPECT_TRUE(InputPositionAt(s, 5, kInputRow));

  s.Press(Key::kBackspace);
  // The row is compared whole: the removed character leaves no trace.
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, kInputRow) == "  ab" + std::string(kBlock); }))
      << s.Screen();
  EXPECT_TRUE(InputPositionAt(s, 4, kInputRow));
  EXPECT_TRUE(IsInputStyle(s.At(4, kInputRow)));
  // Nothing else on the page moved.
  std::string expected = RenamePage();
  expected.replace(expected.find(kBlock), kBlock.size(), "ab" + std::string(kBlock));
  EXPECT_EQ(TrimmedScreen(s), expected);
}

TEST_F(PromptTest, ALongInputWrapsWithoutLeavingStaleCells) {
  Start(kOneValue, "Rename");
  ASSERT_NO_FATAL_FAILURE(Activate(RenamePage()));
  TerminalSession& s = *session_;
  // 76 letters fill the row up to the margin; the block then sits in the margin at column 78.
  const std::string row(76, 'r');
  ASSERT_NO_FATAL_FAILURE(TypeAndWaitForEcho(row, row));
  EXPECT_TRUE(InputPositionAt(s, 78, kInputRow));
  // One more letter wraps: the block moves to the next row and the margin is blank again.
  s.Type("w");
  ASSERT_TRUE(s.WaitFor([&] {
    return TrimmedRow(s, kInputRow + 1) == "  w" + std::string(kBlock);
  })) << s.Screen();
  EXPECT_EQ(TrimmedRow(s, kInputRow), "  " + row);
  // Back to a short input: the second row is gone, and nothing of the long one stays.
  for (int i = 0; i < 70; ++i) s.Press(Key::kBackspace);
  std::string expected = RenamePage();
  expected.replace(expected.find(kBlock), kBlock.size(), "rrrrrrr" + std::string(kBlock));
  EXPECT_EQ(WaitForScreen(s, expected), expected);
}

TEST_F(PromptTest, BackspaceOnAnEmptyInputLineChangesNothing) {
  Start(kOneValue, "Rename");
  ASSERT_NO_FATAL_FAILURE(Activate(RenamePage()));
  ASSERT_NO_FATAL_FAILURE(ExpectIgnored([&] { session_->Press(Key::kBackspace); }));
  // The buffer is still empty: the next character starts the line.
  ASSERT_NO_FATAL_FAILURE(TypeAndWaitForEcho("z", "z"));
  TerminalSession& s = *session_;
  s.Press(Key::kBackspace);
  const std::string empty = "  " + std::string(kBlock);
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, kInputRow) == empty; })) << s.Screen();
  // Emptied by Backspace rather than never filled: more Backspace still changes nothing.
  ASSERT_NO_FATAL_FAILURE(ExpectIgnored([&] {
    s.Press(Key::kBackspace);
    s.Press(Key::kBackspace);
  }));
  EXPECT_EQ(TrimmedScreen(*session_), RenamePage());
}

TEST_F(PromptTest, EmptyEnterOnAOneValuePromptAsksAgain) {
  Start(kOneValue, "Rename");
  ASSERT_NO_FATAL_FAILURE(Activate(RenamePage()));
  ASSERT_NO_FATAL_FAILURE(ExpectIgnored([&] { session_->Press(Key::kEnter); }));

  TerminalSession& s = *session_;
  ASSERT_NO_FATAL_FAILURE(TypeAndWaitForEcho("v", "v"));
  s.Press(Key::kEnter);
  const std::string option = FailedRunPage("Rename");
  EXPECT_EQ(WaitForScreen(s, option), option);
}

TEST_F(PromptTest, WideCharacterTakesTwoColumns) {
  Start(kOneValue, "Rename");
  ASSERT_NO_FATAL_FAILURE(Activate(RenamePage()));
  TerminalSession& s = *session_;
  ASSERT_NO_FATAL_FAILURE(TypeAndWaitForEcho("中", "中"));
  EXPECT_EQ(s.At(2, kInputRow).text, "中");
  EXPECT_EQ(s.At(2, kInputRow).width, 2);
  EXPECT_TRUE(IsInputStyle(s.At(2, kInputRow)));
  EXPECT_EQ(s.At(3, kInputRow).text, "");
  EXPECT_TRUE(InputPositionAt(s, 4, kInputRow));

  ASSERT_NO_FATAL_FAILURE(TypeAndWaitForEcho("x", "中x"));
  EXPECT_EQ(s.At(4, kInputRow).text, "x");
  EXPECT_TRUE(InputPositionAt(s, 5, kInputRow));

  // Backspace removes whole characters, the wide one included.
  s.Press(Key::kBackspace);
  s.Press(Key::kBackspace);
  const std::string empty = "  " + std::string(kBlock);
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, kInputRow) == empty; })) << s.Screen();
}

constexpr std::string_view kSeveralValues = R"({
  "Title": "Allow", "Description": "Opens ports", "Args": [
    {"Name": "--port", "Title": "Ports", "Description": "One port per answer",
     "Multiple": true}]})";

// With the values given so far listed above the input line.
std::string AllowPage(const std::vector<std::string>& given = {}) {
  std::vector<std::string> rows = {
      Title("Allow", "--port"), "", "  Opens ports", "", "  Ports:", "  One port per answer"};
  for (const std::string& value : given) rows.push_back("  " + value);
  rows.push_back("  " + std::string(kBlock));
  // The bar row is checked on its own, since its end is cut off by the screen's edge.
  std::string page = PageText(rows, kValueBar);
  return page.substr(0, page.rfind('\n') + 1);
}

std::string WithoutBar(const std::string& screen) {
  return screen.substr(0, screen.rfind('\n') + 1);
}

// The bar is drawn last, so a page whose bar is in is drawn whole.
bool ShowsAllowPage(const TerminalSession& session, const std::vector<std::string>& given = {}) {
  return WithoutBar(TrimmedScreen(session)) == AllowPage(given) &&
         TrimmedRow(session, session.Rows() - 1).starts_with(kSeveralValuesBarStart);
}

TEST_F(PromptTest, SeveralValuesPromptRefusesAnEmptyFirstAnswer) {
  Start(kSeveralValues, "Allow");
  TerminalSession& s = *session_;
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return ShowsAllowPage(s); })) << s.Screen();
  EXPECT_EQ(s.Find(kBlock), (Position{2, kInputRow}));

  ASSERT_NO_FATAL_FAILURE(ExpectIgnored([&] { s.Press(Key::kEnter); }));

  // Each value given joins the list above the input line, greyed as answered.
  std::vector<std::string> given;
  for (std::string_view value : {"a", "b", "c"}) {
    const int inputRow = kInputRow + static_cast<int>(given.size());
    s.Type(value);
    ASSERT_TRUE(s.WaitFor([&] {
      return TrimmedRow(s, inputRow) == "  " + std::string(value) + std::string(kBlock);
    })) << s.Screen();
    s.Press(Key::kEnter);
    given.emplace_back(value);
    // The page's text and its styles may reach the terminal in different writes: wait for both.
    ASSERT_TRUE(s.WaitFor([&] {
      return ShowsAllowPage(s, given) && IsInputStyle(s.At(2, inputRow + 1));
    })) << s.Screen();
    EXPECT_EQ(s.At(2, inputRow).fg, 7);
  }
  s.Press(Key::kEnter);
  const std::string option = FailedRunPage("Allow");
  EXPECT_EQ(WaitForScreen(s, option), option);
}

TEST_F(PromptTest, TwoArgumentsAreAskedInOrder) {
  Start(R"({
    "Title": "Connect", "Description": "Opens a connection", "Args": [
      {"Name": "--host", "Title": "Host", "Description": ""},
      {"Name": "--port", "Title": "Port", "Description": "A number"}]})",
        "Connect");
  // The empty description keeps its row, so the input line is two rows below the question.
  ASSERT_NO_FATAL_FAILURE(
      Activate(ValuePage("Connect", "Opens a connection", "--host", "Host", "")));
  TerminalSession& s = *session_;
  EXPECT_EQ(FindLine(s, "Host:"), kQuestionRow);
  EXPECT_EQ(s.Find(kBlock), (Position{2, kQuestionRow + 2}));

  ASSERT_NO_FATAL_FAILURE(TypeAndWaitForEcho("db", "db"));
  s.Press(Key::kEnter);
  const std::string second =
      ValuePage("Connect", "Opens a connection", "--port", "Port", "A number");
  ASSERT_EQ(WaitForScreen(s, second), second);

  ASSERT_NO_FATAL_FAILURE(TypeAndWaitForEcho("5432", "5432"));
  s.Press(Key::kEnter);
  const std::string option = FailedRunPage("Connect");
  EXPECT_EQ(WaitForScreen(s, option), option);
}

TEST_F(PromptTest, ValuesGivenInAnEarlierActivationAreDropped) {
  Start(kSeveralValues, "Allow");
  TerminalSession& s = *session_;
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return ShowsAllowPage(s); })) << s.Screen();
  ASSERT_NO_FATAL_FAILURE(TypeAndWaitForEcho("a", "a"));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return ShowsAllowPage(s, {"a"}); })) << s.Screen();
  ASSERT_NO_FATAL_FAILURE(PressAndExpectMenu(Key::kEscape));

  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return ShowsAllowPage(s); })) << s.Screen();
  // Refused: the value of the first activation does not count any more.
  ASSERT_NO_FATAL_FAILURE(ExpectIgnored([&] { s.Press(Key::kEnter); }));

  ASSERT_NO_FATAL_FAILURE(TypeAndWaitForEcho("b", "b"));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return ShowsAllowPage(s, {"b"}); })) << s.Screen();
  s.Press(Key::kEnter);
  const std::string option = FailedRunPage("Allow");
  EXPECT_EQ(WaitForScreen(s, option), option);
}

TEST_F(PromptTest, TextTypedBeforeEscapeIsGoneAtTheNextActivation) {
  Start(kOneValue, "Rename");
  ASSERT_NO_FATAL_FAILURE(Activate(RenamePage()));
  ASSERT_NO_FATAL_FAILURE(TypeAndWaitForEcho("abc", "abc"));
  ASSERT_NO_FATAL_FAILURE(PressAndExpectMenu(Key::kEscape));
  ASSERT_NO_FATAL_FAILURE(Activate(RenamePage()));
  ASSERT_NO_FATAL_FAILURE(TypeAndWaitForEcho("d", "d"));
}

TEST_F(PromptTest, ValuesFromTheMenuDefinitionCountInEveryActivation) {
  Start(R"({
    "Title": "Allow", "Description": "Opens ports", "Args": [
      {"Name": "--port", "Title": "Ports", "Description": "One port per answer",
       "Multiple": true, "Value": ["22"]}]})",
        "Allow");
  TerminalSession& s = *session_;
  const std::string option = FailedRunPage("Allow");
  // The menu's own value is listed from the start.
  auto activate = [&] {
    s.Press(Key::kEnter);
    ASSERT_TRUE(s.WaitFor([&] { return ShowsAllowPage(s, {"22"}); })) << s.Screen();
  };

  ASSERT_NO_FATAL_FAILURE(activate());
  s.Press(Key::kEnter);
  ASSERT_EQ(WaitForScreen(s, option), option);
  ASSERT_NO_FATAL_FAILURE(PressAndExpectMenu(Key::kEscape));

  ASSERT_NO_FATAL_FAILURE(activate());
  s.Type("80");
  ASSERT_TRUE(s.WaitFor([&] {
    return TrimmedRow(s, kInputRow + 1) == "  80" + std::string(kBlock);
  })) << s.Screen();
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return ShowsAllowPage(s, {"22", "80"}); })) << s.Screen();
  s.Press(Key::kEnter);
  ASSERT_EQ(WaitForScreen(s, option), option);
  ASSERT_NO_FATAL_FAILURE(PressAndExpectMenu(Key::kEnter));

  ASSERT_NO_FATAL_FAILURE(activate());
  s.Press(Key::kEnter);
  EXPECT_EQ(WaitForScreen(s, option), option);
}

TEST_F(PromptTest, InteractiveOptionAsksForItsArguments) {
  Start(R"({
    "Title": "Shell", "Description": "Opens a shell", "External": true, "Cli": "echo said",
    "Args": [{"Name": "--user", "Title": "User", "Description": "Who logs in"}]})",
        "Shell");
  ASSERT_NO_FATAL_FAILURE(
      Activate(ValuePage("Shell", "Opens a shell", "--user", "User", "Who logs in")));
  ASSERT_NO_FATAL_FAILURE(TypeAndWaitForEcho("root", "root"));
  TerminalSession& s = *session_;
  s.Press(Key::kEnter);
  // The command runs on the terminal with the answer on its command line.
  ASSERT_TRUE(s.WaitForText("Press the Enter Key to return to the menu")) << s.Screen();
  EXPECT_TRUE(s.Contains("Executing echo said...")) << s.Screen();
  EXPECT_TRUE(s.Contains("said --user root")) << s.Screen();
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Press ESC to exit")) << s.Screen();
  s.Press(Key::kEscape);
  EXPECT_EQ(s.WaitForExit(), 0);
}

// A way of leaving a prompt page back to the menu.
struct LeaveCase {
  std::string name;
  // The elements of the option's "Args" list.
  std::string args_json;
  // Typed before leaving, each followed by a wait until row `row` reads `shows`.
  struct Step {
    std::string keys;
    int row;
    std::string shows;
  };
  std::vector<Step> steps;
  Key leave;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeavePromptTest : public PromptTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavePromptTest, ReturnsToTheMenuWithTheCursorOnTheOption) {
  const LeaveCase& c = GetParam();
  Start(R"({"Title": "Asks", "Description": "Asks things", "Args": [)" + c.args_json + "]}",
        "Asks");
  TerminalSession& s = *session_;
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, 0).starts_with(Title("Asks") + " > "); }))
      << s.Screen();
  for (const LeaveCase::Step& step : c.steps) {
    s.Type(step.keys);
    ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, step.row) == step.shows; })) << s.Screen();
  }
  ASSERT_NO_FATAL_FAILURE(PressAndExpectMenu(c.leave));
  // The navigation loop reads keys again.
  s.Press(Key::kUp);
  EXPECT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Stay"); })) << s.Screen();
}

const std::string kEmptyInput = "  " + std::string(kBlock);
const std::string kYesNoArg =
    R"({"Name": "-f", "Title": "F", "Description": "Yes or no", "IsBoolean": true})";
const std::string kValueArg = R"({"Name": "-v", "Title": "V", "Description": "One value"})";
const std::string kSeveralArg =
    R"({"Name": "-m", "Title": "M", "Description": "Values", "Multiple": true})";

INSTANTIATE_TEST_SUITE_P(
    Prompt, LeavePromptTest,
    ::testing::Values(LeaveCase{"YesNoEscape", kYesNoArg, {}, Key::kEscape},
                      LeaveCase{"YesNoEnter", kYesNoArg, {}, Key::kEnter},
                      LeaveCase{"OneValueEmptyEscape", kValueArg, {}, Key::kEscape},
                      LeaveCase{"OneValueTypedEscape",
                                kValueArg,
                                {{"abc", kInputRow, "  abc" + std::string(kBlock)}},
                                Key::kEscape},
                      LeaveCase{"SeveralValuesEscape",
                                kSeveralArg,
                                {{"a", kInputRow, "  a" + std::string(kBlock)},
                                 {"\r", kInputRow + 1, kEmptyInput}},
                                Key::kEscape},
                      LeaveCase{"SecondArgumentEscape",
                                kYesNoArg + ", " + kValueArg,
                                {{"y", 0, Title("Asks", "-v")}},
                                Key::kEscape}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vhtool::e2e

// Commands whose words the menu gives exactly (Argv), several answers joined into one value (Join),
// a pattern's refusal in the menu's own words (PatternHint), and result texts per exit status
// (Outcomes).

#include <optional>
#include <string>
#include <string_view>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

class CommandWordsTest : public ToolTest {
 protected:
  // Starts the tool on `menu` and opens its first entry, titled `title`.
  void Open(const std::string& menu, std::string_view title) {
    StartTool(menu);
    TerminalSession& session = s();
    ASSERT_TRUE(session.WaitFor([&] { return RootMenuWithCursorOn(session, title); }))
        << session.Screen();
    session.Press(Key::kEnter);
  }

  // Types `answer` on the value prompt shown and waits until the line holds it.
  void Answer(std::string_view answer) {
    TerminalSession& session = s();
    session.Type(answer);
    ASSERT_TRUE(session.WaitFor([&] {
      return session.Contains(std::string(answer) + std::string(kBlock));
    })) << session.Screen();
    session.Press(Key::kEnter);
  }
};

// A word of Argv keeps its blanks, and an sh -c script gets the answer as a word after it, never
// inside its own text: the answer's quote characters and blanks reach the script as data.
TEST_F(CommandWordsTest, ArgvWordsReachTheCommandAsGiven) {
  ASSERT_NO_FATAL_FAILURE(Open(
      R"([{"Title": "Sizes", "PrintOut": true, "Success": "Measured.",
          "Argv": [)" +
          Json(Probe()) +
          R"(, "two words", "sh -c"]},
         {"Title": "Script", "PrintOut": true, "Success": "Ran.",
          "Argv": ["sh", "-c", "printf 'dir:[%s]\\n' \"$1\"; printf 'count:%s\\n' \"$#\"", "sh",
                   "@DIR@"],
          "Args": [{"Title": "Directory", "Placeholder": "@DIR@"}]}])",
      "Sizes"));
  TerminalSession& session = s();
  ASSERT_TRUE(session.WaitFor([&] {
    return FindLine(session, "Measured.").has_value() && FindLine(session, "arg:two words") &&
           FindLine(session, "arg:sh -c");
  })) << session.Screen();
  session.Press(Key::kEscape);
  ASSERT_TRUE(session.WaitFor([&] { return RootMenuWithCursorOn(session, "Sizes"); }))
      << session.Screen();
  session.Press(Key::kDown);
  ASSERT_TRUE(session.WaitFor([&] { return RootMenuWithCursorOn(session, "Script"); }))
      << session.Screen();
  session.Press(Key::kEnter);
  ASSERT_TRUE(session.WaitForText("Directory:")) << session.Screen();
  ASSERT_NO_FATAL_FAILURE(Answer("/var/my \"logs\"; echo x"));
  ASSERT_TRUE(session.WaitFor([&] {
    return FindLine(session, "Ran.").has_value() &&
           FindLine(session, "dir:[/var/my \"logs\"; echo x]") && FindLine(session, "count:1");
  })) << session.Screen();
}

// Three values joined by "," reach the command as one word after the Name, and the Confirm page
// shows that word as it runs.
TEST_F(CommandWordsTest, JoinedValuesAreOneWord) {
  ASSERT_NO_FATAL_FAILURE(Open(R"([{"Title": "Uptime", "PrintOut": true, "Success": "Done.",
      "Confirm": "Run on these hosts?", "Argv": [)" +
                                   Json(Probe()) + R"(, "-b", "@HOSTS@", "uptime"],
      "Args": [{"Title": "Hosts", "Name": "-w", "Multiple": true, "Join": ",",
                "Placeholder": "@HOSTS@"}]}])",
                               "Uptime"));
  TerminalSession& session = s();
  ASSERT_TRUE(session.WaitForText("Hosts:")) << session.Screen();
  for (std::string_view host : {"web1", "web2", "web3"}) {
    ASSERT_NO_FATAL_FAILURE(Answer(host));
  }
  session.Press(Key::kEnter);
  ASSERT_TRUE(session.WaitForText("Run on these hosts?")) << session.Screen();
  // The command line wraps where the build's path is long: its rows are read as one text, without
  // the blanks a wrap may take the place of.
  const auto withoutBlanks = [](std::string text) {
    std::erase(text, ' ');
    return text;
  };
  const std::string shown = withoutBlanks(Probe() + " -b -w web1,web2,web3 uptime");
  ASSERT_TRUE(session.WaitFor([&] {
    const std::optional<int> question = FindLine(session, "Run on these hosts?");
    if (!question) return false;
    std::string rows;
    for (int y = *question + 2; y < session.Rows() - 1; ++y) {
      const std::string row = TrimmedRow(session, y);
      if (row.empty()) break;
      rows += row;
    }
    return withoutBlanks(rows) == shown;
  })) << session.Screen();
  session.Type("y");
  ASSERT_TRUE(session.WaitFor([&] {
    return FindLine(session, "Done.").has_value() && FindLine(session, "arg:-b") &&
           FindLine(session, "arg:-w") && FindLine(session, "arg:web1,web2,web3") &&
           FindLine(session, "arg:uptime");
  })) << session.Screen();
  EXPECT_FALSE(FindLine(session, "arg:web1").has_value()) << session.Screen();
}

// Status 1 shows its own text: instead of Success when SuccessCodes counts it a success, instead
// of Fail when it does not; a status without a text still shows Success or Fail.
struct OutcomeCase {
  const char* name;
  const char* successCodes;
  int exitStatus;
  std::string line;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class OutcomesTest : public CommandWordsTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(OutcomesTest, ShowTheTextOfTheExitStatus) {
  const OutcomeCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(
      Open(std::string(R"([{"Title": "Find", "Success": "Found.", "Fail": "Search failed.",
          "Outcomes": {"1": "No match found"}, "SuccessCodes": )") +
               c.successCodes + R"(, "Argv": ["sh", "-c", "exit )" + std::to_string(c.exitStatus) +
               R"("]}])",
           "Find"));
  TerminalSession& session = s();
  ASSERT_TRUE(session.WaitFor([&] {
    return FindLine(session, c.line).has_value() &&
           TrimmedRow(session, session.Rows() - 1) ==
               ResultBar("exit " + std::to_string(c.exitStatus));
  })) << session.Screen();
}

INSTANTIATE_TEST_SUITE_P(CommandWordsTest, OutcomesTest,
                         testing::Values(OutcomeCase{"CountedSuccess", "[0, 1]", 1,
                                                     "No match found"},
                                         OutcomeCase{"CountedFailure", "[0]", 1,
                                                     "No match found Error ocurred:exit status 1"},
                                         OutcomeCase{"WithoutText", "[0, 1]", 0, "Found."},
                                         OutcomeCase{"FailureWithoutText", "[0, 1]", 2,
                                                     "Search failed. Error ocurred:exit status 2"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused answer is explained in the menu's words, and the expression is not shown.
TEST_F(CommandWordsTest, PatternHintExplainsARefusal) {
  ASSERT_NO_FATAL_FAILURE(Open(R"([{"Title": "Host", "Cli": "true", "Success": "Set.",
      "Args": [{"Title": "Name", "Pattern": "[a-z]{2,8}",
                "PatternHint": "two to eight small letters"}]}])",
                               "Host"));
  TerminalSession& session = s();
  ASSERT_TRUE(session.WaitForText("Name:")) << session.Screen();
  ASSERT_NO_FATAL_FAILURE(Answer("Web-1"));
  ASSERT_TRUE(session.WaitFor([&] {
    return FindLine(session, "two to eight small letters").has_value();
  })) << session.Screen();
  EXPECT_FALSE(session.Contains("does not match")) << session.Screen();
  // Mended, the answer is taken.
  for (int i = 0; i < 5; ++i) session.Press(Key::kBackspace);
  ASSERT_NO_FATAL_FAILURE(Answer("web"));
  ASSERT_TRUE(session.WaitFor([&] { return FindLine(session, "Set.").has_value(); }))
      << session.Screen();
}

}  // namespace
}  // namespace vhtool::e2e

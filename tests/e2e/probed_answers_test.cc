// Arguments whose choices or default answer a command reads when the prompt opens: the prompt is
// up at once, its keys are served while the command runs, and what the command read reaches the
// entry's own command as if the menu had listed it.

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

// Scripts the menu's probes run, each in the fixture's directory.
constexpr std::string_view kServices = "printf 'nginx\\nssh\\n\\ncron\\n'\n";
constexpr std::string_view kTables = "printf '%s-users\\n%s-orders\\n' \"$1\" \"$1\"\n";
constexpr std::string_view kFailing = "echo 'systemctl: not found' >&2\nexit 3\n";
// Leaves its pid behind, so that the test can see it stopped.
constexpr std::string_view kSlow = "echo $$ > slow.pid\nexec sleep 30\n";
// Ignores the gentle stop, as its sleeps do: only the kill that follows ends them.
constexpr std::string_view kStubborn =
    "trap '' TERM\necho $$ > stubborn.pid\nwhile :; do sleep 0.1; done\n";
constexpr std::string_view kHostName = "echo web-01\necho web-02\n";
// Answers only once the test lets it, so that keys can be typed first.
constexpr std::string_view kHeldHostName =
    "while [ ! -e go ]; do sleep 0.01; done\necho web-01\n: > answered\n";

std::string Menu() {
  const std::string probe = Probe();
  return R"([
  {"Title": "Restart", "Cli": ")" +
         probe + R"( restart @UNIT@", "PrintOut": true,
   "Args": [{"Title": "Service", "Placeholder": "@UNIT@", "Default": "ssh",
             "ChoicesCli": "sh ./services.sh"}]},
  {"Title": "Table", "Cli": ")" +
         probe + R"( dump @DB@ @TABLE@", "PrintOut": true,
   "Args": [{"Title": "Database", "Placeholder": "@DB@", "Choices": ["shop", "blog"]},
            {"Title": "Table", "Placeholder": "@TABLE@", "ChoicesCli": "sh ./tables.sh @DB@"}]},
  {"Title": "Failing", "Cli": ")" +
         probe + R"(", "PrintOut": true,
   "Args": [{"Title": "Service", "ChoicesCli": "sh ./failing.sh"}]},
  {"Title": "Slow", "Cli": ")" +
         probe + R"(", "PrintOut": true,
   "Args": [{"Title": "Service", "ChoicesCli": "sh ./slow.sh"}]},
  {"Title": "Host", "Cli": ")" +
         probe + R"( --name", "PrintOut": true,
   "Args": [{"Title": "Host name", "DefaultCli": "sh ./host.sh"}]},
  {"Title": "Held host", "Cli": ")" +
         probe + R"( --name", "PrintOut": true,
   "Args": [{"Title": "Host name", "Default": "localhost", "DefaultCli": "sh ./held.sh"}]},
  {"Title": "Many", "Cli": ")" +
         probe + R"(", "PrintOut": true,
   "Args": [{"Title": "Number", "ChoicesCli": "seq 100005"}]},
  {"Title": "Stubborn", "Cli": ")" +
         probe + R"(", "PrintOut": true,
   "Args": [{"Title": "Service", "ChoicesCli": "sh ./stubborn.sh"}]},
  {"Title": "Level", "Cli": ")" +
         probe + R"(", "PrintOut": true,
   "Args": [{"Title": "Log level", "Choices": ["debug", "info", "warning"],
             "DefaultCli": "echo warning"}]}
])";
}

class ProbedAnswersTest : public ToolTest {
 protected:
  void SetUp() override {
    fixture_.WriteFile("services.sh", kServices);
    fixture_.WriteFile("tables.sh", kTables);
    fixture_.WriteFile("failing.sh", kFailing);
    fixture_.WriteFile("slow.sh", kSlow);
    fixture_.WriteFile("host.sh", kHostName);
    fixture_.WriteFile("held.sh", kHeldHostName);
    fixture_.WriteFile("stubborn.sh", kStubborn);
    StartTool(Menu());
    ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Restart"); })) << s().Screen();
  }

  // Opens the entry `downs` rows below the first.
  void Open(int downs, std::string_view entry) {
    for (int i = 0; i < downs; ++i) s().Press(Key::kDown);
    ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), entry); })) << s().Screen();
    s().Press(Key::kEnter);
  }

  // A condition on files or processes, which no output of the tool announces: looked at every few
  // milliseconds, while the tool's output is read, until it holds or the timeout passes.
  bool PollFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
    while (!s().WaitFor(condition, std::chrono::milliseconds(10))) {
      if (std::chrono::steady_clock::now() >= deadline) return condition();
    }
    return true;
  }

  // The lines the probe's result page shows, from "arg:" on.
  bool RanWith(std::string_view words) {
    return s().WaitFor([&] { return TrimmedScreen(s()).find(words) != std::string::npos; });
  }
};

TEST_F(ProbedAnswersTest, TheListedLinesAreTheChoicesAndTheOneTakenReachesTheCommand) {
  ASSERT_NO_FATAL_FAILURE(Open(0, "Restart"));
  // The empty line is no choice.
  const std::string page = PageText({Title("Restart", "Service"), "", "  Service:", "",
                                     "  " + std::string(kBlock), "  nginx", "  ssh", "  cron"},
                                    kChoiceBar);
  EXPECT_EQ(WaitForScreen(s(), page), page);
  // The list starts on the Default, as the menu's own Choices do.
  EXPECT_TRUE(s().WaitFor([&] {
    const std::vector<int> rows = HighlightedRows(s());
    return std::find(rows.begin(), rows.end(), 6) != rows.end();
  })) << s().Screen();
  s().Press(Key::kDown);
  s().Press(Key::kEnter);
  EXPECT_TRUE(RanWith("  arg:restart\n  arg:cron\n")) << s().Screen();
}

TEST_F(ProbedAnswersTest, TheChoicesCommandTakesAnEarlierAnswerThroughItsPlaceholder) {
  ASSERT_NO_FATAL_FAILURE(Open(1, "Table"));
  ASSERT_TRUE(s().WaitFor([&] { return FindLine(s(), "blog").has_value(); })) << s().Screen();
  s().Press(Key::kDown);
  s().Press(Key::kEnter);
  ASSERT_TRUE(s().WaitFor([&] { return FindLine(s(), "blog-orders").has_value(); }))
      << s().Screen();
  EXPECT_TRUE(s().WaitFor([&] { return FindLine(s(), "blog-users").has_value(); })) << s().Screen();
  // A filter typed takes the list as it came.
  s().Type("ord");
  s().Press(Key::kEnter);
  EXPECT_TRUE(RanWith("  arg:dump\n  arg:blog\n  arg:blog-orders\n")) << s().Screen();
}

TEST_F(ProbedAnswersTest, AFailedChoicesCommandShowsItsErrorAndStatusAndOffersNothing) {
  ASSERT_NO_FATAL_FAILURE(Open(2, "Failing"));
  ASSERT_TRUE(s().WaitForText("The choices could not be read: exit status 3")) << s().Screen();
  // The page may reach the terminal in more than one write.
  EXPECT_TRUE(s().WaitFor([&] { return FindLine(s(), "systemctl: not found").has_value(); }))
      << s().Screen();
  // Nothing to take: Enter leaves the page as it is, and Escape goes back.
  s().Press(Key::kEnter);
  ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s()));
  EXPECT_TRUE(s().WaitForText("The choices could not be read: exit status 3")) << s().Screen();
  s().Press(Key::kEscape);
  EXPECT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Failing"); })) << s().Screen();
}

TEST_F(ProbedAnswersTest, EscapeWhileTheChoicesAreReadStopsTheCommandAndGoesBack) {
  ASSERT_NO_FATAL_FAILURE(Open(3, "Slow"));
  ASSERT_TRUE(s().WaitForText("Please wait")) << s().Screen();
  ASSERT_TRUE(PollFor([&] {
    return fixture_.Exists("slow.pid") && fixture_.ReadFile("slow.pid").ends_with("\n");
  }));
  const pid_t pid = std::stoi(fixture_.ReadFile("slow.pid"));
  s().Press(Key::kEscape);
  EXPECT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Slow"); })) << s().Screen();
  EXPECT_TRUE(PollFor([&] { return ::kill(pid, 0) != 0 && errno == ESRCH; }))
      << "the command still runs";
}

TEST_F(ProbedAnswersTest, EscapeDoesNotWaitForACommandThatIsSlowToStop) {
  ASSERT_NO_FATAL_FAILURE(Open(7, "Stubborn"));
  ASSERT_TRUE(s().WaitForText("Please wait")) << s().Screen();
  ASSERT_TRUE(PollFor([&] {
    return fixture_.Exists("stubborn.pid") && fixture_.ReadFile("stubborn.pid").ends_with("\n");
  }));
  const pid_t pid = std::stoi(fixture_.ReadFile("stubborn.pid"));
  s().Press(Key::kEscape);
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Stubborn"); })) << s().Screen();
  // The menu is back while the command still ignores the stop; the kill follows it.
  EXPECT_EQ(::kill(pid, 0), 0) << "the command was gone before the menu came back";
  EXPECT_TRUE(PollFor([&] { return ::kill(pid, 0) != 0 && errno == ESRCH; }))
      << "the command still runs";
}

TEST_F(ProbedAnswersTest, TheDefaultCommandsFirstLineFillsTheInputLine) {
  ASSERT_NO_FATAL_FAILURE(Open(4, "Host"));
  ASSERT_TRUE(s().WaitFor([&] {
    return FindLine(s(), "web-01" + std::string(kBlock)).has_value();
  })) << s().Screen();
  s().Press(Key::kEnter);
  EXPECT_TRUE(RanWith("  arg:--name\n  arg:web-01\n")) << s().Screen();
}

TEST_F(ProbedAnswersTest, ADefaultReadAfterTheUserTypedIsNotApplied) {
  ASSERT_NO_FATAL_FAILURE(Open(5, "Held host"));
  // The menu's own Default stands until the command has answered.
  ASSERT_TRUE(s().WaitFor([&] {
    return FindLine(s(), "localhost" + std::string(kBlock)).has_value();
  })) << s().Screen();
  s().Press(Key::kBackspace);
  s().Type("-x");
  ASSERT_TRUE(s().WaitFor([&] {
    return FindLine(s(), "localhos-x" + std::string(kBlock)).has_value();
  })) << s().Screen();
  fixture_.WriteFile("go", "");
  // The command has answered; the key after it is still added to what the user typed.
  ASSERT_TRUE(PollFor([&] { return fixture_.Exists("answered"); }));
  s().Type("y");
  ASSERT_TRUE(s().WaitFor([&] {
    return FindLine(s(), "localhos-xy" + std::string(kBlock)).has_value();
  })) << s().Screen();
  s().Press(Key::kEnter);
  EXPECT_TRUE(RanWith("  arg:--name\n  arg:localhos-xy\n")) << s().Screen();
}

TEST_F(ProbedAnswersTest, AtMostAHundredThousandLinesAreOfferedAndARowCountsTheRest) {
  ASSERT_NO_FATAL_FAILURE(Open(6, "Many"));
  ASSERT_TRUE(s().WaitForText("5 more lines left out: only the first 100000 are offered"))
      << s().Screen();
  s().Press(Key::kEnd);
  ASSERT_TRUE(s().WaitFor([&] { return FindLine(s(), "100000").has_value(); })) << s().Screen();
  s().Press(Key::kEnter);
  EXPECT_TRUE(RanWith("  arg:100000\n")) << s().Screen();
}

TEST_F(ProbedAnswersTest, TheChoicesAreReadAgainEachTimeThePromptOpens) {
  ASSERT_NO_FATAL_FAILURE(Open(0, "Restart"));
  ASSERT_TRUE(s().WaitFor([&] { return FindLine(s(), "nginx").has_value(); })) << s().Screen();
  s().Press(Key::kEscape);
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Restart"); })) << s().Screen();
  fixture_.WriteFile("services.sh", "echo apache2\n");
  s().Press(Key::kEnter);
  ASSERT_TRUE(s().WaitFor([&] { return FindLine(s(), "apache2").has_value(); })) << s().Screen();
  EXPECT_FALSE(FindLine(s(), "nginx").has_value()) << s().Screen();
}

TEST_F(ProbedAnswersTest, ADefaultReadForAListOfChoicesIsTheOneHighlighted) {
  ASSERT_NO_FATAL_FAILURE(Open(8, "Level"));
  ASSERT_TRUE(s().WaitFor([&] {
    const std::optional<int> row = FindLine(s(), "warning");
    const std::vector<int> rows = HighlightedRows(s());
    return row && std::find(rows.begin(), rows.end(), *row) != rows.end();
  })) << s().Screen();
  s().Press(Key::kEnter);
  EXPECT_TRUE(RanWith("  arg:warning\n")) << s().Screen();
}

}  // namespace
}  // namespace vhtool::e2e

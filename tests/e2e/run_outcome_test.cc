// How a captured run ended, as its result page tells it: the status and the wall time at the end
// of the bar, the exit statuses an entry counts as success, and the labelled standard error.

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

// One entry that runs `script`, a shell script written to the working directory, with
// `more_keys` added to the entry.
class RunOutcomeTest : public ToolTest {
 protected:
  void Start(std::string_view script, std::string_view more_keys = "") {
    fixture_.WriteExecutable("job.sh", "#!/bin/sh\n" + std::string(script));
    StartTool(R"([{"Title": "Job", "Cli": "./job.sh", "PrintOut": true, "Success": "Done",
                   "Fail": "Failed")" +
              std::string(more_keys) + "}]");
    TerminalSession& t = s();
    ASSERT_TRUE(t.WaitFor([&] { return RootMenuWithCursorOn(t, "Job"); })) << t.Screen();
    t.Press(Key::kEnter);
  }

  std::string Page(std::string_view description, const std::vector<std::string>& rows,
                   std::string_view status) {
    return ResultPage("Job", description, rows, ResultBar(status));
  }
};

// The time is the run's own: a command that sleeps a while shows at least that long.
TEST_F(RunOutcomeTest, TheBarEndsWithTheExitStatusAndTheWallTime) {
  ASSERT_NO_FATAL_FAILURE(Start("sleep 0.4; echo slept\n"));
  const std::string page = Page("Done", {"slept", ""}, "exit 0");
  ASSERT_EQ(WaitForScreen(s(), page), page);
  const std::string bar = RawRow(s(), s().Rows() - 1);
  std::smatch time;
  ASSERT_TRUE(
      std::regex_match(bar, time, std::regex(R"(  Press ESC to go back \| exit 0 in (\d+\.\d) s)")))
      << bar;
  const double seconds = std::stod(time[1]);
  EXPECT_GE(seconds, 0.4);
  EXPECT_LT(seconds, 30.0);
}

TEST_F(RunOutcomeTest, AFailureTellsItsStatusInTheBarToo) {
  ASSERT_NO_FATAL_FAILURE(Start("echo partial; exit 4\n"));
  const std::string page = Page("Failed Error ocurred:exit status 4", {"partial", ""}, "exit 4");
  EXPECT_EQ(WaitForScreen(s(), page), page);
}

// A command that a signal ended did not exit: the bar says what ended it, and after how long.
TEST_F(RunOutcomeTest, ACommandStoppedByEscapeTellsTheSignal) {
  ASSERT_NO_FATAL_FAILURE(Start("echo started; exec sleep 30\n"));
  ASSERT_TRUE(s().WaitFor([&] { return TrimmedRow(s(), s().Rows() - 1) == kRunBar; }))
      << s().Screen();
  s().Press(Key::kEscape);
  const std::string page =
      Page("Failed Error ocurred:signal: terminated", {"started", ""}, "signal: terminated");
  ASSERT_EQ(WaitForScreen(s(), page), page);
  EXPECT_EQ(TrimmedRow(s(), s().Rows() - 1),
            "  Press ESC to go back | signal: terminated after #.# s");
}

struct SuccessCodesCase {
  const char* name;
  std::string codes;  // the entry's SuccessCodes, as JSON; empty: none given
  int exit_status;
  std::string description;
};

void PrintTo(const SuccessCodesCase& c, std::ostream* os) { *os << c.name; }

class SuccessCodesTest : public RunOutcomeTest,
                         public ::testing::WithParamInterface<SuccessCodesCase> {};

// A status in the list shows the Success text, and its number still shows in the bar; a status
// outside it is a failure, 0 too when the list leaves it out.
TEST_P(SuccessCodesTest, DecideWhichStatusesShowTheSuccessText) {
  const SuccessCodesCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start("echo looked; exit " + std::to_string(c.exit_status) + "\n",
                                c.codes.empty() ? "" : R"(, "SuccessCodes": )" + c.codes));
  const std::string page =
      Page(c.description, {"looked", ""}, "exit " + std::to_string(c.exit_status));
  EXPECT_EQ(WaitForScreen(s(), page), page);
}

INSTANTIATE_TEST_SUITE_P(
    Run, SuccessCodesTest,
    ::testing::Values(
        SuccessCodesCase{"OneListed", "[0, 1]", 1, "Done"},
        SuccessCodesCase{"ZeroListed", "[0, 1]", 0, "Done"},
        SuccessCodesCase{"TwoNotListed", "[0, 1]", 2, "Failed Error ocurred:exit status 2"},
        SuccessCodesCase{"OneWithoutTheKey", "", 1, "Failed Error ocurred:exit status 1"},
        SuccessCodesCase{"ZeroLeftOut", "[1]", 0, "Failed Error ocurred:exit status 0"}),
    [](const ::testing::TestParamInfo<SuccessCodesCase>& info) { return info.param.name; });

// After a failure the command's standard error comes first and its output after it, each under a
// row that names it, drawn in the disabled style.
TEST_F(RunOutcomeTest, StandardErrorAndOutputAreLabelled) {
  ASSERT_NO_FATAL_FAILURE(
      Start("echo Stopping...; echo 'fake-svc: address already in use' >&2; exit 1\n"));
  const std::string page = Page(
      "Failed Error ocurred:exit status 1",
      {"standard error:", "fake-svc: address already in use", "", "output:", "Stopping...", ""},
      "exit 1");
  ASSERT_EQ(WaitForScreen(s(), page), page);
  const auto isDisabled = [](const Cell& cell) {
    return cell.fg == 7 && cell.bg == 17 && !cell.bold;
  };
  EXPECT_TRUE(isDisabled(s().At(2, 4))) << "standard error: " << s().At(2, 4).fg;
  EXPECT_TRUE(isDisabled(s().At(2, 7))) << "output: " << s().At(2, 7).fg;
  EXPECT_FALSE(isDisabled(s().At(2, 5))) << "the error output itself is text like any other";
  EXPECT_FALSE(isDisabled(s().At(2, 8))) << "the output itself is text like any other";
}

// After a success the error output is not shown, and neither label is.

TEST_F(RunOutcomeTest, NoLabelsAfterASuccess) {
  ASSERT_NO_FATAL_FAILURE(Start("echo fine; echo 'a warning' >&2\n"));
  const std::string page = Page("Done", {"fine", ""}, "exit 0");
  EXPECT_EQ(WaitForScreen(s(), page), page);
}

}  // namespace
}  // namespace vhtool::e2e

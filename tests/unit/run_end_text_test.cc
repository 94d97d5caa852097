#include "widgets/run_end_text.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>

#include "exec/run_end.h"

namespace vhtool {
namespace {

// Wait statuses as the kernel makes them.
constexpr int Exited(int status) { return status << 8; }
constexpr int Killed(int signal) { return signal; }

TEST(RunEndTest, TellsTheStatusOfTheWait) {
  struct Case {
    int waitStatus;
    int stopSignal;
    std::string status;
    std::optional<int> exitStatus;
  };
  const Case cases[] = {
      {Exited(0), 0, "exit 0", 0},
      {Exited(1), 0, "exit 1", 1},
      {Exited(255), 0, "exit 255", 255},
      {Killed(SIGTERM), 0, "signal: terminated", std::nullopt},
      {Killed(SIGKILL), 0, "signal: killed", std::nullopt},
      {Killed(SIGKILL), SIGTSTP, "stopped by signal: stopped", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const RunEnd end = RunEndOf(c.waitStatus, c.stopSignal);
    EXPECT_EQ(end.status.substr(0, c.status.size()), c.status);
    EXPECT_EQ(end.exitStatus, c.exitStatus);
  }
}

TEST(RunEndTest, SuccessCodesDecideWhichExitStatusesSucceed) {
  struct Case {
    const char* name;
    int exitStatus;
    std::vector<int> codes;
    ErrorValue outcome;
  };
  const Case cases[] = {
      {"ZeroByDefault", 0, {}, std::nullopt},       {"OneFailsByDefault", 1, {}, "exit status 1"},
      {"OneListed", 1, {0, 1}, std::nullopt},       {"ZeroListed", 0, {0, 1}, std::nullopt},
      {"TwoNotListed", 2, {0, 1}, "exit status 2"}, {"ZeroNotListed", 0, {1}, "exit status 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunEnd end = RunEndOf(Exited(c.exitStatus));
    const ErrorValue waited = c.exitStatus == 0
                                  ? std::nullopt
                                  : ErrorValue("exit status " + std::to_string(c.exitStatus));
    EXPECT_EQ(ApplySuccessCodes(end, waited, c.codes), c.outcome);
  }
  // What did not exit is judged by no code, nor is what never started.
  EXPECT_EQ(ApplySuccessCodes(RunEndOf(Killed(SIGTERM)), "signal: terminated", {0, 15}),
            ErrorValue("signal: terminated"));
  EXPECT_EQ(ApplySuccessCodes(RunEnd(), "fork/exec /x: no such file or directory", {0, 1}),
            ErrorValue("fork/exec /x: no such file or directory"));
}

TEST(RunEndTextTest, StatusAndWallTimeWithOneDecimal) {
  EXPECT_EQ(RunEndText(RunEnd{"exit 0", 0, 1.23}), "exit 0 in 1.2 s");
  EXPECT_EQ(RunEndText(RunEnd{"exit 1", 1, 0.04}), "exit 1 in 0.0 s");
  EXPECT_EQ(RunEndText(RunEnd{"signal: terminated", std::nullopt, 3.0}),
            "signal: terminated after 3.0 s");
  EXPECT_EQ(RunEndText(RunEnd{"exit 0", 0, 62.96}), "exit 0 in 63.0 s");
  // A command that never started has no status and took no time of its own.
  EXPECT_EQ(RunEndText(RunEnd{"", std::nullopt, 0.5}), "");
}

TEST(RunEndTextTest, OutcomeForTheRecord) {
  Option option;
  option.Run->Ended = RunEnd{"exit 2", 2, 1.0};
  option.Run->Error = "exit status 2";
  EXPECT_EQ(RunOutcomeText(option), "exit 2");
  option.Run->Ended = RunEnd();
  option.Run->Error = "fork/exec /x: no such file or directory";
  EXPECT_EQ(RunOutcomeText(option), "not started: fork/exec /x: no such file or directory");
}

}  // namespace
}  // namespace vhtool

// What a captured command finds around it: no terminal to read from or to stop on, and the signals
// the tool was started with ignored still ignored.

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

// One entry, "Job", that runs `script`, a shell script written to the working directory.
class CapturedCommandTest : public ToolTest {
 protected:
  // Starts the tool through `sh -c PREFIX; exec TOOL` when `shellPrefix` is not empty, runs the
  // entry and waits for its result page.
  void Run(std::string_view script, std::string_view shellPrefix = "") {
    fixture_.WriteExecutable("job.sh", "#!/bin/sh\n" + std::string(script));
    SessionOptions options = ToolOptions(fixture_);
    if (!shellPrefix.empty()) {
      options.args = {"-c", std::string(shellPrefix) + "; exec \"$0\"", options.program};
      options.program = "/bin/sh";
    }
    StartTool(R"([{"Title": "Job", "Cli": "./job.sh", "PrintOut": true, "Success": "Done",
                   "Fail": "Failed"}])",
              options);
    TerminalSession& s = *session_;
    ASSERT_TRUE(s.WaitFor([&] { return FindLine(s, "Job").has_value(); })) << s.Screen();
    s.Press(Key::kEnter);
    // The result page's first line after the title is the entry's success or failure text.
    ASSERT_TRUE(s.WaitFor([&] {
      const std::string outcome = TrimmedRow(s, 2);
      return outcome.starts_with("  Done") || outcome.starts_with("  Failed");
    })) << s.Screen();
  }
};

// The page's rows from the outcome line on, each without the margin: what the command's failure
// looks like, whichever shell runs the script. Never empty.
std::vector<std::string> FailureRows(const TerminalSession& s) {
  std::vector<std::string> rows;
  for (int y = 2; y < s.Rows() - 1; ++y) {
    const std::string row = TrimmedRow(s, y);
    rows.push_back(row.size() >= 2 ? row.substr(2) : "");
  }
  return rows;
}

bool AnyRowHas(const std::vector<std::string>& rows, std::string_view text) {
  for (const std::string& row : rows) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

// A command that reads the terminal, as a password prompt does, finds none: it fails at once
// and says so on the result page, instead of stopping in the background for ever.
TEST_F(CapturedCommandTest, ReadingTheTerminalFailsAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Run("set -e\necho asking\nread x < /dev/tty\necho \"read $x\"\n"));
  TerminalSession& s = *session_;
  // The failure, the shell's message under it, and the output before the read.
  EXPECT_TRUE(s.WaitFor([&] {
    const std::vector<std::string> rows = FailureRows(s);
    return rows[0].starts_with("Failed Error ocurred:exit status ") &&
           AnyRowHas(rows, "/dev/tty: No such device or address") && AnyRowHas(rows, "asking");
  })) << s.Screen();
  EXPECT_FALSE(AnyRowHas(FailureRows(s), "read")) << s.Screen();
}

// sudo, asked to forget what the user told it before, wants a password, and says at once that it
// has no terminal to ask for one on.
TEST_F(CapturedCommandTest, SudoAskingForAPasswordFailsAtOnce) {
  if (::access("/usr/bin/sudo", X_OK) != 0 && ::access("/bin/sudo", X_OK) != 0) {
    GTEST_SKIP() << "sudo is not installed";
  }
  if (::geteuid() == 0) GTEST_SKIP() << "sudo asks root for no password";
  ASSERT_NO_FATAL_FAILURE(Run("exec sudo -k true\n"));
  TerminalSession& s = *session_;
  if (FailureRows(s)[0] == "Done") GTEST_SKIP() << "sudo asks this user for no password";
  EXPECT_TRUE(s.WaitFor([&] {
    const std::vector<std::string> rows = FailureRows(s);
    return rows[0].starts_with("Failed Error ocurred:exit status ") && AnyRowHas(rows, "sudo: ");
  })) << s.Screen();
}

// The "SigIgn:" mask of a process, as /proc/PID/status shows it.
unsigned long long IgnoredMask(const std::string& statusLine) {
  return std::strtoull(statusLine.substr(statusLine.find(':') + 1).c_str(), nullptr, 16);
}

struct IgnoredCase {
  std::string name;
  std::string shellPrefix;  // how the tool is started
  // Which of SIGHUP, SIGINT and SIGTERM the command has ignored.
  bool hangup;
  bool interrupt;
  bool terminate;
};

void PrintTo(const IgnoredCase& c, std::ostream* os) { *os << c.name; }

class IgnoredAtStartTest : public CapturedCommandTest,
                           public ::testing::WithParamInterface<IgnoredCase> {};

// Started with a signal ignored (as under nohup), the tool leaves it ignored in its commands; the
// others, which the tool handles itself, they get at their defaults.
TEST_P(IgnoredAtStartTest, CommandKeepsWhatTheToolWasStartedWith) {
  const IgnoredCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Run("grep '^SigIgn:' /proc/self/status > ignored.txt\n", c.shellPrefix));
  const std::string page = ResultPage("Job", "Done", {});
  ASSERT_EQ(WaitForScreen(*session_, page), page);
  const unsigned long long mask = IgnoredMask(fixture_.ReadFile("ignored.txt"));
  const auto ignored = [mask](int sig) { return ((mask >> (sig - 1)) & 1) == 1; };
  EXPECT_EQ(ignored(SIGHUP), c.hangup) << std::hex << mask;
  EXPECT_EQ(ignored(SIGINT), c.interrupt) << std::hex << mask;
  EXPECT_EQ(ignored(SIGTERM), c.terminate) << std::hex << mask;
}

INSTANTIATE_TEST_SUITE_P(
    Run, IgnoredAtStartTest,
    ::testing::Values(IgnoredCase{"NothingIgnored", "", false, false, false},
                      IgnoredCase{"HangupIgnored", "trap '' HUP", true, false, false},
                      IgnoredCase{"HangupAndInterruptIgnored", "trap '' HUP INT", true, true,
                                  false}),
    [](const ::testing::TestParamInfo<IgnoredCase>& info) { return info.param.name; });

// The row of the result page that shows the command's "SigIgn:" line.
std::optional<int> IgnoredMaskRow(const TerminalSession& s) {
  for (int y = 0; y < s.Rows(); ++y) {
    if (TrimmedRow(s, y).starts_with("  SigIgn:")) return y;
  }
  return std::nullopt;
}

// The job-control signals reach every command at their defaults, however the screen's updates on
// the spinner's thread fall against the start: the screen library ignores SIGTSTP for a moment
// around each of them.
TEST_F(CapturedCommandTest, JobControlSignalsAreAtTheirDefaultsInEveryRun) {
  StartTool(R"([{"Title": "Mask", "Cli": "grep ^SigIgn: /proc/self/status", "PrintOut": true}])");
  TerminalSession& s = *session_;
  ASSERT_TRUE(s.WaitFor([&] { return FindLine(s, "Mask").has_value(); })) << s.Screen();
  constexpr int kRuns = 20;
  for (int run = 0; run < kRuns; ++run) {
    s.Press(Key::kEnter);
    std::optional<int> row;
    ASSERT_TRUE(s.WaitFor([&] {
      row = IgnoredMaskRow(s);
      return row.has_value();
    })) << "run "
        << run << "\n"
        << s.Screen();
    const unsigned long long mask = IgnoredMask(TrimmedRow(s, *row));
    const auto ignored = [mask](int sig) { return ((mask >> (sig - 1)) & 1) == 1; };
    EXPECT_FALSE(ignored(SIGTSTP)) << "run " << run << ": " << std::hex << mask;
    EXPECT_FALSE(ignored(SIGTTIN)) << "run " << run << ": " << std::hex << mask;
    EXPECT_FALSE(ignored(SIGTTOU)) << "run " << run << ": " << std::hex << mask;
    s.Press(Key::kEscape);
    ASSERT_TRUE(s.WaitFor([&] { return !IgnoredMaskRow(s).has_value(); })) << s.Screen();
  }
}

}  // namespace
}  // namespace vhtool::e2e

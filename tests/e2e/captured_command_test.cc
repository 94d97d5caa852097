// What a captured command finds around it: no terminal to read from or to stop on, and the signals
// the tool was started with ignored still ignored.

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

// One entry, "Job", that runs `script`, a shell script written to the working directory.
class CapturedCommandTest : public ToolTest {
 protected:
  // Starts the tool through `sh -c PREFIX; exec TOOL` when `shellPrefix` is not empty, runs the
  // entry and waits until its run is over.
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
    ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, s.Rows() - 1) == kBackBar; })) << s.Screen();
    ASSERT_TRUE(s.WaitFor([&] { return !s.Contains("Please wait"); })) << s.Screen();
  }
};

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

}  // namespace
}  // namespace vhtool::e2e

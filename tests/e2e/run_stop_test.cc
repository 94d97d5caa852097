// A captured command that does not end by itself: Escape or Ctrl-C stops it with its process
// group, and a process it leaves behind with the pipes open does not hold the run.

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

// True while the process exists and has not ended (a zombie has ended).
bool Running(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= line.size()) return false;
  const char state = line[name_end + 2];
  return state != 'Z' && state != 'X';
}

// One entry that runs `script`, a shell script written to the working directory. Each script
// writes the pids the test must watch to files named *.pid.
class RunStopTest : public ToolTest {
 protected:
  void TearDown() override {
    // Nothing a failed test started may outlive it.
    for (pid_t pid : watched_) {
      if (Running(pid)) ::kill(pid, SIGKILL);
    }
  }

  void Start(std::string_view script) {
    fixture_.WriteExecutable("job.sh", "#!/bin/sh\n" + std::string(script));
    StartTool(R"([{"Title": "Job", "Cli": "./job.sh", "PrintOut": true, "Success": "Done",
                   "Fail": "Stopped"}])");
    TerminalSession& s = *session_;
    ASSERT_TRUE(s.WaitFor([&] { return OnTheMenu(); })) << s.Screen();
    s.Press(Key::kEnter);
  }

  bool OnTheMenu() const {
    const TerminalSession& s = *session_;
    return TrimmedRow(s, 0) == "  " + std::string(kRootTitle) && FindLine(s, "Job").has_value() &&
           TrimmedRow(s, s.Rows() - 1) == kExitBar;
  }

  // The pid the script wrote to `name` once the whole line is there.
  std::optional<pid_t> WaitForPid(std::string_view name) {
    std::optional<pid_t> pid;
    const bool written = session_->WaitForUnannounced([&] {
      if (!fixture_.Exists(name)) return false;
      const std::string text = fixture_.ReadFile(name);
      if (text.empty() || text.back() != '\n') return false;
      pid = static_cast<pid_t>(std::stol(text));
      return true;
    });
    if (written) watched_.push_back(*pid);
    return pid;
  }

  // The result page of a command that ended as `status` tells, in the bar.
  std::string Page(std::string_view description, const std::vector<std::string>& rows,
                   std::string_view status) const {
    std::vector<std::string> top = {"  " + std::string(kRootTitle) + " > Job", "",
                                    "  " + std::string(description), ""};
    for (const std::string& row : rows) top.push_back(row.empty() ? "" : "  " + row);
    return PageText(top, ResultBar(status));
  }

  std::vector<pid_t> watched_;
};

struct StopCase {
  std::string name;
  std::string script;
  std::string key;  // the bytes the terminal sends
  std::string description;
  std::string status;  // as the bar tells it
  std::chrono::milliseconds within;
};

class RunStopKeyTest : public RunStopTest, public ::testing::WithParamInterface<StopCase> {};

// The result page comes with the output so far and the signal that ended the command, and no
// process of its group is left.
TEST_P(RunStopKeyTest, StopsTheCommandAndItsGroup) {
  const StopCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(c.script));
  TerminalSession& s = *session_;
  const std::optional<pid_t> command = WaitForPid("command.pid");
  const std::optional<pid_t> helper = WaitForPid("helper.pid");
  ASSERT_TRUE(command && helper) << "the command never started\n" << s.Screen();
  ASSERT_TRUE(s.WaitFor([&] { return s.Contains("Please wait"); })) << s.Screen();
  s.Send(c.key);
  const std::string page = Page(c.description, {"before", ""}, c.status);
  ASSERT_EQ(WaitForScreen(s, page, c.within), page);
  EXPECT_FALSE(Running(*command)) << "the command (pid " << *command << ") still runs";
  EXPECT_TRUE(s.WaitForUnannounced([&] { return !Running(*helper); }, 2s))
      << "the command's helper (pid " << *helper << ") still runs";
  // The page is a result page like any other: Escape leads back.
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitFor([&] { return OnTheMenu(); })) << s.Screen();
}

// The command's helper runs in its group, so a signal to the group reaches it.
constexpr std::string_view kWaitsForItsHelper =
    "echo $$ > command.pid; sleep 30 & echo $! > helper.pid; echo before; wait\n";

INSTANTIATE_TEST_SUITE_P(
    Run, RunStopKeyTest,
    ::testing::Values(
        StopCase{"Escape", std::string(kWaitsForItsHelper), "\x1b",
                 "Stopped Error ocurred:signal: terminated", "signal: terminated", 5s},
        StopCase{"CtrlC", std::string(kWaitsForItsHelper), "\x03",
                 "Stopped Error ocurred:signal: terminated", "signal: terminated", 5s},
        // An ignored signal stays ignored in what the script starts: both are
        // killed once the grace period of three seconds is over.
        StopCase{"KilledWhenTerminateIsIgnored", "trap '' TERM; " + std::string(kWaitsForItsHelper),
                 "\x1b", "Stopped Error ocurred:signal: killed", "signal: killed", 10s}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

// While the command runs, the bar says how to stop it; after Escape the page says that the stop
// is under way and how to hasten it, and a second Escape kills a command that ignores SIGTERM at
// once, long before the three seconds of grace are over.
TEST_F(RunStopTest, TheBarTellsHowToStopAndASecondEscapeKills) {
  ASSERT_NO_FATAL_FAILURE(Start("trap '' TERM; echo $$ > command.pid; echo before; sleep 30\n"));
  TerminalSession& s = *session_;
  const std::optional<pid_t> command = WaitForPid("command.pid");
  ASSERT_TRUE(command.has_value()) << s.Screen();
  const int bar = s.Rows() - 1;
  ASSERT_TRUE(s.WaitFor([&] { return s.Contains("Please wait") && TrimmedRow(s, bar) == kRunBar; }))
      << s.Screen();
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitFor([&] {
    const std::optional<Position> stopping = s.Find("Stopping\u2026");
    return stopping && stopping->y == s.Rows() / 2 + 1 && TrimmedRow(s, bar) == kStoppingBar;
  })) << s.Screen();
  EXPECT_TRUE(Running(*command)) << "the command ignores SIGTERM, yet it ended";
  s.Press(Key::kEscape);
  const std::string page =
      Page("Stopped Error ocurred:signal: killed", {"before", ""}, "signal: killed");
  ASSERT_EQ(WaitForScreen(s, page, 2s), page);
  EXPECT_FALSE(Running(*command));
}

// The command ends on Escape at once, but what it left in its group ignores SIGTERM: it is killed
// once the grace period of three seconds is over, and the result page comes then.
TEST_F(RunStopTest, LeftoverIgnoringTerminateIsKilledAfterTheGrace) {
  // The helper writes its pid once it ignores SIGTERM, so that Escape cannot come before.
  ASSERT_NO_FATAL_FAILURE(
      Start("echo $$ > command.pid\n"
            "sh -c 'trap \"\" TERM; echo $$ > helper.pid; exec sleep 45' &\n"
            "echo before; wait\n"));
  TerminalSession& s = *session_;
  const std::optional<pid_t> command = WaitForPid("command.pid");
  const std::optional<pid_t> helper = WaitForPid("helper.pid");
  ASSERT_TRUE(command && helper) << "the command never started\n" << s.Screen();
  ASSERT_TRUE(s.WaitFor([&] { return s.Contains("Please wait"); })) << s.Screen();
  s.Press(Key::kEscape);
  const auto escaped = std::chrono::steady_clock::now();
  EXPECT_TRUE(s.WaitForUnannounced([&] { return !Running(*command); }, 2s))
      << "the command (pid " << *command << ") still runs";
  // Three seconds of grace, and a generous second more for a slow machine.
  EXPECT_TRUE(s.WaitForUnannounced([&] { return !Running(*helper); },
                                   std::chrono::duration_cast<std::chrono::milliseconds>(
                                       escaped + 4s - std::chrono::steady_clock::now())))
      << "the command's helper (pid " << *helper << ") still runs";
  const std::string page =
      Page("Stopped Error ocurred:signal: terminated", {"before", ""}, "signal: terminated");
  ASSERT_EQ(WaitForScreen(s, page), page);
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitFor([&] { return OnTheMenu(); })) << s.Screen();
}

// A command that stops (here it stops itself, as a kill -STOP from elsewhere would) is ended with
// its group, and the result page says what stopped it, instead of the spinner turning for ever.
TEST_F(RunStopTest, StoppedCommandIsReported) {
  ASSERT_NO_FATAL_FAILURE(Start(
      "sleep 30 & echo $! > helper.pid\necho before; echo why >&2; kill -STOP $$; echo after\n"));
  TerminalSession& s = *session_;
  const std::optional<pid_t> helper = WaitForPid("helper.pid");
  ASSERT_TRUE(helper.has_value()) << s.Screen();
  const std::string page = Page("Stopped Error ocurred:stopped by signal: stopped (signal)",
                                {"standard error:", "why", "", "output:", "before", ""},
                                "stopped by signal: stopped (signal)");
  ASSERT_EQ(WaitForScreen(s, page), page);
  EXPECT_TRUE(s.WaitForUnannounced([&] { return !Running(*helper); }, 2s))
      << "the command's helper (pid " << *helper << ") still runs";
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitFor([&] { return OnTheMenu(); })) << s.Screen();
}

// The command ends at once but leaves a process behind that keeps its output and error pipes
// open: the result page comes within about a second, and that process is left running.
TEST_F(RunStopTest, LeftoverProcessDoesNotHoldTheRun) {
  ASSERT_NO_FATAL_FAILURE(
      Start("sleep 30 & echo $! > leftover.pid; echo started; echo reason >&2; exit 3\n"));
  TerminalSession& s = *session_;
  const std::string page =
      Page("Stopped Error ocurred:exit status 3",
           {"standard error:", "reason", "", "output:", "started", ""}, "exit 3");
  ASSERT_EQ(WaitForScreen(s, page, 2s), page);
  const std::optional<pid_t> leftover = WaitForPid("leftover.pid");
  ASSERT_TRUE(leftover.has_value());
  EXPECT_TRUE(Running(*leftover)) << "the process the command left behind was ended";
  ::kill(*leftover, SIGKILL);
}

}  // namespace
}  // namespace vhtool::e2e

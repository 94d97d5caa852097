// What the tool does with events nobody chose from its pages: a terminate signal, a terminal that
// goes away under it (an SSH connection that drops), windows of one row or one column, and resizes
// in the middle of a command or a question.

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

// The terminal's "clear" capability, which every full repaint starts with.
constexpr std::string_view kClearScreen = "\x1b[2J";

// The row of a value prompt that shows the answer typed so far.
constexpr int kInputRow = 6;

// ---------------------------------------------------------------------------------------------
// Processes seen through /proc.

// The fields of /proc/<pid>/stat after the command name, which may itself hold blanks and ')'.
std::optional<std::vector<std::string>> StatFields(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  const size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  std::istringstream rest(line.substr(name_end + 1));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

// True while the process exists and has not ended (a zombie has ended).
bool Running(pid_t pid) {
  std::optional<std::vector<std::string>> fields = StatFields(pid);
  return fields.has_value() && !fields->empty() && (*fields)[0] != "Z" && (*fields)[0] != "X";
}

// Processor time the process has used so far (user and system), in clock ticks.
std::optional<long long> CpuTicks(pid_t pid) {
  std::optional<std::vector<std::string>> fields = StatFields(pid);
  // utime and stime are the 14th and 15th fields; the list starts at the 3rd.
  if (!fields.has_value() || fields->size() < 13) return std::nullopt;
  return std::stoll((*fields)[11]) + std::stoll((*fields)[12]);
}

// The number of threads of the process.
std::optional<int> ThreadCount(pid_t pid) {
  std::optional<std::vector<std::string>> fields = StatFields(pid);
  // num_threads is the 20th field; the list starts at the 3rd.
  if (!fields.has_value() || fields->size() < 18) return std::nullopt;
  return std::stoi((*fields)[17]);
}

// Waits until a process that need not be our child has ended; false when it still runs at the
// timeout.
bool WaitForProcessEnd(pid_t pid, std::chrono::milliseconds timeout = kDefaultTimeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
#ifdef SYS_pidfd_open
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0 && errno == ESRCH) return true;
  if (pidfd >= 0) {
    // A pidfd turns readable when the process ends, whoever its parent is.
    for (;;) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{pidfd, POLLIN, 0};
      const int ready = poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
      if (ready < 0 && errno == EINTR) continue;
      close(pidfd);
      return ready > 0 || !Running(pid);
    }
  }
#endif
  // Without a pidfd, ask /proc every few milliseconds until the deadline.
  while (Running(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    poll(nullptr, 0, 10);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Pages.

const std::string& AskPage() {
  static const std::string page =
      PageText({Title("Ask", "host"), "", "  Asks for a host", "",
                "  Host name:", "  Any name will do", "  " + std::string(kBlock)},
               kValueBar);
  return page;
}

const std::string& ConfirmPage() {
  static const std::string page = PageText(
      {Title("Confirm", "force"), "", "  Asks to be sure", "", "  Force it:", "  Say yes or no"},
      kYesNoBar);
  return page;
}

// Resizes the window and waits until the tool has begun to repaint for the new size: the clearing
// of the screen is the one part of a repaint that shows at every size, even at one cell.
bool ResizeAndWaitForRepaint(TerminalSession& session, int cols, int rows) {
  const size_t mark = session.Output().size();
  session.Resize(cols, rows);
  return session.WaitFor(
      [&] { return session.Output().find(kClearScreen, mark) != std::string::npos; });
}

// How the tool is started.
enum class Launch {
  // Directly, so that it leads the terminal's session, as the harness runs every program.
  kDirect,
  // With the hang-up signal blocked, as a careless parent process could leave it: the signal
  // cannot end the tool when its terminal goes, only what the tool reads from the terminal can
  // tell it.
  kHangUpBlocked,
  // By a shell that stays when the tool ends, as a login shell does: the tool does not lead the
  // session, so its end sends no hang-up signal to what it started.
  kUnderShell,
  // With the hang-up signal ignored, as nohup or `trap '' HUP` leave it: the tool's commands
  // inherit that, and only what the tool reads from the terminal can tell it that it went.
  kHangUpIgnored,
};

// What the shell of Launch::kUnderShell prints when the tool has ended.
constexpr std::string_view kShellReport = "tool ended with status ";

// The first process whose parent is `parent`.
std::optional<pid_t> ChildOf(pid_t parent) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto pid = static_cast<pid_t>(std::stol(name));
    std::optional<std::vector<std::string>> fields = StatFields(pid);
    if (fields.has_value() && fields->size() > 1 && (*fields)[1] == std::to_string(parent)) {
      return pid;
    }
  }
  return std::nullopt;
}

// The tool on a root menu of an entry that is never opened, then one entry of every kind of page:
// a prompt for a value, a yes/no prompt, a quick captured run and a slow one.
class RobustTest : public ToolTest {
 protected:
  void TearDown() override {
    // A command the tool left behind must not outlive the test; the pid file names it, and its
    // command line says that the pid was not taken by another process meanwhile.
    for (const std::optional<pid_t>& pid : {child_pid_, background_pid_}) {
      if (!pid.has_value() || !Running(*pid)) continue;
      std::ifstream cmdline("/proc/" + std::to_string(*pid) + "/cmdline");
      std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
      if (text.find("slow.sh") != std::string::npos || text.find("group.sh") != std::string::npos) {
        kill(*pid, SIGKILL);
      }
    }
  }

  void Start(Launch launch = Launch::kDirect) {
    launch_ = launch;
    fixture_.WriteProperties();
    // Records its pid and waits for a file that only some tests create; bounded, so that a test
    // that fails before releasing it leaves nothing running for long.
    fixture_.WriteExecutable(
        "slow.sh",
        "#!/bin/sh\n"
        "echo $$ > child.pid\n"
        "i=0\n"
        "while [ ! -e release ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
        "echo slow-done\n");
    // Leaves a process of its own in the background, as service scripts do, and waits like
    // slow.sh.
    fixture_.WriteExecutable(
        "group.sh",
        "#!/bin/sh\n"
        "( i=0; while [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done ) &\n"
        "echo $! > background.pid\n"
        "echo $$ > child.pid\n"
        "i=0\n"
        "while [ ! -e release ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n");
    fixture_.WriteConfig(
        R"([{"Title": "Stay", "Description": "Never opened"},
            {"Title": "Ask", "Description": "Asks for a host", "Cli": )" +
        Json(Probe()) + R"(, "PrintOut": true, "Success": "Asked",
             "Args": [{"Name": "host", "Title": "Host name", "Description": "Any name will do"}]},
            {"Title": "Confirm", "Description": "Asks to be sure", "Cli": )" +
        Json(Probe()) + R"(, "PrintOut": true, "Success": "Confirmed",
             "Args": [{"Name": "force", "Title": "Force it", "Description": "Say yes or no",
                       "IsBoolean": true}]},
            {"Title": "Probe", "Cli": )" +
        Json(Probe() + " quick") + R"(, "PrintOut": true, "Success": "Probe done"},
            {"Title": "Slow", "Cli": "./slow.sh", "PrintOut": true, "Success": "Slow done"},
            {"Title": "Group", "Cli": "./group.sh"}])");
    SessionOptions options = ToolOptions(fixture_);
    switch (launch) {
      case Launch::kDirect:
        break;
      case Launch::kHangUpBlocked:
        // env blocks the signal and then replaces itself with the tool: the pid stays the tool's.
        options.args = {"--block-signal=HUP", options.program};
        options.program = "/usr/bin/env";
        break;
      case Launch::kHangUpIgnored:
        options.args = {"--ignore-signal=HUP", options.program};
        options.program = "/usr/bin/env";
        break;
      case Launch::kUnderShell:
        // Without core images, which signals such as SIGABRT would otherwise leave behind.
        options.args = {
            "-c", "ulimit -c 0; \"$0\"; echo \"" + std::string(kShellReport) + "$?\"; read line",
            options.program};
        options.program = "/bin/sh";
        break;
    }
    session_ = std::make_unique<TerminalSession>(options);
    TerminalSession& s = *session_;
    ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Stay"); })) << s.Screen();
    tool_pid_ = s.Pid();
    if (launch == Launch::kUnderShell) {
      // The page is drawn, so the shell's child has become the tool.
      std::optional<pid_t> child = ChildOf(s.Pid());
      ASSERT_TRUE(child.has_value()) << "the shell has no child";
      tool_pid_ = *child;
    }
  }

  // Moves the cursor onto root entry `index` titled `title` and presses Enter on it.
  void Open(int index, std::string_view title) {
    TerminalSession& s = *session_;
    for (int i = 0; i < index; ++i) s.Press(Key::kDown);
    ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, title); })) << s.Screen();
    s.Press(Key::kEnter);
  }

  void OpenAskPrompt() {
    ASSERT_NO_FATAL_FAILURE(Open(1, "Ask"));
    ASSERT_EQ(WaitForScreen(*session_, AskPage()), AskPage());
  }

  void OpenConfirmPrompt() {
    ASSERT_NO_FATAL_FAILURE(Open(2, "Confirm"));
    ASSERT_EQ(WaitForScreen(*session_, ConfirmPage()), ConfirmPage());
  }

  void OpenProbeResult() {
    ASSERT_NO_FATAL_FAILURE(Open(3, "Probe"));
    const std::string page = ResultPage("Probe", "Probe done", {"arg:quick", ""});
    ASSERT_EQ(WaitForScreen(*session_, page), page);
  }

  // Opens the slow entry and waits until its command runs and the spinner turns.
  void StartSlowRun() {
    ASSERT_NO_FATAL_FAILURE(Open(4, "Slow"));
    TerminalSession& s = *session_;
    ASSERT_TRUE(s.WaitFor([&] {
      return s.Contains("Please wait") && TrimmedRow(s, 0) == Title("Slow") &&
             TrimmedRow(s, s.Rows() - 1) == kRunBar;
    })) << s.Screen();
    ASSERT_TRUE(s.WaitForUnannounced([&] { return ReadChildPid(); }))
        << "the slow command never started";
  }

  // Takes the pid the slow command wrote once the whole line is there.
  bool ReadChildPid() { return ReadPid("child.pid", child_pid_); }

  bool ReadPid(std::string_view file, std::optional<pid_t>& pid) {
    if (!fixture_.Exists(file)) return false;
    const std::string text = fixture_.ReadFile(file);
    if (text.empty() || text.back() != '\n') return false;
    pid = static_cast<pid_t>(std::stol(text));
    return *pid > 0;
  }

  std::string SlowResultPage() const { return ResultPage("Slow", "Slow done", {"slow-done", ""}); }

  // From a result page back to the root menu with the cursor where it was, then the end.
  void BackToMenuAndEnd(std::string_view entry) {
    TerminalSession& s = *session_;
    s.Press(Key::kEscape);
    ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, entry); })) << s.Screen();
    const size_t mark = s.Output().size();
    s.Press(Key::kEscape);
    ASSERT_EQ(s.WaitForExit(), 0) << s.Screen();
    ExpectTerminalGivenBack(s, mark);
  }

  // Sends SIGTERM to the tool alone, as kill(1) does, and expects it to end with the terminal
  // given back.
  void TerminateAndExpectTerminalGivenBack() {
    TerminalSession& s = *session_;
    const size_t mark = s.Output().size();
    ASSERT_EQ(kill(tool_pid_, SIGTERM), 0);
    std::optional<int> status = s.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "still running after SIGTERM\n" << s.Screen();
    EXPECT_EQ(*status, 128 + SIGTERM);
    ExpectTerminalGivenBack(s, mark);
  }

  // Closes the terminal under the tool and expects it to end by itself: killed by the hang-up
  // signal, or at the end of its input. Should it not end, the failure tells a busy loop on the
  // closed terminal from an idle hang by the processor time it takes meanwhile. Whatever the
  // slow command waits for is created right after the terminal closes when `release` is set.
  void CloseTerminalAndExpectEnd(bool release = false) {
    TerminalSession& s = *session_;
    const pid_t pid = s.Pid();
    s.CloseTerminal();
    if (release) fixture_.WriteFile("release", "");
    const std::optional<long long> ticks_at_close = CpuTicks(pid);
    std::optional<int> status = s.WaitForExit();
    if (!status.has_value()) {
      const std::optional<long long> ticks_now = CpuTicks(pid);
      FAIL() << "still running " << kDefaultTimeout.count()
             << " ms after its terminal closed; processor time used meanwhile: "
             << (ticks_at_close && ticks_now ? std::to_string(*ticks_now - *ticks_at_close)
                                             : std::string("unknown"))
             << " of " << sysconf(_SC_CLK_TCK) * kDefaultTimeout.count() / 1000 << " clock ticks";
    }
    if (launch_ == Launch::kHangUpBlocked || launch_ == Launch::kHangUpIgnored) {
      // Only the end of its input can have ended it: as from Escape on the top menu.
      EXPECT_EQ(*status, 0);
    } else {
      EXPECT_TRUE(*status == 0 || *status == 128 + SIGHUP) << "exit status " << *status;
    }
  }

  Launch launch_ = Launch::kDirect;
  // The tool's process: the session's, or the shell's child under Launch::kUnderShell.
  pid_t tool_pid_ = -1;
  // The slow command's process, once it has started.
  std::optional<pid_t> child_pid_;
  // The process group.sh leaves in the background.
  std::optional<pid_t> background_pid_;
};

// ---------------------------------------------------------------------------------------------
// SIGTERM.

TEST_F(RobustTest, TerminateOnTheMenuGivesTheTerminalBack) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(TerminateAndExpectTerminalGivenBack());
}

TEST_F(RobustTest, TerminateOnAValuePromptGivesTheTerminalBack) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenAskPrompt());
  session_->Type("half");
  ASSERT_TRUE(session_->WaitFor([&] {
    return TrimmedRow(*session_, kInputRow) == "  half" + std::string(kBlock);
  })) << session_->Screen();
  ASSERT_NO_FATAL_FAILURE(TerminateAndExpectTerminalGivenBack());
}

TEST_F(RobustTest, TerminateOnAYesNoPromptGivesTheTerminalBack) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenConfirmPrompt());
  ASSERT_NO_FATAL_FAILURE(TerminateAndExpectTerminalGivenBack());
}

TEST_F(RobustTest, TerminateDuringACapturedRunGivesTheTerminalBack) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(StartSlowRun());
  ASSERT_NO_FATAL_FAILURE(TerminateAndExpectTerminalGivenBack());
}

// Under a shell that outlives the tool, so that no hang-up signal from the end of the session's
// leader can end the command in the tool's stead.
TEST_F(RobustTest, TerminateDuringACapturedRunEndsTheCommandToo) {
  ASSERT_NO_FATAL_FAILURE(Start(Launch::kUnderShell));
  ASSERT_NO_FATAL_FAILURE(StartSlowRun());
  TerminalSession& s = *session_;
  const size_t mark = s.Output().size();
  ASSERT_EQ(kill(tool_pid_, SIGTERM), 0);
  ASSERT_TRUE(s.WaitForText(std::string(kShellReport) + std::to_string(128 + SIGTERM)))
      << s.Screen();
  ExpectTerminalGivenBack(s, mark);
  EXPECT_TRUE(WaitForProcessEnd(*child_pid_))
      << "the command (pid " << *child_pid_ << ") still runs after the tool ended";
  s.Press(Key::kEnter);
  EXPECT_EQ(s.WaitForExit(), 0) << s.Screen();
}

// The whole process group: what the command left in the background ends with it.
TEST_F(RobustTest, TerminateDuringACapturedRunEndsTheCommandsProcessGroup) {
  ASSERT_NO_FATAL_FAILURE(Start(Launch::kUnderShell));
  ASSERT_NO_FATAL_FAILURE(Open(5, "Group"));
  TerminalSession& s = *session_;
  ASSERT_TRUE(s.WaitForUnannounced([&] {
    return ReadChildPid() && ReadPid("background.pid", background_pid_);
  })) << "the command never started";
  ASSERT_EQ(kill(tool_pid_, SIGTERM), 0);
  ASSERT_TRUE(s.WaitForText(std::string(kShellReport) + std::to_string(128 + SIGTERM)))
      << s.Screen();
  EXPECT_TRUE(WaitForProcessEnd(*child_pid_)) << "the command still runs";
  EXPECT_TRUE(WaitForProcessEnd(*background_pid_)) << "its background process still runs";
  s.Press(Key::kEnter);
  EXPECT_EQ(s.WaitForExit(), 0) << s.Screen();
}

// ---------------------------------------------------------------------------------------------
// Signals to a tool that runs an interactive command, or that its shell has stopped.

// How the shell that starts the tool runs it.
enum class Shell {
  // Without job control, as sh -c does: the tool shares the shell's process group.
  kPlain,
  // With job control, as an interactive shell does: the tool runs as a job in a process group of
  // its own, and the shell takes the terminal back when the job stops.
  kJobControl,
};

// The tool under a shell that stays when the tool ends or stops, on a root menu of one interactive
// entry whose command starts a small tree of processes.
class RobustInteractiveTest : public ToolTest {
 protected:
  void TearDown() override {
    // Nothing of a failed test may outlive it: the tool, when a job-control shell left it stopped
    // in a group of its own, and the command's processes. Each is checked to be what the test
    // started, so that a pid taken by another process meanwhile is left alone.
    for (pid_t pid : processes_) {
      if (!Running(pid)) continue;
      std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
      std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
      if (text.find("sleep") != std::string::npos || text.find("tree.sh") != std::string::npos ||
          text.find("vhtool") != std::string::npos) {
        kill(pid, SIGKILL);
      }
    }
  }

  void Start(Shell shell) {
    fixture_.WriteProperties();
    // A process in the background, one in the foreground (through a shell that becomes it, so that
    // its pid is known), and the script itself; all of them wait, bounded.
    fixture_.WriteExecutable("tree.sh",
                             "#!/bin/sh\n"
                             "sleep 30 &\n"
                             "echo $! > pids\n"
                             "echo $$ >> pids\n"
                             "sh -c 'echo $$ >> pids; echo ready; exec sleep 30'\n");
    fixture_.WriteConfig(
        R"([{"Title": "Stay"}, {"Title": "Tree", "External": true, "Cli": "./tree.sh"}])");
    SessionOptions options = ToolOptions(fixture_);
    options.args = {"-c",
                    "ulimit -c 0; \"$0\"; echo \"" + std::string(kShellReport) + "$?\"; read line",
                    options.program};
    if (shell == Shell::kJobControl) options.args.insert(options.args.begin(), "-m");
    options.program = "/bin/sh";
    session_ = std::make_unique<TerminalSession>(options);
    TerminalSession& s = *session_;
    ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Stay"); })) << s.Screen();
    std::optional<pid_t> tool = ChildOf(s.Pid());
    ASSERT_TRUE(tool.has_value()) << "the shell has no child";
    tool_pid_ = *tool;
    processes_.push_back(tool_pid_);
  }

  // Runs the interactive entry and waits until all three processes of its command run.
  void StartTree() {
    TerminalSession& s = *session_;
    s.Press(Key::kDown);
    ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Tree"); })) << s.Screen();
    s.Press(Key::kEnter);
    ASSERT_TRUE(s.WaitForText("ready")) << s.Screen();
    std::istringstream pids(fixture_.ReadFile("pids"));
    for (pid_t pid = 0; pids >> pid;) processes_.push_back(pid);
    ASSERT_EQ(processes_.size(), 4u) << fixture_.ReadFile("pids");
  }

  // The state letter of /proc/<pid>/stat ("T" while stopped).
  std::string State(pid_t pid) {
    std::optional<std::vector<std::string>> fields = StatFields(pid);
    return fields.has_value() && !fields->empty() ? (*fields)[0] : "";
  }

  pid_t tool_pid_ = -1;
  // The tool, then the processes of its command.
  std::vector<pid_t> processes_;
};

// The signal reaches the command's whole process group: the script, and what it runs in the
// foreground and in the background, all end, and the tool ends after them.
TEST_F(RobustInteractiveTest, TerminateEndsTheWholeCommand) {
  ASSERT_NO_FATAL_FAILURE(Start(Shell::kPlain));
  ASSERT_NO_FATAL_FAILURE(StartTree());
  TerminalSession& s = *session_;
  ASSERT_EQ(kill(tool_pid_, SIGTERM), 0);
  ASSERT_TRUE(s.WaitForText(std::string(kShellReport) + std::to_string(128 + SIGTERM)))
      << s.Screen();
  for (size_t i = 1; i < processes_.size(); ++i) {
    EXPECT_TRUE(WaitForProcessEnd(processes_[i]))
        << "pid " << processes_[i] << " (" << i << " of the command's) still runs";
  }
  s.Press(Key::kEnter);
  EXPECT_EQ(s.WaitForExit(), 0) << s.Screen();
}

// Whether the tool is continued before or after the signal arrives.
enum class Order { kTerminateThenContinue, kContinueThenTerminate };

class RobustStoppedToolTest : public RobustInteractiveTest,
                              public ::testing::WithParamInterface<Order> {};

// A tool stopped from elsewhere: its shell takes the terminal back, and the tool, continued, runs
// in the background. A signal that ends it must end it there, without waiting for the terminal
// that is no longer its own.
TEST_P(RobustStoppedToolTest, EndsOnTerminateOnceContinued) {
  ASSERT_NO_FATAL_FAILURE(Start(Shell::kJobControl));
  TerminalSession& s = *session_;
  ASSERT_EQ(kill(tool_pid_, SIGSTOP), 0);
  // The shell reports the stopped job and holds the terminal again.
  ASSERT_TRUE(s.WaitForText(kShellReport)) << s.Screen();
  ASSERT_EQ(State(tool_pid_), "T");
  if (GetParam() == Order::kTerminateThenContinue) {
    ASSERT_EQ(kill(tool_pid_, SIGTERM), 0);
    ASSERT_EQ(kill(tool_pid_, SIGCONT), 0);
  } else {
    ASSERT_EQ(kill(tool_pid_, SIGCONT), 0);
    ASSERT_TRUE(s.WaitForUnannounced([&] { return State(tool_pid_) != "T"; }))
        << "the tool was not continued";
    ASSERT_EQ(kill(tool_pid_, SIGTERM), 0);
  }
  EXPECT_TRUE(WaitForProcessEnd(tool_pid_)) << "the tool still runs, in state " << State(tool_pid_);
}

INSTANTIATE_TEST_SUITE_P(Robust, RobustStoppedToolTest,
                         ::testing::Values(Order::kTerminateThenContinue,
                                           Order::kContinueThenTerminate),
                         [](const ::testing::TestParamInfo<Order>& info) {
                           return info.param == Order::kTerminateThenContinue
                                      ? "TerminateThenContinue"
                                      : "ContinueThenTerminate";
                         });

// ---------------------------------------------------------------------------------------------
// Every other signal whose default action ends the tool.

std::string SignalName(int sig) {
  const char* abbreviation = sigabbrev_np(sig);
  return abbreviation != nullptr ? abbreviation : std::to_string(sig);
}

class RobustFatalSignalTest : public RobustTest, public ::testing::WithParamInterface<int> {
 protected:
  // Under a shell that outlives the tool: the shell reports how the tool ended, and its own read
  // afterwards shows whether the terminal's line mode came back (echo, Enter ending the line).
  void SignalAndExpectTerminalGivenBack() {
    TerminalSession& s = *session_;
    const size_t mark = s.Output().size();
    ASSERT_EQ(kill(tool_pid_, GetParam()), 0);
    ASSERT_TRUE(s.WaitForText(std::string(kShellReport) + std::to_string(128 + GetParam())))
        << s.Screen();
    ExpectTerminalGivenBack(s, mark);
    s.Type("typed");
    EXPECT_TRUE(s.WaitForText("typed")) << s.Screen();
    s.Press(Key::kEnter);
    EXPECT_EQ(s.WaitForExit(), 0) << s.Screen();
  }
};

TEST_P(RobustFatalSignalTest, OnTheMenuGivesTheTerminalBack) {
  ASSERT_NO_FATAL_FAILURE(Start(Launch::kUnderShell));
  ASSERT_NO_FATAL_FAILURE(SignalAndExpectTerminalGivenBack());
}

TEST_P(RobustFatalSignalTest, DuringACapturedRunEndsTheCommandToo) {
  ASSERT_NO_FATAL_FAILURE(Start(Launch::kUnderShell));
  ASSERT_NO_FATAL_FAILURE(StartSlowRun());
  ASSERT_NO_FATAL_FAILURE(SignalAndExpectTerminalGivenBack());
  EXPECT_TRUE(WaitForProcessEnd(*child_pid_))
      << "the command (pid " << *child_pid_ << ") still runs after the tool ended";
}

INSTANTIATE_TEST_SUITE_P(Robust, RobustFatalSignalTest,
                         ::testing::Values(SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                           SIGXFSZ, SIGSYS, SIGPWR, SIGPIPE, SIGQUIT, SIGRTMIN,
                                           // Crash signals, sent as kill(1) would.
                                           SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return SignalName(info.param);
                         });

// ---------------------------------------------------------------------------------------------
// The terminal goes away.

// Launch::kDirect, Launch::kHangUpBlocked or Launch::kHangUpIgnored.
class RobustHangUpTest : public RobustTest, public ::testing::WithParamInterface<Launch> {};

TEST_P(RobustHangUpTest, OnTheMenuTheToolEnds) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
  ASSERT_NO_FATAL_FAILURE(CloseTerminalAndExpectEnd());
}

TEST_P(RobustHangUpTest, OnAValuePromptTheToolEnds) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
  ASSERT_NO_FATAL_FAILURE(OpenAskPrompt());
  ASSERT_NO_FATAL_FAILURE(CloseTerminalAndExpectEnd());
}

TEST_P(RobustHangUpTest, OnAYesNoPromptTheToolEnds) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
  ASSERT_NO_FATAL_FAILURE(OpenConfirmPrompt());
  ASSERT_NO_FATAL_FAILURE(CloseTerminalAndExpectEnd());
}

TEST_P(RobustHangUpTest, OnAResultPageTheToolEnds) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
  ASSERT_NO_FATAL_FAILURE(OpenProbeResult());
  ASSERT_NO_FATAL_FAILURE(CloseTerminalAndExpectEnd());
}

// Delivered, the hang-up signal ends the tool, which passes it on to the command. Blocked or
// ignored, the tool learns from the terminal itself that it went: the command's group gets the
// hang-up and is stopped, and the tool ends after it, within a couple of seconds.
TEST_P(RobustHangUpTest, DuringACapturedRunTheToolAndTheCommandEnd) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
  ASSERT_NO_FATAL_FAILURE(StartSlowRun());
  ASSERT_NO_FATAL_FAILURE(CloseTerminalAndExpectEnd());
  EXPECT_TRUE(WaitForProcessEnd(*child_pid_, 2s))
      << "the command (pid " << *child_pid_ << ") still runs after the tool ended";
}

INSTANTIATE_TEST_SUITE_P(Robust, RobustHangUpTest,
                         ::testing::Values(Launch::kDirect, Launch::kHangUpBlocked,
                                           Launch::kHangUpIgnored),
                         [](const ::testing::TestParamInfo<Launch>& info) {
                           switch (info.param) {
                             case Launch::kDirect:
                               return "SignalDelivered";
                             case Launch::kHangUpBlocked:
                               return "SignalBlocked";
                             default:
                               return "SignalIgnored";
                           }
                         });

// ---------------------------------------------------------------------------------------------
// Resizes in the middle of a question or a run.

TEST_F(RobustTest, ValuePromptSurvivesAOneCellWindow) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenAskPrompt());
  TerminalSession& s = *session_;
  s.Type("ab");
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, kInputRow) == "  ab" + std::string(kBlock); }))
      << s.Screen();
  ASSERT_TRUE(ResizeAndWaitForRepaint(s, 1, 1));
  ASSERT_TRUE(ResizeAndWaitForRepaint(s, 80, 24));
  // The answer typed before goes on where it was.
  s.Type("c");
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, kInputRow) == "  abc" + std::string(kBlock); }))
      << s.Screen();
  s.Press(Key::kEnter);
  const std::string page = ResultPage("Ask", "Asked", {"arg:host", "arg:abc", ""});
  ASSERT_EQ(WaitForScreen(s, page), page);
  ASSERT_NO_FATAL_FAILURE(BackToMenuAndEnd("Ask"));
}

TEST_F(RobustTest, YesNoPromptSurvivesAOneCellWindow) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenConfirmPrompt());
  TerminalSession& s = *session_;
  ASSERT_TRUE(ResizeAndWaitForRepaint(s, 1, 1));
  ASSERT_TRUE(ResizeAndWaitForRepaint(s, 80, 24));
  s.Type("y");
  const std::string page = ResultPage("Confirm", "Confirmed", {"arg:force", ""});
  ASSERT_EQ(WaitForScreen(s, page), page);
  ASSERT_NO_FATAL_FAILURE(BackToMenuAndEnd("Confirm"));
}

TEST_F(RobustTest, CapturedRunSurvivesAOneCellWindow) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(StartSlowRun());
  TerminalSession& s = *session_;
  ASSERT_TRUE(ResizeAndWaitForRepaint(s, 1, 1));
  ASSERT_TRUE(ResizeAndWaitForRepaint(s, 80, 24));
  // The spinner keeps its place and turns on: two different frames in the middle of the screen.
  const auto frame = [&]() -> std::string {
    static const std::string kSigns[] = {"|", "/", "-", "\\"};
    const std::string sign = s.At(41, 12).text;
    for (const std::string& known : kSigns) {
      if (sign == known) return known;
    }
    return {};
  };
  ASSERT_TRUE(s.WaitFor([&] { return !frame().empty(); })) << s.Screen();
  const std::string first = frame();
  ASSERT_TRUE(s.WaitFor([&] { return !frame().empty() && frame() != first; })) << s.Screen();
  fixture_.WriteFile("release", "");
  ASSERT_EQ(WaitForScreen(s, SlowResultPage()), SlowResultPage());
  ASSERT_NO_FATAL_FAILURE(BackToMenuAndEnd("Slow"));
}

// The option page and the spinner follow the window: centred anew, the bar on the new last row.
TEST_F(RobustTest, CapturedRunIsLaidOutAgainForTheNewSize) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(StartSlowRun());
  TerminalSession& s = *session_;
  s.Resize(60, 15);
  ASSERT_TRUE(s.WaitFor([&] {
    return s.Find("Please wait") == Position{26, 6} && TrimmedRow(s, 0) == Title("Slow") &&
           TrimmedRow(s, 14) == kRunBar && s.At(31, 7).text != " ";
  })) << s.Screen();
  EXPECT_EQ(TrimmedRow(s, 10), "");
  fixture_.WriteFile("release", "");
  ASSERT_TRUE(s.WaitFor([&] { return s.Contains("slow-done"); })) << s.Screen();
  s.Resize(80, 24);
  ASSERT_EQ(WaitForScreen(s, SlowResultPage()), SlowResultPage());
  ASSERT_NO_FATAL_FAILURE(BackToMenuAndEnd("Slow"));
}

// The result page is drawn while the window is one cell; Escape still leads back to a whole menu.
TEST_F(RobustTest, CapturedRunEndingInAOneCellWindowLeavesAUsablePage) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(StartSlowRun());
  TerminalSession& s = *session_;
  ASSERT_TRUE(ResizeAndWaitForRepaint(s, 1, 1));
  fixture_.WriteFile("release", "");
  ASSERT_TRUE(WaitForProcessEnd(*child_pid_)) << "the slow command did not end";
  ASSERT_TRUE(ResizeAndWaitForRepaint(s, 80, 24));
  // Keys typed before the result page is up are dropped, so Escape waits for it.
  ASSERT_EQ(WaitForScreen(s, SlowResultPage()), SlowResultPage());
  ASSERT_NO_FATAL_FAILURE(BackToMenuAndEnd("Slow"));
}

// A page that a smaller window cut must come back whole when the window grows again.
TEST_F(RobustTest, MenuPageIsWholeAgainAfterTheWindowGrows) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TerminalSession& s = *session_;
  ASSERT_TRUE(ResizeAndWaitForRepaint(s, 40, 10));
  ASSERT_TRUE(ResizeAndWaitForRepaint(s, 80, 24));
  EXPECT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Stay"); })) << s.Screen();
  ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s));
  EXPECT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Stay"); })) << s.Screen();
}

TEST_F(RobustTest, ResultPageIsWholeAgainAfterTheWindowGrows) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenProbeResult());
  TerminalSession& s = *session_;
  const std::string page = TrimmedScreen(s);
  ASSERT_TRUE(ResizeAndWaitForRepaint(s, 1, 1));
  ASSERT_TRUE(ResizeAndWaitForRepaint(s, 80, 24));
  EXPECT_EQ(WaitForScreen(s, page), page);
  ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s));
  EXPECT_EQ(WaitForScreen(s, page), page);
}

// ---------------------------------------------------------------------------------------------
// Tiny windows.

struct WindowSize {
  int cols;
  int rows;
};

void PrintTo(const WindowSize& size, std::ostream* os) { *os << size.cols << "x" << size.rows; }

class RobustTinyWindowTest : public ::testing::TestWithParam<WindowSize> {};

// Nothing of the pages fits, so the test watches what the keys do instead: the entry that Enter
// runs leaves a file named after it.
TEST_P(RobustTinyWindowTest, ArrowsEnterAndEscapeWork) {
  Fixture fixture;
  fixture.WriteProperties();
  fixture.WriteConfig(R"([{"Title": "First", "Cli": "touch first"},
                          {"Title": "Second", "Cli": "touch second"},
                          {"Title": "Third", "Cli": "touch third"}])");
  SessionOptions options = ToolOptions(fixture);
  options.cols = GetParam().cols;
  options.rows = GetParam().rows;
  TerminalSession s(options);
  // The cursor is hidden once the keyboard is set up.
  ASSERT_TRUE(s.WaitFor([&] { return s.AltScreen() && !s.CursorVisible(); })) << s.Output();
  ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s));
  // A run has threads of its own, which end once its result page is up; keys typed before then
  // are dropped. The page itself may be too small to tell.
  const std::optional<int> idleThreads = ThreadCount(s.Pid());
  ASSERT_TRUE(idleThreads.has_value());

  // Down twice and Up once: the cursor is on the second entry, whichever way the arrows wrap.
  s.Press(Key::kDown);
  s.Press(Key::kDown);
  s.Press(Key::kUp);
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForUnannounced([&] { return fixture.Exists("second"); }))
      << "Enter ran nothing";
  ASSERT_TRUE(s.WaitForUnannounced([&] { return ThreadCount(s.Pid()) == idleThreads; }))
      << "the run never ended";
  EXPECT_FALSE(fixture.Exists("first"));
  EXPECT_FALSE(fixture.Exists("third"));
  // Back from the result page. A key that follows Escape at once is that key pressed with Alt, so
  // the next key must wait until Escape has been taken on its own; nothing of these pages shows
  // it. A resize is never part of a key: two of them, each waited for, leave the Escape handled
  // whether it was read before the first one or between them.
  s.Press(Key::kEscape);
  ASSERT_TRUE(ResizeAndWaitForRepaint(s, GetParam().cols + 1, GetParam().rows));
  ASSERT_TRUE(ResizeAndWaitForRepaint(s, GetParam().cols, GetParam().rows));
  const size_t mark = s.Output().size();
  s.Press(Key::kEscape);
  ASSERT_EQ(s.WaitForExit(), 0) << s.Output();
  ExpectTerminalGivenBack(s, mark);
}

INSTANTIATE_TEST_SUITE_P(Robust, RobustTinyWindowTest,
                         ::testing::Values(WindowSize{1, 1}, WindowSize{10, 3}, WindowSize{2, 2},
                                           WindowSize{80, 1}, WindowSize{1, 24}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                           return std::to_string(info.param.cols) + "x" +
                                  std::to_string(info.param.rows);
                         });

}  // namespace
}  // namespace vhtool::e2e

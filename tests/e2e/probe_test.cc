// Entries that read the server's state as their page is shown: a status tag, an entry enabled by a
// command's exit status, and toggles whose mark is read and flipped by commands.

#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

// A status that waits until the test lets it answer, so that it is known to be still running.
constexpr std::string_view kHeldStatus =
    "while [ ! -e release ]; do sleep 0.02; done\n"
    "echo active\n";
// A status that never answers in time; it leaves its pid so that its stop can be seen.
constexpr std::string_view kSlowStatus =
    "echo $$ > slow.pid\n"
    "exec sleep 30\n";

constexpr std::string_view kStatusMenu = R"([
  {"Title": "Web", "Cli": "true", "StatusCli": "sh ./held.sh"},
  {"Title": "Cache", "Cli": "true", "StatusCli": "sh ./slow.sh"},
  {"Title": "Mail", "Cli": "true", "StatusCli": "false"}
])";

bool ProcessGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

class ProbeTest : public ToolTest {};

TEST_F(ProbeTest, StatusTagsFillInWhileKeysAreServedAndASlowOneIsStoppedAsUnknown) {
  fixture_.WriteFile("held.sh", kHeldStatus);
  fixture_.WriteFile("slow.sh", kSlowStatus);
  StartTool(kStatusMenu);
  TerminalSession& s = *session_;
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Web [\u2026]"); })) << s.Screen();
  EXPECT_TRUE(FindLine(s, "Cache [\u2026]")) << s.Screen();
  // The failing status is told as soon as it has ended, while the others still run.
  ASSERT_TRUE(s.WaitFor([&] { return FindLine(s, "Mail [?]").has_value(); })) << s.Screen();

  // The held status cannot have ended: the key is served while it runs.
  s.Press(Key::kDown);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Cache [\u2026]"); })) << s.Screen();
  EXPECT_TRUE(FindLine(s, "Web [\u2026]")) << s.Screen();

  fixture_.WriteFile("release", "");
  ASSERT_TRUE(s.WaitFor([&] { return FindLine(s, "Web [active]").has_value(); })) << s.Screen();

  // The slow one runs out of its time: it is shown unknown and its command is stopped.
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Cache [?]"); })) << s.Screen();
  const pid_t slow = static_cast<pid_t>(std::stoi(fixture_.ReadFile("slow.pid")));
  ASSERT_TRUE(s.WaitFor([&] { return ProcessGone(slow); })) << "the slow status still runs";
}

// A status that leaves a process of its own in its group, then writes its group's id (its pid, as
// every probe leads a group) into `<name>.pid`, and waits for that process.
std::string GroupLeavingStatus(std::string_view name) {
  return "sleep 30 &\necho $$ > " + std::string(name) + ".pid\nwait\n";
}

bool GroupGone(pid_t group) { return ::kill(-group, 0) != 0 && errno == ESRCH; }

// Two status commands run at once when the tool is sent SIGTERM: neither is left running, nor what
// it started in its group, though the tool ends before their time runs out.
TEST_F(ProbeTest, ASignalThatEndsTheToolEndsEveryRunningStatusWithItsGroup) {
  fixture_.WriteFile("first.sh", GroupLeavingStatus("first"));
  fixture_.WriteFile("second.sh", GroupLeavingStatus("second"));
  StartTool(R"([
    {"Title": "First", "Cli": "true", "StatusCli": "sh ./first.sh"},
    {"Title": "Second", "Cli": "true", "StatusCli": "sh ./second.sh"}
  ])");
  TerminalSession& s = *session_;
  std::optional<pid_t> groups[2];
  const char* const files[2] = {"first.pid", "second.pid"};
  ASSERT_TRUE(s.WaitForUnannounced([&] {
    for (int i = 0; i < 2; ++i) {
      if (groups[i] || !fixture_.Exists(files[i])) continue;
      const std::string text = fixture_.ReadFile(files[i]);
      if (!text.empty() && text.back() == '\n') groups[i] = static_cast<pid_t>(std::stol(text));
    }
    return groups[0] && groups[1];
  })) << "the status commands never started";
  // Both still run: their time is not up, so only the signal can end them.
  ASSERT_TRUE(FindLine(s, "First [\u2026]")) << s.Screen();
  ASSERT_TRUE(FindLine(s, "Second [\u2026]")) << s.Screen();
  ASSERT_FALSE(GroupGone(*groups[0]));
  ASSERT_FALSE(GroupGone(*groups[1]));

  ASSERT_EQ(::kill(s.Pid(), SIGTERM), 0);
  EXPECT_EQ(s.WaitForExit(), 128 + SIGTERM) << s.Screen();
  for (const std::optional<pid_t>& group : groups) {
    EXPECT_TRUE(s.WaitForUnannounced([&] { return GroupGone(*group); }))
        << "group " << *group << " still runs";
    if (!GroupGone(*group)) ::kill(-*group, SIGKILL);
  }
}

TEST_F(ProbeTest, StatusCommandsRunAgainWhenThePageIsComeBackTo) {
  fixture_.WriteFile("count.sh", "echo x >> counted\nwc -l < counted\n");
  StartTool(R"([{"Title": "Runs", "Cli": "true", "StatusCli": "sh ./count.sh"}])");
  TerminalSession& s = *session_;
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Runs [1]"); })) << s.Screen();
  // A repaint is no new showing of the page.
  ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s)) << s.Screen();
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Runs [1]"); })) << s.Screen();
  EXPECT_EQ(fixture_.ReadFile("counted"), "x\n");
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Press ESC to go back")) << s.Screen();
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Runs [2]"); })) << s.Screen();
}

TEST_F(ProbeTest, AnEntryIsGreyedOutUntilItsEnableCommandSucceeds) {
  fixture_.WriteFile("ran.sh", "echo ran > ran\n");
  StartTool(R"([
    {"Title": "Stay", "Cli": "true"},
    {"Title": "Missing tool", "Cli": "sh ./ran.sh", "EnableCli": "false"},
    {"Title": "Present tool", "Cli": "sh ./ran.sh", "EnableCli": "true"},
    {"Title": "Disabled", "Cli": "true", "Disable": true}
  ])");
  TerminalSession& s = *session_;
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Stay"); })) << s.Screen();
  const int missing = *FindLine(s, "Missing tool");
  const int present = *FindLine(s, "Present tool");
  const int disabled = *FindLine(s, "Disabled");
  const auto greyed = [&](int row) {
    const Cell shown = s.At(2, row);
    const Cell off = s.At(2, disabled);
    return shown.fg == off.fg && shown.bg == off.bg && shown.bold == off.bold;
  };
  ASSERT_TRUE(s.WaitFor([&] { return !greyed(present); })) << s.Screen();
  EXPECT_TRUE(greyed(missing));

  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s)) << s.Screen();
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Missing tool"); })) << s.Screen();
  EXPECT_FALSE(fixture_.Exists("ran"));
  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("Press ESC to go back")) << s.Screen();
  EXPECT_TRUE(fixture_.Exists("ran"));
}

constexpr std::string_view kToggleMenu = R"([
  {"Title": "Stay", "Cli": "true"},
  {"Title": "Feature", "Optional": true, "StateCli": "test -e on", "OnCli": "touch on",
   "OffCli": "rm on"},
  {"Title": "Broken", "Optional": true, "StateCli": "false", "OnCli": "sh ./refuse.sh",
   "OffCli": "true"}
])";

TEST_F(ProbeTest, ATogglesMarkIsReadAndFlippedByItsCommands) {
  fixture_.WriteFile("refuse.sh", "echo 'not allowed here' >&2\nexit 3\n");
  StartTool(kToggleMenu);
  TerminalSession& s = *session_;
  ASSERT_TRUE(s.WaitFor([&] { return FindLine(s, "[ ] Feature").has_value(); })) << s.Screen();

  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "[x] Feature"); })) << s.Screen();
  EXPECT_TRUE(fixture_.Exists("on"));

  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "[ ] Feature"); })) << s.Screen();
  EXPECT_FALSE(fixture_.Exists("on"));

  // A toggle whose state is not read yet does nothing on Enter: it waits for its mark.
  ASSERT_TRUE(s.WaitFor([&] { return FindLine(s, "[ ] Broken").has_value(); })) << s.Screen();
  // Made elsewhere, the state shows when the page is shown again.
  fixture_.WriteFile("on", "");
  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitForText("not allowed here")) << s.Screen();
  EXPECT_TRUE(s.WaitForText("exit 3")) << s.Screen();
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "[ ] Broken"); })) << s.Screen();
  EXPECT_TRUE(FindLine(s, "[x] Feature")) << s.Screen();
}

TEST_F(ProbeTest, AToggleWithAConfirmQuestionAsksBeforeItsCommandRuns) {
  StartTool(R"([{"Title": "Feature", "Optional": true, "StateCli": "test -e on",
                 "OnCli": "touch on", "OffCli": "rm on", "Confirm": "Switch it?"}])");
  TerminalSession& s = *session_;
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "[ ] Feature"); })) << s.Screen();
  s.Press(Key::kEnter);
  // The question shows the command that flips it.
  ASSERT_TRUE(s.WaitFor([&] { return FindLine(s, "touch on").has_value(); })) << s.Screen();
  EXPECT_TRUE(FindLine(s, "Switch it?")) << s.Screen();
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "[ ] Feature"); })) << s.Screen();
  EXPECT_FALSE(fixture_.Exists("on"));

  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return FindLine(s, "touch on").has_value(); })) << s.Screen();
  s.Type("y");
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "[x] Feature"); })) << s.Screen();
  EXPECT_TRUE(fixture_.Exists("on"));
}

}  // namespace
}  // namespace vhtool::e2e

// Two tools on one stack, each in a terminal of its own: while the first runs an entry with an
// Exclusive name, the second is refused it and told who holds it; once the first is killed, the
// second runs it.

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

// The user a holder is told as: the one who logged in, which a change of user keeps, else the
// real user.
std::string HoldingUser() {
  uid_t uid = ::getuid();
  std::ifstream loginFile("/proc/self/loginuid");
  unsigned long long login = 0;
  if (loginFile >> login && login != 4294967295ULL) uid = static_cast<uid_t>(login);
  const passwd* entry = ::getpwuid(uid);
  return entry != nullptr ? entry->pw_name : std::to_string(uid);
}

// The entry counts its runs in "runs" and goes on while the file "hold" is there, so that the
// test, not a timer, says when it ends; a command left behind by a killed tool ends with the
// directory.
constexpr std::string_view kMenu = R"([
  {"Title": "Upgrade", "Cli": "sh ./upgrade.sh", "Exclusive": "upgrade",
   "Success": "Upgraded.", "Fail": "Busy."}
])";
constexpr std::string_view kScript =
    "echo run >> runs\n"
    "while [ -e hold ]; do sleep 0.05; done\n";

// Both tools read the same stack, named for this test process alone.
std::string Properties() {
  return "[General]\nbase_stack_name = Exclusive " + std::to_string(::getpid()) +
         "\nbase_stack_key = k\n";
}

int Runs(const Fixture& fixture) {
  if (!fixture.Exists("runs")) return 0;
  const std::string runs = fixture.ReadFile("runs");
  return static_cast<int>(std::count(runs.begin(), runs.end(), '\n'));
}

bool OnRootMenu(TerminalSession& session) {
  return session.WaitFor([&] {
    return session.Contains("Upgrade") && TrimmedRow(session, session.Rows() - 1) == kExitBar;
  });
}

TEST(ExclusiveTest, ASecondToolIsRefusedWhileTheFirstRunsAndRunsOnceTheFirstIsKilled) {
  Fixture fixture;
  fixture.WriteProperties(Properties());
  fixture.WriteConfig(kMenu);
  fixture.WriteFile("upgrade.sh", kScript);
  fixture.WriteFile("hold", "");

  TerminalSession first(ToolOptions(fixture));
  ASSERT_TRUE(OnRootMenu(first)) << first.Screen();
  first.Press(Key::kEnter);
  ASSERT_TRUE(first.WaitForUnannounced([&] {
    return TrimmedRow(first, first.Rows() - 1) == kRunBar && Runs(fixture) == 1;
  })) << first.Screen();

  TerminalSession second(ToolOptions(fixture));
  ASSERT_TRUE(OnRootMenu(second)) << second.Screen();
  second.Press(Key::kEnter);
  // The failure page of a run that could not start: Fail, then who holds the name.
  const std::regex refusal("  Busy\\. Error ocurred:in use by " + RegexQuoted(HoldingUser()) +
                           " \\(pid " + std::to_string(first.Pid()) +
                           ", pts/\\d+\\) since \\d\\d:\\d\\d");
  ASSERT_TRUE(second.WaitFor([&] {
    bool refused = false;
    for (int y = 0; y < second.Rows(); ++y) {
      refused = refused || std::regex_match(TrimmedRow(second, y), refusal);
    }
    return refused && TrimmedRow(second, second.Rows() - 1) == ResultBar("");
  })) << second.Screen();
  EXPECT_EQ(Runs(fixture), 1);

  ASSERT_EQ(::kill(first.Pid(), SIGKILL), 0);
  ASSERT_EQ(first.WaitForExit(), 128 + SIGKILL);

  // Its command is still running, but holds nothing: the name went with the tool.
  second.Press(Key::kEscape);
  ASSERT_TRUE(OnRootMenu(second)) << second.Screen();
  second.Press(Key::kEnter);
  ASSERT_TRUE(second.WaitForUnannounced([&] {
    return TrimmedRow(second, second.Rows() - 1) == kRunBar && Runs(fixture) == 2;
  })) << second.Screen();
  ASSERT_TRUE(std::remove(fixture.Path("hold").c_str()) == 0);
  EXPECT_TRUE(second.WaitFor([&] {
    return FindLine(second, "Upgraded.") &&
           TrimmedRow(second, second.Rows() - 1) == ResultBar("exit 0");
  })) << second.Screen();
}

// An interactive run holds the name while its command has the terminal, and not while the tool
// waits for Enter after it.
TEST(ExclusiveTest, AnInteractiveRunHoldsTheNameUntilItsCommandEnds) {
  Fixture fixture;
  fixture.WriteProperties(Properties());
  fixture.WriteConfig(R"([
    {"Title": "Upgrade", "Cli": "sh ./upgrade.sh", "Exclusive": "upgrade", "External": true},
    {"Title": "Count", "Cli": "sh ./count.sh", "Exclusive": "upgrade", "Success": "Counted.",
     "Fail": "Busy."}
  ])");
  fixture.WriteFile("upgrade.sh", kScript);
  fixture.WriteFile("count.sh", "echo count >> runs\n");
  fixture.WriteFile("hold", "");

  TerminalSession first(ToolOptions(fixture));
  ASSERT_TRUE(OnRootMenu(first)) << first.Screen();
  first.Press(Key::kEnter);
  ASSERT_TRUE(first.WaitForUnannounced([&] { return Runs(fixture) == 1; })) << first.Screen();

  TerminalSession second(ToolOptions(fixture));
  ASSERT_TRUE(OnRootMenu(second)) << second.Screen();
  second.Press(Key::kDown);
  second.Press(Key::kEnter);
  ASSERT_TRUE(second.WaitFor([&] {
    return second.Contains("Busy. Error ocurred:in use by ") &&
           TrimmedRow(second, second.Rows() - 1) == ResultBar("");
  })) << second.Screen();
  EXPECT_EQ(Runs(fixture), 1);

  ASSERT_EQ(std::remove(fixture.Path("hold").c_str()), 0);
  ASSERT_TRUE(first.WaitForText("Press the Enter Key to return to the menu")) << first.Screen();
  second.Press(Key::kEscape);
  ASSERT_TRUE(OnRootMenu(second)) << second.Screen();
  second.Press(Key::kEnter);
  EXPECT_TRUE(second.WaitFor([&] {
    return FindLine(second, "Counted.") &&
           TrimmedRow(second, second.Rows() - 1) == ResultBar("exit 0");
  })) << second.Screen();
  EXPECT_EQ(Runs(fixture), 2);
}

}  // namespace
}  // namespace vhtool::e2e

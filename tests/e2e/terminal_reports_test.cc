// What the terminal sends besides keys: mouse reports, which mean nothing here, and pastes, which
// it marks once the tool asks for it; and two Escapes that arrive together.

#include <signal.h>

#include <string>
#include <string_view>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

constexpr std::string_view kPasteMarkersOn = "\x1b[?2004h";
constexpr std::string_view kPasteMarkersOff = "\x1b[?2004l";

class TerminalReportsTest : public ToolTest {};

TEST_F(TerminalReportsTest, MouseReportsOpenNothingAndTypeNothing) {
  StartTool(R"([{"Title": "Record", "Cli": "true",
                  "Args": [{"Title": "Word", "Description": "Anything"}]},
                 {"Title": "Other"}])");
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Record"); })) << s().Screen();
  const std::string rootPage = TrimmedScreen(s());

  const std::string_view reports[] = {
      "\x1b[<0;10;5M",  // SGR: a press
      "\x1b[<0;10;5m",  // SGR: its release
      "\x1b[M !!",      // X10
      "\x1b[M#!!",      // X10: a release
      "\x1b[32;10;5M",  // urxvt
      "\x1b[<64;3;4M",  // SGR: the wheel
  };
  for (std::string_view report : reports) {
    SCOPED_TRACE(std::string(report.substr(1)));
    s().Send(report);
    ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s())) << s().Screen();
    ASSERT_EQ(WaitForScreen(s(), rootPage), rootPage);
    EXPECT_FALSE(s().ExitStatus().has_value());
  }

  // All of them in one read, and then Enter: the prompt opens with nothing typed into it.
  std::string all;
  for (std::string_view report : reports) all += report;
  s().Send(all);
  s().Press(Key::kEnter);
  ASSERT_TRUE(s().WaitFor([&] {
    return TrimmedRow(s(), s().Rows() - 1) == kValueBar &&
           TrimmedRow(s(), 4) == "  " + std::string(kBlock);
  })) << s().Screen();
}

TEST_F(TerminalReportsTest, TwoEscapesInOneReadGoBackTwoLevels) {
  StartTool(R"([{"Title": "Tools", "SubOptions": [
      {"Title": "Inner", "SubOptions": [{"Title": "Deep"}]}]}])");
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Tools"); })) << s().Screen();
  s().Press(Key::kEnter);
  ASSERT_TRUE(s().WaitFor([&] { return FindLine(s(), "Inner").has_value(); })) << s().Screen();
  s().Press(Key::kEnter);
  const std::string innerTitle = "  " + std::string(kRootTitle) + " > Tools > Inner";
  ASSERT_TRUE(s().WaitFor([&] {
    return TrimmedRow(s(), 0) == innerTitle && FindLine(s(), "Deep").has_value();
  })) << s().Screen();

  s().Send("\x1b\x1b");
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Tools"); })) << s().Screen();
  ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s())) << s().Screen();
  EXPECT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Tools"); })) << s().Screen();
  EXPECT_FALSE(s().ExitStatus().has_value()) << "two Escapes, not three";
}

// A middle-click pastes "yesterday": its first letter is no answer to the question.
TEST_F(TerminalReportsTest, APasteOnAConfirmQuestionRunsNothing) {
  fixture_.WriteFile("record.sh", "echo ran > ran\n");
  StartTool(R"([{"Title": "Restart", "Cli": "sh ./record.sh", "Confirm": "Restart it now?"}])");
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Restart"); })) << s().Screen();
  s().Press(Key::kEnter);
  ASSERT_TRUE(s().WaitFor([&] {
    return s().Contains("Restart it now?") &&
           TrimmedRow(s(), s().Rows() - 1) == "  Press Y to run or N to cancel";
  })) << s().Screen();
  const std::string question = TrimmedScreen(s());

  for (std::string_view paste : {"yesterday", "y", "systemctl\r"}) {
    SCOPED_TRACE(std::string(paste));
    s().Send("\x1b[200~" + std::string(paste) + "\x1b[201~");
    ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s())) << s().Screen();
    ASSERT_EQ(WaitForScreen(s(), question), question);
  }
  EXPECT_FALSE(fixture_.Exists("ran"));
  // The question still takes its answer.
  s().Type("n");
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Restart"); })) << s().Screen();
  EXPECT_FALSE(fixture_.Exists("ran"));
}

TEST_F(TerminalReportsTest, PasteMarkersAreAskedForAtStartAndGivenUpAtTheEnd) {
  StartTool(R"([{"Title": "Record", "Cli": "true"}])");
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Record"); })) << s().Screen();
  const std::size_t on = s().Output().find(kPasteMarkersOn);
  ASSERT_NE(on, std::string::npos) << "bracketed paste never turned on";
  // Mouse reporting left on by an earlier program is turned off at the same time.
  for (std::string_view mode : {"1000", "1002", "1003", "1006", "1015"}) {
    EXPECT_NE(s().Output().find("\x1b[?" + std::string(mode) + "l"), std::string::npos) << mode;
  }

  const std::size_t mark = s().Output().size();
  s().Press(Key::kEscape);
  ASSERT_TRUE(s().WaitForExit().has_value()) << s().Screen();
  EXPECT_NE(s().Output().find(kPasteMarkersOff, mark), std::string::npos)
      << "bracketed paste left on";
  EXPECT_EQ(s().Output().find(kPasteMarkersOn, mark), std::string::npos);
}

TEST_F(TerminalReportsTest, ASignalThatEndsTheToolTurnsPasteMarkingOffToo) {
  StartTool(R"([{"Title": "Record", "Cli": "true"}])");
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Record"); })) << s().Screen();
  const std::size_t mark = s().Output().size();
  ASSERT_EQ(::kill(s().Pid(), SIGTERM), 0);
  ASSERT_TRUE(s().WaitForExit().has_value()) << s().Screen();
  EXPECT_NE(s().Output().find(kPasteMarkersOff, mark), std::string::npos)
      << "bracketed paste left on";
}

// An interactive command reads the terminal as a shell would: pastes unmarked. The fresh instance
// after it takes the terminal over as the first one did.
TEST_F(TerminalReportsTest, AnInteractiveCommandGetsPastesUnmarked) {
  const std::string cli = Probe() + " one";
  StartTool(R"([{"Title": "Stay"}, {"Title": "Console", "External": true, "Cli": )" + Json(cli) +
            "}]");
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Stay"); })) << s().Screen();
  const std::size_t mark = s().Output().size();
  s().Press(Key::kDown);
  s().Press(Key::kEnter);
  ASSERT_TRUE(s().WaitFor([&] { return s().Output().find("arg:one", mark) != std::string::npos; }))
      << s().Screen();
  const std::string run = s().Output().substr(mark);
  const std::size_t off = run.find(kPasteMarkersOff);
  ASSERT_NE(off, std::string::npos) << "bracketed paste left on for the command";
  EXPECT_LT(off, run.find("arg:one"));
  EXPECT_EQ(run.find(kPasteMarkersOn), std::string::npos);

  const std::size_t restart = s().Output().size();
  s().Press(Key::kEnter);
  ASSERT_TRUE(s().WaitFor([&] { return RootMenuWithCursorOn(s(), "Console"); })) << s().Screen();
  EXPECT_NE(s().Output().find(kPasteMarkersOn, restart), std::string::npos);
  EXPECT_NE(s().Output().find("\x1b[?1000l", restart), std::string::npos);
}

}  // namespace
}  // namespace vhtool::e2e

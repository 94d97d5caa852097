// While a captured command whose output the result page shows runs, the end of that output shows
// under the spinner, laid out as the result page will lay it out.

#include <chrono>
#include <string>
#include <string_view>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

using namespace std::chrono_literals;

class LiveOutputTest : public ToolTest {
 protected:
  // Runs `script` as the one entry's command and waits for its run page.
  void Run(std::string_view script, bool printOut = true) {
    fixture_.WriteExecutable("job.sh", "#!/bin/sh\n" + std::string(script));
    StartTool(
        std::string(R"([{"Title": "Job", "Cli": "./job.sh", "Success": "Done", "PrintOut": )") +
        (printOut ? "true" : "false") + "}]");
    TerminalSession& s = session();
    ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Job"); })) << s.Screen();
    s.Press(Key::kEnter);
    ASSERT_TRUE(s.WaitFor([&] { return RunPage(); })) << s.Screen();
  }

  bool RunPage() {
    TerminalSession& s = session();
    return s.Contains("Please wait") && TrimmedRow(s, s.Rows() - 1) == kRunBar;
  }

  TerminalSession& session() { return s(); }
};

// A line every half second: each shows before the command has ended, under the spinner.
TEST_F(LiveOutputTest, LinesShowAsTheyCome) {
  ASSERT_NO_FATAL_FAILURE(
      Run("for i in 1 2 3 4 5 6; do echo line$i; sleep 0.5; done; while [ ! -e release ]; do "
          "sleep 0.05; done\n"));
  TerminalSession& s = session();
  // The spinner's text is on row 11 of 24, its frame on row 12; the output starts on row 14.
  ASSERT_TRUE(s.WaitFor([&] {
    return RunPage() && TrimmedRow(s, 14) == "  line1" && TrimmedRow(s, 15) == "  line2";
  })) << s.Screen();
  ASSERT_TRUE(s.WaitFor([&] { return RunPage() && TrimmedRow(s, 19) == "  line6"; })) << s.Screen();
  fixture_.WriteFile("release", "");
  ASSERT_TRUE(s.WaitForText("Done")) << s.Screen();
}

// More rows than there is room for: the last ones show, down to the row above the bar.
TEST_F(LiveOutputTest, TheLastRowsShowAboveTheBar) {
  ASSERT_NO_FATAL_FAILURE(
      Run("i=1; while [ $i -le 30 ]; do echo row$i; i=$((i+1)); done; "
          "while [ ! -e release ]; do sleep 0.05; done\n"));
  TerminalSession& s = session();
  ASSERT_TRUE(s.WaitFor([&] {
    return RunPage() && TrimmedRow(s, 14) == "  row22" && TrimmedRow(s, 22) == "  row30";
  })) << s.Screen();
  fixture_.WriteFile("release", "");
  ASSERT_TRUE(s.WaitForText("Done")) << s.Screen();
}

// The output of a command whose result page leaves it out is not shown while it runs either.
TEST_F(LiveOutputTest, NoneWhenTheOutputIsNotShown) {
  ASSERT_NO_FATAL_FAILURE(
      Run("echo secret-line; touch printed; while [ ! -e release ]; do sleep 0.05; done\n", false));
  TerminalSession& s = session();
  // Nothing on the screen tells when the command has printed: the file it leaves does.
  const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
  while (!s.WaitFor([&] { return fixture_.Exists("printed"); }, 10ms)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the command never printed";
  }
  // Output would be shown within a quarter of a second of its arrival.
  EXPECT_FALSE(s.WaitFor([&] { return s.Contains("secret-line"); }, 1s)) << s.Screen();
  fixture_.WriteFile("release", "");
  ASSERT_TRUE(s.WaitForText("Done")) << s.Screen();
}

}  // namespace
}  // namespace vhtool::e2e

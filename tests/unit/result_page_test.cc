#include <gtest/gtest.h>

#include <string>

#include "exec/output_channel.h"
#include "menu_on_memory_screen.h"
#include "tui/collected_output.h"
#include "tui/memory_screen.h"
#include "tui/menu.h"

namespace vhtool {
namespace {

class ResultPageTest : public MenuOnMemoryScreen {
 protected:
  ResultPageTest() { menu().Title = "Root > Tools"; }

  // Runs an option whose handler sends `chunks` and ends with `error`.
  Option Run(std::vector<std::string> chunks, ErrorValue error, bool printOut = true) {
    Option option;
    option.Title = "Check";
    option.Success = "All good";
    option.Fail = "It failed.";
    option.PrintOut = printOut;
    option.Execute = [chunks, error](Option& run, OutputChannel& output) {
      for (const std::string& chunk : chunks) output.Send(chunk);
      run.Error = error;
      output.Close();
    };
    context->menu.RunCommand(option);
    return option;
  }

  std::vector<std::string> Rows(int from, int to) {
    std::vector<std::string> rows;
    for (int y = from; y < to; ++y) {
      std::string row = screen->Row(y);
      rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    }
    return rows;
  }
};

TEST_F(ResultPageTest, OutputPiecesBecomeRows) {
  struct Case {
    std::vector<std::string> chunks;
    std::vector<std::string> rows;  // from row 4 on
  };
  const Case cases[] = {
      {{"one\ntwo\n"}, {"  one", "  two", "", ""}},            // the final line feed: an empty row
      {{"one\r\ntwo\r\n"}, {"  one", "", "  two", "", ""}},    // CRLF: an empty row after each line
      {{"10%\r50%\r100%"}, {"  10%", "  50%", "  100%", ""}},  // every rewrite on a row of its own
      {{}, {"", ""}},                                          // no output: one empty row
      {{"\xC3", "\xA9t\xC3", "\xA9"}, {"  \u00E9t\u00E9", ""}},  // split characters joined again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows.front());
    Run(c.chunks, std::nullopt);
    EXPECT_EQ(Rows(0, 4),
              (std::vector<std::string>{"  Root > Tools > Check", "", "  All good", ""}));
    EXPECT_EQ(Rows(4, 4 + static_cast<int>(c.rows.size())), c.rows);
    EXPECT_EQ(Rows(23, 24), std::vector<std::string>{"  Press ESC to go back"});
  }
}

TEST_F(ResultPageTest, FailureShowsFailTheErrorAndTheOutputAllTheSame) {
  Option ran = Run({"partial\n"}, "exit status 3");
  EXPECT_EQ(Rows(0, 5), (std::vector<std::string>{"  Root > Tools > Check", "",
                                                  "  It failed. Error ocurred:exit status 3", "",
                                                  "  partial"}));
  EXPECT_EQ(ran.bufferOut, "partial\n");
}

TEST_F(ResultPageTest, EmptyTextsLeaveOutTheirRows) {
  Option option;
  option.Title = "Check";
  option.Error = "signal: killed";
  context->menu.ShowResult(option);
  EXPECT_EQ(Rows(2, 3), std::vector<std::string>{"   Error ocurred:signal: killed"});

  option.Error.reset();
  option.PrintOut = true;
  option.bufferOut = "first";
  context->menu.ShowResult(option);
  EXPECT_EQ(Rows(0, 4), (std::vector<std::string>{"  Root > Tools > Check", "", "  first", ""}));
}

TEST_F(ResultPageTest, OutputIsStoredButNotShownWithoutPrintOut) {
  Option ran = Run({"hidden\n"}, std::nullopt, false);
  EXPECT_EQ(ran.bufferOut, "hidden\n");
  EXPECT_EQ(Rows(4, 5), std::vector<std::string>{""});
}

TEST_F(ResultPageTest, TallOutputIsCutAtTheScreenAndTheBarCoversTheLastRow) {
  std::string output;
  for (int i = 0; i < 100; ++i) output += "line " + std::to_string(i) + "\n";
  Run({output}, std::nullopt);
  EXPECT_EQ(Rows(22, 24), (std::vector<std::string>{"  line 18", "  Press ESC to go back"}));
}

TEST_F(ResultPageTest, NoBottomBarWhenTheMenuHasNone) {
  context->menu.BottomBar = false;
  Run({"x"}, std::nullopt);
  EXPECT_EQ(Rows(23, 24), std::vector<std::string>{""});
}

TEST_F(ResultPageTest, ControlCharactersInTheOutputTakeNoCell) {
  Run({"a\x1b[2Jb\x07"
       "c"},
      std::nullopt);
  EXPECT_EQ(screen->Cell(2, 4), U"a\x1b");
  EXPECT_EQ(screen->Cell(3, 4), U"[");
}

TEST(CollectedOutput, KeepsWhatAPageCanShowAndDropsTheRest) {
  std::string buffer;
  CollectedOutput collected(buffer);
  const std::string line(99, 'x');
  for (std::size_t i = 0; i < CollectedOutput::kMaxLineBreaks + 50; ++i) {
    collected.Append(line + (i % 2 ? "\n" : "\r"));
  }
  EXPECT_TRUE(collected.full());
  EXPECT_EQ(buffer.size(), CollectedOutput::kMaxLineBreaks * 100);
  EXPECT_TRUE(buffer.ends_with("\n"));

  std::string big;
  CollectedOutput bytes(big);
  const std::string chunk(1024 * 1024 + 7, 'y');
  for (int i = 0; i < 20; ++i) bytes.Append(chunk);
  EXPECT_EQ(big.size(), CollectedOutput::kMaxBytes);
}

}  // namespace
}  // namespace vhtool

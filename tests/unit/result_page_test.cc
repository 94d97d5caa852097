#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "exec/output_channel.h"
#include "menu_on_memory_screen.h"
#include "pages/menu.h"
#include "support/memory_screen.h"
#include "widgets/collected_output.h"

namespace vhtool {
namespace {

class ResultPageTest : public MenuOnMemoryScreen {
 protected:
  ResultPageTest() { menu().Title = "Root > Tools"; }

  // Runs an option whose handler sends `chunks` and ends with `error`.
  Option Run(std::vector<std::string> chunks, ErrorValue error, bool printOut = true,
             std::string errors = "") {
    Option option;
    option.Title = "Check";
    option.Success = "All good";
    option.Fail = "It failed.";
    option.PrintOut = printOut;
    option.Run->Execute = [chunks, error, errors](Option& run, OutputChannel& output) {
      for (const std::string& chunk : chunks) output.Send(chunk);
      run.Run->Error = error;
      run.Run->bufferErr = errors;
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

  Printing& p() { return *context->printing; }

  // Hands `event` to the input loop, which serves the page shown and ends once the key is read.
  void Press(Event event) {
    screen->Queue(event);
    menu().EventCommandManager();
  }
  void Press(KeyCode key) { Press(Event{EventKind::kKey, key, 0}); }

  // Runs `lines` lines "line 0".. with a line feed each.
  void RunLines(int lines) {
    std::string output;
    for (int i = 0; i < lines; ++i) output += "line " + std::to_string(i) + "\n";
    Run({output}, std::nullopt);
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
  EXPECT_TRUE(ran.Run->bufferOut.empty()) << "the page takes the output over without a copy";
}

// The screen row of the page row `text` among `rows`, which start at row 2.
int Row(const std::vector<std::string>& rows, const std::string& text) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] == text) return 2 + static_cast<int>(i);
  }
  return -1;
}

TEST_F(ResultPageTest, ErrorOutputShowsUnderAFailureOnly) {
  struct Case {
    std::string name;
    ErrorValue error;
    bool printOut;
    std::string errors;
    std::vector<std::string> rows;  // from row 2 on
  };
  const std::string fail = "  It failed. Error ocurred:exit status 1";
  const Case cases[] = {
      {"UnderTheFailureBeforeTheOutput",
       "exit status 1",
       true,
       "no packages found\nmatching nginx\n",
       {fail, "", "  standard error:", "  no packages found", "  matching nginx", "",
        "  output:", "  partial", "", ""}},
      // Shown as output is: escape sequences left out, tabs expanded, a broken byte replaced.
      {"FilteredAsOutputIs",
       "exit status 1",
       true,
       "\x1b[31mred\x1b[0m\tx\xFF",
       {fail, "", "  standard error:", "  red     x\uFFFD", "", "  output:", "  partial", "", ""}},
      // No output shown: nothing to tell the error output from, but it is labelled all the same.
      {"AlsoWithoutPrintOut",
       "exit status 1",
       false,
       "why\r\n",
       {fail, "", "  standard error:", "  why", "", "", ""}},
      {"EmptyLeavesNoRows", "exit status 1", true, "", {fail, "", "  partial", "", ""}},
      {"HiddenAfterASuccess", std::nullopt, true, "warning\n", {"  All good", "", "  partial", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Option ran = Run({"partial\n"}, c.error, c.printOut, c.errors);
    EXPECT_EQ(Rows(2, 2 + static_cast<int>(c.rows.size())), c.rows);
    EXPECT_TRUE(ran.Run->bufferErr.empty()) << "the page takes the error output over";
    if (c.error && !c.errors.empty()) {
      // The labels in the disabled style, the texts they label in the default one.
      EXPECT_EQ(screen->StyleAt(2, 4), DefaultStyle().Disable);
      EXPECT_EQ(screen->StyleAt(2, 5), DefaultStyle().Default);
      if (c.printOut) {
        EXPECT_EQ(screen->StyleAt(2, Row(c.rows, "  output:")), DefaultStyle().Disable);
      }
    }
  }
}

TEST_F(ResultPageTest, EmptyTextsLeaveOutTheirRows) {
  Option option;
  option.Title = "Check";
  option.Run->Error = "signal: killed";
  context->menu.ShowResult(option);
  EXPECT_EQ(Rows(2, 3), std::vector<std::string>{"   Error ocurred:signal: killed"});

  option.Run->Error.reset();
  option.PrintOut = true;
  option.Run->bufferOut = "first";
  context->menu.ShowResult(option);
  EXPECT_EQ(Rows(0, 4), (std::vector<std::string>{"  Root > Tools > Check", "", "  first", ""}));
}

TEST_F(ResultPageTest, OutputIsStoredButNotShownWithoutPrintOut) {
  Option ran = Run({"hidden\n"}, std::nullopt, false);
  EXPECT_EQ(ran.Run->bufferOut, "hidden\n");
  EXPECT_EQ(Rows(4, 5), std::vector<std::string>{""});
}

TEST_F(ResultPageTest, TallOutputScrollsAndTheBarTellsWhichRowsShow) {
  // 4 header rows, 100 lines and the empty row after the last line feed: 105 rows, 23 visible.
  RunLines(100);
  EXPECT_EQ(Rows(22, 24),
            (std::vector<std::string>{"  line 18", "  Press ESC to go back" + std::string(39, ' ') +
                                                       "lines 1-23 of 105"}));
  EXPECT_EQ(screen->StyleAt(77, 23), DefaultStyle().Menu);

  struct Step {
    Event event;
    std::string first;  // the row under the title after the key
    std::string position;
  };
  const auto key = [](KeyCode code) { return Event{EventKind::kKey, code, 0}; };
  // The title stays on the top row; the other 104 rows scroll in the 22 under it.
  const Step steps[] = {
      {key(KeyCode::kDown), "  All good", "lines 3-24 of 105"},
      {key(KeyCode::kDown), "", "lines 4-25 of 105"},
      {key(KeyCode::kUp), "  All good", "lines 3-24 of 105"},
      {key(KeyCode::kPageDown), "  line 20", "lines 25-46 of 105"},
      {Event{EventKind::kKey, KeyCode::kRune, U' '}, "  line 42", "lines 47-68 of 105"},
      {key(KeyCode::kPageUp), "  line 20", "lines 25-46 of 105"},
      {key(KeyCode::kEnd), "  line 79", "lines 84-105 of 105"},
      {key(KeyCode::kDown), "  line 79", "lines 84-105 of 105"},
      {key(KeyCode::kPageDown), "  line 79", "lines 84-105 of 105"},
      {key(KeyCode::kHome), "", "lines 1-23 of 105"},
      {key(KeyCode::kUp), "", "lines 1-23 of 105"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.position);
    Press(step.event);
    EXPECT_EQ(Text(0), "  Root > Tools > Check");
    EXPECT_EQ(screen->StyleAt(2, 0), DefaultStyle().Hightlight);
    EXPECT_EQ(Text(1), step.first);
    EXPECT_TRUE(Text(23).ends_with(step.position)) << Text(23);
  }
  // At the end, the empty row left by the last line feed is the last one shown.
  Press(KeyCode::kEnd);
  EXPECT_EQ(Rows(21, 23), (std::vector<std::string>{"  line 99", ""}));
  // A character moves nothing; Enter leaves the page for the menu.
  Press(Event{EventKind::kKey, KeyCode::kRune, U'x'});
  EXPECT_EQ(Rows(21, 24),
            (std::vector<std::string>{
                "  line 99", "",
                "  Press ESC to go back" + std::string(37, ' ') + "lines 84-105 of 105"}));
  Press(KeyCode::kEnter);
  EXPECT_EQ(Text(0), "  Root > Tools");
  EXPECT_EQ(Text(23), "  Press ESC to exit");
}

TEST_F(ResultPageTest, ResizeKeepsTheScrolledPlaceWithinTheNewSize) {
  RunLines(100);
  Press(KeyCode::kPageDown);
  // Narrower and lower: the same first row under the title, fewer rows under it.
  EXPECT_EQ(Text(1), "  line 19");
  screen->Resize(50, 10);
  p().Relayout();
  EXPECT_EQ(Text(0), "  Root > Tools > Check");
  EXPECT_EQ(Text(1), "  line 19");
  EXPECT_EQ(Text(9), "  Press ESC to go back        lines 24-31 of 105");
  // Too narrow for the bar's text and the position side by side: the bar's text stays whole.
  screen->Resize(40, 10);
  p().Relayout();
  EXPECT_EQ(Text(9), "  Press ESC to go back");
  // Taller than the rest of the page: the last row comes up to the bar.
  screen->Resize(80, 100);
  p().Relayout();
  EXPECT_EQ(Text(0), "  Root > Tools > Check");
  EXPECT_EQ(Text(1), "  line 3");
  EXPECT_EQ(Text(98), "");
  EXPECT_EQ(Text(97), "  line 99");
  EXPECT_TRUE(Text(99).ends_with("lines 8-105 of 105")) << Text(99);
  // All of it fits: no indicator, as a page that always fitted.
  screen->Resize(80, 110);
  p().Relayout();
  EXPECT_EQ(Text(0), "  Root > Tools > Check");
  EXPECT_EQ(Text(109), "  Press ESC to go back");
}

TEST_F(ResultPageTest, WrappedRowsScrollOneByOne) {
  // One line of 200 characters takes three rows of 76 columns.
  Run({std::string(76, 'a') + std::string(76, 'b') + std::string(48, 'c')}, std::nullopt);
  screen->Resize(80, 6);
  p().Relayout();
  EXPECT_EQ(Text(4), "  " + std::string(76, 'a'));
  EXPECT_EQ(Text(5), "  Press ESC to go back" + std::string(42, ' ') + "lines 1-5 of 7");
  Press(KeyCode::kEnd);
  EXPECT_EQ(Rows(2, 5),
            (std::vector<std::string>{"  " + std::string(76, 'a'), "  " + std::string(76, 'b'),
                                      "  " + std::string(48, 'c')}));
  // A row that goes on in the next is not padded, as the writer leaves it.
  EXPECT_EQ(screen->StyleAt(79, 2), kScreenDefaultStyle);
  EXPECT_EQ(screen->StyleAt(79, 4), DefaultStyle().Default);
}

TEST_F(ResultPageTest, CutOutputShowsBothEndsWithTheNoticeBetween) {
  Option option;
  option.Title = "Check";
  option.Success = "All good";
  option.PrintOut = true;
  CollectedOutput collected(option.Run->bufferOut, Widths{}, {40, 8});
  collected.Append("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n");
  collected.Finish();
  context->menu.ShowResult(option);
  EXPECT_EQ(Rows(4, 14),
            (std::vector<std::string>{"  1", "  2", "  [output cut here: 8 bytes not kept]", "  7",
                                      "  8", "  9", "  10", "  11", "  12", ""}));
  // In the style of the output around it.
  EXPECT_EQ(screen->StyleAt(2, 6), DefaultStyle().Default);
  EXPECT_EQ(screen->StyleAt(2, 6), screen->StyleAt(2, 5));
}

TEST_F(ResultPageTest, TheEndOfOutputPastWhatIsKeptIsShown) {
  // 17 MiB, each MiB in a letter of its own, in lines of 100 bytes that go on across MiBs.
  std::vector<std::string> chunks;
  for (char letter = 'a'; letter <= 'q'; ++letter) {
    std::string chunk(1024 * 1024, letter);
    for (std::size_t i = 99; i < chunk.size(); i += 100) chunk[i] = '\n';
    chunks.push_back(std::move(chunk));
  }
  Run(chunks, std::nullopt);
  EXPECT_EQ(Text(4), "  " + std::string(76, 'a'));
  // The last MiB ends with 76 letters after its last line feed, under a line of 99 letters,
  // which wraps after 76.
  Press(KeyCode::kEnd);
  EXPECT_EQ(Rows(20, 23),
            (std::vector<std::string>{"  " + std::string(76, 'q'), "  " + std::string(23, 'q'),
                                      "  " + std::string(76, 'q')}));
}

TEST_F(ResultPageTest, TheBarEndsWithTheStatusAndTheTimeBeforeThePosition) {
  std::string output;
  for (int i = 0; i < 40; ++i) output += "line " + std::to_string(i) + "\n";
  Option option;
  option.Title = "Check";
  option.PrintOut = true;
  option.Run->Execute = [output](Option& run, OutputChannel& channel) {
    channel.Send(output);
    run.Run->Ended = RunEnd{"exit 1", 1, 0};
    run.Run->Error = "exit status 1";
    channel.Close();
  };
  context->menu.RunCommand(option);
  const std::regex bar(R"(  Press ESC to go back \| exit 1 in \d+\.\d s +lines 1-23 of 45)");
  EXPECT_TRUE(std::regex_match(Text(23), bar)) << Text(23);
  EXPECT_GE(option.Run->Ended.seconds, 0.0);

  // A command that never started tells no status: the bar is as it always was.
  option.Run->Execute = [](Option& run, OutputChannel& channel) {
    run.Run->Error = "fork/exec /nowhere: no such file or directory";
    channel.Close();
  };
  option.PrintOut = false;
  context->menu.RunCommand(option);
  EXPECT_EQ(Rows(23, 24), std::vector<std::string>{"  Press ESC to go back"});
}

TEST_F(ResultPageTest, NoBottomBarWhenTheMenuHasNone) {
  context->menu.BottomBar = false;
  Run({"x"}, std::nullopt);
  EXPECT_EQ(Rows(23, 24), std::vector<std::string>{""});
}

TEST_F(ResultPageTest, OutputShowsAsTextWithoutItsControls) {
  Run({"a\x1b[2Jb\x07"
       "c\td"},
      std::nullopt);
  EXPECT_EQ(Text(4), "  abc     d");
  EXPECT_EQ(screen->Cell(2, 4), U"a");
}

class ResultPageSearchTest : public ResultPageTest {
 protected:
  static constexpr CellStyle kMarked{17, 15, true};  // the output's style, in reverse

  // The search line, `text` typed on it and, with `enter`, Enter.
  void Search(std::u32string_view text, bool enter = true) {
    screen->Queue(Event{EventKind::kKey, KeyCode::kRune, U'/'});
    screen->QueueRunes(text);
    if (enter) screen->QueueKey(KeyCode::kEnter);
    menu().EventCommandManager();
  }
  void PressRune(char32_t rune) { Press(Event{EventKind::kKey, KeyCode::kRune, rune}); }
  // Which of the columns from `from` to `to` on row `y` are drawn in reverse.
  std::string MarkedColumns(int y, int from, int to) {
    std::string marks;
    for (int x = from; x < to; ++x) marks += screen->StyleAt(x, y) == kMarked ? 'r' : '.';
    return marks;
  }
};

TEST_F(ResultPageSearchTest, GoesFromMatchToMatchRoundTheEnds) {
  // "line 5" and "line 50" to "line 59" hold it: 11 rows, whatever the letter case.
  RunLines(100);
  Search(U"LINE 5");
  EXPECT_EQ(Text(0), "  Root > Tools > Check");
  EXPECT_EQ(Text(1), "  line 5");
  EXPECT_EQ(Text(23), "  match 1 of 11" + std::string(45, ' ') + "lines 10-31 of 105");

  struct Step {
    char32_t key;
    std::string first;  // the row under the title
    std::string bar;
  };
  const Step steps[] = {
      {U'n', "  line 50", "  match 2 of 11"},
      {U'n', "  line 51", "  match 3 of 11"},
      {U'N', "  line 50", "  match 2 of 11"},
      {U'N', "  line 5", "  match 1 of 11"},
      {U'N', "  line 59", "  match 11 of 11, wrapped to the bottom"},
      {U'N', "  line 58", "  match 10 of 11"},
      {U'n', "  line 59", "  match 11 of 11"},
      {U'n', "  line 5", "  match 1 of 11, wrapped to the top"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.bar);
    PressRune(step.key);
    EXPECT_EQ(Text(0), "  Root > Tools > Check");
    EXPECT_EQ(Text(1), step.first);
    EXPECT_TRUE(Text(23).starts_with(step.bar + " ")) << Text(23);
  }
}

TEST_F(ResultPageSearchTest, MarksEveryOccurrenceShownUntilEscape) {
  RunLines(100);
  Search(U"ine 5");
  ASSERT_EQ(Text(1), "  line 5");
  EXPECT_EQ(MarkedColumns(1, 0, 10), "...rrrrr..");
  PressRune(U'n');
  ASSERT_EQ(Rows(1, 3), (std::vector<std::string>{"  line 50", "  line 51"}));
  // Every row shown that holds it, the digit after it not.
  EXPECT_EQ(MarkedColumns(1, 0, 10), "...rrrrr..");
  EXPECT_EQ(MarkedColumns(2, 0, 10), "...rrrrr..");
  EXPECT_EQ(MarkedColumns(12, 0, 10), "..........") << Text(12);
  // Escape leaves the search where the page stands, without the marks; the bar is the page's.
  Press(KeyCode::kEscape);
  EXPECT_EQ(Text(1), "  line 50");
  EXPECT_EQ(MarkedColumns(1, 0, 10), "..........");
  EXPECT_EQ(Text(23), "  Press ESC to go back" + std::string(38, ' ') + "lines 55-76 of 105");
  // With the search left, n is an ordinary character again, and the next Escape goes back.
  PressRune(U'n');
  EXPECT_EQ(Text(1), "  line 50");
  Press(KeyCode::kEscape);
  EXPECT_EQ(Text(23), "  Press ESC to exit");
}

TEST_F(ResultPageSearchTest, NotFoundLeavesThePageWhereItIs) {
  RunLines(100);
  Press(KeyCode::kPageDown);
  const std::vector<std::string> before = Rows(0, 23);
  Search(U"zzz");
  EXPECT_EQ(Rows(0, 23), before);
  EXPECT_EQ(Text(23), "  not found" + std::string(49, ' ') + "lines 24-45 of 105");
  PressRune(U'n');
  PressRune(U'N');
  EXPECT_EQ(Rows(0, 23), before);
  EXPECT_TRUE(Text(23).starts_with("  not found ")) << Text(23);
}

TEST_F(ResultPageSearchTest, TheSearchLineEditsAndKeepsEnterAndEscape) {
  RunLines(10);
  Search(U"lxne", false);
  EXPECT_EQ(Text(23), "  /lxne");
  // The block after the text, in reverse, where the terminal's cursor rests.
  EXPECT_EQ(screen->StyleAt(7, 23), (CellStyle{7, 17, true}));
  EXPECT_EQ(screen->cursorPlace(), (CursorPlace{7, 23, true}));
  for (KeyCode key : {KeyCode::kLeft, KeyCode::kLeft, KeyCode::kBackspace2}) Press(key);
  PressRune(U'i');
  EXPECT_EQ(Text(23), "  /line");
  // The cursor on the "n": that character in reverse.
  EXPECT_EQ(screen->StyleAt(5, 23), (CellStyle{7, 17, true}));
  EXPECT_EQ(screen->cursorPlace(), (CursorPlace{5, 23, true}));
  // Escape leaves the line, not the page.
  Press(KeyCode::kEscape);
  EXPECT_EQ(Text(0), "  Root > Tools > Check");
  EXPECT_EQ(Text(23), "  Press ESC to go back");
  // Enter runs the search, on the page; on an empty line it leaves the line.
  Search(U"line 3");
  EXPECT_EQ(Text(0), "  Root > Tools > Check");
  EXPECT_EQ(Text(23), "  match 1 of 1");
  Search(U"");
  EXPECT_EQ(Text(23), "  match 1 of 1") << "an empty line searches again for the last text";
  // Escape takes the marks down, not the text searched for last.
  Press(KeyCode::kEscape);
  EXPECT_EQ(Text(23), "  Press ESC to go back");
  Search(U"");
  EXPECT_EQ(Text(23), "  match 1 of 1") << "Enter on an empty line after Escape";
  EXPECT_EQ(Text(0), "  Root > Tools > Check");
}

TEST_F(ResultPageSearchTest, ALongSearchLineKeepsItsCursorInView) {
  RunLines(10);
  Search(std::u32string(100, U'x') + U"end", false);
  // The first characters give way; the cursor's block stays left of the bar's right margin.
  EXPECT_EQ(Text(23), "  /" + std::string(71, 'x') + "end");
  EXPECT_EQ(screen->cursorPlace(), (CursorPlace{77, 23, true}));
  Press(KeyCode::kHome);
  EXPECT_EQ(Text(23).substr(0, 6), "  /xxx");
  EXPECT_EQ(screen->cursorPlace(), (CursorPlace{3, 23, true}));
}

TEST_F(ResultPageSearchTest, AnOccurrenceOverARowBoundaryCountsOnceAndIsMarkedOnBothRows) {
  // 76 columns a row: "nee" ends the first row, "dle" starts the second.
  Run({std::string(73, 'a') + "needle\n"}, std::nullopt);
  Search(U"NEEDLE");
  EXPECT_EQ(Text(23), "  match 1 of 1");
  EXPECT_EQ(MarkedColumns(4, 72, 80), "...rrr..");
  EXPECT_EQ(MarkedColumns(5, 0, 8), "..rrr...");
  // The page fits: nothing moved.
  EXPECT_EQ(Text(0), "  Root > Tools > Check");
}

}  // namespace
}  // namespace vhtool

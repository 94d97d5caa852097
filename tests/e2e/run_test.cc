// Captured commands: the spinner while they run, the result page after them, and what reaches the
// command from the answers and the page from the command.

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

// Some runs push megabytes through the tool; a slow machine must not fail them.
constexpr std::chrono::milliseconds kRunTimeout = 30s;

// The bar of a page too tall for the screen, 80 columns wide: the position ends two columns
// before the right edge.
std::string ScrolledBar(std::string_view position) {
  std::string bar = ResultBar();
  bar.append(80 - 2 - position.size() - bar.size(), ' ');
  return bar + std::string(position);
}

bool SameStyle(const Cell& a, const Cell& b) {
  return a.fg == b.fg && a.bg == b.bg && a.bold == b.bold;
}

// The root menu holds an entry "Stay" first and then the entries under test, so that the cursor
// that comes back to an entry is never the cursor of a fresh page.
class RunTest : public ToolTest {
 protected:
  void Start(const std::vector<std::string>& entries,
             const std::map<std::string, std::string>& env = {}) {
    std::string menu = R"([{"Title": "Stay", "Description": "Never opened"})";
    for (const std::string& entry : entries) menu += ",\n" + entry;
    SessionOptions options = ToolOptions(fixture_);
    for (const auto& [name, value] : env) options.env[name] = value;
    StartTool(menu + "]", options);
    TerminalSession& s = *session_;
    ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Stay"); })) << s.Screen();
  }

  // Moves the cursor onto root entry `index` titled `title`, keeps that page in menu_ and presses
  // Enter on it.
  void Activate(int index, std::string_view title) {
    TerminalSession& s = *session_;
    for (; cursor_ < index; ++cursor_) s.Press(Key::kDown);
    for (; cursor_ > index; --cursor_) s.Press(Key::kUp);
    ASSERT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, title); })) << s.Screen();
    menu_ = StyledScreen(s);
    s.Press(Key::kEnter);
  }

  // Types a value on a prompt, waits until the input line shows it, and takes it with Enter.
  void Answer(std::string_view text) {
    TerminalSession& s = *session_;
    s.Type(text);
    const std::string echo = std::string(text) + std::string(kBlock);
    ASSERT_TRUE(s.WaitFor([&] { return FindLine(s, echo).has_value(); })) << s.Screen();
    s.Press(Key::kEnter);
  }

  // Waits for the prompt page of the argument `name`, identified by its title's end.
  void WaitForPrompt(std::string_view name) {
    TerminalSession& s = *session_;
    const std::string end = " > " + std::string(name);
    ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, 0).ends_with(end); })) << s.Screen();
  }

  void ExpectPage(const std::string& expected) {
    ASSERT_EQ(WaitForScreen(*session_, expected, kRunTimeout), expected);
  }

  void BackToMenu(Key key = Key::kEscape) {
    session_->Press(key);
    ASSERT_EQ(WaitForStyledScreen(*session_, menu_), menu_);
  }

  int cursor_ = 0;
  std::string menu_;
};

// Leaves the result page by `key`: the menu comes back with the cursor on the entry.
class RunResultPageTest : public RunTest, public ::testing::WithParamInterface<Key> {};

TEST_P(RunResultPageTest, ShowsTheOutputAndGoesBackToTheEntry) {
  ASSERT_NO_FATAL_FAILURE(
      Start({R"({"Title": "Probe", "Description": "Reports its words", "Cli": )" +
             Json(Probe() + " first second") + R"(, "Success": "Probe done", "PrintOut": true})"},
            {{"PROBE_ENV", "PROBE_GREETING"}, {"PROBE_GREETING", "hello there"}}));
  ASSERT_NO_FATAL_FAILURE(Activate(1, "Probe"));
  TerminalSession& s = *session_;
  // The output ends with a line feed, which leaves one empty row after it.
  ASSERT_NO_FATAL_FAILURE(ExpectPage(ResultPage(
      "Probe", "Probe done", {"arg:first", "arg:second", "env:PROBE_GREETING=hello there", ""})));
  EXPECT_EQ(HighlightedRows(s), std::vector<int>{0});
  // The output rows are plain page text, like the success line.
  const Cell success = s.At(2, 2);
  for (int y = 4; y <= 6; ++y) {
    EXPECT_TRUE(SameStyle(s.At(2, y), success)) << y;
    EXPECT_TRUE(SameStyle(s.At(s.Cols() - 1, y), success)) << y;
  }
  const Cell bar = s.At(0, s.Rows() - 1);
  EXPECT_EQ(bar.fg, 17);
  EXPECT_EQ(bar.bg, 7);
  EXPECT_TRUE(bar.bold);

  // Typing, editing and moving keys change nothing on a result page.
  const std::string page = StyledScreen(s);
  s.Type("xq y");
  s.Press(Key::kBackspace);
  s.Press(Key::kUp);
  s.Press(Key::kDown);
  s.Press(Key::kTab);
  ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s)) << s.Screen();
  ASSERT_EQ(WaitForStyledScreen(s, page), page);

  ASSERT_NO_FATAL_FAILURE(BackToMenu(GetParam()));
  // The menu reads keys again.
  s.Press(Key::kUp);
  EXPECT_TRUE(s.WaitFor([&] { return RootMenuWithCursorOn(s, "Stay"); })) << s.Screen();
}

INSTANTIATE_TEST_SUITE_P(Run, RunResultPageTest, ::testing::Values(Key::kEnter, Key::kEscape),
                         [](const ::testing::TestParamInfo<Key>& info) {
                           return info.param == Key::kEnter ? "Enter" : "Escape";
                         });

// One captured run of the probe, and the page it leaves.
struct OutputCase {
  std::string name;
  // Words after the probe's path on the command line.
  std::string words;
  std::map<std::string, std::string> env;
  bool print_out = true;
  std::vector<std::string> rows;
  std::string bar = ResultBar();
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class RunOutputTest : public RunTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(RunOutputTest, ResultPageShowsTheOutputRows) {
  const OutputCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(
      Start({R"({"Title": "Probe", "Cli": )" + Json(Probe() + c.words) +
             R"(, "Success": "Done", "PrintOut": )" + (c.print_out ? "true" : "false") + "}"},
            c.env));
  ASSERT_NO_FATAL_FAILURE(Activate(1, "Probe"));
  ASSERT_NO_FATAL_FAILURE(ExpectPage(ResultPage("Probe", "Done", c.rows, c.bar)));
  ASSERT_NO_FATAL_FAILURE(BackToMenu());
}

std::string NumberedWords(int count) {
  std::string words;
  for (int i = 1; i <= count; ++i) {
    words += ' ';
    words += std::to_string(i);
  }
  return words;
}

std::vector<std::string> NumberedRows(int from, int to) {
  std::vector<std::string> rows;
  for (int i = from; i <= to; ++i) rows.push_back("arg:" + std::to_string(i));
  return rows;
}

// Lines of 99 'x' each, as PROBE_BYTES writes them, cut at the right margin of 76 columns.
std::vector<std::string> ProbeByteRows(int rows) {
  std::vector<std::string> out;
  for (int i = 0; i < rows; ++i)
    out.push_back(i % 2 == 0 ? std::string(76, 'x') : std::string(23, 'x'));
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Run, RunOutputTest,
    ::testing::Values(
        OutputCase{"WithoutPrintOutNoRows", " hidden", {}, false, {}},
        OutputCase{"EmptyOutputLeavesOnlyTheHeader", "", {}, true, {}},
        OutputCase{
            "LastLineWithoutLineFeed", "", {{"PROBE_BYTES", "50"}}, true, {std::string(50, 'x')}},
        // Each carriage return starts a row, also in front of a line feed.
        OutputCase{"CarriageReturnsStartRows",
                   " one\rtwo crlf\r",
                   {},
                   true,
                   {"arg:one", "two", "arg:crlf", "", ""}},
        OutputCase{"MultiByteCharacters", " grüße 中文", {}, true, {"arg:grüße", "arg:中文", ""}},
        OutputCase{"ErrorOutputIsNotShown",
                   " shown",
                   {{"PROBE_STDERR", "not on the page\n"}},
                   true,
                   {"arg:shown", ""}},
        // The command does not read the keyboard: its input is empty.
        OutputCase{"StandardInputIsEmpty", "", {{"PROBE_STDIN", "1"}}, true, {"stdin:0", ""}},
        // Taller than the rows above the bar: the page starts at its top, and the bar tells
        // which of its 35 rows show.
        OutputCase{"TallOutputShowsItsTopAndThePosition",
                   NumberedWords(30),
                   {},
                   true,
                   NumberedRows(1, 19),
                   ScrolledBar("lines 1-23 of 35")},
        // Far more than is kept: the tool reads on to the end and shows the first rows. Lines of
        // 100 bytes take two rows each. Kept: the first 4 MiB, 41943 lines and 4 bytes, and the
        // last 125829 lines, which fit in the 12 MiB left; rows: the header's 4, the head's, the
        // notice, the tail's and the empty row after the last line feed.
        OutputCase{"HugeOutputShowsItsFirstRows",
                   "",
                   {{"PROBE_BYTES", "20000000"}},
                   true,
                   ProbeByteRows(19),
                   ScrolledBar("lines 1-23 of " +
                               std::to_string(4 + (41943 * 2 + 1) + 1 + 125829 * 2 + 1))}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

// A run that fails, and the failure line of its page.
struct FailureCase {
  std::string name;
  std::string cli;
  std::map<std::string, std::string> env;
  std::string fail;
  std::string description;
  std::vector<std::string> rows;
  // How the bar says the command ended; empty for one that never started.
  std::string status;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class RunFailureTest : public RunTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RunFailureTest, ShowsTheFailureAndTheOutput) {
  const FailureCase& c = GetParam();
  // A file that exists but cannot be run.
  fixture_.WriteFile("notes.txt", "not a program\n");
  // A program in the working directory, which a search of PATH must never find.
  for (std::string_view here : {"bin/vhtool-here", "vhtool-here"}) {
    fixture_.WriteExecutable(here, "#!/bin/sh\necho ran-from-the-working-directory\n");
  }
  std::string cli = c.cli;
  if (cli.starts_with("PROBE")) cli.replace(0, 5, Probe());

  ASSERT_NO_FATAL_FAILURE(
      Start({R"({"Title": "Job", "Cli": )" + Json(cli) + R"(, "Success": "Job done", "Fail": )" +
             Json(c.fail) + R"(, "PrintOut": true})"},
            c.env));
  ASSERT_NO_FATAL_FAILURE(Activate(1, "Job"));
  ASSERT_NO_FATAL_FAILURE(
      ExpectPage(ResultPage("Job", c.description, c.rows, ResultBar(c.status))));
  ASSERT_NO_FATAL_FAILURE(BackToMenu());
}

INSTANTIATE_TEST_SUITE_P(
    Run, RunFailureTest,
    ::testing::Values(
        FailureCase{"ExitStatus",
                    "PROBE one",
                    {{"PROBE_EXIT", "3"}},
                    "Fail",
                    "Fail Error ocurred:exit status 3",
                    {"arg:one", ""},
                    "exit 3"},
        // The only blank in front of "Error" is the one the fixed text begins with.
        FailureCase{"EmptyFailText",
                    "PROBE",
                    {{"PROBE_EXIT", "1"}},
                    "",
                    " Error ocurred:exit status 1",
                    {},
                    "exit 1"},
        FailureCase{"KilledBySignal",
                    "PROBE before",
                    {{"PROBE_SIGNAL", "9"}},
                    "Stopped",
                    "Stopped Error ocurred:signal: killed",
                    {"arg:before", ""},
                    "signal: killed"},
        FailureCase{"TerminatedBySignal",
                    "PROBE",
                    {{"PROBE_SIGNAL", "15"}},
                    "Stopped",
                    "Stopped Error ocurred:signal: terminated",
                    {},
                    "signal: terminated"},
        // Standard error tells why: right under the failure line, before the output, each
        // under a row that names it.
        FailureCase{"ErrorOutputUnderTheFailure",
                    "PROBE one",
                    {{"PROBE_EXIT", "1"},
                     {"PROBE_STDERR", "dpkg-query: no packages found matching nginx\n"}},
                    "Fail",
                    "Fail Error ocurred:exit status 1",
                    {"standard error:", "dpkg-query: no packages found matching nginx", "",
                     "output:", "arg:one", ""},
                    "exit 1"},
        FailureCase{"StoppedBySignalWithErrorOutput",
                    "PROBE",
                    {{"PROBE_SIGNAL", "15"}, {"PROBE_STDERR", "half way"}},
                    "Stopped",
                    "Stopped Error ocurred:signal: terminated",
                    {"standard error:", "half way", "", "output:", ""},
                    "signal: terminated"},
        // A NUL byte would cut the word: the run fails instead, as the system refuses it.
        FailureCase{"NulByteInAWord",
                    std::string("./vhtool-here a\0b", 17),
                    {},
                    "Fail",
                    "Fail Error ocurred:fork/exec ./vhtool-here: invalid argument",
                    {},
                    ""},
        // Empty and relative entries of PATH are passed over, so the program in the working
        // directory is not found.
        FailureCase{"EmptyAndRelativePathEntriesAreSkipped",
                    "vhtool-here",
                    {{"PATH", ":.:bin:./bin:/usr/bin:/bin"}},
                    "Fail",
                    R"(Fail Error ocurred:exec: "vhtool-here": executable file not found in $PATH)",
                    {},
                    ""},
        FailureCase{"ProgramNotFound",
                    "no-such-cmd --flag",
                    {},
                    "Fail",
                    R"(Fail Error ocurred:exec: "no-such-cmd": executable file not found in $PATH)",
                    {},
                    ""},
        FailureCase{"PathDoesNotExist",
                    "./missing/tool --flag",
                    {},
                    "Fail",
                    "Fail Error ocurred:fork/exec ./missing/tool: no such file or directory",
                    {},
                    ""},
        FailureCase{"FileCannotBeRun",
                    "./notes.txt",
                    {},
                    "Fail",
                    "Fail Error ocurred:fork/exec ./notes.txt: permission denied",
                    {},
                    ""}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A command that runs until the test lets it end.
class RunSlowTest : public RunTest {
 protected:
  void SetUp() override {
    // Bounded, so that a test that fails before releasing it leaves nothing running for long.
    fixture_.WriteExecutable(
        "slow.sh",
        "#!/bin/sh\n"
        "i=0\n"
        "while [ ! -e release ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
        "echo slow-done\n");
    ASSERT_NO_FATAL_FAILURE(
        Start({R"({"Title": "Slow", "Description": "Takes its time", "Cli": "./slow.sh",
                   "Success": "Slow done", "PrintOut": true})"}));
  }

  // The spinner's text in the middle of the screen, over the option page.
  bool SpinnerShown() const {
    const TerminalSession& s = *session_;
    return s.Find("Please wait") == Position{36, 11} && TrimmedRow(s, 0).ends_with(" > Slow") &&
           TrimmedRow(s, s.Rows() - 1) == kRunBar;
  }

  std::string SlowResultPage() const { return ResultPage("Slow", "Slow done", {"slow-done", ""}); }
};

TEST_F(RunSlowTest, SpinnerTurnsUntilTheCommandEnds) {
  ASSERT_NO_FATAL_FAILURE(Activate(1, "Slow"));
  TerminalSession& s = *session_;
  ASSERT_TRUE(s.WaitFor([&] { return SpinnerShown(); })) << s.Screen();
  // The spinner draws over the option page without clearing it.
  EXPECT_EQ(TrimmedRow(s, 2), "  Takes its time");
  const Cell description = s.At(2, 2);
  for (int x = 36; x <= 46; ++x) EXPECT_TRUE(SameStyle(s.At(x, 11), description)) << x;

  // Five frames: the bar turns once round and starts again.
  for (std::string_view sign : {"|", "/", "-", "\\", "|"}) {
    SCOPED_TRACE("frame " + std::string(sign));
    ASSERT_TRUE(s.WaitFor([&] { return s.At(41, 12).text == sign; })) << s.Screen();
    EXPECT_EQ(s.At(40, 12).text, " ");
    EXPECT_EQ(s.At(42, 12).text, " ");
    for (int x = 40; x <= 42; ++x) {
      const Cell cell = s.At(x, 12);
      EXPECT_EQ(cell.fg, 17) << x;
      EXPECT_EQ(cell.bg, 15) << x;
      EXPECT_TRUE(cell.bold) << x;
    }
    EXPECT_TRUE(SpinnerShown()) << s.Screen();
  }

  fixture_.WriteFile("release", "");
  ASSERT_NO_FATAL_FAILURE(ExpectPage(SlowResultPage()));
  EXPECT_EQ(HighlightedRows(s), std::vector<int>{0});
  ASSERT_NO_FATAL_FAILURE(BackToMenu());
}

// Keys typed during a run are dropped: none of them acts on the result page before it is seen.
TEST_F(RunSlowTest, KeysTypedDuringTheRunDoNotActOnTheResultPage) {
  ASSERT_NO_FATAL_FAILURE(Activate(1, "Slow"));
  TerminalSession& s = *session_;
  ASSERT_TRUE(s.WaitFor([&] { return SpinnerShown(); })) << s.Screen();
  s.Press(Key::kEnter);
  s.Type("yq");
  s.Press(Key::kEnter);
  // Ctrl-L is the one key served during the run: once its repaint arrives, every key before it
  // has been read.
  ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s)) << s.Screen();
  fixture_.WriteFile("release", "");
  ASSERT_NO_FATAL_FAILURE(ExpectPage(SlowResultPage()));
  const std::string page = StyledScreen(s);
  ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s)) << s.Screen();
  ASSERT_EQ(WaitForStyledScreen(s, page), page);
  ASSERT_NO_FATAL_FAILURE(BackToMenu());
}

// One line of hostile output, and the row it leaves on the page.
struct HostileLine {
  std::string bytes;
  std::string row;
};

TEST_F(RunTest, HostileOutputIsShownAsText) {
  using namespace std::string_literals;
  const std::vector<HostileLine> lines = {
      {"a\x1b[2Jb", "ab"},            // clear screen
      {"c\x1b[31;44md", "cd"},        // colours
      {"e\x1b[1;1Hf\x1b[Hg", "efg"},  // cursor moves
      {"h\x1b[?1049li", "hi"},        // leave the alternate screen
      {"j\x07k\0l"s, "jkl"},          // bell and NUL
      // C1 control sequence introducer, then "clear screen"; octal, as a hex escape would take
      // in the digit after it.
      {"m\302\2332Jn", "mn"},
      {"o\xffp\xc3q\x9br", "o\uFFFDp\uFFFDq\uFFFDr"},  // invalid bytes
      {"s\x1b]0;owned\x07t", "st"},                    // window title
      {"u\x1b(0lqkv", "ulqkv"},                        // line-drawing character set
      {"w\033cx", "wx"},                               // full reset
  };
  std::string payload;
  std::vector<std::string> rows;
  for (const HostileLine& line : lines) {
    payload += line.bytes + "\n";
    rows.push_back(line.row);
  }
  rows.push_back("");
  fixture_.WriteFile("hostile.bin", payload);
  ASSERT_NO_FATAL_FAILURE(Start({R"({"Title": "Hostile", "Cli": "cat hostile.bin",
                                     "Success": "Shown", "PrintOut": true})"}));
  TerminalSession& s = *session_;
  const bool cursor_visible = s.CursorVisible();
  ASSERT_NO_FATAL_FAILURE(Activate(1, "Hostile"));
  const size_t mark = s.Output().size();
  ASSERT_NO_FATAL_FAILURE(ExpectPage(ResultPage("Hostile", "Shown", rows)));
  EXPECT_TRUE(s.AltScreen());
  EXPECT_EQ(s.CursorVisible(), cursor_visible);
  EXPECT_EQ(HighlightedRows(s), std::vector<int>{0});
  // Every cell of the output rows keeps the colours of the same column on the success row. The
  // last row is blank, so its text alone does not tell that it has fully arrived: wait for it.
  const auto outputRowsStyledLikeText = [&] {
    for (int y = 4; y < 4 + static_cast<int>(rows.size()); ++y) {
      for (int x = 0; x < s.Cols(); ++x) {
        if (!SameStyle(s.At(x, y), s.At(x, 2))) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(s.WaitFor(outputRowsStyledLikeText)) << StyledScreen(s);
  for (int x : {0, s.Cols() - 1}) {
    const Cell bar = s.At(x, s.Rows() - 1);
    EXPECT_EQ(bar.fg, 17) << x;
    EXPECT_EQ(bar.bg, 7) << x;
    EXPECT_TRUE(bar.bold) << x;
  }
  // None of the hostile bytes went to the terminal as they were.
  const std::string sent = s.Output().substr(mark);
  for (std::string_view raw :
       {std::string_view("\x07"), std::string_view("\0", 1), std::string_view("\xc2\x9b"),
        std::string_view("\xff"), std::string_view("\x1b]0;"), std::string_view("\033c"),
        std::string_view("\x1b[31;44m")}) {
    EXPECT_EQ(sent.find(raw), std::string::npos) << testing::PrintToString(std::string(raw));
  }
  ASSERT_NO_FATAL_FAILURE(BackToMenu());
}

// A page of many rows at 80x24: keys move it, the bar tells where it stands, every row can be
// reached, and the title stays on the top row while the rest scrolls under it.
TEST_F(RunTest, TallResultPageScrolls) {
  ASSERT_NO_FATAL_FAILURE(Start({R"({"Title": "Count", "Cli": "seq 1 20000", "Success": "Counted",
                                     "PrintOut": true})",
                                 R"({"Title": "Short", "Cli": "seq 1 35", "Success": "Counted",
                                     "PrintOut": true})"}));
  TerminalSession& s = *session_;
  // Rows: the header's 4, one for each number, the empty row after the last line feed.
  const auto numbers = [](int from, int to) {
    std::vector<std::string> rows;
    for (int i = from; i <= to; ++i) rows.push_back("  " + std::to_string(i));
    return rows;
  };
  const auto last = [&](int from, int to) {
    std::vector<std::string> rows = numbers(from, to);
    rows.push_back("");
    return rows;
  };
  // A scrolled page: its title, then the rows under it.
  const auto page = [&](std::string_view option, const std::vector<std::string>& rows,
                        std::string_view position, int height = 24) {
    std::vector<std::string> top = {Title(option)};
    top.insert(top.end(), rows.begin(), rows.end());
    return PageText(top, ScrolledBar(position), height);
  };
  const auto atTop = [&](std::string_view option, std::string_view position) {
    std::vector<std::string> rows;
    for (int i = 1; i <= 19; ++i) rows.push_back(std::to_string(i));
    return ResultPage(option, "Counted", rows, ScrolledBar(position));
  };

  ASSERT_NO_FATAL_FAILURE(Activate(2, "Short"));
  ASSERT_NO_FATAL_FAILURE(ExpectPage(atTop("Short", "lines 1-23 of 40")));
  s.Press(Key::kEnd);
  ASSERT_NO_FATAL_FAILURE(ExpectPage(page("Short", last(15, 35), "lines 19-40 of 40")));
  EXPECT_EQ(HighlightedRows(s), std::vector<int>{0}) << "the title keeps its highlight";
  ASSERT_NO_FATAL_FAILURE(BackToMenu(Key::kEnter));

  ASSERT_NO_FATAL_FAILURE(Activate(1, "Count"));
  ASSERT_NO_FATAL_FAILURE(ExpectPage(atTop("Count", "lines 1-23 of 20005")));
  s.Press(Key::kDown);
  s.Press(Key::kDown);
  ASSERT_NO_FATAL_FAILURE(ExpectPage(page(
      "Count",
      [&] {
        std::vector<std::string> rows = {""};
        for (const std::string& row : numbers(1, 21)) rows.push_back(row);
        return rows;
      }(),
      "lines 4-25 of 20005")));
  // A page further: the 22 rows under the title, none skipped.
  s.Press(Key::kPageDown);
  ASSERT_NO_FATAL_FAILURE(ExpectPage(page("Count", numbers(22, 43), "lines 26-47 of 20005")));
  s.Press(Key::kEnd);
  ASSERT_NO_FATAL_FAILURE(
      ExpectPage(page("Count", last(19980, 20000), "lines 19984-20005 of 20005")));
  s.Press(Key::kHome);
  ASSERT_NO_FATAL_FAILURE(ExpectPage(atTop("Count", "lines 1-23 of 20005")));
  // Page Down all the way reaches the same last row.
  for (int i = 0; i < 20005 / 22; ++i) s.Press(Key::kPageDown);
  ASSERT_NO_FATAL_FAILURE(
      ExpectPage(page("Count", last(19980, 20000), "lines 19984-20005 of 20005")));

  // A smaller window keeps the first row shown; a taller one brings the last row down to the bar.
  s.Press(Key::kHome);
  s.Press(Key::kPageDown);
  ASSERT_NO_FATAL_FAILURE(ExpectPage(page("Count", numbers(20, 41), "lines 24-45 of 20005")));
  s.Resize(80, 12);
  ASSERT_NO_FATAL_FAILURE(ExpectPage(page("Count", numbers(20, 29), "lines 24-33 of 20005", 12)));
  s.Press(Key::kEnd);
  ASSERT_NO_FATAL_FAILURE(
      ExpectPage(page("Count", last(19992, 20000), "lines 19996-20005 of 20005", 12)));
  s.Resize(80, 30);
  ASSERT_NO_FATAL_FAILURE(
      ExpectPage(page("Count", last(19974, 20000), "lines 19978-20005 of 20005", 30)));
  // Back to the first size: the first row shown stays, as it still leaves the bar no gap.
  s.Resize(80, 24);
  ASSERT_NO_FATAL_FAILURE(
      ExpectPage(page("Count", numbers(19974, 19995), "lines 19978-19999 of 20005")));
  ASSERT_NO_FATAL_FAILURE(BackToMenu(Key::kEnter));
}

// A flood of PgDn in one write: while the tool is busy with the keys read first, the sequence cut
// by the end of a read must wait for its rest, already there, and not be taken for Escape, which
// would leave the page.
TEST_F(RunTest, AFloodOfPageDownKeysStaysOnThePage) {
  ASSERT_NO_FATAL_FAILURE(Start({R"({"Title": "Count", "Cli": "seq 1 20000", "Success": "Counted",
                                     "PrintOut": true})"}));
  TerminalSession& s = *session_;
  ASSERT_NO_FATAL_FAILURE(Activate(1, "Count"));
  ASSERT_TRUE(s.WaitFor([&] { return s.Contains("lines 1-23 of 20005"); })) << s.Screen();
  // More than the 909 keys to the end, and more than one read's worth of bytes.
  std::string flood;
  for (int i = 0; i < 2000; ++i) flood += "\x1b[6~";
  s.Send(flood);
  ASSERT_TRUE(s.WaitFor([&] { return s.Contains("lines 19984-20005 of 20005"); }, 30s))
      << s.Screen();
  // Up waits behind the keys of the flood still unhandled, which a sanitizer build is slow with.
  s.Press(Key::kUp);
  EXPECT_TRUE(s.WaitFor([&] { return s.Contains("lines 19983-20004 of 20005"); }, 30s))
      << s.Screen();
}

// Tabs stop every eight columns and escape sequences leave nothing.
TEST_F(RunTest, OutputShowsAsText) {
  ASSERT_NO_FATAL_FAILURE(Start(
      {R"({"Title": "Colour", "Cli": "printf a\\tb\\033[31mred\\033[0m\\tend\\033]0;title\\007", "Success": "Shown",
           "PrintOut": true})"}));
  ASSERT_NO_FATAL_FAILURE(Activate(1, "Colour"));
  ASSERT_NO_FATAL_FAILURE(ExpectPage(ResultPage("Colour", "Shown", {"a       bred    end"})));
  ASSERT_NO_FATAL_FAILURE(BackToMenu());
}

// Past a million rows, the page keeps the first quarter of them and the last three quarters, and
// tells between them how much it left out.
TEST_F(RunTest, LongOutputKeepsItsFirstAndLastRows) {
  ASSERT_NO_FATAL_FAILURE(Start(
      {R"({"Title": "Many", "Cli": "seq 1 2000000", "Success": "Counted", "PrintOut": true})"}));
  ASSERT_NO_FATAL_FAILURE(Activate(1, "Many"));
  TerminalSession& s = *session_;
  // seq writes 14888896 bytes. Kept: 1 to 250000 (250,000 line feeds) and 1250001 to 2000000
  // (750,000). Rows: the header's 4, 250,000, the notice, 750,000 and the empty row after the last
  // line feed.
  const std::string total = " of 1000006";
  ASSERT_TRUE(s.WaitFor(
      [&] {
        return TrimmedRow(s, 2) == "  Counted" &&
               TrimmedRow(s, 23) == ScrolledBar("lines 1-23" + total);
      },
      kRunTimeout))
      << s.Screen();
  EXPECT_EQ(TrimmedRow(s, 4), "  1");

  s.Press(Key::kEnd);
  ASSERT_TRUE(s.WaitFor([&] {
    return TrimmedRow(s, 23) == ScrolledBar("lines 999985-1000006" + total);
  })) << s.Screen();
  EXPECT_EQ(TrimmedRow(s, 21), "  2000000");
  EXPECT_EQ(TrimmedRow(s, 22), "");

  // Page by page from the top, down to the page that shows rows 249988 to 250009 under the
  // title: in batches, each one shown before the next is sent. A page is the 22 rows under it.
  s.Press(Key::kHome);
  const int pages = 250004 / 22;
  for (int sent = 0; sent < pages;) {
    for (const int batch = std::min(sent + 500, pages); sent < batch; ++sent) {
      s.Press(Key::kPageDown);
    }
    const std::string bar = ScrolledBar("lines " + std::to_string(sent * 22 + 2) + "-" +
                                        std::to_string(sent * 22 + 23) + total);
    ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, 23) == bar; }, kRunTimeout)) << s.Screen();
  }
  EXPECT_EQ(TrimmedRow(s, 23), ScrolledBar("lines 249988-250009" + total));
  EXPECT_EQ(TrimmedRow(s, 0), Title("Many"));
  EXPECT_EQ(TrimmedRow(s, 17), "  250000");
  EXPECT_EQ(TrimmedRow(s, 18), "  [output cut here: 7250001 bytes not kept]");
  EXPECT_EQ(TrimmedRow(s, 19), "  1250001");
  EXPECT_TRUE(SameStyle(s.At(2, 18), s.At(2, 17))) << "the notice is drawn as the output is";
  ASSERT_NO_FATAL_FAILURE(BackToMenu());
}

// A last row longer than all that is kept of the end still shows the end of the output: it keeps
// its last bytes, whether or not a line feed ends it.
class RunLongLastRowTest : public RunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RunLongLastRowTest, TheEndOfTheOutputIsShown) {
  // 4 MiB of short rows, then one row of 20 MiB.
  fixture_.WriteExecutable("long-row.sh", std::string("#!/bin/sh\n"
                                                      "yes abcdefghi | head -c 4194304\n"
                                                      "head -c 20971520 /dev/zero | tr '\\0' y\n"
                                                      "printf 'THE-END") +
                                              GetParam() + "'\n");
  ASSERT_NO_FATAL_FAILURE(Start({R"({"Title": "Long", "Cli": "./long-row.sh", "Success": "Printed",
                                     "PrintOut": true})"}));
  ASSERT_NO_FATAL_FAILURE(Activate(1, "Long"));
  TerminalSession& s = *session_;
  ASSERT_TRUE(s.WaitFor([&] { return TrimmedRow(s, 2) == "  Printed"; }, kRunTimeout))
      << s.Screen();
  s.Press(Key::kEnd);
  ASSERT_TRUE(s.WaitFor([&] { return s.Contains("THE-END"); }, kRunTimeout)) << s.Screen();
  ASSERT_NO_FATAL_FAILURE(BackToMenu());
}

INSTANTIATE_TEST_SUITE_P(LineFeedOrNot, RunLongLastRowTest, ::testing::Values("", "\\n"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(*info.param ? "WithItsLineFeed" : "WithoutALineFeed");
                         });

TEST_F(RunTest, AnswersReachTheCommandAsSingleWords) {
  ASSERT_NO_FATAL_FAILURE(Start({R"({"Title": "Echo", "Cli": )" + Json(Probe()) +
                                 R"(, "Success": "Echoed", "PrintOut": true, "Args": [
      {"Name": "--value", "Title": "Values", "Multiple": true},
      {"Name": "--flag", "Title": "Flag", "IsBoolean": true}]})"}));
  ASSERT_NO_FATAL_FAILURE(Activate(1, "Echo"));
  const std::vector<std::string> values = {
      "$(touch pwned)", "; touch pwned", "a b", "`touch pwned`", "*", "'q' \"d\" > out", "x | y"};
  std::vector<std::string> rows;
  for (const std::string& value : values) {
    ASSERT_NO_FATAL_FAILURE(WaitForPrompt("--value"));
    ASSERT_NO_FATAL_FAILURE(Answer(value));
    rows.push_back("arg:--value");
    rows.push_back("arg:" + value);
  }
  // An empty answer ends the list of values.
  session_->Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(WaitForPrompt("--flag"));
  session_->Type("y");
  rows.push_back("arg:--flag");
  rows.push_back("");
  ASSERT_NO_FATAL_FAILURE(ExpectPage(ResultPage("Echo", "Echoed", rows)));
  EXPECT_FALSE(fixture_.Exists("pwned"));
  EXPECT_FALSE(fixture_.Exists("out"));
  ASSERT_NO_FATAL_FAILURE(BackToMenu());
}

// An argument without a name passes its value alone, as a positional word; a yes/no one passes
// nothing.
TEST_F(RunTest, ArgumentsWithoutNameAddOnlyTheirValues) {
  ASSERT_NO_FATAL_FAILURE(Start({R"({"Title": "Restart", "Cli": )" + Json(Probe() + " restart") +
                                 R"(, "Success": "Restarted", "PrintOut": true, "Args": [
               {"Title": "Unit", "Description": "Which service"},
               {"Title": "Now", "Description": "Right away?", "IsBoolean": true}]})"}));
  ASSERT_NO_FATAL_FAILURE(Activate(1, "Restart"));
  TerminalSession& s = *session_;
  // Without a name, the prompts are told apart by their titles.
  ASSERT_TRUE(s.WaitFor([&] { return s.Contains("Unit:"); })) << s.Screen();
  ASSERT_NO_FATAL_FAILURE(Answer("nginx"));
  ASSERT_TRUE(s.WaitFor([&] { return s.Contains("Now:"); })) << s.Screen();
  s.Type("y");
  ASSERT_NO_FATAL_FAILURE(
      ExpectPage(ResultPage("Restart", "Restarted", {"arg:restart", "arg:nginx", ""})));
  ASSERT_NO_FATAL_FAILURE(BackToMenu());
}

TEST_F(RunTest, VariableAnswersLastForLaterCommands) {
  ASSERT_NO_FATAL_FAILURE(Start(
      {R"({"Title": "Show", "Cli": )" + Json(Probe()) +
           R"(, "Success": "Shown", "PrintOut": true})",
       R"({"Title": "Set", "Cli": )" + Json(Probe()) + R"(, "Success": "Set", "PrintOut": true,
           "Args": [{"Name": "target", "Title": "Target", "Envar": "DEPLOY_TARGET"}]})",
       R"({"Title": "Keep", "Cli": )" + Json(Probe()) + R"(, "Success": "Kept", "PrintOut": true,
           "Args": [{"Name": "keep", "Title": "Keep it", "IsBoolean": true,
                     "Envar": "DEPLOY_TARGET"}]})"},
      {{"PROBE_ENV", "DEPLOY_TARGET"}, {"DEPLOY_TARGET", "from start"}}));
  auto show = [&](std::string_view seen) {
    ASSERT_NO_FATAL_FAILURE(Activate(1, "Show"));
    ASSERT_NO_FATAL_FAILURE(ExpectPage(ResultPage("Show", "Shown", {std::string(seen), ""})));
    ASSERT_NO_FATAL_FAILURE(BackToMenu());
  };
  ASSERT_NO_FATAL_FAILURE(show("env:DEPLOY_TARGET=from start"));

  // The answer goes into the variable only, not onto the command line.
  ASSERT_NO_FATAL_FAILURE(Activate(2, "Set"));
  ASSERT_NO_FATAL_FAILURE(WaitForPrompt("target"));
  ASSERT_NO_FATAL_FAILURE(Answer("staging area"));
  ASSERT_NO_FATAL_FAILURE(
      ExpectPage(ResultPage("Set", "Set", {"env:DEPLOY_TARGET=staging area", ""})));
  ASSERT_NO_FATAL_FAILURE(BackToMenu());
  ASSERT_NO_FATAL_FAILURE(show("env:DEPLOY_TARGET=staging area"));

  // No removes the variable, also one set when the tool started.
  ASSERT_NO_FATAL_FAILURE(Activate(3, "Keep"));
  ASSERT_NO_FATAL_FAILURE(WaitForPrompt("keep"));
  session_->Type("n");
  ASSERT_NO_FATAL_FAILURE(ExpectPage(ResultPage("Keep", "Kept", {"env:DEPLOY_TARGET unset", ""})));
  ASSERT_NO_FATAL_FAILURE(BackToMenu());
  ASSERT_NO_FATAL_FAILURE(show("env:DEPLOY_TARGET unset"));

  ASSERT_NO_FATAL_FAILURE(Activate(3, "Keep"));
  ASSERT_NO_FATAL_FAILURE(WaitForPrompt("keep"));
  session_->Type("Y");
  ASSERT_NO_FATAL_FAILURE(ExpectPage(ResultPage("Keep", "Kept", {"env:DEPLOY_TARGET=true", ""})));
  ASSERT_NO_FATAL_FAILURE(BackToMenu());
}

TEST_F(RunTest, VariableAnswerMakesThisAndLaterCommandsFail) {
  ASSERT_NO_FATAL_FAILURE(
      Start({R"({"Title": "Check", "Cli": )" + Json(Probe() + " checked") +
                 R"(, "Success": "Checked", "Fail": "Check failed", "PrintOut": true,
           "Args": [{"Name": "code", "Title": "Exit code", "Envar": "PROBE_EXIT"}]})",
             R"({"Title": "Other", "Cli": )" + Json(Probe()) +
                 R"(, "Success": "Fine", "Fail": "Other failed"})"}));
  ASSERT_NO_FATAL_FAILURE(Activate(1, "Check"));
  ASSERT_NO_FATAL_FAILURE(WaitForPrompt("code"));
  ASSERT_NO_FATAL_FAILURE(Answer("3"));
  ASSERT_NO_FATAL_FAILURE(ExpectPage(ResultPage("Check", "Check failed Error ocurred:exit status 3",
                                                {"arg:checked", ""}, ResultBar("exit 3"))));
  ASSERT_NO_FATAL_FAILURE(BackToMenu());

  ASSERT_NO_FATAL_FAILURE(Activate(2, "Other"));
  ASSERT_NO_FATAL_FAILURE(ExpectPage(
      ResultPage("Other", "Other failed Error ocurred:exit status 3", {}, ResultBar("exit 3"))));
  ASSERT_NO_FATAL_FAILURE(BackToMenu());
}

}  // namespace
}  // namespace vhtool::e2e

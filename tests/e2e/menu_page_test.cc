// The root menu page as the user sees it (layout, marks, colours on several kinds of terminal) and
// the keys that move on it, down to the end of the tool by key, by Exit entry and by signal.

#include <signal.h>

#include <cctype>
#include <map>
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

constexpr std::string_view kRootBar = "Press ESC to exit";
constexpr std::string_view kTitle = "Demo Frequently Run Commands";
constexpr int kFirstEntryRow = 10;

// Entries chosen so that every kind of line of the page appears once.
constexpr std::string_view kMenu = R"([
  {"Title": "Disk usage", "Cli": "df -h"},
  {"Title": "Tools", "Status": "beta", "SubOptions": [{"Title": "Inner"}]},
  {"Title": "Verbose output", "Optional": true},
  {"Title": "Keep answers", "Optional": true, "Selected": true, "Status": "saved"},
  {"Title": "Restart the web server", "Disable": true, "Status": "not installed"},
  {"Title": "Leave", "Exit": true}
])";
// The lines of kMenu as drawn, in order.
const std::vector<std::string> kLines = {"Disk usage",
                                         "Tools [beta]",
                                         "[ ] Verbose output",
                                         "[x] Keep answers [saved]",
                                         "Restart the web server [not installed]",
                                         "Leave"};
constexpr int kDisabled = 4;
constexpr int kExit = 5;

// The palette entries of the tool's colours.
constexpr int kWhite = 15;
constexpr int kDarkBlue = 17;
constexpr int kSilver = 7;

std::string Blank(int columns) { return std::string(static_cast<size_t>(columns), ' '); }

std::string PageRow(std::string_view text, int cols = 80) {
  return "  " + std::string(text) + Blank(cols - 2 - static_cast<int>(text.size()));
}

// The rows the root page shows above its entries.
std::vector<std::string> HeaderRows(std::string_view title) {
  return {
      PageRow(title),
      Blank(80),
      PageRow("__  __       _              _"),
      PageRow("\\ \\/ /__ _ _| |_  _ _ _  __| |"),
      PageRow(" \\  / _ \\ '_| | || | ' \\/ _` |"),
      PageRow("  \\/\\___/_| |_|\\_,_|_||_\\__,_|"),
      Blank(80),
      PageRow("Welcome to Vorlund Helper Tool (0.1.0), please select from the list below wh"),
      PageRow("at activities you would like to perform"),
      Blank(80),
  };
}

// The bottom bar is the last thing of a page to arrive; its last cell takes the bar's style only
// when the whole row has come in.
bool BarComplete(const TerminalSession& session) {
  const int y = session.Rows() - 1;
  Cell first = session.At(0, y);
  Cell last = session.At(session.Cols() - 1, y);
  return session.Row(y) == PageRow(kRootBar, session.Cols()) && first.bg == last.bg &&
         first.bg_rgb == last.bg_rgb && first.reverse == last.reverse;
}

// Runs the tool on the menu page.
class MenuTest : public ToolTest {
 protected:
  // Starts the tool on a menu and waits until its first page is complete.
  void Start(std::string_view menu = kMenu, const std::map<std::string, std::string>& env = {},
             int cols = 80, int rows = 24) {
    SessionOptions options = ToolOptions(fixture_);
    for (const auto& [key, value] : env) options.env[key] = value;
    options.cols = cols;
    options.rows = rows;
    StartTool(menu, options);
    TerminalSession& session = *session_;
    ASSERT_TRUE(session.WaitFor([&] { return BarComplete(session); })) << session.Output();
  }
};

class MenuPageTest : public MenuTest {};
class MenuNavigationTest : public MenuTest {};
class MenuEndTest : public MenuTest {};
class MenuTerminalTest : public MenuTest {};

// Index of the entry whose line is drawn highlighted, -1 when none or several are. Both ends of
// the line are looked at, so that a line still arriving does not count yet.
int HighlightedEntry(const TerminalSession& session, int entries) {
  int found = -1;
  for (int i = 0; i < entries; ++i) {
    const int y = kFirstEntryRow + i;
    if (session.At(2, y).bg != kWhite || session.At(session.Cols() - 1, y).bg != kWhite) continue;
    if (found != -1) return -1;
    found = i;
  }
  return found;
}

bool WaitForHighlight(TerminalSession& session, int entry, int entries = 6) {
  return session.WaitFor([&] { return HighlightedEntry(session, entries) == entry; });
}

// Ctrl-L makes the tool send every cell again. Keys are handled in order, so once the repainted
// bottom bar has arrived every key sent before it has been handled: a barrier that needs no sleep.
bool Repaint(TerminalSession& session) {
  size_t from = session.Output().size();
  session.Press(Key::kCtrlL);
  return session.WaitFor([&] {
    return session.Output().find(kRootBar, from) != std::string::npos && BarComplete(session);
  });
}

// Rows below the one a wait looked at may still be on their way.
bool WaitForRow(TerminalSession& session, int y, std::string_view text) {
  return session.WaitFor([&] { return session.Row(y) == PageRow(text, session.Cols()); });
}

void ExpectCells(const TerminalSession& session, int y, int from, int to, int fg, int bg,
                 bool bold) {
  for (int x = from; x < to; ++x) {
    Cell cell = session.At(x, y);
    EXPECT_EQ(cell.fg, fg) << "at " << x << "," << y;
    EXPECT_EQ(cell.bg, bg) << "at " << x << "," << y;
    EXPECT_EQ(cell.bold, bold) << "at " << x << "," << y;
  }
}

// ---------------------------------------------------------------------------------------------
// The page.

TEST_F(MenuPageTest, ShowsTitleBannerEntriesAndBottomBar) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TerminalSession& s = *session_;

  std::vector<std::string> top;
  for (const std::string& row : HeaderRows(kTitle)) {
    top.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
  }
  for (const std::string& line : kLines) top.push_back("  " + line);
  const std::string expected = PageText(top, "  " + std::string(kRootBar));
  EXPECT_EQ(WaitForScreen(s, expected), expected);

  EXPECT_TRUE(s.AltScreen());
  EXPECT_FALSE(s.CursorVisible());
  EXPECT_EQ(HighlightedEntry(s, 6), 0);
}

TEST_F(MenuPageTest, DrawsEachKindOfLineInItsColours) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TerminalSession& s = *session_;

  // Title: highlighted from the indent to the right edge; the indent itself is page background.
  ExpectCells(s, 0, 2, 80, kDarkBlue, kWhite, true);
  // Banner and ordinary entries: white on dark blue, bold, padded to the edge.
  ExpectCells(s, 2, 2, 80, kWhite, kDarkBlue, true);
  // The wrapped welcome sentence fills up to the margin; the two margin cells stay untouched.
  ExpectCells(s, 7, 2, 78, kWhite, kDarkBlue, true);
  ExpectCells(s, 7, 78, 80, kWhite, kDarkBlue, false);
  ExpectCells(s, 8, 2, 80, kWhite, kDarkBlue, true);
  ExpectCells(s, kFirstEntryRow + 1, 2, 80, kWhite, kDarkBlue, true);
  // The entry under the cursor.
  ExpectCells(s, kFirstEntryRow, 2, 80, kDarkBlue, kWhite, true);
  // Disabled: silver, not bold.
  ExpectCells(s, kFirstEntryRow + kDisabled, 2, 80, kSilver, kDarkBlue, false);
  // Bottom bar: the whole last row.
  ExpectCells(s, 23, 0, 80, kDarkBlue, kSilver, true);

  // Cells nothing was written to: the indent, the blank rows, the rows below the entries.
  for (int y : {1, 6, 9, kFirstEntryRow + 6, 22}) {
    for (int x = 0; x < 80; ++x) EXPECT_EQ(s.At(x, y).bg, kDarkBlue) << "at " << x << "," << y;
  }
  for (int y = 0; y < 23; ++y) {
    EXPECT_EQ(s.At(0, y).bg, kDarkBlue) << "row " << y;
    EXPECT_EQ(s.At(1, y).bg, kDarkBlue) << "row " << y;
  }
}

TEST_F(MenuPageTest, EmptyStackNameLeavesALeadingBlankInTheTitle) {
  fixture_.WriteProperties("[General]\nbase_stack_name =\nbase_stack_key = k\n");
  fixture_.WriteConfig(kMenu);
  session_ = std::make_unique<TerminalSession>(ToolOptions(fixture_));
  ASSERT_TRUE(session_->WaitForText(kRootBar)) << session_->Output();
  TerminalSession& s = *session_;

  EXPECT_EQ(s.Row(0), PageRow(" Frequently Run Commands"));
  // The blank belongs to the title and so is highlighted.
  EXPECT_EQ(s.At(2, 0).bg, kWhite);
  EXPECT_EQ(s.At(3, 0).text, "F");
}

TEST_F(MenuPageTest, LongEntryWrapsAtTheRightMargin) {
  const std::string title(78, 'a');
  ASSERT_NO_FATAL_FAILURE(Start(R"([{"Title": ")" + title + R"("}, {"Title": "Next"}])"));
  TerminalSession& s = *session_;

  // 76 columns on the first row (the last two are the margin), the rest on the next one.
  EXPECT_EQ(s.Row(kFirstEntryRow), "  " + std::string(76, 'a') + "  ");
  EXPECT_EQ(s.Row(kFirstEntryRow + 1), PageRow("aa"));
  EXPECT_EQ(s.Row(kFirstEntryRow + 2), PageRow("Next"));
}

TEST_F(MenuPageTest, WideAndCombiningCharactersTakeTheirColumns) {
  ASSERT_NO_FATAL_FAILURE(
      Start("[{\"Title\": \"\xE4\xB8\xAD\xE6\x96\x87 tools\"},"
            " {\"Title\": \"Cafe\\u0301 menu\"}]"));
  TerminalSession& s = *session_;

  const int wide = kFirstEntryRow;
  EXPECT_EQ(s.At(2, wide).text, "中");
  EXPECT_EQ(s.At(2, wide).width, 2);
  EXPECT_EQ(s.At(4, wide).text, "文");
  EXPECT_EQ(s.At(4, wide).width, 2);
  EXPECT_EQ(s.At(6, wide).text, " ");
  EXPECT_EQ(s.At(7, wide).text, "t");
  EXPECT_EQ(s.Find("tools"), (Position{7, wide}));

  const int combining = kFirstEntryRow + 1;
  EXPECT_EQ(s.At(5, combining).text, "e\xCC\x81");
  EXPECT_EQ(s.At(5, combining).width, 1);
  EXPECT_EQ(s.At(6, combining).text, " ");
  EXPECT_EQ(s.Find("menu"), (Position{7, combining}));
}

// ---------------------------------------------------------------------------------------------
// Moving.

TEST_F(MenuNavigationTest, DownWalksThroughEveryEntryAndWrapsToTheFirst) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TerminalSession& s = *session_;

  for (int step = 1; step <= 7; ++step) {
    s.Press(Key::kDown);
    ASSERT_TRUE(WaitForHighlight(s, step % 6)) << "after " << step << " Down\n" << s.Screen();
  }
}

TEST_F(MenuNavigationTest, UpWrapsToTheLastEntryAndWalksBack) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TerminalSession& s = *session_;

  for (int step = 1; step <= 7; ++step) {
    s.Press(Key::kUp);
    ASSERT_TRUE(WaitForHighlight(s, (6 - step % 6) % 6)) << "after " << step << " Up\n"
                                                         << s.Screen();
  }
}

TEST_F(MenuNavigationTest, HighlightLeavesTheLineAndRestoresItsOwnStyle) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TerminalSession& s = *session_;

  // Onto the disabled entry: drawn highlighted like any other while the cursor is on it.
  for (int i = 0; i < kDisabled; ++i) s.Press(Key::kDown);
  ASSERT_TRUE(WaitForHighlight(s, kDisabled)) << s.Screen();
  ExpectCells(s, kFirstEntryRow + kDisabled, 2, 80, kDarkBlue, kWhite, true);
  ExpectCells(s, kFirstEntryRow, 2, 80, kWhite, kDarkBlue, true);

  s.Press(Key::kDown);
  ASSERT_TRUE(WaitForHighlight(s, kExit)) << s.Screen();
  ExpectCells(s, kFirstEntryRow + kDisabled, 2, 80, kSilver, kDarkBlue, false);
  EXPECT_EQ(s.Row(kFirstEntryRow + kDisabled), PageRow(kLines[kDisabled]));
}

TEST_F(MenuNavigationTest, SingleEntryKeepsTheCursor) {
  ASSERT_NO_FATAL_FAILURE(Start(R"([{"Title": "Only"}])"));
  TerminalSession& s = *session_;

  for (Key key : {Key::kDown, Key::kUp, Key::kUp}) {
    s.Press(key);
    ASSERT_TRUE(Repaint(s)) << s.Screen();
    EXPECT_EQ(HighlightedEntry(s, 1), 0);
    EXPECT_EQ(s.Row(kFirstEntryRow), PageRow("Only"));
  }
  EXPECT_FALSE(s.ExitStatus().has_value());
}

TEST_F(MenuNavigationTest, EmptyMenuIgnoresArrowsAndEnterButEndsOnEscape) {
  ASSERT_NO_FATAL_FAILURE(Start("[]"));
  TerminalSession& s = *session_;
  const std::string before = s.Screen();

  for (Key key : {Key::kDown, Key::kUp, Key::kEnter}) s.Press(key);
  ASSERT_TRUE(Repaint(s)) << s.Screen();
  EXPECT_EQ(s.Screen(), before);
  EXPECT_FALSE(s.ExitStatus().has_value());

  s.Press(Key::kEscape);
  ASSERT_EQ(s.WaitForExit(), 0);
  ExpectTerminalGivenBack(s);
}

TEST_F(MenuNavigationTest, EnterOnAToggleShowsTheNewMarkAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TerminalSession& s = *session_;
  const int verbose = kFirstEntryRow + 2;
  const int keep = kFirstEntryRow + 3;

  s.Press(Key::kDown);
  s.Press(Key::kDown);
  ASSERT_TRUE(WaitForHighlight(s, 2)) << s.Screen();
  s.Press(Key::kEnter);
  EXPECT_TRUE(WaitForRow(s, verbose, "[x] Verbose output")) << s.Screen();

  s.Press(Key::kDown);
  ASSERT_TRUE(WaitForHighlight(s, 3)) << s.Screen();
  EXPECT_EQ(s.Row(verbose), PageRow("[x] Verbose output"));

  // And back: the entry that started selected is cleared the same way.
  s.Press(Key::kEnter);
  EXPECT_TRUE(WaitForRow(s, keep, "[ ] Keep answers [saved]")) << s.Screen();
  s.Press(Key::kUp);
  ASSERT_TRUE(WaitForHighlight(s, 2)) << s.Screen();
  EXPECT_TRUE(WaitForRow(s, keep, "[ ] Keep answers [saved]")) << s.Screen();
  EXPECT_EQ(s.Row(verbose), PageRow("[x] Verbose output"));

  s.Press(Key::kEnter);
  s.Press(Key::kDown);
  ASSERT_TRUE(WaitForHighlight(s, 3)) << s.Screen();
  EXPECT_EQ(s.Row(verbose), PageRow("[ ] Verbose output"));
}

TEST_F(MenuNavigationTest, EnterOnADisabledEntryDoesNothing) {
  ASSERT_NO_FATAL_FAILURE(
      Start(R"([{"Title": "First"}, {"Title": "Locked", "Disable": true, "Optional": true}])"));
  TerminalSession& s = *session_;

  s.Press(Key::kDown);
  ASSERT_TRUE(WaitForHighlight(s, 1, 2)) << s.Screen();
  const std::string before = s.Screen();
  s.Press(Key::kEnter);
  ASSERT_TRUE(Repaint(s)) << s.Screen();
  EXPECT_EQ(s.Screen(), before);
  EXPECT_FALSE(s.ExitStatus().has_value());

  // Not even the toggle flips: after a redraw the mark is still clear.
  s.Press(Key::kUp);
  ASSERT_TRUE(WaitForHighlight(s, 0, 2)) << s.Screen();
  EXPECT_EQ(s.Row(kFirstEntryRow + 1), PageRow("[ ] Locked"));
}

TEST_F(MenuNavigationTest, OtherKeysDoNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TerminalSession& s = *session_;
  s.Press(Key::kDown);
  ASSERT_TRUE(WaitForHighlight(s, 1)) << s.Screen();
  const std::string before = s.Screen();

  // Home, End, PgUp and PgDn move the cursor; menu_scroll_test.cc covers them.
  for (Key key :
       {Key::kLeft, Key::kRight, Key::kTab, Key::kBackTab, Key::kBackspace, Key::kDelete}) {
    s.Press(key);
  }
  s.Type("qjk xy 中");
  // Control characters too (Ctrl-C, which ends the tool, has a test of its own): the keyboard is
  // raw, so Ctrl-A and Ctrl-Z are just keys.
  s.Send("\x01\x1a");
  ASSERT_TRUE(Repaint(s)) << s.Screen();
  EXPECT_EQ(s.Screen(), before);
  EXPECT_EQ(HighlightedEntry(s, 6), 1);
  EXPECT_FALSE(s.ExitStatus().has_value());

  // Still listening.
  s.Press(Key::kDown);
  ASSERT_TRUE(WaitForHighlight(s, 2)) << s.Screen();
}

TEST_F(MenuNavigationTest, CtrlLRepaintsTheSamePage) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TerminalSession& s = *session_;
  s.Press(Key::kUp);
  ASSERT_TRUE(WaitForHighlight(s, kExit)) << s.Screen();
  const std::string before = s.Screen();

  const size_t from = s.Output().size();
  ASSERT_TRUE(Repaint(s)) << s.Screen();
  // The whole page was sent again, the title among it.
  EXPECT_NE(s.Output().find(kTitle, from), std::string::npos);
  EXPECT_EQ(s.Screen(), before);
  EXPECT_EQ(HighlightedEntry(s, 6), kExit);

  s.Press(Key::kDown);
  ASSERT_TRUE(WaitForHighlight(s, 0)) << s.Screen();
}

// Resizes and waits until the tool has taken the new size in: it answers with the whole screen
// again, the title among it.
bool ResizeAndWait(TerminalSession& session, int cols, int rows) {
  size_t from = session.Output().size();
  session.Resize(cols, rows);
  // The page is laid out again for the new size: its bar on the new last row comes last.
  return session.WaitFor([&] {
    return session.Output().find(kTitle, from) != std::string::npos && BarComplete(session);
  });
}

TEST_F(MenuNavigationTest, ResizeKeepsThePageAndTheToolWorking) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TerminalSession& s = *session_;

  ASSERT_TRUE(ResizeAndWait(s, 100, 30)) << s.Screen();
  EXPECT_EQ(s.Row(0), PageRow(kTitle, 100));
  // The page is laid out on the new size: the bar on the new last row, full width.
  s.Press(Key::kDown);
  ASSERT_TRUE(s.WaitFor([&] { return HighlightedEntry(s, 6) == 1 && BarComplete(s); }))
      << s.Screen();
  EXPECT_EQ(s.At(99, 29).bg, kSilver);
  EXPECT_EQ(s.Row(0), PageRow(kTitle, 100));
  EXPECT_EQ(s.Row(kFirstEntryRow + 3), PageRow(kLines[3], 100));
  for (int y = kFirstEntryRow + 6; y < 29; ++y) EXPECT_EQ(s.Row(y), Blank(100)) << "row " << y;
  // The welcome sentence wraps at the new margin.
  const std::string welcome =
      "Welcome to Vorlund Helper Tool (0.1.0), please select from the list below what activities "
      "you would like to perform";
  EXPECT_EQ(s.Row(7), "  " + welcome.substr(0, 96) + "  ");
  EXPECT_EQ(s.Row(8), PageRow(welcome.substr(96), 100));

  // Smaller again: the tool follows and still ends normally.
  ASSERT_TRUE(ResizeAndWait(s, 60, 20)) << s.Screen();
  s.Press(Key::kUp);
  // The welcome sentence takes three rows now, so every entry is one row further down.
  // Both rows decide: a page still arriving may show the highlight on either of them.
  ASSERT_TRUE(s.WaitFor([&] {
    return s.At(2, kFirstEntryRow + 1).bg == kWhite &&
           s.At(2, kFirstEntryRow + 2).bg == kDarkBlue && BarComplete(s);
  })) << s.Screen();
  EXPECT_EQ(s.Row(0), PageRow(kTitle, 60));
  EXPECT_EQ(s.Row(kFirstEntryRow + 1), PageRow(kLines[0], 60));
  EXPECT_EQ(s.Row(kFirstEntryRow + 2), PageRow(kLines[1], 60));
  EXPECT_EQ(s.At(2, kFirstEntryRow + 2).bg, kDarkBlue);
  s.Press(Key::kEscape);
  ASSERT_EQ(s.WaitForExit(), 0);
  ExpectTerminalGivenBack(s);
}

// ---------------------------------------------------------------------------------------------
// Ending.

TEST_F(MenuEndTest, EscapeEndsWithTheTerminalGivenBack) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TerminalSession& s = *session_;
  s.Press(Key::kEscape);
  ASSERT_EQ(s.WaitForExit(), 0);
  ExpectTerminalGivenBack(s);
  EXPECT_FALSE(s.Contains(kRootBar)) << s.Screen();
}

TEST_F(MenuEndTest, EnterOnAnExitEntryEnds) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TerminalSession& s = *session_;
  s.Press(Key::kUp);
  ASSERT_TRUE(WaitForHighlight(s, kExit)) << s.Screen();
  s.Press(Key::kEnter);
  ASSERT_EQ(s.WaitForExit(), 0);
  ExpectTerminalGivenBack(s);
}

TEST_F(MenuEndTest, EnterOnADisabledExitEntryStillEnds) {
  ASSERT_NO_FATAL_FAILURE(Start(
      R"([{"Title": "First"}, {"Title": "Leave", "Exit": true, "Disable": true, "SubOptions": [{"Title": "x"}]}])"));
  TerminalSession& s = *session_;
  EXPECT_EQ(s.At(2, kFirstEntryRow + 1).fg, kSilver);
  s.Press(Key::kDown);
  ASSERT_TRUE(WaitForHighlight(s, 1, 2)) << s.Screen();
  s.Press(Key::kEnter);
  ASSERT_EQ(s.WaitForExit(), 0);
  ExpectTerminalGivenBack(s);
}

TEST_F(MenuEndTest, HangUpEndsTheTool) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TerminalSession& s = *session_;
  ASSERT_EQ(kill(s.Pid(), SIGHUP), 0);
  EXPECT_TRUE(s.WaitForExit().has_value()) << s.Screen();
}

// Standard input that is not a terminal is refused before the screen is taken, so an input that has
// ended cannot make the tool spin; a terminal that goes away while the tool runs is what
// robustness_test's closed-terminal cases cover.
TEST_F(MenuEndTest, KeyboardReplacedByAnEndedInputIsRefusedBeforeTheScreen) {
  Fixture fixture;
  fixture.WriteProperties();
  fixture.WriteConfig(kMenu);
  SessionOptions options = ToolOptions(fixture);
  // The screen stays on the terminal while the keyboard is replaced by an input that has ended.
  options.args = {"-c", "exec \"$0\" </dev/null", options.program};
  options.program = "/bin/sh";
  TerminalSession s(options);
  ASSERT_EQ(s.WaitForExit(), 1) << s.Screen();
  EXPECT_EQ(s.Output(), "standard input is not a terminal\r\n");
  EXPECT_FALSE(s.AltScreen());
}

TEST_F(MenuEndTest, TerminateSignalEndsWithTheTerminalGivenBack) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TerminalSession& s = *session_;
  const size_t from = s.Output().size();
  ASSERT_EQ(kill(s.Pid(), SIGTERM), 0);
  ASSERT_TRUE(s.WaitForExit().has_value()) << s.Screen();
  ExpectTerminalGivenBack(s);
  EXPECT_NE(s.Output().find("\x1b[?1049l", from), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Other kinds of terminal.

TEST_F(MenuTerminalTest, EightColourTerminalGetsTheNearestColours) {
  ASSERT_NO_FATAL_FAILURE(Start(kMenu, {{"TERM", "xterm"}}));
  TerminalSession& s = *session_;
  EXPECT_EQ(s.Row(0), PageRow(kTitle));

  // White becomes 7, dark blue 4, silver stays 7.
  ExpectCells(s, 0, 2, 80, 4, 7, true);
  ExpectCells(s, 2, 2, 80, 7, 4, true);
  ExpectCells(s, kFirstEntryRow, 2, 80, 4, 7, true);
  ExpectCells(s, kFirstEntryRow + 1, 2, 80, 7, 4, true);
  ExpectCells(s, kFirstEntryRow + kDisabled, 2, 80, 7, 4, false);
  ExpectCells(s, 23, 0, 80, 4, 7, true);
  for (int x = 0; x < 80; ++x) EXPECT_EQ(s.At(x, 20).bg, 4) << "at " << x;

  s.Press(Key::kDown);
  ASSERT_TRUE(s.WaitFor([&] { return s.At(2, kFirstEntryRow + 1).bg == 7; })) << s.Screen();
  EXPECT_EQ(s.At(2, kFirstEntryRow).bg, 4);
}

// A terminal description for direct colours, compiled into the fixture so that the test does not
// depend on which descriptions the machine has installed.
constexpr std::string_view kDirectColourTerminfo =
    "xterm-direct2|xterm with direct colours given as 38;2;r;g;b,\n"
    "\tRGB,\n"
    "\tcolors#0x1000000, pairs#0x10000,\n"
    "\top=\\E[39;49m,\n"
    "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e48;2;%p1%{65536}%/%d;%p1%{256}%/"
    "%{255}%&%d;%p1%{255}%&%d%;m,\n"
    "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e38;2;%p1%{65536}%/%d;%p1%{256}%/"
    "%{255}%&%d;%p1%{255}%&%d%;m,\n"
    "\tuse=xterm,\n";

// Compiles the description with tic, run through the harness so that no process handling is
// repeated here. Returns tic's output on failure, "" on success.
std::string CompileTerminfo(const Fixture& fixture, std::string_view source) {
  fixture.WriteFile("terminfo.src", source);
  SessionOptions options;
  options.program = "/usr/bin/tic";
  options.args = {"-x", "-o", fixture.Path("terminfo"), fixture.Path("terminfo.src")};
  options.env = {{"PATH", "/usr/bin:/bin"}};
  TerminalSession tic(options);
  if (tic.WaitForExit() != 0) return "tic failed: " + tic.Output();
  return "";
}

TEST_F(MenuTerminalTest, DirectColourTerminalGetsRgbColours) {
  ASSERT_EQ(CompileTerminfo(fixture_, kDirectColourTerminfo), "");
  ASSERT_NO_FATAL_FAILURE(
      Start(kMenu, {{"TERM", "xterm-direct2"}, {"TERMINFO", fixture_.Path("terminfo")}}));
  TerminalSession& s = *session_;
  EXPECT_EQ(s.Row(0), PageRow(kTitle));

  constexpr int kRgbWhite = 0xFFFFFF;
  constexpr int kRgbDarkBlue = 0x00005F;
  constexpr int kRgbSilver = 0xC0C0C0;
  struct Expectation {
    int y;
    int from;
    int fg;
    int bg;
  };
  for (const Expectation& e :
       {Expectation{0, 2, kRgbDarkBlue, kRgbWhite}, Expectation{2, 2, kRgbWhite, kRgbDarkBlue},
        Expectation{kFirstEntryRow, 2, kRgbDarkBlue, kRgbWhite},
        Expectation{kFirstEntryRow + 1, 2, kRgbWhite, kRgbDarkBlue},
        Expectation{kFirstEntryRow + kDisabled, 2, kRgbSilver, kRgbDarkBlue},
        Expectation{23, 0, kRgbDarkBlue, kRgbSilver}}) {
    for (int x = e.from; x < 80; ++x) {
      Cell cell = s.At(x, e.y);
      ASSERT_EQ(cell.fg_rgb, e.fg) << "at " << x << "," << e.y;
      ASSERT_EQ(cell.bg_rgb, e.bg) << "at " << x << "," << e.y;
    }
  }
  for (int x = 0; x < 80; ++x) EXPECT_EQ(s.At(x, 20).bg_rgb, kRgbDarkBlue) << "at " << x;
}

TEST_F(MenuTerminalTest, TerminalWithoutColoursShowsTheHighlightInReverse) {
  ASSERT_NO_FATAL_FAILURE(Start(kMenu, {{"TERM", "vt100"}}));
  TerminalSession& s = *session_;

  EXPECT_EQ(s.Row(0), PageRow(kTitle));
  EXPECT_EQ(s.Row(kFirstEntryRow + 1), PageRow(kLines[1]));
  EXPECT_TRUE(s.At(2, 0).reverse);
  EXPECT_TRUE(s.At(2, kFirstEntryRow).reverse);
  EXPECT_FALSE(s.At(2, kFirstEntryRow + 1).reverse);
  EXPECT_FALSE(s.At(2, 2).reverse);

  s.Press(Key::kDown);
  ASSERT_TRUE(s.WaitFor([&] { return s.At(2, kFirstEntryRow + 1).reverse; })) << s.Screen();
  EXPECT_FALSE(s.At(2, kFirstEntryRow).reverse);
  s.Press(Key::kEscape);
  EXPECT_EQ(s.WaitForExit(), 0);
}

// The parameters of every SGR sequence ("ESC [ ... m") that choose a colour: 30-49 and 90-107, with
// the 38/48 forms that carry a palette index or RGB value.
std::vector<std::string> ColourSequences(const std::string& output) {
  std::vector<std::string> found;
  for (size_t at = output.find("\x1b["); at != std::string::npos;
       at = output.find("\x1b[", at + 1)) {
    size_t end = at + 2;
    while (end < output.size() && (std::isdigit(static_cast<unsigned char>(output[end])) ||
                                   output[end] == ';' || output[end] == ':')) {
      ++end;
    }
    if (end >= output.size() || output[end] != 'm') continue;
    const std::string params = output.substr(at + 2, end - at - 2);
    size_t from = 0;
    while (from <= params.size()) {
      size_t next = params.find_first_of(";:", from);
      if (next == std::string::npos) next = params.size();
      const std::string param = params.substr(from, next - from);
      const int n = param.empty() ? 0 : std::stoi(param);
      if ((n >= 30 && n <= 49) || (n >= 90 && n <= 107)) {
        found.push_back(params);
        break;
      }
      from = next + 1;
    }
  }
  return found;
}

TEST_F(MenuTerminalTest, NoColorDrawsWithoutColoursAndTheHighlightInReverse) {
  ASSERT_NO_FATAL_FAILURE(Start(kMenu, {{"TERM", "xterm-256color"}, {"NO_COLOR", "1"}}));
  TerminalSession& s = *session_;

  EXPECT_EQ(s.Row(0), PageRow(kTitle));
  EXPECT_TRUE(s.At(2, 0).reverse);
  EXPECT_TRUE(s.At(2, kFirstEntryRow).reverse);
  EXPECT_FALSE(s.At(2, kFirstEntryRow + 1).reverse);
  EXPECT_TRUE(s.At(0, 23).reverse);
  // Bold is kept where the colours had it.
  EXPECT_TRUE(s.At(2, kFirstEntryRow + 1).bold);
  EXPECT_FALSE(s.At(2, kFirstEntryRow + kDisabled).bold);

  s.Press(Key::kDown);
  ASSERT_TRUE(s.WaitFor([&] { return s.At(2, kFirstEntryRow + 1).reverse; })) << s.Screen();
  EXPECT_FALSE(s.At(2, kFirstEntryRow).reverse);
  for (int y = 0; y < s.Rows(); ++y) {
    for (int x = 0; x < s.Cols(); ++x) {
      const Cell cell = s.At(x, y);
      ASSERT_EQ(cell.fg, -1) << "at " << x << "," << y;
      ASSERT_EQ(cell.bg, -1) << "at " << x << "," << y;
      ASSERT_EQ(cell.fg_rgb, -1) << "at " << x << "," << y;
      ASSERT_EQ(cell.bg_rgb, -1) << "at " << x << "," << y;
    }
  }
  s.Press(Key::kEscape);
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(ColourSequences(s.Output()), std::vector<std::string>{});
}

TEST_F(MenuTerminalTest, EmptyNoColorKeepsTheColours) {
  ASSERT_NO_FATAL_FAILURE(Start(kMenu, {{"TERM", "xterm-256color"}, {"NO_COLOR", ""}}));
  TerminalSession& s = *session_;

  ExpectCells(s, 0, 2, 80, kDarkBlue, kWhite, true);
  ExpectCells(s, kFirstEntryRow, 2, 80, kDarkBlue, kWhite, true);
  ExpectCells(s, kFirstEntryRow + 1, 2, 80, kWhite, kDarkBlue, true);
  ExpectCells(s, 23, 0, 80, kDarkBlue, kSilver, true);
  EXPECT_FALSE(s.At(2, kFirstEntryRow).reverse);
  EXPECT_NE(ColourSequences(s.Output()), std::vector<std::string>{});
}

}  // namespace
}  // namespace vhtool::e2e

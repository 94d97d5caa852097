// Tests of the terminal harness itself, run against standard programs, so that a fault in the
// harness shows up here rather than as a puzzling failure of a tool test.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "fixture.h"
#include "gtest/gtest.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

// Runs small shell scripts and standard programs on a TerminalSession and compares the resulting
// screen cells, raw output and exit status with known values. Sh builds the options for most
// sessions, with a fixed environment so that the runner's own locale or PATH cannot change a
// result. The session takes in output during its waits, so a test first waits for something the
// program writes last and only then examines the state. Scripts that must stay alive for that end
// in a read. The last tests check the Fixture's directory and the options made for the tool,
// running programs with them.
SessionOptions Sh(std::string script) {
  SessionOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", std::move(script)};
  options.env = {
      {"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"PATH", "/usr/bin:/bin"}, {"HOME", "/"}};
  return options;
}

// Searches the raw bytes received, carriage returns included. Text that has scrolled away or been
// erased is still found here, whereas Find and Contains see just the current screen.
bool OutputContains(const TerminalSession& session, std::string_view text) {
  return session.Output().find(text) != std::string::npos;
}

// The octal bytes 344 270 255 are the UTF-8 form of 中. The script mixes palette colours (38;5;n)
// with direct ones (38;2;r;g;b), because the two end up in different fields of a Cell.
TEST(TerminalSessionTest, ReadsTextColoursAttributesAndWideCharacters) {
  TerminalSession session(
      Sh("printf '\\033[1;38;5;15;48;5;17mAB\\033[0m \\344\\270\\255x\\033[4;7;31mU\\033[0m"
         "\\033[38;2;1;2;3;48;2;250;128;0mR\\033[0m\\n'"));
  ASSERT_EQ(session.WaitForExit(), 0) << session.Screen();

  // A, B, blank, the wide character (two columns), x, U, R: 8 columns used.
  EXPECT_EQ(session.Row(0), "AB 中xUR" + std::string(80 - 8, ' '));
  // An untouched row still comes back at full width. Padding counts columns, not bytes: row 0
  // above is 9 bytes of text in 8 columns, followed by 72 spaces.
  EXPECT_EQ(session.Row(1), std::string(80, ' '));

  Cell a = session.At(0, 0);
  EXPECT_EQ(a.text, "A");
  EXPECT_EQ(a.fg, 15);
  EXPECT_EQ(a.bg, 17);
  EXPECT_EQ(a.fg_rgb, -1);
  EXPECT_TRUE(a.bold);
  EXPECT_FALSE(a.underline);
  EXPECT_EQ(a.width, 1);

  Cell blank = session.At(2, 0);
  EXPECT_EQ(blank.text, " ");
  // -1 means that no palette colour is set, here because the reset came before the blank was
  // printed.
  EXPECT_EQ(blank.fg, -1);
  EXPECT_EQ(blank.bg, -1);
  EXPECT_FALSE(blank.bold);

  Cell wide = session.At(3, 0);
  EXPECT_EQ(wide.text, "中");
  EXPECT_EQ(wide.width, 2);
  // The second column of a wide character is a cell with empty text, so the next character starts
  // at column 5 and Row does not gain an extra blank.
  EXPECT_EQ(session.At(4, 0).text, "");
  EXPECT_EQ(session.At(5, 0).text, "x");
  EXPECT_EQ(session.At(5, 0).width, 1);

  Cell u = session.At(6, 0);
  EXPECT_EQ(u.text, "U");
  EXPECT_EQ(u.fg, 1);
  EXPECT_TRUE(u.underline);
  EXPECT_TRUE(u.reverse);
  EXPECT_FALSE(u.bold);

  Cell r = session.At(7, 0);
  EXPECT_EQ(r.text, "R");
  // A direct colour leaves the palette index at -1 and is packed as 0xRRGGBB: 250, 128, 0 becomes
  // 0xFA8000.
  EXPECT_EQ(r.fg, -1);
  EXPECT_EQ(r.fg_rgb, 0x010203);
  EXPECT_EQ(r.bg_rgb, 0xFA8000);

  // Positions are columns, not byte offsets: x is at byte 6 of the row's text but in column 5.
  EXPECT_EQ(session.Find("x"), (Position{5, 0}));
  EXPECT_EQ(session.Find("中x"), (Position{3, 0}));
  EXPECT_FALSE(session.Find("absent").has_value());
  // Indexes start at 0, so on an 80 by 24 screen 79 and 23 are the last valid ones and the size
  // itself already throws.
  EXPECT_THROW(session.At(80, 0), std::out_of_range);
  EXPECT_THROW(session.Row(24), std::out_of_range);
}

TEST(TerminalSessionTest, ScreenJoinsAllRowsAndTracksTheCursor) {
  TerminalSession session(Sh("printf 'one\\r\\ntwo\\033[5;7H'; read x"));
  // The escape sequence counts from 1 and gives the row first, so 5;7 becomes column 6, row 4
  // here. The move is the last thing written, so both words are on the screen once the cursor is
  // there.
  ASSERT_TRUE(session.WaitFor([&] {
    return session.Cursor() == Position{6, 4};
  })) << session.Screen();
  std::string screen = session.Screen();
  // A row takes 81 characters in the joined text, 80 columns and a line feed. The last row has no
  // line feed, which gives 23 for 24 rows.
  EXPECT_EQ(screen.substr(0, 81 + 81),
            "one" + std::string(77, ' ') + "\ntwo" + std::string(77, ' ') + "\n");
  EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 23);
}

TEST(TerminalSessionTest, FollowsAlternateScreenAndCursorVisibility) {
  TerminalSession session(
      Sh("stty -echo; printf 'main'; printf '\\033[?1049h\\033[?25l\\033[Halt'; read x;"
         " printf '\\033[?25h\\033[?1049l'; read y"));
  // Nothing is read before a wait, so this is the state of a fresh terminal.
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.CursorVisible());

  // The script switches screens and hides the cursor before it writes this word, so seeing the
  // word proves that both changes have been applied.
  ASSERT_TRUE(session.WaitForText("alt")) << session.Screen();
  EXPECT_TRUE(session.AltScreen());
  EXPECT_FALSE(session.CursorVisible());
  EXPECT_FALSE(session.Contains("main"));

  session.Press(Key::kEnter);
  // The cursor is shown again before the alternate screen is left, so this one condition covers
  // both. Echo is off in the script, so the Enter leaves no mark on either screen.
  ASSERT_TRUE(session.WaitFor([&] { return !session.AltScreen(); })) << session.Screen();
  EXPECT_TRUE(session.CursorVisible());
  EXPECT_EQ(session.Find("main"), (Position{0, 0}));
  EXPECT_FALSE(session.Contains("alt"));
}

TEST(TerminalSessionTest, TypedTextReachesTheProgram) {
  TerminalSession session(Sh("read x; echo \"got:$x\""));
  session.Type("héllo 中");
  session.Press(Key::kEnter);
  // The terminal echoes the typed line as well; the prefix tells the program's reply from that
  // echo.
  ASSERT_TRUE(session.WaitForText("got:héllo 中")) << session.Screen();
  EXPECT_EQ(session.WaitForExit(), 0);
}

TEST(TerminalSessionTest, CatEchoesWhatIsSent) {
  SessionOptions options = Sh("");
  options.program = "/bin/cat";
  // Sh is used here for its environment; its "-c" and empty script would otherwise be passed to
  // cat as file names or options.
  options.args.clear();
  TerminalSession session(options);
  session.Send("abc\r");
  // The terminal's own echo, then cat's copy.
  ASSERT_TRUE(session.WaitFor([&] { return OutputContains(session, "abc\r\nabc\r\n"); }))
      << session.Output();
  EXPECT_EQ(session.Row(0).substr(0, 4), "abc ");
  EXPECT_EQ(session.Row(1).substr(0, 4), "abc ");
  // Ctrl-D on an empty line is end of input in line mode, so cat finishes normally with status 0.
  session.Send("\x04");
  EXPECT_EQ(session.WaitForExit(), 0);
}

// Each key's bytes, as seen by a program that reads its terminal raw.
std::string KeyBytes(bool application_cursor_keys, const std::vector<Key>& keys, size_t count) {
  // The order inside the script matters: cursor key mode and raw mode are set before "ready" is
  // printed, so no key can be sent too early and be echoed or encoded for the wrong mode. head
  // ends after exactly `count` bytes, which lets od print its dump.
  SessionOptions options =
      Sh(std::string(application_cursor_keys ? "printf '\\033[?1h'; " : "") +
         "stty raw -echo; printf 'ready\\r\\n'; head -c " + std::to_string(count) +
         " | od -An -tx1 -v -w" + std::to_string(count) + "; printf 'done\\r\\n'");
  // Wide enough for the dump to stay on one row.
  options.cols = 200;
  TerminalSession session(options);
  // A failed wait is returned as text, which cannot equal the expected dump, so the caller's
  // comparison fails and prints the screen.
  if (!session.WaitForText("ready")) return "no ready marker: " + session.Screen();
  for (Key key : keys) session.Press(key);
  if (!session.WaitForText("done")) return "no done marker: " + session.Screen();
  // Row 0 holds the ready marker and row 1 the dump. od writes a blank and two digits for a byte,
  // so 42 bytes take 126 columns.
  return session.Row(1).substr(0, count * 3);
}

TEST(TerminalSessionTest, PressSendsNormalModeKeySequences) {
  std::vector<Key> keys = {Key::kUp,        Key::kDown,   Key::kLeft,    Key::kRight,
                           Key::kHome,      Key::kEnd,    Key::kPageUp,  Key::kPageDown,
                           Key::kInsert,    Key::kDelete, Key::kEnter,   Key::kEscape,
                           Key::kBackspace, Key::kTab,    Key::kBackTab, Key::kCtrlL};
  // The count must match the keys exactly: six of 3 bytes, four of 4, back tab with 3 and five
  // single bytes make 42. A larger number would leave head waiting until the wait times out.
  EXPECT_EQ(KeyBytes(false, keys, 42),
            " 1b 5b 41 1b 5b 42 1b 5b 44 1b 5b 43 1b 5b 48 1b 5b 46"
            " 1b 5b 35 7e 1b 5b 36 7e 1b 5b 32 7e 1b 5b 33 7e"
            " 0d 1b 7f 09 1b 5b 5a 0c");
}

TEST(TerminalSessionTest, PressFollowsApplicationCursorKeyMode) {
  std::vector<Key> keys = {Key::kUp, Key::kDown, Key::kLeft, Key::kRight, Key::kHome, Key::kEnd};
  EXPECT_EQ(KeyBytes(true, keys, 18), " 1b 4f 41 1b 4f 42 1b 4f 44 1b 4f 43 1b 4f 48 1b 4f 46");
}

TEST(TerminalSessionTest, AnswersTheProgramsQueries) {
  // Cursor position report: the program learns where the cursor is from the terminal's answer.
  TerminalSession session(
      Sh("stty raw -echo; printf '\\033[3;5H\\033[6n'; head -c 6 | od -An -tx1; printf 'done'"));
  ASSERT_TRUE(session.WaitForText("done")) << session.Screen();
  // The six bytes are ESC [ 3 ; 5 R, the row and column counted from 1 as in the request. They
  // contain no line end, so without raw mode the terminal would hold them back from head.
  EXPECT_TRUE(session.Contains("1b 5b 33 3b 35 52")) << session.Screen();
}

TEST(TerminalSessionTest, ResizeReachesTheProgram) {
  TerminalSession session(
      Sh("trap 'stty size; exit 0' WINCH; echo ready; while :; do read x; done"));
  // The marker is printed after the trap is set. A resize before that would be lost, since the
  // signal is ignored by default.
  ASSERT_TRUE(session.WaitForText("ready")) << session.Screen();
  session.Resize(100, 30);
  EXPECT_EQ(session.Cols(), 100);
  EXPECT_EQ(session.Rows(), 30);
  // stty prints rows before columns, the reverse of Resize's arguments.
  ASSERT_TRUE(session.WaitForText("30 100")) << session.Screen();
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(session.Row(29).size(), 100u);
}

TEST(TerminalSessionTest, ProgramDrawsOnTheResizedScreen) {
  TerminalSession session(Sh("stty size; read x; stty size; printf '\\033[28;95HZ'; read y"));
  ASSERT_TRUE(session.WaitForText("24 80")) << session.Screen();
  session.Resize(100, 30);
  // The script is held at its read until now, so its second stty runs after the resize.
  session.Press(Key::kEnter);
  ASSERT_TRUE(session.WaitForText("30 100")) << session.Screen();
  // Row 28, column 95 counted from 1 is cell (94, 27), which lies outside the original 80 by 24
  // screen.
  ASSERT_TRUE(session.WaitFor([&] { return session.At(94, 27).text == "Z"; })) << session.Screen();
}

TEST(TerminalSessionTest, ReportsExitStatuses) {
  TerminalSession ok(Sh("exit 0"));
  EXPECT_EQ(ok.WaitForExit(), 0);
  EXPECT_EQ(ok.ExitStatus(), 0);

  TerminalSession three(Sh("exit 3"));
  EXPECT_EQ(three.WaitForExit(), 3);

  TerminalSession terminated(Sh("kill -TERM $$"));
  // Death by a signal is reported the way shells do, as 128 plus the signal's number: 143 for
  // SIGTERM and 137 for SIGKILL.
  EXPECT_EQ(terminated.WaitForExit(), 128 + SIGTERM);

  TerminalSession killed(Sh("kill -KILL $$"));
  EXPECT_EQ(killed.WaitForExit(), 128 + SIGKILL);
}

TEST(TerminalSessionTest, ProgramStartsWithDefaultSignalHandling) {
  // A runner started with signals ignored or blocked (nohup, some CI agents) must not pass that on.
  struct SigtermIgnoredAndBlocked {
    struct sigaction old_action {};
    sigset_t old_mask{};
    // Both an ignored signal and the blocked mask survive fork and exec, so the started program
    // would inherit them unless the harness resets them.
    SigtermIgnoredAndBlocked() {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigaction(SIGTERM, &ignore, &old_action);
      sigset_t term;
      sigemptyset(&term);
      sigaddset(&term, SIGTERM);
      sigprocmask(SIG_BLOCK, &term, &old_mask);
    }
    // The mask is restored while the signal is still ignored, so a SIGTERM that arrived meanwhile
    // is dropped instead of ending the test runner.
    ~SigtermIgnoredAndBlocked() {
      sigprocmask(SIG_SETMASK, &old_mask, nullptr);
      sigaction(SIGTERM, &old_action, nullptr);
    }
  } guard;
  TerminalSession session(Sh("kill -TERM $$; echo survived"));
  EXPECT_EQ(session.WaitForExit(), 128 + SIGTERM) << session.Screen();
}

TEST(TerminalSessionTest, ProgramThatCannotStartExitsWith127) {
  SessionOptions options = Sh("");
  options.program = "/nonexistent/program";
  options.args.clear();
  TerminalSession session(options);
  // The failure happens in the child, so the constructor succeeds and the error shows as a status
  // and as text on the child's terminal.
  EXPECT_EQ(session.WaitForExit(), 127);
  EXPECT_TRUE(OutputContains(session, "cannot execute /nonexistent/program")) << session.Output();
}

TEST(TerminalSessionTest, RejectsMissingProgram) {
  SessionOptions options;
  EXPECT_THROW(TerminalSession session(options), std::invalid_argument);
}

TEST(TerminalSessionTest, KeepsOutputWrittenAfterTheScreenIsGivenBack) {
  TerminalSession session(
      Sh("printf '\\033[?1049hfull screen'; printf '\\033[?1049l'; echo 'last line'; seq 1 20000"));
  ASSERT_EQ(session.WaitForExit(), 0);
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(OutputContains(session, "last line\r\n"));
  EXPECT_TRUE(OutputContains(session, "\r\n19999\r\n20000\r\n")) << session.Output().size();
  // The line feed after the last number scrolls the screen and leaves the cursor on an empty row
  // 23, so the number itself is on row 22.
  EXPECT_EQ(session.Find("20000"), (Position{0, 22}));
}

TEST(TerminalSessionTest, SendsLargeInputToAProgramThatWritesBack) {
  // The program's echo fills the terminal's buffer before our input is all written; a harness that
  // did not read while writing would wait for ever.
  TerminalSession session(Sh("stty raw -echo; printf 'ready'; exec cat"));
  // Input sent before raw mode is on would be echoed by the terminal and have its carriage returns
  // translated.
  ASSERT_TRUE(session.WaitForText("ready")) << session.Screen();
  std::string input;
  // The lines add up to 208890 bytes.
  for (int i = 0; i < 20000; ++i) input += "line " + std::to_string(i) + "\r";
  session.Send(input);
  ASSERT_TRUE(session.WaitFor([&] { return OutputContains(session, "line 19999\r"); }))
      << session.Output().size();
  EXPECT_TRUE(OutputContains(session, "readyline 0\rline 1\r"));
}

TEST(TerminalSessionTest, WaitsTimeOutWhenNothingHappens) {
  TerminalSession session(Sh("echo something; exec sleep 1000"));
  ASSERT_TRUE(session.WaitForText("something")) << session.Screen();
  EXPECT_FALSE(session.WaitForText("never shown", 100ms));
  // A timeout gives an empty result, not a status, and leaves the program running for the
  // destructor to end.
  EXPECT_FALSE(session.WaitForExit(100ms).has_value());
  EXPECT_FALSE(session.ExitStatus().has_value());
}

TEST(TerminalSessionTest, WaitForStopsEarlyAfterTheProgramHasGone) {
  TerminalSession session(Sh("echo bye"));
  ASSERT_EQ(session.WaitForExit(), 0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(session.WaitForText("never shown", 60s));
  // Far less than the timeout: the wait must not sit out a minute for a program that has gone.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}

// Alive and not a zombie; a killed orphan may linger as a zombie if nothing reaps it.
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return false;
  std::string line;
  std::getline(stat, line);
  // The program name in parentheses may itself contain blanks or parentheses, so the last one is
  // sought. In "42 (sleep) S 1" it is at index 9 and the state letter at 11.
  auto paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

TEST(TerminalSessionTest, DestructorKillsAndReapsAProgramThatNeverEnds) {
  pid_t pid = -1;
  {
    SessionOptions options = Sh("");
    options.program = "/bin/sleep";
    options.args = {"1000"};
    TerminalSession session(options);
    pid = session.Pid();
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(session.WaitForExit(50ms).has_value());
  }
  // Reaped: no longer a child of ours, neither running nor a zombie.
  errno = 0;
  // A child still running would give 0 and a zombie its pid; only a child already waited for gives
  // -1 with ECHILD.
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(TerminalSessionTest, DestructorKillsTheProgramsChildrenToo) {
  pid_t grandchild = -1;
  {
    // Ignored signals are inherited by the background sleep, so hanging up or terminating it has
    // no effect and it has to be killed outright.
    TerminalSession session(Sh("trap '' HUP TERM; sleep 1000 & echo \"child:$!:\"; wait"));
    ASSERT_TRUE(session.WaitForText(":", 5s)) << session.Screen();
    std::string row = session.Row(0);
    // Skips the six characters of "child:"; stoi then stops at the closing colon, so "child:4321:"
    // gives 4321.
    grandchild = std::stoi(row.substr(row.find("child:") + 6));
    ASSERT_TRUE(Alive(grandchild));
  }
  // The orphan is reaped by whoever adopts it, so we can only watch it go.
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (Alive(grandchild) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_FALSE(Alive(grandchild));
}

TEST(FixtureTest, WritesFilesAndRemovesTheTree) {
  std::string dir;
  {
    Fixture fixture;
    dir = fixture.Dir();
    EXPECT_TRUE(std::filesystem::path(dir).is_absolute());
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    fixture.WriteProperties();
    fixture.WriteConfig("{\"a\": 1}");
    fixture.WriteFile("deep/er/file.txt", "x");
    fixture.WriteFile("deep/er/file.txt", "replaced");
    EXPECT_EQ(fixture.ReadFile("properties.ini"),
              "[General]\nbase_stack_name = Demo\nbase_stack_key = demo-key\n");
    EXPECT_EQ(fixture.ReadFile("vhtool/vhtool.json"), "{\"a\": 1}");
    EXPECT_EQ(fixture.ReadFile("deep/er/file.txt"), "replaced");
    EXPECT_EQ(fixture.Path("vhtool/vhtool.json"), dir + "/vhtool/vhtool.json");
    EXPECT_TRUE(fixture.Exists("deep/er"));
    EXPECT_FALSE(fixture.Exists("missing"));
    EXPECT_THROW(fixture.ReadFile("missing"), std::runtime_error);
    EXPECT_THROW(fixture.WriteFile("/absolute", "x"), std::invalid_argument);
    // Without write and search permission an ordinary user cannot delete what is in this
    // directory, so the destructor has to cope with that to remove the tree.
    std::filesystem::permissions(dir + "/deep/er", std::filesystem::perms::owner_read);
  }
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(FixtureTest, TwoFixturesGetDifferentDirectories) {
  Fixture one;
  Fixture two;
  EXPECT_NE(one.Dir(), two.Dir());
}

TEST(FixtureTest, ToolOptionsRunInTheFixtureWithOnlyTheGivenEnvironment) {
  Fixture fixture;
  SessionOptions options = ToolOptions(fixture);
#ifdef VHTOOL_BINARY
  EXPECT_EQ(options.program, VHTOOL_BINARY);
#else
  EXPECT_EQ(options.program, "");
#endif
  EXPECT_EQ(options.cwd, fixture.Dir());
  EXPECT_EQ(options.cols, 80);
  EXPECT_EQ(options.rows, 24);

  options.program = "/usr/bin/env";
  TerminalSession env(options);
  ASSERT_EQ(env.WaitForExit(), 0);
  // The whole output is compared, so a single variable leaking in from the runner would fail the
  // test.
  EXPECT_EQ(env.Output(), "HOME=" + fixture.Dir() +
                              "\r\nLANG=C.UTF-8\r\nPATH=/usr/local/bin:/usr/bin:/bin\r\n"
                              "TERM=xterm-256color\r\n");

  options.program = "/bin/pwd";
  TerminalSession pwd(options);
  ASSERT_EQ(pwd.WaitForExit(), 0);
  // pwd prints the path with symbolic links resolved, so the fixture's path is resolved too before
  // comparing.
  EXPECT_EQ(pwd.Output(), std::filesystem::canonical(fixture.Dir()).string() + "\r\n");
}

}  // namespace
}  // namespace vhtool::e2e

// Interactive commands: the tool clears the terminal and gives it to the command, reports how the
// command failed, waits for Enter and then becomes a fresh instance of itself in the same process,
// which shows the root menu.

#include <pty.h>
#include <signal.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "gtest/gtest.h"
#include "pages/restart_hand_over.h"
#include "pages/restart_record.h"
#include "terminal_session.h"

namespace vhtool::e2e {
namespace {

std::string Separator() { return "\n" + std::string(76, '-') + "\n"; }

// The terminal's "clear" capability (xterm-256color's).
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";

// What follows the command's own output: the closing separator, the failure if there was one, and
// the prompt.
std::string Closing(std::string_view error = "") {
  return Separator() + (error.empty() ? "" : "error: " + std::string(error) + "\n") +
         "\nPress the Enter Key to return to the menu\n";
}

// What the terminal gets around an interactive command, with `output` the command's own and
// `error` the text of its failure.
std::string Announced(std::string_view cli, std::string_view output, std::string_view error = "") {
  return std::string(kClearScreen) + Separator() + "Executing " + std::string(cli) + "...\n\n" +
         std::string(output) + Closing(error);
}

// The program's output since `mark`, without the carriage returns that the terminal's line mode
// puts in front of every line feed.
std::string Since(const TerminalSession& session, size_t mark) {
  std::string text = session.Output().substr(std::min(mark, session.Output().size()));
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// The root menu with the cursor on `line`, on the alternate screen: the tool has taken the
// terminal back from a command.
bool RootMenuOnAltScreenWithCursorOn(const TerminalSession& session, std::string_view line) {
  return session.AltScreen() && RootMenuWithCursorOn(session, line);
}

std::string ReadProcFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The processes of the session that `leader` leads, zombies left out. The harness starts the tool
// as the leader of its own session, so an instance started by the tool in a new process, or a
// command left running, would show here.
std::vector<pid_t> SessionProcesses(pid_t leader) {
  namespace fs = std::filesystem;
  std::vector<pid_t> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadProcFile(entry.path().string() + "/stat");
    const size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos) continue;
    // After the name: state, parent, process group, session.
    std::istringstream fields(stat.substr(name_end + 1));
    std::string state;
    pid_t parent = 0;
    pid_t group = 0;
    pid_t session = 0;
    if (!(fields >> state >> parent >> group >> session)) continue;
    if (session == leader && state != "Z" && state != "X") found.push_back(std::stoi(name));
  }
  return found;
}

// The process group of `pid` and the foreground process group of its terminal, from /proc.
struct Groups {
  pid_t group = -1;
  pid_t foreground = -1;
};

std::optional<Groups> GroupsOf(pid_t pid) {
  const std::string stat = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  // After the name: state, parent, process group, session, terminal, foreground group.
  std::istringstream fields(stat.substr(name_end + 1));
  std::string state;
  pid_t parent = 0;
  pid_t session = 0;
  long terminal = 0;
  Groups groups;
  if (!(fields >> state >> parent >> groups.group >> session >> terminal >> groups.foreground)) {
    return std::nullopt;
  }
  return groups;
}

// Whether the terminal's modes are the line mode a shell hands a program: lines edited by the
// terminal and echoed, the keys that signal, carriage return read as line feed, output processed.
bool LineMode(const termios& modes) {
  return (modes.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG) &&
         (modes.c_iflag & ICRNL) != 0 && (modes.c_oflag & OPOST) != 0;
}

std::string DescribeModes(const std::optional<termios>& modes) {
  if (!modes.has_value()) return "no terminal";
  std::ostringstream text;
  text << std::hex << "iflag " << modes->c_iflag << " oflag " << modes->c_oflag << " lflag "
       << modes->c_lflag;
  return text.str();
}

// The modes of a fresh pseudo-terminal, as a terminal emulator hands them to a shell.
termios FreshTerminalModes() {
  int master = -1;
  int slave = -1;
  termios modes{};
  EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(tcgetattr(slave, &modes), 0);
  close(slave);
  close(master);
  return modes;
}

class InteractiveTest : public ToolTest {
 protected:
  // Starts the tool with the given root entries; the first entry's title is `first`.
  void Start(std::string_view entries_json, std::string_view first,
             const std::map<std::string, std::string>& env = {}) {
    SessionOptions options = ToolOptions(fixture_);
    for (const auto& [name, value] : env) options.env[name] = value;
    ASSERT_NO_FATAL_FAILURE(StartWith(options, entries_json, first));
  }

  void StartWith(const SessionOptions& options, std::string_view entries_json,
                 std::string_view first) {
    first_ = first;
    StartTool("[" + std::string(entries_json) + "]", options);
    ASSERT_NO_FATAL_FAILURE(WaitForRootMenu());
  }

  // A fresh root menu, with the cursor on its first entry or on `on`.
  void WaitForRootMenu(std::string_view on = {}) {
    TerminalSession& s = *session_;
    const std::string_view line = on.empty() ? std::string_view(first_) : on;
    ASSERT_TRUE(s.WaitFor([&] { return RootMenuOnAltScreenWithCursorOn(s, line); }))
        << s.Screen() << "\nAlternate screen: " << s.AltScreen();
  }

  // Presses the keys that lead from the root menu to the interactive entry and its run, and
  // waits until the tool waits for Enter after the command's output.
  void RunInteractive(const std::vector<Key>& keys, std::string_view cli, std::string_view output,
                      std::string_view error = "") {
    TerminalSession& s = *session_;
    const size_t mark = s.Output().size();
    for (Key key : keys) s.Press(key);
    const std::string expected = Announced(cli, output, error);
    ASSERT_TRUE(s.WaitFor([&] { return Since(s, mark).find(expected) != std::string::npos; }))
        << "Expected:\n"
        << expected << "\nGot:\n"
        << Since(s, mark);
    EXPECT_FALSE(s.AltScreen());
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_FALSE(s.ExitStatus().has_value());
  }

  // Types a value on a prompt and waits until the input line shows it.
  void TypeAnswer(std::string_view text) {
    TerminalSession& s = *session_;
    s.Type(text);
    const std::string echo = std::string(text) + std::string(kBlock);
    ASSERT_TRUE(s.WaitFor([&] { return FindLine(s, echo).has_value(); })) << s.Screen();
  }

  // Enter at the prompt after the command: a fresh instance shows the root menu with the cursor
  // on `ran`, the entry that ran. Home then puts the cursor on the first entry, where the tests
  // go on from.
  void ReturnToMenu(std::string_view ran) {
    session_->Press(Key::kEnter);
    ASSERT_NO_FATAL_FAILURE(WaitForRootMenu(ran));
    session_->Press(Key::kHome);
    ASSERT_NO_FATAL_FAILURE(WaitForRootMenu());
  }

  void EscapeEndsTheTool() {
    TerminalSession& s = *session_;
    s.Press(Key::kEscape);
    EXPECT_EQ(s.WaitForExit(), 0) << s.Screen();
    EXPECT_FALSE(s.AltScreen());
    EXPECT_TRUE(s.CursorVisible());
  }

  std::string first_;
};

// The sub-menu `menu`, opened from the root, with the cursor on the entry `line`.
bool SubMenuWithCursorOn(const TerminalSession& session, std::string_view menu,
                         std::string_view line) {
  const std::optional<int> row = FindLine(session, line);
  return session.AltScreen() && row.has_value() && TrimmedRow(session, 0) == Title(menu) &&
         TrimmedRow(session, session.Rows() - 1) == kBackBar &&
         HighlightedRows(session) == std::vector<int>{0, *row};
}

// The restart replaces the tool in its own process: after any number of runs, the session holds
// that one process and nothing else. Each fresh instance opens where the command was run from: the
// same sub-menu, the cursor on the entry, the toggles as they were set. The descriptor that carries
// the place reaches no command.
TEST_F(InteractiveTest, RestartsInPlaceInTheSubMenuItRanFrom) {
  const std::string cli = Probe() + " one two";
  const std::string place = std::to_string(kRestartRecordDescriptor);
  ASSERT_NO_FATAL_FAILURE(
      Start(R"({"Title": "Stay", "Description": "Never opened"},
      {"Title": "Tools", "Description": "Tool box", "SubOptions": [
        {"Title": "Other"},
        {"Title": "Verbose", "Optional": true},
        {"Title": "Quiet", "Optional": true, "Selected": true},
        {"Title": "Console", "External": true, "Cli": )" +
                Json(cli) + "}]}",
            "Stay", {{"PROBE_ENV", "PROBE_MARK"}, {"PROBE_MARK", "kept"}, {"PROBE_FD", place}}));
  TerminalSession& s = *session_;
  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return SubMenuWithCursorOn(s, "Tools", "Other"); })) << s.Screen();
  // Verbose on, Quiet off: both differ from the file.
  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return SubMenuWithCursorOn(s, "Tools", "[ ] Quiet"); }))
      << s.Screen();
  ASSERT_TRUE(FindLine(s, "[x] Verbose").has_value()) << s.Screen();
  const std::string output = "arg:one\narg:two\nenv:PROBE_MARK=kept\nfd:" + place + " closed\n";
  std::vector<Key> to_console = {Key::kDown, Key::kEnter};

  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_NO_FATAL_FAILURE(RunInteractive(to_console, cli, output));
    // The command's output stays on the terminal the tool gave back.
    EXPECT_TRUE(s.Contains("arg:two")) << s.Screen();
    EXPECT_TRUE(s.Contains("Press the Enter Key to return to the menu")) << s.Screen();
    s.Press(Key::kEnter);
    ASSERT_TRUE(s.WaitFor([&] { return SubMenuWithCursorOn(s, "Tools", "Console"); }))
        << s.Screen();
    EXPECT_TRUE(FindLine(s, "[x] Verbose").has_value()) << s.Screen();
    EXPECT_TRUE(FindLine(s, "[ ] Quiet").has_value()) << s.Screen();
    EXPECT_EQ(SessionProcesses(s.Pid()), std::vector<pid_t>{s.Pid()});
    to_console = {Key::kEnter};
  }
  // The parent is stacked as if opened by hand: Escape goes back to it, the cursor on Tools.
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuOnAltScreenWithCursorOn(s, "Tools"); })) << s.Screen();
  s.Press(Key::kUp);
  ASSERT_NO_FATAL_FAILURE(WaitForRootMenu());
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

// The fresh instance reads the menu definition again: when the command changed it so that the
// path no longer names the same entries, the tool opens at the root as on a first start.
TEST_F(InteractiveTest, RestartsAtTheRootWhenTheMenuChangedMeanwhile) {
  const std::string changed =
      R"([{"Title": "Stay"}, {"Title": "Toolbox", "SubOptions": [{"Title": "Other"},)"
      R"( {"Title": "Console", "External": true, "Cli": "true"}]}])";
  fixture_.WriteFile("changed.json", changed);
  ASSERT_NO_FATAL_FAILURE(Start(R"({"Title": "Stay"}, {"Title": "Tools", "SubOptions": [
        {"Title": "Other"},
        {"Title": "Console", "External": true, "Cli": "cp changed.json vhtool/vhtool.json"}]})",
                                "Stay"));
  ASSERT_NO_FATAL_FAILURE(RunInteractive({Key::kDown, Key::kEnter, Key::kDown, Key::kEnter},
                                         "cp changed.json vhtool/vhtool.json", ""));
  EXPECT_EQ(fixture_.ReadFile("vhtool/vhtool.json"), changed);
  session_->Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(WaitForRootMenu());
  EXPECT_TRUE(FindLine(*session_, "Toolbox").has_value()) << session_->Screen();
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

// A sub-menu on the path that became disabled meanwhile, under the same titles: the fresh
// instance opens at the root, and the sub-menu stays shut.
TEST_F(InteractiveTest, RestartsAtTheRootWhenASubMenuOnThePathWasDisabledMeanwhile) {
  const std::string disabled =
      R"([{"Title": "Stay"}, {"Title": "Tools", "Disable": true, "SubOptions": [)"
      R"({"Title": "Other"}, {"Title": "Console", "External": true, "Cli": "true"}]}])";
  fixture_.WriteFile("disabled.json", disabled);
  const std::string cli = "cp disabled.json vhtool/vhtool.json";
  ASSERT_NO_FATAL_FAILURE(Start(R"({"Title": "Stay"}, {"Title": "Tools", "SubOptions": [
        {"Title": "Other"},
        {"Title": "Console", "External": true, "Cli": ")" +
                                    cli + R"("}]})",
                                "Stay"));
  ASSERT_NO_FATAL_FAILURE(
      RunInteractive({Key::kDown, Key::kEnter, Key::kDown, Key::kEnter}, cli, ""));
  EXPECT_EQ(fixture_.ReadFile("vhtool/vhtool.json"), disabled);
  TerminalSession& s = *session_;
  s.Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(WaitForRootMenu());
  // Enter on Tools opens nothing: Up then moves the root menu's cursor.
  s.Press(Key::kDown);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuOnAltScreenWithCursorOn(s, "Tools"); })) << s.Screen();
  s.Press(Key::kEnter);
  s.Press(Key::kUp);
  ASSERT_NO_FATAL_FAILURE(WaitForRootMenu());
  EXPECT_TRUE(s.Contains("Tools")) << s.Screen();
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

// An interactive command given as Argv gets its words as they stand, and the line that announces
// it writes them as a shell would read them back.
TEST_F(InteractiveTest, ArgvWordsAreAnnouncedAsAShellReadsThem) {
  ASSERT_NO_FATAL_FAILURE(Start(R"({"Title": "Console", "External": true, "Argv": [)" +
                                    Json(Probe()) + R"(, "two words", "it's"]})",
                                "Console"));
  ASSERT_NO_FATAL_FAILURE(RunInteractive({Key::kEnter}, Probe() + " 'two words' 'it'\\''s'",
                                         "arg:two words\narg:it's\n"));
  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Console"));
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

// Toggles set in a menu the command was not run from come back as they were too.
TEST_F(InteractiveTest, TogglesOffThePathAreKept) {
  const std::string cli = Probe() + " ran";
  ASSERT_NO_FATAL_FAILURE(Start(R"({"Title": "Stay"},
      {"Title": "Side", "SubOptions": [{"Title": "Loud", "Optional": true}, {"Title": "Other"}]},
      {"Title": "Tools", "SubOptions": [{"Title": "Console", "External": true, "Cli": )" +
                                    Json(cli) + "}]}",
                                "Stay"));
  TerminalSession& s = *session_;
  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return SubMenuWithCursorOn(s, "Side", "[ ] Loud"); })) << s.Screen();
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return SubMenuWithCursorOn(s, "Side", "[x] Loud"); })) << s.Screen();
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuOnAltScreenWithCursorOn(s, "Side"); })) << s.Screen();
  ASSERT_NO_FATAL_FAILURE(RunInteractive({Key::kDown, Key::kEnter, Key::kEnter}, cli, "arg:ran\n"));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return SubMenuWithCursorOn(s, "Tools", "Console"); })) << s.Screen();
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuOnAltScreenWithCursorOn(s, "Tools"); })) << s.Screen();
  s.Press(Key::kUp);
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return SubMenuWithCursorOn(s, "Side", "[x] Loud"); })) << s.Screen();
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuOnAltScreenWithCursorOn(s, "Side"); })) << s.Screen();
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

// A place in the environment is not the tool's own: the root menu opens, and neither the
// variables nor anything the tool hands on reach a command. The tool's own record still opens
// the place after the run.
TEST_F(InteractiveTest, ForgedPlaceIsNotOpenedAndNoCommandSeesTheVariables) {
  const std::string cli = Probe() + " ran";
  const MenuPlace forged{{{1, "Tools"}, {1, "Console"}}, {}};
  termios forgedModes = FreshTerminalModes();
  forgedModes.c_cc[VINTR] = 'a';
  const std::string record = EncodeRestartRecord({forgedModes, forged});
  ASSERT_NO_FATAL_FAILURE(Start(
      R"({"Title": "Stay"}, {"Title": "Tools", "SubOptions": [{"Title": "Other"},
        {"Title": "Console", "External": true, "Cli": )" +
          Json(cli) + "}]}",
      "Stay",
      {{"VHTOOL_RESTART", record},
       {"VHTOOL_MENU_PLACE", record},
       {"VHTOOL_TERMINAL_MODE", "intr=a -echo"},
       {"PROBE_ENV", "VHTOOL_RESTART,VHTOOL_MENU_PLACE,VHTOOL_TERMINAL_MODE"}}));
  TerminalSession& s = *session_;
  ASSERT_NO_FATAL_FAILURE(RunInteractive({Key::kDown, Key::kEnter, Key::kDown, Key::kEnter}, cli,
                                         "arg:ran\nenv:VHTOOL_RESTART unset\n"
                                         "env:VHTOOL_MENU_PLACE unset\n"
                                         "env:VHTOOL_TERMINAL_MODE unset\n"));
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return SubMenuWithCursorOn(s, "Tools", "Console"); })) << s.Screen();
  s.Press(Key::kEscape);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuOnAltScreenWithCursorOn(s, "Tools"); })) << s.Screen();
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
  const std::optional<termios> modes = s.Modes();
  ASSERT_TRUE(modes.has_value());
  EXPECT_TRUE(LineMode(*modes)) << DescribeModes(modes);
  EXPECT_EQ(modes->c_cc[VINTR], FreshTerminalModes().c_cc[VINTR]);
}

// The interrupt signal is ignored only while a command runs: the instance that follows ends on it
// as any other does.
TEST_F(InteractiveTest, TheRestartedInstanceEndsOnAnInterrupt) {
  const std::string cli = Probe() + " one";
  ASSERT_NO_FATAL_FAILURE(Start(
      R"({"Title": "Stay"}, {"Title": "Console", "External": true, "Cli": )" + Json(cli) + "}",
      "Stay"));
  TerminalSession& s = *session_;
  ASSERT_NO_FATAL_FAILURE(RunInteractive({Key::kDown, Key::kEnter}, cli, "arg:one\n"));
  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Console"));
  ASSERT_EQ(::kill(s.Pid(), SIGINT), 0);
  EXPECT_EQ(s.WaitForExit(), 128 + SIGINT);
}

// On a terminal without an alternate screen the page would otherwise stay around the command's
// output: the separator starts at the top of a cleared screen.
// The probe is run through a link in the working directory: the announcement is compared as rows
// of the screen, and the probe's own path lies in the build directory, where a deep one would make
// the line wrap.
TEST_F(InteractiveTest, ScreenIsClearedBeforeTheSeparator) {
  std::filesystem::create_symlink(Probe(), fixture_.Path("probe"));
  fixture_.WriteProperties();
  fixture_.WriteConfig(
      R"([{"Title": "Stay"}, {"Title": "Console", "External": true, "Cli": "./probe shown"}])");
  SessionOptions options = ToolOptions(fixture_);
  options.env["TERM"] = "linux";
  session_ = std::make_unique<TerminalSession>(options);
  TerminalSession& s = *session_;
  const auto menu_shown = [&] {
    return TrimmedRow(s, 0) == "  " + std::string(kRootTitle) &&
           TrimmedRow(s, s.Rows() - 1) == kExitBar && FindLine(s, "Console").has_value();
  };
  ASSERT_TRUE(s.WaitFor(menu_shown)) << s.Screen();
  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  const std::string dashes(76, '-');
  const std::string expected =
      PageText({"", dashes, "Executing ./probe shown...", "", "arg:shown", "", dashes, "",
                "Press the Enter Key to return to the menu"},
               "");
  EXPECT_EQ(WaitForScreen(s, expected), expected);
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor(menu_shown)) << s.Screen();
  s.Press(Key::kEscape);
  EXPECT_EQ(s.WaitForExit(), 0) << s.Screen();
}

// One interactive command and what the terminal shows around it.
struct AnnouncedCase {
  std::string name;
  // "PROBE" at its start stands for the probe's path.
  std::string cli;
  std::map<std::string, std::string> env;
  std::string output;
  // The failure's text after "error: ", empty when the command succeeds.
  std::string error;
};

void PrintTo(const AnnouncedCase& c, std::ostream* os) { *os << c.name; }

class InteractiveOutputTest : public InteractiveTest,
                              public ::testing::WithParamInterface<AnnouncedCase> {};

TEST_P(InteractiveOutputTest, ShowsTheTextsAroundTheCommand) {
  const AnnouncedCase& c = GetParam();
  std::string cli = c.cli;
  if (cli.starts_with("PROBE")) cli.replace(0, 5, Probe());
  ASSERT_NO_FATAL_FAILURE(Start(
      R"({"Title": "Stay"}, {"Title": "Console", "External": true, "Cli": )" + Json(cli) + "}",
      "Stay", c.env));
  ASSERT_NO_FATAL_FAILURE(RunInteractive({Key::kDown, Key::kEnter}, cli, c.output, c.error));
  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Console"));
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

INSTANTIATE_TEST_SUITE_P(
    Interactive, InteractiveOutputTest,
    ::testing::Values(
        AnnouncedCase{"ProbeWords", "PROBE first second", {}, "arg:first\narg:second\n", ""},
        // The announcement shows the command line as it is, both blanks included.
        AnnouncedCase{"TwoSpacesGiveAnEmptyWord", "PROBE a  b", {}, "arg:a\narg:\narg:b\n", ""},
        // A failure is reported after the closing separator, in the texts of captured runs.
        AnnouncedCase{"CommandNotFound",
                      "no-such-command-e2e --flag",
                      {},
                      "",
                      "exec: \"no-such-command-e2e\": executable file not found in $PATH"},
        AnnouncedCase{"PathDoesNotExist",
                      "./missing/tool",
                      {},
                      "",
                      "fork/exec ./missing/tool: no such file or directory"},
        AnnouncedCase{"FalseIsReported", "false", {}, "", "exit status 1"},
        AnnouncedCase{
            "FailureIsReported", "PROBE x", {{"PROBE_EXIT", "5"}}, "arg:x\n", "exit status 5"},
        AnnouncedCase{
            "KillIsReported", "PROBE x", {{"PROBE_SIGNAL", "9"}}, "arg:x\n", "signal: killed"},
        // The command writes to the tool's own terminal, error output included.
        AnnouncedCase{"ErrorOutputReachesTheTerminal",
                      "PROBE x",
                      {{"PROBE_STDERR", "warned\n"}},
                      "arg:x\nwarned\n",
                      ""}),
    [](const ::testing::TestParamInfo<AnnouncedCase>& info) { return info.param.name; });

TEST_F(InteractiveTest, CommandReadsTheTerminal) {
  fixture_.WriteExecutable("ask.sh",
                           "#!/bin/sh\n"
                           "read -r line\n"
                           "echo \"got:$line\"\n");
  ASSERT_NO_FATAL_FAILURE(
      Start(R"({"Title": "Stay"}, {"Title": "Ask", "External": true, "Cli": "./ask.sh"})", "Stay"));
  TerminalSession& s = *session_;
  const size_t mark = s.Output().size();
  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  const std::string announced = Separator() + "Executing ./ask.sh...\n\n";
  ASSERT_TRUE(s.WaitFor([&] { return Since(s, mark).ends_with(announced); })) << Since(s, mark);
  // The terminal is in line mode again: it echoes the line, and the command gets it whole.
  s.Type("typed words\r");
  const std::string expected = Announced("./ask.sh", "typed words\ngot:typed words\n");
  ASSERT_TRUE(s.WaitFor([&] { return Since(s, mark).find(expected) != std::string::npos; }))
      << Since(s, mark);
  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Ask"));
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

TEST_F(InteractiveTest, TextTypedBeforeEnterWaitsForTheEnter) {
  // The first entry opens a sub-menu, so that a stray key reaching the new instance would show.
  ASSERT_NO_FATAL_FAILURE(Start(R"({"Title": "Tools", "SubOptions": [{"Title": "Inner"}]},
      {"Title": "Console", "External": true, "Cli": )" +
                                    Json(Probe() + " ran") + "}",
                                "Tools"));
  TerminalSession& s = *session_;
  ASSERT_NO_FATAL_FAILURE(RunInteractive({Key::kDown, Key::kEnter}, Probe() + " ran", "arg:ran\n"));

  const size_t mark = s.Output().size();
  s.Type("later words");
  // The terminal echoes the line; the tool gets none of it before the Enter.
  ASSERT_TRUE(s.WaitFor([&] { return Since(s, mark).find("later words") != std::string::npos; }))
      << Since(s, mark);
  EXPECT_FALSE(s.AltScreen());
  EXPECT_EQ(SessionProcesses(s.Pid()), std::vector<pid_t>{s.Pid()});

  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Console"));
  // What was left of the typed line does not act on the new instance's menu.
  const std::string root = StyledScreen(s);
  ASSERT_TRUE(PressCtrlLAndWaitForRepaint(s)) << s.Screen();
  ASSERT_EQ(WaitForStyledScreen(s, root), root);
  EXPECT_TRUE(RootMenuOnAltScreenWithCursorOn(s, "Tools")) << s.Screen();
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

TEST_F(InteractiveTest, EndOfInputAtThePromptRestarts) {
  ASSERT_NO_FATAL_FAILURE(
      Start(R"({"Title": "Stay"}, {"Title": "Console", "External": true, "Cli": )" +
                Json(Probe() + " ran") + "}",
            "Stay"));
  ASSERT_NO_FATAL_FAILURE(RunInteractive({Key::kDown, Key::kEnter}, Probe() + " ran", "arg:ran\n"));
  // The terminal's end-of-input key on an empty line.
  session_->Send("\x04");
  ASSERT_NO_FATAL_FAILURE(WaitForRootMenu("Console"));
  EXPECT_EQ(SessionProcesses(session_->Pid()), std::vector<pid_t>{session_->Pid()});
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

TEST_F(InteractiveTest, AnswersReachTheCommandAndItsVariableTheNewInstance) {
  ASSERT_NO_FATAL_FAILURE(Start(R"({"Title": "Show", "Cli": )" + Json(Probe()) +
                                    R"(, "Success": "Shown", "PrintOut": true},
      {"Title": "Console", "External": true, "Cli": )" +
                                    Json(Probe()) + R"(, "Args": [
        {"Name": "--name", "Title": "Name"},
        {"Name": "mode", "Title": "Mode", "Envar": "CONSOLE_MODE"}]})",
                                "Show", {{"PROBE_ENV", "CONSOLE_MODE"}}));
  TerminalSession& s = *session_;
  s.Press(Key::kDown);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuOnAltScreenWithCursorOn(s, "Console"); }))
      << s.Screen();
  s.Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(TypeAnswer("a b"));
  s.Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(TypeAnswer("fast lane"));
  // The Enter that takes the last answer runs the command.
  ASSERT_NO_FATAL_FAILURE(
      RunInteractive({Key::kEnter}, Probe(), "arg:--name\narg:a b\nenv:CONSOLE_MODE=fast lane\n"));
  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Console"));

  // The new instance inherited the variable.
  s.Press(Key::kEnter);
  const std::string result = PageText({"  " + std::string(kRootTitle) + " > Show", "", "  Shown",
                                       "", "  env:CONSOLE_MODE=fast lane"},
                                      ResultBar());
  ASSERT_EQ(WaitForScreen(s, result), result);
  s.Press(Key::kEscape);
  ASSERT_NO_FATAL_FAILURE(WaitForRootMenu());
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

// A secret is the command's alone: the fresh instance after it starts without it in its
// environment, and so does every command it runs.
TEST_F(InteractiveTest, SecretReachesTheCommandAndNotTheNewInstance) {
  ASSERT_NO_FATAL_FAILURE(Start(R"({"Title": "Show", "Cli": )" + Json(Probe()) +
                                    R"(, "Success": "Shown", "PrintOut": true},
      {"Title": "Console", "External": true, "Cli": )" +
                                    Json(Probe()) + R"(, "Args": [
        {"Title": "Password", "Envar": "PW", "Secret": true}]})",
                                "Show", {{"PROBE_ENV", "PW"}}));
  TerminalSession& s = *session_;
  s.Press(Key::kDown);
  ASSERT_TRUE(s.WaitFor([&] { return RootMenuOnAltScreenWithCursorOn(s, "Console"); }))
      << s.Screen();
  s.Press(Key::kEnter);
  s.Type("hunter3");
  ASSERT_TRUE(s.WaitFor([&] { return FindLine(s, "*******" + std::string(kBlock)).has_value(); }))
      << s.Screen();
  ASSERT_NO_FATAL_FAILURE(RunInteractive({Key::kEnter}, Probe(), "env:PW=hunter3\n"));
  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Console"));

  // The fresh instance is the same process.
  const std::string environment = ReadProcFile("/proc/" + std::to_string(s.Pid()) + "/environ");
  EXPECT_NE(environment.find("PROBE_ENV=PW"), std::string::npos);
  EXPECT_EQ(environment.find("hunter3"), std::string::npos);
  s.Press(Key::kEnter);
  const std::string result =
      PageText({"  " + std::string(kRootTitle) + " > Show", "", "  Shown", "", "  env:PW unset"},
               ResultBar());
  ASSERT_EQ(WaitForScreen(s, result), result);
  s.Press(Key::kEscape);
  ASSERT_NO_FATAL_FAILURE(WaitForRootMenu());
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

TEST_F(InteractiveTest, VariableSetByACapturedRunReachesTheCommand) {
  ASSERT_NO_FATAL_FAILURE(Start(
      R"({"Title": "Set", "Cli": "true", "Success": "Set", "Args": [
        {"Name": "mode", "Title": "Mode", "Envar": "CONSOLE_MODE"}]},
      {"Title": "Console", "External": true, "Cli": )" +
          Json(Probe()) + "}",
      "Set", {{"PROBE_ENV", "CONSOLE_MODE"}}));
  TerminalSession& s = *session_;
  s.Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(TypeAnswer("slow"));
  s.Press(Key::kEnter);
  const std::string result =
      PageText({"  " + std::string(kRootTitle) + " > Set", "", "  Set"}, ResultBar());
  ASSERT_EQ(WaitForScreen(s, result), result);
  s.Press(Key::kEscape);
  ASSERT_NO_FATAL_FAILURE(WaitForRootMenu());
  ASSERT_NO_FATAL_FAILURE(
      RunInteractive({Key::kDown, Key::kEnter}, Probe(), "env:CONSOLE_MODE=slow\n"));
  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Console"));
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

// A key of the terminal that signals its whole foreground group, and how the command then ends.
struct InterruptCase {
  std::string name;
  std::string key;
  std::string error;
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

class InteractiveInterruptTest : public InteractiveTest,
                                 public ::testing::WithParamInterface<InterruptCase> {};

// The tool ignores the keys while the command runs, as system(3) does: only the command ends.
TEST_P(InteractiveInterruptTest, EndsOnlyTheCommand) {
  // No core image for the quit key, which would only slow the test down. The key is sent once the
  // command says it runs: a key that comes before has nobody to end.
  fixture_.WriteExecutable("ask.sh", "#!/bin/sh\nulimit -c 0\necho ready\nread -r line\n");
  ASSERT_NO_FATAL_FAILURE(
      Start(R"({"Title": "Stay"}, {"Title": "Ask", "External": true, "Cli": "./ask.sh"})", "Stay"));
  TerminalSession& s = *session_;
  const size_t mark = s.Output().size();
  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  const std::string announced = Separator() + "Executing ./ask.sh...\n\nready\n";
  ASSERT_TRUE(s.WaitFor([&] { return Since(s, mark).ends_with(announced); })) << Since(s, mark);
  s.Send(GetParam().key);
  // The terminal may echo the key first, so only what follows it is exact.
  const std::string closing = Closing(GetParam().error);
  ASSERT_TRUE(s.WaitFor([&] { return Since(s, mark).ends_with(closing); })) << Since(s, mark);
  EXPECT_FALSE(s.ExitStatus().has_value());
  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Ask"));
  EXPECT_EQ(SessionProcesses(s.Pid()), std::vector<pid_t>{s.Pid()});
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

INSTANTIATE_TEST_SUITE_P(Interactive, InteractiveInterruptTest,
                         ::testing::Values(InterruptCase{"CtrlC", "\x03", "signal: interrupt"},
                                           InterruptCase{"CtrlBackslash", "\x1c", "signal: quit"}),
                         [](const ::testing::TestParamInfo<InterruptCase>& info) {
                           return info.param.name;
                         });

class InteractiveFatalSignalTest : public InteractiveTest,
                                   public ::testing::WithParamInterface<int> {};

// A signal that ends the tool reaches the command too; the tool waits for the command and then
// ends with that signal, without the prompt or the restart.
TEST_P(InteractiveFatalSignalTest, ReachesTheCommandAndTheToolEndsAfterIt) {
  fixture_.WriteExecutable(
      "stubborn.sh",
      "#!/bin/sh\n"
      "leave() {\n"
      "  echo caught\n"
      "  i=0\n"
      "  while [ ! -e release ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
      "  exit 3\n"
      "}\n"
      "trap leave TERM HUP\n"
      "echo ready\n"
      "i=0\n"
      "while [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n");
  ASSERT_NO_FATAL_FAILURE(Start(
      R"({"Title": "Stay"}, {"Title": "Run", "External": true, "Cli": "./stubborn.sh"})", "Stay"));
  TerminalSession& s = *session_;
  const size_t mark = s.Output().size();
  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return Since(s, mark).ends_with("\n\nready\n"); })) << Since(s, mark);
  ASSERT_EQ(kill(s.Pid(), GetParam()), 0);
  ASSERT_TRUE(s.WaitFor([&] { return Since(s, mark).find("caught\n") != std::string::npos; }))
      << Since(s, mark);
  // The command has the signal and still runs: the tool waits for it.
  EXPECT_FALSE(s.ExitStatus().has_value());
  fixture_.WriteFile("release", "");
  EXPECT_EQ(s.WaitForExit(), 128 + GetParam()) << Since(s, mark);
  EXPECT_EQ(Since(s, mark).find("Press the Enter Key"), std::string::npos) << Since(s, mark);
}

INSTANTIATE_TEST_SUITE_P(Interactive, InteractiveFatalSignalTest,
                         ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == SIGTERM ? "Terminate" : "HangUp";
                         });

// How the tool was started, and so how it starts itself again.
struct RestartCase {
  std::string name;
  // Where the link to the tool lies, inside the fixture directory.
  std::string link;
  // Executed as given; "LINK" stands for the link's absolute path.
  std::string program;
  std::vector<std::string> args;
  // A directory of the fixture put in front of PATH; empty leaves PATH alone.
  std::string path_dir;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class InteractiveRestartTest : public InteractiveTest,
                               public ::testing::WithParamInterface<RestartCase> {};

TEST_P(InteractiveRestartTest, ComesBackThroughTheSameProgramWord) {
  namespace fs = std::filesystem;
  const RestartCase& c = GetParam();
  const std::string link = fixture_.Path(c.link);
  fs::create_directories(fs::path(link).parent_path());
  fs::create_symlink(VHTOOL_BINARY, link);
  SessionOptions options = ToolOptions(fixture_);
  options.program = c.program == "LINK" ? link : c.program;
  options.args = c.args;
  if (!c.path_dir.empty()) {
    options.env["PATH"] = fixture_.Path(c.path_dir) + ":" + options.env["PATH"];
  }
  ASSERT_NO_FATAL_FAILURE(
      StartWith(options,
                R"({"Title": "Stay"}, {"Title": "Console", "External": true, "Cli": )" +
                    Json(Probe() + " hello") + "}",
                "Stay"));
  TerminalSession& s = *session_;
  ASSERT_NO_FATAL_FAILURE(
      RunInteractive({Key::kDown, Key::kEnter}, Probe() + " hello", "arg:hello\n"));
  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Console"));
  EXPECT_EQ(SessionProcesses(s.Pid()), std::vector<pid_t>{s.Pid()});
  // Twice, so that the restarted instance restarts as well.
  ASSERT_NO_FATAL_FAILURE(
      RunInteractive({Key::kDown, Key::kEnter}, Probe() + " hello", "arg:hello\n"));
  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Console"));
  EXPECT_EQ(SessionProcesses(s.Pid()), std::vector<pid_t>{s.Pid()});
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

INSTANTIATE_TEST_SUITE_P(
    Interactive, InteractiveRestartTest,
    ::testing::Values(
        RestartCase{"AbsolutePathWithASpace", "dir with space/vhtool", "LINK", {}, ""},
        // Relative to the working directory, which the tool never changes.
        RestartCase{
            "RelativePathWithASpace", "dir with space/vhtool", "./dir with space/vhtool", {}, ""},
        // Started by a name alone, the tool is looked up in PATH again.
        RestartCase{"NameFoundInPath", "bin/vhtool", "/usr/bin/env", {"vhtool"}, "bin"},
        RestartCase{"NameFoundInADirectoryWithASpace",
                    "dir with space/vhtool",
                    "/usr/bin/env",
                    {"vhtool"},
                    "dir with space"}),
    [](const ::testing::TestParamInfo<RestartCase>& info) { return info.param.name; });

// The command runs in a process group of its own, which holds the terminal while it runs: the
// terminal's keys reach the command and nothing else. The tool has the terminal back afterwards.
TEST_F(InteractiveTest, CommandLeadsTheTerminalsForegroundGroup) {
  fixture_.WriteExecutable("ask.sh", "#!/bin/sh\necho $$ > ask.pid\necho ready\nread -r line\n");
  ASSERT_NO_FATAL_FAILURE(
      Start(R"({"Title": "Stay"}, {"Title": "Ask", "External": true, "Cli": "./ask.sh"})", "Stay"));
  TerminalSession& s = *session_;
  const size_t mark = s.Output().size();
  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return Since(s, mark).ends_with("\n\nready\n"); })) << Since(s, mark);
  const pid_t command = std::stoi(fixture_.ReadFile("ask.pid"));
  const std::optional<Groups> during = GroupsOf(command);
  ASSERT_TRUE(during.has_value());
  EXPECT_EQ(during->group, command);
  EXPECT_EQ(during->foreground, command);
  s.Type("done\r");
  ASSERT_TRUE(s.WaitFor([&] { return Since(s, mark).ends_with(Closing()); })) << Since(s, mark);
  const std::optional<Groups> tool = GroupsOf(s.Pid());
  ASSERT_TRUE(tool.has_value());
  EXPECT_EQ(tool->foreground, tool->group);
  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Ask"));
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

// A child that has taken the terminal and then fails to start the program leaves the terminal to
// a group that is gone: the tool takes it back, and reads the Enter itself.
TEST_F(InteractiveTest, TerminalIsTheToolsAgainAfterAFailedStart) {
  // Executable, but neither a program nor a script the kernel can start.
  fixture_.WriteExecutable("plain.txt", "just text\n");
  ASSERT_NO_FATAL_FAILURE(Start(
      R"({"Title": "Stay"}, {"Title": "Text", "External": true, "Cli": "./plain.txt"})", "Stay"));
  TerminalSession& s = *session_;
  ASSERT_NO_FATAL_FAILURE(RunInteractive({Key::kDown, Key::kEnter}, "./plain.txt", "",
                                         "fork/exec ./plain.txt: exec format error"));
  const std::optional<Groups> tool = GroupsOf(s.Pid());
  ASSERT_TRUE(tool.has_value());
  EXPECT_EQ(tool->foreground, tool->group);
  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Text"));
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

// The suspend key stops the command's group, which nobody could then continue while the tool
// waits for it: the tool continues it at once, so that the key changes nothing.
TEST_F(InteractiveTest, SuspendKeyLeavesTheCommandRunning) {
  fixture_.WriteExecutable("ask.sh", "#!/bin/sh\necho ready\nread -r line\necho \"got:$line\"\n");
  ASSERT_NO_FATAL_FAILURE(
      Start(R"({"Title": "Stay"}, {"Title": "Ask", "External": true, "Cli": "./ask.sh"})", "Stay"));
  TerminalSession& s = *session_;
  const size_t mark = s.Output().size();
  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return Since(s, mark).ends_with("\n\nready\n"); })) << Since(s, mark);
  s.Send("\x1a");
  s.Type("after\r");
  ASSERT_TRUE(s.WaitFor([&] {
    const std::string text = Since(s, mark);
    return text.find("got:after\n") != std::string::npos && text.ends_with(Closing());
  })) << Since(s, mark);
  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Ask"));
  EXPECT_EQ(SessionProcesses(s.Pid()), std::vector<pid_t>{s.Pid()});
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

// The pid a script wrote to `file` once the whole line is there.
std::optional<pid_t> WrittenPid(const Fixture& fixture, std::string_view file) {
  if (!fixture.Exists(file)) return std::nullopt;
  const std::string text = fixture.ReadFile(file);
  if (text.empty() || text.back() != '\n') return std::nullopt;
  return static_cast<pid_t>(std::stol(text));
}

bool Ended(pid_t pid) {
  const std::string stat = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t name_end = stat.rfind(')');
  return name_end == std::string::npos || stat.compare(name_end, 4, ") Z ") == 0 ||
         stat.compare(name_end, 4, ") X ") == 0;
}

// The line drops while a command that ignores SIGHUP and SIGTERM runs: its group gets both and
// SIGKILL after the grace period, and the tool ends; nothing is left running on a terminal nobody
// has.
TEST_F(InteractiveTest, CommandIgnoringHangUpAndTerminateEndsWithTheTerminal) {
  fixture_.WriteExecutable("deaf.sh",
                           "#!/bin/sh\n"
                           "trap '' HUP TERM\n"
                           "echo $$ > deaf.pid\n"
                           "echo ready\n"
                           "i=0\n"
                           "while [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n");
  ASSERT_NO_FATAL_FAILURE(Start(
      R"({"Title": "Stay"}, {"Title": "Deaf", "External": true, "Cli": "./deaf.sh"})", "Stay"));
  TerminalSession& s = *session_;
  const size_t mark = s.Output().size();
  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  ASSERT_TRUE(s.WaitFor([&] { return Since(s, mark).ends_with("\n\nready\n"); })) << Since(s, mark);
  const std::optional<pid_t> command = WrittenPid(fixture_, "deaf.pid");
  ASSERT_TRUE(command.has_value());
  s.CloseTerminal();
  const std::optional<int> status = s.WaitForExit(std::chrono::seconds(10));
  ASSERT_TRUE(status.has_value()) << "the tool still runs after its terminal closed";
  EXPECT_TRUE(*status == 0 || *status == 128 + SIGHUP) << "exit status " << *status;
  const bool gone = s.WaitForUnannounced([&] { return Ended(*command); }, std::chrono::seconds(2));
  if (!gone) ::kill(*command, SIGKILL);
  EXPECT_TRUE(gone) << "the command (pid " << *command << ") outlived the terminal";
}

// A shell run as the command gives the terminal to a job of its own and is killed meanwhile: the
// tool takes the terminal back from the job before it waits for Enter, as a shell would, so that
// the wait reads the Enter and the fresh instance runs in the foreground.
TEST_F(InteractiveTest, TerminalIsTakenBackFromAJobTheCommandLeftHoldingIt) {
  fixture_.WriteExecutable("jobs.sh",
                           "#!/bin/sh\n"
                           "set -m\n"
                           "echo $$ > shell.pid\n"
                           "sleep 30 &\n"
                           "echo $! > job.pid\n"
                           "fg >/dev/null\n");
  ASSERT_NO_FATAL_FAILURE(Start(
      R"({"Title": "Stay"}, {"Title": "Jobs", "External": true, "Cli": "./jobs.sh"})", "Stay"));
  TerminalSession& s = *session_;
  const size_t mark = s.Output().size();
  s.Press(Key::kDown);
  s.Press(Key::kEnter);
  std::optional<pid_t> shell;
  std::optional<pid_t> job;
  ASSERT_TRUE(s.WaitForUnannounced([&] {
    shell = WrittenPid(fixture_, "shell.pid");
    job = WrittenPid(fixture_, "job.pid");
    const std::optional<Groups> tool = GroupsOf(s.Pid());
    return shell && job && tool && tool->foreground == *job;
  })) << "the job never held the terminal\n"
      << Since(s, mark);
  ASSERT_EQ(::kill(*shell, SIGKILL), 0);
  ASSERT_TRUE(s.WaitFor([&] { return Since(s, mark).ends_with(Closing("signal: killed")); }))
      << Since(s, mark);
  const std::optional<Groups> tool = GroupsOf(s.Pid());
  ASSERT_TRUE(tool.has_value());
  EXPECT_EQ(tool->foreground, tool->group);
  // Still waiting for the Enter: no fresh menu until it comes.
  EXPECT_FALSE(s.AltScreen());
  EXPECT_FALSE(s.ExitStatus().has_value());
  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Jobs"));
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
  ::kill(*job, SIGKILL);
}

// A command that leaves the terminal raw and without echo: the modes from before it come back
// before the wait for Enter (which the terminal sends as a carriage return, a line feed only in
// line mode), and the terminal is in them again when the tool ends, not in the ones the command
// left for the instance after it.
TEST_F(InteractiveTest, ModesLeftByTheCommandAreNotKept) {
  ASSERT_NO_FATAL_FAILURE(Start(
      R"({"Title": "Stay"}, {"Title": "Raw", "External": true, "Cli": "stty raw -echo"})", "Stay"));
  TerminalSession& s = *session_;
  ASSERT_NO_FATAL_FAILURE(RunInteractive({Key::kDown, Key::kEnter}, "stty raw -echo", ""));
  EXPECT_TRUE(LineMode(s.Modes().value())) << DescribeModes(s.Modes());
  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Raw"));
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
  EXPECT_TRUE(LineMode(s.Modes().value())) << DescribeModes(s.Modes());
}

// The modes from before the first start reach the instances after it, and are what the last of
// them gives back.
TEST_F(InteractiveTest, ModesFromBeforeTheFirstStartAreGivenBackAfterARestart) {
  termios first = FreshTerminalModes();
  first.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  first.c_cc[VKILL] = 0x0b;
  const std::string cli = Probe() + " ran";
  SessionOptions options = ToolOptions(fixture_);
  options.modes = first;
  ASSERT_NO_FATAL_FAILURE(StartWith(
      options,
      R"({"Title": "Stay"}, {"Title": "Console", "External": true, "Cli": )" + Json(cli) + "}",
      "Stay"));
  TerminalSession& s = *session_;
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_NO_FATAL_FAILURE(RunInteractive({Key::kDown, Key::kEnter}, cli, "arg:ran\n"));
    ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Console"));
  }
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
  const std::optional<termios> modes = s.Modes();
  ASSERT_TRUE(modes.has_value());
  EXPECT_EQ(modes->c_lflag & ECHO, 0u) << DescribeModes(modes);
  EXPECT_EQ(modes->c_cc[VKILL], 0x0b);
}

// Where the restart's record once travelled, and what a hand-made value there would do if it were
// taken: modes with another interrupt key and without echo.
struct ForgedVariableCase {
  std::string name;
  std::string variable;
  std::string value;
};

std::ostream& operator<<(std::ostream& out, const ForgedVariableCase& c) { return out << c.name; }

std::string ForgedModesRecord(const std::string& how) {
  termios forged = FreshTerminalModes();
  forged.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  forged.c_cc[VINTR] = 'a';
  std::string value = EncodeRestartRecord({forged, std::nullopt});
  // Where the modes end in the record.
  const size_t modesEnd = value.find(';', value.find(';') + 1);
  if (how == "LastDigitMissing") {
    value.erase(modesEnd - 1, 1);
  } else if (how == "FieldAdded") {
    value.insert(modesEnd, ":00");
  } else if (how == "CapitalDigits") {
    std::transform(value.begin(), value.end(), value.begin(),
                   [](char c) { return std::toupper(c); });
  } else if (how == "OtherLayout") {
    value[0] = '9';
  }
  return value;
}

class InteractiveCarriedModeTest : public InteractiveTest,
                                   public ::testing::WithParamInterface<ForgedVariableCase> {};

// Only the tool hands its fresh instance the modes to give back: a value in the environment, well
// made or not, under any name the record ever had, is ignored, and the modes the tool finds are the
// ones it gives back.
TEST_P(InteractiveCarriedModeTest, ForgedValueIsIgnored) {
  const ForgedVariableCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(R"({"Title": "Stay"})", "Stay", {{c.variable, c.value}}));
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
  const std::optional<termios> modes = session_->Modes();
  ASSERT_TRUE(modes.has_value());
  EXPECT_TRUE(LineMode(*modes)) << DescribeModes(modes);
  EXPECT_EQ(modes->c_cc[VINTR], FreshTerminalModes().c_cc[VINTR]);
}

INSTANTIATE_TEST_SUITE_P(
    Interactive, InteractiveCarriedModeTest,
    ::testing::Values(
        ForgedVariableCase{"WellMade", "VHTOOL_RESTART", ForgedModesRecord("")},
        ForgedVariableCase{"LastDigitMissing", "VHTOOL_RESTART",
                           ForgedModesRecord("LastDigitMissing")},
        ForgedVariableCase{"FieldAdded", "VHTOOL_RESTART", ForgedModesRecord("FieldAdded")},
        ForgedVariableCase{"CapitalDigits", "VHTOOL_RESTART", ForgedModesRecord("CapitalDigits")},
        ForgedVariableCase{"OtherLayout", "VHTOOL_RESTART", ForgedModesRecord("OtherLayout")},
        ForgedVariableCase{"NotModesAtAll", "VHTOOL_RESTART", "stty sane"},
        ForgedVariableCase{"TerminalModeVariable", "VHTOOL_TERMINAL_MODE", "intr=a -echo"},
        ForgedVariableCase{"TerminalModeVariableAsRecord", "VHTOOL_TERMINAL_MODE",
                           ForgedModesRecord("")}),
    [](const ::testing::TestParamInfo<ForgedVariableCase>& info) { return info.param.name; });

// A command line with escape sequences in it, and what the tool writes of it.
struct UnsafeTextCase {
  std::string name;
  std::string cli;
  // The command line as the announcement shows it.
  std::string shown;
  std::string error;
};

void PrintTo(const UnsafeTextCase& c, std::ostream* os) { *os << c.name; }

class InteractiveUnsafeTextTest : public InteractiveTest,
                                  public ::testing::WithParamInterface<UnsafeTextCase> {};

// The announcement and the failure quote the menu definition on the terminal itself: a clipboard
// write, a title, a screen clearing or a C1 control in them reach it as nothing.
TEST_P(InteractiveUnsafeTextTest, EscapeSequencesDoNotReachTheTerminal) {
  const UnsafeTextCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(
      R"({"Title": "Stay"}, {"Title": "Console", "External": true, "Cli": )" + Json(c.cli) + "}",
      "Stay"));
  TerminalSession& s = *session_;
  const size_t mark = s.Output().size();
  ASSERT_NO_FATAL_FAILURE(RunInteractive({Key::kDown, Key::kEnter}, c.shown, "", c.error));
  const std::string written = s.Output().substr(mark);
  for (std::string_view unsafe : {"\x1b]", "\x1b[31m", "\x07", "\xc2\x9b", "\xc2\x9d", "owned"}) {
    EXPECT_EQ(written.find(unsafe), std::string::npos) << testing::PrintToString(written);
  }
  ASSERT_NO_FATAL_FAILURE(ReturnToMenu("Console"));
  ASSERT_NO_FATAL_FAILURE(EscapeEndsTheTool());
}

INSTANTIATE_TEST_SUITE_P(
    Interactive, InteractiveUnsafeTextTest,
    ::testing::Values(
        // true ignores its words, so that all the terminal gets of them is the announcement.
        UnsafeTextCase{"InTheAnnouncement",
                       "true \x1b]52;c;b3duZWQ=\x07 \x1b]2;owned\x1b\\ \x1b[2J\x1b[31m "
                       "\xc2\x9b"
                       "2J\xc2\x9d"
                       "0;owned\xc2\x9c \rend",
                       "true     end", ""},
        UnsafeTextCase{"InTheFailure", "\x1b]0;owned\x07no-such-command-e2e", "no-such-command-e2e",
                       "exec: \"no-such-command-e2e\": executable file not found in $PATH"}),
    [](const ::testing::TestParamInfo<UnsafeTextCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vhtool::e2e

#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_session.h"

namespace vhtool::e2e {

// The smallest properties file the tool starts with.
inline constexpr std::string_view kDefaultProperties =
    "[General]\n"
    "base_stack_name = Demo\n"
    "base_stack_key = demo-key\n";

// A fresh working directory for one run of the tool, removed with everything in it on destruction.
class Fixture {
 public:
  Fixture();
  ~Fixture();

  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  const std::string& Dir() const { return dir_; }
  // Absolute path of a file inside the directory.
  std::string Path(std::string_view relative) const;

  // Writes a file (relative to the directory), creating parent directories; replaces old content.
  void WriteFile(std::string_view relative, std::string_view content) const;
  // The same, and lets its owner run the file: for a script the tool is to start.
  void WriteExecutable(std::string_view relative, std::string_view content) const;
  void WriteProperties(std::string_view text = kDefaultProperties) const;
  // vhtool/vhtool.json
  void WriteConfig(std::string_view json) const;

  bool Exists(std::string_view relative) const;
  // Throws std::runtime_error when the file cannot be read.
  std::string ReadFile(std::string_view relative) const;

 private:
  std::string dir_;
};

// Runs the tool in the fixture directory with a small fixed environment (TERM, LANG, HOME, PATH);
// callers may change or add entries before starting the session.
SessionOptions ToolOptions(const Fixture& fixture);

// The row's text without its trailing blanks. The wall time that a result page's bar ends with
// differs from run to run: its digits read as '#' (see ResultBar); RawRow keeps them.
std::string TrimmedRow(const TerminalSession& session, int y);
std::string RawRow(const TerminalSession& session, int y);
// The first row that holds exactly the page line `line`: the margin of two columns, the line, and
// nothing else.
std::optional<int> FindLine(const TerminalSession& session, std::string_view line);
// The screen's text, each row without its trailing blanks, rows joined by '\n'. Comparing whole
// pages this way makes gtest print a line diff when a page is not what a test expects.
std::string TrimmedScreen(const TerminalSession& session);
// The screen's text with a mark "{fg/bg}" or "{fg/bg/b}" (b for bold) before every cell whose
// style differs from the cell before it in the row, and at each row's start. Every cell is in it,
// so two equal results mean the same cells in the same styles.
std::string StyledScreen(const TerminalSession& session);
// What TrimmedScreen gives for a page of the tool: the rows of top from the first row on, blank
// rows below them, and bar on the last row.
std::string PageText(const std::vector<std::string>& top, std::string_view bar, int rows = 24);
// The rows drawn in the highlight style (page titles and the entry under the cursor), judged by
// the first cell of page text and the row's last cell, which the highlight's padding reaches.
std::vector<int> HighlightedRows(const TerminalSession& session);
// Waits until TrimmedScreen equals expected; returns the last TrimmedScreen, for an EXPECT_EQ
// that shows the difference after a timeout.
std::string WaitForScreen(TerminalSession& session, const std::string& expected,
                          std::chrono::milliseconds timeout = kDefaultTimeout);
// The same for StyledScreen.
std::string WaitForStyledScreen(TerminalSession& session, const std::string& expected,
                                std::chrono::milliseconds timeout = kDefaultTimeout);
// Presses Ctrl-L, which makes the tool repaint the whole screen, and waits until the repaint has
// begun to arrive. The tool handles keys in order, so every key sent before has been handled and
// drawn by then; a key that should change nothing can be checked without waiting blindly.
bool PressCtrlLAndWaitForRepaint(TerminalSession& session,
                                 std::chrono::milliseconds timeout = kDefaultTimeout);

// What every page of the tool on the default properties shows.
inline constexpr std::string_view kRootTitle = "Demo Frequently Run Commands";
inline constexpr std::string_view kExitBar = "  Press ESC to exit";
// The bar while a captured command runs, and once a stop of it is asked for.
inline constexpr std::string_view kRunBar = "  Press ESC to stop the command";
inline constexpr std::string_view kStoppingBar = "  Stopping: press ESC again to kill it now";
inline constexpr std::string_view kBackBar = "  Press ESC to go back";
inline constexpr std::string_view kYesNoBar = "  Press Y for yes or N for No, ESC to cancel";
inline constexpr std::string_view kValueBar =
    "  Type your answer and press ENTER to continue, or ESC to cancel";
inline constexpr std::string_view kBlock = "\u2588";

// The input position at (x, y) as a terminal that shows its cursor has it: that cursor, visible
// there, on a cell the tool left blank, with no cursor of its own drawn in it.
inline bool InputPositionAt(const TerminalSession& s, int x, int y) {
  const Cell cell = s.At(x, y);
  return s.CursorVisible() && s.Cursor() == Position{x, y} && cell.text == " " && !cell.reverse;
}
// What the tool writes when it leaves the alternate screen.
inline constexpr std::string_view kLeaveAltScreen = "\x1b[?1049l";

// The title row of a page opened from the root menu: the root title, the option and, while the
// tool asks for one, the argument.
std::string Title(std::string_view option, std::string_view argument = "");
// The page a finished run leaves: title, the description line when there is one, and the output
// rows as the page shows them (each already cut at the right margin).
std::string ResultPage(std::string_view option, std::string_view description,
                       const std::vector<std::string>& rows, std::string_view bar);
// The same with the bar of a command that ended with exit status 0.
std::string ResultPage(std::string_view option, std::string_view description,
                       const std::vector<std::string>& rows);
// The bar of a result page, as TrimmedRow gives it, for a command that ended as `status` tells
// ("exit 0", "signal: terminated") after a time of one digit before the point; an empty status
// gives the bar of a command that never started.
std::string ResultBar(std::string_view status = "exit 0");
// The root page's rows above its entries on 80 columns, as TrimmedScreen gives them: the title row
// for the stack named in `title`, the banner with its welcome sentence, and their blank rows.
std::vector<std::string> RootHeaderRows(std::string_view title = kRootTitle);
// What TrimmedScreen gives for the root page on 80x24: the title row for the stack named in
// `title`, the banner with its welcome sentence, then `rows` as drawn (margin included, trailing
// blanks left out) and the exit bar.
std::string RootMenuPage(const std::vector<std::string>& rows, std::string_view title = kRootTitle);
// The rows the root menu's problem line ("error: " and `problem`) takes on 80 columns, as
// TrimmedScreen gives them: 76 columns of text each, between the margins.
std::vector<std::string> ProblemRows(const std::string& problem);
// The root menu fully drawn with the cursor on the entry `line`.
bool RootMenuWithCursorOn(const TerminalSession& session, std::string_view line);

// The tool has left the alternate screen and shows the cursor again; with `output_mark`, it also
// wrote the sequence that leaves the alternate screen after that point of its output.
inline void ExpectTerminalGivenBack(const TerminalSession& session,
                                    std::optional<size_t> output_mark = std::nullopt) {
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.CursorVisible());
  if (output_mark.has_value()) {
    EXPECT_NE(session.Output().find(kLeaveAltScreen, *output_mark), std::string::npos)
        << "the alternate screen was never left";
  }
}

#ifdef VHTOOL_PROBE
// The program that reports the words and variables it was started with.
inline std::string Probe() { return VHTOOL_PROBE; }
#endif

// The base of the test fixtures that run the tool once: its directory and its session. The session
// is declared last, so it ends (and the tool with it) before the directory goes.
class ToolTest : public ::testing::Test {
 protected:
  // Writes the default properties and the menu, then starts the tool with `options`.
  void StartTool(std::string_view menu_json, const SessionOptions& options) {
    fixture_.WriteProperties();
    fixture_.WriteConfig(menu_json);
    session_ = std::make_unique<TerminalSession>(options);
  }
  void StartTool(std::string_view menu_json) { StartTool(menu_json, ToolOptions(fixture_)); }

  TerminalSession& s() { return *session_; }

  Fixture fixture_;
  std::unique_ptr<TerminalSession> session_;
};

// Whether the machine has a terminal description of that name, for tests that run on several.
bool TerminfoEntryExists(const std::string& term);

// A JSON string literal, quotes included.
std::string Json(std::string_view text);

// `text` as a regular expression that matches it alone.
std::string RegexQuoted(const std::string& text);

}  // namespace vhtool::e2e

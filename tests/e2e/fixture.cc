#include "fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "hidden_directory.h"

namespace vhtool::e2e {
namespace {

namespace fs = std::filesystem;

// A test that takes permissions away (to provoke write errors) must not leave the tree behind.
void MakeRemovable(const fs::path& root) {
  // The root comes first, because the iterator cannot list a directory it may not read. In the
  // loop, a directory gets its permissions back before the increment that descends into it.
  std::error_code ec;
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code ignored;
    // Setting permissions follows a symbolic link, so it would change the target, which may lie
    // outside the tree.
    if (it->is_symlink(ignored)) continue;
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
}

}  // namespace

Fixture::Fixture() {
  const char* tmp = getenv("TMPDIR");
  // Absolute, because the tool runs with the directory as its working directory.
  fs::path base = fs::absolute((tmp != nullptr && *tmp != '\0') ? fs::path(tmp) : fs::path("/tmp"));
  std::string pattern = (base / "vhtool-e2e-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy of
  // the pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  dir_ = buffer.data();
}

Fixture::~Fixture() {
  // Errors go into ec because a destructor must not throw. Permissions are repaired only if the
  // first removal fails, and a failure of the second is ignored.
  std::error_code ec;
  fs::remove_all(dir_, ec);
  if (ec) {
    MakeRemovable(dir_);
    fs::remove_all(dir_, ec);
  }
}

std::string Fixture::Path(std::string_view relative) const {
  // Joining an absolute path to dir_ would discard dir_ and point outside the fixture, and an
  // empty one would name no file, so both throw.
  fs::path rel(relative);
  if (rel.empty() || rel.is_absolute()) {
    throw std::invalid_argument("Fixture: expected a relative path, got '" + std::string(relative) +
                                "'");
  }
  return (fs::path(dir_) / rel).string();
}

void Fixture::WriteFile(std::string_view relative, std::string_view content) const {
  fs::path path = Path(relative);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Closing flushes the buffered bytes, so the check has to come after it to see a write that
  // fails late, such as on a full disk.
  out.close();
  if (!out) throw std::runtime_error("Fixture: cannot write " + path.string());
}

void Fixture::WriteExecutable(std::string_view relative, std::string_view content) const {
  WriteFile(relative, content);
  fs::permissions(Path(relative), fs::perms::owner_exec, fs::perm_options::add);
}

void Fixture::WriteProperties(std::string_view text) const { WriteFile("properties.ini", text); }

void Fixture::WriteConfig(std::string_view json) const { WriteFile("vhtool/vhtool.json", json); }

// An error while looking the path up does not throw, but an empty or absolute path still does,
// through Path.
bool Fixture::Exists(std::string_view relative) const {
  std::error_code ec;
  return fs::exists(Path(relative), ec);
}

std::string Fixture::ReadFile(std::string_view relative) const {
  std::string path = Path(relative);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Fixture: cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RawRow(const TerminalSession& session, int y) {
  std::string row = session.Row(y);
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

std::string TrimmedRow(const TerminalSession& session, int y) {
  std::string row = RawRow(session, y);
  static const std::regex kRunTime(R"( \| [^|]* (in|after) ([0-9]+\.[0-9]) s)");
  std::smatch time;
  if (std::regex_search(row, time, kRunTime)) {
    const auto from = static_cast<std::size_t>(time.position(2));
    for (std::size_t i = from; i < from + static_cast<std::size_t>(time.length(2)); ++i) {
      if (row[i] != '.') row[i] = '#';
    }
  }
  return row;
}

std::optional<int> FindLine(const TerminalSession& session, std::string_view line) {
  // The whole row must match: looking for "Restart" passes over a row that reads "Restart one".
  const std::string wanted = "  " + std::string(line);
  for (int y = 0; y < session.Rows(); ++y) {
    if (TrimmedRow(session, y) == wanted) return y;
  }
  return std::nullopt;
}

std::string TrimmedScreen(const TerminalSession& session) {
  std::string screen;
  for (int y = 0; y < session.Rows(); ++y) {
    if (y > 0) screen += '\n';
    screen += TrimmedRow(session, y);
  }
  return screen;
}

std::string StyledScreen(const TerminalSession& session) {
  std::string screen;
  for (int y = 0; y < session.Rows(); ++y) {
    // Empty at the start of each row, so the first cell always gets a mark. A bold cell with fg 17
    // and bg 15 is marked "{17/15/b}".
    std::string last_mark;
    for (int x = 0; x < session.Cols(); ++x) {
      Cell cell = session.At(x, y);
      std::string mark = "{";
      mark += std::to_string(cell.fg);
      mark += '/';
      mark += std::to_string(cell.bg);
      mark += cell.bold ? "/b}" : "}";
      if (mark != last_mark) screen += mark;
      last_mark = mark;
      screen += cell.text;
    }
    screen += '\n';
  }
  return screen;
}

std::string PageText(const std::vector<std::string>& top, std::string_view bar, int rows) {
  std::vector<std::string> lines(static_cast<size_t>(rows));
  for (size_t i = 0; i < top.size() && i < lines.size(); ++i) lines[i] = top[i];
  lines.back() = bar;
  std::string page;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) page += '\n';
    page += lines[i];
  }
  return page;
}

std::vector<int> HighlightedRows(const TerminalSession& session) {
  // Color and weight must all match, at both ends of the row, so text that is merely bold does not
  // count.
  auto highlighted = [](const Cell& cell) { return cell.fg == 17 && cell.bg == 15 && cell.bold; };
  std::vector<int> rows;
  for (int y = 0; y < session.Rows(); ++y) {
    // Page text starts after the margin of two columns.
    if (highlighted(session.At(2, y)) && highlighted(session.At(session.Cols() - 1, y))) {
      rows.push_back(y);
    }
  }
  return rows;
}

std::string WaitForScreen(TerminalSession& session, const std::string& expected,
                          std::chrono::milliseconds timeout) {
  // The result of WaitFor is not needed: the screen is read again below, and the caller compares
  // that.
  session.WaitFor([&] { return TrimmedScreen(session) == expected; }, timeout);
  return TrimmedScreen(session);
}

std::string WaitForStyledScreen(TerminalSession& session, const std::string& expected,
                                std::chrono::milliseconds timeout) {
  session.WaitFor([&] { return StyledScreen(session) == expected; }, timeout);
  return StyledScreen(session);
}

bool PressCtrlLAndWaitForRepaint(TerminalSession& session, std::chrono::milliseconds timeout) {
  // The terminal's "clear" capability, which a full repaint starts with.
  static constexpr std::string_view kClearScreen = "\x1b[2J";
  // Taken before the key is sent: a clear sequence from earlier drawing is then not mistaken for
  // the repaint, and a fast repaint is not missed.
  const size_t mark = session.Output().size();
  session.Press(Key::kCtrlL);
  return session.WaitFor(
      [&] { return session.Output().find(kClearScreen, mark) != std::string::npos; }, timeout);
}

SessionOptions ToolOptions(const Fixture& fixture) {
  SessionOptions options;
#ifdef VHTOOL_BINARY
  options.program = VHTOOL_BINARY;
#endif
  options.cwd = fixture.Dir();
  // HOME is the fixture directory, so files in the real user's home do not affect a test.
  options.env = {
      {"TERM", "xterm-256color"},
      {"LANG", "C.UTF-8"},
      {"HOME", fixture.Dir()},
      {"PATH", "/usr/local/bin:/usr/bin:/bin"},
  };
  // The tool reads the machine's default files before the fixture's; the test's own must win.
  if (DirectoryExists(kToolDefaultDir)) options.hidden_dir = kToolDefaultDir;
  return options;
}

// Title("Restart one", "Unit") gives "  Demo Frequently Run Commands > Restart one > Unit".
std::string Title(std::string_view option, std::string_view argument) {
  std::string title = "  " + std::string(kRootTitle) + " > " + std::string(option);
  if (!argument.empty()) title += " > " + std::string(argument);
  return title;
}

std::string ResultBar(std::string_view status) {
  if (status.empty()) return std::string(kBackBar);
  return std::string(kBackBar) + " | " + std::string(status) +
         (status.starts_with("exit ") ? " in " : " after ") + "#.# s";
}

std::string ResultPage(std::string_view option, std::string_view description,
                       const std::vector<std::string>& rows) {
  return ResultPage(option, description, rows, ResultBar());
}

std::string ResultPage(std::string_view option, std::string_view description,
                       const std::vector<std::string>& rows, std::string_view bar) {
  std::vector<std::string> top = {Title(option), ""};
  if (!description.empty()) {
    top.push_back("  " + std::string(description));
    top.push_back("");
  }
  // An empty row gets no margin, since TrimmedRow would strip those blanks from the real screen
  // too.
  for (const std::string& row : rows) top.push_back(row.empty() ? "" : "  " + row);
  return PageText(top, bar);
}

std::vector<std::string> RootHeaderRows(std::string_view title) {
  // These ten rows put the first menu entry on row 10, counted from 0. The welcome sentence breaks
  // inside a word because its line is cut at 76 characters, which leaves two of the 80 columns
  // free on each side.
  return {
      "  " + std::string(title),
      "",
      "  __  __       _              _",
      "  \\ \\/ /__ _ _| |_  _ _ _  __| |",
      "   \\  / _ \\ '_| | || | ' \\/ _` |",
      "    \\/\\___/_| |_|\\_,_|_||_\\__,_|",
      "",
      "  Welcome to Vorlund Helper Tool (0.1.0), please select from the list below wh",
      "  at activities you would like to perform",
      "",
  };
}

std::string RootMenuPage(const std::vector<std::string>& rows, std::string_view title) {
  std::vector<std::string> top = RootHeaderRows(title);
  // The entries are added as they are, with their margin already in them, unlike the rows given to
  // ResultPage.
  top.insert(top.end(), rows.begin(), rows.end());
  return PageText(top, kExitBar);
}

std::vector<std::string> ProblemRows(const std::string& problem) {
  const std::string line = "error: " + problem;
  std::vector<std::string> rows;
  for (size_t at = 0; at < line.size(); at += 76) {
    const std::string row = "  " + line.substr(at, 76);
    rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
  }
  return rows;
}

bool RootMenuWithCursorOn(const TerminalSession& session, std::string_view line) {
  std::optional<int> row = FindLine(session, line);
  // The test for a found row comes first, so that *row is valid further on. The highlight list
  // must be exactly the title and this entry, so a half-drawn move with two entries highlighted
  // does not pass.
  return row.has_value() && TrimmedRow(session, 0) == "  " + std::string(kRootTitle) &&
         TrimmedRow(session, session.Rows() - 1) == kExitBar &&
         HighlightedRows(session) == std::vector<int>{0, *row};
}

std::string RegexQuoted(const std::string& text) {
  return std::regex_replace(text, std::regex(R"([.()\[\]?*+^$|\\{}])"), R"(\$&)");
}

std::string Json(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      // An escape takes six characters and the terminating null, so eight bytes are enough.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool TerminfoEntryExists(const std::string& term) {
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    struct stat info {};
    const std::string path = std::string(dir) + "/" + term.substr(0, 1) + "/" + term;
    if (::stat(path.c_str(), &info) == 0) return true;
  }
  return false;
}

}  // namespace vhtool::e2e

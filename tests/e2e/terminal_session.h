#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace vhtool::e2e {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kDefaultTimeout = 5s;

// How Row, Screen and Find show the terminal's visible cursor on a blank cell.
inline constexpr std::string_view kCursorBlock = "\u2588";

// What one screen cell shows.
struct Cell {
  // UTF-8 text of the cell; "" for the second cell of a wide character.
  std::string text;
  // Palette index, or -1 when the colour is the terminal default or a direct (RGB) colour.
  int fg = -1;
  int bg = -1;
  // 0xRRGGBB when the program chose a direct colour, -1 otherwise.
  int fg_rgb = -1;
  int bg_rgb = -1;
  bool bold = false;
  bool underline = false;
  bool italic = false;
  bool reverse = false;
  int width = 1;
};

struct Position {
  int x = 0;
  int y = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

struct SessionOptions {
  // Executed as given (no PATH search), so it must be a path.
  std::string program;
  // argv[1..]; argv[0] is the program.
  std::vector<std::string> args;
  // Empty keeps the current directory.
  std::string cwd;
  // The complete environment of the program; nothing is inherited.
  std::map<std::string, std::string> env;
  // A directory the program must not see: covered by an empty one in a mount namespace of the
  // program's own (see hidden_directory.h). Empty: the program sees the machine as it is.
  std::string hidden_dir;
  // A directory shown as /dev to the program, in a mount namespace of its own (CoverDevInChild in
  // hidden_directory.h); it must hold an empty directory "pts", and may hold empty files "null" and
  // "tty" for the machine's /dev/null and /dev/tty. Empty: /dev as it is.
  std::string dev_dir;
  int cols = 80;
  int rows = 24;
  // The terminal's modes when the program starts; none: a fresh pseudo-terminal's.
  std::optional<termios> modes;
};

enum class Key {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kEnter,
  kEscape,
  kBackspace,
  kTab,
  kBackTab,
  kCtrlL,
};

// Runs a program in a pseudo-terminal and keeps a model of the screen a user would see.
// Single-threaded: output is only read while one of the Wait* functions (or a blocked Send) runs,
// so the screen stays still between calls and assertions see a stable state.
class TerminalSession {
 public:
  explicit TerminalSession(const SessionOptions& options);
  // Kills (SIGKILL, whole process group) and reaps the program if it is still running.
  ~TerminalSession();

  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Raw bytes to the program. Reads output meanwhile so a program that writes while we write
  // cannot deadlock us; throws std::runtime_error if the program stops reading for kDefaultTimeout.
  // Bytes sent after the program closed its terminal are dropped.
  void Send(std::string_view bytes);
  // Sends what the terminal sends for the key, honouring the cursor-key mode the program set.
  void Press(Key key);
  void Type(std::string_view utf8);
  // Changes the window size; the program gets SIGWINCH.
  void Resize(int cols, int rows);
  // Closes the terminal's master side, as a terminal emulator or an SSH server does when its
  // window or connection goes away: the program's side hangs up. The screen keeps what it showed,
  // nothing more is read or sent (Resize throws), and WaitForExit and ExitStatus keep working.
  void CloseTerminal();

  // Reads output until condition() holds (checked first and after every chunk) or the timeout
  // passes. Returns the last result of condition().
  bool WaitFor(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = kDefaultTimeout);
  // The same for a condition that no output announces, such as a file a command writes or a
  // process gone: WaitFor looks again only when output arrives, so this looks every few
  // milliseconds while it reads the output on, and after the program has ended as well.
  bool WaitForUnannounced(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout = kDefaultTimeout);
  // Text within one row of the screen.
  bool WaitForText(std::string_view text, std::chrono::milliseconds timeout = kDefaultTimeout);
  // Reads output until the program exits and its last output is in; the exit status, or 128+signal
  // when a signal ended it. nullopt on timeout (the program keeps running).
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = kDefaultTimeout);
  // The exit status once an exit was observed, nullopt before.
  std::optional<int> ExitStatus() const { return exit_status_; }
  pid_t Pid() const { return pid_; }

  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  // The row as UTF-8, trailing blanks kept, each wide character once. The visible cursor on a
  // blank cell with a background of the program's (an input line) reads as kCursorBlock, as a block
  // cursor shows it; At gives the cell as the program left it.
  std::string Row(int y) const;
  // All rows joined by '\n'.
  std::string Screen() const;
  Cell At(int x, int y) const;
  // The cell position where text first appears (within one row, scanning top to bottom).
  std::optional<Position> Find(std::string_view text) const;
  bool Contains(std::string_view text) const { return Find(text).has_value(); }
  Position Cursor() const;
  bool AltScreen() const { return alt_screen_; }
  bool CursorVisible() const { return cursor_visible_; }
  // Every byte the program wrote so far, unprocessed.
  const std::string& Output() const { return output_; }
  // The terminal's modes as the program side has them now (read through the master side, which
  // Linux answers with the modes of the program's side), also after the program has ended;
  // nullopt once the terminal is closed.
  std::optional<termios> Modes() const;

 private:
  class Fd {
   public:
    Fd() = default;
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // Takes ownership of fd, closing the one held before.
    void reset(int fd);
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

   private:
    int fd_ = -1;
  };
  struct VTermDeleter {
    void operator()(VTerm* vt) const;
  };
  using Clock = std::chrono::steady_clock;

  friend struct SessionCallbacks;

  // Blocks until output arrives, the program exits or the deadline passes, and takes in what came.
  void Pump(Clock::time_point deadline);
  // Reads one chunk from the master; false when nothing was available.
  bool ReadChunk();
  void TryReap();
  void FlushToProgram();
  std::string RowText(int y, std::vector<int>* columns) const;
  void CheckPosition(int x, int y) const;

  int cols_;
  int rows_;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::optional<int> exit_status_;
  Fd master_;
  Fd pidfd_;
  bool eof_ = false;
  std::unique_ptr<VTerm, VTermDeleter> vt_;
  VTermScreen* screen_ = nullptr;
  bool alt_screen_ = false;
  bool cursor_visible_ = true;
  std::string output_;
  std::string to_program_;
  bool flushing_ = false;
};

}  // namespace vhtool::e2e

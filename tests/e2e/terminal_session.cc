#include "terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "c_strings.h"
#include "hidden_directory.h"

namespace vhtool::e2e {
namespace {

// Without a pidfd an exit can only be noticed by asking now and then.
constexpr std::chrono::milliseconds kReapPollInterval = 10ms;
// Output still buffered when the program exits arrives at once; this only bounds the wait when a
// left-over grandchild keeps the terminal open.
constexpr std::chrono::milliseconds kDrainGrace = 200ms;

// Reads errno at the moment of the call, so cleanup between the failure and this call has to save
// and restore it.
[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Encodes one code point in one to four bytes. U+20AC takes the three-byte branch: 0xE0|2, 0x80|2
// and 0x80|0x2C give E2 82 AC.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// libvterm marks the column to the right of a wide character with -1 in chars[0]. This must be
// tested before the value is taken for a code point.
bool IsSecondHalfOfWide(const VTermScreenCell& cell) {
  return cell.chars[0] == static_cast<uint32_t>(-1);
}

// Text of a cell; a blank for an empty cell so that rows keep their columns.
std::string CellText(const VTermScreenCell& cell) {
  // Empty and not a blank, so that a wide character contributes its text once although it fills
  // two columns.
  if (IsSecondHalfOfWide(cell)) return "";
  if (cell.chars[0] == 0) return " ";
  std::string text;
  // A cell holds a base character followed by its combining marks. The list ends at a zero or,
  // when full, at the array's end, so both limits are needed.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    AppendUtf8(text, cell.chars[i]);
  }
  return text;
}

// Sets at most one of index and rgb; both stay -1 for a default colour. The default has to be
// ruled out first, because such a colour still carries an indexed or RGB value that would
// otherwise be reported as the program's choice.
void DecodeColor(const VTermColor& color, bool is_default, int& index, int& rgb) {
  index = -1;
  rgb = -1;
  if (is_default) return;
  if (VTERM_COLOR_IS_INDEXED(&color)) {
    index = color.indexed.idx;
  } else if (VTERM_COLOR_IS_RGB(&color)) {
    // Red 255, green 128, blue 0 becomes 0xFF8000.
    rgb = (color.rgb.red << 16) | (color.rgb.green << 8) | color.rgb.blue;
  }
}

// Follows the shell's convention: exit code 3 gives 3, death by SIGKILL (9) gives 137.
int DecodeWaitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// A pidfd becomes readable when the process ends, so Pump can wait for exit and output in one
// poll. On -1, whether from the headers or the kernel, Pump falls back to asking at intervals.
int OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// Rounds up, so 0.3 ms left gives 1 and poll does not spin on a zero timeout. A past deadline
// gives 0, since poll takes a negative timeout as endless; FlushToProgram also reads 0 as time run
// out.
int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
}

}  // namespace

// Callbacks that libvterm calls with the session as the user pointer. That pointer is registered
// once in the constructor, so a session must stay at its address.
struct SessionCallbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* session = static_cast<TerminalSession*>(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN:
        session->alt_screen_ = value->boolean != 0;
        break;
      case VTERM_PROP_CURSORVISIBLE:
        session->cursor_visible_ = value->boolean != 0;
        break;
      default:
        break;
    }
    // Zero would make libvterm refuse the change (an alternate screen switch would not happen).
    return 1;
  }

  // Answers to the program's queries and key sequences; written out by FlushToProgram, never from
  // inside libvterm.
  static void Output(const char* bytes, size_t len, void* user) {
    static_cast<TerminalSession*>(user)->to_program_.append(bytes, len);
  }

  // Cells are fetched from libvterm on demand, so no damage tracking is needed. Without
  // sb_pushline, lines scrolled off the top are not kept as rows; their bytes remain in output_.
  static constexpr VTermScreenCallbacks kScreenCallbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = &SetTermProp,
      .bell = nullptr,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
};

TerminalSession::Fd::~Fd() { reset(-1); }

// Passing -1 just closes. The argument must not be the descriptor already held, which would be
// closed and then kept.
void TerminalSession::Fd::reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

// Defined here because the header only forward-declares VTerm. vterm_free releases the screen too,
// so screen_ is a plain borrowed pointer.
void TerminalSession::VTermDeleter::operator()(VTerm* vt) const { vterm_free(vt); }

TerminalSession::TerminalSession(const SessionOptions& options)
    : cols_(options.cols), rows_(options.rows) {
  if (options.program.empty()) throw std::invalid_argument("TerminalSession: no program given");
  if (cols_ <= 0 || rows_ <= 0) throw std::invalid_argument("TerminalSession: bad window size");

  vt_.reset(vterm_new(rows_, cols_));
  if (!vt_) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vt_.get(), 1);
  vterm_output_set_callback(vt_.get(), &SessionCallbacks::Output, this);
  screen_ = vterm_obtain_screen(vt_.get());
  vterm_screen_set_callbacks(screen_, &SessionCallbacks::kScreenCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
  std::vector<std::string> env_strings;
  for (const auto& [name, value] : options.env) {
    if (name.empty() || name.find('=') != std::string::npos) {
      throw std::invalid_argument("TerminalSession: bad environment name '" + name + "'");
    }
    env_strings.push_back(name + "=" + value);
  }
  std::vector<char*> envp = NullTerminated(env_strings);
  std::vector<std::string> arg_strings{options.program};
  arg_strings.insert(arg_strings.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv = NullTerminated(arg_strings);
  const std::string chdir_failed = "cannot change directory to " + options.cwd + "\r\n";
  const std::string exec_failed = "cannot execute " + options.program + "\r\n";
  const std::string hide_failed = "cannot hide " + options.hidden_dir + "\r\n";
  const std::string dev_pts = options.dev_dir + "/pts";
  const std::string dev_null = options.dev_dir + "/null";
  const std::string dev_tty = options.dev_dir + "/tty";
  const std::string cover_failed = "cannot cover /dev with " + options.dev_dir + "\r\n";

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);
  int master = -1;
  termios modes = options.modes.value_or(termios{});
  pid_ = forkpty(&master, nullptr, options.modes ? &modes : nullptr, &size);
  if (pid_ < 0) ThrowErrno("forkpty");
  if (pid_ == 0) {
    // The test runner may block or ignore signals; the program must start as from a shell.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!options.hidden_dir.empty() && !HideDirectoryInChild(options.hidden_dir.c_str())) {
      (void)!write(STDERR_FILENO, hide_failed.data(), hide_failed.size());
      _exit(126);
    }
    if (!options.dev_dir.empty() && !CoverDevInChild(options.dev_dir.c_str(), dev_pts.c_str(),
                                                     dev_null.c_str(), dev_tty.c_str())) {
      (void)!write(STDERR_FILENO, cover_failed.data(), cover_failed.size());
      _exit(126);
    }
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) {
      (void)!write(STDERR_FILENO, chdir_failed.data(), chdir_failed.size());
      _exit(127);
    }
    execve(argv[0], argv.data(), envp.data());
    (void)!write(STDERR_FILENO, exec_failed.data(), exec_failed.size());
    _exit(127);
  }
  master_.reset(master);

  int flags = fcntl(master, F_GETFL);
  if (flags < 0 || fcntl(master, F_SETFL, flags | O_NONBLOCK) < 0 ||
      fcntl(master, F_SETFD, FD_CLOEXEC) < 0) {
    int saved = errno;
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    errno = saved;
    ThrowErrno("fcntl on the pty master");
  }
  pidfd_.reset(OpenPidfd(pid_));
}

TerminalSession::~TerminalSession() {
  // Once reaped, the pid may belong to another process and must not be signalled.
  if (reaped_) return;
  // The whole group, so that a shell's children do not outlive the test either.
  kill(-pid_, SIGKILL);
  // Reaches the child even if it has not yet got as far as creating its own group, when the call
  // above finds nothing.
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

void TerminalSession::Send(std::string_view bytes) {
  // Appended behind whatever is still queued, so the byte order is kept.
  to_program_.append(bytes);
  FlushToProgram();
}

// libvterm encodes the key according to the modes the program has set: Up is ESC [ A normally and
// ESC O A in application cursor mode. The bytes come back through SessionCallbacks::Output into
// to_program_, hence the flush at the end.
void TerminalSession::Press(Key key) {
  VTerm* vt = vt_.get();
  switch (key) {
    case Key::kUp:
      vterm_keyboard_key(vt, VTERM_KEY_UP, VTERM_MOD_NONE);
      break;
    case Key::kDown:
      vterm_keyboard_key(vt, VTERM_KEY_DOWN, VTERM_MOD_NONE);
      break;
    case Key::kLeft:
      vterm_keyboard_key(vt, VTERM_KEY_LEFT, VTERM_MOD_NONE);
      break;
    case Key::kRight:
      vterm_keyboard_key(vt, VTERM_KEY_RIGHT, VTERM_MOD_NONE);
      break;
    case Key::kHome:
      vterm_keyboard_key(vt, VTERM_KEY_HOME, VTERM_MOD_NONE);
      break;
    case Key::kEnd:
      vterm_keyboard_key(vt, VTERM_KEY_END, VTERM_MOD_NONE);
      break;
    case Key::kPageUp:
      vterm_keyboard_key(vt, VTERM_KEY_PAGEUP, VTERM_MOD_NONE);
      break;
    case Key::kPageDown:
      vterm_keyboard_key(vt, VTERM_KEY_PAGEDOWN, VTERM_MOD_NONE);
      break;
    case Key::kInsert:
      vterm_keyboard_key(vt, VTERM_KEY_INS, VTERM_MOD_NONE);
      break;
    case Key::kDelete:
      vterm_keyboard_key(vt, VTERM_KEY_DEL, VTERM_MOD_NONE);
      break;
    case Key::kEnter:
      vterm_keyboard_key(vt, VTERM_KEY_ENTER, VTERM_MOD_NONE);
      break;
    case Key::kEscape:
      vterm_keyboard_key(vt, VTERM_KEY_ESCAPE, VTERM_MOD_NONE);
      break;
    case Key::kBackspace:
      vterm_keyboard_key(vt, VTERM_KEY_BACKSPACE, VTERM_MOD_NONE);
      break;
    case Key::kTab:
      vterm_keyboard_key(vt, VTERM_KEY_TAB, VTERM_MOD_NONE);
      break;
    case Key::kBackTab:
      vterm_keyboard_key(vt, VTERM_KEY_TAB, VTERM_MOD_SHIFT);
      break;
    case Key::kCtrlL:
      // Ctrl clears the upper bits of the letter: 'l' is 0x6C and is sent as 0x0C.
      vterm_keyboard_unichar(vt, 'l', VTERM_MOD_CTRL);
      break;
  }
  FlushToProgram();
}

void TerminalSession::Type(std::string_view utf8) { Send(utf8); }

void TerminalSession::Resize(int cols, int rows) {
  if (cols <= 0 || rows <= 0) throw std::invalid_argument("Resize: bad window size");
  // The model first, so that whatever the program draws on SIGWINCH lands on the new size.
  vterm_set_size(vt_.get(), rows, cols);
  // These have to match the model's size, because CheckPosition and RowText bound their cell reads
  // by them.
  cols_ = cols;
  rows_ = rows;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  // The kernel signals the foreground process group only if the size really differs from the
  // current one.
  if (ioctl(master_.get(), TIOCSWINSZ, &size) < 0) ThrowErrno("TIOCSWINSZ");
}

void TerminalSession::CloseTerminal() {
  // The hangup sends SIGHUP to the program but does not force it to end, so reaped_ is left for
  // Pump to set.
  master_.reset(-1);
  // From here on the Wait* functions watch only for the exit, and bytes to send are dropped.
  eof_ = true;
  to_program_.clear();
}

bool TerminalSession::WaitFor(const std::function<bool()>& condition,
                              std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Tested before the clock, so a zero timeout still checks once and a chunk that arrived just
    // at the deadline still counts.
    if (condition()) return true;
    // Once the program has exited and its terminal is closed the screen cannot change any more.
    if (eof_ && reaped_) return false;
    if (Clock::now() >= deadline) return false;
    Pump(deadline);
  }
}

bool TerminalSession::WaitForUnannounced(const std::function<bool()>& condition,
                                         std::chrono::milliseconds timeout) {
  constexpr std::chrono::milliseconds kLookAgain{10};
  const auto deadline = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() >= deadline) return condition();
    if (eof_ && reaped_) {
      std::this_thread::sleep_for(kLookAgain);
    } else {
      (void)WaitFor(condition, kLookAgain);
    }
  }
  return true;
}

bool TerminalSession::WaitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return WaitFor([&] { return Contains(text); }, timeout);
}

// Works in two phases: wait for the process to end, then collect what is left in the terminal.
// Pump goes on reading in the first phase, because a program blocked on a full pty could not exit.
std::optional<int> TerminalSession::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!reaped_) {
    if (Clock::now() >= deadline) return std::nullopt;
    Pump(deadline);
  }
  // This grace is added to the caller's timeout, so the call can last somewhat longer than asked.
  const auto drain_deadline = Clock::now() + kDrainGrace;
  while (!eof_) {
    pollfd p{master_.get(), POLLIN, 0};
    int ready = poll(&p, 1, MillisecondsUntil(drain_deadline));
    if (ready < 0 && errno != EINTR) ThrowErrno("poll");
    // The grace ran out with nothing left to read, though something still holds the terminal open.
    if (ready == 0) break;
    if (ready > 0) ReadChunk();
  }
  // Also empty when the program ended but its status was lost, see TryReap.
  return exit_status_;
}

// Does one poll, then at most one read and one reap attempt. It may return with nothing changed,
// after EINTR or a reap interval, so callers loop and test their own condition.
void TerminalSession::Pump(Clock::time_point deadline) {
  pollfd fds[2];
  nfds_t count = 0;
  // The slots shift: once eof_ is set the master is left out and the pidfd takes index 0.
  int master_index = -1;
  int pid_index = -1;
  if (!eof_) {
    fds[count] = {master_.get(), POLLIN, 0};
    master_index = static_cast<int>(count++);
  }
  if (!reaped_ && pidfd_.valid()) {
    fds[count] = {pidfd_.get(), POLLIN, 0};
    pid_index = static_cast<int>(count++);
  }
  if (count == 0 && reaped_) return;
  int timeout_ms = MillisecondsUntil(deadline);
  const bool poll_for_exit = !reaped_ && !pidfd_.valid();
  if (poll_for_exit) {
    timeout_ms = std::min(timeout_ms, static_cast<int>(kReapPollInterval.count()));
  }
  // With the terminal closed and no pidfd, count is 0 and this is just a short sleep before
  // TryReap.
  int ready = poll(fds, count, timeout_ms);
  if (ready < 0) {
    if (errno == EINTR) return;
    ThrowErrno("poll");
  }
  // Any event counts, including POLLHUP, which poll reports unasked. The read turns it into eof_;
  // skipping it would make the next poll return at once, over and over.
  if (master_index >= 0 && fds[master_index].revents != 0) ReadChunk();
  if (poll_for_exit || (pid_index >= 0 && fds[pid_index].revents != 0)) TryReap();
}

// True means progress, which includes reaching the end of the terminal.
bool TerminalSession::ReadChunk() {
  char buffer[65536];
  for (;;) {
    ssize_t got = read(master_.get(), buffer, sizeof buffer);
    if (got > 0) {
      output_.append(buffer, static_cast<size_t>(got));
      vterm_input_write(vt_.get(), buffer, static_cast<size_t>(got));
      // The model may just have produced an answer to a query, and the program may be waiting for
      // it before it writes more.
      FlushToProgram();
      return true;
    }
    if (got == 0) {
      eof_ = true;
      return true;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
    // EIO: every holder of the slave side has closed it; the program is gone or has let go.
    if (errno == EIO) {
      eof_ = true;
      return true;
    }
    ThrowErrno("read from the pty master");
  }
}

// Must be called only while reaped_ is false, as Pump ensures; afterwards the pid is no longer
// ours to wait for.
void TerminalSession::TryReap() {
  for (;;) {
    int status = 0;
    pid_t got = waitpid(pid_, &status, WNOHANG);
    if (got == pid_) {
      reaped_ = true;
      exit_status_ = DecodeWaitStatus(status);
      return;
    }
    // Still running.
    if (got == 0) return;
    if (errno == EINTR) continue;
    if (errno == ECHILD) {
      // Someone else reaped it (SIGCHLD ignored); the status is lost.
      reaped_ = true;
      return;
    }
    ThrowErrno("waitpid");
  }
}

// Writes until to_program_ is empty. It and ReadChunk call each other, and flushing_ stops the
// recursion after one level.
void TerminalSession::FlushToProgram() {
  // Reading while we wait to write can produce more replies; the outer call writes those too.
  if (flushing_) return;
  flushing_ = true;
  // Clears the flag on every way out, exceptions included; left set, it would turn later flushes
  // into no-ops.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{flushing_};

  // Limits the time without progress, not the whole transfer: each successful write starts it
  // anew.
  auto deadline = Clock::now() + kDefaultTimeout;
  while (!to_program_.empty()) {
    // ReadChunk below can set this during the loop; nobody is left to read the rest.
    if (eof_) {
      to_program_.clear();
      return;
    }
    ssize_t written = write(master_.get(), to_program_.data(), to_program_.size());
    if (written > 0) {
      // The pty may take a part: of 10 queued bytes it accepts 4, and the next round offers the
      // other 6 plus any replies added since.
      to_program_.erase(0, static_cast<size_t>(written));
      deadline = Clock::now() + kDefaultTimeout;
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EIO) {
      to_program_.clear();
      return;
    }
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
      ThrowErrno("write to the pty master");
    // The program is not reading right now; it may be blocked writing to us, so read meanwhile.
    int timeout_ms = MillisecondsUntil(deadline);
    if (timeout_ms == 0) {
      throw std::runtime_error("the program has not read its input for " +
                               std::to_string(kDefaultTimeout.count()) + " ms");
    }
    pollfd p{master_.get(), POLLIN | POLLOUT, 0};
    int ready = poll(&p, 1, timeout_ms);
    if (ready < 0 && errno != EINTR) ThrowErrno("poll");
    // A hangup is passed to ReadChunk as well, so that eof_ gets set and the next round drops the
    // queue.
    if (ready > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadChunk();
  }
}

std::optional<termios> TerminalSession::Modes() const {
  if (!master_.valid()) return std::nullopt;
  termios modes{};
  if (tcgetattr(master_.get(), &modes) != 0) ThrowErrno("tcgetattr on the pty master");
  return modes;
}

void TerminalSession::CheckPosition(int x, int y) const {
  if (x < 0 || x >= cols_ || y < 0 || y >= rows_) {
    throw std::out_of_range("cell " + std::to_string(x) + "," + std::to_string(y) +
                            " is outside the " + std::to_string(cols_) + "x" +
                            std::to_string(rows_) + " screen");
  }
}

std::string TerminalSession::RowText(int y, std::vector<int>* columns) const {
  CheckPosition(0, y);
  std::string text;
  const Position cursor = Cursor();
  for (int x = 0; x < cols_; ++x) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{y, x}, &cell);
    std::string part = CellText(cell);
    // The visible cursor on a blank cell that the program coloured (an input line) is what a user
    // of a terminal with a block cursor sees there.
    if (cursor_visible_ && cursor == Position{x, y} && part == " " &&
        !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) {
      part = kCursorBlock;
    }
    text += part;
    if (columns != nullptr) columns->insert(columns->end(), part.size(), x);
  }
  return text;
}

std::string TerminalSession::Row(int y) const { return RowText(y, nullptr); }

std::string TerminalSession::Screen() const {
  std::string screen;
  for (int y = 0; y < rows_; ++y) {
    if (y > 0) screen += '\n';
    screen += Row(y);
  }
  return screen;
}

// Colours are reported as set, with reverse as a separate flag; fg and bg are not swapped for it.
// On the second cell of a wide character the text is empty.
Cell TerminalSession::At(int x, int y) const {
  CheckPosition(x, y);
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{y, x}, &cell);
  Cell result;
  result.text = CellText(cell);
  DecodeColor(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg), result.fg, result.fg_rgb);
  DecodeColor(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg), result.bg, result.bg_rgb);
  result.bold = cell.attrs.bold != 0;
  result.underline = cell.attrs.underline != 0;
  result.italic = cell.attrs.italic != 0;
  result.reverse = cell.attrs.reverse != 0;
  result.width = cell.width;
  return result;
}

std::optional<Position> TerminalSession::Find(std::string_view text) const {
  for (int y = 0; y < rows_; ++y) {
    std::vector<int> columns;
    std::string row = RowText(y, &columns);
    size_t at = row.find(text);
    if (at == std::string::npos) continue;
    // The match is a byte offset, so it is mapped back to a column: in "éx" the "x" is at byte 2
    // but in column 1.
    return Position{at < columns.size() ? columns[at] : cols_, y};
  }
  return std::nullopt;
}

Position TerminalSession::Cursor() const {
  VTermPos pos;
  // Row and column count from zero, like the coordinates At takes.
  vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
  return Position{pos.col, pos.row};
}

}  // namespace vhtool::e2e

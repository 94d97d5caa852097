// The one file that talks to ncursesw. Everything else sees the terminal through Screen.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/environment.h"
#include "base/signals.h"
#include "base/unique_fd.h"
#include "terminal/cell_glyph.h"
#include "terminal/colour_setting.h"
#include "terminal/key_decoder.h"
#include "terminal/locale_setting.h"
#include "terminal/palette.h"
#include "terminal/screen.h"
#include "terminal/terminal_mode.h"
#include "terminal/width.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace vhtool {
namespace {

// A capability's string without the padding ("$<5>") that only tputs understands: what is
// written without tputs must not show it as text.
std::string Capability(const char* name) {
  const char* value = ::tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  std::string text;
  for (const char* c = value; *c != '\0'; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* close = std::strchr(c, '>');
      if (close != nullptr) {
        c = close;
        continue;
      }
    }
    text.push_back(*c);
  }
  return text;
}

// Whether the process has a terminal of its own, as a session started by setsid or a daemon does
// not.
bool HasControllingTerminal() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The private modes a terminal of the ANSI kind may be left in: mouse reporting in each of its
// forms (X10, normal, button and any motion; UTF-8, SGR and urxvt encodings), turned off since a
// command that died with them on (htop, mc) leaves them so, and a click must not arrive as keys.
constexpr std::string_view kMouseReportsOff =
    "\033[?9l\033[?1000l\033[?1002l\033[?1003l\033[?1005l\033[?1006l\033[?1015l";
// Bracketed paste: pasted text arrives between markers, so that it is never taken for keys.
constexpr std::string_view kPasteMarkersOn = "\033[?2004h";
constexpr std::string_view kPasteMarkersOff = "\033[?2004l";

// Whether the terminal reads ANSI control sequences, and so ignores a private mode it does not
// know: its cursor is addressed by one. Others would show the sequences as text.
bool TakesPrivateModes() {
  const std::string address = Capability("cup");
  return address.rfind("\033[", 0) == 0 || address.rfind("\233", 0) == 0;
}

enum class ColourMode { kNone, kPalette, kDirect };

// What the terminal can show once start_color has run.
ColourMode ChooseColourMode() {
  if (!::has_colors() || COLORS < 8 || COLOR_PAIRS < 2) return ColourMode::kNone;
  if (COLORS >= 0x1000000 || ::tigetflag(const_cast<char*>("RGB")) > 0) return ColourMode::kDirect;
  return ColourMode::kPalette;
}

class NcursesScreen : public Screen {
 public:
  explicit NcursesScreen(std::optional<struct termios> modeToGiveBack)
      : savedMode_(modeToGiveBack) {}
  ~NcursesScreen() override { Fini(); }

  ErrorValue Init() override;
  void SetStyle(CellStyle style) override;
  void Clear() override;
  Size GetSize() const override;
  void SetContent(int x, int y, char32_t mainc, std::u32string_view combining,
                  CellStyle style) override;
  void SetRow(int y, std::span<const RowCell> cells, CellStyle style) override;
  void SetBlanks(int x, int y, int count, CellStyle style) override;
  void Show() override;
  void Sync() override;
  void SetCursorPlace(CursorPlace place) override;
  bool ShowsCursor() const override;
  Event PollEvent(std::optional<std::chrono::milliseconds> timeout) override;
  bool InputPending() const override;
  void Wake() override;
  bool DrawsInOneColumn(char32_t c) const override;
  void Fini() override;
  std::string ClearSequence() const override;
  std::optional<struct termios> ModeToGiveBack() const override;

 private:
  void applyLocale(const CharsetDecision& charset);
  void prepareKeyboard(const CharsetDecision& charset);
  int colour(int index) const;
  // The cell's ncurses form; pairs are made on first use and kept.
  std::pair<attr_t, int> attributes(CellStyle style);
  bool makeCell(cchar_t& cell, std::u32string_view text, CellStyle style, bool reverse);
  // The next event from what has arrived, if any.
  std::optional<Event> takeEvent();
  // Reads what has arrived and is not read yet into the key decoder.
  void feedPendingInput(KeyDecoder::Clock::time_point now);
  // The size the terminal has now, given to ncurses.
  void takeNewSize();
  // Puts ncurses' cursor where the terminal's must rest after the update, hidden meanwhile.
  void placeCursor();
  // Whether the terminal's cursor is to show once the update is out.
  bool shownAfterUpdate() const;
  void showCursorAfterUpdate();

  mutable std::mutex mutex_;
  SCREEN* screen_ = nullptr;
  // Keys are read from the terminal's bytes here rather than by ncurses, which drops a character
  // whose bytes arrive in two reads and everything after a byte it cannot decode.
  std::optional<KeyDecoder> keys_;
  std::unique_ptr<ResizeWatch> resizes_;
  // Readable while a wake is owed: PollEvent waits on it beside the terminal.
  UniqueFd wakes_{::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};
  // A resize came while keys typed before it were still held; it follows them.
  bool resizeOwed_ = false;
  CursorPlace cursorPlace_;
  bool cursorShown_ = false;
  // The terminal can make its cursor visible: curs_set(1) needs cnorm (or cvvis) to do so.
  bool canShowCursor_ = false;
  ColourMode colourMode_ = ColourMode::kNone;
  int colours_ = 0;
  // The writer's widths, so that the cells take exactly the columns the pages were laid out in.
  Widths widths_{EastAsianSettingFromEnvironment()};
  LocaleGlyphs glyphs_;
  std::map<std::pair<int, int>, int> pairs_;
  std::optional<std::pair<std::pair<int, int>, int>> lastPair_;
  // What each cell was last given, so that a cell drawn again as it stands costs nothing: pages
  // draw whole rows and their padding, of which a key changes a few cells. A cell that a wide
  // character covered or split is forgotten, as is every cell after a clear or a resize.
  struct KnownCell {
    bool known = false;
    bool wide = false;
    char32_t mainc = 0;
    std::u32string combining;
    CellStyle style;
  };
  KnownCell* knownCell(int x, int y);
  void forgetCells();
  // SetContent with the lock held.
  void setCell(int x, int y, char32_t mainc, std::u32string_view combining, CellStyle style);
  std::vector<KnownCell> knownCells_;
  int knownWidth_ = 0;
  // The terminal's modes to give back: carried over from before the tool's first start, or else
  // the ones Init found.
  std::optional<struct termios> savedMode_;
  // Learnt while the screen is up, used after it has been given back.
  std::string clearSequence_;
  std::string showCursor_;
  std::string pasteMarkersOff_;
};

void NcursesScreen::applyLocale(const CharsetDecision& charset) {
  const char* applied = std::setlocale(LC_CTYPE, "");
  const bool utf8Locale = applied != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // A UTF-8 locale that is not installed leaves the C locale, under which ncurses mangles every
  // character beyond ASCII; any UTF-8 locale draws the same, so fall back to the built-in one.
  if (charset.charset == Charset::kUtf8 && !utf8Locale) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void NcursesScreen::prepareKeyboard(const CharsetDecision& charset) {
  ::raw();
  ::noecho();
  // Without nonl, Enter arrives as a line feed instead of the carriage return it sends.
  ::nonl();
  ::curs_set(0);
  // Updates are small and come between keys: looking for typed-ahead input in the middle of one
  // costs two system calls per update and saves nothing.
  ::typeahead(-1);
  keys_.emplace(charset.charset == Charset::kUtf8);
  // After newterm, whose own handler would only note the resize for an input it no longer reads.
  resizes_ = std::make_unique<ResizeWatch>();
}

ErrorValue NcursesScreen::Init() {
  std::lock_guard lock(mutex_);
  if (screen_ != nullptr) return {};
  const CharsetDecision charset = TerminalCharsetFromEnvironment();
  if (!charset.supported) return "character set not supported";
  applyLocale(charset);

  // The mode to give back is the one from before ncurses changes it, unless an earlier instance
  // handed the one from before the first start on.
  if (!savedMode_) {
    struct termios found {};
    if (::tcgetattr(STDIN_FILENO, &found) == 0) savedMode_ = found;
  }
  screen_ = ::newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) return "cannot initialise the terminal";
  ::set_term(screen_);
  // Without start_color ncurses sends no colour sequence at all, not even the one that resets the
  // terminal's default pair; the cells then take the rendering of a terminal without colours.
  if (ColoursRefusedByEnvironment()) {
    colourMode_ = ColourMode::kNone;
  } else {
    ::start_color();
    colours_ = COLORS;
    colourMode_ = ChooseColourMode();
  }
  prepareKeyboard(charset);
  canShowCursor_ = !Capability("cnorm").empty() || !Capability("cvvis").empty();

  std::string restore;
  // cnorm once more after rmcup: a terminal that keeps the cursor's visibility with a saved
  // cursor position (DECSC, which ncurses uses around scrolling) brings a hidden cursor back
  // when it leaves the alternate screen.
  for (const char* capability : {"sgr0", "cnorm", "rmkx", "rmcup", "cnorm"})
    restore += Capability(capability);
  showCursor_ = Capability("cnorm");
  if (TakesPrivateModes()) {
    pasteMarkersOff_ = kPasteMarkersOff;
    restore += pasteMarkersOff_;
    std::string modes(kMouseReportsOff);
    modes += kPasteMarkersOn;
    std::fputs(modes.c_str(), stdout);
    std::fflush(stdout);
  }
  ArmTerminalRestore(STDIN_FILENO, STDOUT_FILENO, savedMode_ ? &*savedMode_ : nullptr, restore);
  clearSequence_ = Capability("clear");
  return {};
}

int NcursesScreen::colour(int index) const {
  switch (colourMode_) {
    case ColourMode::kDirect:
      return static_cast<int>(PaletteRgb(index));
    case ColourMode::kPalette:
      return NearestPaletteColour(index, colours_);
    case ColourMode::kNone:
      break;
  }
  return 0;
}

std::pair<attr_t, int> NcursesScreen::attributes(CellStyle style) {
  attr_t attrs = style.bold ? A_BOLD : A_NORMAL;
  if (colourMode_ == ColourMode::kNone) {
    if (IsLighter(style.bg, style.fg)) attrs |= A_REVERSE;
    return {attrs, 0};
  }
  // Pages are drawn in long runs of one style: remembering the last pair spares a lookup per cell.
  const std::pair<int, int> key{style.fg, style.bg};
  if (lastPair_ && lastPair_->first == key) return {attrs, lastPair_->second};
  auto found = pairs_.find(key);
  if (found == pairs_.end()) {
    int pair = ::alloc_pair(colour(style.fg), colour(style.bg));
    found = pairs_.emplace(key, pair < 0 ? 0 : pair).first;
  }
  lastPair_ = *found;
  return {attrs, found->second};
}

bool NcursesScreen::makeCell(cchar_t& cell, std::u32string_view text, CellStyle style,
                             bool reverse) {
  std::array<wchar_t, CCHARW_MAX + 1> chars{};
  std::size_t n = 0;
  for (char32_t c : text) {
    if (n == CCHARW_MAX) break;
    chars[n++] = static_cast<wchar_t>(c);
  }
  auto [attrs, pair] = attributes(style);
  if (reverse) attrs ^= A_REVERSE;
  int extendedPair = pair;
  return ::setcchar(&cell, chars.data(), attrs, 0, &extendedPair) == OK;
}

void NcursesScreen::SetStyle(CellStyle style) {
  std::lock_guard lock(mutex_);
  if (screen_ == nullptr) return;
  cchar_t blank;
  if (makeCell(blank, U" ", style, false)) ::wbkgrndset(stdscr, &blank);
}

void NcursesScreen::Clear() {
  std::lock_guard lock(mutex_);
  cursorPlace_ = {};
  forgetCells();
  if (screen_ != nullptr) ::werase(stdscr);
}

void NcursesScreen::forgetCells() {
  knownCells_.clear();
  knownWidth_ = 0;
}

NcursesScreen::KnownCell* NcursesScreen::knownCell(int x, int y) {
  if (knownWidth_ != COLS || knownCells_.size() != static_cast<std::size_t>(COLS) * LINES) {
    knownCells_.assign(static_cast<std::size_t>(COLS) * LINES, KnownCell{});
    knownWidth_ = COLS;
  }
  if (x < 0 || y < 0 || x >= COLS || y >= LINES) return nullptr;
  return &knownCells_[static_cast<std::size_t>(y) * COLS + x];
}

void NcursesScreen::SetCursorPlace(CursorPlace place) {
  std::lock_guard lock(mutex_);
  cursorPlace_ = place;
}

void NcursesScreen::placeCursor() {
  const int x = std::clamp(cursorPlace_.x, 0, std::max(COLS - 1, 0));
  const int y = std::clamp(cursorPlace_.y, 0, std::max(LINES - 1, 0));
  ::wmove(stdscr, y, x);
  // Hidden before the update and shown after it, so that the cursor never shows while the update
  // moves it over the cells it draws.
  if (cursorShown_ && !shownAfterUpdate()) {
    ::curs_set(0);
    cursorShown_ = false;
  }
}

bool NcursesScreen::shownAfterUpdate() const {
  // Where the terminal cannot show its cursor, the pages draw their own and the terminal's, if it
  // shows anyway, is asked to hide.
  return cursorPlace_.visible && canShowCursor_;
}

void NcursesScreen::showCursorAfterUpdate() {
  if (!cursorShown_ && shownAfterUpdate()) {
    ::curs_set(1);
    cursorShown_ = true;
  }
}

bool NcursesScreen::ShowsCursor() const {
  std::lock_guard lock(mutex_);
  return canShowCursor_;
}

Size NcursesScreen::GetSize() const {
  std::lock_guard lock(mutex_);
  if (screen_ == nullptr) return {};
  return {COLS, LINES};
}

void NcursesScreen::SetContent(int x, int y, char32_t mainc, std::u32string_view combining,
                               CellStyle style) {
  std::lock_guard lock(mutex_);
  setCell(x, y, mainc, combining, style);
}

void NcursesScreen::SetRow(int y, std::span<const RowCell> cells, CellStyle style) {
  std::lock_guard lock(mutex_);
  for (const RowCell& cell : cells) setCell(cell.x, y, cell.mainc, {}, style);
}

void NcursesScreen::SetBlanks(int x, int y, int count, CellStyle style) {
  std::lock_guard lock(mutex_);
  for (int i = 0; i < count; ++i) setCell(x + i, y, U' ', {}, style);
}

void NcursesScreen::setCell(int x, int y, char32_t mainc, std::u32string_view combining,
                            CellStyle style) {
  if (screen_ == nullptr || x < 0 || y < 0 || x >= COLS || y >= LINES) return;
  KnownCell& known = *knownCell(x, y);
  if (known.known && known.mainc == mainc && known.style == style && known.combining == combining) {
    return;
  }
  const DrawnCell drawn = DecideCell(mainc, combining, widths_, glyphs_, x == COLS - 1);
  cchar_t cell;
  if (!makeCell(cell, drawn.text, style, drawn.reverse)) {
    if (!makeCell(cell, U" ", style, false)) return;
  }
  // ERR from the bottom-right cell only says that the cursor could not move past it.
  ::mvwadd_wch(stdscr, y, x, &cell);
  // A wide character replaced by "?" keeps both of its columns, so that the terminal's cursor
  // and ncurses' idea of it advance exactly as the writer's layout did.
  if (drawn.repeat == 2 && x + 1 < COLS) ::mvwadd_wch(stdscr, y, x + 1, &cell);

  // A wide character before this cell has just been split, which blanks it; one drawn here covers
  // the next cell, or replaces the one that did.
  if (KnownCell* before = knownCell(x - 1, y); before != nullptr && before->wide) {
    before->known = false;
  }
  const bool wide = drawn.repeat == 2 || widths_.Of(mainc) == 2;
  if (KnownCell* after = knownCell(x + 1, y); after != nullptr && (wide || known.wide)) {
    after->known = false;
  }
  known.known = true;
  known.wide = wide;
  known.mainc = mainc;
  known.combining.assign(combining);
  known.style = style;
}

void NcursesScreen::Show() {
  std::lock_guard lock(mutex_);
  if (screen_ == nullptr) return;
  placeCursor();
  ::wnoutrefresh(stdscr);
  ::doupdate();
  showCursorAfterUpdate();
}

void NcursesScreen::Sync() {
  std::lock_guard lock(mutex_);
  if (screen_ == nullptr) return;
  ::clearok(curscr, TRUE);
  placeCursor();
  ::wnoutrefresh(stdscr);
  ::doupdate();
  showCursorAfterUpdate();
}

void NcursesScreen::takeNewSize() {
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    ::resizeterm(size.ws_row, size.ws_col);
  }
  forgetCells();
}

void NcursesScreen::feedPendingInput(KeyDecoder::Clock::time_point now) {
  int pending = 0;
  if (::ioctl(STDIN_FILENO, FIONREAD, &pending) == 0 && pending > 0) {
    std::string bytes(static_cast<std::size_t>(pending), '\0');
    const ssize_t n = ::read(STDIN_FILENO, bytes.data(), bytes.size());
    if (n > 0) keys_->Feed(std::string_view(bytes.data(), static_cast<std::size_t>(n)), now);
  }
}

std::optional<Event> NcursesScreen::takeEvent() {
  const KeyDecoder::Clock::time_point now = KeyDecoder::Clock::now();
  // An escape sequence cut by the end of a read waits for its rest no longer than a moment; but
  // while the tool was busy with the keys before it (a flood of PgDn), its rest may have arrived
  // long ago and still be unread. What has arrived is read before the wait is judged over, so
  // that the sequence is not taken for the Escape key.
  if (const std::optional<KeyDecoder::Clock::time_point> due = keys_->Deadline();
      due && *due <= now) {
    feedPendingInput(now);
  }
  if (resizes_->Take()) {
    takeNewSize();
    // Bytes that arrived before the resize and are not read yet belong before it too.
    feedPendingInput(now);
    // A resize is never part of a key: an Escape waiting for more is the Escape key now.
    keys_->Interrupt();
    resizeOwed_ = true;
  }
  // The keys typed before the resize come before it.
  if (resizeOwed_ && keys_->HoldingBeforeInterrupt()) {
    if (std::optional<Event> event = keys_->Next(now)) return event;
  }
  if (std::exchange(resizeOwed_, false)) return Event{EventKind::kResize};
  return keys_->Next(now);
}

Event NcursesScreen::PollEvent(std::optional<std::chrono::milliseconds> timeout) {
  using Clock = KeyDecoder::Clock;
  const std::optional<Clock::time_point> deadline =
      timeout ? std::optional(Clock::now() + *timeout) : std::nullopt;
  for (bool timedOut = false;; timedOut = deadline && Clock::now() >= *deadline) {
    std::optional<Clock::time_point> wakeUp = deadline;
    int resizeFd = -1;
    {
      std::lock_guard lock(mutex_);
      if (screen_ == nullptr) return Event{EventKind::kClosed};
      if (std::optional<Event> event = takeEvent()) return *event;
      if (timedOut) return Event{EventKind::kNone};
      if (const std::optional<Clock::time_point> keyDue = keys_->Deadline()) {
        if (!wakeUp || *keyDue < *wakeUp) wakeUp = keyDue;
      }
      resizeFd = resizes_->fd();
    }
    int wait = -1;
    if (wakeUp) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wakeUp - Clock::now());
      wait = static_cast<int>(std::max<long long>(left.count(), 0));
    }
    // A descriptor below zero is left out by poll, so a missing watch costs nothing.
    std::array<struct pollfd, 3> watched{
        {{STDIN_FILENO, POLLIN, 0}, {resizeFd, POLLIN, 0}, {wakes_.Get(), POLLIN, 0}}};
    const int ready = ::poll(watched.data(), watched.size(), wait);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Event{EventKind::kClosed};
    }
    const short input = watched[0].revents;
    // The keys that arrived with the wake come first: it is taken once they are all handed out.
    if ((watched[2].revents & POLLIN) && !(input & POLLIN)) {
      std::uint64_t owed = 0;
      if (::read(wakes_.Get(), &owed, sizeof owed) == sizeof owed) return Event{EventKind::kWake};
      continue;
    }
    if (input & POLLIN) {
      std::array<char, 4096> bytes;
      const ssize_t n = ::read(STDIN_FILENO, bytes.data(), bytes.size());
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // The end of input, or a terminal that hung up (EIO).
      if (n <= 0) return Event{EventKind::kClosed};
      std::lock_guard lock(mutex_);
      if (screen_ == nullptr) return Event{EventKind::kClosed};
      keys_->Feed(std::string_view(bytes.data(), static_cast<std::size_t>(n)), Clock::now());
      continue;
    }
    if (input & (POLLHUP | POLLERR | POLLNVAL)) return Event{EventKind::kClosed};
  }
}

void NcursesScreen::Wake() {
  const std::uint64_t one = 1;
  // Fails only when the counter is full, which leaves a wake owed all the same.
  (void)!::write(wakes_.Get(), &one, sizeof one);
}

bool NcursesScreen::DrawsInOneColumn(char32_t c) const {
  std::lock_guard lock(mutex_);
  return widths_.Of(c) == 1 &&
         DecideCell(c, {}, widths_, glyphs_, false).text == std::u32string(1, c);
}

bool NcursesScreen::InputPending() const {
  {
    std::lock_guard lock(mutex_);
    // Bytes held that wait for more (an Escape, a part of a character) are no key yet: the page
    // is shown meanwhile.
    if (keys_ && keys_->EventReady()) return true;
  }
  int pending = 0;
  return ::ioctl(STDIN_FILENO, FIONREAD, &pending) == 0 && pending > 0;
}

void NcursesScreen::Fini() {
  std::lock_guard lock(mutex_);
  if (screen_ == nullptr) return;
  resizes_.reset();
  forgetCells();
  ::endwin();
  // Shown again after the alternate screen is left, whatever its saved state brings back.
  std::fputs(showCursor_.c_str(), stdout);
  // Whoever reads the terminal next (a shell, an interactive command) expects pastes as typed.
  std::fputs(pasteMarkersOff_.c_str(), stdout);
  std::fflush(stdout);
  // endwin gives back the modes ncurses found, which in a restarted instance may differ from the
  // ones from before the first start.
  if (savedMode_) SetTerminalMode(STDIN_FILENO, *savedMode_);
  ::delscreen(screen_);
  screen_ = nullptr;
  pairs_.clear();
  lastPair_.reset();
  DisarmTerminalRestore();
  std::fflush(stdout);
}

std::optional<struct termios> NcursesScreen::ModeToGiveBack() const {
  std::lock_guard lock(mutex_);
  return savedMode_;
}

std::string NcursesScreen::ClearSequence() const {
  std::lock_guard lock(mutex_);
  return clearSequence_.empty() ? Screen::ClearSequence() : clearSequence_;
}

NewScreenResult NewScreen(std::optional<struct termios> modeToGiveBack) {
  // Without a terminal on both ends the screen codes would land in a file or a pipe, and without
  // a controlling terminal there is no one to read the screen or type; nothing is drawn then.
  if (::isatty(STDIN_FILENO) == 0) return {nullptr, "standard input is not a terminal"};
  if (::isatty(STDOUT_FILENO) == 0) return {nullptr, "standard output is not a terminal"};
  if (!HasControllingTerminal()) return {nullptr, "no controlling terminal"};

  const std::string term = GetVariable("TERM");
  if (term.empty()) return {nullptr, "terminal entry not found"};
  // Pages are drawn cell by cell at given positions; a terminal that cannot move its cursor there
  // (a dumb or hard-copy one) would get every row run together.
  const std::string notAddressable = "terminal type " + term + " cannot address the cursor";
  int status = 0;
  if (::setupterm(term.c_str(), STDOUT_FILENO, &status) != OK) {
    // ncurses refuses a hard-copy terminal itself, and says so.
    return {nullptr, status == 1 ? notAddressable : "terminal entry not found"};
  }
  const bool addressable = !Capability("cup").empty() && ::tigetflag(const_cast<char*>("hc")) <= 0;
  ::del_curterm(cur_term);
  if (!addressable) return {nullptr, notAddressable};
  return {std::make_unique<NcursesScreen>(modeToGiveBack), std::nullopt};
}

}  // namespace

NewScreenResult NewTerminalScreen() { return NewScreen(std::nullopt); }

NewScreenResult NewTerminalScreenGivingBack(const struct termios& mode) { return NewScreen(mode); }

}  // namespace vhtool

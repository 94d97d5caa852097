// The one file that talks to ncursesw. Everything else sees the terminal through Screen.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/environment.h"
#include "base/signals.h"
#include "tui/cell_glyph.h"
#include "tui/locale_setting.h"
#include "tui/palette.h"
#include "tui/screen.h"
#include "tui/width.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace vhtool {
namespace {

constexpr int kEscape = 27;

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

enum class ColourMode { kNone, kPalette, kDirect };

class NcursesScreen : public Screen {
 public:
  ~NcursesScreen() override { Fini(); }

  ErrorValue Init() override;
  void SetStyle(CellStyle style) override;
  void Clear() override;
  Size GetSize() const override;
  void SetContent(int x, int y, char32_t mainc, std::u32string_view combining,
                  CellStyle style) override;
  void Show() override;
  void Sync() override;
  Event PollEvent(std::optional<std::chrono::milliseconds> timeout) override;
  bool InputPending() const override;
  void Fini() override;
  std::string ClearSequence() const override;

 private:
  void applyLocale(const CharsetDecision& charset);
  void prepareKeyboard();
  void defineNavigationKeys();
  int colour(int index) const;
  // The cell's ncurses form; pairs are made on first use and kept.
  std::pair<attr_t, int> attributes(CellStyle style);
  bool makeCell(cchar_t& cell, std::u32string_view text, CellStyle style, bool reverse);
  std::optional<Event> readEvent();
  Event keyEvent(int kind, wint_t ch);
  Event afterEscape();
  Event afterSequenceIntroducer(wint_t introducer);

  mutable std::mutex mutex_;
  SCREEN* screen_ = nullptr;
  WINDOW* input_ = nullptr;
  ColourMode colourMode_ = ColourMode::kNone;
  int colours_ = 0;
  // The writer's widths, so that the cells take exactly the columns the pages were laid out in.
  Widths widths_{EastAsianSettingFromEnvironment()};
  LocaleGlyphs glyphs_;
  std::map<std::pair<int, int>, int> pairs_;
  std::optional<std::pair<std::pair<int, int>, int>> lastPair_;
  // Learnt while the screen is up, used after it has been given back.
  std::string clearSequence_;
};

void NcursesScreen::applyLocale(const CharsetDecision& charset) {
  const char* applied = std::setlocale(LC_CTYPE, "");
  const bool utf8Locale = applied != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // A UTF-8 locale that is not installed leaves the C locale, under which ncurses mangles every
  // character beyond ASCII; any UTF-8 locale draws the same, so fall back to the built-in one.
  if (charset.charset == Charset::kUtf8 && !utf8Locale) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void NcursesScreen::prepareKeyboard() {
  ::raw();
  ::noecho();
  // Without nonl, Enter arrives as a line feed instead of the carriage return it sends.
  ::nonl();
  ::curs_set(0);
  // Long enough for an escape sequence to arrive in one piece, short enough that Escape feels
  // instant.
  ::set_escdelay(25);
  // Updates are small and come between keys: looking for typed-ahead input in the middle of one
  // costs two system calls per update and saves nothing.
  ::typeahead(-1);
  // A pad, because reading from a window refreshes it and so would show half-drawn pages.
  input_ = ::newpad(1, 1);
  ::keypad(input_, TRUE);
  ::nodelay(input_, TRUE);
  defineNavigationKeys();
}

void NcursesScreen::defineNavigationKeys() {
  struct Navigation {
    int code;
    char final;   // of the CSI and SS3 forms, "\033[A" and "\033OA"
    char number;  // of the "\033[<n>~" forms, or 0
  };
  // Left and Right are not used, but their sequences must be known as keys: unknown, they would
  // arrive as Escape and characters typed into a prompt.
  static constexpr Navigation kKeys[] = {
      {KEY_UP, 'A', 0},     {KEY_DOWN, 'B', 0},  {KEY_RIGHT, 'C', 0}, {KEY_LEFT, 'D', 0},
      {KEY_HOME, 'H', '1'}, {KEY_END, 'F', '4'}, {KEY_PPAGE, 0, '5'}, {KEY_NPAGE, 0, '6'},
      {KEY_HOME, 0, '7'},   {KEY_END, 0, '8'},
  };
  // Modifiers are not looked at, so every modified form is the plain key. Terminals send either
  // cursor-key mode whatever their description says; xterm and its followers put the modifier
  // (2 to 8, up to 16 with Meta and Super) in a parameter, some older ones after SS3.
  const auto define = [](const std::string& sequence, int code) {
    ::define_key(sequence.c_str(), code);
  };
  for (const Navigation& key : kKeys) {
    if (key.final != 0) {
      define(std::string("\033[") + key.final, key.code);
      define(std::string("\033O") + key.final, key.code);
    }
    if (key.number != 0) define(std::string("\033[") + key.number + '~', key.code);
    for (int modifier = 2; modifier <= 16; ++modifier) {
      const std::string m = std::to_string(modifier);
      if (key.final != 0) {
        define("\033[1;" + m + key.final, key.code);
        define("\033O" + m + key.final, key.code);
        define("\033O1;" + m + key.final, key.code);
      }
      if (key.number != 0) define(std::string("\033[") + key.number + ';' + m + '~', key.code);
    }
  }
  // rxvt: Shift and Control change the last character of the sequence instead.
  const std::pair<const char*, int> kRxvt[] = {
      {"\033[a", KEY_UP},    {"\033Oa", KEY_UP},    {"\033[b", KEY_DOWN}, {"\033Ob", KEY_DOWN},
      {"\033[c", KEY_RIGHT}, {"\033Oc", KEY_RIGHT}, {"\033[d", KEY_LEFT}, {"\033Od", KEY_LEFT},
  };
  for (const auto& [sequence, code] : kRxvt) define(sequence, code);
  for (const char* suffix : {"^", "$", "@"}) {
    define(std::string("\033[5") + suffix, KEY_PPAGE);
    define(std::string("\033[6") + suffix, KEY_NPAGE);
    define(std::string("\033[7") + suffix, KEY_HOME);
    define(std::string("\033[8") + suffix, KEY_END);
  }
}

ErrorValue NcursesScreen::Init() {
  std::lock_guard lock(mutex_);
  if (screen_ != nullptr) return {};
  const CharsetDecision charset = TerminalCharsetFromEnvironment();
  if (!charset.supported) return "character set not supported";
  applyLocale(charset);

  // The mode to give back is the one from before ncurses changes it.
  struct termios savedMode {};
  const bool haveMode = ::tcgetattr(STDIN_FILENO, &savedMode) == 0;
  screen_ = ::newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) return "cannot initialise the terminal";
  ::set_term(screen_);
  ::start_color();
  colours_ = COLORS;
  if (!::has_colors() || COLORS < 8 || COLOR_PAIRS < 2) {
    colourMode_ = ColourMode::kNone;
  } else if (COLORS >= 0x1000000 || ::tigetflag(const_cast<char*>("RGB")) > 0) {
    colourMode_ = ColourMode::kDirect;
  } else {
    colourMode_ = ColourMode::kPalette;
  }
  prepareKeyboard();

  std::string restore;
  for (const char* capability : {"sgr0", "cnorm", "rmkx", "rmcup"})
    restore += Capability(capability);
  ArmTerminalRestore(STDIN_FILENO, STDOUT_FILENO, haveMode ? &savedMode : nullptr, restore);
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
  if (screen_ != nullptr) ::werase(stdscr);
}

Size NcursesScreen::GetSize() const {
  std::lock_guard lock(mutex_);
  if (screen_ == nullptr) return {};
  return {COLS, LINES};
}

void NcursesScreen::SetContent(int x, int y, char32_t mainc, std::u32string_view combining,
                               CellStyle style) {
  std::lock_guard lock(mutex_);
  if (screen_ == nullptr || x < 0 || y < 0 || x >= COLS || y >= LINES) return;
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
}

void NcursesScreen::Show() {
  std::lock_guard lock(mutex_);
  if (screen_ == nullptr) return;
  ::wnoutrefresh(stdscr);
  ::doupdate();
}

void NcursesScreen::Sync() {
  std::lock_guard lock(mutex_);
  if (screen_ == nullptr) return;
  ::clearok(curscr, TRUE);
  ::wnoutrefresh(stdscr);
  ::doupdate();
}

std::optional<Event> NcursesScreen::readEvent() {
  wint_t ch = 0;
  const int kind = ::wget_wch(input_, &ch);
  if (kind == ERR) return std::nullopt;
  if (kind == OK && ch == kEscape) return afterEscape();
  return keyEvent(kind, ch);
}

Event NcursesScreen::keyEvent(int kind, wint_t ch) {
  Event event{EventKind::kKey, KeyCode::kOther, 0};
  if (kind == KEY_CODE_YES) {
    switch (ch) {
      case KEY_RESIZE:
        return Event{EventKind::kResize};
      case KEY_UP:
        event.key = KeyCode::kUp;
        break;
      case KEY_DOWN:
        event.key = KeyCode::kDown;
        break;
      case KEY_PPAGE:
        event.key = KeyCode::kPageUp;
        break;
      case KEY_NPAGE:
        event.key = KeyCode::kPageDown;
        break;
      case KEY_HOME:
      case KEY_FIND:
        event.key = KeyCode::kHome;
        break;
      case KEY_END:
      case KEY_SELECT:
        event.key = KeyCode::kEnd;
        break;
      case KEY_BACKSPACE:
        event.key = KeyCode::kBackspace2;
        break;
      case KEY_ENTER:
        event.key = KeyCode::kEnter;
        break;
      default:
        break;
    }
    return event;
  }
  switch (ch) {
    case '\r':
      event.key = KeyCode::kEnter;
      return event;
    case '\b':
      event.key = KeyCode::kBackspace;
      return event;
    case 0x7F:
      event.key = KeyCode::kBackspace2;
      return event;
    case 0x0C:
      event.key = KeyCode::kCtrlL;
      return event;
    case 0x03:
      event.key = KeyCode::kCtrlC;
      return event;
    case kEscape:
      event.key = KeyCode::kEscape;
      return event;
    default:
      break;
  }
  if (ch < 0x20 || (ch >= 0x80 && ch < 0xA0)) return event;
  event.key = KeyCode::kRune;
  event.rune = static_cast<char32_t>(ch);
  return event;
}

// Alt+key arrives as Escape and the key at once: ncurses has waited the escape delay for the
// byte after Escape, so whatever is already there belongs to it. Modifiers mean nothing here, so
// it is the key itself, whether a character, a control key such as Enter or Backspace, or a key
// of its own sequence (Alt+Up can be Escape and the sequence of Up). Only an Escape with nothing
// after it is the Escape key.
Event NcursesScreen::afterEscape() {
  for (;;) {
    wint_t next = 0;
    const int kind = ::wget_wch(input_, &next);
    if (kind == ERR) return keyEvent(OK, kEscape);
    if (kind == KEY_CODE_YES && next == KEY_RESIZE) {
      ::ungetch(KEY_RESIZE);
      return keyEvent(OK, kEscape);
    }
    // Alt+Escape, or Escape before a sequence that ncurses could not take apart on its own.
    if (kind == OK && next == kEscape) continue;
    if (kind == OK && (next == '[' || next == 'O')) return afterSequenceIntroducer(next);
    return keyEvent(kind, next);
  }
}

// Escape and '[' (CSI) or 'O' (SS3) begin the sequences of keys that no description names
// (Alt+Insert, Ctrl+F5 and the like); typed into a prompt they would be garbage, so a complete
// sequence already there is one key that does nothing. Without its final byte it was Alt+'[' or
// Alt+'O', and what follows is typed.
Event NcursesScreen::afterSequenceIntroducer(wint_t introducer) {
  // SS3 carries at most a modifier in digits and ';'; CSI parameter and intermediate bytes too.
  const wint_t lastInner = introducer == 'O' ? ';' : 0x3F;
  std::vector<wint_t> taken;
  for (;;) {
    wint_t next = 0;
    const int kind = ::wget_wch(input_, &next);
    if (kind == OK && next >= 0x40 && next <= 0x7E) {
      return Event{EventKind::kKey, KeyCode::kOther, 0};
    }
    if (kind == OK && next >= (introducer == 'O' ? 0x30 : 0x20) && next <= lastInner) {
      taken.push_back(next);
      continue;
    }
    if (kind == OK) ::unget_wch(static_cast<wchar_t>(next));
    if (kind == KEY_CODE_YES) ::ungetch(static_cast<int>(next));
    // Given back in reverse, as each one goes before those given back already.
    for (auto c = taken.rbegin(); c != taken.rend(); ++c) ::unget_wch(static_cast<wchar_t>(*c));
    return keyEvent(OK, introducer);
  }
}

Event NcursesScreen::PollEvent(std::optional<std::chrono::milliseconds> timeout) {
  using Clock = std::chrono::steady_clock;
  const std::optional<Clock::time_point> deadline =
      timeout ? std::optional(Clock::now() + *timeout) : std::nullopt;
  // A terminal that keeps saying "readable" without delivering a byte has hung up or ended.
  int emptyWakeups = 0;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (screen_ == nullptr) return Event{EventKind::kClosed};
      if (std::optional<Event> event = readEvent()) return *event;
    }
    struct pollfd input {
      STDIN_FILENO, POLLIN, 0
    };
    // Waking at least every second guards against a resize signal that landed on another thread.
    int wait = 1000;
    if (deadline) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) return Event{EventKind::kNone};
      if (left < wait) wait = static_cast<int>(left);
    }
    const int ready = ::poll(&input, 1, wait);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Event{EventKind::kClosed};
    }
    if (ready == 0) continue;
    if (input.revents & (POLLERR | POLLNVAL)) return Event{EventKind::kClosed};
    int pending = 0;
    if (::ioctl(STDIN_FILENO, FIONREAD, &pending) != 0) pending = 0;
    if (pending > 0) {
      emptyWakeups = 0;
      continue;
    }
    if ((input.revents & POLLHUP) || ++emptyWakeups > 2) return Event{EventKind::kClosed};
  }
}

bool NcursesScreen::InputPending() const {
  int pending = 0;
  return ::ioctl(STDIN_FILENO, FIONREAD, &pending) == 0 && pending > 0;
}

void NcursesScreen::Fini() {
  std::lock_guard lock(mutex_);
  if (screen_ == nullptr) return;
  if (input_ != nullptr) ::delwin(input_);
  input_ = nullptr;
  ::endwin();
  ::delscreen(screen_);
  screen_ = nullptr;
  pairs_.clear();
  lastPair_.reset();
  DisarmTerminalRestore();
  std::fflush(stdout);
}

std::string NcursesScreen::ClearSequence() const {
  std::lock_guard lock(mutex_);
  return clearSequence_.empty() ? Screen::ClearSequence() : clearSequence_;
}

}  // namespace

NewScreenResult NewTerminalScreen() {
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
  return {std::make_unique<NcursesScreen>(), std::nullopt};
}

}  // namespace vhtool

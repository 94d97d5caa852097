#pragma once

#include <termios.h>

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error_value.h"

namespace vhtool {

// A foreground and a background colour as indexes of the 256-colour terminal palette, and bold.
struct CellStyle {
  int fg = 15;
  int bg = 17;
  bool bold = false;
  bool operator==(const CellStyle&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

enum class EventKind {
  kNone,    // nothing happened (a timeout or a byte that did not complete a key)
  kKey,     // a key press; see KeyCode
  kResize,  // the terminal changed its size
  kClosed,  // the terminal is gone: hang-up, end of input or a read error
  kPaste,   // text the terminal marked as pasted (bracketed paste), whole, in Event::paste
  kWake,    // another thread of the tool asked the reader to look (Screen::Wake)
};

// The keys the tool tells apart; everything else arrives as kOther.
enum class KeyCode {
  kRune,        // an ordinary character, in Event::rune
  kEnter,       // carriage return (Ctrl-M)
  kEscape,      // 27
  kBackspace,   // 8 (Ctrl-H)
  kBackspace2,  // 127 (DEL), and the terminal's own backspace key
  kCtrlL,       // 12
  kCtrlC,       // 3: in raw mode the terminal sends it as a key, not as an interrupt
  kUp,
  kDown,
  kPageUp,
  kPageDown,
  kHome,
  kEnd,
  kLeft,
  kRight,
  kDelete,  // the key that deletes forward, "CSI 3 ~"
  kCtrlA,   // 1
  kCtrlE,   // 5
  kCtrlK,   // 11
  kCtrlU,   // 21
  kCtrlW,   // 23
  kOther,
};

// Where the terminal's own cursor rests once a frame is shown: screen readers and braille
// displays follow it, so it goes where the page's focus is even while it is not shown.
struct CursorPlace {
  int x = 0;
  int y = 0;
  bool visible = false;
  bool operator==(const CursorPlace&) const = default;
};

struct Event {
  EventKind kind = EventKind::kNone;
  KeyCode key = KeyCode::kOther;
  char32_t rune = 0;
  // The bytes of a kPaste as the terminal sent them; only an input line takes them, as typed text.
  std::string paste = {};
};

// A cell of a row that Screen::SetRow sets: its column and its character, drawn with no combining
// character.
struct RowCell {
  int x;
  char32_t mainc;
};

// What the tool needs of a full-screen terminal cell library. Writes go into a cell buffer that
// reaches the terminal only on Show or Sync. Implementations serialise their own operations, so a
// second thread (the spinner) may draw while another one waits in PollEvent.
class Screen {
 public:
  virtual ~Screen() = default;

  // Takes the terminal over.
  virtual ErrorValue Init() = 0;
  virtual void SetStyle(CellStyle style) = 0;  // the style of cleared and untouched cells
  virtual void Clear() = 0;
  virtual Size GetSize() const = 0;
  // One cell: a main character and the combining characters drawn with it. Positions outside the
  // screen are ignored.
  virtual void SetContent(int x, int y, char32_t mainc, std::u32string_view combining,
                          CellStyle style) = 0;
  // Cells of row `y` in `style`, as SetContent on each in turn would set them: a screen that
  // guards its cells sets a row's run of them at once.
  virtual void SetRow(int y, std::span<const RowCell> cells, CellStyle style) {
    for (const RowCell& cell : cells) SetContent(cell.x, y, cell.mainc, {}, style);
  }
  // `count` blank cells from (x, y) rightwards, as that many SetContent calls would set them.
  virtual void SetBlanks(int x, int y, int count, CellStyle style) {
    for (int i = 0; i < count; ++i) SetContent(x + i, y, U' ', {}, style);
  }
  virtual void Show() = 0;
  virtual void Sync() = 0;
  // Where the cursor goes at the next Show or Sync, and after every one until changed; Clear puts
  // it back hidden at the top left.
  virtual void SetCursorPlace(CursorPlace place) = 0;
  // Whether the terminal shows its own cursor where a visible CursorPlace puts it. Where it does,
  // an input line draws no cursor of its own in that cell (a terminal that draws its cursor by
  // inverting the cell would undo it); where it does not, the line draws one and the terminal's
  // stays hidden.
  virtual bool ShowsCursor() const = 0;
  // Blocks until the next event, or until `timeout` has passed (then kNone); no timeout waits for
  // as long as it takes. Never holds the screen's lock while it waits.
  virtual Event PollEvent(std::optional<std::chrono::milliseconds> timeout) = 0;
  // Whether more input has already arrived: a page that is drawn again for every key need not be
  // shown until the keys of a paste have all been taken.
  virtual bool InputPending() const = 0;
  // Makes PollEvent hand out one kWake event, after the keys that have already arrived, from any
  // thread: work done beside the reader reaches it between two keys, without a wait of its own.
  // Wakes asked for before the reader gets to them come as one.
  virtual void Wake() = 0;
  // Whether `c` reaches the terminal as itself in one column: where it would be drawn as "?" (a
  // character set without it) or take two columns (an East-Asian setting), a text that must be
  // read in every setting spells it otherwise.
  virtual bool DrawsInOneColumn(char32_t c) const = 0;
  // Gives the terminal back in the mode it had before Init. Safe to call more than once.
  virtual void Fini() = 0;
  // What clears the terminal and puts its cursor at the top left, for output written once the
  // screen has been given back: the terminal's own sequence, or the usual one.
  virtual std::string ClearSequence() const { return "\033[H\033[2J"; }
  // The terminal's modes that Fini gives back, once Init has run; none when the screen has no
  // terminal of its own or could not read them.
  virtual std::optional<struct termios> ModeToGiveBack() const { return std::nullopt; }
};

struct NewScreenResult {
  std::unique_ptr<Screen> screen;
  ErrorValue error;  // set when there is no screen
};

// The screen for the terminal named by TERM; fails when no description of that terminal exists.
// Fini gives back the modes that Init found.
NewScreenResult NewTerminalScreen();
// The same, but Fini gives back `mode`: the modes from before the tool's first start, carried
// over its restarts.
NewScreenResult NewTerminalScreenGivingBack(const struct termios& mode);

}  // namespace vhtool

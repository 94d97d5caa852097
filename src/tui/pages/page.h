#pragma once

#include <optional>
#include <string_view>

#include "terminal/screen.h"
#include "widgets/printing.h"

namespace vhtool {

// Which loop reads the keyboard next. A loop hands control on by returning the next one, so only
// one loop ever reads events and the menu state needs no lock. kNone ends the tool: Escape on the
// root menu, an exit entry, or a terminal that is gone; kInterrupted ends it too, for Ctrl-C on any
// page the loops serve, with kInterruptedExitStatus.
enum class NextLoop { kNavigation, kInput, kNone, kInterrupted };

// The status of a tool ended by Ctrl-C: as a shell reports a program that SIGINT ended.
inline constexpr int kInterruptedExitStatus = 128 + 2;

// The page on the screen, which decides what a key does. Whatever puts a page up sets it. The
// navigation loop serves the menu page and its filter, the input loop every other one.
enum class Page {
  kMenu,          // a menu's entries
  kMenuFilter,    // the entries a filter line keeps, the line on the page
  kTreeSearch,    // the entries of every menu below whose title a search line holds
  kPrompt,        // the question for the argument at argIndex, with its input line
  kConfirm,       // the Confirm question of the option about to run
  kRun,           // the option page while its command runs
  kResult,        // what a captured run left
  kResultSearch,  // the same, its search holding the bar row
};

// Whether the page is a menu page with a filter line open over it.
inline bool HasFilterLine(Page page) {
  return page == Page::kMenuFilter || page == Page::kTreeSearch;
}

inline bool ServedByNavigation(Page page) { return page == Page::kMenu || HasFilterLine(page); }

// A page that reads keys. It draws itself and answers the keys that mean something on it alone;
// the loop takes the events that mean the same on every page (see HandleEvent).
class PageView {
 public:
  virtual ~PageView() = default;

  // Paints the whole page from its Clear to its bottom bar, without showing it: the painter the
  // writer keeps for a resize.
  virtual void Draw() = 0;
  // A key of this page. Another page may be up when it returns; the loop to hand over to when the
  // key ends the loop, none while it reads on.
  virtual std::optional<NextLoop> Answer(const Event& key) = 0;
  // Called once the keys that have arrived are all handled: draws what they changed and was left
  // undrawn. True when the screen is then to be shown.
  virtual bool DrawChanges() { return true; }

  // A paste: text for the pages that read some, nothing at all on the others (a paste must never
  // answer a question or open an entry).
  virtual std::optional<NextLoop> Paste(std::string_view /*text*/) { return std::nullopt; }
  // Ctrl-L and a resize: the page painted again for the screen's present size.
  virtual void Relayout(Printing& p) { p.Relayout(); }
  // Ctrl-C: the keyboard is raw, so this is the only way it ends the tool.
  virtual std::optional<NextLoop> Interrupt() { return NextLoop::kInterrupted; }
  // The terminal is gone: nobody is left to press a key, so the tool ends as if Escape had been
  // pressed on the top menu.
  virtual std::optional<NextLoop> TerminalGone() { return NextLoop::kNone; }
  // Work the page started beside the loop has something for it (Screen::Wake); a page that
  // started none has nothing to take.
  virtual std::optional<NextLoop> Woken() { return std::nullopt; }
};

// What an event did to the page it was handed to.
struct Handled {
  // Set when the loop is to end, with the loop that follows.
  std::optional<NextLoop> next;
  // The event was a key of the page's own, which may have left changes to draw.
  bool answered = false;
};

// The one place that tells the events that mean the same on every page (a resize, Ctrl-L, Ctrl-C,
// the terminal gone, a wake) from the keys a page answers, and hands each to `page`.
Handled HandleEvent(PageView& page, Printing& p, const Event& event);

}  // namespace vhtool

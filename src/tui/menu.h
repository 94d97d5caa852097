#pragma once

// The menu record and the loops that read the keyboard for its pages. Menu's operations (and the
// free functions beside them) are spread over one file per page or loop; Menu::BreadCrum() alone
// is defined in this header. Each file keeps the helpers that serve it alone to itself:
//   menu.cc                   NewMenu, BreadCrum(option, menu), printPageHeader, CurrentOption,
//                             IsToggle, SelectToggle, Quit
//   menu_page.cc              PrintMenu, Next, Prev, cursorKey, redrawCursorEntry, redrawList
//   menu_filter_keys.cc       openFilter, answerFilter
//   event_manager.cc          nextKey, EventManager, enterEntry, RunLoops
//   option_activation.cc      activate, ShowOption, enterSubMenu, runOption, NextArgument,
//                             leaveSubMenu
//   menu_place.cc             the place in the menus that a restart carries over
//   event_command_manager.cc  EventCommandManager, backToMenu
//   prompt_page.cc            showPrompt, answerPrompt (choice_prompt.cc: prompts with Choices)
//   confirm_page.cc           showConfirm, answerConfirm, dropWaitingKeys, shownCommand
//   run_command.cc            RunCommand, RecordOf, drawRunPage
//   interactive.cc            runInteractive
//   show_result.cc            ShowResult, answerResult

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/audit_log.h"
#include "base/option.h"
#include "tui/choice_list.h"
#include "tui/input_echo.h"
#include "tui/menu_filter.h"
#include "tui/menu_scroll.h"
#include "tui/printing.h"
#include "tui/result_page.h"
#include "tui/screen.h"
#include "tui/style.h"
#include "tui/width.h"

namespace vhtool {

struct MenuContext;

// Where the parts of a menu page go on a screen of one size, for one cursor.
struct MenuPageLayout {
  Size screen;
  int titleRows = 0;    // the title's rows, from the top
  int problemRows = 0;  // the rows of the menu's problem, right above the list area
  int listRow = 0;      // the first row of the list area; the header rows end here
  int listRows = 0;     // the rows of the list area, marker rows included
  int filterRow = -1;   // the row of the filter line while it is open
  MenuView view;        // the entries drawn in it

  bool operator==(const MenuPageLayout&) const = default;
};

// Which loop reads the keyboard next. A loop hands control on by returning the next one, so only
// one loop ever reads events and the menu state needs no lock. kNone ends the tool: Escape on the
// root menu, an exit entry, or a terminal that is gone; kInterrupted ends it too, for Ctrl-C on any
// page the loops serve, with kInterruptedExitStatus.
enum class NextLoop { kNavigation, kInput, kNone, kInterrupted };

// The status of a tool ended by Ctrl-C: as a shell reports a program that SIGINT ended.
inline constexpr int kInterruptedExitStatus = 128 + 2;

// The page on the screen. The navigation loop serves the menu page and the input loop every other
// one, handing each key to the page shown; whatever puts a page up sets it.
enum class Page {
  kMenu,     // a menu's entries
  kPrompt,   // the question for the argument at argIndex, with its input line
  kConfirm,  // the Confirm question of the option about to run
  kResult,   // what a captured run left
};

// The state of the menu being shown. One record for the whole run, changed in place; the stack of
// parent menus keeps whole copies of it.
struct Menu {
  std::string Title;
  std::string Description;
  SharedList<Option> Options;
  int Cursor = 0;
  // The first entry the page shows. Kept with the cursor, so that a menu left for a sub-menu comes
  // back scrolled as it was.
  int Top = 0;
  // What went wrong with the menu definition, shown as a row above the entries (or alone when
  // there are none) so that an author sees why the page is empty; empty when nothing did. Only the
  // root menu has one.
  std::string Problem;
  bool BottomBar = false;
  std::string BottomBarText;
  std::string BackText;
  std::string BoolText;
  std::string ValueText;
  std::string ValueTextMultiple;
  std::string ConfirmText;
  Printing* p = nullptr;
  int argIndex = 0;
  bool enableScape = false;
  std::u32string runeBuffer;
  // The input line's cursor: how many code points of runeBuffer stand before it.
  std::size_t runeCursor = 0;

  // Draws the whole menu page and shows it; the menu page is then the one served.
  void PrintMenu();
  void printPageHeader(std::string_view title, std::string_view text);
  const std::string& BreadCrum() const { return Title; }
  void Next();
  void Prev();
  // Up, Down, PgUp, PgDn (as many entries as the page shows, stopping at either end), Home and End
  // move the cursor, drawing no more than changed; false for every other key.
  bool cursorKey(KeyCode key);
  // Draws the entry under the cursor again, as after its toggle mark changed.
  void redrawCursorEntry();
  // `/` on a menu page: its filter line opens, keeping every entry for now.
  void openFilter();
  // Draws the filter line, the list and the bar again after the filter changed, and the rest of
  // the page only when its layout changed too.
  void redrawList();
  // A key while the filter line is open: it edits the line, or moves among the entries kept, or
  // acts on the one highlighted as on the full list. The loop to hand over to when the key leaves
  // the page, none while it stays.
  std::optional<NextLoop> answerFilter(const Event& event);
  Option* CurrentOption();
  bool IsToggle();
  void SelectToggle();
  // Gives the terminal back, then writes what start-up had to report while the screen was up.
  void Quit();

  // The navigation loop of menu pages.
  NextLoop EventManager();
  // The input loop of every other page.
  NextLoop EventCommandManager();
  // The next key press; resizes lay the page out again on the way. None once the terminal is
  // gone.
  std::optional<Event> nextKey();

  // Enter on the entry under the cursor: an exit entry ends the tool, a disabled one does nothing,
  // a toggle flips in place; any other is activated, after `leaving` runs, as the page is left for
  // it. The loop to hand over to, none while the page stays.
  std::optional<NextLoop> enterEntry(const std::function<void()>& leaving = {});
  // Enter on an option that is neither an exit, disabled nor a toggle.
  NextLoop activate();
  // Draws the page of the option under the cursor: its sub-menu, the prompt for the argument at
  // argIndex, its Confirm question, or its option page followed by its run.
  void ShowOption();
  // Makes the sub-menu of `option`, an entry of this menu, the menu shown, with this one stacked
  // as its parent; draws nothing.
  void enterSubMenu(const Option& option);
  void NextArgument();
  // Escape on a sub-menu: the parent comes back exactly as it was left.
  NextLoop leaveSubMenu();
  // The page of the option copy is left for the menu it was opened from.
  void backToMenu();

  // The prompt for the argument at argIndex of the option under the cursor, and a key on it.
  void showPrompt();
  void answerPrompt(const Event& event);
  // Draws what the keys handled since the last drawing changed on the prompt: called once the
  // keys that have arrived are all handled, so that a paste is laid out once.
  void showPromptChanges();
  // The Confirm question of `option`, the copy about to run, and a key on it: Y runs the option.
  void showConfirm(const Option& option);
  void answerConfirm(const Event& event);
  // Takes every key that has already arrived and drops it; a resize still lays the page out.
  void dropWaitingKeys();
  // The command line a run of `option` starts, as the Confirm page and the audit record show it:
  // every character that would not show on this screen is written escaped.
  std::string shownCommand(const Option& option) const;
  // Draws the option page of `option`, a copy of the option under the cursor, then runs it.
  void runOption(Option option);

  // Runs the option copy once its page is up: a captured command to its result page, or an
  // interactive one on the terminal, after which the tool restarts in place of this process (so
  // that case never returns).
  void RunCommand(Option& option);
  // The audit record of a run of `option`, a copy of an entry of this menu.
  RunRecord RecordOf(const Option& option) const;
  // The page an option runs on: its title and description, and the bar, which during a captured
  // run says how to stop it, and once a stop is asked for says so under the spinner too.
  void drawRunPage(std::string_view title, std::string_view description, bool interactive);
  // Gives the terminal to the command, waits for Enter, then replaces the process with a fresh
  // instance of the tool; ends the process when that fails.
  [[noreturn]] void runInteractive(Option& option);
  // The result page of a run: takes the output over from the option copy. Output that was cut
  // already holds the row that tells how much was dropped (CollectedOutput::Finish).
  void ShowResult(Option& option);
  // A key on the result page: scrolling keys move it, Enter and Escape go back to the menu.
  void answerResult(const Event& event);

  // The screen and the stack of parent menus; not owned. Always set: NewMenu makes every menu
  // record, and the parent copies on the stack share the same context.
  MenuContext* context = nullptr;
  // The layout of the menu page last painted whole; single entries are drawn only against it.
  std::optional<MenuPageLayout> shownLayout;
};

// The page title of an option opened from `menu`: the menu's title, " > ", the option's title.
std::string BreadCrum(const Option& option, const Menu& menu);

// Everything the root menu brings to life and shares with every page: the screen, its writer and
// the stack of parent menus.
struct MenuContext {
  std::unique_ptr<Screen> screen;
  Style style;
  std::unique_ptr<Printing> printing;
  std::vector<Menu> arrayMenu;
  // Lines for standard output that must wait until the screen has been given back.
  std::vector<std::string> deferredReports;
  // The input line of the prompt being shown.
  InputEcho echo;
  // Why the prompt refused the answer typed, shown under its input line until the next key.
  std::string promptProblem;
  // A stop of the running command has been asked for: its page says so.
  bool runStopping = false;
  // The answers a prompt with Choices offers, as its filter line narrows them.
  ChoiceList choices;
  // The filter line of the menu page, while it is open.
  MenuFilter menuFilter;
  // What the keys handled since the prompt was last drawn changed, for showPromptChanges: the
  // first code point of the input line that changed, and whether the list of choices did.
  std::optional<std::size_t> echoChangedFrom;
  bool choicesChanged = false;
  // The word the tool was started through; an interactive command restarts the tool with it.
  std::string programPath;
  // Where the start and the end of every run are recorded; records nothing unless the properties
  // file asks for it.
  AuditLog audit;
  Menu menu;
  // The page on the screen, which decides what a key does.
  Page page = Page::kMenu;
  // The result page on screen, if any; gone once the menu comes back.
  std::unique_ptr<ResultPage> resultPage;

  void Defer(std::string line) { deferredReports.push_back(std::move(line)); }

  MenuContext() = default;
  MenuContext(const MenuContext&) = delete;
  MenuContext& operator=(const MenuContext&) = delete;
};

using ScreenFactory = std::function<NewScreenResult()>;

struct NewMenuResult {
  std::unique_ptr<MenuContext> context;
  ErrorValue error;  // set when the screen could not be made or taken over
};

// Makes the screen and takes the terminal over, then the menu record with its default texts.
[[nodiscard]] NewMenuResult NewMenu(const Style& style, Widths widths,
                                    const ScreenFactory& makeScreen = NewTerminalScreen);

// Runs the loops, starting with `first` on the page already drawn (the navigation loop of a menu
// page unless told otherwise), until one of them ends the tool; returns how: kNone or
// kInterrupted.
NextLoop RunLoops(Menu& menu, NextLoop first = NextLoop::kNavigation);

}  // namespace vhtool

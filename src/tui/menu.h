#pragma once

// The menu record and the loops that read the keyboard for its pages. Menu's operations (and the
// free functions beside them) are spread over one file per page or loop; Menu::BreadCrum() alone
// is defined in this header:
//   menu.cc                   NewMenu, BreadCrum(option, menu), printPageHeader, CurrentOption,
//                             IsToggle, SelectToggle, Quit
//   menu_page.cc              PrintMenu, drawMenu, layoutPage, entryRows, drawEntry,
//                             redrawEntries, moveCursor, Next, Prev, NextPage, PrevPage, First,
//                             Last
//   event_manager.cc          nextKey, EventManager, RunLoops
//   option_activation.cc      activate, ShowOption, NextArgument, leaveSubMenu
//   event_command_manager.cc  EventCommandManager, drawPrompt, drawEcho, echo, currentArgument,
//                             takeValue, backToMenu
//   confirm_page.cc           drawConfirm, answerConfirm
//   run_command.cc            RunCommand, watchTerminal
//   interactive.cc            runInteractive
//   show_result.cc            ShowResult, drawResult, scrollResult

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/option.h"
#include "tui/input_echo.h"
#include "tui/menu_scroll.h"
#include "tui/printing.h"
#include "tui/result_page.h"
#include "tui/screen.h"
#include "tui/style.h"
#include "tui/width.h"

namespace vhtool {

struct MenuContext;
class OutputChannel;
class ProgressBar;

// Where the parts of a menu page go on a screen of one size, for one cursor.
struct MenuPageLayout {
  Size screen;
  int titleRows = 0;    // the title's rows, from the top
  int problemRows = 0;  // the rows of the menu's problem, right above the list area
  int listRow = 0;      // the first row of the list area; the header rows end here
  int listRows = 0;     // the rows of the list area, marker rows included
  MenuView view;        // the entries drawn in it

  bool operator==(const MenuPageLayout&) const = default;
};

// The marker rows of a menu page whose entries do not all fit.
inline constexpr std::string_view kMoreAbove = "\u2191 more";
inline constexpr std::string_view kMoreBelow = "\u2193 more";

// Which loop reads the keyboard next. A loop hands control on by returning the next one, so only
// one loop ever reads events and the menu state needs no lock. kNone ends the tool: Escape on the
// root menu, an exit entry, or a terminal that is gone.
enum class NextLoop { kNavigation, kInput, kNone };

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
  // The option copy under the cursor waits for its Confirm question to be answered.
  bool confirming = false;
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

  void PrintMenu();
  void drawMenu();
  void printPageHeader(std::string_view title, std::string_view text);
  const std::string& BreadCrum() const { return Title; }
  void Next();
  void Prev();
  // PgDn and PgUp: as many entries as the page shows, stopping at the first and the last.
  void NextPage();
  void PrevPage();
  void First();
  void Last();
  Option* CurrentOption();
  bool IsToggle();
  void SelectToggle();
  // Gives the terminal back, then writes what start-up had to report while the screen was up.
  void Quit();

  // Draws the page of the option under the cursor: its sub-menu, the prompt for the argument at
  // argIndex, or its option page followed by its run.
  void ShowOption();
  void NextArgument();
  // Runs the option copy once its page is up: a captured command to its result page, or an
  // interactive one on the terminal, after which the tool restarts in place of this process (so
  // that case never returns).
  void RunCommand(Option& option);
  // The result page of a run: takes the output over from the option copy. `droppedBytes` is the
  // output that came after the kept text was full.
  void ShowResult(Option& option, std::size_t droppedBytes = 0);
  void drawResult();
  // A scrolling key on the result page moves it; false for every other key, and off a result
  // page.
  bool scrollResult(const Event& event);
  // Gives the terminal to the command, waits for Enter, then replaces the process with a fresh
  // instance of the tool; ends the process when that fails.
  [[noreturn]] void runInteractive(Option& option);
  // Serves the terminal while a captured command runs: a resize or Ctrl-L lays the option page and
  // the spinner out again, Escape or Ctrl-C asks `channel` to stop the command, and every other
  // key is dropped. False once the terminal is gone.
  bool watchTerminal(ProgressBar& spinner, OutputChannel& channel);

  // The navigation loop of menu pages.
  NextLoop EventManager();
  // The input loop of prompt and result pages.
  NextLoop EventCommandManager();

  // The next key press; resizes lay the page out again on the way. None once the terminal is
  // gone.
  std::optional<Event> nextKey();
  // Enter on an option that is neither an exit, disabled nor a toggle.
  NextLoop activate();
  // Escape on a sub-menu: the parent comes back exactly as it was left.
  NextLoop leaveSubMenu();
  // The page of the option copy is left for the menu it was opened from.
  NextLoop backToMenu();
  // The prompt for the argument at argIndex of the option under the cursor, with its input line.
  void drawPrompt();
  // The page that asks the Confirm question of `option`, the copy about to run.
  void drawConfirm(const Option& option);
  // A key on the confirm page: the loop to go on with once it is answered, none while it is not.
  std::optional<NextLoop> answerConfirm(const Event& event);
  void drawEcho();
  void echo();
  // The argument being asked for, in the menu's own option; none on a result page.
  Argument* currentArgument();
  void takeValue(Argument& argument);

  // Where the menu page goes on the present screen with the present cursor.
  MenuPageLayout layoutPage() const;
  // The rows entry `index` takes, counted no further than `limit`.
  int entryRows(int index, int limit) const;
  // Puts the cursor on `entry`. When the page keeps its layout only the rows of the entry left and
  // the entry reached are drawn again; the terminal then gets just those rows.
  void moveCursor(int entry);
  // Draws entries `a` and `b` again when the page shown still has the layout it would get now,
  // otherwise the whole page.
  void redrawEntries(int a, int b);
  void drawEntry(const MenuPageLayout& layout, int index);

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
  // The word the tool was started through; an interactive command restarts the tool with it.
  std::string programPath;
  Menu menu;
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
// page unless told otherwise), until one of them returns kNone.
void RunLoops(Menu& menu, NextLoop first = NextLoop::kNavigation);

}  // namespace vhtool

#pragma once

// The menu record and what every page shares. Menu's operations are spread over one file per page
// or step; Menu::BreadCrum() alone is defined in this header. Each page that reads keys is a type
// of its own (pages.h lists them), which draws itself and answers its keys:
//   menu.cc                   NewMenu, BreadCrum(option, menu), printPageHeader, CurrentOption,
//                             IsToggle, SelectToggle, Quit, MenuContext::Shown
//   page.cc                   the events that mean the same on every page
//   menu_page.cc              PrintMenu, Next, Prev, and the menu page's drawing (menu_page.h);
//                             menu_page_keys.cc its keys
//   filter_line_page.cc       the keys of a menu page while a filter line is open over it:
//   menu_filter_page.cc       its own filter line, and
//   tree_search_page.cc       the search over every menu below it (menu_tree_entries.cc, what
//                             that search looks through)
//   input_loop.cc             EventManager, EventCommandManager, RunLoops: the one loop
//   option_activation.cc      ShowOption, NextArgument; Activate, EnterSubMenu, OpenMenuAt,
//                             LeaveSubMenu, BackToMenu, RunOption (free functions,
//                             option_activation.h)
//   menu_place.cc             the place in the menus that a restart carries over
//   prompt_page.cc            the prompt for an argument (choice_prompt.cc: prompts with Choices)
//   confirm_page.cc           the Confirm question; shown_command.cc the command line it shows
//                             and the audit record of a run (RecordOf)
//   run_page.cc               the page a command runs on, and its keys during a captured run;
//                             RunSetup (run_page.h), what every run needs from start-up
//   run_command.cc            RunCommand; exclusive_run.cc the hold on an entry's Exclusive name
//                             that a run takes first, or its refusal (exclusive_run.h)
//   interactive.cc            RunInteractive (interactive.h)
//   show_result.cc            ShowResult; result_page.cc the page it puts up

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/option.h"
#include "pages/audit_log.h"
#include "pages/page.h"
#include "terminal/screen.h"
#include "terminal/style.h"
#include "terminal/width.h"
#include "widgets/input_line.h"
#include "widgets/printing.h"

namespace vhtool {

struct MenuContext;
struct Pages;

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
  Printing* p = nullptr;
  int argIndex = 0;
  bool enableScape = false;
  // The input line of the argument prompts: the answer being typed, its cursor and its drawing.
  InputLine runeBuffer;

  // Draws the whole menu page and shows it; the menu page (or its filter, while open) is then the
  // one served.
  void PrintMenu();
  void printPageHeader(std::string_view title, std::string_view text);
  const std::string& BreadCrum() const { return Title; }
  void Next();
  void Prev();
  Option* CurrentOption();
  bool IsToggle();
  void SelectToggle();
  // Gives the terminal back, then writes what start-up had to report while the screen was up.
  void Quit();

  // The navigation loop of menu pages.
  NextLoop EventManager();
  // The input loop of every other page.
  NextLoop EventCommandManager();

  // Draws the page of the option under the cursor: its sub-menu, the prompt for the argument at
  // argIndex, its Confirm question, or its option page followed by its run.
  void ShowOption();
  void NextArgument();

  // Runs the option copy once its page is up: a captured command to its result page, or an
  // interactive one on the terminal, after which the tool restarts in place of this process (so
  // that case never returns).
  void RunCommand(Option& option);
  // The result page of a run: takes the output over from the option copy. Output that was cut
  // already holds the row that tells how much was dropped (CollectedOutput::Finish).
  // `auditFailure`: why a record of the run was not written, told on the page's last row.
  void ShowResult(Option& option, const ErrorValue& auditFailure = std::nullopt);

  // The screen, the stack of parent menus and the pages; not owned. Always set: NewMenu makes
  // every menu record, and the parent copies on the stack share the same context.
  MenuContext* context = nullptr;
};

// The page title of an option opened from `menu`: the menu's title, " > ", the option's title.
std::string BreadCrum(const Option& option, const Menu& menu);

// Everything the root menu brings to life and shares with every page: the screen, its writer,
// the stack of parent menus and the pages that read keys.
struct MenuContext {
  std::unique_ptr<Screen> screen;
  Style style;
  std::unique_ptr<Printing> printing;
  std::vector<Menu> arrayMenu;
  // Lines for standard output that must wait until the screen has been given back.
  std::vector<std::string> deferredReports;
  Menu menu;
  // The page on the screen, which decides what a key does.
  Page page = Page::kMenu;
  // One of each page, working on `menu`.
  std::unique_ptr<Pages> pages;

  void Defer(std::string line) { deferredReports.push_back(std::move(line)); }
  // The page object of `page`.
  PageView& Shown();

  MenuContext();
  ~MenuContext();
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

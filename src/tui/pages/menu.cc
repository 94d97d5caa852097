#include "pages/menu.h"

#include <cstdio>

#include "pages/pages.h"

namespace vhtool {

MenuContext::MenuContext() : pages(std::make_unique<Pages>(menu)) {}

MenuContext::~MenuContext() = default;

PageView& MenuContext::Shown() {
  switch (page) {
    case Page::kMenu:
      return pages->menu;
    case Page::kMenuFilter:
      return pages->filter;
    case Page::kTreeSearch:
      return pages->treeSearch;
    case Page::kPrompt:
      return pages->prompt;
    case Page::kConfirm:
      return pages->confirm;
    case Page::kRun:
      return pages->run;
    case Page::kResult:
    case Page::kResultSearch:
      return pages->result;
  }
  return pages->menu;
}

NewMenuResult NewMenu(const Style& style, Widths widths, const ScreenFactory& makeScreen) {
  auto context = std::make_unique<MenuContext>();
  NewScreenResult made = makeScreen();
  if (!made.screen) return {nullptr, made.error};
  context->screen = std::move(made.screen);
  context->style = style;
  if (ErrorValue error = Printing::Init(*context->screen)) {
    context->screen->Fini();
    return {nullptr, error};
  }
  context->printing = std::make_unique<Printing>(*context->screen, context->style, widths);

  Menu& menu = context->menu;
  menu.BottomBar = true;
  menu.BottomBarText = "Press ESC to exit";
  menu.BackText = "Press ESC to go back";
  menu.BoolText = "Press Y for yes or N for No, ESC to cancel";
  menu.ValueText = "Type your answer and press ENTER to continue, or ESC to cancel";
  menu.ValueTextMultiple =
      "Type your answer and press ENTER to continue, or ESC to cancel. Set an empty string to "
      "stop adding values";
  menu.p = context->printing.get();
  menu.context = context.get();
  return {std::move(context), {}};
}

std::string BreadCrum(const Option& option, const Menu& menu) {
  return menu.BreadCrum() + " > " + option.Title;
}

void Menu::printPageHeader(std::string_view title, std::string_view text) {
  if (!title.empty()) {
    p->Putln(title, true);
    p->Return();
  }
  if (!text.empty()) {
    p->Putln(text, false);
    p->Return();
  }
}

Option* Menu::CurrentOption() {
  if (Cursor < 0 || static_cast<std::size_t>(Cursor) >= Options.size()) return nullptr;
  return &Options[static_cast<std::size_t>(Cursor)];
}

bool Menu::IsToggle() {
  const Option* option = CurrentOption();
  return option != nullptr && option->Optional;
}

void Menu::SelectToggle() {
  if (Option* option = CurrentOption()) SetSelected(*option, !IsSelected(*option));
}

void Menu::Quit() {
  p->screen().Fini();
  for (const std::string& line : context->deferredReports) std::printf("%s\n", line.c_str());
  context->deferredReports.clear();
  std::fflush(stdout);
}

}  // namespace vhtool

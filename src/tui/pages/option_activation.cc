#include <utility>

#include "pages/menu.h"
#include "pages/pages.h"

namespace vhtool {

NextLoop Menu::activate() {
  argIndex = 0;
  // Every activation starts from the answers the menu definition gives.
  Option& chosen = *CurrentOption();
  for (Argument& argument : chosen.Args) ResetAnswers(argument);
  context->pages->prompt.StartAnswer();
  // An interactive command does not come back from here: the process is replaced.
  ShowOption();
  // A sub-menu is served by its own navigation loop; prompts, the question and the result page
  // by the input loop. An interactive option with arguments gets its prompts answered too:
  // otherwise no loop would read the keyboard any more.
  return context->page == Page::kMenu ? NextLoop::kNavigation : NextLoop::kInput;
}

void Menu::ShowOption() {
  if (CurrentOption() == nullptr) {
    // Never on the full-screen page: it would garble the display and vanish with it.
    context->Defer("Cursor exceed array");
    return;
  }
  Option option = *CurrentOption();

  if (!option.SubOptions.empty()) {
    enterSubMenu(option);
    PrintMenu();
    return;
  }
  if (static_cast<std::size_t>(argIndex) < option.Args.size()) {
    context->pages->prompt.Show();
    return;
  }
  // Asked after the arguments, so that the question is answered knowing every value; a yes runs
  // the option from the question's page.
  if (!option.Confirm.empty()) {
    context->pages->confirm.Show(option);
    return;
  }
  runOption(std::move(option));
}

void Menu::enterSubMenu(const Option& option) {
  context->arrayMenu.push_back(*this);
  Title = Title + " > " + option.Title;
  Description = option.Description;
  Options = option.SubOptions;
  // The problem belongs to the menu definition as a whole; the parent's copy keeps it.
  Problem.clear();
  enableScape = true;
  Cursor = 0;
  Top = 0;
}

void Menu::runOption(Option option) {
  context->pages->run.Show(vhtool::BreadCrum(option, *this), option.Description, option.External);
  RunCommand(option);
}

NextLoop Menu::leaveSubMenu() {
  Menu parent = std::move(context->arrayMenu.back());
  context->arrayMenu.pop_back();
  *this = std::move(parent);
  argIndex = 0;
  PrintMenu();
  return NextLoop::kNavigation;
}

void Menu::backToMenu() {
  PrintMenu();
  context->pages->result.Close();
}

void Menu::NextArgument() {
  ++argIndex;
  context->pages->prompt.StartAnswer();
  ShowOption();
}

}  // namespace vhtool

#include "pages/option_activation.h"

#include <utility>

#include "pages/menu.h"
#include "pages/pages.h"

namespace vhtool {

namespace {

NextLoop LoopOfPageShown(const Menu& menu) {
  return ServedByNavigation(menu.context->page) ? NextLoop::kNavigation : NextLoop::kInput;
}

}  // namespace

NextLoop Activate(Menu& menu) {
  menu.context->pages->probes.Stop();
  menu.argIndex = 0;
  // Every activation starts from the answers the menu definition gives.
  Option& chosen = *menu.CurrentOption();
  for (Argument& argument : chosen.Args) ResetAnswers(argument);
  menu.context->pages->prompt.StartAnswer();
  // An interactive command does not come back from here: the process is replaced.
  menu.ShowOption();
  // A sub-menu is served by its own navigation loop; prompts, the question and the result page
  // by the input loop. An interactive option with arguments gets its prompts answered too:
  // otherwise no loop would read the keyboard any more.
  return LoopOfPageShown(menu);
}

NextLoop ActOnToggle(Menu& menu) {
  // Read before the probes stop: the page is left, and its entries forget what they told.
  Option toggle = *menu.CurrentOption();
  const bool turnOn = !IsSelected(toggle);
  menu.context->pages->probes.Stop();
  toggle.Cli = turnOn ? toggle.Commands->OnCli : toggle.Commands->OffCli;
  if (toggle.Cli.empty()) {
    // Only one way has a command: the other flips the mark alone.
    SetSelected(*menu.CurrentOption(), turnOn);
    menu.PrintMenu();
    return NextLoop::kNavigation;
  }
  // The toggle asks no question of its own: its arguments are for its main command.
  toggle.Args = {};
  toggle.Run->togglesTo = turnOn;
  if (!toggle.Confirm.empty()) {
    menu.context->pages->confirm.Show(toggle);
    return NextLoop::kInput;
  }
  RunOption(menu, std::move(toggle));
  return LoopOfPageShown(menu);
}

void Menu::ShowOption() {
  if (CurrentOption() == nullptr) {
    // Never on the full-screen page: it would garble the display and vanish with it.
    context->Defer("Cursor exceed array");
    return;
  }
  Option option = *CurrentOption();

  if (!option.SubOptions.empty()) {
    EnterSubMenu(*this, option);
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
  RunOption(*this, std::move(option));
}

void EnterSubMenu(Menu& menu, const Option& option) {
  menu.context->arrayMenu.push_back(menu);
  menu.Title = BreadCrum(option, menu);
  menu.Description = option.Description;
  menu.Options = option.SubOptions;
  // The problem belongs to the menu definition as a whole; the parent's copy keeps it.
  menu.Problem.clear();
  menu.enableScape = true;
  menu.Cursor = 0;
  menu.Top = 0;
}

void RunOption(Menu& menu, Option option) {
  menu.context->pages->run.Show(BreadCrum(option, menu), option.Description, option.External);
  menu.context->pages->prompt.SettleProbes();
  menu.RunCommand(option);
}

std::optional<NextLoop> OpenMenuAt(Menu& menu, const std::vector<int>& steps) {
  if (steps.empty()) return std::nullopt;
  if (steps.size() == 1) {
    menu.Cursor = steps.front();
    menu.PrintMenu();
    return std::nullopt;
  }
  // The page is left: its probes stop, and each menu opened starts its own when it is shown, by
  // its navigation loop, the parents on the way when Escape comes back to them.
  menu.context->pages->probes.Stop();
  menu.argIndex = 0;
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    menu.Cursor = steps[i];
    const Option entry = *menu.CurrentOption();
    EnterSubMenu(menu, entry);
  }
  menu.Cursor = steps.back();
  menu.PrintMenu();
  return NextLoop::kNavigation;
}

NextLoop LeaveSubMenu(Menu& menu) {
  menu.context->pages->probes.Stop();
  Menu parent = std::move(menu.context->arrayMenu.back());
  menu.context->arrayMenu.pop_back();
  menu = std::move(parent);
  menu.argIndex = 0;
  menu.PrintMenu();
  return NextLoop::kNavigation;
}

void BackToMenu(Menu& menu) {
  menu.PrintMenu();
  menu.context->pages->result.Close();
}

void Menu::NextArgument() {
  ++argIndex;
  context->pages->prompt.StartAnswer();
  ShowOption();
}

}  // namespace vhtool

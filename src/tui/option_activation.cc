#include <utility>

#include "tui/menu.h"

namespace vhtool {

NextLoop Menu::activate() {
  argIndex = 0;
  runeBuffer.clear();
  confirming = false;
  // Every activation starts from the answers the menu definition gives.
  Option& chosen = *CurrentOption();
  for (Argument& argument : chosen.Args) ResetAnswers(argument);
  // Read before ShowOption: a descent replaces the options under the cursor.
  const bool opensSubMenu = !chosen.SubOptions.empty();
  // An interactive command does not come back from here: the process is replaced.
  ShowOption();
  // The sub-menu's own navigation loop takes over; everything else (prompts, then the result
  // page) is served by the input loop. An interactive option with arguments gets its prompts
  // answered too: otherwise no loop would read the keyboard any more.
  return opensSubMenu ? NextLoop::kNavigation : NextLoop::kInput;
}

void Menu::ShowOption() {
  if (CurrentOption() == nullptr) {
    // Never on the full-screen page: it would garble the display and vanish with it.
    context->Defer("Cursor exceed array");
    return;
  }
  Option option = *CurrentOption();

  if (!option.SubOptions.empty()) {
    context->arrayMenu.push_back(*this);
    Title = Title + " > " + option.Title;
    Description = option.Description;
    Options = option.SubOptions;
    // The problem belongs to the menu definition as a whole; the parent's copy keeps it.
    Problem.clear();
    enableScape = true;
    Cursor = 0;
    Top = 0;
    PrintMenu();
    return;
  }
  if (static_cast<std::size_t>(argIndex) < option.Args.size()) {
    p->ShowPage([this] { drawPrompt(); });
    return;
  }
  // Asked after the arguments, so that the question is answered knowing every value; the answer
  // comes back here through answerConfirm with `confirming` still set.
  if (!option.Confirm.empty() && !std::exchange(confirming, false)) {
    confirming = true;
    p->ShowPage([this, option] { drawConfirm(option); });
    return;
  }
  p->ShowPage([this, title = vhtool::BreadCrum(option, *this), description = option.Description] {
    p->Clear();
    printPageHeader(title, description);
    p->BottomBar(BackText);
  });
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

void Menu::NextArgument() {
  ++argIndex;
  runeBuffer.clear();
  ShowOption();
}

}  // namespace vhtool

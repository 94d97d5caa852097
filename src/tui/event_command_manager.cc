#include "base/utf8.h"
#include "tui/menu.h"

namespace vhtool {

void Menu::drawPrompt() {
  const Option& option = *CurrentOption();
  const Argument& argument = option.Args[static_cast<std::size_t>(argIndex)];
  p->Clear();
  printPageHeader(vhtool::BreadCrum(option, *this) + " > " + argument.Name, option.Description);
  p->Putln(argument.Title + ":", false);
  p->Putln(argument.Description, false);
  if (argument.IsBoolean) {
    p->BottomBar(BoolText);
  } else {
    p->BottomBar(argument.Multiple ? ValueTextMultiple : ValueText);
    drawEcho();
  }
}

void Menu::drawEcho() { context->echo.Draw(*p, p->style().Input, runeBuffer); }

void Menu::echo() {
  if (context->echo.Update(*p, p->style().Input, runeBuffer)) p->Repaint();
  if (!p->screen().InputPending()) p->Show();
}

Argument* Menu::currentArgument() {
  Option* option = CurrentOption();
  if (option == nullptr || static_cast<std::size_t>(argIndex) >= option->Args.size()) {
    return nullptr;
  }
  return &option->Args[static_cast<std::size_t>(argIndex)];
}

void Menu::takeValue(Argument& argument) {
  const std::string text = EncodeUtf8(runeBuffer);
  if (!text.empty()) {
    argument.Value.push_back(text);
    if (!argument.Multiple) {
      NextArgument();
      return;
    }
  } else if (argument.Multiple && !argument.Value.empty()) {
    NextArgument();
    return;
  }
  // One more value, or an empty answer refused: the same prompt again.
  runeBuffer.clear();
  ShowOption();
}

NextLoop Menu::backToMenu() {
  PrintMenu();
  context->resultPage.reset();
  return NextLoop::kNavigation;
}

NextLoop Menu::EventCommandManager() {
  for (;;) {
    const std::optional<Event> key = nextKey();
    if (!key) return NextLoop::kNone;
    const Event& event = *key;
    if (confirming) {
      if (const std::optional<NextLoop> next = answerConfirm(event)) return *next;
      continue;
    }
    Argument* argument = currentArgument();
    const bool asksValue = argument != nullptr && !argument->IsBoolean;
    if (argument == nullptr && scrollResult(event)) continue;
    switch (event.key) {
      case KeyCode::kBackspace:
      case KeyCode::kBackspace2:
        if (asksValue && !runeBuffer.empty()) {
          runeBuffer.pop_back();
          echo();
        }
        break;
      case KeyCode::kCtrlL:
        p->Relayout();
        break;
      case KeyCode::kEnter:
        if (!asksValue) return backToMenu();
        takeValue(*argument);
        break;
      case KeyCode::kEscape:
        return backToMenu();
      case KeyCode::kRune:
        if (asksValue) {
          runeBuffer.push_back(event.rune);
          echo();
        } else if (argument != nullptr) {
          const char32_t answer = event.rune;
          if (answer == U'y' || answer == U'Y' || answer == U'n' || answer == U'N') {
            argument->Valuebool = answer == U'y' || answer == U'Y';
            NextArgument();
          }
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace vhtool

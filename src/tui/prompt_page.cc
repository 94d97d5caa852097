// The page that asks for one argument of the option under the cursor: a yes/no question answered
// by a key, or an input line for a value.

#include <optional>
#include <string_view>

#include "base/answer_pattern.h"
#include "base/utf8.h"
#include "tui/choice_prompt.h"
#include "tui/line_editing.h"
#include "tui/menu.h"

namespace vhtool {
namespace {

// The argument being asked for, in the menu's own option, so that answers stay with it.
Argument* CurrentArgument(Menu& menu) {
  Option* option = menu.CurrentOption();
  if (option == nullptr || static_cast<std::size_t>(menu.argIndex) >= option->Args.size()) {
    return nullptr;
  }
  return &option->Args[static_cast<std::size_t>(menu.argIndex)];
}

// The bar of a yes/no prompt whose Default Enter gives.
constexpr std::string_view kBoolTextEnterYes =
    "Press Y for yes or N for No, ENTER for yes, ESC to cancel";
constexpr std::string_view kBoolTextEnterNo =
    "Press Y for yes or N for No, ENTER for no, ESC to cancel";

// The answer that Enter gives on a yes/no prompt: its Default, "y" or "n" in either case.
std::optional<bool> DefaultAnswer(const Argument& argument) {
  if (argument.Default == "y" || argument.Default == "Y") return true;
  if (argument.Default == "n" || argument.Default == "N") return false;
  return std::nullopt;
}

// The page title: the option's, then the word the argument puts on the command line, or for one
// that puts its values alone (no Name) the question, so that the title never ends in " > ".
std::string PromptTitle(std::string title, const Argument& argument) {
  const std::string& last = argument.Name.empty() ? argument.Title : argument.Name;
  if (!last.empty()) title += " > " + last;
  return title;
}

// What the input line shows of the buffer: a secret as one '*' a character.
std::u32string_view Shown(const Menu& menu, const Argument& argument, std::u32string& masked) {
  if (!argument.Secret) return menu.runeBuffer;
  masked.assign(menu.runeBuffer.size(), U'*');
  return masked;
}

void DrawPrompt(Menu& menu) {
  menu.context->echoChangedFrom.reset();
  menu.context->choicesChanged = false;
  Printing& p = *menu.p;
  const Option& option = *menu.CurrentOption();
  const Argument& argument = option.Args[static_cast<std::size_t>(menu.argIndex)];
  p.Clear();
  menu.printPageHeader(PromptTitle(BreadCrum(option, menu), argument), option.Description);
  p.Putln(argument.Title + ":", false);
  p.Putln(argument.Description, false);
  if (argument.IsBoolean) {
    const std::optional<bool> answer = DefaultAnswer(argument);
    p.BottomBar(!answer ? menu.BoolText : *answer ? kBoolTextEnterYes : kBoolTextEnterNo);
  } else {
    if (!argument.Choices.empty()) {
      p.BottomBar(argument.Multiple ? kChoiceTextMultiple : kChoiceText);
    } else {
      p.BottomBar(argument.Multiple ? menu.ValueTextMultiple : menu.ValueText);
    }
    // The values given so far, the menu's own first, each on a row of its own above the input
    // line, greyed as answered; a secret's as stars. They leave the input line a row at least,
    // and the row of a refusal under it.
    const std::string& problem = menu.context->promptProblem;
    const int rowsBelow = problem.empty() ? 0 : 1;
    const int barRow = p.screen().GetSize().height - 1;
    if (argument.Multiple) {
      for (const std::string& value : argument.Value) {
        p.PutlnUntil(p.style().Disable,
                     argument.Secret ? std::string(DecodeUtf8(value).size(), '*') : value,
                     barRow - 1 - rowsBelow);
      }
    }
    if (!argument.Choices.empty()) {
      DrawChoices(menu, argument);
      return;
    }
    std::u32string masked;
    InputEcho& echo = menu.context->echo;
    echo.Draw(p, p.style().Input, Shown(menu, argument, masked), menu.runeCursor, rowsBelow);
    p.screen().SetCursorPlace(echo.Place());
    if (!problem.empty()) {
      const int inputRow = p.Cursor;
      p.Cursor = inputRow + echo.Rows();
      p.PutlnUntil(p.style().Default, problem, barRow);
      p.Cursor = inputRow;
    }
  }
}

// Notes a change of the input line from code point `from` on, for showPromptChanges.
void Echo(Menu& menu, std::size_t from) {
  // A refusal shown under the line goes with the next edit, and the line gets its row back.
  if (!menu.context->promptProblem.empty()) {
    menu.context->promptProblem.clear();
    menu.showPrompt();
    return;
  }
  std::optional<std::size_t>& pending = menu.context->echoChangedFrom;
  pending = std::min(pending.value_or(from), from);
}

// Enter on a value prompt.
void TakeValue(Menu& menu, Argument& argument) {
  const std::string text = EncodeUtf8(menu.runeBuffer);
  if (!text.empty() && !argument.Pattern.empty() && !MatchesWhole(text, argument.Pattern)) {
    // The answer stays, to be mended; the pattern is the menu's, never the answer itself.
    menu.context->promptProblem = "does not match " + argument.Pattern;
    menu.showPrompt();
    return;
  }
  if (!text.empty()) {
    argument.Value.push_back(text);
    if (!argument.Multiple) {
      menu.NextArgument();
      return;
    }
  } else if (argument.Multiple && !argument.Value.empty()) {
    menu.NextArgument();
    return;
  }
  // One more value, or an empty answer refused: the same prompt again.
  menu.runeBuffer.clear();
  menu.runeCursor = 0;
  menu.ShowOption();
}

void AnswerYesNo(Menu& menu, Argument& argument, const Event& event) {
  switch (event.key) {
    case KeyCode::kEnter:
      if (const std::optional<bool> answer = DefaultAnswer(argument)) {
        argument.Valuebool = *answer;
        menu.NextArgument();
        break;
      }
      menu.backToMenu();
      break;
    case KeyCode::kEscape:
      menu.backToMenu();
      break;
    case KeyCode::kRune:
      if (event.rune == U'y' || event.rune == U'Y' || event.rune == U'n' || event.rune == U'N') {
        argument.Valuebool = event.rune == U'y' || event.rune == U'Y';
        menu.NextArgument();
      }
      break;
    default:
      break;
  }
}

void AnswerValue(Menu& menu, Argument& argument, const Event& event) {
  switch (event.key) {
    case KeyCode::kEnter:
      TakeValue(menu, argument);
      break;
    case KeyCode::kEscape:
      menu.backToMenu();
      break;
    default: {
      const std::size_t before = menu.runeCursor;
      if (EditLine(menu.runeBuffer, menu.runeCursor, event)) {
        Echo(menu, std::min(before, menu.runeCursor));
      }
      break;
    }
  }
}

}  // namespace

void Menu::showPrompt() {
  context->page = Page::kPrompt;
  p->ShowPage([this] { DrawPrompt(*this); });
}

void Menu::showPromptChanges() {
  MenuContext& shared = *context;
  Argument* argument = CurrentArgument(*this);
  if (argument != nullptr && !argument->IsBoolean) {
    InputEcho& echo = shared.echo;
    if (shared.echoChangedFrom) {
      std::u32string masked;
      echo.Update(*p, p->style().Input, Shown(*this, *argument, masked), runeCursor,
                  *shared.echoChangedFrom);
    }
    if (shared.choicesChanged) DrawChoiceList(*this, argument->Multiple);
    if (shared.echoChangedFrom || shared.choicesChanged) p->screen().SetCursorPlace(echo.Place());
  }
  shared.echoChangedFrom.reset();
  shared.choicesChanged = false;
}

void Menu::answerPrompt(const Event& event) {
  Argument* argument = CurrentArgument(*this);
  if (argument == nullptr) return;
  if (argument->IsBoolean) {
    AnswerYesNo(*this, *argument, event);
  } else if (!argument->Choices.empty()) {
    AnswerChoice(*this, *argument, event);
  } else {
    AnswerValue(*this, *argument, event);
  }
}

}  // namespace vhtool

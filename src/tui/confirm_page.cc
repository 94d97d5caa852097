// The page that asks an option's Confirm question before its command runs.

#include <optional>

#include "tui/menu.h"

namespace vhtool {

void Menu::drawConfirm(const Option& option) {
  p->Clear();
  printPageHeader(vhtool::BreadCrum(option, *this), option.Description);
  p->Putln(option.Confirm, false);
  p->BottomBar(ConfirmText);
}

std::optional<NextLoop> Menu::answerConfirm(const Event& event) {
  switch (event.key) {
    case KeyCode::kCtrlL:
      p->Relayout();
      return std::nullopt;
    case KeyCode::kEscape:
      confirming = false;
      return backToMenu();
    case KeyCode::kRune:
      if (event.rune == U'n' || event.rune == U'N') {
        confirming = false;
        return backToMenu();
      }
      if (event.rune == U'y' || event.rune == U'Y') {
        // Still confirming: ShowOption takes that as the answer and runs the command. A captured
        // one leaves its result page for the input loop; an interactive one does not return.
        ShowOption();
        return NextLoop::kInput;
      }
      return std::nullopt;
    default:
      // Enter among them: a question this grave is not answered by the key that opened it.
      return std::nullopt;
  }
}

}  // namespace vhtool

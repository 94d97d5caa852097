// The page that asks an option's Confirm question before its command runs.

#include "tui/menu.h"

namespace vhtool {

void Menu::showConfirm(const Option& option) {
  context->page = Page::kConfirm;
  p->ShowPage([this, option] {
    p->Clear();
    printPageHeader(vhtool::BreadCrum(option, *this), option.Description);
    p->Putln(option.Confirm, false);
    p->BottomBar(ConfirmText);
  });
}

void Menu::answerConfirm(const Event& event) {
  if (event.key != KeyCode::kEscape && event.key != KeyCode::kRune) {
    // Enter among them: a question this grave is not answered by the key that opened it.
    return;
  }
  if (event.key == KeyCode::kEscape || event.rune == U'n' || event.rune == U'N') {
    backToMenu();
    return;
  }
  // A captured command leaves its result page up; an interactive one does not return.
  if (event.rune == U'y' || event.rune == U'Y') runOption(*CurrentOption());
}

}  // namespace vhtool

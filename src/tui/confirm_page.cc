// The page that asks an option's Confirm question before its command runs.

#include "exec/command_display.h"
#include "tui/cell_glyph.h"
#include "tui/menu.h"

namespace vhtool {

void Menu::showConfirm(const Option& option) {
  context->page = Page::kConfirm;
  // Only a key pressed once the question is on the screen answers it: whatever was typed ahead
  // (a paste, a fast "Enter, y") is dropped, as keys typed during a run are. Dropped before the
  // page is shown, so that no key pressed after it is seen can be lost.
  dropWaitingKeys();
  // The answer that matters: what will run, with the values given.
  p->ShowPage([this, option, command = shownCommand(option)] {
    p->Clear();
    printPageHeader(vhtool::BreadCrum(option, *this), option.Description);
    p->Putln(option.Confirm, false);
    p->Return();
    p->Putln(command, false);
    p->BottomBar(ConfirmText);
  });
}

std::string Menu::shownCommand(const Option& option) const {
  const Widths widths = p->widths();
  return DisplayCommand(option.Cli, option.Args,
                        [widths](char32_t c) { return LeavesVisibleTrace(c, widths); });
}

void Menu::dropWaitingKeys() {
  Screen& screen = p->screen();
  while (screen.InputPending()) {
    const Event event = screen.PollEvent(std::chrono::milliseconds(0));
    if (event.kind == EventKind::kNone || event.kind == EventKind::kClosed) return;
    if (event.kind == EventKind::kResize) p->Relayout();
  }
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

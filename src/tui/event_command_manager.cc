#include "tui/menu.h"

namespace vhtool {

void Menu::backToMenu() {
  PrintMenu();
  context->resultPage.reset();
}

NextLoop Menu::EventCommandManager() {
  // Going back to the menu hands the keyboard over to the navigation loop.
  while (context->page != Page::kMenu) {
    const std::optional<Event> key = nextKey();
    if (!key) return NextLoop::kNone;
    // Whatever the page: the keyboard is raw, so this is the only way Ctrl-C ends the tool.
    if (key->key == KeyCode::kCtrlC) return NextLoop::kInterrupted;
    if (key->key == KeyCode::kCtrlL) {
      p->Relayout();
      continue;
    }
    switch (context->page) {
      case Page::kPrompt:
        answerPrompt(*key);
        break;
      case Page::kConfirm:
        answerConfirm(*key);
        break;
      case Page::kResult:
        answerResult(*key);
        break;
      case Page::kMenu:
        break;
    }
    // Shown once the keys that have arrived are all handled, whatever the last one drew: a paste
    // is drawn once, and text typed before a key that draws nothing is not left unseen.
    if (!p->screen().InputPending()) {
      if (context->page == Page::kPrompt) showPromptChanges();
      p->Show();
    }
  }
  return NextLoop::kNavigation;
}

}  // namespace vhtool

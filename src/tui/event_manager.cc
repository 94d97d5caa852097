#include "tui/menu.h"

namespace vhtool {

std::optional<Event> Menu::nextKey() {
  for (;;) {
    const Event event = p->screen().PollEvent(std::nullopt);
    switch (event.kind) {
      case EventKind::kNone:
        continue;
      case EventKind::kClosed:
        // Nobody is left to press a key: end as if Escape had been pressed on the top menu.
        return std::nullopt;
      case EventKind::kResize:
        p->Relayout();
        continue;
      case EventKind::kKey:
        return event;
    }
  }
}

NextLoop Menu::EventManager() {
  for (;;) {
    const std::optional<Event> event = nextKey();
    if (!event) return NextLoop::kNone;
    if (context->menuFilter.IsOpen()) {
      if (const std::optional<NextLoop> next = answerFilter(*event)) return *next;
      continue;
    }
    if (cursorKey(event->key)) continue;
    switch (event->key) {
      case KeyCode::kCtrlL:
        p->Relayout();
        break;
      case KeyCode::kEscape:
        if (enableScape) return leaveSubMenu();
        return NextLoop::kNone;
      case KeyCode::kCtrlC:
        return NextLoop::kInterrupted;
      case KeyCode::kRune:
        if (event->rune == U'/') openFilter();
        break;
      case KeyCode::kEnter:
        if (const std::optional<NextLoop> next = enterEntry()) return *next;
        break;
      default:
        break;
    }
  }
}

std::optional<NextLoop> Menu::enterEntry(const std::function<void()>& leaving) {
  Option* option = CurrentOption();
  if (option == nullptr) return std::nullopt;
  if (option->Exit) return NextLoop::kNone;
  if (option->Disable) return std::nullopt;
  if (IsToggle()) {
    SelectToggle();
    // The mark keeps the entry's width, so only its own rows change.
    redrawCursorEntry();
    return std::nullopt;
  }
  if (leaving) leaving();
  return activate();
}

NextLoop RunLoops(Menu& menu, NextLoop first) {
  NextLoop next = first;
  while (next == NextLoop::kNavigation || next == NextLoop::kInput) {
    next = next == NextLoop::kNavigation ? menu.EventManager() : menu.EventCommandManager();
  }
  return next;
}

}  // namespace vhtool

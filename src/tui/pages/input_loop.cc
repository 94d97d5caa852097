// The one loop that reads the keyboard. Its two entries serve the menu pages and every other page,
// so that a page is left for one of the other kind by handing control to the other entry.

#include "pages/menu.h"

namespace vhtool {
namespace {

// Reads keys for the page shown while it is one that the navigation loop serves, with
// `navigation`, or else one that the input loop serves.
NextLoop ServeKeys(Menu& menu, bool navigation) {
  MenuContext* context = menu.context;
  Printing* p = menu.p;
  for (;;) {
    if (ServedByNavigation(context->page) != navigation) {
      return navigation ? NextLoop::kInput : NextLoop::kNavigation;
    }
    const Event event = p->screen().PollEvent(std::nullopt);
    const Handled handled = HandleEvent(context->Shown(), *p, event);
    if (handled.next) return *handled.next;
    // Drawn once the keys that have arrived are all handled, by the page now shown: a paste is
    // laid out once, and text typed before a key that draws nothing is not left unseen.
    if (handled.answered && !p->screen().InputPending() && context->Shown().DrawChanges()) {
      p->Show();
    }
  }
}

}  // namespace

NextLoop Menu::EventManager() {
  // Its keys are the menu's: started while another page is still drawn, it takes the menu for
  // the page shown, as a loop that follows a page's own does.
  if (!ServedByNavigation(context->page)) context->page = Page::kMenu;
  return ServeKeys(*this, true);
}

NextLoop Menu::EventCommandManager() { return ServeKeys(*this, false); }

NextLoop RunLoops(Menu& menu, NextLoop first) {
  NextLoop next = first;
  while (next == NextLoop::kNavigation || next == NextLoop::kInput) {
    next = next == NextLoop::kNavigation ? menu.EventManager() : menu.EventCommandManager();
  }
  return next;
}

}  // namespace vhtool

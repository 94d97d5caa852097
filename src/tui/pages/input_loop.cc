// The one loop that reads the keyboard. Its two entries serve the menu pages and every other page,
// so that a page is left for one of the other kind by handing control to the other entry.

#include "pages/menu.h"
#include "pages/menu_page.h"
#include "pages/pages.h"

namespace vhtool {
namespace {

// How long the outcomes of probes may wait to be shown.
constexpr std::chrono::milliseconds kProbeLookPeriod{40};

// The page again with what the probes told: the filtered list alone while a filter line is open.
void RedrawWithProbes(Menu& menu) {
  if (HasFilterLine(menu.context->page)) {
    RedrawFilteredList(menu);
  } else {
    menu.PrintMenu();
  }
}

// Reads keys for the page shown while it is one that the navigation loop serves, with
// `navigation`, or else one that the input loop serves.
NextLoop ServeKeys(Menu& menu, bool navigation) {
  MenuContext* context = menu.context;
  Printing* p = menu.p;
  MenuProbes& probes = context->pages->probes;
  for (;;) {
    if (ServedByNavigation(context->page) != navigation) {
      return navigation ? NextLoop::kInput : NextLoop::kNavigation;
    }
    // While probes run, the wait for a key ends now and then to show what they told: a key still
    // ends it at once.
    const bool probing = navigation && probes.Busy();
    const Event event =
        p->screen().PollEvent(probing ? std::optional(kProbeLookPeriod) : std::nullopt);
    const Handled handled = HandleEvent(context->Shown(), *p, event);
    if (handled.next) return *handled.next;
    // Drawn once the keys that have arrived are all handled, by the page now shown: a paste is
    // laid out once, and text typed before a key that draws nothing is not left unseen.
    if (handled.answered && !p->screen().InputPending() && context->Shown().DrawChanges()) {
      p->Show();
    }
    // What the probes told waits behind the keys that have arrived, and is drawn only while the
    // menu page is up.
    if (probing && ServedByNavigation(context->page) && !p->screen().InputPending() &&
        probes.TakeArrived(p->widths())) {
      RedrawWithProbes(menu);
    }
  }
}

}  // namespace

NextLoop Menu::EventManager() {
  // Its keys are the menu's: started while another page is still drawn, it takes the menu for
  // the page shown, as a loop that follows a page's own does.
  if (!ServedByNavigation(context->page)) context->page = Page::kMenu;
  // The loop starts each time a menu page is shown, opened or come back to, and then only.
  context->pages->probes.Start(Options);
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

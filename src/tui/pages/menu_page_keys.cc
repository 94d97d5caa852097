// The keys of a menu page.

#include "pages/menu_page.h"
#include "pages/option_activation.h"
#include "pages/pages.h"

namespace vhtool {

std::optional<NextLoop> MenuPage::Answer(const Event& key) {
  if (CursorKey(key.key)) return std::nullopt;
  switch (key.key) {
    case KeyCode::kEscape:
      if (menu_.enableScape) return LeaveSubMenu(menu_);
      return NextLoop::kNone;
    case KeyCode::kRune:
      if (key.rune == U'/') menu_.context->pages->filter.Open();
      if (key.rune == U'?') menu_.context->pages->treeSearch.Open();
      return std::nullopt;
    case KeyCode::kEnter:
      return EnterEntry();
    default:
      return std::nullopt;
  }
}

std::optional<NextLoop> MenuPage::EnterEntry(const std::function<void()>& leaving) {
  Option* option = menu_.CurrentOption();
  if (option == nullptr) return std::nullopt;
  if (option->Exit) return NextLoop::kNone;
  if (IsDisabled(*option)) return std::nullopt;
  if (menu_.IsToggle() && ToggleActs(*option)) {
    // Its state is not known: neither command can be told to be the one that flips it.
    const Option& toggle = *option;
    if (!toggle.Commands->StateCli.empty() && toggle.Probed->selected != ProbeState::kYes &&
        toggle.Probed->selected != ProbeState::kNo) {
      return std::nullopt;
    }
    if (leaving) leaving();
    return ActOnToggle(menu_);
  }
  if (menu_.IsToggle()) {
    menu_.SelectToggle();
    // The mark keeps the entry's width, so only its own rows change.
    RedrawCursorEntry();
    return std::nullopt;
  }
  if (leaving) leaving();
  return Activate(menu_);
}

}  // namespace vhtool

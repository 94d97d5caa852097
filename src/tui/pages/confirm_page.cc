// The page that asks an option's Confirm question before its command runs.

#include "pages/confirm_page.h"

#include <string_view>
#include <utility>

#include "exec/command_display.h"
#include "pages/option_activation.h"
#include "pages/shown_command.h"
#include "terminal/cell_glyph.h"

namespace vhtool {
namespace {

constexpr std::string_view kConfirmBar = "Press Y to run or N to cancel";

}  // namespace

void ConfirmPage::Show(const Option& option) {
  menu_.context->page = Page::kConfirm;
  // Only a key pressed once the question is on the screen answers it: whatever was typed ahead
  // (a paste, a fast "Enter, y") is dropped, as keys typed during a run are. Dropped before the
  // page is shown, so that no key pressed after it is seen can be lost.
  dropWaitingKeys();
  // The answer that matters: what will run, with the values given.
  option_ = option;
  command_ = ShownCommand(option, menu_.p->widths());
  menu_.p->ShowPage([this] { Draw(); });
}

void ConfirmPage::Draw() {
  Printing& p = *menu_.p;
  p.Clear();
  menu_.printPageHeader(vhtool::BreadCrum(option_, menu_), option_.Description);
  p.Putln(option_.Confirm, false);
  p.Return();
  p.Putln(command_, false);
  p.BottomBar(kConfirmBar);
}

namespace {

// Keys typed ahead of a page, while they are dropped: none is answered, Ctrl-C included, but a
// resize lays the page still shown out again as on any page.
class DroppingKeys : public PageView {
 public:
  // Whatever is shown stays as it was drawn.
  void Draw() override {}
  std::optional<NextLoop> Answer(const Event&) override { return std::nullopt; }
  std::optional<NextLoop> Interrupt() override { return std::nullopt; }
};

}  // namespace

void ConfirmPage::dropWaitingKeys() {
  Printing& p = *menu_.p;
  Screen& screen = p.screen();
  DroppingKeys dropping;
  while (screen.InputPending()) {
    const Event event = screen.PollEvent(std::chrono::milliseconds(0));
    if (event.kind == EventKind::kNone || event.kind == EventKind::kClosed) return;
    (void)HandleEvent(dropping, p, event);
  }
}

std::optional<NextLoop> ConfirmPage::Answer(const Event& key) {
  if (key.key != KeyCode::kEscape && key.key != KeyCode::kRune) {
    // Enter among them: a question this grave is not answered by the key that opened it.
    return std::nullopt;
  }
  if (key.key == KeyCode::kEscape || key.rune == U'n' || key.rune == U'N') {
    BackToMenu(menu_);
    return std::nullopt;
  }
  // A captured command leaves its result page up; an interactive one does not return.
  // A toggle's question runs the command that flips it, which only the copy names.
  if (key.rune == U'y' || key.rune == U'Y') {
    const bool flipsToggle = std::as_const(option_).Run->togglesTo.has_value();
    RunOption(menu_, flipsToggle ? option_ : *menu_.CurrentOption());
  }
  return std::nullopt;
}

}  // namespace vhtool

#include "pages/page.h"

namespace vhtool {

Handled HandleEvent(PageView& page, Printing& p, const Event& event) {
  switch (event.kind) {
    case EventKind::kNone:
      return {};
    case EventKind::kClosed:
      return {page.TerminalGone(), false};
    case EventKind::kResize:
      page.Relayout(p);
      return {};
    case EventKind::kPaste:
      return {page.Paste(event.paste), true};
    case EventKind::kWake:
      return {page.Woken(), false};
    case EventKind::kKey:
      break;
  }
  switch (event.key) {
    case KeyCode::kCtrlC:
      return {page.Interrupt(), false};
    case KeyCode::kCtrlL:
      page.Relayout(p);
      return {};
    default:
      return {page.Answer(event), true};
  }
}

}  // namespace vhtool

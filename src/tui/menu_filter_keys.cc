// The keys of a menu page while its filter line is open.

#include "base/utf8.h"
#include "tui/line_editing.h"
#include "tui/menu.h"

namespace vhtool {
namespace {

// The filter closes with the cursor on the entry that was highlighted, or, when nothing matched,
// where it was before the filter opened.
void CloseFilter(Menu& menu) {
  MenuFilter& filter = menu.context->menuFilter;
  menu.Cursor = filter.Highlighted().value_or(filter.CursorBefore());
  filter.Close();
}

bool MovesOrOpens(KeyCode key) {
  switch (key) {
    case KeyCode::kUp:
    case KeyCode::kDown:
    case KeyCode::kPageUp:
    case KeyCode::kPageDown:
    case KeyCode::kHome:
    case KeyCode::kEnd:
    case KeyCode::kEnter:
      return true;
    default:
      return false;
  }
}

}  // namespace

void Menu::openFilter() {
  context->menuFilter.Open(Options, Cursor);
  PrintMenu();
}

std::optional<NextLoop> Menu::answerFilter(const Event& event) {
  MenuFilter& filter = context->menuFilter;
  // Keys that act on the list act on the list as it now is.
  if (filter.listStale && MovesOrOpens(event.key)) redrawList();
  if (cursorKey(event.key)) return std::nullopt;
  switch (event.key) {
    case KeyCode::kCtrlL:
      p->Relayout();
      return std::nullopt;
    case KeyCode::kCtrlC:
      return NextLoop::kInterrupted;
    case KeyCode::kEscape:
      CloseFilter(*this);
      PrintMenu();
      return std::nullopt;
    case KeyCode::kEnter: {
      // The cursor follows the highlight, so the entry acts as from the full list. When the page
      // is left for it, coming back shows the full list, the cursor on this entry.
      if (!filter.Highlighted()) return std::nullopt;
      return enterEntry([this] { CloseFilter(*this); });
    }
    default:
      break;
  }
  if (EditLine(filter.text, filter.textCursor, event)) {
    filter.Filter(EncodeUtf8(filter.text));
    if (const std::optional<int> entry = filter.Highlighted()) Cursor = *entry;
    filter.listStale = true;
  }
  // The keys of a paste are all taken before the list is drawn again.
  if (filter.listStale && !p->screen().InputPending()) redrawList();
  return std::nullopt;
}

}  // namespace vhtool

// The menu page while its filter line is open.

#include "pages/menu_filter_page.h"

#include "pages/menu_page.h"
#include "pages/pages.h"

namespace vhtool {

void MenuFilterPage::Open() {
  filter_.Open(menu_.Options, menu_.Cursor);
  menu_.context->page = Page::kMenuFilter;
  menu_.PrintMenu();
}

void MenuFilterPage::Close() {
  filter_.Close();
  Reset();
  if (menu_.context->page == Page::kMenuFilter) menu_.context->page = Page::kMenu;
}

void MenuFilterPage::leave() {
  menu_.Cursor = filter_.Highlighted().value_or(filter_.CursorBefore());
  Close();
}

void MenuFilterPage::Filtered() {
  if (const std::optional<int> entry = filter_.Highlighted()) menu_.Cursor = *entry;
}

std::optional<NextLoop> MenuFilterPage::Escape() {
  leave();
  menu_.PrintMenu();
  return std::nullopt;
}

std::optional<NextLoop> MenuFilterPage::Enter() {
  // The cursor follows the highlight, so the entry acts as from the full list. When the page is
  // left for it, coming back shows the full list, the cursor on this entry.
  return menu_.context->pages->menu.EnterEntry([this] { leave(); });
}

}  // namespace vhtool

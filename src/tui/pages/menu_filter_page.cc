// The keys of a menu page while its filter line is open.

#include "pages/menu_filter_page.h"

#include "base/utf8.h"
#include "pages/menu_page.h"
#include "pages/pages.h"
#include "widgets/line_editing.h"

namespace vhtool {
namespace {

// The keys that act on the highlighted match, which must then be the filter's present one.
bool MovesOrOpens(KeyCode key) { return MovesInList(key) || key == KeyCode::kEnter; }

}  // namespace

void MenuFilterPage::Open() {
  filter_.Open(menu_.Options, menu_.Cursor);
  menu_.context->page = Page::kMenuFilter;
  menu_.PrintMenu();
}

void MenuFilterPage::Close() {
  filter_.Close();
  listStale_ = false;
  filterStale_ = false;
  if (menu_.context->page == Page::kMenuFilter) menu_.context->page = Page::kMenu;
}

void MenuFilterPage::leave() {
  menu_.Cursor = filter_.Highlighted().value_or(filter_.CursorBefore());
  Close();
}

void MenuFilterPage::Draw() {
  catchUpFilter();
  listStale_ = false;
  DrawMenu(menu_);
}

void MenuFilterPage::catchUpFilter() {
  if (!filterStale_) return;
  filterStale_ = false;
  filter_.Filter(EncodeUtf8(filter_.line.Text()));
  if (const std::optional<int> entry = filter_.Highlighted()) menu_.Cursor = *entry;
  listStale_ = true;
}

void MenuFilterPage::redrawList() {
  listStale_ = false;
  RedrawFilteredList(menu_);
}

std::optional<NextLoop> MenuFilterPage::Answer(const Event& key) {
  MenuPage& page = menu_.context->pages->menu;
  // Keys that act on the list act on the list as it now is.
  if (!IsEditingKey(key.key) || MovesOrOpens(key.key)) catchUpFilter();
  if (listStale_ && MovesOrOpens(key.key)) redrawList();
  if (page.CursorKey(key.key)) return std::nullopt;
  switch (key.key) {
    case KeyCode::kEscape:
      leave();
      menu_.PrintMenu();
      return std::nullopt;
    case KeyCode::kEnter: {
      // The cursor follows the highlight, so the entry acts as from the full list. When the page
      // is left for it, coming back shows the full list, the cursor on this entry.
      if (!filter_.Highlighted()) return std::nullopt;
      return page.EnterEntry([this] { leave(); });
    }
    default:
      break;
  }
  if (filter_.line.Edit(key)) filterStale_ = true;
  return std::nullopt;
}

std::optional<NextLoop> MenuFilterPage::Paste(std::string_view text) {
  if (filter_.line.Paste(text)) filterStale_ = true;
  return std::nullopt;
}

bool MenuFilterPage::DrawChanges() {
  // The keys of a paste are all taken before the list is filtered and drawn again.
  catchUpFilter();
  if (listStale_) redrawList();
  return false;
}

}  // namespace vhtool

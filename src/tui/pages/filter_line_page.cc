// The keys of a menu page while a filter line is open.

#include "pages/filter_line_page.h"

#include "base/utf8.h"
#include "pages/menu_page.h"
#include "pages/pages.h"
#include "widgets/line_editing.h"

namespace vhtool {
namespace {

// The keys that act on the highlighted match, which must then be the filter's present one.
bool MovesOrOpens(KeyCode key) { return MovesInList(key) || key == KeyCode::kEnter; }

}  // namespace

void FilterLinePage::Reset() {
  listStale_ = false;
  filterStale_ = false;
}

void FilterLinePage::Draw() {
  catchUpFilter();
  listStale_ = false;
  DrawMenu(menu_);
}

void FilterLinePage::catchUpFilter() {
  if (!filterStale_) return;
  filterStale_ = false;
  filter_.Filter(EncodeUtf8(filter_.line.Text()));
  Filtered();
  listStale_ = true;
}

void FilterLinePage::redrawList() {
  listStale_ = false;
  RedrawFilteredList(menu_);
}

std::optional<NextLoop> FilterLinePage::Answer(const Event& key) {
  MenuPage& page = menu_.context->pages->menu;
  // Keys that act on the list act on the list as it now is.
  if (!IsEditingKey(key.key) || MovesOrOpens(key.key)) catchUpFilter();
  if (listStale_ && MovesOrOpens(key.key)) redrawList();
  if (page.CursorKey(key.key)) return std::nullopt;
  switch (key.key) {
    case KeyCode::kEscape:
      return Escape();
    case KeyCode::kEnter:
      if (!filter_.Highlighted()) return std::nullopt;
      return Enter();
    default:
      break;
  }
  if (filter_.line.Edit(key)) filterStale_ = true;
  return std::nullopt;
}

std::optional<NextLoop> FilterLinePage::Paste(std::string_view text) {
  if (filter_.line.Paste(text)) filterStale_ = true;
  return std::nullopt;
}

bool FilterLinePage::DrawChanges() {
  // The keys of a paste are all taken before the list is filtered and drawn again.
  catchUpFilter();
  if (listStale_) redrawList();
  return false;
}

}  // namespace vhtool

#include "pages/tree_search_page.h"

#include <vector>

#include "pages/option_activation.h"

namespace vhtool {

void TreeSearchPage::Open() {
  entries_.emplace(menu_.Options);
  filter_.Open(entries_->FoldedTitles(), static_cast<int>(entries_->OfTopEntry(menu_.Cursor)));
  menu_.context->page = Page::kTreeSearch;
  menu_.PrintMenu();
}

void TreeSearchPage::Close() {
  filter_.Close();
  Reset();
  entries_.reset();
  if (menu_.context->page == Page::kTreeSearch) menu_.context->page = Page::kMenu;
}

std::optional<NextLoop> TreeSearchPage::Escape() {
  // The page's cursor and scroll were never moved by the search.
  Close();
  menu_.PrintMenu();
  return std::nullopt;
}

std::optional<NextLoop> TreeSearchPage::Enter() {
  const std::vector<int> steps = entries_->Steps(static_cast<std::size_t>(*filter_.Highlighted()));
  Close();
  return OpenMenuAt(menu_, steps);
}

}  // namespace vhtool

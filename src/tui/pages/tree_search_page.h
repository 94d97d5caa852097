#pragma once

#include <optional>

#include "pages/filter_line_page.h"
#include "pages/menu.h"
#include "pages/menu_tree_entries.h"

namespace vhtool {

// The search over every menu below a menu page: the page's header with a filter line, and the
// entries of the whole tree below (MenuTreeEntries) whose title holds its text, each shown by its
// path from the page. Enter opens the menu that holds the entry highlighted, with the cursor on
// it, its parents stacked as opening them by hand would; Escape gives the page back as it was.
class TreeSearchPage : public FilterLinePage {
 public:
  explicit TreeSearchPage(Menu& menu) : FilterLinePage(menu) {}

  // `?` on a menu page: the tree is walked once, the line opens keeping every entry, the highlight
  // on the entry under the page's cursor, and the page is drawn.
  void Open();
  // The line and the entries go; the menu page is the one served.
  void Close();
  // The entries searched; only while the page is shown.
  const MenuTreeEntries& Entries() const { return *entries_; }

 private:
  std::optional<NextLoop> Enter() override;
  std::optional<NextLoop> Escape() override;

  // Held only while the search is open: a long tree's entries take megabytes.
  std::optional<MenuTreeEntries> entries_;
};

}  // namespace vhtool

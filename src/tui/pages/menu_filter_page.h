#pragma once

#include <optional>
#include <string_view>

#include "pages/menu.h"
#include "pages/page.h"
#include "terminal/screen.h"
#include "widgets/menu_filter.h"

namespace vhtool {

// The menu page while its filter line is open: a key edits the line, moves among the entries
// kept, or acts on the one highlighted as on the full list; Escape closes the line.
class MenuFilterPage : public PageView {
 public:
  explicit MenuFilterPage(Menu& menu) : menu_(menu) {}

  // `/` on a menu page: the line opens, keeping every entry for now, and the page is drawn.
  void Open();
  // The line goes, leaving the cursor where it is; the menu page is the one served.
  void Close();
  // The entries kept; only of use while the page is shown.
  MenuFilter& Filter() { return filter_; }

  void Draw() override;
  std::optional<NextLoop> Answer(const Event& key) override;
  // Text for the filter line.
  std::optional<NextLoop> Paste(std::string_view text) override;
  // The list, when the keys that arrived changed what it keeps: a paste draws it once.
  bool DrawChanges() override;

 private:
  // Closes the line with the cursor on the entry that was highlighted, or, when nothing matched,
  // where it was before the line opened.
  void leave();
  void redrawList();
  // The entries kept are those of the line as it now is. Typed keys only note that they are not
  // (filterStale_), so that a burst of them filters once, before what looks at the list.
  void catchUpFilter();

  Menu& menu_;
  MenuFilter filter_;
  // The matches changed since the list was last drawn.
  bool listStale_ = false;
  bool filterStale_ = false;
};

}  // namespace vhtool

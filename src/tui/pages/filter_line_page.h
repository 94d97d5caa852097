#pragma once

#include <optional>
#include <string_view>

#include "pages/menu.h"
#include "pages/page.h"
#include "terminal/screen.h"
#include "widgets/menu_filter.h"

namespace vhtool {

// A menu page with a filter line open over a list of entries: a key edits the line or moves among
// the entries kept; Enter and Escape are the page's own. The list drawn is the one the menu page
// draws for the page shown (DrawMenu).
class FilterLinePage : public PageView {
 public:
  // The entries kept; only of use while the page is shown.
  MenuFilter& Filter() { return filter_; }

  void Draw() override;
  std::optional<NextLoop> Answer(const Event& key) override;
  // Text for the filter line.
  std::optional<NextLoop> Paste(std::string_view text) override;
  // The list, when the keys that arrived changed what it keeps: a paste draws it once.
  bool DrawChanges() override;

 protected:
  explicit FilterLinePage(Menu& menu) : menu_(menu) {}

  // Forgets what was left to filter and draw, as the line goes.
  void Reset();
  // The entries kept have just followed the line.
  virtual void Filtered() {}
  // Enter on the entry highlighted, of which there is one.
  virtual std::optional<NextLoop> Enter() = 0;
  virtual std::optional<NextLoop> Escape() = 0;

  Menu& menu_;
  MenuFilter filter_;

 private:
  void redrawList();
  // The entries kept are those of the line as it now is. Typed keys only note that they are not
  // (filterStale_), so that a burst of them filters once, before what looks at the list.
  void catchUpFilter();

  // The matches changed since the list was last drawn.
  bool listStale_ = false;
  bool filterStale_ = false;
};

}  // namespace vhtool

#pragma once

#include <optional>

#include "pages/filter_line_page.h"
#include "pages/menu.h"

namespace vhtool {

// The menu page while its filter line is open: a key edits the line, moves among the entries
// kept, or acts on the one highlighted as on the full list; Escape closes the line.
class MenuFilterPage : public FilterLinePage {
 public:
  explicit MenuFilterPage(Menu& menu) : FilterLinePage(menu) {}

  // `/` on a menu page: the line opens, keeping every entry for now, and the page is drawn.
  void Open();
  // The line goes, leaving the cursor where it is; the menu page is the one served.
  void Close();

 private:
  // The cursor follows the highlight, so that whatever acts on the cursor acts on that entry.
  void Filtered() override;
  std::optional<NextLoop> Enter() override;
  std::optional<NextLoop> Escape() override;
  // Closes the line with the cursor on the entry that was highlighted, or, when nothing matched,
  // where it was before the line opened.
  void leave();
};

}  // namespace vhtool

#pragma once

#include <functional>
#include <optional>
#include <string>

#include "pages/menu.h"
#include "pages/page.h"
#include "terminal/screen.h"
#include "widgets/menu_filter.h"
#include "widgets/menu_scroll.h"

namespace vhtool {

// Where the parts of a menu page go on a screen of one size, for one cursor.
struct MenuPageLayout {
  Size screen;
  int titleRows = 0;        // the title's rows, from the top
  std::string description;  // the description as the page shows it
  int problemRows = 0;      // the rows of the menu's problem, right above the list area
  int listRow = 0;          // the first row of the list area; the header rows end here
  int listRows = 0;         // the rows of the list area, marker rows included
  int filterRow = -1;       // the row of the filter line while it is open
  MenuView view;            // the entries drawn in it

  bool operator==(const MenuPageLayout&) const = default;
};

// The menu page: header, the part of the entry list that fits, its markers and the bottom bar.
// Up and Down move the cursor, Enter acts on the entry under it, `/` opens the filter line, `?` the
// search over every menu below, Escape leaves a sub-menu or ends the tool.
class MenuPage : public PageView {
 public:
  explicit MenuPage(Menu& menu) : menu_(menu) {}

  void Draw() override;
  std::optional<NextLoop> Answer(const Event& key) override;
  // Every key draws what it changed at once.
  bool DrawChanges() override { return false; }

  // Up, Down, PgUp, PgDn (as many entries as the page shows, stopping at either end), Home and End
  // move the cursor, drawing no more than changed; false for every other key.
  bool CursorKey(KeyCode key);
  // Draws the entry under the cursor again, as after its toggle mark changed.
  void RedrawCursorEntry();
  // Enter on the entry under the cursor: an exit entry ends the tool, a disabled one does nothing,
  // a toggle flips in place; any other is activated, after `leaving` runs, as the page is left for
  // it. The loop to hand over to, none while the page stays.
  std::optional<NextLoop> EnterEntry(const std::function<void()>& leaving = {});

  // The layout of the menu page last painted whole; single entries are drawn only against it.
  std::optional<MenuPageLayout> shownLayout;

 private:
  Menu& menu_;
};

// Paints the whole menu page, with the filter line and the entries it keeps while one is open.
void DrawMenu(Menu& menu);
// Draws the filter line, the list and the bar again after the filter changed, and the rest of the
// page only when its layout changed too.
void RedrawFilteredList(Menu& menu);

}  // namespace vhtool

// The menu page: header, the part of the entry list that fits, its markers and the bottom bar, and
// the cursor moves that redraw no more of it than changed.

#include <algorithm>
#include <string>

#include "tui/cell_layout.h"
#include "tui/menu.h"
#include "tui/more_markers.h"

namespace vhtool {
namespace {

std::string ProblemLine(const std::string& problem) { return "error: " + problem; }

std::string EntryLine(const Option& option) {
  std::string line;
  if (option.Optional) line = option.Selected ? "[x] " : "[ ] ";
  line += option.Title;
  if (!option.Status.empty()) line += " [" + option.Status + "]";
  return line;
}

// The rows entry `index` takes, counted no further than `limit`.
int EntryRows(const Menu& menu, int index, int limit) {
  if (limit <= 0) return 0;
  Printing& p = *menu.p;
  const int width = p.screen().GetSize().width;
  const int indent = p.style().Indent;
  return CountLineRows(EntryLine(menu.Options[static_cast<std::size_t>(index)]), indent,
                       width - indent, p.widths(), limit);
}

// Where the menu page goes on the present screen with the present cursor.
MenuPageLayout LayoutPage(const Menu& menu) {
  Printing& p = *menu.p;
  MenuPageLayout layout;
  layout.screen = p.screen().GetSize();
  const int indent = p.style().Indent;
  const int wrapColumn = layout.screen.width - indent;
  // Every count stops at the rows the page has, so that a description of any length costs what a
  // screenful of it does.
  auto rowsOf = [&](std::string_view text, int limit) {
    return limit <= 0 ? 0 : CountLineRows(text, indent, wrapColumn, p.widths(), limit);
  };
  const int pageRows = std::max(0, layout.screen.height - (menu.BottomBar ? 1 : 0));
  const std::string& title = menu.BreadCrum();
  layout.titleRows = title.empty() ? 0 : rowsOf(title, pageRows);
  const int available = pageRows - layout.titleRows;

  // The blank row under the title, the description and the blank row under it.
  int header = title.empty() ? 0 : 1;
  if (!menu.Description.empty()) header += rowsOf(menu.Description, available + 1) + 1;

  const int entries = static_cast<int>(menu.Options.size());
  // Heights beyond the rows there are only tell that an entry does not fit.
  const EntryHeight height = [&](int index) { return EntryRows(menu, index, available + 1); };
  int listNeeds = 0;
  if (entries > 0) {
    const int cursor = std::clamp(menu.Cursor, 0, entries - 1);
    listNeeds = height(cursor) + (cursor > 0 ? 1 : 0) + (cursor < entries - 1 ? 1 : 0);
  }
  // The problem is worth more than the header: the header gives way to it as to the list.
  const int problemNeeds = menu.Problem.empty() ? 0 : rowsOf(ProblemLine(menu.Problem), available);
  const int kept = HeaderRowsKept(header, available, listNeeds + problemNeeds);
  layout.problemRows = std::min(problemNeeds, available - kept);
  layout.listRow = layout.titleRows + kept + layout.problemRows;
  layout.listRows = available - kept - layout.problemRows;
  layout.view = ScrollMenu(entries, height, menu.Cursor, menu.Top, layout.listRows);
  return layout;
}

void DrawEntry(Menu& menu, const MenuPageLayout& layout, int index) {
  const MenuView& view = layout.view;
  if (index < view.top || index >= view.top + view.count) return;
  const int entriesEnd = layout.listRow + layout.listRows - (view.moreBelow ? 1 : 0);
  int row = layout.listRow + (view.moreAbove ? 1 : 0);
  for (int i = view.top; i < index; ++i) row += EntryRows(menu, i, layout.listRows);
  const Option& option = menu.Options[static_cast<std::size_t>(index)];
  Printing& p = *menu.p;
  const Style& style = p.style();
  CellStyle cellStyle = style.Default;
  if (index == menu.Cursor) {
    cellStyle = style.Hightlight;
  } else if (option.Disable) {
    cellStyle = style.Disable;
  }
  p.Cursor = row;
  p.PutlnUntil(cellStyle, EntryLine(option), entriesEnd);
  // A screen reader follows the terminal's cursor: it rests on the entry's first cell, unseen.
  if (index == menu.Cursor) p.screen().SetCursorPlace({style.Indent, row, false});
}

void DrawMenu(Menu& menu) {
  const MenuPageLayout layout = LayoutPage(menu);
  menu.Top = layout.view.top;
  menu.shownLayout = layout;
  Printing& p = *menu.p;
  const Style& style = p.style();
  p.Clear();

  const std::string& title = menu.BreadCrum();
  if (!title.empty()) p.PutlnUntil(style.Hightlight, title, layout.titleRows);
  if (!menu.Description.empty()) {
    // Below the title's blank row, up to the blank row above the list; a description too tall for
    // the page loses its last rows.
    p.Cursor = layout.titleRows + (title.empty() ? 0 : 1);
    p.PutlnUntil(style.Default, menu.Description, layout.listRow - layout.problemRows - 1);
  }
  if (layout.problemRows > 0) {
    p.Cursor = layout.listRow - layout.problemRows;
    p.PutlnUntil(style.Default, ProblemLine(menu.Problem), layout.listRow);
  }

  const MenuView& view = layout.view;
  const MoreMarkers markers = MoreMarkersFor(p.screen());
  const int listEnd = layout.listRow + layout.listRows;
  if (view.moreAbove) {
    p.Cursor = layout.listRow;
    p.PutlnUntil(style.Default, markers.above, layout.listRow + 1);
  }
  for (int i = view.top; i < view.top + view.count; ++i) DrawEntry(menu, layout, i);
  if (view.moreBelow) {
    p.Cursor = listEnd - 1;
    p.PutlnUntil(style.Default, markers.below, listEnd);
  }
  if (menu.BottomBar) p.BottomBar(menu.enableScape ? menu.BackText : menu.BottomBarText);
}

// Draws entries `a` and `b` again when the page shown still has the layout it would get now,
// otherwise the whole page.
void RedrawEntries(Menu& menu, int a, int b) {
  const MenuPageLayout layout = LayoutPage(menu);
  if (menu.shownLayout != layout) {
    menu.PrintMenu();
    return;
  }
  // The page keeps its painter: a resize still lays the whole page out again.
  DrawEntry(menu, layout, a);
  if (b != a) DrawEntry(menu, layout, b);
  menu.p->Show();
}

// Puts the cursor on `entry`. When the page keeps its layout only the rows of the entry left and
// the entry reached are drawn again; the terminal then gets just those rows.
void MoveCursor(Menu& menu, int entry) {
  const int previous = menu.Cursor;
  menu.Cursor = entry;
  RedrawEntries(menu, previous, menu.Cursor);
}

int LastIndex(const Menu& menu) { return std::max(static_cast<int>(menu.Options.size()) - 1, 0); }

}  // namespace

void Menu::PrintMenu() {
  context->page = Page::kMenu;
  p->ShowPage([this] { DrawMenu(*this); });
}

void Menu::Next() {
  const int last = static_cast<int>(Options.size()) - 1;
  MoveCursor(*this, Cursor >= last ? 0 : Cursor + 1);
}

void Menu::Prev() { MoveCursor(*this, Cursor <= 0 ? LastIndex(*this) : Cursor - 1); }

bool Menu::cursorKey(KeyCode key) {
  switch (key) {
    case KeyCode::kUp:
      Prev();
      return true;
    case KeyCode::kDown:
      Next();
      return true;
    case KeyCode::kPageUp:
      MoveCursor(*this, std::max(Cursor - std::max(1, LayoutPage(*this).view.count), 0));
      return true;
    case KeyCode::kPageDown:
      MoveCursor(*this, std::clamp(Cursor + std::max(1, LayoutPage(*this).view.count), 0,
                                   LastIndex(*this)));
      return true;
    case KeyCode::kHome:
      MoveCursor(*this, 0);
      return true;
    case KeyCode::kEnd:
      MoveCursor(*this, LastIndex(*this));
      return true;
    default:
      return false;
  }
}

void Menu::redrawCursorEntry() { RedrawEntries(*this, Cursor, Cursor); }

}  // namespace vhtool

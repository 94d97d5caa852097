// The menu page: header, the part of the entry list that fits, its markers and the bottom bar, and
// the cursor moves that redraw no more of it than changed.

#include <algorithm>
#include <string>

#include "tui/cell_layout.h"
#include "tui/menu.h"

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

}  // namespace

int Menu::entryRows(int index, int limit) const {
  if (limit <= 0) return 0;
  const int width = p->screen().GetSize().width;
  const int indent = p->style().Indent;
  return CountLineRows(EntryLine(Options[static_cast<std::size_t>(index)]), indent, width - indent,
                       p->widths(), limit);
}

MenuPageLayout Menu::layoutPage() const {
  MenuPageLayout layout;
  layout.screen = p->screen().GetSize();
  const int indent = p->style().Indent;
  const int wrapColumn = layout.screen.width - indent;
  // Every count stops at the rows the page has, so that a description of any length costs what a
  // screenful of it does.
  auto rowsOf = [&](std::string_view text, int limit) {
    return limit <= 0 ? 0 : CountLineRows(text, indent, wrapColumn, p->widths(), limit);
  };
  const int pageRows = std::max(0, layout.screen.height - (BottomBar ? 1 : 0));
  const std::string& title = BreadCrum();
  layout.titleRows = title.empty() ? 0 : rowsOf(title, pageRows);
  const int available = pageRows - layout.titleRows;

  // The blank row under the title, the description and the blank row under it.
  int header = title.empty() ? 0 : 1;
  if (!Description.empty()) header += rowsOf(Description, available + 1) + 1;

  const int entries = static_cast<int>(Options.size());
  // Heights beyond the rows there are only tell that an entry does not fit.
  const EntryHeight height = [&](int index) { return entryRows(index, available + 1); };
  int listNeeds = 0;
  if (entries > 0) {
    const int cursor = std::clamp(Cursor, 0, entries - 1);
    listNeeds = height(cursor) + (cursor > 0 ? 1 : 0) + (cursor < entries - 1 ? 1 : 0);
  }
  // The problem is worth more than the header: the header gives way to it as to the list.
  const int problemNeeds = Problem.empty() ? 0 : rowsOf(ProblemLine(Problem), available);
  const int kept = HeaderRowsKept(header, available, listNeeds + problemNeeds);
  layout.problemRows = std::min(problemNeeds, available - kept);
  layout.listRow = layout.titleRows + kept + layout.problemRows;
  layout.listRows = available - kept - layout.problemRows;
  layout.view = ScrollMenu(entries, height, Cursor, Top, layout.listRows);
  return layout;
}

void Menu::PrintMenu() {
  p->ShowPage([this] { drawMenu(); });
}

void Menu::drawMenu() {
  const MenuPageLayout layout = layoutPage();
  Top = layout.view.top;
  shownLayout = layout;
  const Style& style = p->style();
  p->Clear();

  const std::string& title = BreadCrum();
  if (!title.empty()) p->PutlnUntil(style.Hightlight, title, layout.titleRows);
  if (!Description.empty()) {
    // Below the title's blank row, up to the blank row above the list; a description too tall for
    // the page loses its last rows.
    p->Cursor = layout.titleRows + (title.empty() ? 0 : 1);
    p->PutlnUntil(style.Default, Description, layout.listRow - layout.problemRows - 1);
  }
  if (layout.problemRows > 0) {
    p->Cursor = layout.listRow - layout.problemRows;
    p->PutlnUntil(style.Default, ProblemLine(Problem), layout.listRow);
  }

  const MenuView& view = layout.view;
  const int listEnd = layout.listRow + layout.listRows;
  if (view.moreAbove) {
    p->Cursor = layout.listRow;
    p->PutlnUntil(style.Default, kMoreAbove, layout.listRow + 1);
  }
  for (int i = view.top; i < view.top + view.count; ++i) drawEntry(layout, i);
  if (view.moreBelow) {
    p->Cursor = listEnd - 1;
    p->PutlnUntil(style.Default, kMoreBelow, listEnd);
  }
  if (BottomBar) p->BottomBar(enableScape ? BackText : BottomBarText);
}

void Menu::drawEntry(const MenuPageLayout& layout, int index) {
  const MenuView& view = layout.view;
  if (index < view.top || index >= view.top + view.count) return;
  const int entriesEnd = layout.listRow + layout.listRows - (view.moreBelow ? 1 : 0);
  int row = layout.listRow + (view.moreAbove ? 1 : 0);
  for (int i = view.top; i < index; ++i) row += entryRows(i, layout.listRows);
  const Option& option = Options[static_cast<std::size_t>(index)];
  const Style& style = p->style();
  CellStyle cellStyle = style.Default;
  if (index == Cursor) {
    cellStyle = style.Hightlight;
  } else if (option.Disable) {
    cellStyle = style.Disable;
  }
  p->Cursor = row;
  p->PutlnUntil(cellStyle, EntryLine(option), entriesEnd);
}

void Menu::redrawEntries(int a, int b) {
  const MenuPageLayout layout = layoutPage();
  if (shownLayout != layout) {
    PrintMenu();
    return;
  }
  // The page keeps its painter: a resize still lays the whole page out again.
  drawEntry(layout, a);
  if (b != a) drawEntry(layout, b);
  p->Show();
}

void Menu::moveCursor(int entry) {
  const int previous = Cursor;
  Cursor = entry;
  redrawEntries(previous, Cursor);
}

void Menu::Next() {
  const int last = static_cast<int>(Options.size()) - 1;
  moveCursor(Cursor >= last ? 0 : Cursor + 1);
}

void Menu::Prev() {
  const int last = static_cast<int>(Options.size()) - 1;
  moveCursor(Cursor <= 0 ? std::max(last, 0) : Cursor - 1);
}

void Menu::NextPage() {
  const int last = static_cast<int>(Options.size()) - 1;
  const int step = std::max(1, layoutPage().view.count);
  moveCursor(std::clamp(Cursor + step, 0, std::max(last, 0)));
}

void Menu::PrevPage() {
  const int step = std::max(1, layoutPage().view.count);
  moveCursor(std::max(Cursor - step, 0));
}

void Menu::First() { moveCursor(0); }

void Menu::Last() { moveCursor(std::max(static_cast<int>(Options.size()) - 1, 0)); }

}  // namespace vhtool

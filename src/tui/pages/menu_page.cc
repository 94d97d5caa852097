// The menu page: header, the part of the entry list that fits, its markers and the bottom bar, and
// the cursor moves that redraw no more of it than changed. While the filter line is open the list
// is that of the entries it keeps, and the bar tells how many they are.

#include "pages/menu_page.h"

#include <algorithm>
#include <functional>
#include <string>

#include "pages/menu.h"
#include "pages/pages.h"
#include "widgets/cell_layout.h"
#include "widgets/header_text.h"
#include "widgets/more_markers.h"
#include "widgets/written_cells.h"

namespace vhtool {
namespace {

constexpr std::string_view kNoEntryMatches = "no entry matches";
constexpr std::string_view kTreeSearchBarEnd = " in all menus below; ENTER to open, ESC to go back";

// The filter while a filter line is open, none otherwise.
MenuFilter* OpenFilter(const Menu& menu) {
  MenuContext& context = *menu.context;
  switch (context.page) {
    case Page::kMenuFilter:
      return &context.pages->filter.Filter();
    case Page::kTreeSearch:
      return &context.pages->treeSearch.Filter();
    default:
      return nullptr;
  }
}

// The entries searched while the search over the menus below is open, none otherwise: the
// filter's entries are then theirs, not the menu's.
const MenuTreeEntries* OpenTree(const Menu& menu) {
  MenuContext& context = *menu.context;
  return context.page == Page::kTreeSearch ? &context.pages->treeSearch.Entries() : nullptr;
}

std::optional<MenuPageLayout>& ShownLayout(const Menu& menu) {
  return menu.context->pages->menu.shownLayout;
}

std::string ProblemLine(const std::string& problem) { return "error: " + problem; }

// What a probe that has not ended shows, and one that failed. Where the ellipsis cannot be drawn
// in one column it is spelt with dots, so that it never reads as the failure's "?".
constexpr std::string_view kProbePending = "…";
constexpr std::string_view kProbePendingDots = "...";
constexpr std::string_view kProbeUnknown = "?";

std::string_view PendingMark(const Screen& screen) {
  return screen.DrawsInOneColumn(U'\u2026') ? kProbePending : kProbePendingDots;
}

// A toggle's mark around `inside`, built by appending: g++ -O3 warns (-Wrestrict) about the
// inlined copy of "[" + std::string(...).
std::string BracketMark(std::string_view inside) {
  std::string mark = "[";
  mark += inside;
  mark += "] ";
  return mark;
}

std::string ToggleMark(const Option& option, std::string_view pending) {
  if (!option.Commands->StateCli.empty()) {
    switch (option.Probed->selected) {
      case ProbeState::kPending:
        return BracketMark(pending);
      case ProbeState::kUnknown:
        return BracketMark(kProbeUnknown);
      case ProbeState::kYes:
      case ProbeState::kNo:
        break;
    }
  }
  return IsSelected(option) ? "[x] " : "[ ] ";
}

// The entry's tag: its StatusCli's line once the command has ended, else Status.
std::string_view StatusTag(const Option& option, std::string_view pending) {
  if (option.Commands->StatusCli.empty()) return option.Status;
  switch (option.Probed->status) {
    case ProbeState::kPending:
      return pending;
    case ProbeState::kYes:
      return option.Probed->statusLine;
    case ProbeState::kNo:
    case ProbeState::kUnknown:
      break;
  }
  return kProbeUnknown;
}

std::string EntryLine(const Option& option, const Screen& screen) {
  const bool probed = HasProbes(option);
  const std::string_view pending = probed ? PendingMark(screen) : kProbePending;
  std::string line;
  if (option.Optional) line = ToggleMark(option, pending);
  line += option.Title;
  const std::string_view tag = StatusTag(option, pending);
  if (!tag.empty()) line += " [" + std::string(tag) + "]";
  return line;
}

// The entries the list shows, one a position: every entry of the menu, or those the open filter
// keeps, of the menu or of the tree below it.
class Listed {
 public:
  explicit Listed(const Menu& menu)
      : menu_(menu), filter_(OpenFilter(menu)), tree_(OpenTree(menu)) {}

  bool Filtered() const { return filter_ != nullptr; }
  int Count() const {
    return filter_ ? filter_->Matches() : static_cast<int>(menu_.Options.size());
  }
  // The position of the entry under the cursor.
  int Cursor() const { return filter_ ? filter_->Position() : menu_.Cursor; }
  int Top() const { return filter_ ? filter_->top : menu_.Top; }

  // What the entry at `position` shows: on the menu's own list its marks and title; found in the
  // tree, its path alone, as the marks of a menu not shown are not known.
  std::string LineAt(int position, const Screen& screen) const {
    if (tree_ != nullptr) return tree_->Path(treeEntry(position));
    return EntryLine(menu_.Options[static_cast<std::size_t>(entryAt(position))], screen);
  }
  bool DisabledAt(int position) const {
    if (tree_ != nullptr) return tree_->At(treeEntry(position)).Disable;
    return IsDisabled(menu_.Options[static_cast<std::size_t>(entryAt(position))]);
  }

 private:
  int entryAt(int position) const { return filter_ ? filter_->Entry(position) : position; }
  std::size_t treeEntry(int position) const { return static_cast<std::size_t>(entryAt(position)); }

  const Menu& menu_;
  const MenuFilter* filter_;
  const MenuTreeEntries* tree_;
};

// The rows the entry at `position` of the list takes, counted no further than `limit`.
int EntryRows(const Menu& menu, const Listed& listed, int position, int limit) {
  if (limit <= 0) return 0;
  Printing& p = *menu.p;
  const int width = p.screen().GetSize().width;
  const int indent = p.style().Indent;
  return CountLineRows(listed.LineAt(position, p.screen()), indent, width - indent, p.widths(),
                       limit);
}

// Puts the cursor on the entry at `position`: among the matches, it follows the highlight, so
// that whatever acts on the cursor acts on the entry itself.
void SetCursor(Menu& menu, int position) {
  MenuFilter* filter = OpenFilter(menu);
  if (filter == nullptr) {
    menu.Cursor = position;
    return;
  }
  filter->MoveTo(position);
  // The search over the tree leaves the page's cursor alone: Escape gives the page back as it was.
  if (OpenTree(menu) != nullptr) return;
  if (const std::optional<int> entry = filter->Highlighted()) menu.Cursor = *entry;
}

// Where the filter line goes: in place of the last row of the description that the page shows,
// or else of the blank row under the title; the list gives up its first row only when the header
// has neither.
void PlaceFilterLine(const Menu& menu, int kept, MenuPageLayout& layout) {
  const bool titled = !menu.BreadCrum().empty();
  const int descriptionRows = menu.Description.empty() ? 0 : kept - 1 - (titled ? 1 : 0);
  if (descriptionRows > 0) {
    layout.filterRow = layout.listRow - layout.problemRows - 2;
  } else if (titled && kept > 0) {
    layout.filterRow = layout.titleRows;
  } else if (layout.listRows > 0) {
    layout.filterRow = layout.listRow;
    ++layout.listRow;
    --layout.listRows;
  } else {
    // No row is left for it: the page is too small to show anything but the title.
    layout.filterRow = -1;
  }
}

// The entries a list area should have room for before the header gives way.
constexpr std::size_t kEntriesBeforeHeaderGivesWay = 5;

// The description the header can afford with `rows` left below the title: whole while the list
// keeps room for a few entries (or all of them, when they are fewer); else without the picture
// above its last blank line; else its text cut to one row.
std::string ShortenedDescription(const Menu& menu, int rows,
                                 const std::function<int(std::string_view)>& headerRows) {
  const int wanted = static_cast<int>(std::min(kEntriesBeforeHeaderGivesWay, menu.Options.size()));
  const auto leavesRoom = [&](std::string_view description) {
    return rows - headerRows(description) >= wanted;
  };
  if (leavesRoom(menu.Description)) return menu.Description;
  const std::string_view text = TextBelowLastBlankLine(menu.Description);
  if (leavesRoom(text)) return std::string(text);
  Printing& p = *menu.p;
  const int indent = p.style().Indent;
  return CutToOneRow(text, indent, p.screen().GetSize().width - indent, p.widths(),
                     PendingMark(p.screen()));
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
  const auto headerRows = [&](std::string_view description) {
    int rows = title.empty() ? 0 : 1;
    if (!description.empty()) rows += rowsOf(description, available + 1) + 1;
    return rows;
  };

  const Listed listed(menu);
  const int entries = listed.Count();
  // Heights beyond the rows there are only tell that an entry does not fit.
  const EntryHeight height = [&](int position) {
    return EntryRows(menu, listed, position, available + 1);
  };
  int listNeeds = 0;
  if (entries > 0) {
    const int cursor = std::clamp(listed.Cursor(), 0, entries - 1);
    listNeeds = height(cursor) + (cursor > 0 ? 1 : 0) + (cursor < entries - 1 ? 1 : 0);
  } else if (listed.Filtered()) {
    listNeeds = 1;  // the row that says nothing matches
  }
  // The problem is worth more than the header: the header gives way to it as to the list.
  const int problemNeeds = menu.Problem.empty() ? 0 : rowsOf(ProblemLine(menu.Problem), available);
  layout.description = ShortenedDescription(menu, available - problemNeeds, headerRows);
  const int header = headerRows(layout.description);
  const int kept = HeaderRowsKept(header, available, listNeeds + problemNeeds);
  layout.problemRows = std::min(problemNeeds, available - kept);
  layout.listRow = layout.titleRows + kept + layout.problemRows;
  layout.listRows = available - kept - layout.problemRows;
  if (listed.Filtered()) PlaceFilterLine(menu, kept, layout);
  layout.view = ScrollMenu(entries, height, listed.Cursor(), listed.Top(), layout.listRows);
  return layout;
}

// Draws the entry at `position` of the list, one the page shows, from `row`.
void DrawEntryAt(Menu& menu, const MenuPageLayout& layout, const Listed& listed, int position,
                 int row) {
  const MenuView& view = layout.view;
  const int entriesEnd = layout.listRow + layout.listRows - (view.moreBelow ? 1 : 0);
  Printing& p = *menu.p;
  const Style& style = p.style();
  const bool highlighted = position == listed.Cursor();
  CellStyle cellStyle = style.Default;
  if (highlighted) {
    cellStyle = style.Hightlight;
  } else if (listed.DisabledAt(position)) {
    cellStyle = style.Disable;
  }
  p.Cursor = row;
  p.PutlnUntil(cellStyle, listed.LineAt(position, p.screen()), entriesEnd);
  // A screen reader follows the terminal's cursor: it rests on the entry's first cell, unseen;
  // while the filter line is open, it stays on that line, where the typing goes.
  if (highlighted && !listed.Filtered()) p.screen().SetCursorPlace({style.Indent, row, false});
}

// The row the list's first entry shown starts on.
int FirstEntryRow(const MenuPageLayout& layout) {
  return layout.listRow + (layout.view.moreAbove ? 1 : 0);
}

// Draws the entry at `position` of the list, if the page shows it.
void DrawEntry(Menu& menu, const MenuPageLayout& layout, int position) {
  const MenuView& view = layout.view;
  if (position < view.top || position >= view.top + view.count) return;
  const Listed listed(menu);
  int row = FirstEntryRow(layout);
  for (int i = view.top; i < position; ++i) {
    row += EntryRows(menu, listed, i, layout.listRows);
  }
  DrawEntryAt(menu, layout, listed, position, row);
}

std::string MatchCount(const MenuFilter& filter) {
  return std::to_string(filter.Matches()) + " of " + std::to_string(filter.Entries()) + " match";
}

// The bar while a filter line is open: how many entries it keeps; for the search over the tree,
// also what it searches and its keys.
std::string FilterBar(const Menu& menu, const MenuFilter& filter) {
  std::string bar = MatchCount(filter);
  if (OpenTree(menu) != nullptr) bar += kTreeSearchBarEnd;
  return bar;
}

// The filter line keeps to its one row.
void DrawFilterLine(Menu& menu, const MenuPageLayout& layout) {
  MenuFilter& filter = *OpenFilter(menu);
  Printing& p = *menu.p;
  if (layout.filterRow < 0) {
    p.screen().SetCursorPlace({});
    return;
  }
  const int barRow = layout.screen.height - 1;
  p.Cursor = layout.filterRow;
  filter.line.Draw(p, p.style().Input, std::max(0, barRow - layout.filterRow - 1));
  p.screen().SetCursorPlace(filter.line.Place());
}

// The list area: its markers and the entries shown, or the row that says nothing matches.
void DrawList(Menu& menu, const MenuPageLayout& layout) {
  Printing& p = *menu.p;
  const Style& style = p.style();
  const MenuView& view = layout.view;
  const MoreMarkers markers = MoreMarkersFor(p.screen());
  const int listEnd = layout.listRow + layout.listRows;
  if (view.moreAbove) {
    p.Cursor = layout.listRow;
    p.PutlnUntil(style.Default, markers.above, layout.listRow + 1);
  }
  // Each entry starts on the row after the one above it, where the writer's cursor is left: the
  // entries shown fit whole.
  const Listed listed(menu);
  int row = FirstEntryRow(layout);
  for (int i = view.top; i < view.top + view.count; ++i) {
    DrawEntryAt(menu, layout, listed, i, row);
    row = p.Cursor;
  }
  if (view.moreBelow) {
    p.Cursor = listEnd - 1;
    p.PutlnUntil(style.Default, markers.below, listEnd);
  }
  const MenuFilter* filter = OpenFilter(menu);
  if (filter != nullptr && filter->Matches() == 0 && layout.listRows > 0) {
    p.Cursor = layout.listRow;
    p.PutlnUntil(style.Disable, kNoEntryMatches, layout.listRow + 1);
  }
}

// Whether two layouts put the header, the filter line and the list area at the same rows.
bool SameFrame(const MenuPageLayout& a, const MenuPageLayout& b) {
  return a.screen == b.screen && a.titleRows == b.titleRows && a.description == b.description &&
         a.problemRows == b.problemRows && a.listRow == b.listRow && a.listRows == b.listRows &&
         a.filterRow == b.filterRow;
}

void BlankUnwritten(Printing& p, const WrittenCells& written) {
  Screen& screen = p.screen();
  for (int y = written.FirstRow(); y < written.EndRow(); ++y) {
    for (int x = 0; x < written.Width();) {
      int end = x;
      while (end < written.Width() && !written.Written(end, y)) ++end;
      if (end > x) screen.SetBlanks(x, y, end - x, kScreenDefaultStyle);
      x = end + 1;
    }
  }
}

}  // namespace

void DrawMenu(Menu& menu) {
  const MenuPageLayout layout = LayoutPage(menu);
  MenuFilter* filter = OpenFilter(menu);
  // The full list keeps its own place, which it comes back to when the filter closes.
  (filter != nullptr ? filter->top : menu.Top) = layout.view.top;
  ShownLayout(menu) = layout;
  Printing& p = *menu.p;
  const Style& style = p.style();
  p.Clear();

  const std::string& title = menu.BreadCrum();
  if (!title.empty()) p.PutlnUntil(style.Hightlight, title, layout.titleRows);
  if (!layout.description.empty()) {
    // Below the title's blank row, up to the blank row above the list; a description too tall for
    // the page loses its last rows.
    p.Cursor = layout.titleRows + (title.empty() ? 0 : 1);
    p.PutlnUntil(style.Default, layout.description, layout.listRow - layout.problemRows - 1);
  }
  if (layout.problemRows > 0) {
    p.Cursor = layout.listRow - layout.problemRows;
    p.PutlnUntil(style.Default, ProblemLine(menu.Problem), layout.listRow);
  }

  DrawList(menu, layout);
  if (filter != nullptr) {
    DrawFilterLine(menu, layout);
    if (menu.BottomBar) p.BottomBar(FilterBar(menu, *filter));
    return;
  }
  if (menu.BottomBar) p.BottomBar(menu.enableScape ? menu.BackText : menu.BottomBarText);
}

namespace {

// Draws entries `a` and `b` again when the page shown still has the layout it would get now,
// otherwise the whole page.
void RedrawEntries(Menu& menu, int a, int b) {
  const MenuPageLayout layout = LayoutPage(menu);
  if (ShownLayout(menu) != layout) {
    menu.PrintMenu();
    return;
  }
  // The page keeps its painter: a resize still lays the whole page out again.
  DrawEntry(menu, layout, a);
  if (b != a) DrawEntry(menu, layout, b);
  menu.p->Show();
}

// Puts the cursor on the entry at `position` of the list. When the page keeps its layout only the
// rows of the entry left and the entry reached are drawn again; the terminal then gets just those
// rows.
void MoveCursor(Menu& menu, int position) {
  const int previous = Listed(menu).Cursor();
  SetCursor(menu, position);
  RedrawEntries(menu, previous, Listed(menu).Cursor());
}

int LastIndex(const Menu& menu) { return std::max(Listed(menu).Count() - 1, 0); }

}  // namespace

void Menu::PrintMenu() {
  // With a filter line open, the page is drawn with it.
  if (!HasFilterLine(context->page)) context->page = Page::kMenu;
  PageView& page = context->Shown();
  p->ShowPage([&page] { page.Draw(); });
}

void Menu::Next() {
  const Listed listed(*this);
  const int last = listed.Count() - 1;
  MoveCursor(*this, listed.Cursor() >= last ? 0 : listed.Cursor() + 1);
}

void Menu::Prev() {
  const int cursor = Listed(*this).Cursor();
  MoveCursor(*this, cursor <= 0 ? LastIndex(*this) : cursor - 1);
}

bool MenuPage::CursorKey(KeyCode key) {
  Menu& menu = menu_;
  const int cursor = Listed(menu).Cursor();
  switch (key) {
    case KeyCode::kUp:
      menu.Prev();
      return true;
    case KeyCode::kDown:
      menu.Next();
      return true;
    case KeyCode::kPageUp:
      MoveCursor(menu, std::max(cursor - std::max(1, LayoutPage(menu).view.count), 0));
      return true;
    case KeyCode::kPageDown:
      MoveCursor(menu,
                 std::clamp(cursor + std::max(1, LayoutPage(menu).view.count), 0, LastIndex(menu)));
      return true;
    case KeyCode::kHome:
      MoveCursor(menu, 0);
      return true;
    case KeyCode::kEnd:
      MoveCursor(menu, LastIndex(menu));
      return true;
    default:
      return false;
  }
}

void RedrawFilteredList(Menu& menu) {
  MenuFilter* filter = OpenFilter(menu);
  const MenuPageLayout layout = LayoutPage(menu);
  std::optional<MenuPageLayout>& shownLayout = ShownLayout(menu);
  if (filter == nullptr || !shownLayout || !SameFrame(*shownLayout, layout)) {
    menu.PrintMenu();
    return;
  }
  filter->top = layout.view.top;
  shownLayout = layout;
  // The header stays as it is. The screen skips a cell set to what it shows already, so the list
  // is drawn over the one shown and only the cells it left are blanked after: blanking its rows
  // first would make every cell differ twice, and the list costs what changed in it.
  WrittenCells written(layout.listRow, layout.listRows, layout.screen.width);
  {
    const RecordedWrites recorded(*menu.p, written);
    DrawList(menu, layout);
  }
  BlankUnwritten(*menu.p, written);
  DrawFilterLine(menu, layout);
  if (menu.BottomBar) menu.p->BottomBar(FilterBar(menu, *filter));
  menu.p->Show();
}

void MenuPage::RedrawCursorEntry() {
  const int cursor = Listed(menu_).Cursor();
  RedrawEntries(menu_, cursor, cursor);
}

void MenuPage::Draw() { DrawMenu(menu_); }

}  // namespace vhtool

#include "tui/choice_prompt.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "tui/line_editing.h"
#include "tui/menu_scroll.h"
#include "tui/more_markers.h"

namespace vhtool {
namespace {

constexpr std::string_view kNoMatch = "no choice matches";

// A choice's row: where several may be taken, its mark first.
std::string ChoiceLine(const ChoiceList& list, int position, bool multiple) {
  std::string line;
  if (multiple) line = list.Marked(position) ? "[x] " : "[ ] ";
  line += list.MatchText(position);
  return line;
}

}  // namespace

// The rows from the list's first down to the bottom bar: a marker row where matches are hidden
// above or below, then one row a match, cut at the margin so that every match takes one row.
void DrawChoiceList(Menu& menu, bool multiple) {
  Printing& p = *menu.p;
  Screen& screen = p.screen();
  const Style& style = p.style();
  ChoiceList& list = menu.context->choices;
  const auto [width, height] = screen.GetSize();
  const int first = list.shownRow;
  const int end = height - 1;
  int row = first;
  // Each row drawn is padded to the margin; only those left over are blanked.
  const auto put = [&](CellStyle cellStyle, std::string_view text) {
    p.Cursor = row++;
    p.PutlnUntil(cellStyle, text, row);
  };
  const MoreMarkers markers = MoreMarkersFor(screen);
  bool moreBelow = false;
  if (first < end) {
    if (list.Matches() == 0) {
      put(style.Disable, kNoMatch);
    } else {
      const MenuView view = ScrollMenu(
          list.Matches(), [](int) { return 1; }, list.Cursor(), list.top, end - first);
      list.top = view.top;
      if (view.moreAbove) put(style.Default, markers.above);
      for (int i = view.top; i < view.top + view.count; ++i) {
        put(i == list.Cursor() ? style.Hightlight : style.Default, ChoiceLine(list, i, multiple));
      }
      moreBelow = view.moreBelow;
    }
  }
  for (int y = row; y < end; ++y) {
    for (int x = 0; x < width; ++x) screen.SetContent(x, y, U' ', {}, kScreenDefaultStyle);
  }
  if (moreBelow) {
    row = end - 1;
    put(style.Default, markers.below);
  }
}

namespace {

// Enter: the marked choices, in the list's order, or else the highlighted one; with no match and
// nothing marked there is nothing to take.
void TakeChoices(Menu& menu, Argument& argument) {
  const ChoiceList& list = menu.context->choices;
  std::vector<std::string> taken;
  if (argument.Multiple) taken = list.MarkedTexts();
  if (taken.empty() && list.Matches() > 0) taken.push_back(list.MatchText(list.Cursor()));
  if (taken.empty()) return;
  for (std::string& value : taken) argument.Value.push_back(std::move(value));
  menu.NextArgument();
}

}  // namespace

void DrawChoices(Menu& menu, const Argument& argument) {
  Printing& p = *menu.p;
  const int barRow = p.screen().GetSize().height - 1;
  InputEcho& echo = menu.context->echo;
  // The filter keeps to one row, so that the list gets the rest.
  const int inputRow = p.Cursor;
  echo.Draw(p, p.style().Input, menu.runeBuffer, menu.runeCursor,
            std::max(0, barRow - inputRow - 1));
  menu.context->choices.shownRow = inputRow + 1;
  DrawChoiceList(menu, argument.Multiple);
  p.screen().SetCursorPlace(echo.Place());
}

void AnswerChoice(Menu& menu, Argument& argument, const Event& event) {
  Printing& p = *menu.p;
  ChoiceList& list = menu.context->choices;
  // A page of the list, less its marker rows.
  const int page = std::max(1, p.screen().GetSize().height - 1 - list.shownRow - 2);
  switch (event.key) {
    case KeyCode::kEnter:
      TakeChoices(menu, argument);
      return;
    case KeyCode::kEscape:
      menu.backToMenu();
      return;
    case KeyCode::kUp:
      list.MoveTo(list.Cursor() - 1);
      break;
    case KeyCode::kDown:
      list.MoveTo(list.Cursor() + 1);
      break;
    case KeyCode::kPageUp:
      list.MoveTo(list.Cursor() - page);
      break;
    case KeyCode::kPageDown:
      list.MoveTo(list.Cursor() + page);
      break;
    case KeyCode::kHome:
      list.MoveTo(0);
      break;
    case KeyCode::kEnd:
      list.MoveTo(list.Matches() - 1);
      break;
    case KeyCode::kRune:
      if (event.rune == U' ' && argument.Multiple) {
        if (list.Matches() > 0) list.ToggleMark(list.Cursor());
        break;
      }
      [[fallthrough]];
    default: {
      const std::size_t before = menu.runeCursor;
      if (!EditLine(menu.runeBuffer, menu.runeCursor, event)) return;
      list.Filter(EncodeUtf8(menu.runeBuffer));
      std::optional<std::size_t>& pending = menu.context->echoChangedFrom;
      pending = std::min({pending.value_or(before), before, menu.runeCursor});
      break;
    }
  }
  menu.context->choicesChanged = true;
}

}  // namespace vhtool

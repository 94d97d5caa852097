#include "pages/choice_prompt.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "pages/option_activation.h"
#include "pages/prompt_page.h"
#include "widgets/line_editing.h"
#include "widgets/menu_scroll.h"
#include "widgets/more_markers.h"
#include "widgets/unseen_escaped.h"

namespace vhtool {
namespace {

constexpr std::string_view kNoMatch = "no choice matches";

// A choice's row: where several may be taken, its mark first. What would not show is escaped, so
// that no two choices look alike and a line feed cannot take the row after.
std::string ChoiceLine(const ChoiceList& list, int position, bool multiple, const Widths& widths) {
  std::string line;
  if (multiple) line = list.Marked(position) ? "[x] " : "[ ] ";
  line += UnseenEscaped(list.MatchText(position), widths);
  return line;
}

}  // namespace

void DrawChoiceList(Printing& p, ChoiceList& list, bool multiple) {
  Screen& screen = p.screen();
  const Style& style = p.style();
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
        put(i == list.Cursor() ? style.Hightlight : style.Default,
            ChoiceLine(list, i, multiple, p.widths()));
      }
      moreBelow = view.moreBelow;
    }
  }
  for (int y = row; y < end; ++y) screen.SetBlanks(0, y, width, kScreenDefaultStyle);
  if (moreBelow) {
    row = end - 1;
    put(style.Default, markers.below);
  }
}

void PromptPage::takeChoices(Argument& argument) {
  const ChoiceList& list = choices_;
  std::vector<std::string> taken;
  if (argument.Multiple) taken = list.MarkedTexts();
  if (taken.empty() && list.Matches() > 0) taken.push_back(list.MatchText(list.Cursor()));
  if (taken.empty()) return;
  for (std::string& value : taken) argument.Value.push_back(std::move(value));
  menu_.NextArgument();
}

void PromptPage::catchUpFilter() {
  if (!filterStale_) return;
  filterStale_ = false;
  choices_.Filter(EncodeUtf8(menu_.runeBuffer.Text()));
}

void PromptPage::drawChoices(const Argument& argument) {
  catchUpFilter();
  Printing& p = *menu_.p;
  const int barRow = p.screen().GetSize().height - 1;
  InputLine& line = menu_.runeBuffer;
  // The filter keeps to one row, so that the list gets the rest.
  const int inputRow = p.Cursor;
  line.Draw(p, p.style().Input, std::max(0, barRow - inputRow - 1));
  choices_.shownRow = inputRow + 1;
  if (!drawProbeRows(inputRow + 1)) DrawChoiceList(p, choices_, argument.Multiple);
  p.screen().SetCursorPlace(line.Place());
}

void PromptPage::answerChoice(Argument& argument, const Event& event) {
  Printing& p = *menu_.p;
  ChoiceList& list = choices_;
  // A page of the list, less its marker rows.
  const int page = std::max(1, p.screen().GetSize().height - 1 - list.shownRow - 2);
  if (event.key == KeyCode::kEscape) {
    leave();
    return;
  }
  // A list that could not be read offers nothing: Escape alone goes back.
  if (!choicesFailure_.empty()) return;
  // The filter line takes keys while the list is read, but nothing is drawn over the spinner.
  const bool reading = choicesProbe_ != nullptr;
  touched_ = true;
  // Only a key that types or edits leaves the list behind the line; every other one acts on the
  // list as the line now has it.
  const bool marks = event.key == KeyCode::kRune && event.rune == U' ' && argument.Multiple;
  if (marks || !IsEditingKey(event.key) || MovesInList(event.key)) catchUpFilter();
  switch (event.key) {
    case KeyCode::kEnter:
      takeChoices(argument);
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
    default:
      if (!menu_.runeBuffer.Edit(event)) return;
      filterStale_ = true;
      break;
  }
  choicesChanged_ = !reading;
}

}  // namespace vhtool

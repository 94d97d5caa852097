// The page that asks for one argument of the option under the cursor: a yes/no question answered
// by a key, or an input line for a value.

#include "pages/prompt_page.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "pages/background_thread.h"
#include "pages/choice_prompt.h"
#include "pages/option_activation.h"
#include "pages/private_memory.h"
#include "widgets/cell_layout.h"
#include "widgets/more_markers.h"

namespace vhtool {

Argument* CurrentArgument(Menu& menu) {
  Option* option = menu.CurrentOption();
  if (option == nullptr || static_cast<std::size_t>(menu.argIndex) >= option->Args.size()) {
    return nullptr;
  }
  return &option->Args[static_cast<std::size_t>(menu.argIndex)];
}

bool OffersChoices(const Argument& argument) {
  return !argument.IsBoolean && (!argument.Choices.empty() || !argument.ChoicesCli.empty());
}

namespace {

// The bar of a yes/no prompt whose Default Enter gives.
constexpr std::string_view kBoolTextEnterYes =
    "Press Y for yes or N for No, ENTER for yes, ESC to cancel";
constexpr std::string_view kBoolTextEnterNo =
    "Press Y for yes or N for No, ENTER for no, ESC to cancel";

// The answer that Enter gives on a yes/no prompt: its Default, "y" or "n" in either case.
std::optional<bool> DefaultAnswer(const Argument& argument) {
  if (argument.Default == "y" || argument.Default == "Y") return true;
  if (argument.Default == "n" || argument.Default == "N") return false;
  return std::nullopt;
}

// The page title: the option's, then the word the argument puts on the command line, or for one
// that puts its values alone (no Name) the question, so that the title never ends in " > ".
std::string PromptTitle(std::string title, const Argument& argument) {
  const std::string& last = argument.Name.empty() ? argument.Title : argument.Name;
  if (!last.empty()) title += " > " + last;
  return title;
}

// The values of a Multiple argument given so far, from the writer's row cursor up to `endRow`.
// When they do not all fit, the newest do, under a marker row for those above: the last value
// given is the one to see.
void DrawValuesGiven(Printing& p, const Argument& argument, int endRow) {
  const auto shown = [&](const std::string& value) {
    return argument.Secret ? std::string(DecodeUtf8(value).size(), '*') : value;
  };
  const Style& style = p.style();
  const int x = style.Indent;
  const int wrapColumn = p.screen().GetSize().width - x;
  const int top = p.Cursor;
  const int room = endRow - top;
  const std::vector<std::string>& values = argument.Value;
  std::size_t first = values.size();
  int rows = 0;
  while (first > 0 && rows <= room) {
    rows += CountLineRows(shown(values[first - 1]), x, wrapColumn, p.widths(), room + 1);
    --first;
  }
  if (rows > room) {
    // One row goes to the marker; the newest value keeps its place even when cut.
    const int kept = room - 1;
    rows = 0;
    first = values.size();
    while (first > 0) {
      const int more = CountLineRows(shown(values[first - 1]), x, wrapColumn, p.widths(), room);
      if (rows + more > kept && first < values.size()) break;
      rows += more;
      --first;
    }
    if (room > 0) p.PutlnUntil(style.Default, MoreMarkersFor(p.screen()).above, endRow);
  }
  for (std::size_t i = first; i < values.size(); ++i) {
    p.PutlnUntil(style.Disable, shown(values[i]), endRow);
  }
  // A value cut at the end leaves the input line its row.
  p.Cursor = std::min(p.Cursor, std::max(endRow, top));
}

}  // namespace

void PromptPage::StartAnswer() {
  Menu& menu = menu_;
  menu.runeBuffer.Clear();
  menu.runeBuffer.SetSecret(false);
  problem_.clear();
  recall_.Reset();
  stopProbes();
  if (const Argument* asked = CurrentArgument(menu); asked != nullptr && !asked->IsBoolean) {
    const Argument& argument = *asked;
    // What the line shows of the answer: a secret's as one '*' a character.
    menu.runeBuffer.SetSecret(argument.Secret);
    // Before the first character of it is typed.
    if (argument.Secret) KeepMemoryPrivate();
    if (!OffersChoices(argument)) {
      menu.runeBuffer.Set(DecodeUtf8(argument.Default));
    } else {
      // A list read from a command replaces the menu's own, once it is there.
      choices_.Reset(argument.ChoicesCli.empty() ? argument.Choices : std::vector<std::string>{},
                     argument.Default);
      filterStale_ = false;
    }
    startProbes(argument);
  }
}

void PromptPage::Show() {
  menu_.context->page = Page::kPrompt;
  menu_.p->ShowPage([this] { Draw(); });
  // Over the page drawn: the spinner draws only its own cells.
  if (choicesProbe_ && !spinning_) {
    spinning_ = std::make_unique<Spinning>(*menu_.p);
    spinning_->thread = StartThread([bar = &spinning_->bar] { bar->Start(); });
  }
}

void PromptPage::Draw() {
  Menu& menu = menu_;
  menu.runeBuffer.DropChanges();
  choicesChanged_ = false;
  Printing& p = *menu.p;
  const Option& option = *menu.CurrentOption();
  const Argument& argument = option.Args[static_cast<std::size_t>(menu.argIndex)];
  p.Clear();
  menu.printPageHeader(PromptTitle(BreadCrum(option, menu), argument), option.Description);
  p.Putln(argument.Title + ":", false);
  p.Putln(argument.Description, false);
  if (argument.IsBoolean) {
    const std::optional<bool> answer = DefaultAnswer(argument);
    p.BottomBar(!answer ? menu.BoolText : *answer ? kBoolTextEnterYes : kBoolTextEnterNo);
  } else {
    if (OffersChoices(argument)) {
      p.BottomBar(argument.Multiple ? kChoiceTextMultiple : kChoiceText);
    } else {
      p.BottomBar(argument.Multiple ? menu.ValueTextMultiple : menu.ValueText);
    }
    // The values given so far, the menu's own first, each on a row of its own above the input
    // line, greyed as answered; a secret's as stars. They leave the input line a row at least,
    // and the row of a refusal under it.
    const std::string& problem = problem_;
    const int rowsBelow = problem.empty() ? 0 : 1;
    const int barRow = p.screen().GetSize().height - 1;
    if (argument.Multiple) DrawValuesGiven(p, argument, barRow - 1 - rowsBelow);
    if (OffersChoices(argument)) {
      drawChoices(argument);
      return;
    }
    InputLine& line = menu.runeBuffer;
    line.Draw(p, p.style().Input, rowsBelow);
    p.screen().SetCursorPlace(line.Place());
    if (!problem.empty()) {
      const int inputRow = p.Cursor;
      p.Cursor = inputRow + line.Rows();
      p.PutlnUntil(p.style().Default, problem, barRow);
      p.Cursor = inputRow;
    }
  }
}

void PromptPage::takeValue(Argument& argument) {
  Menu& menu = menu_;
  std::string text = EncodeUtf8(menu.runeBuffer.Text());
  const OverwrittenOnExit overwritten(text, argument.Secret);
  if (!text.empty() && patternRefuses(argument, text)) {
    // The answer stays, to be mended; the pattern is the menu's, never the answer itself.
    problem_ =
        argument.PatternHint.empty() ? "does not match " + argument.Pattern : argument.PatternHint;
    Show();
    return;
  }
  if (!text.empty()) {
    argument.Value.push_back(text);
    if (!argument.Secret) argument.earlierAnswers->Add(text);
    recall_.Reset();
    // Taken: the line need not hold the secret while its command runs.
    if (argument.Secret) menu.runeBuffer.Clear();
    if (!argument.Multiple) {
      menu.NextArgument();
      return;
    }
  } else if (argument.Multiple && !argument.Value.empty()) {
    menu.NextArgument();
    return;
  }
  // One more value, or an empty answer refused: the same prompt again.
  menu.runeBuffer.Clear();
  menu.ShowOption();
}

bool PromptPage::patternRefuses(const Argument& argument, std::string_view answer) {
  if (argument.Pattern.empty()) return false;
  if (!pattern_ || pattern_->Text() != argument.Pattern) pattern_.emplace(argument.Pattern);
  return !pattern_->Problem() && !pattern_->MatchesWhole(answer);
}

void PromptPage::answerYesNo(Argument& argument, const Event& event) {
  Menu& menu = menu_;
  switch (event.key) {
    case KeyCode::kEnter:
      if (const std::optional<bool> answer = DefaultAnswer(argument)) {
        argument.Valuebool = *answer;
        menu.NextArgument();
        break;
      }
      BackToMenu(menu);
      break;
    case KeyCode::kEscape:
      BackToMenu(menu);
      break;
    case KeyCode::kRune:
      if (event.rune == U'y' || event.rune == U'Y' || event.rune == U'n' || event.rune == U'N') {
        argument.Valuebool = event.rune == U'y' || event.rune == U'Y';
        menu.NextArgument();
      }
      break;
    default:
      break;
  }
}

void PromptPage::answerValue(Argument& argument, const Event& event) {
  switch (event.key) {
    case KeyCode::kEnter:
      takeValue(argument);
      break;
    case KeyCode::kEscape:
      leave();
      break;
    case KeyCode::kUp:
    case KeyCode::kDown:
      recallAnswer(argument, event.key);
      break;
    default:
      editValue(event);
      break;
  }
}

void PromptPage::recallAnswer(const Argument& argument, KeyCode key) {
  if (argument.Secret) return;
  InputLine& line = menu_.runeBuffer;
  const AnswerHistory& history = *argument.earlierAnswers;
  std::optional<std::u32string> text =
      key == KeyCode::kUp ? recall_.Older(history, line.Text()) : recall_.Newer(history);
  if (!text) return;
  line.Replace(std::move(*text));
  // A default read from a command later must not replace the answer chosen.
  touched_ = true;
  lineEdited();
}

void PromptPage::editValue(const Event& key) {
  InputLine& line = menu_.runeBuffer;
  // An earlier answer changed is the user's own line from then on, which Down comes back to.
  std::optional<std::u32string> before;
  if (recall_.Stepped()) before = line.Text();
  if (!line.Edit(key)) return;
  if (before && *before != line.Text()) recall_.Reset();
  touched_ = true;
  lineEdited();
}

void PromptPage::lineEdited() {
  if (problem_.empty()) return;
  problem_.clear();
  Show();
}

std::optional<NextLoop> PromptPage::Paste(std::string_view text) {
  const Argument* argument = CurrentArgument(menu_);
  if (argument == nullptr || argument->IsBoolean) return std::nullopt;
  // A list that could not be read offers nothing: Escape alone goes back.
  if (!choicesFailure_.empty()) return std::nullopt;
  if (!menu_.runeBuffer.Paste(text)) return std::nullopt;
  recall_.Reset();
  // Typed before a default read from a command arrives: that default must not undo it.
  touched_ = true;
  if (!OffersChoices(*argument)) {
    lineEdited();
  } else {
    filterStale_ = true;
    // Nothing is drawn over the spinner while the list is read.
    choicesChanged_ = choicesProbe_ == nullptr;
  }
  return std::nullopt;
}

bool PromptPage::DrawChanges() {
  Printing& p = *menu_.p;
  InputLine& line = menu_.runeBuffer;
  const Argument* argument = CurrentArgument(menu_);
  bool shown = false;
  if (argument != nullptr && !argument->IsBoolean) {
    catchUpFilter();
    const auto draw = [&] {
      const bool lineChanged = line.DrawChanges(p, p.style().Input);
      if (choicesChanged_) DrawChoiceList(p, choices_, argument->Multiple);
      if (lineChanged || choicesChanged_) p.screen().SetCursorPlace(line.Place());
    };
    // No frame of the spinner may land in a half-drawn change.
    if (spinning_) {
      spinning_->bar.Draw(draw);
      shown = true;
    } else {
      draw();
    }
  }
  line.DropChanges();
  choicesChanged_ = false;
  return !shown;
}

std::optional<NextLoop> PromptPage::Answer(const Event& key) {
  Argument* argument = CurrentArgument(menu_);
  if (argument == nullptr) return std::nullopt;
  if (argument->IsBoolean) {
    answerYesNo(*argument, key);
  } else if (OffersChoices(*argument)) {
    answerChoice(*argument, key);
  } else {
    answerValue(*argument, key);
  }
  return std::nullopt;
}

}  // namespace vhtool

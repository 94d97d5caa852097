#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/answer_pattern.h"
#include "model/option.h"
#include "pages/menu.h"
#include "pages/page.h"
#include "terminal/screen.h"
#include "widgets/choice_list.h"

namespace vhtool {

// The page that asks for the argument at argIndex of the option under the cursor: a yes/no
// question answered by a key, or the input line (Menu::runeBuffer) for one value or several, or,
// for an argument with Choices, the line as the filter of the list of choices.
class PromptPage : public PageView {
 public:
  explicit PromptPage(Menu& menu) : menu_(menu) {}

  // The input line of the argument at argIndex as it first comes up: its Default, if it has one,
  // with the cursor after it. With Choices the line is the list's filter, and starts empty; the
  // Default is the choice highlighted.
  void StartAnswer();
  // Draws the page and shows it; the prompt is then the page served.
  void Show();

  void Draw() override;
  std::optional<NextLoop> Answer(const Event& key) override;
  // Text for the input line or the filter of the choices; nothing on a yes/no prompt.
  std::optional<NextLoop> Paste(std::string_view text) override;
  // The input line and the list of choices, as far as the keys that arrived changed them.
  bool DrawChanges() override;

 private:
  void answerYesNo(Argument& argument, const Event& key);
  void answerValue(Argument& argument, const Event& key);
  // Enter on a value prompt.
  void takeValue(Argument& argument);
  // Whether the argument's Pattern refuses `answer`. A pattern that cannot be used refuses
  // nothing: it is a problem of the menu definition, reported when the menu is read.
  bool patternRefuses(const Argument& argument, std::string_view answer);
  // Enter on a prompt with Choices: the marked choices, in the list's order, or else the
  // highlighted one; with no match and nothing marked there is nothing to take.
  void takeChoices(Argument& argument);
  void answerChoice(Argument& argument, const Event& key);
  // The line changed: a refusal under it goes, and the line gets its row back.
  void lineEdited();
  // The filter of the choices is the line as it now is. Typed keys only note that it is not
  // (filterStale_), so that a burst of them filters once, before what looks at the list.
  void catchUpFilter();
  // The part of the page for an argument with Choices: its filter line at the writer's row cursor,
  // and under it the matching choices down to the bottom bar.
  void drawChoices(const Argument& argument);

  Menu& menu_;
  // Why the answer typed was refused, shown under the input line until the next key.
  std::string problem_;
  // The Pattern last matched, compiled on the first Enter that needs it and kept while the
  // prompts ask with that pattern, so that no Enter compiles it again.
  std::optional<AnswerPattern> pattern_;
  // The answers a prompt with Choices offers, as its filter line narrows them.
  ChoiceList choices_;
  // The list of choices changed since it was last drawn.
  bool choicesChanged_ = false;
  bool filterStale_ = false;
};

}  // namespace vhtool

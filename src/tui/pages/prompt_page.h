#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "model/answer_pattern.h"
#include "model/option.h"
#include "pages/answer_recall.h"
#include "pages/menu.h"
#include "pages/page.h"
#include "terminal/screen.h"
#include "widgets/choice_list.h"
#include "widgets/progress_bar.h"

namespace vhtool {

class AnswerProbe;
struct ProbeResult;

// The argument being asked for, in the menu's own option, so that answers stay with it; none when
// the option under the cursor has no argument at argIndex.
Argument* CurrentArgument(Menu& menu);

// Whether the prompt picks the answer from a list: the menu's own, or one a command reads.
bool OffersChoices(const Argument& argument);

// The page that asks for the argument at argIndex of the option under the cursor: a yes/no
// question answered by a key, or the input line (Menu::runeBuffer) for one value or several, or,
// for an argument with Choices, the line as the filter of the list of choices.
class PromptPage : public PageView {
 public:
  explicit PromptPage(Menu& menu);
  // Stops the probes still running.
  ~PromptPage() override;

  // The input line of the argument at argIndex as it first comes up: its Default, if it has one,
  // with the cursor after it. With Choices the line is the list's filter, and starts empty; the
  // Default is the choice highlighted.
  void StartAnswer();
  // Draws the page and shows it; the prompt is then the page served.
  void Show();
  // Waits until the probes of prompts left earlier have stopped: a run tells the tool's signals to
  // one command at a time, so none of them may still be running when one starts.
  void SettleProbes();

  void Draw() override;
  std::optional<NextLoop> Answer(const Event& key) override;
  // Text for the input line or the filter of the choices; nothing on a yes/no prompt.
  std::optional<NextLoop> Paste(std::string_view text) override;
  // The input line and the list of choices, as far as the keys that arrived changed them.
  bool DrawChanges() override;
  // A probe of the argument has ended: its choices or its default are taken.
  std::optional<NextLoop> Woken() override;
  void Relayout(Printing& p) override;

 private:
  // The spinner of a prompt whose choices are still being read.
  struct Spinning {
    explicit Spinning(Printing& p) : bar(p) {}
    ~Spinning() { bar.Stop(); }
    ProgressBar bar;
    std::jthread thread;
  };

  // Starts reading the choices and the default of `argument`, the one at argIndex, from its
  // commands; any probe still running for an earlier prompt is stopped first.
  void startProbes(const Argument& argument);
  void stopProbes();
  void takeProbedChoices(const Argument& argument, ProbeResult result);
  void takeProbedDefault(const Argument& argument, ProbeResult result);
  // Escape: back to the menu, with the probes stopped.
  void leave();
  // The rows that stand for the list while it is being read or when it could not be read; false
  // when the list itself is to be drawn.
  bool drawProbeRows(int firstRow);

  void answerYesNo(Argument& argument, const Event& key);
  void answerValue(Argument& argument, const Event& key);
  // Enter on a value prompt.
  void takeValue(Argument& argument);
  // Up or Down on a value prompt: an earlier answer to the argument, or back to what was typed.
  void recallAnswer(const Argument& argument, KeyCode key);
  // An editing key on a value prompt.
  void editValue(const Event& key);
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
  // Where Up and Down have stepped to among the argument's earlier answers.
  AnswerRecall recall_;
  // The answers a prompt with Choices offers, as its filter line narrows them.
  ChoiceList choices_;
  // The list of choices changed since it was last drawn.
  bool choicesChanged_ = false;
  bool filterStale_ = false;

  // The commands that read the prompt's choices and its default while it is up.
  std::unique_ptr<AnswerProbe> choicesProbe_;
  std::unique_ptr<AnswerProbe> defaultProbe_;
  // Probes stopped while their command still ran: let go once they have finished, so that
  // leaving a prompt never waits for a command that is slow to stop.
  std::vector<std::unique_ptr<AnswerProbe>> stopping_;
  std::unique_ptr<Spinning> spinning_;
  // Why the choices could not be read, and the end of the command's standard error: shown in
  // place of the list, which then offers nothing.
  std::vector<std::string> choicesFailure_;
  // The lines of the choices' command past those kept.
  std::size_t choicesLeftOut_ = 0;
  // The default its command read; none until it has, or when it read none.
  std::optional<std::string> probedDefault_;
  // A key was answered since the prompt opened: a default that arrives later must not undo it.
  bool touched_ = false;
};

}  // namespace vhtool

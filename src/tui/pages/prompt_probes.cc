// The commands a prompt reads its choices and its default from, run while the prompt is up.

#include <algorithm>
#include <string>
#include <utility>

#include "base/utf8.h"
#include "exec/command_line.h"
#include "pages/answer_probe.h"
#include "pages/background_thread.h"
#include "pages/choice_prompt.h"
#include "pages/option_activation.h"
#include "pages/prompt_page.h"

namespace vhtool {
namespace {

// What the choices' failure row begins with.
constexpr std::string_view kChoicesUnread = "The choices could not be read: ";

// The answers a probe of `cli` may use: those given before the argument at `asked`, bound to a
// variable or standing for a placeholder word of `cli`. Any other answer would add words to the
// end of the probe's command line, which it never asked for.
SharedList<Argument> AnswersForProbe(const Option& option, std::size_t asked,
                                     const std::string& cli) {
  const std::vector<std::string> words = SplitCommandLine(cli);
  SharedList<Argument> answered;
  for (std::size_t i = 0; i < asked && i < option.Args.size(); ++i) {
    const Argument& argument = option.Args[i];
    const bool placed = !argument.Placeholder.empty() &&
                        std::find(words.begin(), words.end(), argument.Placeholder) != words.end();
    if (!argument.Envar.empty() || placed) answered.push_back(argument);
  }
  return answered;
}

// The rows kept from the end of `text`: the last lines of a standard error.
std::vector<std::string> LastLines(std::string_view text, std::size_t count) {
  std::vector<std::string> lines;
  while (!text.empty() && lines.size() < count) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (text.empty()) break;
    const std::size_t start = text.find_last_of("\r\n");
    const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
    lines.insert(lines.begin(), std::string(text.substr(from)));
    text.remove_suffix(text.size() - from);
  }
  return lines;
}

// At most this many lines of a failed command's standard error are kept for the page.
constexpr std::size_t kErrorLinesShown = 200;

}  // namespace

PromptPage::PromptPage(Menu& menu) : menu_(menu) {}
PromptPage::~PromptPage() = default;

void PromptPage::startProbes(const Argument& argument) {
  stopProbes();
  const Option* option = menu_.CurrentOption();
  if (option == nullptr || argument.IsBoolean) return;
  Screen& screen = menu_.p->screen();
  const auto asked = static_cast<std::size_t>(menu_.argIndex);
  const auto wake = [&screen] { screen.Wake(); };
  if (!argument.ChoicesCli.empty()) {
    choicesProbe_ = std::make_unique<AnswerProbe>(
        argument.ChoicesCli, AnswersForProbe(*option, asked, argument.ChoicesCli),
        menu_.p->widths(), AnswerProbe::Keeping{.lines = kMaxProbedLines, .folded = true}, wake);
  }
  if (!argument.DefaultCli.empty()) {
    defaultProbe_ = std::make_unique<AnswerProbe>(
        argument.DefaultCli, AnswersForProbe(*option, asked, argument.DefaultCli),
        menu_.p->widths(), AnswerProbe::Keeping{.lines = 1}, wake);
  }
}

void PromptPage::stopProbes() {
  spinning_.reset();
  std::erase_if(stopping_,
                [](const std::unique_ptr<AnswerProbe>& probe) { return probe->Finished(); });
  for (std::unique_ptr<AnswerProbe>* probe : {&choicesProbe_, &defaultProbe_}) {
    if (!*probe) continue;
    if ((*probe)->Finished()) {
      probe->reset();
      continue;
    }
    (*probe)->Stop();
    stopping_.push_back(std::move(*probe));
  }
  choicesFailure_.clear();
  choicesLeftOut_ = 0;
  probedDefault_.reset();
  touched_ = false;
}

void PromptPage::SettleProbes() {
  stopProbes();
  stopping_.clear();
}

void PromptPage::leave() {
  stopProbes();
  BackToMenu(menu_);
}

std::optional<NextLoop> PromptPage::Woken() {
  const Argument* asked = CurrentArgument(menu_);
  if (asked == nullptr) return std::nullopt;
  const Argument& argument = *asked;
  bool changed = false;
  // The default first, so that choices arriving with it start on it.
  if (defaultProbe_) {
    if (std::optional<ProbeResult> result = defaultProbe_->Take()) {
      defaultProbe_.reset();
      takeProbedDefault(argument, std::move(*result));
      changed = true;
    }
  }
  if (choicesProbe_) {
    if (std::optional<ProbeResult> result = choicesProbe_->Take()) {
      choicesProbe_.reset();
      spinning_.reset();
      takeProbedChoices(argument, std::move(*result));
      changed = true;
    }
  }
  if (changed) Show();
  return std::nullopt;
}

void PromptPage::takeProbedDefault(const Argument& argument, ProbeResult result) {
  if (result.error || result.lines.empty()) return;
  probedDefault_ = std::move(result.lines.front());
  if (touched_) return;
  // Probes never start for a yes/no argument, so no list means the input line.
  if (!OffersChoices(argument)) {
    menu_.runeBuffer.Set(DecodeUtf8(*probedDefault_));
  } else if (!choicesProbe_) {
    choices_.Highlight(*probedDefault_);
  }
}

void PromptPage::takeProbedChoices(const Argument& argument, ProbeResult result) {
  if (result.error || result.lines.empty()) {
    choicesFailure_.push_back(std::string(kChoicesUnread) +
                              (result.error ? *result.error : "the command listed none"));
    for (std::string& line : LastLines(result.errorTail, kErrorLinesShown)) {
      choicesFailure_.push_back(std::move(line));
    }
    choices_.Reset({}, {});
    return;
  }
  choicesLeftOut_ = result.linesLeftOut;
  choices_.Reset(std::move(result.lines), std::move(result.folded),
                 probedDefault_ ? *probedDefault_ : argument.Default);
  // What was typed while the list was read filters it as if it had been typed now.
  if (!menu_.runeBuffer.Text().empty()) choices_.Filter(EncodeUtf8(menu_.runeBuffer.Text()));
}

bool PromptPage::drawProbeRows(int firstRow) {
  Printing& p = *menu_.p;
  const int barRow = p.screen().GetSize().height - 1;
  if (choicesProbe_) {
    // The spinner stands in the middle; the rows under the filter line are left to it.
    for (int row = firstRow; row < barRow; ++row) {
      p.Cursor = row;
      p.PutlnUntil(p.style().Default, "", row + 1);
    }
    return true;
  }
  if (!choicesFailure_.empty()) {
    // The status first; then as much of the end of the standard error as fits.
    const int rows = barRow - firstRow;
    const std::size_t shown =
        std::min<std::size_t>(choicesFailure_.size(), static_cast<std::size_t>(std::max(rows, 0)));
    int row = firstRow;
    for (std::size_t i = 0; i < shown; ++i) {
      const std::size_t line = i == 0 ? 0 : choicesFailure_.size() - shown + i;
      p.Cursor = row;
      p.PutlnUntil(i == 0 ? p.style().Hightlight : p.style().Default, choicesFailure_[line],
                   row + 1);
      ++row;
    }
    for (; row < barRow; ++row) {
      p.Cursor = row;
      p.PutlnUntil(p.style().Default, "", row + 1);
    }
    return true;
  }
  if (choicesLeftOut_ > 0) {
    p.Cursor = firstRow;
    p.PutlnUntil(p.style().Disable,
                 std::to_string(choicesLeftOut_) + " more lines left out: only the first " +
                     std::to_string(kMaxProbedLines) + " are offered",
                 firstRow + 1);
    choices_.shownRow = firstRow + 1;
  }
  return false;
}

void PromptPage::Relayout(Printing& p) {
  if (spinning_) {
    spinning_->bar.Relayout([this] { Draw(); });
    return;
  }
  p.Relayout();
}

}  // namespace vhtool

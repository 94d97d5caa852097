// Choices read from a command: the list must be up about as soon as its lines can cross a pipe
// and one frame can be drawn, and a filter key on a list of 100,000 read lines must cost no more
// than twice a key on an empty prompt.

#include "probed_choices.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "c_strings.h"
#include "fixture.h"
#include "key_samples.h"
#include "report.h"
#include "settings.h"
#include "stats.h"
#include "terminal_session.h"
#include "timed_session.h"

namespace vhtool::bench {
namespace {

constexpr int kLines = 100000;
constexpr int kRuns = 5;
constexpr int kKeys = 12;
constexpr int kWarmUpKeys = 4;
static_assert(kWarmUpKeys % 2 == 0);
constexpr std::string_view kValueBar =
    "Type your answer and press ENTER to continue, or ESC to cancel";
constexpr std::string_view kChoicesBar =
    "Type to filter, UP/DOWN to choose, ENTER to continue, or ESC to cancel";
constexpr std::string_view kFirstChoice = "unit-000000";

std::string Lines() {
  std::string lines;
  lines.reserve(static_cast<std::size_t>(kLines) * 12);
  char line[16];
  for (int i = 0; i < kLines; ++i) {
    std::snprintf(line, sizeof line, "unit-%06d\n", i);
    lines += line;
  }
  return lines;
}

std::string MenuDefinition(const std::string& file) {
  return "[\n"
         "  {\"Title\": \"Empty\", \"Cli\": \"true\", \"Args\": "
         "[{\"Name\": \"v\", \"Title\": \"Value\"}]},\n"
         "  {\"Title\": \"Listed\", \"Cli\": \"true\", \"Args\": "
         "[{\"Name\": \"v\", \"Title\": \"Unit\", \"ChoicesCli\": " +
         JsonString("cat " + file) + "}]}\n]\n";
}

// The lines through a pipe, as a shell runs the pipeline: until waitpid returns.
std::optional<double> TimeCatPipe(const std::string& file) {
  return TimeShellScript("cat " + file + " | cat > /dev/null", {}, {"PATH=" + std::string(kPath)});
}

struct PromptRun {
  std::vector<double> open_ms;  // Enter to the complete prompt
  KeySamples keys;
  int failures = 0;
};

void Fail(PromptRun& run, std::string_view what, e2e::TerminalSession& terminal) {
  ++run.failures;
  std::cerr << "probed choices: " << what << "\n" << e2e::TrimmedScreen(terminal) << "\n";
}

// Opens the entry `downs` rows down and times Enter until `shown` holds; then the keys, `typed`
// and Backspace by turns, each timed on its own.
void MeasurePrompt(const e2e::SessionOptions& options, int downs,
                   const std::function<bool(e2e::TerminalSession&)>& shown, std::string_view typed,
                   bool withKeys, PromptRun& run, bool show_screens) {
  TimedSession session(options);
  e2e::TerminalSession& terminal = session.Terminal();
  if (!session.WaitUntil([&] { return terminal.Contains("Press ESC to exit"); }, kFrameTimeout)) {
    return Fail(run, "no menu", terminal);
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  for (int i = 0; i < downs; ++i) terminal.Press(e2e::Key::kDown);
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  const Clock::time_point sent = Clock::now();
  terminal.Press(e2e::Key::kEnter);
  const std::optional<Clock::time_point> up =
      session.WaitUntil([&] { return shown(terminal); }, kFrameTimeout);
  if (!up) return Fail(run, "no prompt", terminal);
  run.open_ms.push_back(Milliseconds(*up - sent));
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  if (show_screens) std::cout << "---- opened\n" << e2e::StyledScreen(terminal) << "\n----\n";
  if (!withKeys) return;
  for (int i = -kWarmUpKeys; i < kKeys; ++i) {
    const bool typing = i % 2 == 0;
    const std::optional<KeyTiming> timing =
        typing ? session.TypeAndTime(typed, kQuiet, kKeyTimeout)
               : session.PressAndTime(e2e::Key::kBackspace, kQuiet, kKeyTimeout);
    if (!timing) return Fail(run, "no answer to a key", terminal);
    if (i >= 0) run.keys.Add(*timing);
  }
}

bool ShowsEmptyPrompt(e2e::TerminalSession& terminal) {
  return terminal.Row(terminal.Rows() - 1).find(kValueBar) != std::string::npos &&
         terminal.Contains(e2e::kBlock);
}

bool ShowsListedPrompt(e2e::TerminalSession& terminal) {
  return terminal.Row(terminal.Rows() - 1).find(kChoicesBar) != std::string::npos &&
         terminal.Contains(kFirstChoice) && !terminal.Contains("Please wait");
}

}  // namespace

int RunProbedChoices(bool show_screens) {
  e2e::Fixture fixture;
  fixture.WriteFile("units.txt", Lines());
  const std::string file = fixture.Path("units.txt");
  fixture.WriteProperties();
  fixture.WriteConfig(MenuDefinition(file));
  e2e::SessionOptions options = e2e::ToolOptions(fixture);
  options.program = VHTOOL_BINARY;

  std::cerr << "probed choices: " << kRuns << " runs of a list of " << kLines << " lines...\n";
  std::vector<double> cat_ms;
  PromptRun empty;
  PromptRun listed;
  int failures = 0;
  for (int i = 0; i < kRuns; ++i) {
    if (const std::optional<double> ms = TimeCatPipe(file)) {
      cat_ms.push_back(*ms);
    } else {
      std::cerr << "cat of the lines failed\n";
      ++failures;
    }
    const bool withKeys = i == 0;
    MeasurePrompt(options, 0, ShowsEmptyPrompt, "a", withKeys, empty, show_screens && i == 0);
    MeasurePrompt(options, 1, ShowsListedPrompt, "1", withKeys, listed, show_screens && i == 0);
  }

  const double frame = empty.open_ms.empty() ? 0 : Median(empty.open_ms);
  const double cat = cat_ms.empty() ? 0 : Median(cat_ms);
  std::vector<std::vector<std::string>> table = {{"what", "runs or keys", "median, ms"}};
  table.push_back(
      {"cat of the lines into a pipe", std::to_string(cat_ms.size()), MedianCell(cat_ms)});
  table.push_back({"Enter to an empty prompt", std::to_string(empty.open_ms.size()),
                   MedianCell(empty.open_ms)});
  table.push_back({"Enter to the list of 100,000 read lines", std::to_string(listed.open_ms.size()),
                   MedianCell(listed.open_ms)});
  table.push_back({"a key on the empty prompt (last byte)",
                   std::to_string(empty.keys.last_byte_ms.size()),
                   MedianCell(empty.keys.last_byte_ms)});
  table.push_back({"a filter key on the read list (last byte)",
                   std::to_string(listed.keys.last_byte_ms.size()),
                   MedianCell(listed.keys.last_byte_ms)});
  std::cout << "\nChoices read from a command (" << kLines
            << " lines of cat): Enter until the list is up, and keys, a character and Backspace "
               "by turns; medians.\n\n"
            << FormatTable(table);
  std::cout << "\nProbed choices targets:\n";
  if (listed.open_ms.empty() || cat_ms.empty() || empty.open_ms.empty()) {
    std::cout << "  the list: not measured\n";
  } else {
    std::cout << "  the list within 2× of cat's time plus an empty prompt's first frame: "
              << Verdict(Median(listed.open_ms), 2 * (cat + frame), "ms") << "\n";
  }
  if (listed.keys.empty() || empty.keys.empty()) {
    std::cout << "  a filter key: not measured\n";
  } else {
    std::cout << "  a filter key within 2× of a key on the empty prompt (last byte): "
              << Verdict(Median(listed.keys.last_byte_ms), 2 * Median(empty.keys.last_byte_ms),
                         "ms")
              << "\n";
  }
  return failures + empty.failures + listed.failures;
}

}  // namespace vhtool::bench

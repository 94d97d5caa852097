// Keys on a prompt: a typed character or a Backspace should cost about the same whether the input
// is empty, holds ten thousand characters or filters a list of ten thousand choices. The long input
// wraps over more rows than the page has, so the prompt shows only the rows around the cursor; the
// keys must not pay for the rows it does not show, nor for the choices the filter leaves out.
//
// Each key is timed on its own, a character and a Backspace by turns, so that every prompt ends the
// series as it began and each key finds the same amount of text or the same list.

#include "prompt_keys.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "key_samples.h"
#include "report.h"
#include "settings.h"
#include "stats.h"
#include "terminal_session.h"
#include "timed_session.h"

namespace vhtool::bench {
namespace {

constexpr int kKeys = 24;
// Keys before the series, not measured: the first few keys on a page cost more, on every prompt
// alike, while the process touches code and memory for the first time.
constexpr int kWarmUpKeys = 4;
// Whole pairs, so that the series begins on the text the page opened with.
static_assert(kWarmUpKeys % 2 == 0);
constexpr int kLongCharacters = 10000;
constexpr int kChoices = 10000;
constexpr std::string_view kValueBar =
    "Type your answer and press ENTER to continue, or ESC to cancel";
constexpr std::string_view kChoicesBar =
    "Type to filter, UP/DOWN to choose, ENTER to continue, or ESC to cancel";

struct PromptCase {
  std::string name;
  // The entry's place in the menu, counted from the top.
  int entry = 0;
  std::string_view bar;
  // What the prompt shows once it is complete, beside its bar.
  std::string_view mark;
  // Home before the series, not measured: the cursor at the start of the input.
  bool home_first = false;
  // The character the series types between its Backspaces.
  std::string_view typed;
};

struct CaseResults {
  KeySamples keys;
  KeySamples typed;
  KeySamples erased;
  // Keys after which the screen showed what it had shown before.
  int unchanged = 0;
  // Whether the screen after the last key (a Backspace) is the one the series began on.
  std::optional<bool> restored;
  int failures = 0;
};

// Letters only, so that nothing in the text looks like a page's own words.
std::string LongText() {
  std::string text;
  text.reserve(kLongCharacters);
  for (int i = 0; i < kLongCharacters; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

std::string ChoiceList() {
  std::string list = "[";
  for (int i = 0; i < kChoices; ++i) {
    char choice[16];
    std::snprintf(choice, sizeof choice, "\"unit-%05d\"", i);
    list += choice;
    if (i + 1 < kChoices) list += ", ";
  }
  return list + "]";
}

// One menu for every case: the empty prompt, the long one and the one with choices, in this order.
std::string MenuDefinition() {
  return "[\n"
         "  {\"Title\": \"Empty\", \"Cli\": \"true\", \"Args\": "
         "[{\"Name\": \"v\", \"Title\": \"Value\"}]},\n"
         "  {\"Title\": \"Long\", \"Cli\": \"true\", \"Args\": "
         "[{\"Name\": \"v\", \"Title\": \"Value\", \"Default\": " +
         JsonString(LongText()) +
         "}]},\n"
         "  {\"Title\": \"Choices\", \"Cli\": \"true\", \"Args\": "
         "[{\"Name\": \"v\", \"Title\": \"Unit\", \"Choices\": " +
         ChoiceList() + "}]}\n]\n";
}

bool ShowsPrompt(e2e::TerminalSession& terminal, const PromptCase& prompt) {
  return terminal.Row(terminal.Rows() - 1).find(prompt.bar) != std::string::npos &&
         terminal.Contains(prompt.mark);
}

void Fail(const PromptCase& prompt, CaseResults& results, const std::string& what,
          e2e::TerminalSession& terminal) {
  ++results.failures;
  std::cerr << prompt.name << ": " << what << "\n" << e2e::TrimmedScreen(terminal) << "\n";
}

void ShowScreen(bool show_screens, const std::string& title, e2e::TerminalSession& terminal) {
  if (!show_screens) return;
  std::cout << "---- " << title << "\n" << e2e::StyledScreen(terminal) << "\n----\n";
}

void MeasureCase(const e2e::SessionOptions& options, const PromptCase& prompt, CaseResults& results,
                 bool show_screens) {
  TimedSession session(options);
  e2e::TerminalSession& terminal = session.Terminal();
  if (!session.WaitUntil([&] { return terminal.Contains("Press ESC to exit"); }, kFrameTimeout)) {
    return Fail(prompt, results, "no menu", terminal);
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  for (int i = 0; i < prompt.entry; ++i) terminal.Press(e2e::Key::kDown);
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  terminal.Press(e2e::Key::kEnter);
  if (!session.WaitUntil([&] { return ShowsPrompt(terminal, prompt); }, kKeyTimeout)) {
    return Fail(prompt, results, "no prompt", terminal);
  }
  session.WaitForQuiet(kQuiet, kKeyTimeout);
  if (prompt.home_first) {
    // A Home that moved nothing would leave this row measuring the cursor at the end again.
    const std::string at_end = terminal.Screen();
    terminal.Press(e2e::Key::kHome);
    session.WaitForQuiet(kQuiet, kKeyTimeout);
    if (terminal.Screen() == at_end) return Fail(prompt, results, "Home changed nothing", terminal);
  }
  ShowScreen(show_screens, prompt.name + ": before the keys", terminal);

  const std::string first = terminal.Screen();
  for (int i = -kWarmUpKeys; i < kKeys; ++i) {
    const bool typing = i % 2 == 0;
    const std::string before = terminal.Screen();
    const std::optional<KeyTiming> timing =
        typing ? session.TypeAndTime(prompt.typed, kQuiet, kKeyTimeout)
               : session.PressAndTime(e2e::Key::kBackspace, kQuiet, kKeyTimeout);
    if (!timing) {
      return Fail(prompt, results, typing ? "no answer to a typed key" : "no answer to Backspace",
                  terminal);
    }
    if (i < 0) continue;
    if (terminal.Screen() == before) ++results.unchanged;
    results.keys.Add(*timing);
    (typing ? results.typed : results.erased).Add(*timing);
    if (i == 0) ShowScreen(show_screens, prompt.name + ": after one typed key", terminal);
  }
  results.restored = terminal.Screen() == first;
}

void PrintVerdict(const std::string& what, const KeySamples& ours, const KeySamples& base) {
  if (ours.empty() || base.empty()) {
    std::cout << "  " << what << ": no keys were measured\n";
    return;
  }
  std::cout << "  " << what << " within 2× of the empty prompt (last byte): "
            << Verdict(Median(ours.last_byte_ms), 2 * Median(base.last_byte_ms), "ms")
            << "; CPU: " << Verdict(Median(ours.cpu_ms), 2 * Median(base.cpu_ms), "ms") << "\n";
}

}  // namespace

int RunPromptKeys(bool show_screens) {
  // The long prompt's page is the same for the second and the third case; only the cursor differs.
  const std::vector<PromptCase> cases = {
      {"empty value", 0, kValueBar, e2e::kBlock, false, "a"},
      {"10,000 characters, cursor at the end", 1, kValueBar, e2e::kBlock, false, "a"},
      {"10,000 characters, cursor at the start", 1, kValueBar, e2e::kBlock, true, "a"},
      {"10,000 choices, filter", 2, kChoicesBar, "unit-00000", false, "1"},
  };
  e2e::Fixture fixture;
  fixture.WriteProperties();
  fixture.WriteConfig(MenuDefinition());
  e2e::SessionOptions options = e2e::ToolOptions(fixture);
  options.program = VHTOOL_BINARY;

  std::cerr << "prompt: " << kKeys << " keys on each of " << cases.size() << " prompts...\n";
  std::vector<CaseResults> results(cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    MeasureCase(options, cases[i], results[i], show_screens);
  }

  std::vector<std::vector<std::string>> table = {
      {"prompt", "keys", "first byte, ms", "last byte, ms", "CPU per key, ms", "bytes per key",
       "CPU per character / Backspace, ms", "unchanged keys", "screen at the end as at the start"}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const CaseResults& r = results[i];
    const std::string restored = !r.restored ? "—" : *r.restored ? "yes" : "no";
    table.push_back({cases[i].name, std::to_string(r.keys.last_byte_ms.size()),
                     MedianCell(r.keys.first_byte_ms), MedianCell(r.keys.last_byte_ms),
                     MedianCell(r.keys.cpu_ms), MedianCell(r.keys.bytes),
                     MedianCell(r.typed.cpu_ms) + " / " + MedianCell(r.erased.cpu_ms),
                     std::to_string(r.unchanged), restored});
  }
  std::cout << "\nPrompt keys: " << kKeys << " keys per prompt after " << kWarmUpKeys
            << " unmeasured ones, a character ('a' on a value, '1' in the filter) and Backspace "
               "by turns, each timed on its own; medians. The row with the cursor at the start is "
               "for information; the targets are for the other two.\n\n"
            << FormatTable(table);
  std::cout << "\nPrompt targets:\n";
  PrintVerdict("a key on 10,000 characters", results[1].keys, results[0].keys);
  PrintVerdict("a filter key on 10,000 choices", results[3].keys, results[0].keys);

  int failures = 0;
  for (const CaseResults& r : results) failures += r.failures;
  return failures;
}

}  // namespace vhtool::bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pages/choice_prompt.h"
#include "pages/menu.h"
#include "pages/option_activation.h"
#include "pages/pages.h"
#include "support/memory_screen.h"
#include "widgets/choice_list.h"

namespace vhtool {
namespace {

std::vector<std::string> Units(int count) {
  std::vector<std::string> units;
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "unit-%05d", i);
    units.emplace_back(name);
  }
  return units;
}

// The filter of a list of 10,000 choices, a character added and taken away by turns: the search
// that every filter key on a long list of Choices costs.
void BM_FilterTenThousandChoices(benchmark::State& state) {
  ChoiceList list;
  list.Reset(Units(10000), "");
  bool typed = false;
  for (auto _ : state) {
    typed = !typed;
    list.Filter(typed ? "1" : "");
    benchmark::DoNotOptimize(list.Matches());
  }
}
BENCHMARK(BM_FilterTenThousandChoices);

// A character and Backspace by turns on the prompt of `argument`, drawing included, on an
// in-memory screen of 80x24: what a key costs the tool before the terminal library sends it.
void KeysOnPrompt(benchmark::State& state, Argument argument, char32_t character) {
  NewMenuResult made = NewMenu(DefaultStyle(), Widths{}, [] {
    return NewScreenResult{std::make_unique<MemoryScreen>(80, 24), std::nullopt};
  });
  Menu& menu = made.context->menu;
  Option option;
  option.Title = "Unit";
  option.Cli = "true";
  option.Args.push_back(std::move(argument));
  menu.Options.push_back(option);
  (void)Activate(menu);
  const Event typed{EventKind::kKey, KeyCode::kRune, character};
  const Event erased{EventKind::kKey, KeyCode::kBackspace2, 0};
  bool type = false;
  for (auto _ : state) {
    type = !type;
    (void)made.context->pages->prompt.Answer(type ? typed : erased);
    (void)made.context->pages->prompt.DrawChanges();
  }
}

void BM_KeyOnAnEmptyPrompt(benchmark::State& state) {
  Argument argument;
  argument.Title = "Value";
  KeysOnPrompt(state, argument, U'a');
}
BENCHMARK(BM_KeyOnAnEmptyPrompt);

void BM_KeyAfterTenThousandCharacters(benchmark::State& state) {
  Argument argument;
  argument.Title = "Value";
  argument.Default = std::string(10000, 'x');
  KeysOnPrompt(state, argument, U'a');
}
BENCHMARK(BM_KeyAfterTenThousandCharacters);

void BM_FilterKeyOnTenThousandChoices(benchmark::State& state) {
  Argument argument;
  argument.Title = "Unit";
  argument.Choices = Units(10000);
  KeysOnPrompt(state, argument, U'1');
}
BENCHMARK(BM_FilterKeyOnTenThousandChoices);

}  // namespace
}  // namespace vhtool

// 100,000 characters into a prompt and the filters of a menu and of a list of choices, drawing
// included, on an in-memory screen of 80x24: as one paste the terminal marked, and as the same
// characters typed in a burst. Every line should cost about what the plain prompt does, however
// long the list it filters.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "pages/menu.h"
#include "pages/pages.h"
#include "support/memory_screen.h"

namespace vhtool {
namespace {

constexpr int kCharacters = 100000;
constexpr int kMenuEntries = 2000;
constexpr int kChoices = 100000;

enum Target { kPrompt, kMenuFilter, kChoicesFilter };

struct Session {
  NewMenuResult made;
  MemoryScreen* screen = nullptr;
};

// A menu whose line for `target` opens with the first events queued.
std::unique_ptr<Session> Open(Target target) {
  auto session = std::make_unique<Session>();
  session->made = NewMenu(DefaultStyle(), Widths{}, [&session] {
    auto screen = std::make_unique<MemoryScreen>(80, 24);
    session->screen = screen.get();
    return NewScreenResult{std::move(screen), std::nullopt};
  });
  Menu& menu = session->made.context->menu;
  Option option;
  option.Title = "Paste";
  option.Cli = "true";
  Argument argument;
  argument.Name = "--v";
  switch (target) {
    case kPrompt:
      option.Args.push_back(argument);
      break;
    case kChoicesFilter:
      for (int i = 0; i < kChoices; ++i) argument.Choices.push_back("choice " + std::to_string(i));
      option.Args.push_back(argument);
      break;
    case kMenuFilter:
      break;
  }
  menu.Options.push_back(option);
  if (target == kMenuFilter) {
    for (int i = 0; i < kMenuEntries; ++i) {
      Option entry;
      entry.Title = "service " + std::to_string(i);
      menu.Options.push_back(entry);
    }
  }
  menu.PrintMenu();
  if (target == kMenuFilter) {
    session->screen->QueueRunes(U"/");
  } else {
    session->screen->QueueKey(KeyCode::kEnter);
  }
  return session;
}

void PasteInto(benchmark::State& state, Target target, bool marked) {
  std::string text;
  for (int i = 0; i < kCharacters; ++i) text += static_cast<char>('a' + i % 26);
  const std::u32string keys(text.begin(), text.end());
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Session> session = Open(target);
    RunLoops(session->made.context->menu);
    const NextLoop first =
        ServedByNavigation(session->made.context->page) ? NextLoop::kNavigation : NextLoop::kInput;
    if (marked) {
      session->screen->InjectPaste(text);
    } else {
      session->screen->QueueRunes(keys);
    }
    state.ResumeTiming();
    RunLoops(session->made.context->menu, first);
    benchmark::DoNotOptimize(session->screen->shows());
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
}

BENCHMARK_CAPTURE(PasteInto, PromptPasted, kPrompt, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PasteInto, MenuFilterPasted, kMenuFilter, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PasteInto, ChoicesFilterPasted, kChoicesFilter, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PasteInto, PromptTyped, kPrompt, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PasteInto, MenuFilterTyped, kMenuFilter, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PasteInto, ChoicesFilterTyped, kChoicesFilter, false)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vhtool

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pages/menu.h"
#include "pages/pages.h"
#include "support/memory_screen.h"

namespace vhtool {
namespace {

constexpr int kEntries = 100000;

// A menu of 100,000 entries on an 80x24 screen in memory, drawn.
class LongMenu {
 public:
  LongMenu() {
    NewMenuResult made = NewMenu(DefaultStyle(), Widths{}, [] {
      return NewScreenResult{std::make_unique<MemoryScreen>(80, 24), std::nullopt};
    });
    context_ = std::move(made.context);
    Menu& menu = context_->menu;
    menu.Title = "Demo";
    menu.Description = "Banner";
    std::vector<Option> entries(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      char title[16];
      std::snprintf(title, sizeof title, "Entry %06d", i + 1);
      entries[static_cast<std::size_t>(i)].Title = title;
    }
    menu.Options = SharedList<Option>(std::move(entries));
    menu.PrintMenu();
  }
  Menu& menu() { return context_->menu; }
  Pages& pages() { return *context_->pages; }
  // A key on the filter page, with what it changed drawn, as the input loop has it once the keys
  // that arrived are handled.
  void FilterKey(const Event& key) {
    (void)pages().filter.Answer(key);
    (void)pages().filter.DrawChanges();
  }

 private:
  std::unique_ptr<MenuContext> context_;
};

// Down and Up by turns: the key a filter key is measured against.
void BM_DownOnAHundredThousandEntries(benchmark::State& state) {
  LongMenu menu;
  bool down = false;
  for (auto _ : state) {
    down = !down;
    menu.pages().menu.CursorKey(down ? KeyCode::kDown : KeyCode::kUp);
  }
}
BENCHMARK(BM_DownOnAHundredThousandEntries);

// `/`: the titles folded for the filter, and the page drawn with its filter line; then Escape,
// untimed.
void BM_OpenFilterOnAHundredThousandEntries(benchmark::State& state) {
  LongMenu menu;
  const Event escape{EventKind::kKey, KeyCode::kEscape, 0};
  for (auto _ : state) {
    menu.pages().filter.Open();
    state.PauseTiming();
    menu.FilterKey(escape);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenFilterOnAHundredThousandEntries);

// The key that brings the query "0999" to its first range(0) characters, from one fewer: filtering
// the titles and drawing the page of matches. Each key is followed, untimed, by a Backspace.
void BM_FilterKeyOnAHundredThousandEntries(benchmark::State& state) {
  LongMenu menu;
  menu.pages().filter.Open();
  const std::u32string query = U"0999";
  const auto length = static_cast<std::size_t>(state.range(0));
  for (std::size_t i = 0; i + 1 < length; ++i) {
    menu.FilterKey({EventKind::kKey, KeyCode::kRune, query[i]});
  }
  const Event key{EventKind::kKey, KeyCode::kRune, query[length - 1]};
  const Event erase{EventKind::kKey, KeyCode::kBackspace2, 0};
  for (auto _ : state) {
    menu.FilterKey(key);
    state.PauseTiming();
    menu.FilterKey(erase);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FilterKeyOnAHundredThousandEntries)->DenseRange(1, 4);

}  // namespace
}  // namespace vhtool

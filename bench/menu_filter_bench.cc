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

// The tree searched: 50 sub-menus of 99 sub-menus of 100 entries each, 500,000 entries in all.
constexpr int kTreeGroups = 50;
constexpr int kTreeAreas = 99;
constexpr int kTreeLeaves = 100;

// Titles as those of the long menu, numbered from 1 in the order a search lists them.
std::string NumberedTitle(int& number) {
  char title[24];
  std::snprintf(title, sizeof title, "Entry %06d", ++number);
  return title;
}

std::vector<Option> NumberedEntries(int count, int& number) {
  std::vector<Option> entries(static_cast<std::size_t>(count));
  for (Option& entry : entries) entry.Title = NumberedTitle(number);
  return entries;
}

std::vector<Option> NumberedTree() {
  int number = 0;
  std::vector<Option> groups(kTreeGroups);
  for (Option& group : groups) {
    group.Title = NumberedTitle(number);
    std::vector<Option> areas(kTreeAreas);
    for (Option& area : areas) {
      area.Title = NumberedTitle(number);
      area.SubOptions = SharedList<Option>(NumberedEntries(kTreeLeaves, number));
    }
    group.SubOptions = SharedList<Option>(std::move(areas));
  }
  return groups;
}

// A menu of 100,000 entries (or the tree of 500,000) on an 80x24 screen in memory, drawn.
class LongMenu {
 public:
  explicit LongMenu(bool tree = false) {
    NewMenuResult made = NewMenu(DefaultStyle(), Widths{}, [] {
      return NewScreenResult{std::make_unique<MemoryScreen>(80, 24), std::nullopt};
    });
    context_ = std::move(made.context);
    Menu& menu = context_->menu;
    menu.Title = "Demo";
    menu.Description = "Banner";
    int number = 0;
    menu.Options = SharedList<Option>(tree ? NumberedTree() : NumberedEntries(kEntries, number));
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
  // The same on the search over the tree.
  void SearchKey(const Event& key) {
    (void)pages().treeSearch.Answer(key);
    (void)pages().treeSearch.DrawChanges();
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

// `?`: the tree of 500,000 entries walked, their titles folded, and the page drawn with its search
// line; then Escape, untimed.
void BM_OpenTreeSearchOnFiveHundredThousandEntries(benchmark::State& state) {
  LongMenu menu(true);
  const Event escape{EventKind::kKey, KeyCode::kEscape, 0};
  for (auto _ : state) {
    menu.pages().treeSearch.Open();
    state.PauseTiming();
    menu.SearchKey(escape);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenTreeSearchOnFiveHundredThousandEntries)->Unit(benchmark::kMillisecond);

// The filter key above, on the search over the tree of 500,000 entries: the titles of every level
// searched and the page of their paths drawn.
void BM_TreeSearchKeyOnFiveHundredThousandEntries(benchmark::State& state) {
  LongMenu menu(true);
  menu.pages().treeSearch.Open();
  const std::u32string query = U"0999";
  const auto length = static_cast<std::size_t>(state.range(0));
  for (std::size_t i = 0; i + 1 < length; ++i) {
    menu.SearchKey({EventKind::kKey, KeyCode::kRune, query[i]});
  }
  const Event key{EventKind::kKey, KeyCode::kRune, query[length - 1]};
  const Event erase{EventKind::kKey, KeyCode::kBackspace2, 0};
  for (auto _ : state) {
    menu.SearchKey(key);
    state.PauseTiming();
    menu.SearchKey(erase);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TreeSearchKeyOnFiveHundredThousandEntries)->DenseRange(1, 4);

}  // namespace
}  // namespace vhtool

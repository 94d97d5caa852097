#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/memory_screen.h"
#include "tui/printing.h"
#include "tui/result_page.h"

namespace vhtool {
namespace {

constexpr int kRows = 1000000;

// 16 MiB of output in a million rows of 16 bytes, "row 0000000001" and its line feed; one row in
// a thousand holds "warning".
std::string MillionRows() {
  std::string text;
  text.reserve(std::size_t{kRows} * 16);
  char row[32];
  for (int i = 0; i < kRows; ++i) {
    std::snprintf(row, sizeof row, i % 1000 == 500 ? "warning %07d\n" : "row %010d\n", i);
    text += row;
  }
  return text;
}

Event Key(KeyCode key, char32_t rune = 0) { return Event{EventKind::kKey, key, rune}; }

void Type(ResultPage& page, Printing& p, std::u32string_view text) {
  for (char32_t c : text) page.Search(Key(KeyCode::kRune, c), p, true);
}

// Enter on the search line: the rows of the whole page that hold the text are listed.
void BM_SearchSixteenMebibytes(benchmark::State& state) {
  MemoryScreen screen(80, 24);
  const Style style = DefaultStyle();
  Printing p(screen, style, Widths{});
  std::vector<PageBlock> blocks;
  blocks.push_back(PageBlock{MillionRows(), style.Default, true, false});
  ResultPage page(std::move(blocks));
  page.Draw(p, "Press ESC to go back");
  for (auto _ : state) {
    page.Search(Key(KeyCode::kRune, U'/'), p, true);
    Type(page, p, U"WARNING");
    page.Search(Key(KeyCode::kEnter), p, true);
    page.Draw(p, "Press ESC to go back");
    page.Search(Key(KeyCode::kEscape), p, true);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRows * 16);
}
BENCHMARK(BM_SearchSixteenMebibytes)->Unit(benchmark::kMillisecond);

// n: the next match from the list, and the page drawn there with its marks.
void BM_NextMatchOnAMillionRows(benchmark::State& state) {
  MemoryScreen screen(80, 24);
  const Style style = DefaultStyle();
  Printing p(screen, style, Widths{});
  std::vector<PageBlock> blocks;
  blocks.push_back(PageBlock{MillionRows(), style.Default, true, false});
  ResultPage page(std::move(blocks));
  page.Draw(p, "Press ESC to go back");
  page.Search(Key(KeyCode::kRune, U'/'), p, true);
  Type(page, p, U"warning");
  page.Search(Key(KeyCode::kEnter), p, true);
  for (auto _ : state) {
    page.Search(Key(KeyCode::kRune, U'n'), p, true);
    page.Draw(p, "Press ESC to go back");
  }
}
BENCHMARK(BM_NextMatchOnAMillionRows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vhtool

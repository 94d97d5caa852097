#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "support/memory_screen.h"
#include "widgets/printing.h"
#include "widgets/result_view.h"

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

void Type(ResultView& page, Printing& p, std::u32string_view text) {
  for (char32_t c : text) page.Search(Key(KeyCode::kRune, c), p, true);
}

constexpr std::string_view kBar = "Press ESC to go back";

// A result page of MillionRows on an 80x24 screen, drawn once.
struct MillionRowPage {
  MemoryScreen screen{80, 24};
  Style style = DefaultStyle();
  Printing p{screen, style, Widths{}};
  ResultView page{{PageBlock{MillionRows(), style.Default, true, false}}};

  MillionRowPage() { page.Draw(p, kBar); }
};

// Enter on the search line: the rows of the whole page that hold the text are listed.
void BM_SearchSixteenMebibytes(benchmark::State& state) {
  MillionRowPage shown;
  for (auto _ : state) {
    shown.page.Search(Key(KeyCode::kRune, U'/'), shown.p, true);
    Type(shown.page, shown.p, U"WARNING");
    shown.page.Search(Key(KeyCode::kEnter), shown.p, true);
    shown.page.Draw(shown.p, kBar);
    shown.page.Search(Key(KeyCode::kEscape), shown.p, true);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRows * 16);
}
BENCHMARK(BM_SearchSixteenMebibytes)->Unit(benchmark::kMillisecond);

// n: the next match from the list, and the page drawn there with its marks.
void BM_NextMatchOnAMillionRows(benchmark::State& state) {
  MillionRowPage shown;
  shown.page.Search(Key(KeyCode::kRune, U'/'), shown.p, true);
  Type(shown.page, shown.p, U"warning");
  shown.page.Search(Key(KeyCode::kEnter), shown.p, true);
  for (auto _ : state) {
    shown.page.Search(Key(KeyCode::kRune, U'n'), shown.p, true);
    shown.page.Draw(shown.p, kBar);
  }
}
BENCHMARK(BM_NextMatchOnAMillionRows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vhtool

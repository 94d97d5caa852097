#include <benchmark/benchmark.h>

#include <string>

#include "pages/menu.h"
#include "support/memory_screen.h"
#include "widgets/printing.h"

namespace vhtool {
namespace {

// A page line with wrapping, combining and wide characters: the writer's hot path on every redraw.
void BM_PutlnWrappedMixedLine(benchmark::State& state) {
  MemoryScreen screen(80, 24);
  const Style style = DefaultStyle();
  Printing p(screen, style, Widths{});
  std::string line;
  for (int i = 0; i < 8; ++i) line += "Disk usage of /var/log e\u0301 \u4E2D\u6587 ";
  for (auto _ : state) {
    p.Top();
    p.Putln(line, false);
    benchmark::DoNotOptimize(p.Cursor);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_PutlnWrappedMixedLine);

// A whole menu page, as drawn after every arrow key.
void BM_PrintMenu(benchmark::State& state) {
  NewMenuResult made = NewMenu(DefaultStyle(), Widths{}, [] {
    return NewScreenResult{std::make_unique<MemoryScreen>(120, 40), std::nullopt};
  });
  Menu& menu = made.context->menu;
  menu.Title = "Debian Server Frequently Run Commands";
  menu.Description = "Welcome, please select from the list below what you would like to do";
  for (int i = 0; i < 20; ++i) {
    Option option;
    option.Title = "Option number " + std::to_string(i);
    option.Optional = i % 3 == 0;
    option.Status = i % 4 == 0 ? "beta" : "";
    menu.Options.push_back(option);
  }
  for (auto _ : state) menu.Next();
}
BENCHMARK(BM_PrintMenu);

}  // namespace
}  // namespace vhtool

#include <benchmark/benchmark.h>

#include <string>

#include "terminal/width.h"

namespace vhtool {
namespace {

// A few KB of what menu pages hold: mostly ASCII, with Japanese, Chinese and Korean labels, a
// combining accent, box drawing and the input cursor block.
std::u32string MixedText() {
  const std::u32string line =
      U"Restart service nginx (config: /etc/nginx/nginx.conf) "
      U"サービスを再起動 重新启动服务 서비스 재시작 cafe\u0301 \u2500\u2500 \u00A7 \u2588\n";
  std::u32string text;
  while (text.size() < 4096) text += line;
  return text;
}

void BM_WidthsOf(benchmark::State& state) {
  const Widths widths{.eastAsian = state.range(0) != 0};
  const std::u32string text = MixedText();
  for (auto _ : state) {
    int columns = 0;
    for (char32_t c : text) columns += widths.Of(c);
    benchmark::DoNotOptimize(columns);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WidthsOf)->ArgName("eastAsian")->Arg(0)->Arg(1);

}  // namespace
}  // namespace vhtool

#include <benchmark/benchmark.h>

#include <string>

#include "config/menu_definition.h"

namespace vhtool {
namespace {

// A flat menu of `count` captured entries, as a generated menu of many hosts or units would be.
std::string ManyEntries(int count) {
  std::string json = "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) json += ",";
    json += R"({"Title": "Entry )" + std::to_string(i) +
            R"(", "Cli": "/bin/true", "PrintOut": true, "Success": "ok", "Fail": "bad"})";
  }
  return json + "]";
}

// Most of the first frame of a very long menu is spent here.
void BM_DecodeMenuDefinition(benchmark::State& state) {
  const std::string json = ManyEntries(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DecodeResult result = DecodeMenuDefinition(json, "vhtool.json");
    benchmark::DoNotOptimize(result.options.size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(json.size()));
}
BENCHMARK(BM_DecodeMenuDefinition)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vhtool

# SPDX-License-Identifier: Apache-2.0
# The micro-benchmarks of the tool's libraries (make bench); included only with BUILD_TESTING.
find_package(benchmark REQUIRED)

set(VHTOOL_BENCH_SOURCES
  bench/choice_bench.cc
  bench/menu_definition_bench.cc
  bench/menu_filter_bench.cc
  bench/paste_bench.cc
  bench/printing_bench.cc
  bench/result_search_bench.cc
  bench/width_bench.cc
)
add_executable(vhtool_bench ${VHTOOL_BENCH_SOURCES})
target_link_libraries(vhtool_bench PRIVATE
  vhtool_config vhtool_pages vhtool_test_support benchmark::benchmark_main)
vhtool_refuse_climbing_includes(bench vhtool_bench)

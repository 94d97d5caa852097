# SPDX-License-Identifier: Apache-2.0
# The peer benchmark: runs the tool, dialog and whiptail in pseudo-terminals and compares them.
# It reuses the end-to-end harness (cmake/tests.cmake), so it needs the same libraries as the
# end-to-end tests.
set(VHTOOL_PEER_BENCH_SOURCES
  bench/peer/hostile_menus.cc
  bench/peer/menu_filter.cc
  bench/peer/menu_scale.cc
  bench/peer/output_memory.cc
  bench/peer/paste.cc
  bench/peer/peer_bench.cc
  bench/peer/pipe_pace.cc
  bench/peer/probed_choices.cc
  bench/peer/prompt_keys.cc
  bench/peer/report.cc
  bench/peer/result_scroll.cc
  bench/peer/settings.cc
  bench/peer/stats.cc
  bench/peer/status_probes.cc
  bench/peer/timed_session.cc
)
add_executable(vhtool_peer_bench ${VHTOOL_PEER_BENCH_SOURCES} ${VHTOOL_E2E_HARNESS_SOURCES})
target_include_directories(vhtool_peer_bench PRIVATE tests/e2e bench/peer)
target_link_libraries(vhtool_peer_bench PRIVATE PkgConfig::VTERM util)
target_compile_definitions(vhtool_peer_bench PRIVATE
  VHTOOL_BINARY="$<TARGET_FILE:vhtool>"
  VHTOOL_CHECK_BINARY="$<TARGET_FILE:vhtool-check>"
  VHTOOL_PROBE="$<TARGET_FILE:vhtool_probe>")
# The paths above are only useful once both programs exist.
add_dependencies(vhtool_peer_bench vhtool vhtool-check vhtool_probe)
vhtool_refuse_climbing_includes(bench vhtool_peer_bench)
vhtool_refuse_climbing_includes(tests/e2e vhtool_peer_bench)

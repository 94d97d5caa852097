# SPDX-License-Identifier: Apache-2.0
# The peer benchmark: runs the tool, dialog and whiptail in pseudo-terminals and compares them.
# It reuses the end-to-end harness, so it needs the same libraries as the end-to-end tests.
file(GLOB PEER_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/peer/*.cc)
if(PEER_BENCH_SOURCES)
  add_executable(vhtool_peer_bench
    ${PEER_BENCH_SOURCES}
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/terminal_session.cc
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/hidden_directory.cc
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/fixture.cc)
  target_include_directories(vhtool_peer_bench PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e
    ${CMAKE_CURRENT_SOURCE_DIR}/bench/peer)
  target_link_libraries(vhtool_peer_bench PRIVATE PkgConfig::VTERM util)
  target_compile_definitions(vhtool_peer_bench PRIVATE
    VHTOOL_BINARY="$<TARGET_FILE:vhtool>"
    VHTOOL_PROBE="$<TARGET_FILE:vhtool_probe>")
  # The paths above are only useful once both programs exist.
  add_dependencies(vhtool_peer_bench vhtool vhtool_probe)
endif()

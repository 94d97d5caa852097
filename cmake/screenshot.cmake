# SPDX-License-Identifier: Apache-2.0
# The README's picture of the root menu. The program drives the tool through the end-to-end
# harness (cmake/tests.cmake) and writes an SVG file:
#   cmake --build build --target vhtool_screenshot && build/vhtool_screenshot docs/screenshot.svg
add_executable(vhtool_screenshot tests/e2e/screenshot_main.cc ${VHTOOL_E2E_HARNESS_SOURCES})
target_include_directories(vhtool_screenshot PRIVATE tests/e2e)
target_link_libraries(vhtool_screenshot PRIVATE PkgConfig::VTERM util)
target_compile_definitions(vhtool_screenshot PRIVATE
  VHTOOL_BINARY="$<TARGET_FILE:vhtool>"
  VHTOOL_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")
add_dependencies(vhtool_screenshot vhtool)
vhtool_refuse_climbing_includes(tests/e2e vhtool_screenshot)

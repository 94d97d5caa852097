# SPDX-License-Identifier: Apache-2.0
# The README's picture of the root menu. The program drives the tool through the end-to-end
# harness and writes an SVG file:
#   cmake --build build --target vhtool_screenshot && build/vhtool_screenshot docs/screenshot.svg

# The end-to-end tests take every source file of their directory; this one has a main of its own.
if(TARGET e2e_tests)
  get_target_property(_vhtool_e2e_sources e2e_tests SOURCES)
  list(REMOVE_ITEM _vhtool_e2e_sources ${PROJECT_SOURCE_DIR}/tests/e2e/screenshot_main.cc)
  set_property(TARGET e2e_tests PROPERTY SOURCES ${_vhtool_e2e_sources})
  unset(_vhtool_e2e_sources)
endif()

add_executable(vhtool_screenshot
  tests/e2e/screenshot_main.cc
  tests/e2e/terminal_session.cc
  tests/e2e/hidden_directory.cc
  tests/e2e/fixture.cc)
target_include_directories(vhtool_screenshot PRIVATE tests/e2e)
target_link_libraries(vhtool_screenshot PRIVATE PkgConfig::VTERM util)
target_compile_definitions(vhtool_screenshot PRIVATE
  VHTOOL_BINARY="$<TARGET_FILE:vhtool>"
  VHTOOL_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")
add_dependencies(vhtool_screenshot vhtool)

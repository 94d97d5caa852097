# SPDX-License-Identifier: Apache-2.0
# libFuzzer targets for the parsers, the cell writer, the key decoder, the output filter and
# collector, and the checker against the decoder, built only with VHTOOL_FUZZ=ON (an option of
# CMakeLists.txt) and clang. They need none of the test libraries.
#
# The tool's libraries (and the test doubles) get the coverage instrumentation as well, so that the
# fuzzer sees which branches of the code under test an input reaches, and the same sanitizers as
# the targets, so that a fault inside them is caught where it happens. That changes every object of
# the build: use a build directory of its own (scripts/fuzz uses build-fuzz).

if(NOT VHTOOL_FUZZ)
  return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "VHTOOL_FUZZ needs clang (libFuzzer); no fuzz targets are built with "
                  "${CMAKE_CXX_COMPILER_ID}. Configure with CXX=clang++.")
  return()
endif()

# A report of the undefined-behaviour sanitizer must stop the run like a crash does, or the fuzzer
# would only print it and go on.
set(VHTOOL_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)

foreach(library IN ITEMS vhtool_base vhtool_model vhtool_config vhtool_exec vhtool_terminal vhtool_widgets vhtool_pages vhtool_app vhtool_check
                         vhtool_test_support)
  target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link ${VHTOOL_FUZZ_SANITIZERS}
                                            -fno-omit-frame-pointer)
  # Whatever links an instrumented library needs the sanitizer runtimes, which also supply the
  # coverage callbacks for the programs that are not fuzz targets (tests, the tool itself).
  target_link_options(${library} INTERFACE -fsanitize=address,undefined)
endforeach()

set(VHTOOL_FUZZ_TARGETS
  ini
  menu_definition
  printing
  key_decoder
  output_filter
  collected_output
  menu_check
)
foreach(name IN LISTS VHTOOL_FUZZ_TARGETS)
  add_executable(fuzz_${name} fuzz/fuzz_${name}.cc)
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${VHTOOL_FUZZ_SANITIZERS}
                                              -fno-omit-frame-pointer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  vhtool_refuse_climbing_includes(fuzz fuzz_${name})
endforeach()
target_link_libraries(fuzz_ini PRIVATE vhtool_config)
target_link_libraries(fuzz_menu_definition PRIVATE vhtool_config)
# utf8proc's decoder is the reference that the writer's own decoder is compared with.
target_link_libraries(fuzz_printing PRIVATE vhtool_pages vhtool_test_support PkgConfig::UTF8PROC)
target_link_libraries(fuzz_key_decoder PRIVATE vhtool_pages)
target_link_libraries(fuzz_output_filter PRIVATE vhtool_pages)
target_link_libraries(fuzz_collected_output PRIVATE vhtool_pages)
target_link_libraries(fuzz_menu_check PRIVATE vhtool_check)

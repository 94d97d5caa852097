# SPDX-License-Identifier: Apache-2.0
# The test doubles that the unit tests, the benchmarks and the fuzz targets share, kept out of the
# tool: the in-memory screen. Included with BUILD_TESTING or VHTOOL_FUZZ; it needs none of the test
# libraries. Included as "support/memory_screen.h".
vhtool_library(vhtool_test_support support tests/support tests/support/memory_screen.cc)
target_link_libraries(vhtool_test_support PUBLIC vhtool_pages)

# SPDX-License-Identifier: Apache-2.0
# make run     builds vhtool and vhtool-check alone (no test libraries needed) in $(TOOL_BUILD),
#              prints where both are and starts vhtool on the example stack, installing the few
#              missing packages it needs first
# make test    installs what the tests need, builds everything in $(BUILD), runs every test
# make deps    installs what building and testing need (scripts/install-deps test)
# make build   configures and builds everything in $(BUILD); installs nothing
# Warnings are errors in $(BUILD) (make build, make test, make bench) and in the sanitizer builds
# of make test, so in CI too; not in a plain cmake build (see VHTOOL_WERROR in CMakeLists.txt).
# make bench, make fuzz, make package, make format, make clean
BUILD ?= build
TOOL_BUILD ?= build-tool
BUILD_TYPE ?= RelWithDebInfo
# How many tests make test runs at once, in $(BUILD) and in the sanitizer builds.
TEST_JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench fuzz package format clean

all: build

deps:
	@scripts/install-deps test

# BUILD_TESTING and VHTOOL_WERROR are given every time: the directory may have been configured
# without them (by scripts/package).
configure:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUILD_TESTING=ON \
	  -DVHTOOL_WERROR=ON >/dev/null

build: configure
	@cmake --build $(BUILD)

# A directory of its own without the tests: the first run compiles only what the tool and the
# checker are made of. Both paths are printed before the tool takes the screen, and stay readable
# once it has given it back.
run:
	@scripts/install-deps tool
	@cmake -S . -B $(TOOL_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(TOOL_BUILD) --target vhtool vhtool-check
	@echo "vhtool: $(abspath $(TOOL_BUILD))/vhtool"
	@echo "vhtool-check: $(abspath $(TOOL_BUILD))/vhtool-check"
	@cd examples && "$(abspath $(TOOL_BUILD))/vhtool"

# The steps in order, also under make -j: nothing is built before the packages are there.
test: deps
	@$(MAKE) --no-print-directory build
	@cd $(BUILD) && ctest --output-on-failure --timeout 120 -j $(TEST_JOBS)
	@VHTOOL_WERROR=ON TEST_JOBS=$(TEST_JOBS) scripts/sanitizer-tests

bench: deps
	@$(MAKE) --no-print-directory configure
	@cmake --build $(BUILD) --target vhtool_bench
	@$(BUILD)/vhtool_bench
	@scripts/peer-bench $(BUILD)

fuzz:
	@scripts/fuzz

package:
	@scripts/install-deps package
	@scripts/package $(BUILD)

format:
	@clang-format -i $$(git ls-files '*.cc' '*.h')

clean:
	@rm -rf $(BUILD) $(TOOL_BUILD)

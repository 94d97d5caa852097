# SPDX-License-Identifier: Apache-2.0
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo

.PHONY: all deps configure build run test bench fuzz package format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD)

run: build
	@cd examples && ../$(BUILD)/vhtool

test: build
	@cd $(BUILD) && ctest --output-on-failure --timeout 120
	@scripts/sanitizer-tests

bench: build
	@$(BUILD)/vhtool_bench
	@scripts/peer-bench $(BUILD)

fuzz: deps
	@scripts/fuzz

package: build
	@scripts/package $(BUILD)

format:
	@clang-format -i $$(git ls-files '*.cc' '*.h')

clean:
	@rm -rf $(BUILD)

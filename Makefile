# Calvetro: `make run` starts the application on the bundled samples, `make test` runs every test.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
SANITIZE ?=
JOBS ?= $(shell nproc)
# `make run` opens a bundled sample; `make run ARGS=` starts with no document.
ARGS ?= data/samples/circuit-board.irt

ifneq ($(SANITIZE),)
BUILD_DIR := build-sanitize
BUILD_TYPE := RelWithDebInfo
endif

# More configure options, e.g. CI's lighter build (.ci/run).
CMAKE_ARGS ?=

CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCALVETRO_SANITIZE=$(SANITIZE) $(CMAKE_ARGS)

.PHONY: deps configure build run test bench fuzz format clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/main/calvetro $(ARGS)

# Every header compiles on its own (check_headers) before the tests run.
test: build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target check_headers
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every benchmark program in turn (not their generated-code folders); the first that fails stops the run.
bench: build
	@set -e; for b in $(BUILD_DIR)/bench/bench_*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then echo "== $$b"; "$$b"; fi; \
	done

# libFuzzer targets (clang); the corpora also run as regular tests under `make test`.
fuzz: deps
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_C_COMPILER=clang -DCALVETRO_FUZZ=ON -DCALVETRO_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target calvetro_fuzzers

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build build-sanitize build-fuzz

# The two commands of the README: `make run` and `make test`. Both install what is missing,
# configure and build. The other targets are for developers.
BUILD_DIR   ?= build
ASAN_DIR    ?= build-asan
FUZZ_DIR    ?= build-fuzz
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 30
CMAKE_FLAGS ?=

ifeq ($(CI),true)
CMAKE_FLAGS += -DTESSARY_WERROR=ON
endif

.PHONY: run cli-demo test deps build asan-test fuzz-smoke bench format clean

deps:
	@bash scripts/ensure-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The editor, with the sample ROM loaded into the ROM window.
run: build
	$(BUILD_DIR)/bin/tessary $(BUILD_DIR)/bin/sample.nds

# The command-line companion listing the sample ROM's levels.
cli-demo: build
	$(BUILD_DIR)/bin/tessary-cli levels $(BUILD_DIR)/bin/sample.nds

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The core and its tests built with clang, AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DTESSARY_SANITIZE=address,undefined -DTESSARY_BUILD_BENCHMARKS=OFF -DTESSARY_BUILD_GUI=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS seconds from a seed corpus made by the ROM builder.
fuzz-smoke: deps
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DTESSARY_SANITIZE=address,undefined -DTESSARY_BUILD_FUZZERS=ON \
	  -DTESSARY_BUILD_TESTS=OFF -DTESSARY_BUILD_BENCHMARKS=OFF -DTESSARY_BUILD_CLI=OFF -DTESSARY_BUILD_GUI=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target FuzzRomFileSystem FuzzLoadLevel FuzzLz77 \
	  FuzzObjectDefinitions FuzzBlockMap tessary-fuzz-seeds
	rm -rf $(FUZZ_DIR)/corpus && $(FUZZ_DIR)/bin/tessary-fuzz-seeds $(FUZZ_DIR)/corpus
	$(FUZZ_DIR)/bin/FuzzRomFileSystem -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	  -max_len=65536 $(FUZZ_DIR)/corpus/rom
	$(FUZZ_DIR)/bin/FuzzLoadLevel -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	  -max_len=65536 $(FUZZ_DIR)/corpus/level
	$(FUZZ_DIR)/bin/FuzzLz77 -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	  -max_len=65536 $(FUZZ_DIR)/corpus/lz77
	$(FUZZ_DIR)/bin/FuzzObjectDefinitions -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	  -max_len=65536 $(FUZZ_DIR)/corpus/objdefs
	$(FUZZ_DIR)/bin/FuzzBlockMap -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	  -max_len=65536 $(FUZZ_DIR)/corpus/blockmap

bench: build
	$(BUILD_DIR)/bin/tessary-bench
	$(BUILD_DIR)/bin/tessary-bench-edit
	$(BUILD_DIR)/bin/tessary-bench-editor

format:
	find src tools tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)

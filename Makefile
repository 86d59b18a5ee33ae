# The two commands of the README: `make run` and `make test`. Both install what is missing,
# configure and build. The other targets are for developers and CI.
#
# Build types, compilers, sanitizer and fuzzing flags live in CMakePresets.json only; these targets
# name a preset. With CI=true each preset's "-ci" twin is used, which treats warnings as errors.
# The presets' folders: build (default), build-asan (asan), build-fuzz (fuzz).
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 30
CXX_SOURCES   = find src tools tests bench fuzz \( -name '*.cpp' -o -name '*.h' \)

ifeq ($(CI),true)
DEFAULT_PRESET = ci
ASAN_PRESET    = asan-ci
FUZZ_PRESET    = fuzz-ci
else
DEFAULT_PRESET = default
ASAN_PRESET    = asan
FUZZ_PRESET    = fuzz
endif

FUZZ_DIR     = build-fuzz
FUZZ_TARGETS = FuzzRomFileSystem:rom FuzzLoadLevel:level FuzzLz77:lz77 FuzzObjectDefinitions:objdefs \
               FuzzBlockMap:blockmap FuzzDefinitionsFile:defsfile FuzzAreaRecords:area FuzzRecovery:recovery \
               FuzzBpsApply:bps

.PHONY: run cli-demo test deps build package package-test asan-test fuzz-smoke bench format check-format check-layers clean

deps:
	@bash scripts/ensure-deps.sh

build: deps
	cmake --preset $(DEFAULT_PRESET)
	cmake --build --preset $(DEFAULT_PRESET) -j $(JOBS)

# The editor, with the sample ROM loaded into the ROM window.
run: build
	build/bin/tessary build/bin/sample.nds

# The command-line companion listing the sample ROM's levels.
cli-demo: build
	build/bin/tessary-cli levels build/bin/sample.nds

test: build
	ctest --preset $(DEFAULT_PRESET) -j $(JOBS)

# The Debian package of the program in build/ (tessary_<version>_<arch>.deb), made by CPack from
# what `cmake --install` installs.
package: build
	cd build && cpack -G DEB

# The package's control fields and contents.
package-test: package
	bash scripts/check-package.sh

# Every test, the windows' included, built with clang, AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test: deps
	cmake --preset $(ASAN_PRESET)
	cmake --build --preset $(ASAN_PRESET) -j $(JOBS)
	ctest --preset $(ASAN_PRESET) -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS seconds from a seed corpus made by the ROM builder.
fuzz-smoke: deps
	cmake --preset $(FUZZ_PRESET)
	cmake --build --preset $(FUZZ_PRESET) -j $(JOBS)
	rm -rf $(FUZZ_DIR)/corpus && $(FUZZ_DIR)/bin/tessary-fuzz-seeds $(FUZZ_DIR)/corpus
	set -e; for pair in $(FUZZ_TARGETS); do \
	  $(FUZZ_DIR)/bin/$${pair%%:*} -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	    -max_len=65536 $(FUZZ_DIR)/corpus/$${pair#*:}; \
	done

bench: build
	build/bin/tessary-bench
	build/bin/tessary-bench-cli
	build/bin/tessary-bench-edit
	build/bin/tessary-bench-editor

format:
	$(CXX_SOURCES) | xargs clang-format -i

# Fails on any C++ file of the project that clang-format would change.
check-format: deps
	$(CXX_SOURCES) | xargs clang-format --dry-run -Werror

# Fails on an include that goes against the layers; the script's own test runs first.
check-layers:
	bash scripts/check-layers-test.sh
	bash scripts/check-layers.sh

clean:
	rm -rf build build-asan build-fuzz

# The two commands a newcomer needs: `make run` and `make test`. Both set up what is missing first.
SHELL := /bin/bash
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SETUP := scripts/setup-deps.sh
CONFIGURE = prefix=$$(bash $(SETUP) --print-prefix | tail -n 1) && \
	cmake -S . -B $(1) -G Ninja $(2) $${prefix:+-DCMAKE_PREFIX_PATH=$$prefix} >/dev/null

PREFIX ?= /usr/local

.PHONY: all build run test test-nofonts asan tsan fuzz bench tables format deps clean install uninstall deb \
	deb-check pictures-record pictures-compare

all: build

deps:
	@bash $(SETUP)

build:
	@$(call CONFIGURE,build,-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	@cmake --build build -j $(JOBS)

run: build
	@./build/quillmarsh

test: build
	@cd build && ctest --output-on-failure -j $(JOBS) --timeout 600

# Every test again in a build whose assets have no fonts, as on a machine where they could not be
# fetched: all text is the debug font's, so a label that fits only in the real font shows.
test-nofonts:
	@$(call CONFIGURE,build-nofonts,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FONTS=OFF)
	@cmake --build build-nofonts -j $(JOBS)
	@cd build-nofonts && ctest --output-on-failure -j $(JOBS) --timeout 600

asan:
	@$(call CONFIGURE,build-asan,-DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON)
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 900 -LE 'shell'
	@# The window's video drivers leave allocations behind in libraries SDL unloads, which the
	@# leak checker cannot name, so the window and event tests run without it.
	@cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 900 -L 'shell'

# The threaded code's tests under the thread sanitizer: the computer player, the play screen's
# worker, the solver, the pictures' decoders and the PNG writer's stripes (the draw and board
# tests; the board tests want the built pictures and sounds). The whole-game tests repeat the
# worker's protocol hundreds of times and only add minutes there.
tsan:
	@$(call CONFIGURE,build-tsan,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_TSAN=ON)
	@cmake --build build-tsan -j $(JOBS) --target test_ai test_play test_solve test_draw test_board \
		qm_assets
	@# The value iteration's threads are the test's own; the solver's run in every other test.
	@cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) \
		-L 'test_ai|test_play|test_solve|test_draw|test_board' -E 'PlayGames|ValueIteration' \
		--timeout 900

# The save-file reader under libFuzzer with the address and undefined sanitizers, built by clang
# 14, for FUZZ_SECONDS. Seeds come from the writer and the reader's test cases; the corpus grows
# in build-fuzz/corpus between runs. A crash, a leak or a broken round trip fails.
FUZZ_SECONDS ?= 60
fuzz: build
	@$(call CONFIGURE,build-fuzz,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON \
		-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14)
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_save_reader
	@rm -rf build-fuzz/seeds && mkdir -p build-fuzz/seeds build-fuzz/corpus
	@./build/tests/make_fuzz_seeds build-fuzz/seeds
	@UBSAN_OPTIONS=print_stacktrace=1 ./build-fuzz/tests/fuzz_save_reader \
		-max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=20 -print_final_stats=1 \
		-dict=tests/fuzz/save_reader.dict -artifact_prefix=build-fuzz/ \
		build-fuzz/corpus build-fuzz/seeds

# The whole solution of the Summer Meadow (under a minute on two cores, about 3 GB), built into
# the cache folder (or TABLES=DIR) if it is not there yet, then checked on a sample of every layer.
TABLES ?= $${XDG_CACHE_HOME:-$$HOME/.cache}/quillmarsh/tables
tables: build
	@./build/tools/quillmarsh-engine solve meadow --stats --tables "$(TABLES)"
	@QM_SOLVE_TABLES="$(TABLES)" ./build/tests/test_solve --gtest_filter='SolveFullTable.*' \
		--gtest_brief=1

bench: build
	@if [ -x build/bench/quillmarsh-bench ]; then ./build/bench/quillmarsh-bench; fi
	@if [ -x build/bench/quillmarsh-bench-shell ]; then ./build/bench/quillmarsh-bench-shell; fi
	@if [ -x build/bench/quillmarsh-bench-play ]; then ./build/bench/quillmarsh-bench-play; fi
	@if [ -x build/bench/quillmarsh-bench-store ]; then ./build/bench/quillmarsh-bench-store; fi
	@if [ -x build/bench/quillmarsh-bench-png ]; then ./build/bench/quillmarsh-bench-png; fi
	@./build/bench/quillmarsh-solve-query
	@bash scripts/bench-engine.sh ./build/tools/quillmarsh-engine
	@./build/tools/quillmarsh-engine perft meadow 6
	@./build/tools/quillmarsh-engine perft winter 5
	@./build/tools/quillmarsh-engine perft asalto 5

# The game, its assets and its desktop files under PREFIX (see README, "Installing").
install: build
	@cmake --install build --prefix "$(PREFIX)"

uninstall:
	@cmake -P cmake/uninstall.cmake build/install_manifest.txt

# The same install under /usr as a Debian package, build/quillmarsh_VERSION_ARCH.deb (see README,
# "Installing"); its path is the last line printed.
deb: build
	@cd build && if ! cpack >cpack.log 2>&1; then cat cpack.log; exit 1; fi
	@sed -n 's/^CPack: - package: \(.*\) generated\.$$/\1/p' build/cpack.log

# The package on a fresh Debian 12 made by debootstrap: install, start, remove (root; a few
# minutes the first time, see tests/deb_system.sh).
deb-check: deb
	@bash tests/deb_system.sh build

# The screenshot set of tests/pictures.sh: recorded by the program REF (default: this build) into
# PICTURES, then made again by this build and compared byte for byte with that record.
REF ?= build/quillmarsh
PICTURES ?= build/pictures-ref
pictures-record: build
	@JOBS=$(JOBS) bash tests/pictures.sh record "$(REF)" "$(PICTURES)"

pictures-compare: build
	@JOBS=$(JOBS) bash tests/pictures.sh compare build/quillmarsh "$(PICTURES)"

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-nofonts build-asan build-tsan build-fuzz

# The two commands a newcomer needs: `make run` and `make test`. Both set up what is missing first.
SHELL := /bin/bash
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SETUP := scripts/setup-deps.sh
CONFIGURE = prefix=$$(bash $(SETUP) --print-prefix | tail -n 1) && \
	cmake -S . -B $(1) -G Ninja $(2) $${prefix:+-DCMAKE_PREFIX_PATH=$$prefix} >/dev/null

.PHONY: all build run test asan tsan bench tables format deps clean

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

asan:
	@$(call CONFIGURE,build-asan,-DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON)
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 900 -LE 'shell'
	@# The window's video drivers leave allocations behind in libraries SDL unloads, which the
	@# leak checker cannot name, so the window and event tests run without it.
	@cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 900 -L 'shell'

tsan:
	@$(call CONFIGURE,build-tsan,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_TSAN=ON)
	@cmake --build build-tsan -j $(JOBS) --target test_ai test_solve
	@# The value iteration's threads are the test's own; the solver's run in every other test.
	@cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) \
		-L 'test_ai|test_solve' -E 'ValueIteration' --timeout 900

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
	@./build/tools/quillmarsh-engine perft meadow 6
	@./build/tools/quillmarsh-engine perft winter 5
	@./build/tools/quillmarsh-engine perft asalto 5

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-asan build-tsan

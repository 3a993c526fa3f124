# make run   installs what is needed, builds, and runs the circles benchmark
# make play  installs what is needed, builds, and runs the Breakout demo game (GAME=rocks: the
#            second one)
# make test  installs what is needed, builds, and runs every test (optimised build, and the
#            AddressSanitizer and ThreadSanitizer builds)
# make test-fault-sweep  the fault sweep over the demo games at every call number (sampled in
#                       make test)
# make test-shuffled  the whole in-process suite in one process, in a shuffled order
#                     (SEED=N for a given order; a new one each run otherwise)
# make bench builds and runs the benchmarks (bench/README.md says what they measure)
# make fuzz  builds the fuzz targets (clang, libFuzzer) and runs each for FUZZ_SECONDS (60),
#            with fuzz/<target>.dict where there is one; new inputs go to
#            build/fuzz/corpus/<target>/, crashes to build/fuzz/crash-*
# make test-windows  installs mingw-w64 and Wine, cross-builds for Windows (x86_64 and i686)
#                    against the system's own headers, and runs the x86_64 build's tests under
#                    Wine (Xvfb, no sound card needed)
# make web       installs Emscripten and builds the games as web pages into build/web/
# make run-web   serves build/web/ on 127.0.0.1 (WEB_PORT, 8080) and prints the address
# make test-web  the wasm unit tests under node, then the pages in headless Chromium beside
#                the Linux build of the same games
# make bench-web the circles frame natively and in headless Chromium, side by side
#
# Each command installs only what it needs (scripts/install-deps). Warnings are errors in the
# sanitizer, fuzz and Windows builds; the default build that make run uses keeps them warnings
# unless ZELVO_WERROR=ON (as CI sets).

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
ZELVO_WERROR ?= OFF
DEFAULT_CONFIGURE = cmake --preset default -DZELVO_WERROR=$(ZELVO_WERROR)

.PHONY: run play test test-shuffled test-fault-sweep bench fuzz deps deps-test deps-bench deps-fuzz build build-asan \
        build-tsan test-windows deps-windows build-windows clean \
        deps-web web run-web test-web bench-web

deps:
	@scripts/install-deps

deps-test:
	@scripts/install-deps --test

deps-bench:
	@scripts/install-deps --bench

deps-fuzz:
	@scripts/install-deps --fuzz

# make run and make play build the engine and the demos only: no test or benchmark, nor what
# they need.
run: deps
	$(DEFAULT_CONFIGURE) -DZELVO_TESTS=OFF -DZELVO_BENCH=OFF >/dev/null
	cmake --build --preset default -j $(JOBS)
	scripts/run-demo build/default/bin

play: deps
	$(DEFAULT_CONFIGURE) -DZELVO_TESTS=OFF -DZELVO_BENCH=OFF >/dev/null
	cmake --build --preset default -j $(JOBS)
	scripts/run-demo build/default/bin $(or $(GAME),breakout)

build: deps-test
	$(DEFAULT_CONFIGURE) >/dev/null
	cmake --build --preset default -j $(JOBS)

build-asan: deps-test
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

build-tsan: deps-test
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)

test: build build-asan build-tsan
	ctest --preset default
	ctest --preset asan
	ctest --preset tsan

# The fault sweep over the demo games at every call number they reach (outside CI: CI runs a
# sample of call numbers as part of make test).
test-fault-sweep: build-asan
	cd build/asan && ZELVO_SWEEP_ALL=1 ./bin/zelvo_tests --gtest_filter='DemoFaultSweep.*:FaultSweep.*'

test-shuffled: build
	scripts/run-shuffled build/default $(SEED)

# The presentation benchmark needs an X server; it gets a private Xvfb.
bench: deps-bench
	$(DEFAULT_CONFIGURE) -DZELVO_TESTS=OFF -DZELVO_BENCH=ON >/dev/null
	cmake --build --preset default -j $(JOBS)
	@for b in build/default/bin/*_bench; do \
	  echo "== $$b"; \
	  case "$$b" in *present_bench) bench/run-present-bench "$$b" ;; *) "$$b" ;; esac || exit 1; \
	done

fuzz: deps-fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@for target in build/fuzz/bin/*_fuzz; do \
	  name=$$(basename $$target); \
	  mkdir -p build/fuzz/corpus/$$name; \
	  echo "fuzz: $$name for $(FUZZ_SECONDS) s"; \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan_system_libraries.supp:print_suppressions=0 \
	  $$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -artifact_prefix=build/fuzz/ \
	    $$([ -f fuzz/$$name.dict ] && echo -dict=fuzz/$$name.dict) \
	    $$([ -f fuzz/$$name.options ] && cat fuzz/$$name.options) \
	    build/fuzz/corpus/$$name fuzz/corpus/$$name || exit 1; \
	done

deps-windows:
	@scripts/install-deps --test --windows

# The Windows tests compare each program with its Linux build: only those programs are built here.
WINDOWS_REFERENCE = pattern_game extras_game $(if $(wildcard demo/circles/CMakeLists.txt),circles) \
                    $(if $(wildcard demo/breakout/CMakeLists.txt),breakout)

build-windows: deps-windows
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)
	cmake --preset windows-i686 >/dev/null
	cmake --build --preset windows-i686 -j $(JOBS)
	$(DEFAULT_CONFIGURE) >/dev/null
	cmake --build --preset default -j $(JOBS) --target $(WINDOWS_REFERENCE)

test-windows: build-windows
	ctest --preset windows

WEB_PORT ?= 8080
# Emscripten's tools find their node modules (acorn) there on Debian.
WEB_ENV = NODE_PATH=/usr/share/nodejs

deps-web:
	@scripts/install-deps --web

web: deps-web
	$(WEB_ENV) cmake --preset web >/dev/null
	$(WEB_ENV) cmake --build --preset web -j $(JOBS)

run-web: web
	node tests/web/serve.mjs build/web $(WEB_PORT)

# The browser tests compare each page with the Linux build's program of the same source.
test-web: web build
	$(WEB_ENV) ctest --preset web
	cd tests/web && node --test --test-concurrency=1

bench-web: web build
	node tests/web/bench.mjs

clean:
	rm -rf build

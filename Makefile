# make run   installs what is needed, builds, and runs the circles benchmark
# make test  installs what is needed, builds, and runs every test (optimised and sanitizer builds)
# make bench builds and runs the benchmarks (bench/README.md says what they measure)

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test bench deps build build-asan clean

deps:
	@scripts/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

run: build
	scripts/run-demo build/default/bin

test: build build-asan
	ctest --preset default
	ctest --preset asan

# The presentation benchmark needs an X server; it gets a private Xvfb.
bench: build
	@for b in build/default/bin/*_bench; do \
	  echo "== $$b"; \
	  case "$$b" in *present_bench) bench/run-present-bench "$$b" ;; *) "$$b" ;; esac || exit 1; \
	done

clean:
	rm -rf build

# make run   installs what is needed, builds, and runs the circles benchmark
# make test  installs what is needed, builds, and runs every test (optimised and sanitizer builds)

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test deps build build-asan clean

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

clean:
	rm -rf build

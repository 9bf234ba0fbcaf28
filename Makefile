# Quick start: `make run` builds and starts the program, `make test` builds
# and runs every test suite (release and sanitizer builds).
.PHONY: all deps build run test test-release test-asan bench replay-shot clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release

run: build
	./build/release/quirto

test-release: build
	ctest --preset release

test-asan: deps
	cmake --preset debug-asan >/dev/null
	cmake --build --preset debug-asan
	ctest --preset debug-asan

test: test-release test-asan

bench: build
	./build/release/bench/quirto_bench

clean:
	rm -rf build

# Quick start: `make run` builds and starts the program, `make test` builds
# and runs every test suite (release and sanitizer builds).
.PHONY: all deps build run test test-release test-asan bench screenshot clean web

# as many jobs as processors (an unlimited -j can exhaust a small machine)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/quirto

test-release: build
	ctest --preset release -j $(JOBS)

test-asan: deps
	cmake --preset debug-asan >/dev/null
	cmake --build --preset debug-asan -j $(JOBS)
	ctest --preset debug-asan -j $(JOBS)

test: test-release test-asan

# Speed figures: rendering and presenting (Google Benchmark), then the real
# window under Xvfb (start-up, CPU and wake-ups while waiting for a key,
# step rates) beside the browser version's (as it is and with the CPU
# slowed 4x; built first when emscripten is there), against their targets.
bench: build
	./build/release/bench/quirto_bench
	JOBS=$(JOBS) bench/figures.sh build/release

# The README's screenshots, as the replay tool draws them: the first screen,
# and a visualization 4 s into its run.
screenshot: build
	./build/release/quirto-replay --out docs shot:screenshot >/dev/null
	./build/release/quirto-replay --out docs Esc Right Enter Enter wait:4000 shot:visualization >/dev/null
	rm -f docs/screenshot.txt docs/screenshot.attr

# The browser version: builds it with emscripten and serves it on
# http://127.0.0.1:8000/ (Ctrl-C stops the server).
web:
	@scripts/install-web-deps.sh
	@[ -f build/web/CMakeCache.txt ] || emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/web -j
	@echo "Serving the program on http://127.0.0.1:8000/ (Ctrl-C to stop)"
	python3 -m http.server 8000 --bind 127.0.0.1 --directory build/web/site

clean:
	rm -rf build

# Quick start: `make run` builds and starts the program, `make test` builds
# and runs every test suite (release and sanitizer builds).
.PHONY: all deps build run test test-release test-asan bench replay-shot clean web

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

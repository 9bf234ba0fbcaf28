# Quick start: `make run` builds and starts the program, `make test` builds
# and runs every test suite (release and sanitizer builds).

.PHONY: all deps deps-run build run test test-release test-asan test-clang test-arm64 bench bench-server screenshot docs golden format package dist install uninstall clean site web scorm fuzz

# as many jobs as processors (an unlimited -j can exhaust a small machine)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

all: build

# everything building and testing need, the browser version's tools included
deps:
	@scripts/install-deps.sh
	@scripts/install-web-deps.sh

deps-run:
	@scripts/install-deps.sh --runtime

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

# The program alone, in its own build tree without tests or benchmarks. Its
# own end (a confirmed exit, the window closed) is exit status 1: no error
# of make's; any other failure still is.
run: deps-run
	cmake --preset run >/dev/null
	cmake --build --preset run -j $(JOBS)
	@status=0; ./build/run/quirto || status=$$?; \
	  if [ $$status -gt 1 ]; then echo "quirto ended with exit status $$status" >&2; exit $$status; fi

# The Debian packages, as Debian's build machines make them: the source
# package's binary build (dpkg-buildpackage -us -uc -b, debian/rules) of the
# tracked files as they are now, in build/package/quirto-<version>/, which
# writes quirto, quirto-replay, quirto-web and their -dbgsym packages into
# build/package/. DEB_BUILD_OPTIONS=nocheck leaves out the test suite.
# Their time stamps are the last commit's unless SOURCE_DATE_EPOCH is set.
VERSION := $(shell sed -n 's/^project(quirto VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
package: deps-run
	@scripts/install-web-deps.sh --build-only
	@[ -n "$(filter nocheck,$(DEB_BUILD_OPTIONS))" ] || scripts/install-deps.sh
	rm -rf build/package && mkdir -p build/package/quirto-$(VERSION)
	git ls-files -z | tar --null -T - -cf - | tar -xf - -C build/package/quirto-$(VERSION)
	cd build/package/quirto-$(VERSION) && \
	  SOURCE_DATE_EPOCH=$${SOURCE_DATE_EPOCH:-$$(git -C ../../.. log -1 --format=%ct)} \
	  dpkg-buildpackage -us -uc -b -j$(JOBS)

# An upstream release: the tag v<version> (git tag -a v$(VERSION)), then
# `make dist`, which writes build/dist/quirto_<version>.orig.tar.gz from
# git archive of the tag, without debian/ (DIST_REF=HEAD for a snapshot).
DIST_REF ?= v$(VERSION)
dist:
	@git rev-parse -q --verify '$(DIST_REF)^{commit}' >/dev/null || \
	  { echo "no $(DIST_REF) here: tag the release (git tag -a v$(VERSION)) or give DIST_REF=HEAD" >&2; exit 1; }
	mkdir -p build/dist
	git archive --format=tar --prefix=quirto-$(VERSION)/ '$(DIST_REF)' -- . ':(exclude)debian' | \
	  gzip -9n >build/dist/quirto_$(VERSION).orig.tar.gz
	@echo "build/dist/quirto_$(VERSION).orig.tar.gz"

# Installs the release build into PREFIX (/usr/local unless given), below
# DESTDIR when given; onto this system it also updates the MIME and desktop
# caches. `make uninstall` with the same DESTDIR and PREFIX takes it away.
PREFIX ?=
install: build
	cmake --install '$(BUILD_DIR)' $(if $(PREFIX),--prefix '$(PREFIX)')

# Removes what `cmake --install` wrote, given the same DESTDIR and prefix:
# `make uninstall DESTDIR=/tmp/stage PREFIX=/usr`, or `sudo make uninstall`
# for an install into /usr/local. Files of other installs, and folders that
# were there before, stay. BUILD_DIR is the tree the install ran from.
BUILD_DIR ?= build/release
uninstall:
	python3 packaging/uninstall.py '$(BUILD_DIR)' --destdir '$(DESTDIR)' $(if $(PREFIX),--prefix '$(PREFIX)')

test-release: build
	ctest --preset release -j $(JOBS)

test-asan: deps
	cmake --preset debug-asan >/dev/null
	cmake --build --preset debug-asan -j $(JOBS)
	ctest --preset debug-asan -j $(JOBS)

# Once with clang as well: its build, and the in-process suites, the golden
# set, the random keys, the heap check and the planted include (what the
# compiler could change), not the packaging and browser tests again.
test-clang: deps
	cmake --preset release-clang >/dev/null
	cmake --build --preset release-clang -j $(JOBS)
	ctest --preset release-clang -j $(JOBS)

test: test-release test-asan test-clang

# The suite built for arm64 (Debian's cross compiler, the arm64 libraries
# of multiarch) and run under qemu-user, in build/arm64: about 30 s to build
# and a minute to run on 8 processors. The tests know what arm64's 128-bit
# long double shows otherwise (tests/data/differences/aarch64.txt). Not
# run: the source-tree tests (as in the package build), install_test, which
# runs the installed executables by path (no binfmt_misc here), and
# voice_ssip_test, whose window under qemu-user, its voice thread blocked
# on a hung service, ends with an exit status that qemu loses (wait: -1).
ARM64_BUILD = build/arm64
test-arm64:
	@scripts/install-arm64-deps.sh
	PKG_CONFIG_LIBDIR=/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig \
	  cmake -S . -B $(ARM64_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/packaging/aarch64-linux-gnu.cmake \
	    -DCMAKE_BUILD_TYPE=Release -DQUIRTO_BENCH=OFF >/dev/null
	cmake --build $(ARM64_BUILD) -j $(JOBS)
	tests/arm64_wrap.sh $(ARM64_BUILD)
	ctest --test-dir $(ARM64_BUILD) -LE source-tree -E '^(install|voice_ssip)_test$$' -j $(JOBS) --output-on-failure

# Speed figures: rendering and presenting (Google Benchmark), then the real
# window under Xvfb (start-up, CPU and wake-ups while waiting for a key,
# step rates) beside the browser version's (as it is and with the CPU
# slowed 4x; built first when emscripten is there), against their targets.
bench: build
	./build/release/bench/quirto_bench
	JOBS=$(JOBS) bench/figures.sh build/release
	bench/server_figures.sh

# The classroom server's load and attack figures alone (127.0.0.1 only).
bench-server:
	bench/server_figures.sh

# The README's screenshots, as the replay tool draws them: the first screen,
# and a visualization 4 s into its run.
screenshot: build
	./build/release/quirto-replay --out docs shot:screenshot >/dev/null
	./build/release/quirto-replay --out docs Esc Right Enter Enter wait:4000 shot:visualization >/dev/null
	rm -f docs/screenshot.txt docs/screenshot.attr

# The teachers' guide's pictures and lesson data, made again by the replay
# tool from docs/guia/imagens.txt and docs/guia/aulas/ (guide_test compares
# them with what it makes now), the pictures of the page's controls from the
# built site (docs/guia/pagina.mjs; the browser test compares them), and its
# HTML pages in build/release/guia/.
docs: build
	find docs/guia/imagens -name '*.png' ! -name 'pagina-*' -delete
	python3 docs/guia/guia.py pictures build/release/quirto-replay docs/guia/imagens
	python3 docs/guia/guia.py data build/release/quirto-replay docs/guia/aulas
	@if [ -f $(WEB_BUILD)/site/index.html ] && [ -d web/node_modules/playwright-core ]; then \
	  node docs/guia/pagina.mjs $(WEB_BUILD)/site docs/guia/imagens; \
	else echo "the page's pictures (docs/guia/pagina.mjs) need make site and scripts/install-web-deps.sh"; fi
	cmake --build --preset release --target quirto_guide

# The C++ sources in the project's style (.clang-format); format_test in
# `make test` checks it.
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The golden set of replay scripts, made again under tests/data/golden/
# (golden_test.sh compares each run with it).
golden: build
	rm -rf tests/data/golden
	tests/golden/run_golden.sh build/release/quirto-replay tests/data/golden

# The browser version. `make site` builds it with emscripten: the site for
# any static server in build/web/site/, and the one-file page
# build/web/quirto.html that works opened from disk. `make web` builds it and
# serves it on http://$(HOST):$(PORT)/ (Ctrl-C stops the server);
# `make web HOST=0.0.0.0 PORT=8080` serves the classroom's network. A busy
# port is told before anything is built. Plain assignments, so that a HOST
# or PORT of the environment never picks the address: only the command line.
HOST = 127.0.0.1
PORT = 8000
WEB_BUILD = build/web

site:
	@scripts/install-web-deps.sh --build-only
	@[ -f $(WEB_BUILD)/CMakeCache.txt ] || emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(WEB_BUILD) -j $(JOBS)

# A lesson as a SCORM 1.2 package for an LMS (Moodle): make scorm LESSON=FILE
scorm: build site
	@[ -n "$(LESSON)" ] || { echo "make scorm LESSON=FILE: which lesson?"; exit 2; }
	python3 scripts/make-scorm.py --page $(WEB_BUILD)/quirto.html --replay build/release/quirto-replay \
	  --lesson '$(LESSON)' --out build/scorm/$(basename $(notdir $(LESSON)))-scorm.zip

web:
	@python3 scripts/serve-web.py --check --host '$(HOST)' --port '$(PORT)'
	@$(MAKE) --no-print-directory site
	@python3 scripts/serve-web.py --host '$(HOST)' --port '$(PORT)' --dir '$(WEB_BUILD)/site'

clean:
	rm -rf build

# Random keys through the whole program in the sanitizer build, on every
# processor: `make fuzz KEYS=10000000` (WORKERS=n to share the machine).
KEYS ?= 1000000
WORKERS ?= $(shell nproc 2>/dev/null || echo 2)
fuzz: deps
	cmake --preset debug-asan >/dev/null
	cmake --build --preset debug-asan -j $(JOBS) --target quirto_fuzz
	./build/asan/tests/quirto_fuzz --keys $(KEYS) --workers $(WORKERS)

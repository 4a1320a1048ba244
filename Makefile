# Captain Bilgewind — the two commands: `make run` and `make test`.
SHELL := /bin/bash
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure build game run test bench fuzz clean install package prove-levels \
	levels-table

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBILGEWIND_WERROR=ON $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the game, the tools that make its data and the data: a first `make run` compiles
# no tests or benchmarks.
game: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target captain-bilgewind

run: game
	./$(BUILD_DIR)/captain-bilgewind

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) 2>&1 | tee ctest.log; \
	status=$${PIPESTATUS[0]}; \
	passed=$$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' ctest.log || true); \
	failed=$$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(\*\*\*|Failed|Not Run|Timeout|Exception)' ctest.log || true); \
	echo "$$passed passed, $$failed failed"; \
	exit $$status

# Proves every level's par, the deep ones included (run it whenever a level changes).
prove-levels: build
	@for source in content/levels/*.txt; do \
		./$(BUILD_DIR)/bilgewind-tool level prove $$source --all || exit 1; \
	done

# docs/levels.md: the figures of every level of both islands, from level stats --json.
levels-table: build
	@./scripts/levels-table.sh $(BUILD_DIR)/bilgewind-tool > docs/levels.md.tmp
	@mv docs/levels.md.tmp docs/levels.md

# Installs under PREFIX (DESTDIR=DIR stages the installation in DIR).
PREFIX ?= /usr/local
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# A Debian package in $(BUILD_DIR)/package/, installed under /usr.
package: build
	@cd $(BUILD_DIR) && cpack -G DEB
	@ls $(BUILD_DIR)/package/*.deb

# Every benchmark; BENCH_FLAGS go to Google Benchmark. The window benchmarks need a display:
# without one, a virtual one is started when xvfb-run is installed.
BENCH_FLAGS ?=
bench: build
	@if [ -z "$${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then \
		xvfb-run -a -s "-screen 0 1280x1024x24" ./$(BUILD_DIR)/bench/bilgewind-bench $(BENCH_FLAGS); \
	else \
		./$(BUILD_DIR)/bench/bilgewind-bench $(BENCH_FLAGS); \
	fi

# Real libFuzzer runs (clang), FUZZ_SECONDS each.
FUZZ_SECONDS ?= 60
fuzz: deps
	@./scripts/install-deps.sh deps/fuzz/packages.txt
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
		-DCMAKE_CXX_COMPILER=clang++ -DBILGEWIND_FUZZ=ON -DBILGEWIND_TESTS=OFF > /dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/fuzz/*_fuzz; do \
		name=$$(basename $$f); mkdir -p build-fuzz/corpus/$$name; \
		$$f -max_total_time=$(FUZZ_SECONDS) build-fuzz/corpus/$$name fuzz/corpus/$$name || exit 1; \
	done

clean:
	rm -rf $(BUILD_DIR)

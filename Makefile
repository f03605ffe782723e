# Two commands do all the set-up on a fresh Debian 12 machine:
#   make run    installs what is missing, builds and starts Quillop
#   make test   installs what is missing, builds and runs every test
BUILD ?= build
JOBS ?= $(shell nproc)
# Tests run at twice as many at once as there are cores: many of them wait on a server, a display or a child
# program, and the suite passes so loaded (scripts/stress-tests.sh runs it that way beside a CPU load).
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
CMAKE_FLAGS ?=
# A clean clone in another folder still finds what an earlier build compiled.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: run test check setup build bench clean sanitize-test sanitize-build sanitize-check install uninstall

setup:
	@bash scripts/setup.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quillop

test: build
	@$(MAKE) --no-print-directory check

# Puts Quillop where the desktop's application menu finds it (the program, its launcher entry and icon), under
# ~/.local unless PREFIX says otherwise; uninstall removes exactly what the last install put there.
PREFIX ?= $(HOME)/.local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	cmake --build $(BUILD) --target uninstall

# Every test passes on its first try, on a loaded machine too: none is run again, and one failure fails the run
# (scripts/stress-tests.sh finds the tests that pass only on an idle machine).
check:
	ctest --test-dir $(BUILD) --output-on-failure -j $(TEST_JOBS)

# The modules whose tests run once more under AddressSanitizer and UBSan: the asynchronous code and the
# parsers of outside input (in the modules that mostly draw, only the tests of their parsers: see
# cmake/SanitizedTests.cmake). Built without optimisation: the compiler's time matters more here than the
# tests' speed.
SANITIZE_MODULES ?= Runtime PrinterProtocol PrinterBluetooth Paint PrintRendering PrintHistory PrintServer PrintHub
empty :=
space := $(empty) $(empty)

sanitize-test: sanitize-build
	@$(MAKE) --no-print-directory sanitize-check

sanitize-build: setup
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" -DQUILLOP_SANITIZE=ON -DQUILLOP_BENCHMARKS=OFF
	cmake --build build-sanitize -j $(JOBS) --target $(addsuffix Tests,$(SANITIZE_MODULES)) quillop_load_server

sanitize-check:
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --test-dir build-sanitize --output-on-failure -j $(JOBS) -L '^($(subst $(space),|,$(strip $(SANITIZE_MODULES))))$$'

bench: build
	@for b in $(BUILD)/bench/*/*Bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) build-sanitize

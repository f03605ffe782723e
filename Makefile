# Two commands do all the set-up on a fresh Debian 12 machine:
#   make run    installs what is missing, builds and starts Quillop
#   make test   installs what is missing, builds and runs every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test setup build bench clean sanitize-test

setup:
	@bash scripts/setup.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quillop

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The modules whose tests run once more under AddressSanitizer and UBSan: the asynchronous code and the
# parsers of outside input.
SANITIZE_MODULES ?= Runtime PrinterProtocol PrinterBluetooth Paint PrintRendering PrintHistory PrintServer PrintHub
empty :=
space := $(empty) $(empty)

sanitize-test: setup
	cmake -S . -B build-sanitize -G Ninja -DQUILLOP_SANITIZE=ON -DQUILLOP_BENCHMARKS=OFF
	cmake --build build-sanitize -j $(JOBS) --target $(addsuffix Tests,$(SANITIZE_MODULES))
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --test-dir build-sanitize --output-on-failure -j $(JOBS) -L '^($(subst $(space),|,$(strip $(SANITIZE_MODULES))))$$'

bench: build
	@for b in $(BUILD)/bench/*/*Bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) build-sanitize

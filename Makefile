# Everything goes through here: `make play`, `make test`, `make bench`.
# CI (.ci/run) adds the sanitizer and fuzz stages: `make asan`, `make tsan`, `make fuzz`.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)
# ON: compiler warnings fail the build (CI).
WERROR ?= OFF
# ON: each target's sources compiled in batches, much faster from clean; OFF
# rebuilds only what changed, better while working on a few files.
UNITY ?= ON
export JOBS WERROR UNITY

.PHONY: deps configure build play test bench screenshots fuzz asan tsan clean format

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DSPIDERTOWN_WERROR=$(WERROR) -DCMAKE_UNITY_BUILD=$(UNITY) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

play: build
	@bash scripts/play.sh $(BUILD_DIR)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@bash scripts/bench.sh $(BUILD_DIR)

screenshots: build
	@bash scripts/screenshots.sh $(BUILD_DIR) docs

# The test programs under AddressSanitizer + UBSan + LeakSanitizer, every test.
asan: deps
	@bash scripts/sanitizer_tests.sh asan

# The tests of the threaded parts under ThreadSanitizer.
tsan: deps
	@bash scripts/sanitizer_tests.sh tsan

fuzz: deps
	@bash scripts/fuzz.sh

format:
	@find src apps tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	@rm -rf $(BUILD_DIR) build-asan build-tsan build-fuzz

#!/usr/bin/env bash
# Builds the test programs under a sanitizer (nothing else: no benchmarks, no
# program the tests do not start) and runs their tests.
#   scripts/sanitizer_tests.sh asan   AddressSanitizer + UBSan + LeakSanitizer, every test
#                                     but the town pictures (label "pictures")
#   scripts/sanitizer_tests.sh tsan   ThreadSanitizer, the tests labelled "threaded"
# JOBS (default: all cores), WERROR=ON (warnings as errors) and UNITY=OFF (no
# batches, see the Makefile) pass through.
set -euo pipefail
cd "$(dirname "$0")/.."

KIND=${1:?asan or tsan}
JOBS=${JOBS:-$(nproc)}
case "$KIND" in
  asan) DIR=build-asan TYPE=Asan TARGET=test_programs SELECT=(-LE pictures) ;;
  tsan) DIR=build-tsan TYPE=Tsan TARGET=threaded_test_programs SELECT=(-L threaded) ;;
  *) echo "sanitizer_tests: asan or tsan, not '$KIND'" >&2; exit 2 ;;
esac

cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE="$TYPE" -DSPIDERTOWN_BENCH=OFF \
  -DSPIDERTOWN_WERROR="${WERROR:-OFF}" -DCMAKE_UNITY_BUILD="${UNITY:-ON}" > /dev/null
cmake --build "$DIR" -j "$JOBS" --target "$TARGET"

# Any report fails the test that caused it. Leak checking is on by default;
# the tests that start the game binary turn it off for themselves with
# LSAN_OPTIONS (Mesa, see cmake/test_programs.cmake), which a detect_leaks
# here would overrule.
# detect_stack_use_after_return=1 would make the run a third slower; set
# ASAN_OPTIONS yourself for it.
export ASAN_OPTIONS=${ASAN_OPTIONS:-strict_string_checks=1}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
cd "$DIR"
ctest --output-on-failure -j "$JOBS" --timeout 900 "${SELECT[@]}"

#!/usr/bin/env bash
# Builds the room-service input fuzzer (clang, libFuzzer; the build is in
# CMake, fuzz/CMakeLists.txt) and runs it for a bounded time:
# FUZZ_SECONDS (default 180), FUZZ_JOBS workers (default 1); the build takes
# JOBS compile jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

OUT=${FUZZ_DIR:-build-fuzz}
SECONDS_TO_RUN=${FUZZ_SECONDS:-180}
BUILD_JOBS=${JOBS:-$(nproc)}
WORKERS=${FUZZ_JOBS:-1}

cmake -S . -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSPIDERTOWN_FUZZ=ON \
  -DSPIDERTOWN_TESTS=OFF -DSPIDERTOWN_BENCH=OFF -DSPIDERTOWN_DESKTOP=OFF > /dev/null
cmake --build "$OUT" -j "$BUILD_JOBS" --target roomservice_input_fuzz make_seeds
mkdir -p "$OUT/corpus"
"$OUT/fuzz/make_seeds" "$OUT/corpus"

# One worker runs in this process; more run as jobs, each logging to its own file in $OUT.
parallel=()
if [ "$WORKERS" -gt 1 ]; then parallel=(-jobs="$WORKERS" -workers="$WORKERS"); fi

echo "fuzz: running roomservice_input_fuzz for ${SECONDS_TO_RUN}s"
(cd "$OUT" && ./fuzz/roomservice_input_fuzz corpus -max_total_time="$SECONDS_TO_RUN" -max_len=4096 -artifact_prefix=./ \
  -print_final_stats=1 "${parallel[@]}") 2>&1 | tee "$OUT/last_run.log" | grep -E '^(#[0-9]+ +DONE|stat::|==|SUMMARY|INFO: Running)' || true
if grep -qE 'ERROR: (AddressSanitizer|libFuzzer)|runtime error|deadly signal' "$OUT/last_run.log"; then
  echo "fuzz: FAILED, see $OUT/last_run.log"
  exit 1
fi
echo "fuzz: no crash; $(grep -E 'stat::number_of_executed_units' "$OUT/last_run.log" | tail -1)"

#!/usr/bin/env bash
# Builds the room-service input fuzzer with clang and libFuzzer and runs it for
# a bounded time: FUZZ_SECONDS (default 180), FUZZ_JOBS workers (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."

OUT=${FUZZ_DIR:-build-fuzz}
SECONDS_TO_RUN=${FUZZ_SECONDS:-180}
JOBS=${FUZZ_JOBS:-1}
mkdir -p "$OUT/corpus"

SOURCES=(src/roomservice/protocol/*.cpp src/roomservice/server/*.cpp)
CXXFLAGS=(-std=c++20 -O1 -g -Isrc -Wall -Wextra)

clang++ "${CXXFLAGS[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  "${SOURCES[@]}" fuzz/roomservice_input_fuzz.cpp -o "$OUT/roomservice_input_fuzz"
clang++ "${CXXFLAGS[@]}" "${SOURCES[@]}" fuzz/make_seeds.cpp -o "$OUT/make_seeds"
"$OUT/make_seeds" "$OUT/corpus"

echo "fuzz: running roomservice_input_fuzz for ${SECONDS_TO_RUN}s"
"$OUT/roomservice_input_fuzz" "$OUT/corpus" -max_total_time="$SECONDS_TO_RUN" -max_len=4096 -artifact_prefix="$OUT/" \
  -print_final_stats=1 -jobs="$JOBS" -workers="$JOBS" 2>&1 | tee "$OUT/last_run.log" | grep -E '^(#|stat::|==|SUMMARY|INFO: Running)' || true
if grep -qE 'ERROR: (AddressSanitizer|libFuzzer)|runtime error|deadly signal' "$OUT/last_run.log"; then
  echo "fuzz: FAILED, see $OUT/last_run.log"
  exit 1
fi
echo "fuzz: no crash; $(grep -E 'stat::number_of_executed_units' "$OUT/last_run.log" | tail -1)"

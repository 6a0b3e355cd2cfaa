#!/usr/bin/env bash
# Builds the libFuzzer target with clang in its own build directory and fuzzes
# the readers of stored and restored data for SECONDS (default 60), then
# prints the executions per second and the total.
#   scripts/fuzz.sh [SECONDS]      (VORTIGA_FUZZ_BUILD_DIR overrides build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=${VORTIGA_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${VORTIGA_JOBS:-$(nproc)}

CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTIGA_FUZZ=ON \
  -DVORTIGA_BUILD_TESTS=OFF -DVORTIGA_BUILD_BENCH=OFF -DVORTIGA_BUILD_SDL=OFF >/dev/null
cmake --build "$dir" --target fuzz_persistence -j"$jobs"

# The corpus grows in the build directory, starting from the committed seeds.
corpus="$dir/fuzz-corpus"
mkdir -p "$corpus"
cp -n fuzz/seeds/* "$corpus"/ 2>/dev/null || true
log="$dir/fuzz.log"
if ! "$dir/fuzz/fuzz_persistence" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$dir/" "$corpus" >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "fuzz: the target failed; the input is kept in $dir/ (crash-*, leak-* or timeout-*)" >&2
  exit 1
fi
execs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
elapsed=$(awk '/stat::average_exec_per_sec/ {print $2}' "$log")
echo "fuzz: ${execs} executions in ${seconds} s, ${elapsed} per second, no failure"

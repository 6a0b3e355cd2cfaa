#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build directory and
# fuzzes each for SECONDS (default 60, split evenly between the targets), then
# prints the executions per second and the total of each.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   (VORTIGA_FUZZ_BUILD_DIR overrides build-fuzz)
# A target NAME is fuzz/fuzz_NAME.cpp; its seeds are fuzz/seeds/NAME/ when that
# folder exists (the persistence target keeps its seeds directly in fuzz/seeds/).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do
    n=${f#fuzz/fuzz_}
    targets+=("${n%.cpp}")
  done
fi
dir=${VORTIGA_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${VORTIGA_JOBS:-$(nproc)}
each=$(( seconds / ${#targets[@]} ))
[ "$each" -ge 1 ] || each=1

CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTIGA_FUZZ=ON \
  -DVORTIGA_BUILD_TESTS=OFF -DVORTIGA_BUILD_BENCH=OFF -DVORTIGA_BUILD_SDL=OFF >/dev/null
cmake --build "$dir" -j"$jobs" --target "${targets[@]/#/fuzz_}"

for t in "${targets[@]}"; do
  # The corpus grows in the build directory, starting from the committed seeds.
  corpus="$dir/fuzz-corpus-$t"
  mkdir -p "$corpus"
  if [ -d "fuzz/seeds/$t" ]; then
    cp -n "fuzz/seeds/$t"/* "$corpus"/ 2>/dev/null || true
  elif [ "$t" = persistence ]; then
    find fuzz/seeds -maxdepth 1 -type f -exec cp -n {} "$corpus"/ \; 2>/dev/null || true
  fi
  log="$dir/fuzz-$t.log"
  if ! "$dir/fuzz/fuzz_$t" -max_total_time="$each" -print_final_stats=1 \
      -artifact_prefix="$dir/$t-" "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz $t: the target failed; the input is kept in $dir/ ($t-crash-*, $t-leak-* or $t-timeout-*)" >&2
    exit 1
  fi
  execs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  rate=$(awk '/stat::average_exec_per_sec/ {print $2}' "$log")
  echo "fuzz $t: ${execs} executions in ${each} s, ${rate} per second, no failure"
done

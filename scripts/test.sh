#!/usr/bin/env bash
# Builds with -Werror and runs every test, then runs the same tests again in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer, then fuzzes the
# protected-value decoder for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=${VORTIGA_JOBS:-$(nproc)}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

echo "== build (warnings are errors)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTIGA_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVORTIGA_WERROR=ON -DVORTIGA_SANITIZE=ON \
  -DVORTIGA_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
echo "== tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing"
  scripts/fuzz.sh "${VORTIGA_FUZZ_SECONDS:-60}"
fi
echo "== all tests passed"

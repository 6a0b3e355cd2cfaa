#!/usr/bin/env bash
# Runs the windowless game built for the browser (under node) and the native
# one on the same seeds and input scripts, twice each on one data directory (a
# first launch, then a later one), and compares the dumps byte for byte.
#   scripts/web-compare.sh [SECONDS]     (default 30 s of game time a run)
# Builds what is missing: build/vortiga natively, the rest with build-web.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
export NODE_PATH=/usr/share/nodejs

native=${VORTIGA_NATIVE:-build/vortiga}
if [ ! -x "$native" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"${VORTIGA_JOBS:-6}" --target vortiga
fi
scripts/build-web.sh --headless --out build-web/out >/dev/null
web=(node --no-experimental-fetch build-web/out/vortiga-headless.js)

device_id=$(printf 'web-compare' | sha256sum | cut -c1-64)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=0 same=0
started=$(date +%s)
for seed in 1 7 2024; do
  for script in "" scripts/web-compare/*.txt; do
    name=$(basename "${script:-none}" .txt)
    args=(--headless --seed "$seed" --seconds "$seconds")
    [ -n "$script" ] && args+=(--script "$script")
    for launch in first later; do
      for side in native web; do
        mkdir -p "$work/$side-$seed-$name"
        # One device id on both sides: without /etc/machine-id each would draw
        # a random one, and the protected entries' names would differ.
        [ -e "$work/$side-$seed-$name/device-id" ] || echo "$device_id" >"$work/$side-$seed-$name/device-id"
        if [ "$side" = native ]; then cmd=("$native"); else cmd=("${web[@]}"); fi
        "${cmd[@]}" "${args[@]}" --data-dir "$work/$side-$seed-$name" \
          --dump-state "$work/$side-$seed-$name-$launch.json" 2>"$work/$side.err" ||
          { cat "$work/$side.err" >&2; echo "web-compare: $side failed on seed $seed, $name" >&2; exit 1; }
      done
      runs=$((runs + 1))
      if cmp -s "$work/native-$seed-$name-$launch.json" "$work/web-$seed-$name-$launch.json"; then
        same=$((same + 1))
      else
        echo "web-compare: seed $seed, script $name, $launch launch: the dumps differ" >&2
        diff <(tr ',' '\n' <"$work/native-$seed-$name-$launch.json") \
          <(tr ',' '\n' <"$work/web-$seed-$name-$launch.json") | head -n 20 >&2 || true
      fi
    done
  done
done
echo "web-compare: $same of $runs runs gave the same dump under node as natively ($(( $(date +%s) - started )) s)"
[ "$same" -eq "$runs" ]

#!/usr/bin/env bash
# The browser build's two checks, outside scripts/test.sh (they build the
# libraries for the browser the first time, some minutes):
#   scripts/web-test.sh [SECONDS-OF-PLAY]   (default 60)
# 1. scripts/web-compare.sh: the windowless game under node gives the native dumps;
# 2. scripts/web-browser-test.mjs: the page in headless Chromium on an emulated phone.
# It first installs what the native build needs (scripts/deps.sh) and, as root,
# Debian's chromium when no Chromium is found ($VORTIGA_CHROMIUM, or chromium
# on PATH).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
if [ -z "${VORTIGA_CHROMIUM:-}" ] && ! command -v chromium >/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "web-test: install Debian's chromium first (as root: apt-get install chromium)," >&2
    echo "web-test: or name a Chromium in VORTIGA_CHROMIUM" >&2
    exit 1
  fi
  echo "web-test: installing chromium"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends chromium
fi
scripts/web-compare.sh
scripts/build-web.sh
node scripts/web-browser-test.mjs build-web/out --seconds "${1:-60}"

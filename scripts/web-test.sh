#!/usr/bin/env bash
# The browser build's two checks, outside scripts/test.sh (they build the
# libraries for the browser the first time, some minutes):
#   scripts/web-test.sh [SECONDS-OF-PLAY]   (default 60)
# 1. scripts/web-compare.sh: the windowless game under node gives the native dumps;
# 2. scripts/web-browser-test.mjs: the page in headless Chromium on an emulated phone.
# As root it installs chromium-headless-shell (a Debian package) when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! dpkg-query -W -f='${Status}' chromium-headless-shell 2>/dev/null | grep -q "install ok installed"; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "web-test: install the Debian package chromium-headless-shell first" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends chromium-headless-shell
fi
scripts/web-compare.sh
scripts/build-web.sh
node scripts/web-browser-test.mjs build-web/out --seconds "${1:-60}"

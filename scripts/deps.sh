#!/usr/bin/env bash
# Installs the Debian packages Vortiga builds and tests with. As root it runs
# apt-get itself; otherwise it prints the exact line to run and stops.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev fonts-wqy-microhei
  zlib1g-dev libbox2d-dev libsqlite3-dev nettle-dev nlohmann-json3-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev python3-fonttools
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "vortiga: these Debian packages are missing: ${missing[*]}" >&2
  echo "vortiga: install them as root, then run this command again:" >&2
  echo "  sudo sh -c '$line'" >&2
  exit 1
fi
echo "vortiga: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"

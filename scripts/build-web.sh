#!/usr/bin/env bash
# Builds the game for phone browsers with Debian 12's emscripten:
#   scripts/build-web.sh [--headless] [--out DIR]
# makes DIR/vortiga.html, .js, .wasm and .data, the web app's manifest, icons
# and service worker, and a gzipped copy (.gz) of each file beside it (DIR
# defaults to build-web/out); --headless makes instead DIR/vortiga-headless.js,
# the windowless game for node.
#
# The libraries (SDL2, SDL2_ttf with freetype, SDL2_image, box2d, sqlite3,
# nettle) are built static from Debian's own source packages, fetched
# through a private apt configuration that holds only deb-src lines for the
# mirrors this system already uses: the system's sources stay as they are. They
# are kept in $VORTIGA_WEB_CACHE (default $XDG_CACHE_HOME/vortiga/web, that is
# ~/.cache/vortiga/web) and built once.
#
# Debian packages it needs (installed when run as root): emscripten, dpkg-dev
# (apt-get source unpacks with it), build-essential and tcl (sqlite makes its
# amalgamation natively), fonttools (the font is cut to the glyphs the game's
# texts use), fonts-wqy-microhei, nlohmann-json3-dev, cmake, make, pkg-config,
# xz-utils, librsvg2-bin (the icons are the game's own art).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

headless=0
out=
while [ $# -gt 0 ]; do
  case "$1" in
    --headless) headless=1 ;;
    --out) out=$2; shift ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) echo "build-web: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[ -n "$out" ] || out=$root/build-web/out
mkdir -p "$out"
out=$(cd "$out" && pwd)

PACKAGES=(emscripten dpkg-dev build-essential tcl fonttools fonts-wqy-microhei nlohmann-json3-dev cmake make pkg-config xz-utils librsvg2-bin)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "build-web: install these Debian packages first: ${missing[*]}" >&2
    exit 1
  fi
  echo "build-web: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Debian's emscripten works offline once it finds node's modules and node does
# not try its own fetch.
export NODE_PATH=/usr/share/nodejs
export EM_NODE_JS_FLAGS=--no-experimental-fetch
jobs=${VORTIGA_JOBS:-6}

cache=${VORTIGA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vortiga/web}

# What the libraries are built with; a change to it builds them anew. Each
# recipe builds into a folder of its own, so checkouts on different recipes
# share the sources but do not build over each other's libraries.
recipe=$(sed -n '/^# --- libraries ---$/,/^# --- end of libraries ---$/p' "$0" | sha256sum | cut -c1-16)
recipe="$recipe-$(dpkg-query -W -f='${Version}' emscripten)"
work=$cache/libs-$recipe
prefix=$work/prefix
mkdir -p "$cache" "$prefix/include" "$prefix/lib"

# --- libraries ---
fetch_sources() {
  local apt=$cache/apt
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/archives/partial" "$apt/prefs.d"
  : >"$apt/sources.list"
  # The system's own mirrors, as source lines only.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
  done
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' >>"$apt/sources.list" || true
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt" -o "Dir::Etc::Preferences=$apt/preferences"
    -o "Dir::Etc::PreferencesParts=$apt/prefs.d" -o "APT::Sandbox::User=root")
  apt-get "${opts[@]}" -q update >"$cache/apt-update.log" 2>&1 ||
    { cat "$cache/apt-update.log" >&2; exit 1; }
  rm -rf "$cache/src"
  mkdir -p "$cache/src"
  (cd "$cache/src" && apt-get "${opts[@]}" -q source \
    libsdl2 libsdl2-ttf freetype libsdl2-image box2d sqlite3 nettle \
    >"$cache/apt-source.log" 2>&1) || { tail -n 30 "$cache/apt-source.log" >&2; exit 1; }
}

srcdir() { find "$cache/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

emcmake_build() {  # NAME SOURCE-DIR CMAKE-ARGS...
  local name=$1 dir=$2
  shift 2
  emcmake cmake -S "$dir" -B "$work/build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS_RELEASE="${opt:--O3} -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="${opt:--O3} -DNDEBUG" \
    "$@" >"$work/build-$name.log" 2>&1 &&
    cmake --build "$work/build/$name" -j"$jobs" >>"$work/build-$name.log" 2>&1 &&
    cmake --install "$work/build/$name" >>"$work/build-$name.log" 2>&1 ||
    { tail -n 40 "$work/build-$name.log" >&2; echo "build-web: $name did not build" >&2; exit 1; }
}

build_sqlite3() {
  # The amalgamation is made natively, then compiled for the browser: one
  # thread, so no locking; a rollback journal, since the browser's file system
  # has no shared memory for a write-ahead log.
  local s
  s=$(srcdir sqlite3)
  mkdir -p "$work/build/sqlite3"
  (cd "$work/build/sqlite3" && "$s/configure" --disable-tcl >"$work/build-sqlite3.log" 2>&1 &&
    make -j"$jobs" sqlite3.c >>"$work/build-sqlite3.log" 2>&1 &&
    emcc "$size" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL \
      -c sqlite3.c -o sqlite3.o >>"$work/build-sqlite3.log" 2>&1 &&
    emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$prefix/include/") ||
    { tail -n 40 "$work/build-sqlite3.log" >&2; echo "build-web: sqlite3 did not build" >&2; exit 1; }
}

build_nettle() {
  local s
  s=$(srcdir nettle)
  cp -a "$s" "$work/build/nettle"
  (cd "$work/build/nettle" &&
    emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" --disable-assembler \
      --disable-public-key --disable-shared --disable-documentation --disable-openssl \
      >"$work/build-nettle.log" 2>&1 &&
    emmake make -j"$jobs" libnettle.a >>"$work/build-nettle.log" 2>&1 &&
    mkdir -p "$prefix/include/nettle" && cp libnettle.a "$prefix/lib/" && cp ./*.h "$prefix/include/nettle/") ||
    { tail -n 40 "$work/build-nettle.log" >&2; echo "build-web: nettle did not build" >&2; exit 1; }
}

# What runs before the first picture is built for size: the browser compiles
# each function on the main thread at its first call, and a smaller body
# compiles sooner (SQLite's, the largest part of it, to two thirds). The
# physics and the hashes, which run in play, are built for speed.
size=-Os

build_sdl_family() {
  local opt=$size
  emcmake_build freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &
  local freetype=$!
  emcmake_build sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
  emcmake_build sdl2_image "$(srcdir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_SVG=ON \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" &
  wait "$freetype" || exit 1
  emcmake_build sdl2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
  wait_all
}

# Waits for every background job; fails when any did.
wait_all() {
  local failed=0 pid
  for pid in $(jobs -p); do wait "$pid" || failed=1; done
  [ "$failed" -eq 0 ] || exit 1
}

build_libraries() {
  rm -rf "$work/build" "$prefix"
  mkdir -p "$work/build" "$prefix/include" "$prefix/lib"
  echo "build-web: SDL2, SDL2_ttf with freetype, SDL2_image, box2d, sqlite3, nettle"
  # Most of the time goes into configure checks, one small link each: the
  # libraries that do not need SDL2 build beside it.
  build_sdl_family &
  emcmake_build box2d "$(srcdir box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF &
  build_sqlite3 &
  build_nettle &
  wait_all
  # Header-only: nlohmann's JSON from the system, alone (not all of /usr/include).
  ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
}
# --- end of libraries ---

if [ "$(cat "$prefix/.recipe" 2>/dev/null)" != "$recipe" ]; then
  started=$(date +%s)
  # The sources are fetched again only when what fetches them changes.
  fetched=$(declare -f fetch_sources | sha256sum | cut -c1-16)
  if [ "$(cat "$cache/src/.fetched" 2>/dev/null)" != "$fetched" ]; then
    echo "build-web: fetching Debian's source packages (once; kept in $cache)"
    fetch_sources
    echo "$fetched" >"$cache/src/.fetched"
  fi
  build_libraries
  echo "$recipe" >"$prefix/.recipe"
  echo "build-web: libraries built in $(( $(date +%s) - started )) s"
fi

# The game itself.
if [ "$headless" -eq 1 ]; then
  bdir=$root/build-web/headless
else
  bdir=$root/build-web/page
fi
mkdir -p "$bdir"
font=
if [ "$headless" -eq 0 ]; then
  font=$bdir/font.ttf
  /usr/bin/python3 scripts/web_font.py "$font"
fi
emcmake cmake -S . -B "$bdir" -DCMAKE_BUILD_TYPE=${VORTIGA_WEB_BUILD_TYPE:-MinSizeRel} -DVORTIGA_WERROR=ON \
  -DVORTIGA_WEB_PREFIX="$prefix" -DVORTIGA_WEB_HEADLESS=$([ "$headless" -eq 1 ] && echo ON || echo OFF) \
  -DVORTIGA_WEB_FONT="$font" >"$bdir/configure.log" 2>&1 || { tail -n 40 "$bdir/configure.log" >&2; exit 1; }
cmake --build "$bdir" -j"$jobs" --target vortiga
if [ "$headless" -eq 1 ]; then
  cp "$bdir/vortiga-headless.js" "$bdir/vortiga-headless.wasm" "$out/"
  echo "build-web: $out/vortiga-headless.js (run it with: node --no-experimental-fetch $out/vortiga-headless.js --headless ...)"
else
  cp "$bdir/vortiga.html" "$bdir/vortiga.js" "$bdir/vortiga.wasm" "$bdir/vortiga.data" "$out/"
  # The icons: the player's cloud on the page's colour.
  icon_svg=$bdir/icon.svg
  {
    echo '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">'
    echo '<rect width="512" height="512" fill="#1b2a4a"/>'
    sed -e '1s/<svg [^>]*viewBox="\([^"]*\)"[^>]*>/<svg x="56" y="100" width="400" height="312" viewBox="\1">/' \
      assets/art/cloud_player.svg
    echo '</svg>'
  } >"$icon_svg"
  for size in 192 512; do
    rsvg-convert -w "$size" -h "$size" -o "$out/icon-$size.png" "$icon_svg"
  done
  cat >"$out/vortiga.webmanifest" <<'MANIFEST'
{
  "name": "Vortiga",
  "short_name": "Vortiga",
  "start_url": "vortiga.html",
  "scope": "./",
  "display": "fullscreen",
  "orientation": "landscape",
  "background_color": "#1b2a4a",
  "theme_color": "#1b2a4a",
  "icons": [
    { "src": "icon-192.png", "sizes": "192x192", "type": "image/png" },
    { "src": "icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any maskable" }
  ]
}
MANIFEST
  # The service worker keeps this build's files for a start with no network;
  # its cache is named by their hash, so a new build replaces it.
  files=(vortiga.html vortiga.js vortiga.wasm vortiga.data vortiga.webmanifest icon-192.png icon-512.png)
  build_id=$(cd "$out" && cat "${files[@]}" | sha256sum | cut -c1-16)
  sed -e "s/@BUILD@/$build_id/" -e "s/@FILES@/$(printf "'%s', " "${files[@]}" | sed 's/, $//')/" \
    src/platform/web/page/sw.js >"$out/sw.js"
  files+=(sw.js)
  total=0
  for f in "${files[@]}"; do
    gzip -9 -n -c "$out/$f" >"$out/$f.gz"
    z=$(stat -c %s "$out/$f.gz")
    total=$((total + z))
    printf 'build-web: %-19s %8d bytes, %8d gzipped\n' "$f" "$(stat -c %s "$out/$f")" "$z"
  done
  echo "build-web: download $total bytes gzipped in all"
  echo "build-web: serve $out over HTTP with its .gz files and open vortiga.html, e.g. node scripts/web-serve.mjs $out 8000"
fi

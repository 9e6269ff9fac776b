#!/usr/bin/env bash
# Builds the game for the browser into build-web/site (index.html, zelvora.js, zelvora.wasm,
# zelvora.data, zelvora-late.data, build.json, sw.js, the manifest and its icons), a folder any
# static file server can serve. Installs what is missing first.
#   ./scripts/web.sh               set up and build
#   ./scripts/web.sh --serve PORT  ... then serve the folder on http://localhost:PORT/
#   ./scripts/web.sh --test        ... then play it in headless Chromium (tests/web)
# BUILD_DIR (default build) is the native build whose generated resources the page loads;
# WEB_BUILD_DIR (default build-web) is where the web build goes; JOBS (default all cores) how
# many compile at once.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
native=$(realpath -m "${BUILD_DIR:-build}")
web=$(realpath -m "${WEB_BUILD_DIR:-build-web}")
mode=build
port=""
case "${1:-}" in
  "") ;;
  --serve)
    mode=serve
    port=${2:?--serve wants a PORT}
    ;;
  --test) mode=test ;;
  *)
    echo "usage: $0 [--serve PORT | --test]" >&2
    exit 2
    ;;
esac

# Emscripten, Chromium for the test, Debian's source tools for SQLite, TinyXML-2 and libwebp,
# the header-only stb image decoder, optipng and cwebp for the page's pictures, strace to find
# the files the first menu frame reads.
packages=(emscripten chromium dpkg-dev tcl libstb-dev rapidjson-dev libsqlite3-dev libtinyxml2-dev
  libwebp-dev optipng webp strace nodejs npm xz-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
# A Node.js from elsewhere (with its own npm) serves as well as Debian's.
if command -v node >/dev/null && command -v npm >/dev/null; then
  kept=()
  for p in "${missing[@]}"; do [ "$p" = nodejs ] || [ "$p" = npm ] || kept+=("$p"); done
  missing=("${kept[@]}")
fi
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The desktop and the page run the same SQLite and TinyXML-2, and the page decodes its pictures
# with libwebp: Debian's own sources of the versions installed here, fetched through a source list of our own (the system's lists stay
# untouched).
deps="$web/deps"
fetch_source() {  # PACKAGE INSTALLED-BINARY-PACKAGE
  local src=$1 bin=$2 version
  version=$(dpkg-query -W -f='${Version}' "$bin")
  [ -f "$deps/$src-$version.done" ] && return 0
  # The system's own package sources, as source lists.
  mkdir -p "$deps/apt/lists/partial" "$deps/apt/sources.list.d"
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list 2>/dev/null \
    >"$deps/apt/sources.list" || true
  rm -f "$deps/apt/sources.list.d/"*.sources
  for f in /etc/apt/sources.list.d/*.sources; do
    if [ -f "$f" ]; then
      sed 's/^Types:.*/Types: deb-src/' "$f" >"$deps/apt/sources.list.d/$(basename "$f")"
    fi
  done
  local apt=(apt-get -qq -o "Dir::Etc::SourceList=$deps/apt/sources.list"
    -o "Dir::Etc::SourceParts=$deps/apt/sources.list.d" -o "Dir::State::Lists=$deps/apt/lists")
  [ -n "$(ls "$deps/apt/lists" 2>/dev/null | grep -v partial)" ] || "${apt[@]}" update
  rm -rf "$deps/$src"
  (cd "$deps" && "${apt[@]}" source --download-only "$src=$version" 2>&1 | grep -v "unsandboxed" || true)
  dpkg-source -x --no-check "$deps/${src}_${version#*:}.dsc" "$deps/$src" >/dev/null
  touch "$deps/$src-$version.done"
}
fetch_source sqlite3 libsqlite3-dev
fetch_source tinyxml2 libtinyxml2-dev
fetch_source libwebp libwebp-dev
if [ ! -f "$deps/sqlite/sqlite3.c" ]; then
  mkdir -p "$deps/sqlite"
  (cd "$deps/sqlite" && "$deps/sqlite3/configure" --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
fi

# The generated pictures, sheets and sounds come from the native build's tools.
if [ ! -x "$native/zelvora" ] || [ ! -d "$native/resources/Music" ]; then
  ./scripts/setup.sh
  BUILD_DIR=$native ./scripts/build.sh
else
  # The runner finds the files the first menu frame reads: it runs the code the page runs.
  cmake --build "$native" --target zelvora -j "${JOBS:-$(nproc)}" >/dev/null
fi

# Debian's emcc needs its bundled Node.js modules at -O2 (for the minifier).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Ninja where it is installed, as in scripts/build.sh; a folder configured earlier keeps its own.
generator=()
if [ ! -f "$web/CMakeCache.txt" ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
emcmake cmake -S . -B "$web" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DZELVORA_RESOURCES=OFF -DZELVORA_TESTS=OFF -DZELVORA_BENCH=OFF \
  -DZELVORA_SQLITE_SOURCE="$deps/sqlite" -DZELVORA_TINYXML2_SOURCE="$deps/tinyxml2" \
  -DZELVORA_WEBP_SOURCE="$deps/libwebp" -DZELVORA_WEB_RESOURCES="$native/resources" \
  -DZELVORA_WEB_RUNNER="$native/zelvora" >/dev/null
# The preloaded resources are packed at link time: new ones relink the page.
if [ -f "$web/site/zelvora.data" ] &&
  [ -n "$(find "$native/resources" -newer "$web/site/zelvora.data" -print -quit)" ]; then
  rm -f "$web/site/zelvora.js"
fi
export JOBS=${JOBS:-$(nproc)}
cmake --build "$web" -j "$JOBS"
echo "web build: $web/site"

case $mode in
  serve)
    echo "serving on http://localhost:$port/"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$web/site"
    ;;
  test)
    exec ./tests/web/run.sh "$web/site" "$native/zelvora"
    ;;
esac

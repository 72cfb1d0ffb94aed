#!/usr/bin/env bash
# Builds the web version of the game into build/web/: a page, its .js and .wasm, and the font.
#
# Emscripten's own ports cannot download anything on Debian (its cache is frozen), so SDL2,
# Bullet and SQLite are built from Debian's source packages, fetched with apt through a deb-src
# copy of this machine's Debian entry. They are built once into build/web-deps/ and reused from
# there; the header-only libraries (fmt, glm, toml++, CLI11, nlohmann-json, stb) are copied from
# the installed Debian packages. Nothing else is downloaded.
#
#   scripts/build-web.sh            # packages, libraries (first time only), then the game
#   BUSLANE_WEB_JOBS=2 scripts/build-web.sh
#   BUSLANE_WEB_DEPS=/elsewhere scripts/build-web.sh   # keep the libraries somewhere else
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
deps="${BUSLANE_WEB_DEPS:-$root/build/web-deps}"
jobs="${BUSLANE_WEB_JOBS:-4}"

say() { echo "build-web: $*"; }

# --- Debian packages: the compiler, the browser the test drives, and what the sources need ---
packages=(emscripten chromium tcl libfmt-dev libglm-dev libtomlplusplus-dev libcli11-dev nlohmann-json3-dev
  libstb-dev fonts-dejavu-core cmake ninja-build xz-utils)
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

mkdir -p "$deps"
stamp="$deps/.done"
if [ ! -f "$stamp" ]; then
  src="$deps/src"
  rm -rf "$src" "$deps/lib" "$deps/include"
  mkdir -p "$src/lists/partial" "$deps/lib" "$deps/include"

  # --- the sources: apt's own Debian entry, as deb-src, with lists of its own ---
  entry=/etc/apt/sources.list.d/debian.sources
  if [ -f "$entry" ]; then
    # The first stanza (the main archive) carries the three packages.
    awk 'BEGIN { RS = ""; ORS = "\n\n" } NR == 1 { print }' "$entry" | sed 's/^Types:.*/Types: deb-src/' \
      >"$src/deb-src.sources"
    list_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$src/parts")
    mkdir -p "$src/parts"
    mv "$src/deb-src.sources" "$src/parts/"
  elif [ -f /etc/apt/sources.list ]; then
    grep -m1 '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$src/deb-src.list"
    list_opts=(-o "Dir::Etc::SourceList=$src/deb-src.list" -o "Dir::Etc::SourceParts=/dev/null")
  else
    echo "build-web: no Debian entry in apt's sources to derive a deb-src entry from" >&2
    exit 1
  fi
  apt_src=(apt-get "${list_opts[@]}" -o "Dir::State::Lists=$src/lists")
  say "fetching the Debian sources of SDL2, Bullet and SQLite"
  "${apt_src[@]}" update -q >"$src/update.log"
  (cd "$src" && "${apt_src[@]}" source --download-only -q libsdl2 bullet sqlite3 >"$src/source.log")
  for t in "$src"/libsdl2_*.orig.tar.* "$src"/bullet_*.orig.tar.* "$src"/sqlite3_*.orig.tar.*; do
    tar -xf "$t" -C "$src"
  done
  sdl_dir="$(find "$src" -maxdepth 1 -type d -name 'SDL2-*' | head -1)"
  bullet_dir="$(find "$src" -maxdepth 1 -type d -name 'bullet3-*' | head -1)"
  sqlite_dir="$(find "$src" -maxdepth 1 -type d -name 'sqlite3-*' | head -1)"

  say "building SDL2 ($(basename "$sdl_dir"))"
  emcmake cmake -S "$sdl_dir" -B "$src/sdl-build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF \
    -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_INSTALL_PREFIX="$deps" >"$src/sdl.log"
  cmake --build "$src/sdl-build" -j "$jobs" >>"$src/sdl.log"
  cmake --install "$src/sdl-build" >>"$src/sdl.log"

  say "building Bullet ($(basename "$bullet_dir"))"
  emcmake cmake -S "$bullet_dir" -B "$src/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DCMAKE_INSTALL_PREFIX="$deps" >"$src/bullet.log"
  cmake --build "$src/bullet-build" -j "$jobs" >>"$src/bullet.log"
  cmake --install "$src/bullet-build" >>"$src/bullet.log"

  # Debian's SQLite source is the whole tree; its amalgamation is made with the host's compiler.
  say "building SQLite ($(basename "$sqlite_dir"))"
  mkdir -p "$src/sqlite-build"
  (cd "$src/sqlite-build" && "$sqlite_dir/configure" >"$src/sqlite.log" && make sqlite3.c >>"$src/sqlite.log")
  # One thread, no extensions to load: neither exists in a page.
  emcc -O2 -c "$src/sqlite-build/sqlite3.c" -o "$src/sqlite-build/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
  emar rcs "$deps/lib/libsqlite3.a" "$src/sqlite-build/sqlite3.o"
  cp "$src/sqlite-build/sqlite3.h" "$src/sqlite-build/sqlite3ext.h" "$deps/include/"

  # Header-only libraries, as the desktop build uses them.
  mkdir -p "$deps/header-only"
  for d in fmt glm toml++ CLI nlohmann stb; do
    cp -r "/usr/include/$d" "$deps/header-only/"
  done
  rm -rf "$src"
  touch "$stamp"
  say "libraries ready in $deps"
else
  say "libraries already built in $deps"
fi

say "building the game"
cmake --preset web -DBUSLANE_WEB_DEPS="$deps"
cmake --build --preset web -j "$jobs"
say "built: $(cd build/web && ls buslane.html buslane.js buslane.wasm DejaVuSans.ttf 2>/dev/null | tr '\n' ' ')"

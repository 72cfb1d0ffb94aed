#!/usr/bin/env bash
# Builds the web version of the game into build/web/: a page, its .js and .wasm, the font's
# glyphs, the service worker, the manifest and its icons, each precompressed (web/package.mjs).
#
# Emscripten's own ports cannot download anything on Debian (its cache is frozen), so SDL2,
# Bullet and SQLite are built from Debian's source packages, fetched with apt through a deb-src
# copy of this machine's Debian entry. They are built once into build/web-deps/ (about two
# minutes on two cores) and reused from there; the header-only libraries (fmt, glm, toml++,
# CLI11, nlohmann-json, stb) are copied from the installed Debian packages. Nothing else is
# downloaded. The game itself is built with the web preset (-O3) into build/web-cmake/, which
# a later run only brings up to date.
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

# --- Debian packages: the compiler, the two browsers the test drives (and Firefox's X server),
# the font subsetter, and what the sources need ---
packages=(emscripten chromium firefox-esr xvfb xauth tcl libfmt-dev libglm-dev libtomlplusplus-dev libcli11-dev nlohmann-json3-dev
  libstb-dev fonts-dejavu-core fonttools cmake ninja-build xz-utils)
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

# What the libraries were built from and how; a folder built another way is built again.
recipe="sdl2 bullet sqlite3 from Debian sources, recipe 3"
mkdir -p "$deps"
stamp="$deps/.done"
if [ "$(cat "$stamp" 2>/dev/null)" != "$recipe" ]; then
  libs_start=$SECONDS
  src="$deps/src"
  rm -rf "$src" "$deps/lib" "$deps/include" "$deps/header-only" "$stamp"
  mkdir -p "$src/lists/partial" "$deps/lib" "$deps/include"

  # --- the sources: apt's own Debian entry, as deb-src, with lists of its own ---
  entry=/etc/apt/sources.list.d/debian.sources
  if [ -f "$entry" ]; then
    # The first stanza (the main archive) carries the three packages.
    mkdir -p "$src/parts"
    awk 'BEGIN { RS = ""; ORS = "\n\n" } NR == 1 { print }' "$entry" | sed 's/^Types:.*/Types: deb-src/' \
      >"$src/parts/deb-src.sources"
    list_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$src/parts")
  elif [ -f /etc/apt/sources.list ]; then
    grep -m1 '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$src/deb-src.list"
    list_opts=(-o "Dir::Etc::SourceList=$src/deb-src.list" -o "Dir::Etc::SourceParts=/dev/null")
  else
    echo "build-web: no Debian entry in apt's sources to derive a deb-src entry from" >&2
    exit 1
  fi
  # Lists and caches of its own: the machine's apt is left as it was.
  mkdir -p "$src/cache/archives/partial"
  apt_src=(apt-get "${list_opts[@]}" -o "Dir::State::Lists=$src/lists" -o "Dir::Cache=$src/cache")
  say "fetching the Debian sources of SDL2, Bullet and SQLite"
  "${apt_src[@]}" update -q >"$src/update.log"
  (cd "$src" && "${apt_src[@]}" source --download-only -q libsdl2 bullet sqlite3 >"$src/source.log" 2>&1) ||
    { tail -n 20 "$src/source.log" >&2; echo "build-web: apt could not download the sources (see $src/source.log)" >&2; exit 1; }
  for t in "$src"/libsdl2_*.orig.tar.* "$src"/bullet_*.orig.tar.* "$src"/sqlite3_*.orig.tar.*; do
    case "$t" in *orig-*) continue ;; esac # the documentation's tarball
    tar -xf "$t" -C "$src"
  done
  sdl_dir="$(find "$src" -maxdepth 1 -type d -name 'SDL2-*' | head -1)"
  bullet_dir="$(find "$src" -maxdepth 1 -type d -name 'bullet3-*' | head -1)"
  sqlite_dir="$(find "$src" -maxdepth 1 -type d -name 'sqlite3-*' | head -1)"
  for d in "$sdl_dir" "$bullet_dir" "$sqlite_dir"; do
    [ -n "$d" ] || { echo "build-web: a source package did not unpack (see $src/source.log)" >&2; exit 1; }
  done
  say "sources: $(basename "$sdl_dir"), $(basename "$bullet_dir"), $(basename "$sqlite_dir")"

  # Debian's SQLite source is the whole tree; its amalgamation is made with the host's compiler.
  mkdir -p "$src/sqlite-build"
  (cd "$src/sqlite-build" && "$sqlite_dir/configure" >"$src/sqlite.log" 2>&1 && make sqlite3.c >>"$src/sqlite.log" 2>&1) ||
    { echo "build-web: SQLite's amalgamation failed (see $src/sqlite.log)" >&2; exit 1; }

  # The three libraries are compiled file by file from one Ninja graph rather than through their
  # own build systems: SDL's CMake alone spends minutes probing the compiler, and each library's
  # full build makes parts the game never links (Bullet's soft bodies, SDL's other platforms).
  # Only what the game links is compiled: SDL's portable core with its Emscripten drivers (its
  # own SDL_config_emscripten.h picks them), Bullet's LinearMath, collision and dynamics, and
  # SQLite's amalgamation.
  ne() { local v="${1//\$/\$\$}"; v="${v// /\$ }"; printf '%s' "${v//:/\$:}"; }
  graph="$src/build.ninja"
  {
    echo "rule cc"
    echo "  command = emcc \$flags -c \$in -o \$out"
    echo "  description = \$out"
    echo "rule cxx"
    echo "  command = em++ \$flags -c \$in -o \$out"
    echo "  description = \$out"
    echo "rule ar"
    echo "  command = rm -f \$out && emar rcs \$out \$in"
    echo "  description = \$out"
    # SQLite first: the one big file, the longest job.
    echo "build $(ne "$src/obj/sqlite3.o"): cc $(ne "$src/sqlite-build/sqlite3.c")"
    # One thread, no extensions to load: neither exists in a page. Built for size: the save
    # commits a few small rows at a time, and -Os takes a tenth off the whole .wasm.
    echo "  flags = -Os -w -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0"
    echo "build $(ne "$deps/lib/libsqlite3.a"): ar $(ne "$src/obj/sqlite3.o")"
    # name, rule, flags, source root, then the source folders (their own files, not below).
    add_library() {
      local name="$1" rule="$2" flags="$3" top="$4" ext objs=() f o
      shift 4
      [ "$rule" = cc ] && ext=c || ext=cpp
      for dir in "$@"; do
        for f in "$top/$dir"/*."$ext"; do
          [ -f "$f" ] || continue
          o="$src/obj/$name/${f#"$top"/}.o"
          echo "build $(ne "$o"): $rule $(ne "$f")"
          echo "  flags = $flags"
          objs+=("$(ne "$o")")
        done
      done
      echo "build $(ne "$deps/lib/lib$name.a"): ar ${objs[*]}"
    }
    add_library SDL2 cc "-O3 -DNDEBUG -w -fno-strict-aliasing -I$(ne "$sdl_dir/include") -idirafter $(ne "$sdl_dir/src/video/khronos")" \
      "$sdl_dir/src" . atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file \
      filesystem/emscripten haptic haptic/dummy hidapi joystick joystick/emscripten joystick/virtual libm loadso/dlopen \
      locale locale/emscripten misc misc/emscripten power power/emscripten render render/opengles2 render/software \
      sensor sensor/dummy stdlib thread thread/generic timer timer/unix video video/emscripten video/yuv2rgb
    bullet_dirs=()
    for d in LinearMath BulletCollision BulletDynamics; do
      while IFS= read -r sub; do bullet_dirs+=("${sub#"$bullet_dir/src/"}"); done < <(find "$bullet_dir/src/$d" -type d | sort)
    done
    # Split in three as Debian ships them, so the desktop's and the page's link lines agree.
    add_library LinearMath cxx "-O3 -DNDEBUG -w -I$(ne "$bullet_dir/src")" "$bullet_dir/src" $(printf '%s\n' "${bullet_dirs[@]}" | grep '^LinearMath')
    add_library BulletCollision cxx "-O3 -DNDEBUG -w -I$(ne "$bullet_dir/src")" "$bullet_dir/src" $(printf '%s\n' "${bullet_dirs[@]}" | grep '^BulletCollision')
    add_library BulletDynamics cxx "-O3 -DNDEBUG -w -I$(ne "$bullet_dir/src")" "$bullet_dir/src" $(printf '%s\n' "${bullet_dirs[@]}" | grep '^BulletDynamics')
  } >"$graph"
  say "compiling SDL2, Bullet and SQLite ($(grep -c '^build .*: c' "$graph") files, $jobs jobs)"
  ninja -C "$src" -f "$graph" -j "$jobs" >"$src/libraries.log" 2>&1 ||
    { tail -n 30 "$src/libraries.log" >&2; echo "build-web: the libraries failed to build (see $src/libraries.log)" >&2; exit 1; }

  # Their headers, where the desktop finds them: <SDL.h> in SDL2/ (SDL's own SDL_config.h picks
  # the Emscripten configuration), Bullet's in bullet/, sqlite3.h at the top.
  mkdir -p "$deps/include/SDL2" "$deps/include/bullet"
  cp "$sdl_dir"/include/*.h "$deps/include/SDL2/"
  (cd "$bullet_dir/src" && cp ./*.h "$deps/include/bullet/" &&
    find LinearMath BulletCollision BulletDynamics -name '*.h' -exec cp --parents {} "$deps/include/bullet/" \;)
  cp "$src/sqlite-build/sqlite3.h" "$src/sqlite-build/sqlite3ext.h" "$deps/include/"

  # Header-only libraries, as the desktop build uses them.
  mkdir -p "$deps/header-only"
  for d in fmt glm toml++ CLI nlohmann stb; do
    cp -r "/usr/include/$d" "$deps/header-only/"
  done
  rm -rf "$src"
  echo "$recipe" >"$stamp"
  say "libraries ready in $deps ($((SECONDS - libs_start)) s)"
else
  say "libraries already built in $deps"
fi

say "building the game"
game_start=$SECONDS
cmake --preset web -DBUSLANE_WEB_DEPS="$deps" >/dev/null
cmake --build --preset web -j "$jobs"
say "built in $((SECONDS - game_start)) s: $(cd build/web && ls | tr '\n' ' ')"

#!/usr/bin/env bash
# Installs every Debian package Buslane needs to build, test and run.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  libfmt-dev libtomlplusplus-dev libcli11-dev
  libbullet-dev
  libsdl2-dev libepoxy-dev libglm-dev libstb-dev fonts-dejavu-core
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev openssl
  xvfb xauth
  # The second compiler of CI, its sanitizer runtimes and the format check.
  clang-14 libclang-rt-14-dev clang-format-14
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

# A machine that is still updating itself holds apt's locks: wait for them (up to
# BUSLANE_APT_LOCK_SECONDS, ten minutes by default) rather than fail.
lock_seconds="${BUSLANE_APT_LOCK_SECONDS:-600}"
apt_get=("${sudo_cmd[@]}" apt-get -o "DPkg::Lock::Timeout=${lock_seconds}")

# apt-get update takes the package lists' lock, which the time-out above does not cover on every
# apt: retry it while another apt holds that lock.
update_lists() {
  local waited=0 log
  log="$(mktemp)"
  while ! "${apt_get[@]}" update -q 2>"$log"; do
    if ! grep -qi "lock" "$log" || [ "$waited" -ge "$lock_seconds" ]; then
      cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    echo "install-deps: another apt holds the lock; waiting" >&2
    sleep 5
    waited=$((waited + 5))
  done
  rm -f "$log"
}

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
update_lists
"${apt_get[@]}" install -y -q --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Plays the web build in headless Chromium (scripts/test-web.mjs) on three phones, served by
# scripts/serve-web.py: runs, purchases kept on leaving, pause and silence when hidden, a start
# without storage and one offline. Builds it first when build/web is missing.
# BUSLANE_WEB_ONLY=run,durable,nostorage,load,offline picks parts of it.
# puppeteer-core (the DevTools client, not a browser) is installed from npm once into
# build/web-test/ and reused; the browser is Debian's chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
cache="${BUSLANE_WEB_TEST_CACHE:-$PWD/build/web-test}"

[ -f build/web/buslane.wasm ] || ./scripts/build-web.sh
command -v chromium >/dev/null || { echo "test-web: chromium is not installed (scripts/build-web.sh installs it)" >&2; exit 1; }
mkdir -p "$cache"
if [ ! -f "$cache/node_modules/puppeteer-core/package.json" ]; then
  echo "test-web: installing puppeteer-core into $cache"
  npm install --no-audit --no-fund --silent --prefix "$cache" puppeteer-core@24 >/dev/null
fi
# The script's own imports resolve from the cache folder.
cp scripts/test-web.mjs "$cache/test-web.mjs"
exec node "$cache/test-web.mjs" "$PWD/build/web" "$cache" "$PWD/scripts/serve-web.py"

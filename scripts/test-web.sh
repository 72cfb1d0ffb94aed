#!/usr/bin/env bash
# Plays the web build in headless Chromium (scripts/test-web.mjs) on three phones, served by
# scripts/serve-web.py: runs, purchases kept on leaving, pause and silence when hidden, the
# challenges (today's at one tap, a code by taps and in the address), a start
# without storage and one offline. Builds it first when build/web is missing.
# Then the parts Firefox ESR can drive, under Xvfb. BUSLANE_WEB_ONLY=run,durable,nostorage,challenge,load,
# offline picks parts; BUSLANE_WEB_FIREFOX=0 leaves Firefox out.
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
node "$cache/test-web.mjs" "$PWD/build/web" "$cache" "$PWD/scripts/serve-web.py"
# The second engine: Firefox ESR, under Xvfb (headless Firefox has no WebGL 2 here), with the
# parts it can drive. BUSLANE_WEB_FIREFOX=0 skips it.
if [ "${BUSLANE_WEB_FIREFOX:-1}" != 0 ]; then
  if command -v firefox-esr >/dev/null && command -v xvfb-run >/dev/null; then
    BUSLANE_WEB_ENGINE=firefox LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
      node "$cache/test-web.mjs" "$PWD/build/web" "$cache" "$PWD/scripts/serve-web.py"
  else
    echo "test-web: firefox-esr or xvfb-run is missing (scripts/build-web.sh installs them): Firefox skipped" >&2
  fi
fi

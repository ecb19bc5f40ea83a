#!/usr/bin/env bash
# The game in a web browser. Installs what is missing (Debian's emscripten,
# chromium, fonttools and terser; node's npm when there is none; the browser driver
# playwright-core, without its own browser, and the closure compiler from the npm registry), builds
# into build-web/ (the page, its module, manifest, icons and offline worker in
# build-web/web/), tells the download size, and serves the page on 127.0.0.1
# for a browser here (precompressed, with validators, the files named by their
# content kept for a year).
#
#   bash tools/web.sh              build and serve (a free port, or $ARROWCUBES_WEB_PORT)
#   bash tools/web.sh --no-serve   only build
#   bash tools/web.sh --test       build, then run the rules tests under node and
#                                  the browser test in headless Chromium
#   bash tools/web.sh --bench      build, then time a frame of a 21 x 21 level in
#                                  the browser against the desktop build, the game
#                                  step and the hint search (and its frame slices) in
#                                  WebAssembly against native, the page's cost at
#                                  rest, and its first frame on a slow line
set -euo pipefail
cd "$(dirname "$0")/.."

mode=serve
case "${1:-}" in
  "") ;;
  --no-serve) mode=build ;;
  --test) mode=test ;;
  --bench) mode=bench ;;
  *) echo "usage: bash tools/web.sh [--no-serve | --test | --bench]" >&2; exit 2 ;;
esac

dir=build-web
# The newest driver wants node 20; Debian 12's own node is 18.
driver_version=1.66.1
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
for p in emscripten chromium fonttools node-terser ninja-build cmake nlohmann-json3-dev; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# emscripten brings Debian's nodejs unless a node is there. npm comes on its
# own afterwards, and only when node has none: a node with an npm of its own
# (as non-Debian node packages have) and Debian's npm make apt refuse with
# "held broken packages", also when asked for all of them at once.
if ! command -v npm >/dev/null; then
  echo "Installing: npm"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm
fi

# The browser driver, for the browser test; it drives Debian's Chromium.
[ "$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)" -ge 20 ] || driver_version=1.49.1
if { [ "$mode" = test ] || [ "$mode" = bench ]; } && ! grep -qs "\"version\": \"$driver_version\"" "$dir/driver/node_modules/playwright-core/package.json"; then
  mkdir -p "$dir/driver"
  (cd "$dir/driver" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --no-save --loglevel=error \
     "playwright-core@$driver_version")
fi

# The closure compiler of the toolchain's age, for a smaller page script; Debian has none this new.
closure_version=20220104.0.0
if ! grep -qs "\"version\": \"$closure_version\"" "$dir/closure/node_modules/google-closure-compiler/package.json"; then
  mkdir -p "$dir/closure"
  (cd "$dir/closure" && npm install --no-audit --no-fund --no-save --loglevel=error "google-closure-compiler@$closure_version") ||
    echo "warning: no closure compiler from npm; the page's script is built without it (larger)" >&2
fi

export NODE_PATH=/usr/share/nodejs
# The rules tests are built for --test (and kept from then on); the page alone otherwise.
options=(-DCMAKE_BUILD_TYPE=Release -DARROWCUBES_HEADLESS=ON -DARROWCUBES_BENCH=OFF -DARROWCUBES_WERROR="${ARROWCUBES_WERROR:-OFF}")
targets=(--target arrowcubes_web)
if [ "$mode" = test ]; then
  options+=(-DARROWCUBES_TESTS=ON)
  targets=()
elif [ ! -f "$dir/CMakeCache.txt" ]; then
  options+=(-DARROWCUBES_TESTS=OFF)
fi
generator=()
[ ! -f "$dir/Makefile" ] && generator=(-G Ninja)
emcmake cmake -S . -B "$dir" "${generator[@]}" "${options[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
if [ "$mode" = bench ]; then cmake --build "$dir" -j "$(nproc)" --target arrowcubes_step_bench arrowcubes_hint_bench; fi

case "$mode" in
  build)
    node tests/web/serve.js "$dir/web" --size-only
    ;;
  serve)
    exec node tests/web/serve.js "$dir/web" "${ARROWCUBES_WEB_PORT:-0}"
    ;;
  test)
    # The desktop game: its solver and its plays are what the web build is held to.
    [ -x build/arrowcubes ] || bash tools/build.sh
    (cd "$dir" && ctest --output-on-failure -j "$(nproc)" --timeout 600)
    NODE_PATH="$PWD/$dir/driver/node_modules" node tests/web/browser_test.js --web "$dir/web" --game build/arrowcubes
    ;;
  bench)
    bash tools/build.sh >/dev/null
    driver="$PWD/$dir/driver/node_modules"
    NODE_PATH="$driver" node tests/web/frame_ratio.js --web "$dir/web" --desktop build/bench/arrowcubes_frame_bench
    bash tests/web/step_ratio.sh build/bench/arrowcubes_step_bench "$dir/arrowcubes_step_bench.js"
    bash bench/web/hint_ratio.sh build/bench/arrowcubes_hint_bench "$dir/arrowcubes_hint_bench.js"
    NODE_PATH="$driver" node tests/web/idle_cpu.js --web "$dir/web"
    NODE_PATH="$driver" node tests/web/first_frame.js --web "$dir/web"
    ;;
esac

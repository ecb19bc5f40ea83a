#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the full build (with
# the window tests under a virtual display), then the headless build again
# with AddressSanitizer and UndefinedBehaviorSanitizer, the tests of threads
# under ThreadSanitizer, a short run of each fuzz target; last the web build,
# its rules tests under node and the game in headless Chromium (tools/web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
# Warnings are errors in every build here (desktop, sanitizers, fuzz, web).
export ARROWCUBES_WERROR=ON
jobs="$(nproc)"

# Line tables are enough for the traces of a failure, and build far faster
# than full debug information; the sanitizer builds need no more than -O1.
light=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
quick=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")

bash tools/build.sh "${light[@]}"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

ARROWCUBES_BUILD_DIR=build-sanitize bash tools/build.sh "${quick[@]}" \
  -DARROWCUBES_HEADLESS=ON -DARROWCUBES_SANITIZE=ON -DARROWCUBES_BENCH=OFF
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" --timeout 600)

# Only the tests of threads (files named *Thread*) are built here.
ARROWCUBES_BUILD_DIR=build-tsan bash tools/build.sh "${quick[@]}" \
  -DARROWCUBES_HEADLESS=ON -DARROWCUBES_TSAN=ON -DARROWCUBES_BENCH=OFF
# g++ 12's ThreadSanitizer cannot place its shadow memory under the address
# randomisation of newer kernels; it runs without it where that is allowed.
norandom=()
setarch "$(uname -m)" -R true 2>/dev/null && norandom=(setarch "$(uname -m)" -R)
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  "${norandom[@]}" ctest --output-on-failure -j "$jobs" --timeout 600)

bash tools/fuzz.sh

bash tools/web.sh --test

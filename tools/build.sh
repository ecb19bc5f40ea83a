#!/usr/bin/env bash
# Configures and builds into build/ (or $ARROWCUBES_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${ARROWCUBES_BUILD_DIR:-build}"
generator=()
command -v ninja >/dev/null && [ ! -f "$dir/Makefile" ] && generator=(-G Ninja)
# The test command builds with warnings as errors (ARROWCUBES_WERROR=1).
cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARROWCUBES_WERROR="${ARROWCUBES_WERROR:-OFF}" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"

#!/usr/bin/env bash
# Installs what is missing, builds only the game (no tests, no benchmarks),
# and starts it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
dir=build
generator=()
command -v ninja >/dev/null && [ ! -f "$dir/Makefile" ] && generator=(-G Ninja)
cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)" --target arrowcubes
exec ./"$dir"/arrowcubes "$@"

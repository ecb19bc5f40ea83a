#!/usr/bin/env bash
# The search on the level whose search is the longest (level 64), natively and
# in the web build under node: the median of the search's own time over N runs
# of each, their ratio, the boards and memory the search held, and the most
# memory each program took (natively the peak resident set, in the web build
# the module's heap, which never shrinks).
# Usage: bench/solve_ratio.sh [desktop arrowcubes] [web arrowcubes.js] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
exe="${1:-build-rel/arrowcubes}"
web="${2:-build-web/arrowcubes.js}"
runs="${3:-5}"
level="${ARROWCUBES_SOLVE_LEVEL:-assets/maps/map64.csv}"

# "search: 692.7 ms, 186823 boards held, 10.4 MB held, peak resident 13 MB"
stats() {
  local lines=()
  for ((i = 0; i < runs; ++i)); do lines+=("$("$@" solve --stats --level-file "$level" 2>&1 >/dev/null | grep '^search:')"); done
  printf '%s\n' "${lines[@]}" | sort -t' ' -k2,2n | sed -n "$(((runs + 1) / 2))p"
}

native="$(stats "$exe")"
wasm="$(stats node --no-experimental-fetch "$web")"
echo "native: ${native#search: }"
echo "wasm:   ${wasm#search: }"
awk -v n="$(echo "$native" | awk '{print $2}')" -v w="$(echo "$wasm" | awk '{print $2}')" -v r="$runs" \
  'BEGIN { printf "wasm / native: %.2f (medians of %d)\n", w / n, r }'

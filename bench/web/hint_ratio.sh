#!/usr/bin/env bash
# The hint search from mid-game boards of the ten shipped levels with the
# longest lines, natively and in WebAssembly under node: the median, the 99th
# percentile and the worst time of one answer, and the longest frame slice of
# the same searches run as the browser runs them (no thread, a few
# milliseconds of each frame), after a first pass that warms the module up.
#
#   bash bench/web/hint_ratio.sh NATIVE-EXE WASM-JS
set -euo pipefail
native="$1" wasm="$2"
[ -x "$native" ] || { echo "hint_ratio.sh: no native hint benchmark at $native" >&2; exit 2; }
[ -f "$wasm" ] || { echo "hint_ratio.sh: no WebAssembly hint benchmark at $wasm" >&2; exit 2; }
field() { sed -n "s/.*\"$1\":\([0-9.]*\).*/\1/p" <<< "$2"; }
n=$("$native") w=$(node --no-experimental-fetch "$wasm")
for build in native wasm; do
  line=$n
  [ "$build" = wasm ] && line=$w
  printf 'hint search, %s boards, %-7s median %6.2f ms, 99th percentile %6.2f ms, worst %6.2f ms; %s frame slices: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms (first pass: worst slice %.2f ms)\n' \
    "$(field boards "$line")" "$build:" "$(field medianMs "$line")" "$(field p99Ms "$line")" "$(field worstMs "$line")" \
    "$(field slices "$line")" "$(field sliceMedianMs "$line")" "$(field sliceP99Ms "$line")" "$(field sliceWorstMs "$line")" \
    "$(field coldSliceWorstMs "$line")"
done
awk -v n="$(field p99Ms "$n")" -v w="$(field p99Ms "$w")" 'BEGIN { printf "hint search, 99th percentile: wasm %.2f times native\n", w / n }'

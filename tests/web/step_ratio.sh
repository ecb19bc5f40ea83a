#!/usr/bin/env bash
# The game step of the 21 x 21 level, natively and in WebAssembly under node,
# in interleaved rounds: each build's median and the ratio of the medians.
#
#   bash tests/web/step_ratio.sh NATIVE-EXE WASM-JS [ROUNDS]
set -euo pipefail
native="$1" wasm="$2" rounds="${3:-5}"
[ -x "$native" ] || { echo "step_ratio.sh: no native step benchmark at $native" >&2; exit 2; }
[ -f "$wasm" ] || { echo "step_ratio.sh: no WebAssembly step benchmark at $wasm" >&2; exit 2; }
# Each run plays the game ten times after ten games not timed: a shorter run is
# timed partly before the engine's optimising compiler has taken over the
# module, and swings widely.
n=() w=()
for ((i = 0; i < rounds; ++i)); do
  n+=("$("$native" 10 | sed -n 's/.*"stepUs":\([0-9.]*\).*/\1/p')")
  w+=("$(node --no-experimental-fetch "$wasm" 10 | sed -n 's/.*"stepUs":\([0-9.]*\).*/\1/p')")
done
median() { printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"; }
nm=$(median "${n[@]}") wm=$(median "${w[@]}")
awk -v n="$nm" -v w="$wm" -v r="$rounds" 'BEGIN {
  printf "game step, 21 x 21 level in play (median of %d rounds): native %.2f us, wasm under node %.2f us, ratio %.2f\n", r, n, w, w / n
}'

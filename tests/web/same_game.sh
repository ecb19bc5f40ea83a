#!/usr/bin/env bash
# The same game on both builds: every shipped level of chapter one played by
# the desktop program and by the WebAssembly one under node, with the same
# taps (each non-empty cell in reading order, each when the board rests, so
# groups slide, bump and die, bombs go off and moving walls move, won or
# not), and level 1 with its winning line. Their outcomes (board, groups,
# result, time, frames) must match byte for byte. Exits 77 (skipped) when
# there is no desktop build to compare with.
#
#   same_game.sh WEB_CLI_JS DESKTOP_EXE ASSETS_DIR
set -euo pipefail
web=$1 desktop=$2 assets=$3
[ -x "$desktop" ] || { echo "skipped: no desktop build at $desktop"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs both with these arguments, each on a fresh store of its own (a win
# moves the saved progress on), and compares.
same() {
  rm -f "$work"/*.txt
  "$desktop" sim "$@" --store "$work/desktop-store.txt" > "$work/desktop.json" || true
  node --no-experimental-fetch "$web" sim "$@" --store "$work/web-store.txt" > "$work/web.json" || true
  if [ ! -s "$work/desktop.json" ] || ! cmp -s "$work/desktop.json" "$work/web.json"; then
    echo "sim $* plays differently:"
    echo "desktop: $(cat "$work/desktop.json")"
    echo "web:     $(cat "$work/web.json")"
    exit 1
  fi
}

played=0
for level in "$assets"/maps/map*.csv; do
  taps=()
  for t in $(awk -F, 'NR > 1 { for (c = 2; c <= NF; ++c) if ($c != "0") print NR - 2 "," c - 2 }' "$level" | head -12); do
    taps+=(--tap "$t")
  done
  same --level-file "$level" "${taps[@]}"
  played=$((played + 1))
done
same --level-file "$assets/maps/map1.csv" --tap 1,1 --tap 2,3 --tap 3,1
grep -q '"won":true' "$work/web.json" || { echo "level 1's winning line did not win: $(cat "$work/web.json")"; exit 1; }
echo "$((played + 1)) plays of the shipped levels came out the same on both builds"

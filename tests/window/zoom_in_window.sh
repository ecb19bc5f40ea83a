#!/usr/bin/env bash
# Zooms a 21 x 21 level with the mouse wheel in the real game window, under a
# virtual X display, and clicks its one cube where the zoom has put it: the
# level is won only if the click lands on that cell. Exits 77 (skipped) when
# the tools for a virtual display are missing.
#
#   zoom_in_window.sh GAME_EXECUTABLE
set -euo pipefail

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"

[ "${1:-}" = "--inside" ] || run_under_virtual_display "$@"
shift
game=$1

make_work_dir

# One up cube at 9,12; every other cell empty, so a click one cell off wins nothing.
# (no line feed after the last row: it would count as a row of its own)
printf '%s' "$({
  echo level
  for r in $(seq 0 20); do
    line="r$r"
    for c in $(seq 0 20); do
      if [ "$r" = 9 ] && [ "$c" = 12 ]; then line="$line,2"; else line="$line,0"; fi
    done
    echo "$line"
  done
})" > "$work/level.csv"

SDL_AUDIODRIVER=dummy "$game" --level-file "$work/level.csv" --store "$work/store.txt" \
  --window 360x740 --print-cell-pixels > "$work/out.txt" 2> "$work/log.txt" &
pid=$!

wait_for "^play open: level 1, 21 rows, 21 cols" 30
find_window

point() { grep "^cell $1: " "$work/out.txt" | tail -1 | sed "s/^cell $1: //"; }
read -r cx cy <<< "$(point '9 10')"
read -r nx _ <<< "$(point '9 11')"
read -r tx ty <<< "$(point '9 12')"
# Turned far enough, the wheel stops at cells of 48 points; the point under
# the pointer stays, every other one moves away from it by the zoom.
xdotool mousemove --window "$window" "$cx" "$cy"
for _ in $(seq 1 10); do xdotool click 4; sleep 0.05; done
sleep 0.5
read -r zx zy <<< "$(awk -v cx="$cx" -v cy="$cy" -v nx="$nx" -v tx="$tx" -v ty="$ty" 'BEGIN {
  k = 48 / (nx - cx); if (k < 1) k = 1
  printf "%d %d\n", cx + (tx - cx) * k + 0.5, cy + (ty - cy) * k + 0.5 }')"
xdotool mousemove --window "$window" "$zx" "$zy" click 1
wait_for "^result panel shown" 20
echo "zoomed with the wheel and won with a click on the zoomed cell ($zx, $zy)"

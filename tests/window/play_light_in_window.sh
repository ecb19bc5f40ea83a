#!/usr/bin/env bash
# Plays a small light-mode level of our own in the real game window, under a
# virtual X display: clicks its cubes where the game says they are, and waits
# for the result panel; then clicks the panel's next button and waits for play
# to open again. Exits 77 (skipped) when the tools for a virtual display are
# missing.
#
#   play_light_in_window.sh GAME_EXECUTABLE
set -euo pipefail

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"

[ "${1:-}" = "--inside" ] || run_under_virtual_display "$@"
shift
game=$1

make_work_dir

# A lit cube beside a dark one, and a blue one below: the first removal
# lights the dark cube.
printf 'level\nr0,2,1\nr1,0,3' > "$work/level.csv"

SDL_AUDIODRIVER=dummy "$game" --mode 2 --level-file "$work/level.csv" --store "$work/store.txt" \
  --window 360x640 --print-cell-pixels > "$work/out.txt" 2> "$work/log.txt" &
pid=$!

wait_for "^play open: level 1, 2 rows, 2 cols" 30
find_window

click_at "cell 0 0"
sleep 0.5
click_at "cell 0 1"
sleep 0.5
grep -q "^result panel shown" "$work/out.txt" && { echo "won before the last cube went"; exit 1; }
click_at "cell 1 1"
wait_for "^result panel shown" 20

click_at "button nextbtn"
wait_for "^play open: level 2" 30
echo "won a light-mode level in the window and went on to level 2"

#!/usr/bin/env bash
# Plays a small level of our own in the real game window, under a virtual X
# display: clicks its cells where the game says they are, and waits for the
# result panel; then clicks the panel's next button and waits for play to open
# again. Exits 77 (skipped) when the tools for a virtual display are missing.
#
#   play_in_window.sh GAME_EXECUTABLE
set -euo pipefail

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"

[ "${1:-}" = "--inside" ] || run_under_virtual_display "$@"
shift
game=$1

make_work_dir

# Two groups: a right cube in the top row and an up cube below; each slides
# off the board and dies on the border walls.
printf 'level\nr0,3,0,0\nr1,0,0,2' > "$work/level.csv"

SDL_AUDIODRIVER=dummy "$game" --level-file "$work/level.csv" --store "$work/store.txt" \
  --window 360x640 --print-cell-pixels > "$work/out.txt" 2> "$work/log.txt" &
pid=$!

wait_for "^play open: level 1, 2 rows, 3 cols" 30
find_window

click_at "cell 0 0"
sleep 1.5
click_at "cell 1 2"
wait_for "^result panel shown" 20

click_at "button nextbtn"
wait_for "^play open: level 2" 30
echo "won level 1 in the window and went on to level 2"

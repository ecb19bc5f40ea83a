#!/usr/bin/env bash
# A level lost by a wrong tap, taken back, and won with the hints, in the real
# game window under a virtual X display: level 11's first tap on 0,0 leaves no
# line that wins and the dead-end notice shows; "撤销" takes the tap back (the
# notice goes, and undo then takes no press); each "提示" is worked out on the
# worker thread while the window goes on, and the tap it marks (the desktop
# game's own hint from the same board, from `sim`) is clicked until the level
# is won; the level page then shows the stars of that win, two after a hint.
# Exits 77 (skipped) when the tools for a virtual display are missing.
#
#   stuck_in_window.sh GAME_EXECUTABLE
set -euo pipefail

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"

[ "${1:-}" = "--inside" ] || run_under_virtual_display "$@"
shift
game=$1
level=11

make_work_dir
printf '# arrowcubes store 1\nlevelInfo %d\nlevelInfo1 %d\n' $level $level > "$work/store.txt"

SDL_AUDIODRIVER=dummy "$game" --level $level --store "$work/store.txt" --window 360x640 \
  --print-cell-pixels --print-ui-pixels > "$work/out.txt" 2> "$work/log.txt" &
pid=$!

# The desktop game's hint after the taps given ("R,C" each), headless: "R C",
# or nothing when the board is won or has no win.
sim_hint() {
  local args=() t
  for t in "$@"; do args+=(--tap "$t"); done
  "$game" sim --level $level "${args[@]}" --click hintBtn 2>/dev/null | tail -1 |
    sed -n 's/.*"hint":{"row":\([0-9]*\),"col":\([0-9]*\)}.*/\1 \2/p'
}

wait_for "^play open: level $level" 30
find_window
shown undoBtn && fail "undo takes a press before the first tap"
text_shown stuckTip && fail "the dead-end notice shows before any tap"

click_at "cell 0 0"
wait_until "text_shown stuckTip" 10
click undoBtn
wait_until "! text_shown stuckTip && ! shown undoBtn" 10

taps=()
for _ in $(seq 1 20); do
  read -r row col <<< "$(sim_hint "${taps[@]}")" || true
  [ -n "${row:-}" ] || break
  click hintBtn
  sleep 0.5
  text_shown hintTip && fail "the hint found no winning line where the desktop game finds $row,$col"
  click_at "cell $row $col"
  taps+=("$row,$col")
  row=""
  grep -q "^result panel shown" "$work/out.txt" && break
  sleep 1.5
done
wait_for "^result panel shown" 20
text_shown stuckTip && fail "the dead-end notice showed on the way to the win"

# The next level, then its chapter's page through the menus.
click_at "button nextbtn"
wait_for "^play open: level $((level + 1))" 30
click menuBtn
click GameMode/Box/mode1
click chapterlist/$(((level + 9) / 10))
item=$(((level - 1) % 10 + 1))  # the items of a chapter's page count from 1
wait_until "shown levellist/$item" 10
sleep 0.5
if ! text_shown "levellist/$item/star1" || ! text_shown "levellist/$item/star2"; then
  fail "the level page does not show the two stars of a win after a hint"
fi
text_shown "levellist/$item/star3" && fail "a third star after a hint"
text_shown "levellist/$((item + 1))/nextMark" || fail "the level page does not mark level $((level + 1)) to play next"
echo "a wrong tap into a dead end told and taken back in the window, the level won with ${#taps[@]} hints, its two stars on the level page"

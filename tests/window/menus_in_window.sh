#!/usr/bin/env bash
# The menus in the real game window, under a virtual X display, clicked where
# the game says its controls are (--print-ui-pixels):
#   choose: the play screen -> "menuBtn" -> a mode -> a chapter -> a level -> play;
#   drag:   the chapter list dragged up by the pointer;
#   video:  a chapter's video lock -> the video panel -> its countdown -> the chapter opens.
# Exits 77 (skipped) when the tools for a virtual display are missing.
#
#   menus_in_window.sh GAME_EXECUTABLE choose|drag|video
set -euo pipefail

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"

[ "${1:-}" = "--inside" ] || run_under_virtual_display "$@"
shift
game=$1
what=$2

make_work_dir

case "$what" in
  choose) progress=3 ;;
  drag) progress=1 ;;
  video) progress=10 ;;
  *) echo "choose, drag or video"; exit 2 ;;
esac
printf '# arrowcubes store 1\nlevelInfo %d\nlevelInfo1 %d\n' "$progress" "$progress" > "$work/store.txt"

SDL_AUDIODRIVER=dummy "$game" --level 1 --store "$work/store.txt" --window 360x640 \
  --print-cell-pixels --print-ui-pixels > "$work/out.txt" 2> "$work/log.txt" &
pid=$!

wait_until "grep -q '^play open: level 1' '$work/out.txt'" 30
find_window

click menuBtn
click GameMode/Box/mode1
case "$what" in
  choose)
    click chapterlist/1
    click levellist/2
    wait_until "grep -q '^play open: level 2' '$work/out.txt'" 30
    wait_until "! shown ReturnChapter" 5
    echo "chose level 2 through the menus and play opened on it"
    ;;
  drag)
    wait_until "shown chapterlist/6" 10
    shown chapterlist/7 && fail "chapter 7 is on the screen before the drag"
    sleep 0.5  # the list takes its limits and its start a tenth of a second after it opens
    read -r x y0 <<< "$(point_of chapterlist/3)"
    xdotool mousemove --window "$window" "$x" "$y0" mousedown 1
    sleep 0.2
    for dy in $(seq 15 15 240); do
      xdotool mousemove --window "$window" "$x" $((y0 - dy))
      sleep 0.08
    done
    sleep 0.2
    xdotool mouseup 1
    # Twice the pointer's 240 points in canvas units, 0.32 points each at this
    # size, is about 154 points; events that a busy machine runs together lose
    # some steps. The list moved up, and no chapter opened.
    wait_until "[ \$(point_of chapterlist/3 | cut -d' ' -f2) -lt $((y0 - 60)) ]" 5
    shown chapterlist/7 || fail "chapter 7 did not come up onto the screen"
    shown ReturnChapter && fail "the drag opened a chapter"
    echo "dragged the chapter list from $y0 to $(point_of chapterlist/3 | cut -d' ' -f2)"
    ;;
  video)
    click chapterlist/2/lockcube
    wait_until "last_block | grep -q '^ui Canvas/AdVideo'" 10
    # The countdown runs its course; then the chapter is open.
    wait_until "! shown chapterlist/2/lockcube" 20
    click chapterlist/2
    click levellist/1
    wait_until "grep -q '^play open: level 11' '$work/out.txt' || grep -q 'map11.csv' '$work/log.txt'" 30
    grep -q '^levelInfo 11$' "$work/store.txt" || fail "the progress was not stored"
    echo "the video opened chapter 2"
    ;;
esac

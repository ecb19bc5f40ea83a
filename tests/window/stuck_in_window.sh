#!/usr/bin/env bash
# A level lost by a wrong tap, taken back, and won, in the real game window
# under a virtual X display: level 11's first tap on 0,0 leaves no line that
# wins; "撤销" takes it back (and then takes no press),
# "提示" works its answer out on the worker thread while the window goes on,
# and the shipped line wins from there. Exits 77 (skipped) when the tools for
# a virtual display are missing.
#
#   stuck_in_window.sh GAME_EXECUTABLE
set -euo pipefail

# shellcheck source=window_common.sh
. "$(dirname "$0")/window_common.sh"

[ "${1:-}" = "--inside" ] || run_under_virtual_display "$@"
shift
game=$1

make_work_dir
printf '# arrowcubes store 1\nlevelInfo 11\nlevelInfo1 11\n' > "$work/store.txt"

SDL_AUDIODRIVER=dummy "$game" --level 11 --store "$work/store.txt" --window 360x640 \
  --print-cell-pixels --print-ui-pixels > "$work/out.txt" 2> "$work/log.txt" &
pid=$!

fail() {
  echo "$1"
  echo "--- standard output"; tail -40 "$work/out.txt"
  echo "--- log"; tail -20 "$work/log.txt"
  exit 1
}
last_block() { awk '/^ui shown$/ { n = "" ; next } /^ui / { n = n $0 "\n" } END { printf "%s", n }' "$work/out.txt"; }
point_of() { last_block | grep -E "^ui (.*/)?$1: " | tail -1 | sed -E 's/^.*: //'; }
wait_until() {
  local deadline=$((SECONDS + $2))
  until eval "$1"; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended before: $1"
    [ $SECONDS -ge $deadline ] && fail "not within $2 s: $1"
    sleep 0.2
  done
}
shown() { [ -n "$(point_of "$1")" ]; }
click() {
  wait_until "shown '$1'" 10
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(point_of "$1") click 1
}

wait_for "^play open: level 11" 30
window=$(xdotool search --sync --onlyvisible --name '^arrowcubes$' | head -1)
shown undoBtn && fail "undo takes a press before the first tap"

click_at "cell 0 0"
sleep 1.5
click undoBtn
sleep 1
wait_until "! shown undoBtn" 10
click hintBtn
sleep 0.5
for cell in "3 0" "1 0" "5 0" "3 2" "3 1"; do
  click_at "cell $cell"
  sleep 1.5
done
wait_for "^result panel shown" 20
kill "$pid" 2>/dev/null || true
echo "a wrong tap taken back in the window, and the level won from there"

#!/usr/bin/env bash
# Plays a small light-mode level of our own in the real game window, under a
# virtual X display: clicks its cubes where the game says they are, and waits
# for the result panel; then clicks the panel's next button and waits for play
# to open again. Exits 77 (skipped) when the tools for a virtual display are
# missing.
#
#   play_light_in_window.sh GAME_EXECUTABLE
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
  for tool in xvfb-run xauth xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  exec xvfb-run -a -s "-screen 0 720x1280x24" "$0" --inside "$@"
fi
shift
game=$1

work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A lit cube beside a dark one, and a blue one below: the first removal
# lights the dark cube.
printf 'level\nr0,2,1\nr1,0,3' > "$work/level.csv"

SDL_AUDIODRIVER=dummy "$game" --mode 2 --level-file "$work/level.csv" --store "$work/store.txt" \
  --window 360x640 --print-cell-pixels > "$work/out.txt" 2> "$work/log.txt" &
pid=$!

# Waits until standard output holds a line matching $1, at most $2 seconds.
wait_for() {
  local deadline=$((SECONDS + $2))
  until grep -q "$1" "$work/out.txt"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "the game ended before \"$1\""; cat "$work/log.txt"; exit 1
    fi
    if [ $SECONDS -ge $deadline ]; then
      echo "no \"$1\" within $2 s"; cat "$work/out.txt" "$work/log.txt"; exit 1
    fi
    sleep 0.2
  done
}

# Clicks the window at the point that the line "$1: X Y" of standard output names.
click_at() {
  local xy
  xy=$(grep "^$1: " "$work/out.txt" | tail -1 | sed "s/^$1: //")
  [ -n "$xy" ] || { echo "no point for $1"; cat "$work/out.txt"; exit 1; }
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $xy click 1
}

wait_for "^play open: level 1, 2 rows, 2 cols" 30
window=$(xdotool search --sync --onlyvisible --name '^arrowcubes$' | head -1)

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

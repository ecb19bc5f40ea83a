# shellcheck shell=bash
# Sourced by the scripts that drive the real game window under a virtual X
# display (not run on its own).

# Runs the calling script again under a virtual display, with "--inside" before
# its arguments; exits 77 (skipped) when the tools for one are missing.
run_under_virtual_display() {
  local tool
  for tool in xvfb-run xauth xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  exec xvfb-run -a -s "-screen 0 720x1280x24" "$0" --inside "$@"
}

# Makes the scratch folder $work; on exit, ends the game in $pid (if any) and
# removes the folder.
make_work_dir() {
  work=$(mktemp -d)
  pid=""
  trap cleanup EXIT
}
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}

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

# Clicks the game window $window at the point that the line "$1: X Y" of
# standard output names.
click_at() {
  local xy
  xy=$(grep "^$1: " "$work/out.txt" | tail -1 | sed "s/^$1: //")
  [ -n "$xy" ] || { echo "no point for $1"; cat "$work/out.txt"; exit 1; }
  # shellcheck disable=SC2086,SC2154
  xdotool mousemove --window "$window" $xy click 1
}

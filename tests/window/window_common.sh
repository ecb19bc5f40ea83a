# shellcheck shell=bash
# Sourced by the scripts that drive the real game window under a virtual X
# display (not run on its own). The game's standard output goes to
# $work/out.txt and its log to $work/log.txt; $pid is the game, $window its
# window once found.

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

# Says why the script fails, with the end of what the game told, and exits 1.
fail() {
  echo "$1"
  echo "--- standard output"; tail -60 "$work/out.txt"
  echo "--- log"; tail -20 "$work/log.txt"
  exit 1
}

# Waits until standard output holds a line matching $1, at most $2 seconds.
wait_for() {
  local deadline=$((SECONDS + $2))
  until grep -q "$1" "$work/out.txt"; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended before \"$1\""
    [ $SECONDS -ge $deadline ] && fail "no \"$1\" within $2 s"
    sleep 0.2
  done
}

# Waits until $1 (a command) succeeds, at most $2 seconds.
wait_until() {
  local deadline=$((SECONDS + $2))
  until eval "$1"; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended before: $1"
    [ $SECONDS -ge $deadline ] && fail "not within $2 s: $1"
    sleep 0.2
  done
}

# Finds the game's window once play opened: $window.
find_window() {
  window=$(xdotool search --sync --onlyvisible --name '^arrowcubes$' | head -1)
}

# Clicks the point that the line "$1: X Y" of standard output names last
# ("cell 2 0", "button nextbtn").
click_at() {
  local xy
  xy=$(grep "^$1: " "$work/out.txt" | tail -1 | sed "s/^$1: //")
  [ -n "$xy" ] || fail "no point for $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $xy click 1
}

# The latest list of controls and texts the game told (--print-ui-pixels).
last_block() {
  awk '/^ui shown$/ { n = "" ; next } /^(ui|text) / { n = n $0 "\n" } END { printf "%s", n }' "$work/out.txt"
}
# "X Y" of the control whose path ends with $1, in the latest list.
point_of() { last_block | grep -E "^ui (.*/)?$1: " | tail -1 | sed -E 's/^.*: //'; }
# Whether a control whose path ends with $1 takes a press now.
shown() { [ -n "$(point_of "$1")" ]; }
# Whether an element whose path ends with $1 shows its text now.
text_shown() { last_block | grep -qE "^text (.*/)?$1: "; }

# Clicks the control whose path ends with $1 once it is there.
click() {
  wait_until "shown '$1'" 10
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(point_of "$1") click 1
}

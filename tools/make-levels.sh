#!/usr/bin/env bash
# Makes the shipped levels with `arrowcubes generate`: the recipe and the
# difficulty range of every run of levels, seeded, so the same build makes the
# same levels. Arrow mode: 1 plain groups and the border (levels 1 to 9 stand as
# they were made; level 10 can be lost), 2 fixed walls, 3 knocks (the shortest
# line knocks a cube into a wall), 4 traps (groups face to face), 5 moving walls
# (the line crushes a cube), 6 bombs (the line sets off a chain), 7 all of them,
# 8 to 11 large boards of four walled rooms, none that any order of taps wins
# (8 and 9 walled apart, 9: every room needs more taps than it has groups; 10
# and 11: the rooms joined two by two, through openings and bombs beside their
# shared wall, with pieces aimed through the openings, each pair one puzzle that
# needs its joint: walled apart, its rooms are not won, or in another number of
# taps; two pairs keep the player models' graphs small). Chapter 7's
# levels were made while the tools drew from the standard library's
# distributions: its run here makes other levels of the same recipe. Light mode (chapter 1 made by hand): 2 dark cubes, 3
# camps 3 to 5, each chapter in four make-ups of size and camps.
# The difficulty is the look-ahead player's exact chance (--min/--max-look-ahead,
# in percent): the first levels of a chapter that brings a new piece gentler,
# the chance falling from chapter to chapter (docs/levels.md has the figures).
# Writes assets/maps*/mapN.csv and the winning lines into assets/maps*/solutions.txt.
#   bash tools/make-levels.sh                 every run
#   WANT="1 3" bash tools/make-levels.sh      arrow mode, chapter 3
#   WANT="1 3 21" bash tools/make-levels.sh   the run that starts at level 21
set -euo pipefail
cd "$(dirname "$0")/.."
exe="${ARROWCUBES_EXE:-build/arrowcubes}"

# "mode chapter first count|generate options"
runs=(
  "1 1 10 1|--size 5x5 --groups 4 --max-group 2 --facing 1 --min-random 40 --max-random 95 --min-look-ahead 60"
  "1 2 11 2|--size 6x6 --groups 5 --max-group 3 --walls 3 --min-look-ahead 68 --max-look-ahead 79"
  "1 2 13 8|--size 6x6 --groups 5 --max-group 3 --walls 3 --min-look-ahead 50 --max-look-ahead 72"
  "1 3 21 2|--size 7x7 --groups 6 --max-group 3 --walls 3 --facing 1 --uses knock --min-look-ahead 55 --max-look-ahead 75"
  "1 3 23 8|--size 7x7 --groups 6 --max-group 3 --walls 3 --facing 1 --uses knock --min-look-ahead 36 --max-look-ahead 55"
  "1 4 31 2|--size 7x7 --groups 8 --max-group 3 --walls 3 --facing 3 --min-look-ahead 40 --max-look-ahead 55"
  "1 4 33 8|--size 7x7 --groups 8 --max-group 3 --walls 3 --facing 3 --min-look-ahead 20 --max-look-ahead 32"
  "1 5 41 2|--size 8x8 --groups 8 --max-group 3 --walls 3 --moving-walls 3 --facing 2 --uses crush --min-look-ahead 35 --max-look-ahead 50"
  "1 5 43 8|--size 8x8 --groups 8 --max-group 3 --walls 3 --moving-walls 3 --facing 2 --uses crush --min-look-ahead 18 --max-look-ahead 27"
  "1 6 51 2|--size 9x9 --groups 9 --max-group 3 --walls 3 --bombs 4 --facing 2 --uses chain --min-look-ahead 30 --max-look-ahead 40"
  "1 6 53 8|--size 9x9 --groups 9 --max-group 3 --walls 3 --bombs 4 --facing 2 --uses chain --min-look-ahead 16 --max-look-ahead 24"
  "1 7 61 10|--size 11x11 --groups 12 --max-group 4 --walls 6 --moving-walls 2 --bombs 3 --facing 3 --min-random 5 --max-random 25 --uses knock,crush"
  "1 8 71 10|--size 13x13 --rooms 2x2 --groups 5 --max-group 3 --walls 2 --moving-walls 1 --bombs 1 --facing 2 --no-free-room --min-look-ahead 12 --max-look-ahead 21"
  "1 9 81 10|--size 15x15 --rooms 2x2 --room-extra 1 --groups 6 --max-group 3 --walls 2 --moving-walls 1 --bombs 1 --facing 2 --min-extra 4 --no-free-room --min-look-ahead 9 --max-look-ahead 14"
  "1 10 91 2|--size 18x18 --rooms 2x2 --pairs --pair-gaps 2 --pair-bombs 1 --aimed 2 --groups 5 --max-group 3 --walls 2 --moving-walls 1 --bombs 1 --facing 2 --joint-needed --no-free-room --max-rooms-apart 2 --max-boards 12000 --playouts 50 --min-look-ahead 9 --max-look-ahead 13"
  "1 10 93 2|--size 18x18 --rooms 2x2 --pairs --pair-gaps 2 --pair-bombs 1 --aimed 2 --groups 5 --max-group 3 --walls 2 --moving-walls 1 --bombs 1 --facing 2 --joint-needed --no-free-room --max-rooms-apart 2 --max-boards 12000 --playouts 50 --min-look-ahead 4 --max-look-ahead 9"
  "1 10 95 2|--size 18x18 --rooms 2x2 --pairs --pair-gaps 2 --pair-bombs 1 --aimed 2 --groups 5 --max-group 3 --walls 2 --moving-walls 1 --bombs 1 --facing 2 --joint-needed --no-free-room --max-rooms-apart 2 --max-boards 12000 --playouts 50 --min-look-ahead 4 --max-look-ahead 9"
  "1 10 97 2|--size 18x18 --rooms 2x2 --pairs --pair-gaps 2 --pair-bombs 1 --aimed 2 --groups 5 --max-group 3 --walls 2 --moving-walls 1 --bombs 1 --facing 2 --joint-needed --no-free-room --max-rooms-apart 2 --max-boards 12000 --playouts 50 --min-look-ahead 4 --max-look-ahead 9"
  "1 10 99 2|--size 18x18 --rooms 2x2 --pairs --pair-gaps 2 --pair-bombs 1 --aimed 2 --groups 5 --max-group 3 --walls 2 --moving-walls 1 --bombs 1 --facing 2 --joint-needed --no-free-room --max-rooms-apart 2 --max-boards 12000 --playouts 50 --min-look-ahead 4 --max-look-ahead 9"
  "1 11 101 2|--size 21x21 --rooms 2x2 --pairs --pair-gaps 2 --pair-bombs 1 --aimed 2 --groups 5 --max-group 3 --walls 3 --moving-walls 1 --bombs 1 --facing 2 --joint-needed --no-free-room --max-rooms-apart 2 --max-boards 15000 --playouts 50 --min-look-ahead 1 --max-look-ahead 5"
  "1 11 103 2|--size 21x21 --rooms 2x2 --pairs --pair-gaps 2 --pair-bombs 1 --aimed 2 --groups 5 --max-group 3 --walls 3 --moving-walls 1 --bombs 1 --facing 2 --joint-needed --no-free-room --max-rooms-apart 2 --max-boards 15000 --playouts 50 --min-look-ahead 1 --max-look-ahead 5"
  "1 11 105 2|--size 21x21 --rooms 2x2 --pairs --pair-gaps 2 --pair-bombs 1 --aimed 2 --groups 5 --max-group 3 --walls 3 --moving-walls 1 --bombs 1 --facing 2 --joint-needed --no-free-room --max-rooms-apart 2 --max-boards 15000 --playouts 50 --min-look-ahead 1 --max-look-ahead 5"
  "1 11 107 2|--size 21x21 --rooms 2x2 --pairs --pair-gaps 2 --pair-bombs 1 --aimed 2 --groups 5 --max-group 3 --walls 3 --moving-walls 1 --bombs 1 --facing 2 --joint-needed --no-free-room --max-rooms-apart 2 --max-boards 15000 --playouts 50 --min-look-ahead 1 --max-look-ahead 5"
  "1 11 109 2|--size 21x21 --rooms 2x2 --pairs --pair-gaps 2 --pair-bombs 1 --aimed 2 --groups 5 --max-group 3 --walls 3 --moving-walls 1 --bombs 1 --facing 2 --joint-needed --no-free-room --max-rooms-apart 2 --max-boards 15000 --playouts 50 --min-look-ahead 1 --max-look-ahead 5"
  "2 2 11 3|--size 5x5 --cubes 12 --dark 4 --min-look-ahead 30 --max-look-ahead 50"
  "2 2 14 2|--size 5x6 --cubes 14 --dark 5 --min-look-ahead 22 --max-look-ahead 40"
  "2 2 16 3|--size 6x6 --cubes 16 --dark 5 --camp3 1 --min-look-ahead 15 --max-look-ahead 35"
  "2 2 19 2|--size 6x5 --cubes 15 --dark 6 --min-look-ahead 15 --max-look-ahead 30"
  "2 3 21 3|--size 6x6 --cubes 18 --dark 5 --camp3 2 --camp4 1 --min-look-ahead 6 --max-look-ahead 18 --max-boards 400000"
  "2 3 24 2|--size 6x7 --cubes 19 --dark 5 --camp3 2 --camp4 1 --camp5 1 --min-look-ahead 4 --max-look-ahead 14 --max-boards 400000"
  "2 3 26 3|--size 7x6 --cubes 20 --dark 6 --camp3 2 --camp4 2 --camp5 1 --min-look-ahead 3 --max-look-ahead 12 --max-boards 400000"
  "2 3 29 2|--size 5x7 --cubes 18 --dark 5 --camp3 2 --camp4 1 --camp5 1 --min-look-ahead 2 --max-look-ahead 10 --max-boards 400000"
)

run() {
  local mode="$1" first="$2" count="$3" opts="$4"
  local folder=assets/maps; [ "$mode" = 2 ] && folder=assets/maps2
  local lines; lines="$(mktemp)"
  # shellcheck disable=SC2086
  "$exe" generate --mode "$mode" $opts --seed "$((mode * 1000 + first))" --count "$count" --first "$first" \
    --tries 100000 --out "$folder" --lines "$lines"
  # The run's lines take the place of its old ones; runs may go at once.
  local sol="$folder/solutions.txt"
  touch "$sol"
  (
    flock 9
    awk -v lo="$first" -v hi="$((first + count - 1))" -F: 'NF && ($1 < lo || $1 > hi)' "$sol" > "$sol.new"
    cat "$lines" >> "$sol.new"
    sort -n "$sol.new" > "$sol"
    rm -f "$sol.new"
  ) 9>"${TMPDIR:-/tmp}/arrowcubes-make-levels-$mode.lock"
  rm -f "$lines"
}

for entry in "${runs[@]}"; do
  key="${entry%%|*}"
  opts="${entry#*|}"
  set -- $key
  case "${WANT:-}" in
    "" | "$1 $2" | "$1 $2 $3") run "$1" "$3" "$4" "$opts" ;;
  esac
done

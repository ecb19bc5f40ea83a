#!/usr/bin/env bash
# Makes the shipped levels of one chapter (or all) with `arrowcubes generate`:
# the recipe and the difficulty range of every chapter, seeded, so the same
# build makes the same levels. Arrow mode: 1 plain groups and the border, 2
# fixed walls, 3 knocks (the shortest line knocks a cube into a wall), 4 traps
# (groups face to face), 5 moving walls (the line crushes a cube), 6 bombs (the
# line sets off a chain), 7 all of them, 8 to 11 large boards of walled rooms
# (from 9 on, every room needs more taps than it has groups).
# Light mode (chapter 1 made by hand): 2 dark cubes, 3 camps 3 to 5.
# Writes assets/maps*/mapN.csv and the winning
# lines into assets/maps*/solutions.txt.
#   bash tools/make-levels.sh             all chapters
#   WANT="1 3" bash tools/make-levels.sh  arrow mode, chapter 3
set -euo pipefail
cd "$(dirname "$0")/.."
exe="${ARROWCUBES_EXE:-build/arrowcubes}"

# mode chapter "generate options"
chapters=(
  "1 1|--size 5x5 --groups 3 --max-group 2 --min-random 70"
  "1 2|--size 6x6 --groups 5 --max-group 3 --walls 3 --min-random 40 --max-random 85"
  "1 3|--size 7x7 --groups 6 --max-group 3 --walls 3 --facing 1 --min-random 25 --max-random 65 --uses knock"
  "1 4|--size 7x7 --groups 8 --max-group 3 --walls 3 --facing 3 --min-random 15 --max-random 45"
  "1 5|--size 8x8 --groups 8 --max-group 3 --walls 3 --moving-walls 3 --facing 2 --min-random 10 --max-random 26 --uses crush"
  "1 6|--size 9x9 --groups 9 --max-group 3 --walls 3 --bombs 4 --facing 2 --min-random 8 --max-random 24 --uses chain"
  "1 7|--size 11x11 --groups 12 --max-group 4 --walls 6 --moving-walls 2 --bombs 3 --facing 3 --min-random 5 --max-random 25 --uses knock,crush"
  "1 8|--size 13x13 --rooms 2x2 --groups 5 --max-group 3 --walls 2 --moving-walls 1 --bombs 1 --facing 2 --max-random 15 --min-extra 0"
  "1 9|--size 15x15 --rooms 2x2 --room-extra 1 --groups 6 --max-group 3 --walls 2 --moving-walls 1 --bombs 1 --facing 2 --max-random 10 --min-extra 4"
  "1 10|--size 18x18 --rooms 3x3 --room-extra 1 --groups 5 --max-group 3 --walls 2 --moving-walls 1 --facing 2 --max-random 6 --min-extra 7"
  "1 11|--size 21x21 --rooms 3x3 --room-extra 1 --groups 5 --max-group 3 --walls 2 --moving-walls 1 --bombs 1 --facing 2 --max-random 3 --min-extra 8"
  "2 2|--size 5x5 --cubes 14 --dark 5 --min-random 8 --max-random 33"
  "2 3|--size 6x6 --cubes 22 --dark 6 --camp3 2 --camp4 2 --camp5 2 --max-random 3"
)

run() {
  local mode="$1" chapter="$2" opts="$3"
  local folder=assets/maps; [ "$mode" = 2 ] && folder=assets/maps2
  local first=$(( (chapter - 1) * 10 + 1 ))
  local lines; lines="$(mktemp)"
  # shellcheck disable=SC2086
  "$exe" generate --mode "$mode" $opts --seed "$((mode * 100 + chapter))" --count 10 --first "$first" \
    --tries 100000 --out "$folder" --lines "$lines"
  # The chapter's lines take the place of its old ones.
  local sol="$folder/solutions.txt"
  touch "$sol"
  awk -v lo="$first" -v hi="$((first + 9))" -F: 'NF && ($1 < lo || $1 > hi)' "$sol" > "$sol.new"
  cat "$lines" >> "$sol.new"
  sort -n "$sol.new" > "$sol"
  rm -f "$sol.new" "$lines"
}

for entry in "${chapters[@]}"; do
  key="${entry%%|*}"
  opts="${entry#*|}"
  set -- $key
  if [ "${WANT:-}" = "" ] || [ "${WANT}" = "$1 $2" ]; then run "$1" "$2" "$opts"; fi
done

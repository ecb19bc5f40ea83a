#!/usr/bin/env bash
# The whole-process cost of playing level 1 with its winning line, against the
# process that only prints the usage: the median wall time of each over N runs
# and their ratio. Usage: bench/sim_ratio.sh [path/to/arrowcubes] [runs]
set -euo pipefail
exe="${1:-build-rel/arrowcubes}"
runs="${2:-31}"
store="$(mktemp -d)"
trap 'rm -rf "$store"' EXIT

# EPOCHREALTIME: microseconds, without starting a process to read the clock.
median_ns() {
  local times=() t0 t1
  for ((i = 0; i < runs; ++i)); do
    t0=${EPOCHREALTIME/[.,]/}
    "$@" >/dev/null
    t1=${EPOCHREALTIME/[.,]/}
    times+=($(((t1 - t0) * 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

help_ns=$(median_ns "$exe" sim --help)
play_ns=$(median_ns "$exe" sim --level 1 --tap 1,1 --tap 2,3 --tap 3,1 --store "$store/store.txt")
awk -v h="$help_ns" -v p="$play_ns" -v n="$runs" 'BEGIN {
  printf "sim --help: %.2f ms, sim of level 1 won: %.2f ms (medians of %d), ratio %.2f\n", h / 1e6, p / 1e6, n, p / h
}'

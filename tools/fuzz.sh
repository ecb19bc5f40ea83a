#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each of them, seeded
# with the corpora in the repository.
#
#   bash tools/fuzz.sh              about a minute in all (the test command's run)
#   bash tools/fuzz.sh 3600         an hour for each target
#   bash tools/fuzz.sh 600 store    ten minutes, the store file only
#
# Inputs found on the way go to a temporary folder, removed at the end; a
# failing input is kept in build-fuzz/crashes/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-}"
targets=("${@:2}")
[ ${#targets[@]} -eq 0 ] && targets=(level search table store)

ARROWCUBES_BUILD_DIR=build-fuzz bash tools/build.sh -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DARROWCUBES_HEADLESS=ON -DARROWCUBES_FUZZ=ON -DARROWCUBES_TESTS=OFF -DARROWCUBES_BENCH=OFF >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/crashes
export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
status=0
for t in "${targets[@]}"; do
  case "$t" in
    level) seeds=(fuzz/corpus/level assets/maps assets/maps2) default=30 ;;
    search) seeds=(fuzz/corpus/level assets/maps assets/maps2) default=20 ;;
    table) seeds=(fuzz/corpus/table assets/MapData) default=10 ;;
    store) seeds=(fuzz/corpus/store) default=20 ;;
    *) echo "unknown fuzz target: $t (level, search, table, store)" >&2; exit 2 ;;
  esac
  mkdir -p "$work/$t"
  log="$work/$t.log"
  if ! build-fuzz/fuzz/fuzz_"$t" -max_total_time="${seconds:-$default}" -max_len=4096 -timeout=20 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$t-" \
      "$work/$t" "${seeds[@]}" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "fuzz $t: FAILED; the input is in build-fuzz/crashes/" >&2
    status=1
    continue
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
  echo "fuzz $t: ${runs:-?} runs, ${rate:-?} per second, no failure"
done
exit $status

#!/usr/bin/env bash
# Runs the libFuzzer targets longer than the test command does (docs/RELIABILITY.md).
# Usage: tools/fuzz.sh [--runs N | --seconds S] [--jobs J] [NAME ...]
#   --runs N     executions per fuzzer (default 10000000), shared out over J processes
#   --seconds S  stop each fuzzer after S seconds instead
#   --jobs J     processes per fuzzer (default 1)
#   NAME         evaluator, number_text, edit_mask, ui_script, slot_file, zone_file
#                (default: every fuzzer)
# Each fuzzer starts from its committed corpus (tests/fuzz/corpus/NAME) and keeps what it
# finds in build/fuzz/tests/fuzz/work/NAME; a failing input is written there as crash-*
# and belongs, once the fault is fixed, in tests/fuzz/regressions/NAME.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
runs=10000000 seconds="" jobs=1 names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) names+=("$1"); shift ;;
  esac
done
[ ${#names[@]} -eq 0 ] && names=(evaluator number_text edit_mask ui_script slot_file zone_file)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target zorvanel_fuzzers -j "$(nproc)" >/dev/null
dir=build/fuzz/tests/fuzz
mkdir -p "$dir/logs"
for name in "${names[@]}"; do
  mkdir -p "$dir/work/$name"
  limit=(-runs=$(( runs / jobs )))
  [ -n "$seconds" ] && limit=(-max_total_time="$seconds")
  (
    for job in $(seq 1 "$jobs"); do
      ASAN_OPTIONS=detect_leaks=0 "$dir/fuzz_$name" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$dir/work/$name/" "$dir/work/$name" \
        "tests/fuzz/corpus/$name" >"$dir/logs/$name.$job.log" 2>&1 &
    done
    wait
  ) &
done
wait
status=0
for name in "${names[@]}"; do
  total=0
  for log in "$dir/logs/$name".*.log; do
    units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    total=$(( total + ${units:-0} ))
    if grep -q 'ERROR: libFuzzer\|SUMMARY: .*Sanitizer' "$log"; then
      echo "fuzz $name: FAILED, see $log"
      status=1
    fi
  done
  echo "fuzz $name: $total executions"
done
exit $status

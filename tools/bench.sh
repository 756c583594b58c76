#!/usr/bin/env bash
# Builds the Linux module and the benchmark (the linux preset), counts the instructions of
# every counted case under callgrind, runs the benchmark once and prints its figures: ns
# and instructions per call, then the ratios the speed goals are stated in, judged on the
# counts. Then the CalCompo cases of the Win64 DLL under Wine beside the Linux module's,
# timed by the same harness in turn (zorvanel_bench_lite), and their instructions counted
# on Win64 by single steps.
# Usage: tools/bench.sh [Google Benchmark flags]
#   ZORVANEL_BENCH_BUILD_DIR=<dir> builds there instead of the preset's build/linux.
#   ZORVANEL_BENCH_WIN64=0 leaves out the Win64 part (it builds the win64 preset).
#   ZORVANEL_BENCH_WIN64_RUNS=<n> turns of each platform (default 5, 5 rounds each).
#   ZORVANEL_BENCH_WIN64_COUNT_CALLS=<n> calls counted per Win64 case (default 1000).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
build_dir=${ZORVANEL_BENCH_BUILD_DIR:-build/linux}
# -U: a cache from before link-time optimisation was possible keeps it off; the option
# takes its default afresh.
cmake --preset linux -B "$build_dir" -UZORVANEL_LTO >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target zorvanel_bench zorvanel_bench_lite >/dev/null
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "command: tools/bench.sh $*"
export ZORVANEL_MODULE_DIR="$PWD/$build_dir/modules"

# Instruction counts: one whole cycle of each case, collected only around its calls.
counts="$PWD/$build_dir/bench-counts"
rm -rf "$counts"
mkdir -p "$counts"
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$counts/callgrind.out.%p" \
  "$build_dir/bench/zorvanel_bench" --zorvanel_count >/dev/null 2>"$counts/valgrind.log" ||
  { cat "$counts/valgrind.log" >&2; exit 1; }
"$build_dir/bench/zorvanel_bench" --zorvanel_counts="$counts" "$@"

[ "${ZORVANEL_BENCH_WIN64:-1}" = 0 ] && exit 0
echo
echo "== Win64 under Wine beside Linux (zorvanel_bench_lite, the same CalCompo benchmark files)"
cmake --preset win64 -UZORVANEL_LTO >/dev/null
cmake --build --preset win64 -j "$(nproc)" --target zorvanel_bench_lite >/dev/null
runs=${ZORVANEL_BENCH_WIN64_RUNS:-5}
results=$(mktemp)
trap 'rm -f "$results"' EXIT
# One wineserver for the prefix of the win64 build tree, as its tests use.
export ZORVANEL_WINE_BUILD_DIR="$PWD/build/win64"
tools/wine-run.sh --start-server
for ((run = 0; run < runs; ++run)); do
  "$build_dir/bench/zorvanel_bench_lite" 5 | sed 's/^/linux /' >>"$results"
  ZORVANEL_MODULE_DIR="$ZORVANEL_WINE_BUILD_DIR/modules" tools/wine-run.sh \
    build/win64/bench/zorvanel_bench_lite.exe 5 | tr -d '\r' | sed 's/^/win64 /' >>"$results"
done
# Instructions per call on Win64 (single steps, about 3 minutes): the same in every run.
ZORVANEL_MODULE_DIR="$ZORVANEL_WINE_BUILD_DIR/modules" tools/wine-run.sh \
  build/win64/bench/zorvanel_bench_lite.exe --count CalCompo/ "${ZORVANEL_BENCH_WIN64_COUNT_CALLS:-1000}" |
  tr -d '\r' | sed 's/^/win64 /' >>"$results"
tools/wine-run.sh --stop-server
tools/bench_compare.awk "$results"

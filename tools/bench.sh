#!/usr/bin/env bash
# Builds the Linux module and the benchmark (the linux preset), runs the benchmark once and
# prints its figures: ns per call, then the ratios the speed goals are stated in.
# Usage: tools/bench.sh [Google Benchmark flags]
#   ZORVANEL_BENCH_BUILD_DIR=<dir> builds there instead of the preset's build/linux.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
build_dir=${ZORVANEL_BENCH_BUILD_DIR:-build/linux}
cmake --preset linux -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target zorvanel_bench >/dev/null
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "command: tools/bench.sh $*"
ZORVANEL_MODULE_DIR="$PWD/$build_dir/modules" "$build_dir/bench/zorvanel_bench" "$@"

#!/usr/bin/env bash
# Builds and tests everything: Linux, Linux with sanitizers, Win64 under Wine, each
# fuzzer for a short time and the validator's thread checks under the thread sanitizer.
# Usage: tools/test.sh [linux|sanitize|win64|fuzz|tsan ...]
#        (default: all five, and the format check)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

presets=("$@")
if [ ${#presets[@]} -eq 0 ]; then
  presets=(linux sanitize win64 fuzz tsan)
  echo "== format check"
  git ls-files '*.cpp' '*.hpp' '*.h' | xargs clang-format --dry-run --Werror
fi

jobs=$(nproc)
for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  case "$preset" in
    # Only what their tests need: the fuzzers; the module and the validator.
    fuzz) cmake --build --preset fuzz -j "$jobs" --target zorvanel_fuzzers ;;
    tsan) cmake --build --preset tsan -j "$jobs" --target zorvanel-validate ;;
    *) cmake --build --preset "$preset" -j "$jobs" ;;
  esac
done
status=0
for preset in "${presets[@]}"; do
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs" || status=1
done
exit $status

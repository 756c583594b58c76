#!/usr/bin/env bash
# Builds and tests everything: Linux, Linux with sanitizers, and Win64 under Wine.
# Usage: tools/test.sh [linux|sanitize|win64 ...]   (default: all three, and the format check)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

presets=("$@")
if [ ${#presets[@]} -eq 0 ]; then
  presets=(linux sanitize win64)
  echo "== format check"
  git ls-files '*.cpp' '*.hpp' '*.h' | xargs clang-format --dry-run --Werror
fi

jobs=$(nproc)
for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
status=0
for preset in "${presets[@]}"; do
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs" || status=1
done
exit $status

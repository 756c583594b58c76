#!/usr/bin/env bash
# Builds and tests everything: Linux, Linux with sanitizers, and Win64 under Wine (our
# presets: warnings are errors), a consumer's plain Release build with clang (no preset,
# no option: what a packager runs), the packages as a host developer takes them home, each
# fuzzer for a short time (fuzz) and the validator's thread checks under the thread
# sanitizer (tsan).
# Usage: tools/test.sh [linux|sanitize|win64|plain|packages|fuzz|tsan ...]
#        (default: all seven, and the format check)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
# Windows open only on the virtual X server the tests start (tools/xvfb.sh), never on the
# screen of whoever runs this.
unset DISPLAY

steps=("$@")
if [ ${#steps[@]} -eq 0 ]; then
  steps=(linux sanitize win64 plain packages fuzz tsan)
  echo "== format check"
  git ls-files '*.cpp' '*.hpp' '*.h' | xargs clang-format --dry-run --Werror
fi

jobs=${ZORVANEL_JOBS:-$(nproc)}  # ZORVANEL_JOBS: fewer, on a machine others share
for step in "${steps[@]}"; do
  echo "== $step: configure and build"
  if [ "$step" = plain ]; then
    CC=clang CXX=clang++ cmake -S . -B build/plain -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/plain -j "$jobs"
  elif [ "$step" = packages ]; then
    tools/package.sh
  elif [ "$step" = fuzz ] || [ "$step" = tsan ]; then
    # Only what their tests need: the fuzzers; the module and the validator.
    cmake --preset "$step" >/dev/null
    target=zorvanel_fuzzers
    [ "$step" = tsan ] && target=zorvanel-validate
    cmake --build --preset "$step" -j "$jobs" --target "$target"
  else
    cmake --preset "$step" >/dev/null
    cmake --build --preset "$step" -j "$jobs"
  fi
done
failed_steps=()
for step in "${steps[@]}"; do
  echo "== $step: tests"
  if [ "$step" = plain ]; then
    ctest --test-dir build/plain --output-on-failure -j "$jobs" || failed_steps+=("$step")
  elif [ "$step" = packages ]; then
    tests/consumer/check.sh || failed_steps+=("$step")
  else
    ctest --preset "$step" -j "$jobs" || failed_steps+=("$step")
  fi
done

# The end of the output is what a reader of a long log sees first: name what failed there,
# with each failed test's own last lines.
[ ${#failed_steps[@]} -eq 0 ] && exit 0
echo "== failed: ${failed_steps[*]}"
for step in "${failed_steps[@]}"; do
  log_dir="build/$step/Testing/Temporary"
  [ -f "$log_dir/LastTestsFailed.log" ] || continue
  while IFS=: read -r _ name; do
    echo "-- $step: $name"
    awk -v name="$name" '
      /^[0-9]+\/[0-9]+ Test: / && substr($0, index($0, " Test: ") + 7) == name { inside = 1; n = 0 }
      inside { lines[n++ % 40] = $0 }
      inside && / end time: / { inside = 0 }
      END { for (i = (n > 40 ? n - 40 : 0); i < n; i++) print lines[i % 40] }
    ' "$log_dir/LastTest.log"
  done <"$log_dir/LastTestsFailed.log"
done
exit 1

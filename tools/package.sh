#!/usr/bin/env bash
# Builds the packages into build/packages/: the Linux .deb and the Win64 .zip, each from a
# Release build of the modules alone (build/package-linux, build/package-win64).
# Usage: tools/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

jobs=$(nproc)
out=$PWD/build/packages
mkdir -p "$out"
for platform in linux win64; do
  build=build/package-$platform
  toolchain=()
  [ "$platform" = win64 ] && toolchain=(--toolchain cmake/mingw-w64.cmake)
  echo "== package $platform"
  cmake -S . -B "$build" --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release -DZORVANEL_BUILD_TESTS=OFF \
    "${toolchain[@]}" >/dev/null
  cmake --build "$build" -j "$jobs"
  (cd "$build" && cpack -B "$out" >/dev/null)
done
rm -rf "$out/_CPack_Packages"
ls -1 "$out"

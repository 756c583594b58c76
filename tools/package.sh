#!/usr/bin/env bash
# Builds the packages into build/packages/: the Linux .deb and the Win64 .zip, each from a
# Release build of the modules alone (build/package-linux, build/package-win64), and holds
# the .deb to lintian: no error, no warning.
# Usage: tools/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

jobs=${ZORVANEL_JOBS:-4}
out=$PWD/build/packages
mkdir -p "$out"
for platform in linux win64; do
  build=build/package-$platform
  options=()
  [ "$platform" = win64 ] && options=(--toolchain cmake/mingw-w64.cmake)
  # The .deb installs under /usr, where GNUInstallDirs takes Debian's multiarch folders
  # (lib/x86_64-linux-gnu/): no ldconfig for the modules, pkg-config's own folder.
  [ "$platform" = linux ] && options=(-DCMAKE_INSTALL_PREFIX=/usr)
  echo "== package $platform"
  cmake -S . -B "$build" --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release -DZORVANEL_BUILD_TESTS=OFF \
    "${options[@]}" >/dev/null
  cmake --build "$build" -j "$jobs"
  (cd "$build" && cpack -B "$out" >/dev/null)
done
rm -rf "$out/_CPack_Packages"
ls -1 "$out"
echo "== lintian"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package-linux/CMakeCache.txt)
report=$(lintian --fail-on error,warning "$out/zorvanel_${version}_amd64.deb" 2>&1 |
  grep -v '^running with root privileges' || true)
if [ -n "$report" ] && echo "$report" | grep -q '^[EW]:'; then
  echo "$report" >&2
  echo "package: lintian finds errors or warnings in the .deb" >&2
  exit 1
fi
[ -z "$report" ] || echo "$report"

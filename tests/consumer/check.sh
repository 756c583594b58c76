#!/usr/bin/env bash
# A host developer's view of the packages tools/package.sh built: install into a scratch
# prefix and build the tiny C host of this folder against it with find_package and with
# pkg-config; unpack the .deb (dpkg -x), check its files and dependencies and build the
# host against it; check the files of the Win64 zip, unpack it and run the same host,
# cross-built with mingw, under Wine against it. Each host
# loads the installed module by its installed path and calls Identity and GetTypOp.
# Usage: tests/consumer/check.sh   (after tools/package.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
source=$PWD/tests/consumer
packages=$PWD/build/packages
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package-linux/CMakeCache.txt)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

host() {  # host <name> <configure arguments...>: configures and builds the tiny host
  local name=$1
  shift
  cmake -S "$source" -B "$scratch/$name" -DCONSUMER_EXPECTED_VERSION="$version" "$@" >/dev/null
  cmake --build "$scratch/$name" >/dev/null
}

echo "== consumer: cmake --install, find_package and pkg-config"
cmake --install build/package-linux --prefix "$scratch/prefix" >/dev/null
host find-package -DCMAKE_PREFIX_PATH="$scratch/prefix"
"$scratch/find-package/consumer"
# The package build installs under /usr: GNUInstallDirs' multiarch library folder.
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' build/package-linux/CMakeCache.txt)
PKG_CONFIG_PATH="$scratch/prefix/$libdir/pkgconfig" host pkg-config -DCONSUMER_PKG_CONFIG=ON
"$scratch/pkg-config/consumer"

# The installed tool finds the modules of its own install, from any current directory.
examples=$PWD/examples
tool_info() {  # tool_info <command...>: the info of the example zone, with no module folder named
  (cd "$scratch" && env -u ZORVANEL_MODULE_DIR "$@" info "$examples/triangle.zone" >/dev/null)
}
tool_info "$scratch/prefix/bin/zorvanel-host"

echo "== consumer: the .deb"
deb=$packages/zorvanel_${version}_amd64.deb
dpkg -x "$deb" "$scratch/root"
(cd "$scratch/root" && find . -type f -o -type l) | LC_ALL=C sort >"$scratch/deb_files.txt"
grep -v '^#' "$source/deb_files.txt" | diff -u - "$scratch/deb_files.txt"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libc6 libstdc++6; do
  [[ ", $depends," == *", $needed "* ]] || { echo "the .deb does not depend on $needed" >&2; exit 1; }
done
host deb -DCMAKE_PREFIX_PATH="$scratch/root/usr"
"$scratch/deb/consumer"
tool_info "$scratch/root/usr/bin/zorvanel-host"

echo "== consumer: the Win64 zip under Wine"
zip=$packages/zorvanel-$version-win64.zip
cmake -E tar tf "$zip" | grep -v '/$' | LC_ALL=C sort >"$scratch/zip_files.txt"
grep -v '^#' "$source/zip_files.txt" | sed "s/@VERSION@/$version/" | diff -u - "$scratch/zip_files.txt"
mkdir "$scratch/zip"
(cd "$scratch/zip" && cmake -E tar xf "$zip")
unpacked=$scratch/zip/zorvanel-$version-win64
host mingw --toolchain "$PWD/cmake/mingw-w64.cmake" -DCMAKE_PREFIX_PATH="$unpacked"
export ZORVANEL_WINE_BUILD_DIR=$PWD/build/package-win64
tools/wine-run.sh --start-server  # creates the prefix once, quietly
status=0
tools/wine-run.sh "$scratch/mingw/consumer.exe" "Z:$unpacked/lib/zorvanel/Zorvanel.dll" || status=1
tool_info "$PWD/tools/wine-run.sh" "$unpacked/bin/zorvanel-host.exe" || status=1
tools/wine-run.sh --stop-server
exit $status

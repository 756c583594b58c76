#!/usr/bin/env bash
# Installs what building and testing need, when it is missing (Debian; run as root).
set -euo pipefail
packages=(cmake make g++ clang googletest libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev
          clang-format g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 wine64
          libpng-dev libcairo2-dev pkgconf libmpfr-dev fonts-dejavu-core dpkg-dev
          libx11-dev xvfb xdotool imagemagick ngspice libngspice0-dev libclang-rt-dev
          # The host kit: Free Pascal, with the sources of its Win64 units.
          fp-compiler fp-units-rtl fpc-source
          # The windows' texts on Linux: Pango on Cairo (its headers, the libraries loaded at
          # run time) and fonts for every script of the 13 languages (CJK, Devanagari, Arabic,
          # Hebrew among them).
          libpango1.0-dev libpangocairo-1.0-0 fonts-noto-core fonts-noto-cjk
          # fc-scan: the live test that checks which font files hold each language.
          fontconfig)
# The .deb's check in tools/package.sh.
packages+=(lintian)
# The benchmark's instruction counts (tools/bench.sh).
packages+=(valgrind)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

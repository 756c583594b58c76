#!/usr/bin/env bash
# The fit test of every text again on a Windows desktop at another resolution: a Wine
# prefix of its own whose desktop is at DPI (LogPixels), so that the dialog font, the
# controls' rooms and the floors are all measured at that scale.
# Usage: fit_at_dpi.sh DPI TEST_EXE PREFIX_DIR
set -euo pipefail
dpi=$1
test_exe=$2
export WINEPREFIX=$3
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
here=$(cd "$(dirname "$0")" && pwd)
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
server=$(command -v wineserver || echo /usr/lib/wine/wineserver)
trap '"$server" -k >/dev/null 2>&1 || true' EXIT
mkdir -p "$WINEPREFIX"
"$server" -p </dev/null >/dev/null 2>&1 || true
"$wine" cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
"$here/../../../tools/wine-fonts.sh" "$wine" || true
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
  </dev/null >/dev/null 2>&1
"$wine" "$test_exe"

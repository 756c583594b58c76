#!/usr/bin/env bash
# The fit test of every text again on a Windows desktop at another resolution: a Wine
# prefix of its own whose desktop is at DPI (LogPixels), so that the dialog font, the
# controls' rooms and the floors are all measured at that scale.
# Usage: fit_at_dpi.sh DPI TEST_EXE PREFIX_DIR
set -euo pipefail
dpi=$1
test_exe=$2
export WINEPREFIX=$3
wine_run=$(cd "$(dirname "$0")/../../../tools" && pwd)/wine-run.sh
trap '"$wine_run" --stop-server' EXIT
"$wine_run" --start-server
"$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
  </dev/null >/dev/null 2>&1
"$wine_run" "$test_exe"

#!/usr/bin/env bash
# Runs a Win64 test program under Wine with a prefix kept in the build tree, so that the
# prefix is created once and a persistent wineserver serves every test of a run.
set -euo pipefail
build_dir=${ZORVANEL_WINE_BUILD_DIR:-$PWD}
while [ ! -f "$build_dir/CMakeCache.txt" ] && [ "$build_dir" != / ]; do build_dir=$(dirname "$build_dir"); done
export WINEPREFIX=${WINEPREFIX:-$build_dir/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
loader=$(command -v wine64 || echo /usr/lib/wine/wine64)
if [ "${1:-}" = "--start-server" ]; then
  mkdir -p "$WINEPREFIX"
  server=$(command -v wineserver || echo /usr/lib/wine/wineserver)
  # The server and the services it starts outlive this script: keep them off our output,
  # or whoever reads it (CTest) waits for them.
  "$server" -p </dev/null >/dev/null 2>&1 || true  # already running: fine
  "$loader" cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
  # Every language's script in the windows' texts (their fit is measured under Wine).
  "$(dirname "$0")/wine-fonts.sh" "$loader" || true
  exit 0
fi
if [ "${1:-}" = "--stop-server" ]; then
  server=$(command -v wineserver || echo /usr/lib/wine/wineserver)
  "$server" -k </dev/null >/dev/null 2>&1 || true
  exit 0
fi
exec "$loader" "$@"

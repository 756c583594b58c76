#!/usr/bin/env bash
# A virtual X server for the tests of real windows (the Linux display, and Wine's windows),
# one per build tree, so that build trees tested at the same time never share a screen.
#   tools/xvfb.sh --start BUILD_DIR        starts it (a free display number) unless running
#   tools/xvfb.sh --stop BUILD_DIR         stops it
#   tools/xvfb.sh --run BUILD_DIR CMD...   runs CMD with DISPLAY naming it
# The screen is 1024x768 at 24 bits unless ZORVANEL_XVFB_SCREEN says another
# (WIDTHxHEIGHTxDEPTH). The tests sharing it take the CTest resource lock
# "xvfb", so only one window at a time is on screen.
set -euo pipefail
action=${1:?usage: xvfb.sh --start|--stop|--run BUILD_DIR [CMD...]}
dir=${2:?usage: xvfb.sh --start|--stop|--run BUILD_DIR [CMD...]}
shift 2
state=$dir/xvfb
mkdir -p "$state"

running() {
  [ -s "$state/pid" ] && kill -0 "$(cat "$state/pid")" 2>/dev/null
}

case $action in
  --start)
    running && exit 0
    rm -f "$state/display"
    # -displayfd: the server writes its display number once it takes connections. Its
    # output stays off ours, or whoever reads it (CTest) waits for the server.
    setsid Xvfb -displayfd 3 -screen 0 "${ZORVANEL_XVFB_SCREEN:-1024x768x24}" -nolisten tcp \
      3>"$state/display" </dev/null >"$state/log" 2>&1 &
    echo $! >"$state/pid"
    for _ in $(seq 200); do
      [ -s "$state/display" ] && exit 0
      running || break
      sleep 0.05
    done
    echo "xvfb: the server did not start (see $state/log)" >&2
    exit 1
    ;;
  --stop)
    if running; then kill "$(cat "$state/pid")"; fi
    rm -f "$state/pid" "$state/display"
    ;;
  --run)
    [ -s "$state/display" ] || { echo "xvfb: not started for $dir" >&2; exit 1; }
    DISPLAY=:$(tr -d '[:space:]' <"$state/display") exec "$@"
    ;;
  *)
    echo "xvfb: unknown action $action" >&2
    exit 2
    ;;
esac

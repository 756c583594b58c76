# What the Win64 live test scripts share (sourced, not run).

# The windows' captions are UTF-8 (Arabic, Japanese...): xdotool finds a window by such a
# name only under a UTF-8 locale, whatever locale the caller runs in (none, on a bare
# machine).
export LC_ALL=C.UTF-8

# Wine quiet and without the components the tests never use; the sourcing script sets
# WINEPREFIX (each has a prefix of its own, its desktop on our display).
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
server=$(command -v wineserver || echo /usr/lib/wine/wineserver)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits up to $2 seconds for the file $1 (a window shown, a host finished).
wait_for() {
  local tries=$(($2 * 10))
  while [ ! -s "$1" ]; do
    tries=$((tries - 1))
    [ $tries -gt 0 ] || return 1
    sleep 0.1
  done
}

# The build tree's Xvfb (tools/xvfb.sh, started by the CTest fixture xvfb) is our display.
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run under tools/xvfb.sh --run BUILD_DIR"

#!/usr/bin/env bash
# The Win64 windows in French, German and Arabic under Wine on the build tree's Xvfb:
# each shown by zorvanel-live-host through MakeCompo, photographed (its client area, as
# docs/ shows it), then closed by Escape, which closes as the close box does: nothing
# validated, the owner enabled again.
# Usage: tools/xvfb.sh --run BUILD_DIR screens_test.sh HOST_EXE OUTDIR
set -euo pipefail
host=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

# The live tests' prefix (live_test.sh): its wineserver and desktop on our display.
export WINEPREFIX=${ZORVANEL_WINE_PREFIX_ROOT:-$out/..}/wineprefix-live

# fail, wait_for, the Wine commands and the display check
. "$(dirname "$0")/live_common.sh"

# Every language's script, as on Windows: the dialog font linked to fonts that hold them.
"$(dirname "$0")/../../tools/wine-fonts.sh" "$wine"
hostpid=
cleanup() {
  [ -n "$hostpid" ] && kill "$hostpid" 2>/dev/null
  WINEPREFIX=$WINEPREFIX "$server" -k >/dev/null 2>&1 || true
}
trap cleanup EXIT
xdotool mousemove 0 0

value() {  # DIR KEY
  awk -v key="$2" '$1 == key { $1 = ""; sub(/^ /, ""); print; exit }' "$1/window.txt"
}

for case in "12 fr" "7 de" "1 ar"; do
  read -r language code <<<"$case"
  for mode in time phasor; do
    got=$out/$code-$mode
    mkdir -p "$got"
    "$wine" "$host" "$language" "$mode" "$got" >"$got/host.log" 2>&1 &
    hostpid=$!
    wait_for "$got/window.txt" 90 || fail "$code $mode: no window appeared: $(cat "$got/host.log")"
    id=$(xdotool search --onlyvisible --name "$(value "$got" caption)" | head -1 || true)
    [ -n "$id" ] || fail "$code $mode: no X window named $(value "$got" caption)"
    xdotool windowfocus --sync "$id"
    # The window drawn whole: two screenshots alike.
    read -r cx cy cw ch <<<"$(value "$got" client)"
    previous=
    for _ in $(seq 50); do
      import -window root "$got/window.png"
      convert "$got/window.png" -crop "${cw}x$ch+$cx+$cy" +repage -alpha off "$got/client.png"
      sum=$(md5sum <"$got/client.png")
      [ "$sum" = "$previous" ] && break
      previous=$sum
      sleep 0.2
    done
    name=editor
    [ "$mode" = phasor ] && name=dialog
    cp "$got/client.png" "$out/$name-win64-$code.png"
    xdotool key Escape
    wait_for "$got/result.txt" 30 || fail "$code $mode: Escape did not close the window"
    wait "$hostpid" || fail "$code $mode: the host failed: $(cat "$got/host.log")"
    hostpid=
    grep -qx 'validated 0' "$got/result.txt" || fail "$code $mode: closed by Escape, yet validated"
    grep -qx 'owner-enabled 1' "$got/result.txt" || fail "$code $mode: the owner stays disabled"
  done
done
echo "screenshots in $out"

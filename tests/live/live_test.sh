#!/usr/bin/env bash
# Tests in a real window: the Win64 library under Wine on the build tree's Xvfb display,
# driven by real clicks and keys (xdotool) and checked on screenshots (ImageMagick)
# against what the script display computes for the same input.
# Usage: tools/xvfb.sh --run BUILD_DIR live_test.sh editor|dialog HOST_EXE OUTDIR
set -euo pipefail
case=$1
host=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
here=$(cd "$(dirname "$0")" && pwd)

# A prefix of our own: its wineserver and desktop are started on our display, not on the
# display-less server the other Win64 tests share.
# The windows at twice the scale get a prefix of their own, its desktop at 192 dpi.
prefix=wineprefix-live
[ "$case" = scaled ] && prefix=wineprefix-live-192
export WINEPREFIX=${ZORVANEL_WINE_PREFIX_ROOT:-$out/..}/$prefix

# fail, wait_for, the Wine commands and the display check
. "$(dirname "$0")/live_common.sh"

hostpid=
cleanup() {
  [ -n "$hostpid" ] && kill "$hostpid" 2>/dev/null
  WINEPREFIX=$WINEPREFIX "$server" -k >/dev/null 2>&1 || true
}
trap cleanup EXIT
# Out of every window's way, so that no pointer movement reaches the screen picture.
xdotool mousemove 0 0

# The host under the script display: the pictures and zone the same input gives.
scripted() {  # LANGUAGE MODE DIR SCRIPT-LINES
  mkdir -p "$3"
  printf '%s\n' "$4" >"$3/run.ui"
  ZORVANEL_UI_SCRIPT=$3/run.ui "$wine" "$host" "$1" "$2" "$3" >"$3/host.log" 2>&1 ||
    fail "scripted host: $(cat "$3/host.log")"
}

# The host with a real window; returns once the window is shown.
live() {  # LANGUAGE MODE DIR
  mkdir -p "$3"
  "$wine" "$host" "$1" "$2" "$3" >"$3/host.log" 2>&1 &
  hostpid=$!
  wait_for "$3/window.txt" 90 || fail "no window appeared: $(cat "$3/host.log")"
}

finished() {  # DIR
  wait_for "$1/result.txt" 30 || fail "the window did not close"
  wait "$hostpid" || fail "the host failed: $(cat "$1/host.log")"
  hostpid=
}

value() {  # DIR KEY
  awk -v key="$2" '$1 == key { $1 = ""; sub(/^ /, ""); print; exit }' "$1/window.txt"
}

# The window as Windows has it: owned and modal, above the others, fixed single border
# with the close box only, the client area of the definition, centred on the screen.
check_window() {  # DIR CLIENT-WIDTH CLIENT-HEIGHT
  for flag in owned:1 owner-enabled:0 topmost:1 sizable:0 minmax:0 sysmenu:1; do
    [ "$(value "$1" "${flag%%:*}")" = "${flag##*:}" ] || fail "window: ${flag%%:*} is not ${flag##*:}"
  done
  read -r sw sh <<<"$(value "$1" screen)"
  read -r fx fy fw fh <<<"$(value "$1" frame)"
  read -r cx cy cw ch <<<"$(value "$1" client)"
  [ "$cw $ch" = "$2 $3" ] || fail "client area $cw x $ch, not $2 x $3"
  [ "$fx $fy" = "$(((sw - fw) / 2)) $(((sh - fh) / 2))" ] || fail "window at $fx,$fy is not centred"
  # The X window shows the client area where Windows placed it.
  local id
  id=$(xdotool search --onlyvisible --name "$(value "$1" caption)" | head -1 || true)
  [ -n "$id" ] || fail "no X window named $(value "$1" caption)"
  xdotool getwindowgeometry "$id" >"$1/geometry.txt"
  grep -q "Position: $cx,$cy " "$1/geometry.txt" || fail "X window not at $cx,$cy: $(cat "$1/geometry.txt")"
  grep -q "Geometry: ${cw}x$ch" "$1/geometry.txt" || fail "X window not ${cw}x$ch"
  echo "$id"
}

has_child() {  # DIR TEXT
  grep -qxF "child $2" "$1/window.txt" || fail "no control shows \"$2\""
}

# Where Windows put the control NAME: LEFT TOP WIDTH HEIGHT in client coordinates.
control() {  # DIR NAME
  local at
  at=$(awk -v name="$2" '$1 == "control" && $2 == name { print $3, $4, $5, $6; exit }' "$1/window.txt")
  [ -n "$at" ] || fail "no control $2 in the window"
  echo "$at"
}

# Every control where the definition puts it, twice as far and twice as large (a drop-down
# list's height, "-", is the system's: its closed field as high as its font).
check_doubled() {  # DIR
  local name left top width height l t w h
  while read -r _ name left top width height; do
    read -r l t w h <<<"$(control "$1" "$name")"
    [ "$l $t $w" = "$((2 * left)) $((2 * top)) $((2 * width))" ] &&
      { [ "$height" = - ] || [ "$h" = $((2 * height)) ]; } ||
      fail "$name at $l $t $w $h, not twice $left $top $width $height"
  done < <(grep '^defined ' "$1/window.txt")
}

# Moves the pointer to (X, Y) of the control NAME, its middle without them.
point() {  # DIR NAME [X Y]
  read -r cx cy _ <<<"$(value "$1" client)"
  read -r left top width height <<<"$(control "$1" "$2")"
  xdotool mousemove $((cx + left + ${3:-$((width / 2))})) $((cy + top + ${4:-$((height / 2))}))
}

# Clicks the control NAME, in its middle or at (X, Y) of it.
click() {  # DIR NAME [X Y]
  point "$@"
  xdotool click 1
}

# Clicks a masked field and types KEYS from its first position: the mask's literals
# come by themselves.
fill() {  # DIR NAME KEYS
  click "$1" "$2"
  xdotool key Home type --delay 20 -- "$3"
}

# Waits for the message box the window opens and checks it against the one the scripted
# run logged ("...: message box "TITLE": TEXT").
expect_box() {  # DIR SCRIPTED-DIR
  wait_for "$1/box.txt" 20 || fail "no message box appeared"
  local logged title text
  logged=$(grep -m1 ': message box "' "$2/host.log") || fail "the scripted run showed no message box"
  logged=${logged%$'\r'}  # the Windows C runtime ends its lines with CR LF
  title=${logged#*: message box \"}
  title=${title%%\": *}
  text=${logged#*\": }
  grep -qxF "title $title" "$1/box.txt" || fail "the box is not titled \"$title\": $(cat "$1/box.txt")"
  grep -qxF "child $text" "$1/box.txt" || fail "the box does not say \"$text\": $(cat "$1/box.txt")"
}

# Takes screenshots until the screen picture (371 by 328 at the client's origin, times
# SCALE) equals the expected PNG (each of its pixels a SCALE by SCALE block), or 10 seconds
# have passed.
screen_equals() {  # DIR EXPECTED NAME [SCALE]
  read -r cx cy _ <<<"$(value "$1" client)"
  local scale=${4:-1}
  convert "$2" -sample $((100 * scale))% -alpha off "$1/$3-expected.png"
  local tries=50 differ
  while :; do
    import -window root "$1/$3-window.png"
    convert "$1/$3-window.png" -crop $((371 * scale))x$((328 * scale))+"$cx"+"$cy" +repage -alpha off "$1/$3-screen.png"
    differ=$(compare -metric AE "$1/$3-screen.png" "$1/$3-expected.png" "$1/$3-diff.png" 2>&1 || true)
    [ "$differ" = 0 ] && return 0
    tries=$((tries - 1))
    [ $tries -gt 0 ] || fail "$3: $differ pixels of the screen differ from the model's canvas ($1/$3-diff.png)"
    sleep 0.2
  done
}


trim() {
  local text=${1%$'\r'}
  text=${text#"${text%%[![:space:]]*}"}
  echo "${text%"${text##*[![:space:]]}"}"
}

# The edit NAME as the host last reported it: "NAME CARET ANCHOR X0,...,Xn TEXT". Asks the
# host again until TEXT is WANT (input still on its way) or 5 seconds have passed.
field() {  # DIR NAME [WANT]
  local tries=50 line
  while :; do
    rm -f "$1/fields.txt"
    touch "$1/ask-fields"
    wait_for "$1/fields.txt" 10 || fail "the host does not report its fields"
    line=$(awk -v name="$2" '$1 == name { print; exit }' "$1/fields.txt")
    line=${line%$'\r'}
    [ -n "$line" ] || fail "no edit $2 in the window"
    [ -z "${3:-}" ] && break
    [ "$(cut -d' ' -f5- <<<"$line")" = "$3" ] && break
    tries=$((tries - 1))
    [ $tries -gt 0 ] || break
    sleep 0.1
  done
  echo "$line"
}

# Whether the caret shows in the edit NAME at the client's x X: Windows inverts the
# pixels under it, over the font's whole height, so a column at X-2..X+1 holds a run of at
# least 12 pixels that are not the field's background, taller than any character of the
# field's font. It blinks: screenshots are taken for up to 2 seconds.
caret_shown() {  # DIR NAME X
  read -r cx cy _ <<<"$(value "$1" client)"
  read -r left top width height <<<"$(control "$1" "$2")"
  local tries=20 x background
  while [ $tries -gt 0 ]; do
    import -window root "$1/caret.png"
    background=$(convert "$1/caret.png" -crop "1x1+$((cx + left + 3))+$((cy + top + 3))" +repage \
      txt:- | awk 'NR == 2 { print $3 }')
    for x in $(($3 - 2)) $(($3 - 1)) $3 $(($3 + 1)); do
      convert "$1/caret.png" -crop "1x$((height - 4))+$((cx + x))+$((cy + top + 2))" +repage txt:- |
        awk -v clear="$background" 'NR > 1 { run = $3 != clear ? run + 1 : 0; if (run > best) best = run }
                                    END { exit best >= 12 ? 0 : 1 }' && return 0
    done
    tries=$((tries - 1))
    sleep 0.1
  done
  return 1
}

case $case in
  typing)
    # The key sequences of tests/toolkit/typing_cases.txt typed for real, clicks included,
    # into the editor's coefficient and time fields: the texts and carets the typing model
    # gives, as the X11 display's live test finds them; the caret drawn.
    cases=${ZORVANEL_TYPING_CASES:?the typing cases file}
    got=$out/typing
    live 12 time "$got"
    id=$(check_window "$got" 669 455)
    xdotool windowfocus --sync "$id"
    read -r cx cy _ <<<"$(value "$got" client)"
    number=0
    while IFS='|' read -r name before steps after caret; do
      number=$((number + 1))
      name=$(trim "$name")
      case $name in '' | '#'*) continue ;; esac
      before=$(trim "$before")
      after=$(trim "$after")
      caret=$(trim "$caret")
      steps=$(trim "$steps")
      line=$(field "$got" "$name" "$before")
      [ "$(cut -d' ' -f5- <<<"$line")" = "$before" ] || fail "line $number: $name holds $line, not $before"
      for step in $steps; do
        if [ "${step:0:1}" = @ ]; then
          IFS=, read -r -a xs <<<"$(cut -d' ' -f4 <<<"$(field "$got" "$name")")"
          read -r left top width height <<<"$(control "$got" "$name")"
          xdotool mousemove $((cx + ${xs[${step:1}]} + 1)) $((cy + top + height / 2)) click 1
        else
          xdotool key --delay 30 "$step"
        fi
      done
      line=$(field "$got" "$name" "$after")
      read -r _ got_caret got_anchor xlist text <<<"$line"
      [ "$text" = "$after" ] || fail "line $number: $name reads \"$text\", not \"$after\""
      [ "$got_caret $got_anchor" = "$caret $caret" ] || fail "line $number: the caret at $got_caret-$got_anchor, not $caret"
      case $steps in *Tab) continue ;; esac
      IFS=, read -r -a xs <<<"$xlist"
      xdotool mousemove 0 0
      caret_shown "$got" "$name" "${xs[$caret]}" || fail "line $number: no caret drawn in $name ($got/caret.png)"
    done <"$cases"
    cp "$got/caret.png" "$out/typing-win64.png"
    xdotool windowfocus --sync "$id" key alt+F4
    finished "$got"
    ;;
  keys)
    # Keyboard only. The editor, French: 1.5 in g (focused at opening), Tab, 2e-3 in a,
    # then Alt with the underlined letters of Calculer, Enregistrer and Valider. The
    # dialog, English: Tab along the tab order, the amplitude and the resistance typed,
    # Shift+Tab back to the box, Space, Enter. Each zone the one a UI script gives.
    want=$out/expected-editor
    scripted 12 time "$want" "type g 1.5
type a 2e-3
click Calculer
click Enregistrer
click Valider"
    grep -qx 'validated 1' "$want/result.txt" || fail "the scripted editor did not validate"
    got=$out/editor
    live 12 time "$got"
    id=$(check_window "$got" 669 455)
    xdotool windowfocus --sync "$id"
    xdotool type --delay 30 "1.5"
    xdotool key --delay 30 Tab
    xdotool type --delay 30 "2e-3"
    xdotool key --delay 100 alt+c alt+e alt+v
    finished "$got"
    grep -qx 'validated 1' "$got/result.txt" || fail "the editor did not validate"
    cmp "$got/zone.bin" "$want/zone.bin" || fail "the editor's zone differs from the scripted one"

    want=$out/expected-dialog
    scripted 9 phasor "$want" "type Er 2,5
type Eri 50
click CheckGen2
key enter"
    got=$out/dialog
    live 9 phasor "$got"
    id=$(check_window "$got" 316 101)
    xdotool windowfocus --sync "$id" key --delay 30 Tab Tab Tab Tab type --delay 30 "2,5"
    xdotool key --delay 30 Tab type --delay 30 "50"
    xdotool key --delay 30 shift+Tab shift+Tab shift+Tab shift+Tab space Return
    finished "$got"
    grep -qx 'validated 1' "$got/result.txt" || fail "the dialog did not validate"
    cmp "$got/zone.bin" "$want/zone.bin" || fail "the dialog's zone differs from the scripted one"
    ;;
  editor)
    # French: open, turn both knobs (a drag, the wheel), type the levels and the end of a
    # triangle from its shape button, then one formula segment (1.5 sin(X) to the end of
    # the screen) with a coefficient out of range on the way, computed, stored, validated;
    # every step against the script display. At 1 µs a division the triangle takes the
    # first five divisions.
    want=$out/expected
    lines="save screen Image1 $want/open.png
turn CurRotaS 50
turn CurRotaS 83"
    for n in 1 2 3 4 5 6 7; do lines="$lines
turn CurRotaI $n"; done
    lines="$lines
save screen Image1 $want/knobs.png
type T2 00:00:00:000005000
type VHaut +2,0000e+0
type VBas -2,0000e+0
click Triangle
save screen Image1 $want/triangle.png
type b +1,0000e10
type g +1,5000e+0
type a +1,0000e+0
type e +1,0000e+0
select ComboBox2 4
type T2 00:00:00:000010000
click Calculer
click Enregistrer
save screen Image1 $want/segment.png
click Valider"
    scripted 12 time "$want" "$lines"
    grep -qx 'values 30' "$want/result.txt" || fail "the scripted run did not store three segments"

    got=$out/fr
    live 12 time "$got"
    id=$(check_window "$got" 669 455)
    xdotool windowfocus --sync "$id"
    has_child "$got" "&Calculer"
    has_child "$got" " Curseurs "
    has_child "$got" "Réinitialiser FONC"
    screen_equals "$got" "$want/open.png" open
    # CurRotaS pressed at the top (50) and dragged to the right (83); CurRotaI turned by
    # seven notches of the wheel.
    point "$got" CurRotaS 26 6
    xdotool mousedown 1
    point "$got" CurRotaS 46 26
    xdotool mouseup 1
    point "$got" CurRotaI
    xdotool click --repeat 7 --delay 30 4
    screen_equals "$got" "$want/knobs.png" knobs
    fill "$got" T2 000000000005000
    fill "$got" VHaut +20000+0
    fill "$got" VBas -20000+0
    click "$got" Triangle
    screen_equals "$got" "$want/triangle.png" triangle
    fill "$got" b +1000010
    fill "$got" g +15000+0
    fill "$got" a +10000+0
    fill "$got" e +10000+0
    # The list opens under the click; Down moves along it and Enter closes it on Sin.
    click "$got" ComboBox2 49 10
    xdotool key --delay 50 Down Down Down Down Return
    fill "$got" T2 000000000010000
    # Calculer refuses b in a message box, dismissed by Enter, and computes with 0.
    click "$got" Calculer
    expect_box "$got" "$want"
    import -window root "$got/box-window.png"
    xdotool key Return
    wait_for "$got/box-closed.txt" 20 || fail "the message box stays open"
    click "$got" Enregistrer
    screen_equals "$got" "$want/segment.png" segment
    # The window's client area, as docs/editor-win64.png shows it.
    read -r cx cy cw ch <<<"$(value "$got" client)"
    convert "$got/segment-window.png" -crop "${cw}x$ch+$cx+$cy" +repage "$out/editor-win64.png"
    click "$got" Valider
    finished "$got"
    grep -qx 'validated 1' "$got/result.txt" || fail "Valider did not validate"
    grep -qx 'owner-enabled 1' "$got/result.txt" || fail "the owner stays disabled"
    cmp <(head -1 "$got/result.txt") <(head -1 "$want/result.txt") ||
      fail "validated differs from the scripted run"
    cmp "$got/zone.bin" "$want/zone.bin" || fail "the zone differs from the scripted one"

    # English: the captions, and the close box (Alt+F4) closes unvalidated.
    got=$out/en
    live 9 time "$got"
    id=$(check_window "$got" 669 455)
    has_child "$got" "&Calculate"
    has_child "$got" " Cursors "
    xdotool windowfocus --sync "$id" key alt+F4
    finished "$got"
    grep -qx 'validated 0' "$got/result.txt" || fail "closed, yet validated"
    grep -qx 'owner-enabled 1' "$got/result.txt" || fail "the owner stays disabled"
    ;;
  dialog)
    # English: Tab along the tab order to the amplitude and the resistance, type them,
    # check the sense with the mouse, Enter on the default button.
    want=$out/expected
    scripted 9 phasor "$want" "type Er 2.5
type Eri 50
click CheckGen2
key enter"
    grep -q '^validated 1' "$want/result.txt" || fail "the scripted run did not validate: $(cat "$want/host.log")"
    got=$out/en
    live 9 phasor "$got"
    id=$(check_window "$got" 316 101)
    has_child "$got" "O&k"
    has_child "$got" "Internal R"
    xdotool windowfocus --sync "$id" key --delay 30 Tab Tab Tab Tab type --delay 20 "2.5"
    xdotool key --delay 30 Tab type --delay 20 "50"
    click "$got" CheckGen2 11 8
    xdotool key Return
    finished "$got"
    grep -qx 'validated 1' "$got/result.txt" || fail "not validated"
    grep -qx 'owner-enabled 1' "$got/result.txt" || fail "the owner stays disabled"
    cmp "$got/zone.bin" "$want/zone.bin" || fail "the zone differs from the scripted one"
    ;;
  scaled)
    # At 192 dpi (LogPixels): the editor and the dialog twice their size, every control
    # where the definition puts it times two; the editor's screen the model's, each of its
    # pixels a 2 by 2 block, after the knobs and a triangle entered where the controls are;
    # both validated with the zone the script display gives.
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f \
      >"$out/reg.log" 2>&1 || fail "cannot set the prefix's dpi: $(cat "$out/reg.log")"
    want=$out/expected
    scripted 12 time "$want" "save screen Image1 $want/open.png
turn CurRotaS 50
turn CurRotaS 83
type T2 00:00:00:000005000
type VHaut +2,0000e+0
type VBas -2,0000e+0
click Triangle
save screen Image1 $want/triangle.png
click Valider"
    got=$out/fr
    live 12 time "$got"
    id=$(check_window "$got" 1338 910)
    [ "$(value "$got" dpi)" = 192 ] || fail "the window's dpi is $(value "$got" dpi), not 192"
    check_doubled "$got"
    xdotool windowfocus --sync "$id"
    screen_equals "$got" "$want/open.png" open 2
    point "$got" CurRotaS 52 12
    xdotool mousedown 1
    point "$got" CurRotaS 92 52
    xdotool mouseup 1
    fill "$got" T2 000000000005000
    fill "$got" VHaut +20000+0
    fill "$got" VBas -20000+0
    click "$got" Triangle
    screen_equals "$got" "$want/triangle.png" triangle 2
    read -r cx cy cw ch <<<"$(value "$got" client)"
    convert "$got/triangle-window.png" -crop "${cw}x$ch+$cx+$cy" +repage "$out/editor-win64-200.png"
    click "$got" Valider
    finished "$got"
    grep -qx 'validated 1' "$got/result.txt" || fail "Valider did not validate"
    cmp "$got/zone.bin" "$want/zone.bin" || fail "the zone differs from the scripted one"
    # The host's thread unaware before and after: only the library's windows were not.
    grep -qx 'awareness 0 0' "$got/result.txt" ||
      fail "the host's DPI awareness changed: $(grep awareness "$got/result.txt")"

    want=$out/expected-dialog
    scripted 9 phasor "$want" "type Er 2.5
type Eri 50
click CheckGen2
key enter"
    got=$out/en
    live 9 phasor "$got"
    id=$(check_window "$got" 632 202)
    check_doubled "$got"
    xdotool windowfocus --sync "$id" key --delay 30 Tab Tab Tab Tab type --delay 20 "2.5"
    xdotool key --delay 30 Tab type --delay 20 "50"
    click "$got" CheckGen2 22 16
    read -r cx cy cw ch <<<"$(value "$got" client)"
    import -window root "$got/window.png"
    convert "$got/window.png" -crop "${cw}x$ch+$cx+$cy" +repage "$out/dialog-win64-200.png"
    xdotool key Return
    finished "$got"
    grep -qx 'validated 1' "$got/result.txt" || fail "not validated"
    cmp "$got/zone.bin" "$want/zone.bin" || fail "the zone differs from the scripted one"
    ;;
  *)
    fail "unknown case $case"
    ;;
esac
echo "live $case: passed"

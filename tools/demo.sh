#!/usr/bin/env bash
# The main job: installs what is missing, builds everything (the Linux preset), then runs
# a time-domain example end to end with zorvanel-host as a user would: the source is
# built in the editor by the UI script examples/shapes.ui (a triangle then a sine from the
# ready-made shapes, the editor's screen saved), validated, shown, and simulated over
# three passes in endless cycle into a CSV file and a plot. A phasor source placed through
# the dialog by examples/phasor.ui follows. Says where the files are.
# Usage: tools/demo.sh [language]   (a code or a Windows language number: en 9, fr 12, ...)
#        tools/demo.sh --live [language]   the editor opens for you on the X display of
#        DISPLAY instead of the scripts: the waveform you validate is shown and simulated.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
live=0
if [ "${1:-}" = --live ]; then live=1; shift; fi
language=${1:-en}
# The library's 13 languages, code and Windows primary language number: the language is
# checked before anything is built or build/demo is touched.
languages="ar 1 zh 4 de 7 en 9 es 10 fr 12 he 13 it 16 ja 17 pt 22 ru 25 id 33 hi 57"
number=""
set -- $languages
while [ $# -gt 0 ]; do
  if [ "$language" = "$1" ] || [ "$language" = "$2" ]; then number=$2; fi
  shift 2
done
if [ -z "$number" ]; then
  echo "demo: \"$language\" is not one of the library's languages: $(echo "$languages" |
    sed 's/\([a-z][a-z]\) \([0-9]*\)/\1 \2,/g; s/,$//')" >&2
  echo "usage: tools/demo.sh [language]   (a code or its number, en by default)" >&2
  exit 2
fi
tools/setup.sh
echo "== building (cmake --preset linux)"
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc)" >/dev/null
# The build's tool finds the build's modules itself.
unset ZORVANEL_MODULE_DIR
tool="$root/build/linux/tools/zorvanel-host"
out="$root/build/demo"
rm -rf "$out"
mkdir -p "$out"
cd "$out"

if [ $live = 1 ]; then
  echo "== the waveform editor, for you: build a waveform, then validate it (closing it"
  echo "   by its close box, Escape or Cancel writes nothing)"
  "$tool" edit --lang "$language" --out live.zone
  "$tool" info live.zone --lang "$language"
  "$tool" simulate live.zone --t-end 6 --step 1e-3 --csv live.csv --png live.png
  echo
  echo "== files in $out: live.zone (your source), live.csv and live.png (its current)"
  exit 0
fi

echo "== what a host sees of the module"
ZORVANEL_MODULE_DIR="$root/build/linux/modules" "$root/build/linux/tools/zorvanel-demo" "$number"

echo
echo "== time-domain source: built in the editor by examples/shapes.ui"
# The script saves the editor's screen as shapes-screen.png before it validates.
"$tool" edit --lang "$language" --script "$root/examples/shapes.ui" --out shapes.zone
"$tool" info shapes.zone --lang "$language"
# A pass is 10 divisions of 200 ms: three passes take 6 s.
"$tool" simulate shapes.zone --t-end 6 --step 1e-3 --csv shapes.csv --png shapes.png

echo
echo "== phasor source: placed through the dialog by examples/phasor.ui"
"$tool" edit --mode phasor --lang "$language" --script "$root/examples/phasor.ui" --out phasor.zone
"$tool" info phasor.zone --mode phasor --lang "$language"
"$tool" simulate phasor.zone --mode phasor --t-end 0.06 --step 1e-5 --load 50 \
  --csv phasor.csv --png phasor.png

for file in shapes.zone shapes-screen.png shapes.csv shapes.png; do
  [ -s "$file" ] || { echo "demo: $file is missing" >&2; exit 1; }
done

echo
echo "== files in $out"
echo "   shapes.zone        the validated zone (2976 bytes)"
echo "   shapes-screen.png  the editor's screen with the waveform"
echo "   shapes.csv         time and current at every step of the three passes"
echo "   shapes.png         the plot of the current against time"
echo "   phasor.*           the same for the phasor source"
ls -l "$out" | tail -n +2

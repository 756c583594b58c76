#!/usr/bin/env bash
# The main job: builds everything (the Linux preset), then runs the examples end to end
# with zorvanel-host as a user would: a phasor source placed by a UI script, shown and
# simulated over three periods; the hand-made triangle zone shown, simulated over three
# passes in endless cycle, and drawn on the editor's screen. Says where the files are.
# Usage: tools/demo.sh [language]   (a code or a Windows language number: en 9, fr 12, ...)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
language=${1:-en}
tools/setup.sh
echo "== building (cmake --preset linux)"
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc)" >/dev/null
export ZORVANEL_MODULE_DIR="$root/build/linux/modules"
tool="$root/build/linux/tools/zorvanel-host"
out="$root/build/demo"
rm -rf "$out"
mkdir -p "$out"
cd "$out"

echo "== what a host sees of the module"
"$root/build/linux/tools/zorvanel-demo" "$(case $language in fr) echo 12 ;; en) echo 9 ;; *) echo "$language" ;; esac)"

echo
echo "== phasor source: placed through the dialog by examples/phasor.ui"
"$tool" edit --mode phasor --lang "$language" --script "$root/examples/phasor.ui" --out phasor.zone
"$tool" info phasor.zone --mode phasor --lang "$language"
"$tool" simulate phasor.zone --mode phasor --t-end 0.06 --step 1e-5 --load 50 \
  --csv phasor.csv --png phasor.png

echo
echo "== time-domain source: the hand-made triangle of examples/triangle.zone, three passes"
"$tool" info "$root/examples/triangle.zone" --lang "$language"
"$tool" simulate "$root/examples/triangle.zone" --t-end 0.03 --step 1e-6 \
  --csv triangle.csv --png triangle.png
# The editor cannot validate yet (its commands come later): edit ends with exit code 4,
# after the script has saved the screen.
status=0
"$tool" edit --zone "$root/examples/triangle.zone" --lang "$language" \
  --script "$root/examples/triangle-screen.ui" --out triangle-edited.zone 2>/dev/null || status=$?
if [ "$status" -ne 4 ] && [ "$status" -ne 0 ]; then
  echo "demo: the editor session failed ($status)" >&2
  exit 1
fi
[ -f triangle-screen.png ] || { echo "demo: no editor screen picture" >&2; exit 1; }

echo
echo "== files in $out"
ls -l "$out" | tail -n +2

#!/usr/bin/env bash
# Builds Free Pascal's run-time units for Win64 from Debian's fpc-source, with the native
# x86-64 compiler (which also targets Win64, with its own assembler and linker), so that
# Pascal hosts can be cross-built for Windows and run under Wine. Debian ships no Win64
# units of its own.
# Usage: tools/fpc-win64-units.sh OUTPUT_DIR
set -euo pipefail
out=$1
compiler=$(command -v ppcx64)
rtl=/usr/share/fpcsrc/$("$compiler" -iV)/rtl
[ -d "$rtl/win64" ] || { echo "fpc-win64-units: no $rtl/win64 (Debian's fpc-source)" >&2; exit 1; }
mkdir -p "$out"
log=$out/build.log
fpc_win64() { "$compiler" -Twin64 -n -O2 -FE"$out" -FU"$out" -Fu"$out" -Fi"$rtl/inc" -Fi"$rtl/x86_64" "$@" >>"$log" 2>&1; }
: >"$log"
cd "$rtl/win64"
if ! { fpc_win64 -Us -Sg system.pp -Fi../win &&
       fpc_win64 -Fi"$rtl/objpas" "$rtl/objpas/objpas.pp" &&
       fpc_win64 -Fi"$rtl/objpas/sysutils" -Fi"$rtl/objpas/classes" -Fu"$rtl/x86_64" \
         -I"$rtl/win" -I"$rtl/objpas" -I"$rtl/win/wininc" -Fu"$rtl/win/wininc" -Fu"$rtl/win" \
         -I"$rtl/inc" -Fu"$rtl/inc" -Fu"$rtl/objpas" buildrtl.pp; }; then
  tail -20 "$log" >&2
  exit 1
fi

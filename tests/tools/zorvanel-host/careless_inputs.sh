#!/usr/bin/env bash
# zorvanel-host as a careless user runs it: each case a command line and what must come of
# it, the value the user meant or a refusal naming the file, with nothing left behind and
# no link, device or file of the user's replaced. Linux only (links, devices, signals).
# Usage: careless_inputs.sh TOOL EXAMPLES_DIR SOURCE_DIR   (ZORVANEL_MODULE_DIR unset: the
#        build's tool finds the build's modules itself)
set -uo pipefail
tool=$1
examples=$2
source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
triangle=$examples/triangle.zone
failures=0
case_name=""

fail() {
  echo "FAIL $case_name: $*" >&2
  failures=$((failures + 1))
}
# run NAME EXPECTED_CODE COMMAND...: runs it, keeps out.txt and err.txt, checks the code.
run() {
  case_name=$1
  local expected=$2
  shift 2
  "$@" >out.txt 2>err.txt
  local code=$?
  [ "$code" -eq "$expected" ] || fail "exit $code, expected $expected; stderr: $(cat err.txt)"
}
says() { grep -q -E -- "$2" "$1" || fail "$1 does not match \"$2\": $(head -c 600 "$1")"; }
absent() { for f in "$@"; do [ ! -e "$f" ] || fail "$f exists and should not"; done; }
no_partial() {
  local left
  left=$(find . -name '*.partial' | head -3)
  [ -z "$left" ] || fail "a partial file is left: $left"
}

# ---- Tables --------------------------------------------------------------------------
printf 'time;current\n0;0\n0,0001;0,5\n0,0002;1\n' >comma.csv
run decimal_comma 0 "$tool" import comma.csv --out c.zone
says out.txt "3 points from 0 to 0.0002 s"
printf '\xef\xbb\xbf0,0\n0.0001,0.5\n0.0002,1\n' >bom.csv
run byte_order_mark 0 "$tool" import bom.csv --out b.zone
says out.txt "3 points from 0 to 0.0002 s"
printf 'time,current\r\n0,0\r\n100us,500mA\r\n200u,1\r\n' >units.csv
run units_and_crlf 0 "$tool" import units.csv --out u.zone
says out.txt "3 points from 0 to 0.0002 s"
cmp -s c.zone b.zone && cmp -s c.zone u.zone || fail "the three tables give different zones"
printf 'time,current\n0,0\n0,0001,0,5\n' >ambiguous.csv
run ambiguous_table 3 "$tool" import ambiguous.csv --out a.zone
says err.txt "ambiguous.csv:3: 4 fields where the header has 2"
absent a.zone

# ---- Numbers -------------------------------------------------------------------------
run spice_numbers 0 "$tool" simulate "$triangle" --t-end 1ms --step=10u --csv n.csv
says out.txt "steps     101, t from 0 to 0.001 s every 1e-05 s"
run spice_numbers_refused 2 "$tool" simulate "$triangle" --t-end 1min --step 10u --csv n2.csv
says err.txt "--t-end 1min: expected a number above 0"
absent n2.csv

# ---- Outputs -------------------------------------------------------------------------
run png_alone 0 "$tool" simulate "$triangle" --t-end 30m --step 10u --png alone.png
[ "$(head -c 4 alone.png | od -An -c | tr -d ' ')" = "211PNG" ] || fail "alone.png is no PNG"
run neither_output 2 "$tool" simulate "$triangle" --t-end 30m --step 10u
says err.txt "simulate needs --csv FILE, --png FILE or both"

case_name=device
if [ "$(id -u)" -eq 0 ]; then
  run device_root 0 "$tool" simulate "$triangle" --t-end 1m --step 10u --csv /dev/null
  [ -c /dev/null ] || fail "/dev/null is no longer a device"
fi
run full_disk 5 "$tool" simulate "$triangle" --t-end 100m --step 1u --csv /dev/full
says err.txt "cannot write /dev/full: the disk is full"
[ -c /dev/full ] || fail "/dev/full is no longer a device"

mkdir data
echo "old" >data/real.csv
ln -s data/real.csv link.csv
run symlink 0 "$tool" simulate "$triangle" --t-end 1m --step 10u --csv link.csv
[ -L link.csv ] || fail "link.csv is no longer a link"
says data/real.csv "^time_s,current_A$"
absent data/*.partial

run standard_output 0 "$tool" simulate "$triangle" --t-end 1m --step 10u --csv -
absent ./-
says out.txt "^time_s,current_A$"
says out.txt "^0.001,-0.6$"
says err.txt "steps     101"

mkfifo pipe
cat pipe >from_pipe.txt &
reader=$!
run fifo 0 "$tool" simulate "$triangle" --t-end 1m --step 10u --csv pipe
wait $reader
[ -p pipe ] || fail "the FIFO was replaced"
says from_pipe.txt "^0.0005,-0.8$"

mkdir folder
run directory 5 "$tool" simulate "$triangle" --t-end 1m --step 10u --csv folder
says err.txt "cannot write folder: it is a directory"

echo "mine" >T.pwl.partial
run users_partial_file 0 "$tool" export "$triangle" --format pwl --out T.pwl
[ "$(cat T.pwl.partial)" = mine ] || fail "the user's T.pwl.partial was touched"
rm T.pwl.partial

# Two runs on one output at once: one whole file, that of either run.
"$tool" simulate "$triangle" --t-end 2 --step 10u --csv long.csv >/dev/null
"$tool" simulate "$triangle" --t-end 1 --step 10u --csv short.csv >/dev/null
case_name=simultaneous
"$tool" simulate "$triangle" --t-end 2 --step 10u --csv both.csv >/dev/null 2>&1 &
first=$!
"$tool" simulate "$triangle" --t-end 1 --step 10u --csv both.csv >/dev/null 2>&1 &
second=$!
wait $first || fail "the first run failed"
wait $second || fail "the second run failed"
cmp -s both.csv long.csv || cmp -s both.csv short.csv || fail "both.csv is neither run's whole file"
no_partial

# Interrupted: nothing left, 128 + the signal.
for signal in INT TERM; do
  case_name=signal_$signal
  # A run of minutes (--force: its CSV would pass 1 GB), interrupted once it is writing.
  "$tool" simulate "$triangle" --t-end 1000 --step 10u --force --csv interrupted.csv \
    >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    [ -n "$(find . -maxdepth 1 -name 'interrupted.csv.*.partial')" ] && break
    sleep 0.05
  done
  sleep 0.2
  kill -s "$signal" $pid
  wait $pid
  code=$?
  expected=130
  [ "$signal" = TERM ] && expected=143
  [ "$code" -eq "$expected" ] || fail "exit $code, expected $expected"
  absent interrupted.csv
  no_partial
done

run size_asked_for 2 "$tool" simulate "$triangle" --t-end 1000 --step 10u --csv huge.csv
says err.txt "the CSV of 100000001 steps would take about 2.8 GB: add --force"
absent huge.csv

# ---- Phasor zones --------------------------------------------------------------------
phasor_script=$examples/phasor.ui
"$tool" edit --mode phasor --script "$phasor_script" --out p.zone >/dev/null 2>&1 ||
  fail "the phasor example does not validate"
run phasor_as_time 0 "$tool" simulate p.zone --t-end 20m --step 1e-4 --csv pt.csv
says err.txt "warning: p.zone: .*amplitude-and-phase source; use --mode phasor"
run phasor_info 0 "$tool" info p.zone
says err.txt "use --mode phasor"
run time_as_phasor 0 "$tool" info "$triangle" --mode phasor
says err.txt "the zone holds 2 time segments: a time-domain source; use --mode time"
run phasor_plot 0 "$tool" simulate p.zone --mode phasor --t-end 60m --step 1e-4 --png p.png
[ -s p.png ] || fail "no phasor plot"

# ---- ngspice: the source's name with or without its I ---------------------------------
printf 'rc\nIsrc 0 1 dc 0 external\nR1 1 0 100\n.tran 1e-4 0.01\n.end\n' >rc.cir
for name in src Isrc; do
  run ngspice_source_$name 0 "$tool" ngspice rc.cir --source "$name=$triangle"
  says out.txt "source    Isrc from "
done

# ---- The demo's language and the build's modules ---------------------------------------
case_name=demo_language
before=$(stat -c %Y "$source/build/demo" 2>/dev/null || echo none)
"$source/tools/demo.sh" de-CH >out.txt 2>err.txt && fail "demo.sh took de-CH"
says err.txt "\"de-CH\" is not one of the library's languages: ar 1, zh 4, de 7"
[ "$(stat -c %Y "$source/build/demo" 2>/dev/null || echo none)" = "$before" ] ||
  fail "demo.sh touched build/demo"

run modules_beside_the_build 0 env -u ZORVANEL_MODULE_DIR "$tool" info "$triangle"
says out.txt "^Info: "

no_partial
if [ "$failures" -gt 0 ]; then
  echo "$failures careless inputs went wrong" >&2
  exit 1
fi
echo "every careless input ended as meant"

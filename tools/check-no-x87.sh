#!/usr/bin/env bash
# Fails when code the time-step exports of a Win64 DLL can reach computes on the x87 unit.
# Their floating-point scope leaves the host's x87 status word unread on that promise
# (platform/floating_point.hpp): an x87 instruction there could raise a flag the host
# would then find set.
#
# Usage: tools/check-no-x87.sh <objdump> <DLL> <export>...
# Follows every direct call and tail jump from the named exports through the DLL's own code (calls
# through pointers leave it: the system's and msvcrt.dll's functions, which are SSE2 code,
# and the host's, reached only through a call out, which reads the status word first);
# the C++ exception machinery, taken only on the way to a refused call, is not followed.
# The scope's own reads and writes of the x87 control and environment words are allowed.
set -euo pipefail
objdump=$1 module=$2
shift 2
"$objdump" -d --no-show-raw-insn "$module" | awk -v roots="$*" '
  /^[0-9a-f]+ <.*>:$/ { name = substr($2, 2, length($2) - 3); next }
  name == "" { next }
  /\t(call|jmp)[q]? +[0-9a-f]+ <[^>+]+>$/ {
    callee = $NF; gsub(/[<>]/, "", callee); calls[name] = calls[name] " " callee; next
  }
  {
    split($0, fields, "\t"); instruction = fields[2]; sub(/ .*/, "", instruction)
    if (instruction ~ /^f/ && instruction !~ /^(fnstcw|fldcw|fnstenv|fldenv|fnstsw|fnclex|fwait)$/)
      if (!(name in x87)) x87[name] = $0
  }
  END {
    n = split(roots, queue, " ")
    for (i = 1; i <= n; ++i) { seen[queue[i]] = 1; if (!(queue[i] in calls) && !(queue[i] in x87)) missing = missing " " queue[i] }
    if (missing != "") { print "check-no-x87: no such function:" missing > "/dev/stderr"; exit 2 }
    for (head = 1; head <= n; ++head) {
      split(calls[queue[head]], next_calls, " ")
      for (j in next_calls) {
        c = next_calls[j]
        if (c in seen || c ~ /^(__cxa_|_Unwind_|_ZSt9terminate|_ZN10__cxxabiv1)/) continue
        seen[c] = 1; queue[++n] = c
      }
    }
    bad = 0
    for (i = 1; i <= n; ++i) if (queue[i] in x87) { print "x87 code in " queue[i] ":" x87[queue[i]]; bad = 1 }
    if (bad) exit 1
    print "check-no-x87: " n " functions reached from" " " roots ", none with x87 code"
  }'

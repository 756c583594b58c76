#!/usr/bin/awk -f
# Reads "<platform> time <name> <ns>" lines (several runs of zorvanel_bench_lite on linux
# and win64, see tools/bench.sh) and "win64 count <name> <instructions>" lines (its --count
# run), and prints the median per case and platform side by side, then CalCompo against its
# bound on each platform and Win64 against Linux. Where Win64 has counts, its verdicts are
# on them, as Linux's are on callgrind's: they do not move with the load.
function median(list, n,    values, i, j, t) {
  n = split(list, values, " ")
  for (i = 2; i <= n; ++i)
    for (j = i; j > 1 && values[j - 1] + 0 > values[j] + 0; --j) {
      t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
    }
  return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
}
function ns(platform, name) { return (platform SUBSEP name) in times ? median(times[platform, name]) : 0 }
# Two decimals for times, three (digits) for counts.
function ratio(p, q, digits) { return q > 0 && p > 0 ? sprintf("%." (digits ? digits : 2) "f", p / q) : "-" }
function verdict(p, q, bound) { return q > 0 && p > 0 ? (p / q <= bound ? "PASS" : "MISS") : "NOT MEASURED" }
function instructions(name) { return name in counts ? counts[name] : 0 }
# The verdict on the counts when both have one, else on the times.
function win64Verdict(m, d, bound) {
  if (instructions(m) > 0 && instructions(d) > 0) return verdict(instructions(m), instructions(d), bound)
  return verdict(ns("win64", m), ns("win64", d), bound) " (time)"
}
$1 == "win64" && $2 == "count" { counts[$3] = $4 }
$2 == "time" {
  if (!(($1 SUBSEP $3) in times)) { if (!($3 in seen)) { order[++count] = $3; seen[$3] = 1 } }
  times[$1, $3] = times[$1, $3] " " $4
}
$2 == "skipped" { print "  " $1 " " $3 " not measured: " substr($0, index($0, $4)) }
END {
  printf "\n  %-40s %10s %10s %12s %12s\n", "ns per call, median of the runs", "Linux", "Win64",
         "Win64/Linux", "Win64 instr."
  for (i = 1; i <= count; ++i)
    printf "  %-40s %10.2f %10.2f %12s %12s\n", order[i], ns("linux", order[i]), ns("win64", order[i]),
           ratio(ns("win64", order[i]), ns("linux", order[i])),
           (instructions(order[i]) > 0 ? sprintf("%.1f", instructions(order[i])) : "-")
  printf "\n  %-34s %8s %8s %8s %8s  %s\n", "goal", "Linux", "Win64", "Win64", "goal", "Win64 verdict"
  printf "  %-34s %8s %8s %8s\n", "", "time", "time", "count"
  split("a_triangle b_sine c_mixed30 e_sine_m4", waves, " ")
  for (w = 1; w <= 4; ++w) {
    m = "CalCompo/" waves[w] "/module"; b = "CalCompo/" waves[w] "/bound"
    printf "  %-34s %8s %8s %8s %8s  %s\n", "CalCompo / bound, " waves[w], ratio(ns("linux", m), ns("linux", b)),
           ratio(ns("win64", m), ns("win64", b)), ratio(instructions(m), instructions(b), 3), "<= 1.1",
           win64Verdict(m, b, 1.1)
  }
  split("d_curve100 d_curve30 d_curve7 d_curve2", curves, " ")
  for (c = 1; c <= 4; ++c) {
    m = "CalCompo/" curves[c] "/module"; d = "CalCompo/d_curve300/module"
    printf "  %-34s %8s %8s %8s %8s  %s\n", curves[c] " / d_curve300", ratio(ns("linux", m), ns("linux", d)),
           ratio(ns("win64", m), ns("win64", d)), ratio(instructions(m), instructions(d), 3), "<= 1.5",
           win64Verdict(m, d, 1.5)
  }
  split("b_sine c_mixed30", across, " ")
  for (a = 1; a <= 2; ++a) {
    m = "CalCompo/" across[a] "/module"
    printf "  %-34s %8s %8s %8s %8s  %s\n", "Win64 / Linux module, " across[a], "", ratio(ns("win64", m), ns("linux", m)),
           "", "<= 1.5", verdict(ns("win64", m), ns("linux", m), 1.5) " (time)"
  }
}

# The summary of a benchmark script's rounds: reads one line per round,
# "<ours> <peer>" (the two sides' times of that round, in any one unit), and
# prints the median of the rounds' ratios ours/peer with their range, and the
# medians of the two sides' times.  Variables: what (the name of the
# comparison), unit (the times' unit, for the line printed).
#
#   awk -v what="CIF read" -v unit=ms -f tools/bench_rounds.awk rounds.txt
function sorted_median(a, k,   i, j, x) {
  for (i = 2; i <= k; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { x = a[j]; a[j] = a[j - 1]; a[j - 1] = x }
  return (k % 2) ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
}
NF >= 2 && $2 > 0 { ++k; o[k] = $1; p[k] = $2; q[k] = $1 / $2 }
END {
  if (k == 0) { print what ": no round gave both times"; exit 1 }
  mo = sorted_median(o, k); mp = sorted_median(p, k); mq = sorted_median(q, k)
  printf "%s: ours %.4g %s, peer %.4g %s (medians of %d rounds); ours/peer %.3f (median of the rounds), range %.3f-%.3f\n",
         what, mo, unit, mp, unit, k, mq, q[1], q[k]
}

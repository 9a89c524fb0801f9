#!/bin/sh
# The structure factors of bench/bench_structure_factors.cpp (100 atoms,
# P 21/c, 100,000 reflections, X-rays) computed once in a fresh process, as a
# program computes them: ours (BM_sf_first: the table set-up and the
# calculation, the first of the process) on one thread and on T threads,
# against cctbx's first direct summation in a fresh interpreter
# (tools/time_cctbx_structure_factors.py 1).  Each round starts the three
# afresh, one after the other, so that all see the machine alike where its
# speed drifts; each round gives ours/cctbx (below 1: ours is faster) and the
# speed-up of T threads against one, and the medians and ranges of the rounds
# are printed.  Pin it to T cores (the one-thread runs and cctbx take the
# first of them):
#
#   taskset -c 4-7 tools/bench_sf_cold.sh [build folder] [rounds] [T] [M] [C] [S] [P]
#
# With M (milliseconds), each round also runs the T-thread calculation after
# its thread team has spun for M ms untimed (BRTL_BENCH_WAKE_MS), and prints
# that speed-up too: a diagnostic of how much of the T-thread run is lost to
# cores that start it from idle.  With C (fifth argument) 1, each round also
# starts T one-thread calculations together, each in a process of its own on
# one of the cores, and prints the sum of their speeds against the one
# alone (one / own time, summed): what the machine gives T busy cores for
# this work, the most the T threads of one calculation could gain.  With S
# (sixth argument) 1, each round also runs a plain loop of the same shape
# without the library (BM_shape_first: a copy into new pages, then sums of
# about the same length, in a fresh process) on one thread and on T, and
# prints its speed-up: what this machine gives such a calculation in the
# same rounds.  The first two figures do not change with M, C or S.
#
# Each timed run starts on cores that were just busy: before it, every core
# it is pinned to spins for P ms (seventh argument, 200 by default) in a
# process of its own, and the run starts as they end.  The machine's idle
# cores start slowly (a virtual machine's more so), and without this the
# one-thread run would start on the core cctbx had just kept busy for a
# second and more, the T-thread run on that core and T-1 cores idle for as
# long: the two sides of the speed-up timed on cores in different states.
# With P = 0 the runs follow one another as they come (the rounds' order
# above), to show that difference.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${2:-5}
threads=${3:-4}
wake=${4:-0}
capacity=${5:-0}
shape=${6:-0}
prime=${7:-200}
case $prime in
  *[!0-9]* | '') echo "the seventh argument is a number of milliseconds (0-10000), not $prime" >&2; exit 1 ;;
esac
if [ "${#prime}" -gt 5 ] || [ "$prime" -gt 10000 ]; then
  echo "the seventh argument is a number of milliseconds (0-10000), not $prime" >&2
  exit 1
fi
bench=$build/bench/bench_bench_structure_factors
if [ ! -x "$bench" ]; then
  echo "$bench not found: configure with -DBRTL_BENCH=ON and build bench_bench_structure_factors" >&2
  exit 1
fi
cores=$(taskset -cp $$ | sed 's/.*: //')
one_core=$(echo "$cores" | sed 's/[-,].*//')
# The cores of a list such as 4-7 or 1,3,5-6, one by one.
cores_of() { echo "$1" | tr ',' '\n' | awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); ++c) print c }'; }
core_list=$(cores_of "$cores")
# Keeps each core of the list $1 busy for $prime ms, a process on each.
spin() {
  [ "$prime" -gt 0 ] || return 0
  for c in $(cores_of "$1"); do
    taskset -c "$c" timeout "$(awk -v m="$prime" 'BEGIN { print m / 1000 }')" awk 'BEGIN { for (;;) ; }' &
  done
  wait
}
once_ms() {
  spin "$2"
  taskset -c "$2" env BRTL_BENCH_WAKE_MS="${3:-0}" "$bench" --benchmark_filter="${4:-BM_sf_first}/$1/" --benchmark_format=csv 2>/dev/null |
    awk -F, -v b="${4:-BM_sf_first}" '$1 ~ b { print $3 }'
}
log=$(mktemp)
trap 'rm -f "$log" "$log".[0-9]*' EXIT
r=0
while [ "$r" -lt "$rounds" ]; do
  r=$((r + 1))
  one=$(once_ms 1 "$one_core")
  many=$(once_ms "$threads" "$cores")
  woken=$many
  if [ "$wake" != 0 ]; then woken=$(once_ms "$threads" "$cores" "$wake"); fi
  together=0
  if [ "$capacity" != 0 ]; then
    k=0
    for c in $core_list; do
      k=$((k + 1))
      if [ "$k" -gt "$threads" ]; then break; fi
      once_ms 1 "$c" > "$log.$k" &
    done
    wait
    together=$(cat "$log".[0-9]* | awk -v o="$one" '$1 > 0 { s += o / $1 } END { print s + 0 }')
    rm -f "$log".[0-9]*
  fi
  plain=0
  if [ "$shape" != 0 ]; then
    p1=$(once_ms 1 "$one_core" 0 BM_shape_first)
    pt=$(once_ms "$threads" "$cores" 0 BM_shape_first)
    plain=$(awk -v a="$p1" -v b="$pt" 'BEGIN { print a / b }')
  fi
  spin "$one_core"
  c=$(OMP_NUM_THREADS=1 taskset -c "$one_core" /usr/bin/python3 "$root/tools/time_cctbx_structure_factors.py" 1 |
    sed -n 's/.*cctbx_sf_s=\([0-9.]*\).*/\1/p')
  echo "$r $one $many $c $woken $together $plain" >> "$log"
  awk -v r="$r" -v o="$one" -v m="$many" -v c="$c" -v t="$threads" -v w="$woken" -v wake="$wake" -v g="$together" -v cap="$capacity" -v p="$plain" -v sh="$shape" 'BEGIN {
    printf "round %d: ours %.1f ms (1 thread), %.1f ms (%d threads), cctbx %.1f ms: ours/cctbx %.4f, speed-up %.2f",
           r, o, m, t, c * 1000, o / (c * 1000), o / m
    if (wake != 0) printf "; %.1f ms (%d threads woken %s ms before): speed-up %.2f", w, t, wake, o / w
    if (cap != 0) printf "; %d one-thread calculations together: %.2f times one alone", t, g
    if (sh != 0) printf "; the plain loop of the same shape: speed-up %.2f", p
    printf "\n" }'
done
awk -v t="$threads" -v wake="$wake" -v cap="$capacity" -v sh="$shape" '
  function med(a, k,   i, j, x) {
    for (i = 2; i <= k; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { x = a[j]; a[j] = a[j - 1]; a[j - 1] = x }
    return (k % 2) ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  { ++k; q[k] = $2 / ($4 * 1000); s[k] = $2 / $3; u[k] = $2 / $5; g[k] = $6; pl[k] = $7 }
  END {
    mq = med(q, k); ms = med(s, k); mu = med(u, k); mg = med(g, k); mp = med(pl, k)
    printf "first calculation in a fresh process: ours/cctbx %.4f (median of %d rounds), range %.4f-%.4f\n", mq, k, q[1], q[k]
    printf "first calculation in a fresh process: %d threads against 1, speed-up %.2f (median), range %.2f-%.2f\n", t, ms, s[1], s[k]
    if (wake != 0)
      printf "diagnostic, the %d threads woken %s ms before: speed-up %.2f (median), range %.2f-%.2f\n", t, wake, mu, u[1], u[k]
    if (cap != 0)
      printf "diagnostic, %d one-thread calculations together: %.2f times one alone (median), range %.2f-%.2f\n", t, mg, g[1], g[k]
    if (sh != 0)
      printf "diagnostic, the plain loop of the same shape: %d threads against 1, speed-up %.2f (median), range %.2f-%.2f\n", t, mp, pl[1], pl[k]
  }' "$log"

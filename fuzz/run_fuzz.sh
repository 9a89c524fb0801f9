#!/bin/bash
# Runs one fuzz target.
#
#   run_fuzz.sh EXE NAME ci            seeds and regression inputs, then a
#                                      fixed number of runs from a fixed seed
#   run_fuzz.sh EXE NAME long SECONDS [FOLDER]
#                                      fuzzing for SECONDS (a growing corpus and
#                                      the inputs that crash go to FOLDER,
#                                      default ./fuzz-NAME)
#
# Seeds: the files of the project's tests named in seeds/NAME.list (one a
# line: an optional first byte as a decimal number, then the path below the
# repository root; the byte chooses the mode of targets that read one), and
# the files of seeds/NAME/ for readers whose files the tests write inline.
# Regression inputs: regressions/NAME/*.  Those that still crash, until the
# reader is mended, are listed in known-crashes.txt (target, file); a listed
# input that no longer crashes, or an unlisted crash, fails the run.
set -u
exe="$1"
case "$exe" in /*) ;; *) exe="$PWD/$exe" ;; esac  # the target runs in its work folder
name="$2"
mode="${3:-ci}"
start="$PWD"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
# The fixed work of the CI run, per target (about 15 s under the sanitizers).
runs_default=2000
case "$name" in
  fuzz_getnum) runs_default=100000 ;;
  fuzz_instrument) runs_default=5000 ;;
  fuzz_pattern) runs_default=3000 ;;
  fuzz_cif) runs_default=250 ;;
  fuzz_tessor_files) runs_default=500 ;;
  fuzz_pcr|fuzz_qbf|fuzz_reflections) runs_default=1000 ;;
esac
runs="${BRTL_FUZZ_RUNS:-$runs_default}"
opts=(-rss_limit_mb=3072 -malloc_limit_mb=3072 -timeout=20 -max_len=65536 -print_final_stats=0)
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

work="$(mktemp -d "${TMPDIR:-/tmp}/fuzz-$name-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/tmp"
# The target's own work folders (one per process, forked ones too) lie in
# this run's folder and go with it.
export TMPDIR="$work/tmp"

# The seed corpus from the list.
n=0
if [ -f "$here/seeds/$name.list" ]; then
  while read -r a b; do
    [ -z "${a:-}" ] && continue
    case "$a" in \#*) continue ;; esac
    n=$((n + 1))
    if [ -n "${b:-}" ]; then
      printf "\\$(printf '%03o' "$a")" > "$work/corpus/seed$n"
      cat "$root/$b" >> "$work/corpus/seed$n"
    else
      cp "$root/$a" "$work/corpus/seed$n"
    fi
  done < "$here/seeds/$name.list"
fi

if [ -d "$here/seeds/$name" ]; then
  for f in "$here/seeds/$name"/*; do
    [ -f "$f" ] && n=$((n + 1)) && cp "$f" "$work/corpus/seed$n"
  done
fi

known_crash() {  # file -> 0 when its contents are those of a listed input
  local sum
  sum="$(sha1sum < "$1" | cut -d' ' -f1)"
  while read -r t f; do
    [ -z "${t:-}" ] && continue
    case "$t" in \#*) continue ;; esac
    [ "$t" = "$name" ] || continue
    [ -f "$here/regressions/$name/$f" ] || continue
    [ "$(sha1sum < "$here/regressions/$name/$f" | cut -d' ' -f1)" = "$sum" ] && return 0
  done < "$here/known-crashes.txt"
  return 1
}
listed() {  # regression file name -> 0 when listed as still crashing
  grep -qE "^$name[[:space:]]+$1[[:space:]]*$" "$here/known-crashes.txt" 2>/dev/null
}

if [ "$mode" = "long" ]; then
  secs="${4:-600}"
  out="${5:-./fuzz-$name}"
  mkdir -p "$out/corpus" "$out/crashes"
  out="$(cd "$out" && pwd)"  # the target runs in the work folder
  cp -n "$work/corpus/"* "$out/corpus/" 2>/dev/null
  [ -d "$here/regressions/$name" ] && cp -n "$here/regressions/$name/"* "$out/corpus/" 2>/dev/null
  # Not exec: the run's folder is removed when the fuzzing ends.
  cd "$work" || exit 1
  "$exe" "${opts[@]}" -max_total_time="$secs" -artifact_prefix="$out/crashes/" \
    -fork="${BRTL_FUZZ_FORK:-1}" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 "$out/corpus"
  exit $?
fi

status=0
stopped=0
cd "$work" || exit 1
# 1. every seed; a process that ends normally leaves no work folder behind
if ! "$exe" "${opts[@]}" -runs=0 "$work/corpus" > "$work/seeds.log" 2>&1; then
  echo "fuzz $name: a seed fails:"; tail -40 "$work/seeds.log"; status=1
elif ls -d "$TMPDIR"/brtl-fuzz-* > /dev/null 2>&1; then
  echo "fuzz $name: the run over the seeds left its work folder $(ls -d "$TMPDIR"/brtl-fuzz-* | head -1)"; status=1
fi
# 2. every regression input, one by one
if [ -d "$here/regressions/$name" ]; then
  for f in "$here/regressions/$name"/*; do
    [ -f "$f" ] || continue
    b="$(basename "$f")"
    if "$exe" "${opts[@]}" "$f" > "$work/one.log" 2>&1; then
      if listed "$b"; then
        echo "fuzz $name: $b no longer crashes: remove it from known-crashes.txt"; status=1
      fi
    elif ! listed "$b"; then
      echo "fuzz $name: regression input $b crashes:"; tail -40 "$work/one.log"; status=1
    else
      echo "fuzz $name: $b still crashes (known)"
    fi
  done
fi
# 3. a fixed number of runs from a fixed seed
t0=$(date +%s)
mkdir -p "$work/run" "$work/art"
cp "$work/corpus/"* "$work/run/" 2>/dev/null
if ! "$exe" "${opts[@]}" -seed=1 -runs="$runs" -artifact_prefix="$work/art/" "$work/run" > "$work/run.log" 2>&1; then
  art="$(ls "$work/art/"* 2>/dev/null | head -1)"
  if [ -n "$art" ] && known_crash "$art"; then
    echo "fuzz $name: the fixed run stops at a known crash ($(basename "$art"))"
    stopped=1
  else
    echo "fuzz $name: the fixed run found a crash:"; tail -60 "$work/run.log"
    if [ -n "$art" ]; then
      mkdir -p "${BRTL_FUZZ_ARTIFACTS:-$start/fuzz-artifacts}"
      cp "$art" "${BRTL_FUZZ_ARTIFACTS:-$start/fuzz-artifacts}/$name-$(basename "$art")"
      echo "fuzz $name: input kept as ${BRTL_FUZZ_ARTIFACTS:-$start/fuzz-artifacts}/$name-$(basename "$art")" \
           "(copy it to fuzz/regressions/$name/ to keep it)"
    fi
    status=1
  fi
fi
[ $status = 0 ] && [ $stopped = 0 ] && echo "fuzz $name: $n seeds, $runs runs in $(( $(date +%s) - t0 )) s: no new crash"
exit $status

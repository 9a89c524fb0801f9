#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in a
# normal build (g++) and once under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang), so that both compilers build the whole
# suite on every run.
# With BRTL_FREE_DISK=1 (set by .ci/run) the normal build folder is removed
# once its tests have passed, so that both builds need not fit on disk at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The normal build is optimised as the default build type (-O2), without
# debug information: a quarter less build time, and the sanitizer build below
# keeps it for the traces of a failure.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
cmake --build build -j "$jobs"
# Every test, the clean runs of real data of the label correct-runs among
# them (alone: cd build && ctest -L correct-runs).
(cd build && ctest -j "$jobs" --output-on-failure --timeout 600)
if [ "${BRTL_FREE_DISK:-0}" = 1 ]; then
  rm -rf build
fi

# The sanitizer build also builds the fuzz targets and compiles the
# benchmarks (none is run there); its tests include the sweep sample (label
# "sweep") and the fuzz runs (label "fuzz").
cmake -S . -B build-san -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DBRTL_SANITIZE=ON
cmake --build build-san -j "$jobs"
# A clang-built process killed in its start-up leaves an OpenMP registration
# file behind that holds no registration, empty or still zeros; a later
# process given the same id dies with SIGBUS in its first parallel region
# (empty) or stops with "OMP: Error #15" (zeros).  Those of processes that no
# longer run are removed.  The tests themselves stop programs in their
# start-up (a signal, a time limit), and process ids come round again within
# one run (32768 of them): the same removal runs every second while they run.
remove_dead_registrations() {
  for f in /dev/shm/__KMP_REGISTERED_LIB_*_*; do
    [ -f "$f" ] && [ -z "$(head -c 1 -- "$f" 2>/dev/null | tr -d '\0')" ] || continue
    pid=${f#/dev/shm/__KMP_REGISTERED_LIB_}
    pid=${pid%_*}
    [ -e "/proc/$pid" ] || rm -f -- "$f"
  done
}
remove_dead_registrations
(while sleep 1; do remove_dead_registrations; done) &
remover=$!
status=0
(cd build-san && ctest -j "$jobs" --output-on-failure --timeout 1200) || status=$?
kill "$remover" 2>/dev/null || true
exit "$status"

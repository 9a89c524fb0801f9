#!/usr/bin/env bash
# Builds the suite and starts its main program; while no program has been
# written yet it builds the library and lists what exists.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
progs=()
for d in programs/*/; do [ -f "$d/CMakeLists.txt" ] && progs+=("$(basename "$d")"); done
if ((${#progs[@]} == 0)); then
  echo "The Brantle library is built; no program of the suite exists yet."
else
  echo "Programs: ${progs[*]}"
fi

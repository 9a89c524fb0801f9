#!/usr/bin/env bash
# Builds the suite's calculator and starts it in the caller's folder with the
# arguments given (for example a ";"-separated keyword list, or a keyword
# file).  Without arguments it shows the keyword prompt; at the end of
# standard input it ends normally, so the command also works unattended.
set -euo pipefail
caller=$(pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh >&2
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build >&2   # keeps the build folder's own configuration
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
fi
cmake --build build -j "$(nproc)" --target tessor >&2
cd "$caller"
exec "$root/build/programs/tessor/tessor" "$@"

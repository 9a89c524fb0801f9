#!/usr/bin/env bash
# Makes the compressed numor fixtures of library/instruments/tests/data from
# the plain text files beside them, with the LZW "compress" program (Debian
# package ncompress: apt-get install -y ncompress).  Run once; the outputs
# are committed.
set -euo pipefail
d="$(cd "$(dirname "$0")/.." && pwd)/library/instruments/tests/data"
command -v compress >/dev/null || { echo "compress not found: apt-get install -y ncompress" >&2; exit 1; }
for f in osprey_000123; do
  compress -c < "$d/$f.txt" > "$d/$f.Z"
done

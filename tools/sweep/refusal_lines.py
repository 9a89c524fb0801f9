#!/usr/bin/env python3
"""Prints the lines of files that the sweep's judge takes for refusals, one
"file:line: text" a line, and ends with status 1 when there is one (0 when
there is none, 2 when a file cannot be read).  A file holding a NUL byte in
its first 8 KiB is a binary file and is passed over, as the judge does.

    refusal_lines.py FILE...

The tests of the label correct-runs run it over the screen and the files of
a clean run of real data, which must hold no refusal.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sweep  # noqa: E402


def main(argv):
    found = False
    for path in argv:
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            print(f"{path}: cannot be read: {e.strerror}")
            return 2
        if b"\0" in data[:8192]:
            continue
        for n, line in enumerate(data.decode("latin-1").splitlines(), 1):
            if sweep.refusal(line):
                print(f"{path}:{n}: {line.strip()[:200]}")
                found = True
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/python3
"""Checks the magnetic CIF files written by the library's writer and kept in
library/formats/tests/data (mcif_written_*.mcif, copies of what the writer
tests write) with an independent CIF parser, gemmi (Debian python3-gemmi,
run once with /usr/bin/python3), and stores what gemmi reads from each as
mcif_written_*.gemmi.txt, in the table format of tools/cif_check.py:

  block  <name>
  pair   <block> <tag> <value>
  loop   <block> <tag> <row> <value>

A file that gemmi does not parse, or that holds a duplicate tag or a tag
without value, stops the script.  The writer tests check that the writer
still writes these files and that the library's reader reads from them the
values gemmi reads."""
import glob, os, subprocess, sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, '..', 'library', 'formats', 'tests', 'data')

for path in sorted(glob.glob(os.path.join(DATA, 'mcif_written_*.mcif'))):
    out = subprocess.run(['/usr/bin/python3', os.path.join(HERE, 'cif_check.py'), path],
                         capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit('%s: %s' % (os.path.basename(path), out.stdout.strip()))
    with open(path[:-len('.mcif')] + '.gemmi.txt', 'w') as f:
        f.write(out.stdout)
    print(os.path.basename(path), 'parsed')

#!/usr/bin/python3
"""Writes library/symmetry/tests/data/wyckoff_letters.txt: the special Wyckoff
positions of every setting of the built-in Wyckoff table as cctbx gives them
(letter, multiplicity and one representative each), and compares the letters
of the built-in table with cctbx and spglib.

Run with Debian's /usr/bin/python3 (python3-cctbx, python3-spglib, numpy):
    /usr/bin/python3 tools/make_wyckoff_letters.py > library/symmetry/tests/data/wyckoff_letters.txt

On stderr: every letter on which cctbx and spglib disagree, and every
position whose letter in the built-in table
(library/symmetry/BRTL_Symmetry_Tables_wyckoff_data.cpp) differs from the
letter cctbx or spglib gives it.  The exit status is 1 when a letter of the
table differs from the one cctbx and spglib agree on.
"""
import os
import re
import sys
from fractions import Fraction as Fr

from cctbx import sgtbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_symmetry_tables as mst  # noqa: E402


def table_rows():
    """(key, count, texts) of the 273 rows of the built-in Wyckoff table."""
    path = os.path.join(mst.SYM, 'BRTL_Symmetry_Tables_wyckoff_data.cpp')
    rows = []
    for line in open(path):
        m = re.match(r'\s*\{"([^"]*)", (\d+), \{(.*)\}\},', line)
        if m:
            rows.append((m.group(1), int(m.group(2)), re.findall(r'"([^"]*)"', m.group(3))))
    assert len(rows) == 273
    return rows


def settings_rows():
    """(number, HM symbol, Hall symbol) of the 612 rows of the built-in settings table."""
    path = os.path.join(mst.SYM, 'BRTL_Symmetry_Tables_spgr_data.cpp')
    rows = [None]
    for line in open(path):
        m = re.match(r'\s*\{(\d+), "((?:[^"\\]|\\.)*)", "((?:[^"\\]|\\.)*)",', line)
        if m:
            rows.append((int(m.group(1)), m.group(2), m.group(3).replace('\\"', '"')))
    assert len(rows) == 613
    return rows


def cctbx_positions(hall):
    """(letter, multiplicity, representative) of the special positions, letter a first."""
    sgi = sgtbx.space_group_info(group=sgtbx.space_group(hall))
    w = sgi.wyckoff_table()
    out = []
    for i in range(w.size() - 1, 0, -1):  # the general position left out
        p = w.position(i)
        so = p.special_op()
        rot = [[Fr(so.r().num()[3 * a + b], so.r().den()) for b in range(3)] for a in range(3)]
        tr = [Fr(v, so.t().den()) for v in so.t().num()]
        out.append((p.letter(), p.multiplicity(), mst.canonical(rot, tr)))
    return out


def main():
    spgr = settings_rows()
    row_of = {}
    for r in range(1, 613):
        row_of.setdefault(spgr[r][1], r)
    print('# Special Wyckoff positions of the settings of the built-in Wyckoff table, from cctbx')
    print('# (sgtbx wyckoff_table of the group of the settings row\'s Hall symbol); written by')
    print('# tools/make_wyckoff_letters.py.  Per row: key|settings row|Hall symbol|then, letter a')
    print('# first, "letter multiplicity representative" separated by ";" (general position left')
    print('# out; constants of the representatives reduced to [0,1)).  Where spglib gives the')
    print('# position another letter, the letter reads "cctbx/spglib", e.g. "e/f".')
    tools_differ, wrong, other = [], [], []
    for key, n, texts in table_rows():
        r = row_of[key]
        hall = spgr[r][2]
        pos = cctbx_positions(hall)
        assert len(pos) == n, (key, len(pos), n)
        assert [p[0] for p in pos] == [chr(ord('a') + j) for j in range(n)], key
        reps = [t for _, _, t in pos]
        s = mst.spglib_letters(hall, reps) or [p[0] for p in pos]
        tools_differ += [(key, t, l, g) for (l, _, t), g in zip(pos, s) if l != g]
        print('%s|%d|%s|%s' % (key, r, hall, ';'.join(
            '%s %d %s' % (l if l == g else l + '/' + g, m, t) for (l, m, t), g in zip(pos, s))))
        a = mst.cctbx_letters(hall, texts)
        b = mst.spglib_letters(hall, texts) or [None] * n
        for j, (t, x, y) in enumerate(zip(texts, a, b)):
            mine = chr(ord('a') + j)
            if x == mine and y in (mine, None):
                continue
            (wrong if x == y and x != mine else other).append((key, t, mine, x, y or '-'))
    for key, t, l, g in tools_differ:
        print('cctbx and spglib disagree: %-12s %-16s cctbx %s, spglib %s' % (key, t, l, g), file=sys.stderr)
    for kind, rows in (('differs from both tools', wrong), ('differs from one tool', other)):
        for key, t, mine, x, y in rows:
            print('table letter %s: %-12s %-16s table %s, cctbx %s, spglib %s' % (kind, key, t, mine, x, y),
                  file=sys.stderr)
    print('%d positions where cctbx and spglib disagree; table letters: %d differ from both tools,'
          ' %d from one of them' % (len(tools_differ), len(wrong), len(other)), file=sys.stderr)
    sys.exit(1 if wrong else 0)


if __name__ == '__main__':
    main()

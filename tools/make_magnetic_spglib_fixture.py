#!/usr/bin/python3
"""Exports the operators of the 1651 magnetic space-group types from spglib's
magnetic data base (Debian python3-spglib, run once with /usr/bin/python3) into
library/magnetic_molecular/tests/data/magnetic_ops_spglib.txt, the independent
reference the data base tests compare magnetic_data.txt with.

Lines: "G uni bns_number type count", then `count` lines
"r11 r12 r13 r21 r22 r23 r31 r32 r33 t1 t2 t3 tinv": the rotation by rows,
the translation in 24ths reduced into [0,24), and the time inversion (+1, or
-1 for primed operators).  The operators are all of those of the
conventional cell (centrings included) in spglib's default setting.

The group line ends with the setting that maps the operators of the exported
ISO-MAG tables (/work/shared/data/magnetic_space_groups/) onto spglib's: an
axis permutation Q (9 integers by rows) and an origin shift p (in 24ths),
W' = Q^-1 W Q, w' = Q^-1 w + (W' - I) p; nine zeros when no such setting
relates the two (the sources disagree on that group)."""
import itertools, json, os
from fractions import Fraction
import numpy as np
import spglib

SRC = '/work/shared/data/magnetic_space_groups'
POPS = {}
for line in open(os.path.join(SRC, 'point_operators.tsv')):
    if not line.startswith('#'):
        t, k, s, x, m = line.rstrip('\n').split('\t')
        POPS[(t, int(k))] = tuple(int(v) for v in m.split(','))
GROUPS = [json.loads(l) for l in open(os.path.join(SRC, 'magnetic_space_groups.jsonl'))]


def iso_ops(g):
    hexa = 143 <= g['bns_number'][0] <= 194
    s = set()
    for o in g['bns_operators']:
        R = POPS[('hex' if hexa else 'nonhex', o['point'])]
        for l in g['bns_lattice']:
            t = tuple(int((Fraction(o['t_num'][c], o['t_den']) + Fraction(l['num'][c], l['den'])) * 24) % 24
                      for c in range(3))
            s.add((R, t, o['time_inv']))
    return s


PERMS = []
for pm in itertools.permutations(range(3)):
    Q = np.zeros((3, 3), int)
    for r, c in enumerate(pm):
        Q[r, c] = 1
    PERMS.append(Q)
SHIFTS = [np.array(p) for p in itertools.product(range(0, 24, 3), repeat=3)]


def transformed(S, Q, p):
    Qi = np.linalg.inv(Q).round().astype(int)
    out = set()
    for R, t, ti in S:
        M = Qi.dot(np.array(R).reshape(3, 3)).dot(Q)
        tt = Qi.dot(np.array(t)) + M.dot(p) - p
        out.add((tuple(int(v) for v in M.flatten()), tuple(int(x) % 24 for x in tt), ti))
    return out


def setting(S, ref):
    for Q in PERMS:
        for p in SHIFTS:
            if transformed(S, Q, p) == ref:
                return list(Q.flatten()) + list(p)
    return [0] * 12

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'library', 'magnetic_molecular', 'tests', 'data',
                   'magnetic_ops_spglib.txt')
lines = ['# spglib %s magnetic data base, exported by tools/make_magnetic_spglib_fixture.py' % spglib.__version__]
for uni in range(1, 1652):
    t = spglib.get_magnetic_spacegroup_type(uni)
    d = spglib.get_magnetic_symmetry_from_database(uni)
    ops = []
    ref = set()
    for r, tr, ti in zip(d['rotations'], d['translations'], d['time_reversals']):
        n = [round(x * 24) % 24 for x in tr]
        assert all(abs(x * 24 - round(x * 24)) < 1e-6 for x in tr)
        ref.add((tuple(int(v) for v in r.flatten()), tuple(n), -1 if ti else 1))
        ops.append(' '.join(str(int(v)) for v in r.flatten()) + ' ' + ' '.join(map(str, n)) + ' ' + ('-1' if ti else '1'))
    g = GROUPS[uni - 1]
    assert '%d.%d' % tuple(g['bns_number']) == t['bns_number']
    st = setting(iso_ops(g), ref)
    lines.append('G %d %s %d %d %s' % (uni, t['bns_number'], t['type'], len(ops), ' '.join(map(str, st))))
    lines.extend(ops)
open(OUT, 'w').write('\n'.join(lines) + '\n')

#!/usr/bin/python3
"""Writes the constant data of the built-in symmetry tables.

Run with Debian's /usr/bin/python3 (python3-cctbx and python3-spglib are used
as sources and checkers of published crystallographic facts; the build never
needs them):

    /usr/bin/python3 tools/make_symmetry_tables.py

Inputs: tools/symmetry_tables_given.txt, the reference rows that are fixed
texts of the tables (row order, keys, counts, rows given in full).
Outputs (under library/symmetry/):
    BRTL_Symmetry_Tables_spgr_data.cpp
    BRTL_Symmetry_Tables_wyckoff_data.cpp
    BRTL_Symmetry_Tables_generators_data.cpp
    BRTL_Symmetry_Tables_equiv_data.cpp
    tests/data/spgr_golden.txt   (operators of every setting, for the tests)
"""
import os
import re
import sys
from fractions import Fraction as Fr

import numpy as np
import spglib
from cctbx import sgtbx

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SYM = os.path.join(ROOT, 'library', 'symmetry')


def read_given():
    sec = {}
    cur = None
    for line in open(os.path.join(ROOT, 'tools', 'symmetry_tables_given.txt')):
        line = line.rstrip('\n')
        m = re.fullmatch(r'\[(\w+)\]', line)
        if m:
            cur = m.group(1)
            sec[cur] = []
        elif line:
            sec[cur].append(line.split('|'))
    return sec


G = read_given()

LAUE = ["-1", "2/m", "mmm", "4/m", "4/mmm", "-3 R", "-3m R", "-3", "-3m1", "-31m",
        "6/m", "6/mmm", "m-3", "m-3m"]
PG = ["1", "-1", "2", "m", "2/m", "222", "mm2", "m2m", "2mm", "mmm", "4", "-4", "4/m",
      "422", "4mm", "-42m", "-4m2", "4/mmm", "3", "-3", "32", "3m", "-3m", "312", "31m",
      "-31m", "6", "-6", "6/m", "622", "6mm", "-62m", "-6m2", "6/mmm", "23", "m-3", "432",
      "-43m", "m-3m"]
PG_NORM = {"321": "32", "3m1": "3m", "-3m1": "-3m", "m3": "m-3", "m3m": "m-3m"}


def c_str(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


# ---------------------------------------------------------------- codes
def part_pg(p):
    if '/' in p:
        a, _ = p.split('/')
        return a[0] + '/m'
    if p[0] in 'MABCNDE':
        return 'm'
    if p.startswith('-'):
        return p
    return p[0]


def point_group_of_symbol(hm):
    sym = hm.split(':')[0].split()
    parts = [part_pg(p) for p in sym[1:]]
    if len(parts) == 3 and parts.count('1') == 2 and parts[1] != '3':
        parts = [p for p in parts if p != '1']  # monoclinic full symbol
    s = ''.join(parts)
    s = PG_NORM.get(s, s)
    return s


def laue_of(pg, rhomb_axes):
    table = {("1", "-1"): "-1", ("2", "m", "2/m"): "2/m",
             ("222", "mm2", "m2m", "2mm", "mmm"): "mmm", ("4", "-4", "4/m"): "4/m",
             ("422", "4mm", "-42m", "-4m2", "4/mmm"): "4/mmm",
             ("3", "-3"): "-3 R" if rhomb_axes else "-3",
             ("32", "3m", "-3m"): "-3m R" if rhomb_axes else "-3m1",
             ("312", "31m", "-31m"): "-31m", ("6", "-6", "6/m"): "6/m",
             ("622", "6mm", "-62m", "-6m2", "6/mmm"): "6/mmm", ("23", "m-3"): "m-3",
             ("432", "-43m", "m-3m"): "m-3m"}
    for k, v in table.items():
        if pg in k:
            return LAUE.index(v) + 1
    raise ValueError(pg)


def codes(hm):
    pg = point_group_of_symbol(hm)
    if hm.strip() == 'F -4 D 2':
        pg = '-42m'
    return laue_of(pg, hm.endswith(':R')), PG.index(pg) + 1


# ---------------------------------------------------------------- settings
def spgr_rows():
    order = [(int(r), int(n), hm) for r, n, hm in G['spgr_order']]
    assert [o[0] for o in order] == list(range(1, 613))
    full = {int(r[0]): r for r in G['spgr_full']}
    further = {int(r[0]): r for r in G['spgr_further']}
    hall_forms = {hm: h for hm, h in G['hall_forms']}
    rows = [None] * 613
    hall_rows = []  # row numbers that are settings of Hall's table
    kind = {}
    for r, n, hm in order:
        prev = order[r - 2][2] if r > 1 else None
        if r in further:
            kind[r] = 'further'
        elif r == 113:
            kind[r] = 'repeat'
        elif 3 <= n <= 15 and len(hm.split()) == 2:
            kind[r] = 'short'
        elif n >= 195 and prev and prev.replace('-3', '3') == hm and '-3' not in hm:
            kind[r] = 'older'
        else:
            kind[r] = 'hall'
            hall_rows.append(r)
    assert len(hall_rows) == 530, len(hall_rows)
    it = list(sgtbx.space_group_symbol_iterator())
    for h, r in enumerate(hall_rows, start=1):
        t = spglib.get_spacegroup_type(h)
        s = it[h - 1]
        n, hm = order[r - 1][1], order[r - 1][2]
        assert t['number'] == n == s.number(), (r, hm)
        ext = s.extension()
        mark = ':1' if ext == '1' else (':R' if ext == 'R' else '')
        assert (s.hermann_mauguin().upper() + mark) == hm, (r, hm, s.hermann_mauguin())
        hall = t['hall_symbol']
        if hm in hall_forms:
            assert hall_forms[hm] == hall, (hm, hall)
        # the Hall symbol of the tool and of Hall's table must name one group
        assert sgtbx.space_group(hall) == sgtbx.space_group(s.hall()), hm
        lc, pc = codes(hm)
        rows[r] = [n, hm, hall, lc, pc, None, t['choice']]
    for r, n, hm in order:
        k = kind[r]
        if k == 'further':
            f = further[r]
            assert f[2] == hm
            rows[r] = [n, hm, f[3], int(f[4]), int(f[5]), None, f[6]]
            lc, pc = codes(hm)
            assert (lc, pc) == (int(f[4]), int(f[5])), (hm, lc, pc)
        elif k == 'repeat':
            rows[r] = list(rows[111])
        elif k in ('short', 'older'):
            rows[r] = list(rows[r - 1])
            rows[r][1] = hm
    # boxes: given rows verbatim, the rest from the parallelepiped of the tool
    for r in range(1, 613):
        if r in full:
            f = full[r]
            want = [int(f[1]), f[2], f[3], int(f[4]), int(f[5]), None, f[7]]
            got = rows[r]
            assert got[:5] == want[:5] and got[6] == want[6], (r, got, want)
            rows[r][5] = [int(v) for v in f[6].split()]
        elif kind[r] in ('short', 'older', 'repeat'):
            src = 111 if kind[r] == 'repeat' else r - 1
            rows[r][5] = list(rows[src][5])
        else:
            rows[r][5] = brick24(rows[r][2]) or box_search(rows[r][2])
        if kind[r] in ('hall', 'further'):
            assert covers(rows[r][2], rows[r][5]), (r, rows[r][5])
    # point-group and Laue classes agree with the groups the Hall symbols make
    for r in range(1, 613):
        n, hm, hall, lc, pc, asu, st = rows[r]
        sg = sgtbx.space_group(hall)
        sgi = sgtbx.space_group_info(group=sg)
        assert sgi.type().number() == n, (r, hm)
        pgt = str(sg.point_group_type())
        mine = PG[pc - 1]
        canon = {"m2m": "mm2", "2mm": "mm2", "-4m2": "-42m", "312": "32", "31m": "3m",
                 "-31m": "-3m", "-6m2": "-62m"}.get(mine, mine)
        assert canon == pgt, (r, hm, mine, pgt)
        assert len(hm) <= 12 and len(hall) <= 16 and len(st) <= 5
        assert all(-12 <= v <= 30 for v in asu) and all(asu[k] < asu[k + 3] for k in range(3)), (r, asu)
    return rows


def brick24(hall):
    """The tool's parallelepiped asymmetric unit, limits in 24ths; None when
    the tool has none for this setting."""
    sgi = sgtbx.space_group_info(group=sgtbx.space_group(hall))
    try:
        b = sgtbx.brick(sgi.type()).as_string()
    except RuntimeError:
        return None
    lo, hi = [None] * 3, [None] * 3
    for part in b.split(';'):
        m = re.fullmatch(r'\s*(\S+?)<=?([xyz])<=?(\S+)\s*', part)
        k = 'xyz'.index(m.group(2))
        a, c = Fr(m.group(1)) * 24, Fr(m.group(3)) * 24
        assert a.denominator == 1 and c.denominator == 1, (hall, b)
        lo[k], hi[k] = int(a), int(c)
    return lo + hi


GRID = 48


def covers(hall, box):
    """True when every point of the 1/48 grid of the cell has an image in the
    box (limits in 24ths, boundaries included) under the group of hall."""
    _, ops = group_ops(hall)
    k = np.arange(GRID)
    pts = np.stack(np.meshgrid(k, k, k, indexing='ij'), -1).reshape(-1, 3)
    lo = np.array(box[:3]) * (GRID // 24)
    width = (np.array(box[3:]) - np.array(box[:3])) * (GRID // 24)
    hit = np.zeros(len(pts), bool)
    for r, t in ops:
        R = np.array(r).reshape(3, 3)
        T = np.array([int(v * GRID) for v in t])
        img = pts @ R.T + T
        hit |= np.all(np.mod(img - lo, GRID) <= width, axis=1)
        if hit.all():
            return True
    return bool(hit.all())


def box_search(hall):
    """Smallest box with lower limits 0 and upper limits 24, 12 or 6 that
    covers the cell."""
    cands = [[0, 0, 0, a, b, c] for a in (24, 12, 6) for b in (24, 12, 6) for c in (24, 12, 6)]
    cands.sort(key=lambda v: (v[3] * v[4] * v[5], [-x for x in v[3:]]))
    for box in cands:
        if covers(hall, box):
            return box
    raise AssertionError(hall)


def op_text(r, t):
    """x,y,z text of rotation r (9 ints) and translation t (3 Fractions in [0,1))."""
    out = []
    for i in range(3):
        s = ''
        for j, v in enumerate('xyz'):
            c = r[3 * i + j]
            if c == 0:
                continue
            if c > 0 and s:
                s += '+'
            s += ('' if c == 1 else '-' if c == -1 else str(c)) + v
        if t[i] != 0:
            s += '+%d/%d' % (t[i].numerator, t[i].denominator)
        out.append(s)
    return ','.join(out)


def group_ops(hall):
    sg = sgtbx.space_group(hall)
    ops = []
    for op in sg.all_ops():
        r = [int(v) for v in op.r().num()]
        assert op.r().den() == 1
        t = [Fr(v, op.t().den()) % 1 for v in op.t().num()]
        ops.append((r, t))
    return sg, ops


def write_spgr(rows):
    out = ['// Generated by tools/make_symmetry_tables.py; do not edit.',
           '// Space-group settings: row order, symbols, codes and the boxes of the',
           '// reference rows are fixed texts; the Hall symbols and setting codes of the',
           '// other rows of Hall\'s table are the published ones; the remaining boxes',
           '// are parallelepipeds that hold an asymmetric unit (see TABLES.md).',
           '#include "BRTL_Symmetry_Tables_data.h"', '',
           'namespace BRTL_Symmetry_Tables::table_data {', '',
           'const Spgr_Row spgr_rows[612] = {']
    for r in range(1, 613):
        n, hm, hall, lc, pc, asu, st = rows[r]
        out.append('    {%d, %s, %s, %d, %d, {%s}, %s},  // %d' % (
            n, c_str(hm), c_str(hall), lc, pc, ', '.join(str(v) for v in asu), c_str(st), r))
    out += ['};', '', '}  // namespace BRTL_Symmetry_Tables::table_data', '']
    open(os.path.join(SYM, 'BRTL_Symmetry_Tables_spgr_data.cpp'), 'w').write('\n'.join(out))
    gold = ['# Operators of the group of every settings-table row, from its Hall symbol.',
            '# Generated by tools/make_symmetry_tables.py.',
            '# Per row: "row <i> <number> <order>" then <order> lines, one operator each',
            '# (translations reduced to [0,1), centring translations included).']
    for r in range(1, 613):
        sg, ops = group_ops(rows[r][2])
        gold.append('row %d %d %d' % (r, rows[r][0], len(ops)))
        gold += [op_text(o[0], o[1]) for o in ops]
    open(os.path.join(SYM, 'tests', 'data', 'spgr_golden.txt'), 'w').write('\n'.join(gold) + '\n')


# ---------------------------------------------------------------- Wyckoff
CONSTS = {Fr(0), Fr(1, 8), Fr(1, 6), Fr(1, 4), Fr(1, 3), Fr(3, 8), Fr(1, 2), Fr(5, 8),
          Fr(2, 3), Fr(3, 4), Fr(5, 6), Fr(7, 8)}
FORM1 = {'x', '-x'}
FORM2 = {'y', 'x', '-x', '2x', 'x+1/2', 'x+1/4', '-x+1/2'}
FORM3 = {'z', 'x', 'y', '-y', 'y+1/4', 'y+1/2', '-y+1/4', '-y+1/2'}


def fstr(f):
    return '0' if f == 0 else ('%d/%d' % (f.numerator, f.denominator) if f.denominator != 1 else str(f.numerator))


def canonical(rot, tr):
    """Text of the affine set {rot*p + tr}: free coordinates as parameters,
    the other constants reduced to [0,1)."""
    cols = [[rot[i][j] for i in range(3)] for j in range(3)]
    basis = []  # reduced echelon basis of the direction space
    m = [list(c) for c in cols if any(c)]
    piv = []
    rowi = 0
    for k in range(3):
        sel = None
        for i in range(rowi, len(m)):
            if m[i][k] != 0:
                sel = i
                break
        if sel is None:
            continue
        m[rowi], m[sel] = m[sel], m[rowi]
        pv = m[rowi][k]
        m[rowi] = [v / pv for v in m[rowi]]
        for i in range(len(m)):
            if i != rowi and m[i][k] != 0:
                f = m[i][k]
                m[i] = [a - f * b for a, b in zip(m[i], m[rowi])]
        piv.append(k)
        rowi += 1
        if rowi == len(m):
            break
    basis = m[:rowi]
    t = list(tr)
    for b, k in zip(basis, piv):
        f = t[k]
        t = [a - f * c for a, c in zip(t, b)]
    comps = []
    for j in range(3):
        if j in piv:
            comps.append('xyz'[j])
            continue
        s = ''
        for b, k in zip(basis, piv):
            c = b[j]
            if c == 0:
                continue
            if c > 0 and s:
                s += '+'
            s += ('' if c == 1 else '-' if c == -1 else fstr(c)) + 'xyz'[k]
        c0 = t[j] % 1
        if s:
            if c0 != 0:
                s += '+' + fstr(c0)
        else:
            s = fstr(c0)
        comps.append(s)
    return ','.join(comps)


def allowed(text):
    c = text.split(',')
    def const(s):
        try:
            return Fr(s) in CONSTS and ('/' in s or s == '0')
        except ValueError:
            return False
    ok1 = const(c[0]) or c[0] in FORM1
    ok2 = const(c[1]) or c[1] in FORM2
    ok3 = const(c[2]) or c[2] in FORM3
    if not (ok1 and ok2 and ok3):
        return False
    if 'x' in text and c[0] not in FORM1:
        return False
    if 'y' in text and c[1] != 'y':
        return False
    if 'z' in text and c[2] != 'z':
        return False
    return len(text) <= 12


def parse_text(text):
    """Affine map (rot, tr) of a coordinate triplet with parameters x, y, z."""
    rot, tr = [], []
    for comp in text.split(','):
        row = [Fr(0)] * 3
        c0 = Fr(0)
        for sign, num, var in re.findall(r'([+-]?)(\d+(?:/\d+)?)?([xyz]?)', comp):
            if not num and not var:
                continue
            v = Fr(num) if num else Fr(1)
            if sign == '-':
                v = -v
            if var:
                row['xyz'.index(var)] += v
            else:
                c0 += v
        rot.append(row)
        tr.append(c0)
    return rot, tr


def wyckoff_texts(hall):
    sgi = sgtbx.space_group_info(group=sgtbx.space_group(hall))
    w = sgtbx.wyckoff_table(sgi.type())
    res = []
    for i in range(w.size() - 1, 0, -1):  # letter a first, general position left out
        p = w.position(i)
        so = p.special_op()
        rot = [[Fr(so.r().num()[3 * a + b], so.r().den()) for b in range(3)] for a in range(3)]
        tr = [Fr(v, so.t().den()) for v in so.t().num()]
        res.append((p.letter(), p.multiplicity(), canonical(rot, tr)))
    res.sort(key=lambda e: e[0])
    return res


def orbit_texts(hall, text):
    """All texts of the orbit of one position, in canonical form."""
    sg, ops = group_ops(hall)
    rot, tr = parse_text(text)
    seen = []
    for r, t in ops:
        R = [[sum(r[3 * i + k] * rot[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
        T = [sum(r[3 * i + k] * tr[k] for k in range(3)) + t[i] for i in range(3)]
        c = canonical(R, T)
        if c not in seen:
            seen.append(c)
    return seen


# Point maps between settings of one group: the cell-choice and axes changes
# that give the texts of the derived rows from those of their partners.  The
# letters of the images are then checked against the published tables (see
# published_order below): for some monoclinic rows the published letters
# follow another map of the same two settings.
CELL2 = [[0, 0, -1], [0, 1, 0], [1, 0, -1]]   # monoclinic cell choice 1 -> 2
CELL3 = [[-1, 0, 1], [0, 1, 0], [-1, 0, 0]]   # monoclinic cell choice 1 -> 3
HEX_TO_RHOMB = [[1, 0, 1], [-1, 1, 1], [0, -1, 1]]
DERIVED = {'A 2': ('C 2', CELL2), 'I 2': ('C 2', CELL3), 'A M': ('C M', CELL2),
           'I M': ('C M', CELL3), 'A 2/M': ('C 2/M', CELL2), 'I 2/M': ('C 2/M', CELL3),
           'P 2/N': ('P 2/C', CELL2), 'P 2/A': ('P 2/C', CELL3),
           'P 21/N': ('P 21/C', CELL2), 'P 21/A': ('P 21/C', CELL3),
           'A 2/N': ('C 2/C', CELL2), 'I 2/A': ('C 2/C', CELL3)}


def transform_text(text, m):
    rot, tr = parse_text(text)
    R = [[sum(Fr(m[i][k]) * rot[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    T = [sum(Fr(m[i][k]) * tr[k] for k in range(3)) for i in range(3)]
    return canonical(R, T)


def pick(hall, text):
    """The text itself when it has an allowed form, else the first image of it
    under the group that has one."""
    if allowed(text):
        return text
    alts = [a for a in orbit_texts(hall, text) if allowed(a)]
    assert alts, (hall, text)
    return alts[0]


SMALLEST_FOR_ORIGIN1 = os.environ.get('SMALLEST', '1') == '1'


def smallest(hall, text):
    """Among the images of the position that have an allowed form: the one with
    the fewest free parameters other than x, then the fewest minus signs, then
    the smallest sum of constants, then the first in text order."""
    alts = [a for a in orbit_texts(hall, text) if allowed(a)]
    def consts(a):
        return sum(Fr(c) for c in re.findall(r'\d+/\d+', a))
    return min(alts, key=lambda a: (('y' in a) + ('z' in a) - ('x' in a), a.count('-'), consts(a), a))


# Letters of the published tables.  cctbx and spglib both give the letter of
# any point of a setting; where the two agree on the letters of a row's
# positions, those letters stand, also against the order the rules above (or
# a reference row) would give.  Where they disagree the row keeps its order.
GENERIC = (Fr(1173, 10000), Fr(2391, 10000), Fr(3617, 10000))
GENERAL_POINT = (0.0731, 0.1597, 0.2713)
# Cells for the spglib runs, one of which fits each group: spglib keeps the
# given basis and origin for these (an oblique cell may make it choose others).
SPGLIB_CELLS = [(5, 7, 9, 90, 95, 90), (5, 7, 9, 95, 90, 90), (5, 7, 9, 90, 90, 95), (5, 7, 9, 90, 90, 90),
                (6, 6, 9, 90, 90, 90), (6, 6, 9, 90, 90, 120), (6, 6, 6, 80, 80, 80), (6, 6, 6, 90, 90, 90),
                (5, 7, 9, 80, 95, 100)]
_SPGLIB_HALL = {}


def generic_point(text):
    rot, tr = parse_text(text)
    return [sum(rot[i][j] * GENERIC[j] for j in range(3)) + tr[i] for i in range(3)]


def cctbx_letters(hall, texts):
    sgi = sgtbx.space_group_info(group=sgtbx.space_group(hall))
    w = sgi.wyckoff_table()
    uc = sgi.any_compatible_unit_cell(volume=1000)
    out = []
    for t in texts:
        ss = sgtbx.site_symmetry(uc, sgi.group(), tuple(float(v) for v in generic_point(t)), 0.001)
        out.append(w.mapping(ss).position().letter())
    return out


def spglib_letters(hall, texts):
    """Letters spglib gives the texts' points in the setting of the Hall
    symbol, or None when spglib has no such setting or moves the structure to
    another basis or origin."""
    from cctbx import uctbx
    if not _SPGLIB_HALL:
        for h in range(1, 531):
            _SPGLIB_HALL.setdefault(spglib.get_spacegroup_type(h)['hall_symbol'], h)
    h = _SPGLIB_HALL.get(hall)
    if h is None or not texts:
        return None
    sg = sgtbx.space_group(hall)
    pos, types = [], []
    for k, p in enumerate([GENERAL_POINT] + [tuple(float(v) for v in generic_point(t)) for t in texts]):
        seen = []
        for op in sg.all_ops():
            q = [v % 1.0 for v in op * p]
            if not any(max(min(abs(a - b), 1 - abs(a - b)) for a, b in zip(q, s)) < 1e-6 for s in seen):
                seen.append(q)
        pos += seen
        types += [k + 1] * len(seen)
    for cell in SPGLIB_CELLS:
        uc = uctbx.unit_cell(cell)
        if not sg.is_compatible_unit_cell(uc):
            continue
        lat = np.array(uc.orthogonalization_matrix()).reshape(3, 3).T
        d = spglib.get_symmetry_dataset((lat, pos, types), symprec=1e-4, hall_number=h)
        if d is None:
            continue
        tm, sh = np.array(d['transformation_matrix']), np.array(d['origin_shift'])
        if not np.allclose(tm, np.eye(3), atol=1e-6) or not np.allclose(sh - np.round(sh), 0, atol=1e-6):
            continue
        first = {}
        for t, l in zip(types, d['wyckoffs']):
            first.setdefault(t, l)
        return [first[k + 2] for k in range(len(texts))]
    return None


def published_order(key, hall, texts):
    """The texts in the order of the letters cctbx and spglib agree on; the
    positions on which they disagree keep their places."""
    a = cctbx_letters(hall, texts)
    b = spglib_letters(hall, texts) or a
    want = [x if x == y else chr(ord('a') + j) for j, (x, y) in enumerate(zip(a, b))]
    if want == [chr(ord('a') + j) for j in range(len(texts))]:
        return texts, []
    assert sorted(want) == [chr(ord('a') + j) for j in range(len(texts))], (key, texts, a, b)
    out = [None] * len(texts)
    for t, l in zip(texts, want):
        out[ord(l) - ord('a')] = t
    moved = [(t, chr(ord('a') + j), l) for j, (t, l) in enumerate(zip(texts, want)) if l != chr(ord('a') + j)]
    return out, moved


def wyckoff_rows(spgr):
    hall_of = {}
    for r in range(1, 613):
        hall_of.setdefault(spgr[r][1], spgr[r][2])
    keys = [(k, int(n)) for _, k, n in G['wyckoff_rows']]
    given = {k: t.split() for k, t in G['wyckoff_texts']}
    done = {}
    out = []
    mism = []
    for key, nwant in keys:
        hall = hall_of[key]
        if key in DERIVED or key.endswith(':R'):
            base, m = DERIVED.get(key, (key[:-2], HEX_TO_RHOMB))
            texts = [pick(hall, transform_text(t, m)) for t in done[base]]
        elif key.endswith(':1') and SMALLEST_FOR_ORIGIN1:
            texts = [smallest(hall, t) for _, _, t in wyckoff_texts(hall)]
        else:
            texts = [pick(hall, t) for _, _, t in wyckoff_texts(hall)]
        assert len(texts) == nwant, (key, len(texts), nwant)
        texts, moved = published_order(key, hall, texts)
        for t, was, now in moved:
            print('letter of %s in %s: %s (the rules give %s)' % (t, key, now, was), file=sys.stderr)
        if key in given:
            g = given[key]
            assert len(g) == nwant
            orbits = [orbit_texts(hall, b) for b in texts]
            for j, (a, b) in enumerate(zip(g, texts)):
                if a != b:
                    same = a in orbits[j]
                    mism.append((key, a, b, 'same position' if same else 'other letter'))
                    # the reference text lies in one of the derived positions
                    assert any(a in o for o in orbits), (key, a, b)
            # a reference row must carry the published letters
            assert not published_order(key, hall, g)[1], key
            texts = g
        done[key] = texts
        out.append((key, texts))
    for m in mism:
        print('reference text differs from the derived one:', m, file=sys.stderr)
    assert sum(len(t) for _, t in out) == 1783
    return out


def write_wyckoff(rows):
    out = ['// Generated by tools/make_symmetry_tables.py; do not edit.',
           '// Special Wyckoff positions: keys, counts and the reference rows are fixed',
           '// texts; the other rows are the published positions of each setting, one',
           '// representative triplet each, in letter order (see TABLES.md).',
           '#include "BRTL_Symmetry_Tables_data.h"', '',
           'namespace BRTL_Symmetry_Tables::table_data {', '',
           'const Wyckoff_Row wyckoff_rows[273] = {']
    for i, (key, texts) in enumerate(rows, start=1):
        body = ', '.join(c_str(t) for t in texts)
        out.append('    {%s, %d, {%s}},  // %d' % (c_str(key), len(texts), body, i))
    out += ['};', '', '}  // namespace BRTL_Symmetry_Tables::table_data', '']
    open(os.path.join(SYM, 'BRTL_Symmetry_Tables_wyckoff_data.cpp'), 'w').write('\n'.join(out))


# ---------------------------------------------------------------- generators
CENTRING = {'P': [], 'C': ['x+1/2,y+1/2,z'], 'A': ['x,y+1/2,z+1/2'], 'I': ['x+1/2,y+1/2,z+1/2'],
            'F': ['x+1/2,y+1/2,z', 'x+1/2,y,z+1/2'], 'R': ['x+1/3,y+2/3,z+2/3']}


def ranges(txt):
    res = []
    for part in txt.split(','):
        part = part.strip()
        if '-' in part:
            a, b = part.split('-')
            res += list(range(int(a), int(b) + 1))
        else:
            res.append(int(part))
    return res


def generator_rows(spgr):
    keys = {int(n): k for n, k in G['gen_keys']}
    full = {int(n): t for n, t in G['gen_full']}
    rots = {}
    for pg, groups, rr in G['gen_rotations']:
        for n in ranges(groups):
            rots[n] = [s.strip() for s in rr.split(';')]
    assert sorted(rots) == list(range(1, 231))
    rows = []
    for n in range(1, 231):
        key = keys[n]
        # the standard setting: first row of the number, origin choice 2
        r = next(i for i in range(1, 613) if spgr[i][0] == n)
        if ':' in spgr[r][1]:
            r += 1
        hall = spgr[r][2]
        sg, ops = group_ops(hall)
        lat = key[0]
        ltr = [t for rr, t in ops if rr == [1, 0, 0, 0, 1, 0, 0, 0, 1]]
        gens = list(CENTRING[lat])
        if n == 1:
            gens = ['x,y,z']
        else:
            for rt in rots[n]:
                rm, _ = parse_text(rt)
                rflat = [int(v) for row in rm for v in row]
                cands = [t for rr, t in ops if rr == rflat]
                assert cands, (n, rt)
                # centring representative: fewest non-zero components, then smallest
                best = min(cands, key=lambda t: (sum(1 for v in t if v), sum(t), t))
                gens.append(op_text(rflat, best))
        text = '%-10s: %s' % (key, '; '.join(gens))
        if n in full:
            check_generates(full[n], hall, n)
            text = full[n]
        check_generates(text, hall, n)
        assert len(text) <= 120
        rows.append(text)
    return rows


def check_generates(text, hall, n):
    gl = text[12:].replace(';', ' ; ').split(';')
    g = sgtbx.space_group()
    for s in gl:
        g.expand_smx(sgtbx.rt_mx(s.strip()))
    assert g == sgtbx.space_group(hall), (n, text)


def write_generators(rows):
    out = ['// Generated by tools/make_symmetry_tables.py; do not edit.',
           '// Generators of the 230 space-group types in their standard settings: keys',
           '// and the reference entries are fixed texts; the other translation parts',
           '// are those of the published groups (see TABLES.md).',
           '#include "BRTL_Symmetry_Tables_data.h"', '',
           'namespace BRTL_Symmetry_Tables::table_data {', '',
           'const char* const it_generator_rows[230] = {']
    for n, t in enumerate(rows, start=1):
        out.append('    %s,  // %d' % (c_str(t), n))
    out += ['};', '', '}  // namespace BRTL_Symmetry_Tables::table_data', '']
    open(os.path.join(SYM, 'BRTL_Symmetry_Tables_generators_data.cpp'), 'w').write('\n'.join(out))


# ---------------------------------------------------------------- setting equivalences
def equiv_rows():
    sc = {int(n): s for n, s in G['sc_symbols']}
    ident = set(ranges(G['equiv_identity'][0][0]))
    assert len(ident) == 68
    tr = {}
    for groups, ml, ko, bc, za in G['equiv']:
        for n in ranges(groups):
            assert n not in tr and n not in ident
            tr[n] = [v or 'x,y,z' for v in (ml, ko, bc, za)]
    for n in ident:
        tr[n] = ['x,y,z'] * 4
    assert sorted(tr) == list(range(1, 231))
    rows = []
    for n in range(1, 231):
        ml, ko, bc, za = tr[n]
        ko, bc, za = [v if v.startswith('-') else ' ' + v for v in (ko, bc, za)]
        assert len(sc[n]) <= 6 and len(ml) <= 17 and len(ko) <= 18 and len(bc) <= 32 and len(za) <= 18
        rows.append((sc[n], ml, ko, bc, za))
    return rows


def write_equiv(rows):
    out = ['// Generated by tools/make_symmetry_tables.py; do not edit.',
           '// Schoenflies symbols and setting transformations: fixed texts (see TABLES.md).',
           '#include "BRTL_Symmetry_Tables_data.h"', '',
           'namespace BRTL_Symmetry_Tables::table_data {', '',
           'const System_Equiv_Row system_equiv_rows[230] = {']
    for n, r in enumerate(rows, start=1):
        out.append('    {%s},  // %d' % (', '.join(c_str(v) for v in r), n))
    out += ['};', '', '}  // namespace BRTL_Symmetry_Tables::table_data', '']
    open(os.path.join(SYM, 'BRTL_Symmetry_Tables_equiv_data.cpp'), 'w').write('\n'.join(out))


def main():
    spgr = spgr_rows()
    write_spgr(spgr)
    write_wyckoff(wyckoff_rows(spgr))
    write_generators(generator_rows(spgr))
    write_equiv(equiv_rows())


if __name__ == '__main__':
    main()

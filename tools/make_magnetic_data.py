#!/usr/bin/python3
"""Writes data/magnetic_data.txt, the magnetic space-group data base, from the
plain export of the ISO-MAG tables in /work/shared/data/magnetic_space_groups/
(magnetic_space_groups.jsonl, already in BNS order, and point_operators.tsv).

Layout, one entry per line, values separated by blanks, texts in double quotes:
  48 non-hexagonal, then 24 hexagonal point operators:
      k "name" "xyz" matrix (9 integers, by columns)
  then per group, in BNS order:
      bns1 bns2 "bns_number" "bns_symbol" og1 og2 og3 "og_number" "og_symbol"
      type
      [type 4: OG-BNS matrix (9, by columns) origin (3) denominator]
      operator count
      operators: point t1 t2 t3 den time_inversion (all on one line)
      lattice-vector count
      lattice vectors: n1 n2 n3 den (all on one line)
      site count
      per site: position_count multiplicity "letter"
          per position: o1 o2 o3 den coordinate matrix (9) moment matrix (9)
      [type 4: the same from "operator count" on for the OG description]
The multiplicity written is position_count times the centring count; the
27th Wyckoff letter (alpha) is written "A".

Run: python3 tools/make_magnetic_data.py [export folder] [output file]"""
import json, os, sys

SRC = sys.argv[1] if len(sys.argv) > 1 else '/work/shared/data/magnetic_space_groups'
OUT = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'magnetic_data.txt')


def q(s):
    return '"' + s.replace('"', '""') + '"'


def ints(v):
    return ' '.join(str(x) for x in v)


def colmajor_from_rowmajor(m):
    return [m[3 * i + j] for j in range(3) for i in range(3)]


def description(out, ops, lattice, sites):
    out.append(str(len(ops)))
    out.append(' '.join(ints([o['point']] + o['t_num'] + [o['t_den'], o['time_inv']]) for o in ops))
    out.append(str(len(lattice)))
    out.append(' '.join(ints(v['num'] + [v['den']]) for v in lattice))
    out.append(str(len(sites)))
    for s in sites:
        letter = s['letter'] if len(s['letter']) == 1 else 'A'
        out.append('%d %d %s' % (s['position_count'], s['position_count'] * s['factor'], q(letter)))
        for p in s['positions']:
            out.append(ints(p['off_num'] + [p['off_den']] + p['coord_colmajor'] + p['moment_colmajor']))


def main():
    out = []
    pops = {'nonhex': [], 'hex': []}
    for line in open(os.path.join(SRC, 'point_operators.tsv')):
        if line.startswith('#'):
            continue
        table, k, sym, xyz, mat = line.rstrip('\n').split('\t')
        pops[table].append((int(k), sym, xyz, [int(x) for x in mat.split(',')]))
    for table, n in (('nonhex', 48), ('hex', 24)):
        assert len(pops[table]) == n
        for i, (k, sym, xyz, mat) in enumerate(pops[table], 1):
            assert k == i
            out.append('%d %s %s %s' % (k, q(sym), q(xyz), ints(colmajor_from_rowmajor(mat))))
    groups = [json.loads(l) for l in open(os.path.join(SRC, 'magnetic_space_groups.jsonl'))]
    assert len(groups) == 1651
    assert [g['bns_number'] for g in groups] == sorted(g['bns_number'] for g in groups)
    for g in groups:
        bns = '%d.%d' % tuple(g['bns_number'])
        og = '%d.%d.%d' % tuple(g['og_number'])
        out.append('%s %s %s %s %s %s' % (ints(g['bns_number']), q(bns), q(g['bns_label']),
                                          ints(g['og_number']), q(og), q(g['og_label'])))
        out.append(str(g['magtype']))
        if g['magtype'] == 4:
            t = g['og_bns_transform']
            out.append(ints(t['matrix_colmajor'] + t['origin_num'] + [t['origin_den']]))
        description(out, g['bns_operators'], g['bns_lattice'], g['bns_wyckoff'])
        if g['magtype'] == 4:
            description(out, g['og_operators'], g['og_lattice'], g['og_wyckoff'])
    with open(OUT, 'w', newline='\n') as f:
        f.write('\n'.join(out) + '\n')


main()

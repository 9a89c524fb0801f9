#!/usr/bin/python3
"""Writes library/base/tests/data/format_gfortran_cases.txt: records that a
Fortran 2008 compiler (gfortran) writes and reads for the general (g0, g0.d,
gw.d) and integer (i0, i0.0) descriptors, the table that test_format.cpp
checks the formatter and the formatted reader against.

Run once, with gfortran on the path:
    /usr/bin/python3 tools/make_format_cases.py > library/base/tests/data/format_gfortran_cases.txt

The values reach the Fortran program as bit patterns (transfer of an integer
of the same size), so both sides see the same binary value, NaN and
infinities included.

Output lines, tab-separated:  out  KIND  VALUE  FORMAT  [RECORD]
  KIND r4 (single), r8 (double), i (integer), l (logical), c (text);
  VALUE the hexadecimal bit pattern of a real, the decimal integer, T or F,
  or the text between brackets.
Input lines:  in  LENGTH  [LINE]  FORMAT  STATUS  [VALUE]
  a text item of declared LENGTH read from LINE; STATUS 0 (VALUE is what the
  item holds afterwards) or 1 (the compiler refuses the read).
"""
import math
import os
import struct
import subprocess
import sys
import tempfile

R8 = [0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1.5, 2.0 / 3.0, 9.999999999999999, 9.9999999999999999e-2,
      0.09999999999999999, 123456789012.0, 1e15, 1e16, 1e17, 1e-5, -1.5e-5, 1e-300, 1e300,
      5e-324, 1.7976931348623157e308, 12345.678, 99999.5, 0.099995, math.pi, -2.5e-3, 1e10,
      float('nan'), float('inf'), float('-inf')]
R4 = [0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1.5, 2.0 / 3.0, 9.99999999, 0.099999999, 123456789.0,
      1e-10, 1e10, 12345.0, 123456.0, 999.6, 0.0996, 0.09996, 3.4028234663852886e38,
      1.401298464324817e-45, -7.25, 5.0, 0.05, 10.0, float('nan'), float('inf'), float('-inf')]
REAL_FORMATS = ["(g0)", "(g0.1)", "(g0.3)", "(g0.5)", "(g0.9)", "(g0.12)", "(g0.14)", "(g0.16)",
                "(g0.17)", "(g0.20)", "(g0.23)", "(g0.24)", "(g)", "(sp,g0)", "(sp,g0.3)",
                "(sp,g0.20)", "(g12.4)", "(g0.4e3)", "(1p,g0.5)", "(-1p,g0.5)"]
INTS = [0, 7, -7, 42, 2147483647, -2147483648]
INT_FORMATS = ["(i0)", "(i0.0)", "(i0.3)", "(i3.0)", "(i1.0)", "(sp,i0.0)", "(sp,i0)", "(g0)",
               "(g0.5)", "(g)"]
LOGICALS = [True, False]
LOGICAL_FORMATS = ["(g0)", "(g0.3)", "(g4.1)"]
TEXTS = ["abc", "abc  ", " x", ""]
TEXT_FORMATS = ["(g0)", "(g0.5)", "(g8.2)", "(g2.1)", "(g)"]
# Text items read with g w.d: (declared length, line, format).
INPUTS = [(5, "hello world", "(g7.2)"), (5, "hello world", "(g3.1)"), (5, "hello world", "(g5.0)"),
          (3, "abcdefgh", "(g6.2)"), (5, "hello world", "(2x,g4.1)"), (4, "wxyz", "(g4.0e2)")]


def bits4(x):
    return struct.unpack('<i', struct.pack('<f', x))[0]


def bits8(x):
    return struct.unpack('<q', struct.pack('<d', x))[0]


def hex4(x):
    return '%08x' % (bits4(x) & 0xffffffff)


def hex8(x):
    return '%016x' % (bits8(x) & 0xffffffffffffffff)


def bracketed(fmt):
    """The case's format with a literal [ before and ] after its records."""
    return '("[",' + fmt[1:-1] + ',"]")'


def ilit(v, kind):
    """An integer literal; the most negative value as an expression."""
    lo = -(1 << (63 if kind == 8 else 31))
    suffix = '_8' if kind == 8 else ''
    if v == lo:
        return '(%d%s-1%s)' % (v + 1, suffix, suffix)
    return '%d%s' % (v, suffix)


def flit(s):
    return "'" + s.replace("'", "''") + "'"


def main():
    out_cases = []  # (kind, value text for the table, fortran declaration + expression, fmt)
    for v in R8:
        for f in REAL_FORMATS:
            out_cases.append(('r8', hex8(v), 'transfer(%s, 1d0)' % ilit(bits8(v), 8), f))
    for v in R4:
        # Under a negative scale factor the compiler writes single-precision
        # values just below 0.1 in f form (0.09960 for 0.0996), against the
        # rule of g editing that it follows for double precision: left out.
        for f in [f for f in REAL_FORMATS if not f.startswith('(-1p')]:
            out_cases.append(('r4', hex4(v), 'transfer(%s, 1.0)' % ilit(bits4(v), 4), f))
    for v in INTS:
        for f in INT_FORMATS:
            out_cases.append(('i', str(v), ilit(v, 4), f))
    for v in LOGICALS:
        for f in LOGICAL_FORMATS:
            out_cases.append(('l', 'T' if v else 'F', '.true.' if v else '.false.', f))
    for v in TEXTS:
        for f in TEXT_FORMATS:
            out_cases.append(('c', '[' + v + ']', flit(v) if v else "''", f))

    lines = ['program cases', '  character(len=64) :: f', '  character(len=16) :: line',
             '  character(len=:), allocatable :: t', '  integer :: ios']
    for kind, _, expr, fmt in out_cases:
        lines.append('  f = ' + flit(bracketed(fmt)))
        lines.append('  write(*, f) ' + expr)
    for n, text, fmt in INPUTS:
        lines.append('  t = repeat("#", %d)' % n)
        lines.append('  line = ' + flit(text))
        lines.append('  f = ' + flit(fmt))
        lines.append('  read(line(1:%d), f, iostat=ios) t' % len(text))
        lines.append('  write(*, "(a,i0,a,a,a)") "{", merge(0, 1, ios == 0), "[", t, "]"')
    lines.append('end program cases')
    src = '\n'.join(lines) + '\n'

    with tempfile.TemporaryDirectory() as d:
        srcf = os.path.join(d, 'cases.f90')
        exe = os.path.join(d, 'cases')
        with open(srcf, 'w') as fh:
            fh.write(src)
        subprocess.run(['gfortran', '-ffree-line-length-none', '-o', exe, srcf], check=True)
        res = subprocess.run([exe], check=True, capture_output=True, text=True).stdout.split('\n')
    version = subprocess.run(['gfortran', '--version'], check=True, capture_output=True,
                             text=True).stdout.split('\n')[0]

    print('# Records of the g0, g0.d, gw.d, i0 and i0.0 descriptors and text items read with g w.d,')
    print('# as written and read by %s; made by tools/make_format_cases.py.' % version)
    k = 0
    for kind, val, _, fmt in out_cases:
        rec = res[k]
        k += 1
        if not (rec.startswith('[') and rec.endswith(']')):
            sys.exit('unexpected record %r for %s %s' % (rec, fmt, val))
        print('out\t%s\t%s\t%s\t%s' % (kind, val, fmt, rec))
    for n, text, fmt in INPUTS:
        rec = res[k]
        k += 1
        status, value = rec[1], rec[2:]
        print('in\t%d\t[%s]\t%s\t%s\t%s' % (n, text, fmt, status, value))


if __name__ == '__main__':
    main()

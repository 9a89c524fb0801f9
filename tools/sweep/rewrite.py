"""The write-read-write of the data files that carry no value of a run's
input: a profile, a merged reflection file, a refined job.  Such a file,
read by the suite's reader of its format and written again by that same
writer from what was read, must come back as it was.

  XY files (the older Vireo's code 1: `.xy`, `.XY`, the `.xys` of the
      diffractometer programs) read by a command file and written again
      with SAVE_AS_XY: the XY written again holds the first one's points,
      one for one, x and y alike within half a unit of the last decimal
      either writes (and the rounding of the single-precision store the
      older Vireo holds its patterns in), but for the points the reader
      leaves out by design (of consecutive points of the same X, the
      first is kept);
  PRF files (code 101) exported the same way: the export writes the last
      slot of the file's family that holds points (the reflections'
      positions of a simulated pattern, the pair distances of a G(r) file
      whose pairs file stands beside it, else its curves), whose X must be
      the PRF's own; the XY so written is then read and written again as
      any XY;
  Trimmel's merged `.int` of plain reflections (a title, the format line
      `(3i4,2F14.4,i5,4f8.2)`, a wavelength line that flags nothing: a
      twin's file, which groups its domains' rows, is another layout)
      merged again in P 1 as the suite's own
      layout: the same reflections, h k l, intensity and sigma to the four
      decimals written, no row more or fewer;
  Quenby's refined job `*_new.qbf` run again with JUST_CALC (a job that
      refines nothing is written with the values it read): the job written
      again equal to the first, word for word and value for value (an
      atom's comment after its "#" as it stands), but for
      the lines of the run (the date it was made, the chi-square of a fit,
      which a run that fits nothing has not) and the JUST_CALC line put in.

A difference, a point or reflection more or fewer, or a refusal of the
reading again (where the read-back did not already refuse the file), is a
finding of kind KIND, its reason after MARK.  Python 3 standard library
only.  This module holds the judgement of the texts (the points, reflections
and job lines compared); the sweep runs the readers (sweep.rewritten) and
imports it, and it imports nothing of the sweep."""

import decimal
import fnmatch
import math
import os
import re

KIND = "rewrite-changed"
MARK = "rewritten: "

# the formats judged here: a pattern of the file's name and the judgement
FORMATS = [("*.xy", "xy"), ("*.XY", "xy"), ("*.xys", "xy"), ("*.prf", "prf"), ("*.PRF", "prf"),
           ("*_new.qbf", "job"), ("*.int", "merged"), ("*_INSTRM0.dat", "instrm0")]

NUM = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?$")
FLOAT_STEP = 2.0 ** -24   # the relative rounding of a single-precision value


def decimals(word):
    """The decimals a number is written with (an exponent counts its own)."""
    mant, _, exp = word.lower().partition("e")
    d = len(mant.split(".")[1]) if "." in mant else 0
    return d - int(exp) if exp else d


def alike(a, b, single=False):
    """Whether two numbers as written are the same value within half a unit
    of the last decimal of the coarser one (and the rounding of a float
    where the reader holds it so)."""
    x, y = float(a), float(b)
    tol = 0.5 * 10.0 ** -min(decimals(a), decimals(b))
    if single:
        tol += FLOAT_STEP * max(abs(x), abs(y))
    return abs(x - y) <= tol * 1.0001 + 1e-12


def xy_points(text):
    """The (x, y) words of the point lines of an XY file as the older
    Vireo's code 1 reads them: the lines whose first two words are numbers
    (comments, titles and headers with a word first passed over)."""
    out = []
    for ln in text.splitlines():
        w = ln.split()
        if len(w) >= 2 and NUM.match(w[0]) and NUM.match(w[1]):
            out.append((w[0], w[1]))
    return out


def prf_xs(text):
    """The X of the slots of a PRF file: (the profile's points, the
    reflections' positions).  The points are the longest run of lines of
    three numbers or more and nothing else (the calculator's header lines
    of counts are a run of two); a reflection line is a position followed
    by its (h k l)."""
    best, run, refl = [], [], []
    for ln in text.splitlines():
        w = ln.split()
        if len(w) >= 3 and all(NUM.match(x) for x in w):
            run.append(w[0])
            continue
        if len(run) > len(best):
            best = run
        run = []
        if w and NUM.match(w[0]) and "(" in ln:
            refl.append(w[0])
    if len(run) > len(best):
        best = run
    return best, refl


def kept_points(points):
    """The points the older Vireo's X,Y reader keeps: of consecutive points
    of the same X (within 1e-6) the first, by the reader's design (a
    profile holds one value at an X; the settings' marker for equal X
    keeps them all, which the sweep's runs do not set).  The export of a
    PRF's reflections writes such points, one for each reflection at a
    position."""
    out = []
    for x, y in points:
        if out and abs(float(x) - float(out[-1][0])) < 1e-6:
            continue
        out.append((x, y))
    return out


def compare_points(got, want, what):
    """Why the points `got` (written again) are not `want`, or ""."""
    if len(got) != len(want):
        return f"{len(got)} points written again for the {len(want)} of {what}"
    for i, ((gx, gy), (wx, wy)) in enumerate(zip(got, want)):
        if not alike(gx, wx, True):
            return f"point {i + 1}: x {gx} written again for {wx} of {what}"
        if gy is not None and wy is not None and not alike(gy, wy, True):
            return f"point {i + 1} (x {wx}): y {gy} written again for {wy} of {what}"
    return ""


def read_as_written(word, value):
    """Whether a number as written (`word`) is `value` within half a unit of
    its last decimal and the rounding of the single-precision store the
    older Vireo holds a pattern in."""
    x = float(word)
    return abs(x - value) <= 0.5 * 10.0 ** -decimals(word) * 1.0001 + FLOAT_STEP * max(abs(x), abs(value)) + 1e-12


def points_differ(got, want, name, source):
    """How the points of a written pattern (`got`, the (x, y) words of the
    XY its reader writes from its reading) differ from those of the run's
    input (`want`: {"x": [first, last abscissa], "y": [each ordinate]}), or
    "": their count, the first and last abscissa, each ordinate, within the
    written digits."""
    ys = want["y"]
    if len(got) != len(ys):
        return f"{name} reads back {len(got)} points, {source} holds {len(ys)}"
    if not got:
        return ""
    for which, word, value in (("first", got[0][0], want["x"][0]), ("last", got[-1][0], want["x"][1])):
        if not read_as_written(word, float(value)):
            return f"{name}: its {which} abscissa reads back {word}, {value} in {source}"
    for k, ((x, y), value) in enumerate(zip(got, ys), start=1):
        if not read_as_written(y, float(value)):
            return f"{name}, point {k} (x {x}): y reads back {y}, {value} in {source}"
    return ""


def export_differs(got, want, name, source):
    """How the points of an export read back (`got`, the (x, y) words of
    the XY its reader writes) differ from those of the pattern the run
    exported (`want`, the (x, y) words of the run's XY of it), or "": their
    count and the first and last abscissa, within the written digits (the
    ordinates of an instrument form are the counts it scales and rounds)."""
    if len(got) != len(want):
        return f"{name} reads back {len(got)} points, {source} holds {len(want)}"
    for which, a, b in (("first", got[:1], want[:1]), ("last", got[-1:], want[-1:])):
        if a and b and not (read_as_written(a[0][0], float(b[0][0])) or read_as_written(b[0][0], float(a[0][0]))):
            return f"{name}: its {which} abscissa reads back {a[0][0]}, {b[0][0]} in {source}"
    return ""


def pattern_rows(text):
    """The points of a pattern file of X, Y and sigma columns as the suite's
    XY and XYSigma readers take them: the lines whose first two words are
    numbers (the heading lines, XYDATA's, a title, comments, passed over),
    each (x, y, sigma or None) as written."""
    out = []
    for ln in text.splitlines():
        w = ln.split()
        if len(w) >= 2 and NUM.match(w[0]) and NUM.match(w[1]):
            out.append((w[0], w[1], w[2] if len(w) >= 3 and NUM.match(w[2]) else None))
    return out


def free_format_rows(text):
    """The points of a Free Format pattern (a range line "first step last"
    after at most seven heading lines, comment lines of "!" or "#" passed
    over, then the counts in free form) as the library's reader takes them:
    nint((last - first) / step + 1) points of the decimals given, halves
    away from zero, x = first + k step; (x, count, None), x written to the
    decimals of first and step; None for no range line."""
    lines = text.splitlines()
    for i, ln in enumerate(lines[:40]):
        w = ln.split()
        if not w or w[0][:1] in "!#":
            continue
        if len(w) >= 3 and all(NUM.match(x) for x in w[:3]):
            first, step, last = (decimal.Decimal(x) for x in w[:3])
            if step <= 0:
                return None
            n = int(((last - first) / step + 1).to_integral_value(rounding=decimal.ROUND_HALF_UP))
            counts = [x for rest in lines[i + 1:] for x in rest.split()][:max(n, 0)]
            places = max(decimals(w[0]), decimals(w[1]))
            return [(f"{first + k * step:.{places}f}", y, None) for k, y in enumerate(counts)]
    return None


SIGNIFICANT = 6   # the digits of a value an export keeps (a float holds about seven)


def within(word, value, given=None):
    """Whether a number as written (`word`) is `value` within half a unit of
    its last decimal, and of the decimal that holds the value's sixth
    significant digit or the input's last one (`given`, its word), the
    coarser of these two: a value written with fewer (G(r)'s -0.000859 as
    -0.0009) has lost digits; and within the rounding of a float (twice: a
    square root of one)."""
    x = float(word)
    kept = decimals(given) if given is not None else None
    if value:
        sig = SIGNIFICANT - 1 - math.floor(math.log10(abs(value)))
        kept = sig if kept is None else min(kept, sig)
    d = decimals(word) if kept is None else max(decimals(word), kept)
    return abs(x - value) <= 0.5 * 10.0 ** -d * 1.0001 + 2 * FLOAT_STEP * max(abs(x), abs(value)) + 1e-12


def xys_differs(got_text, input_text, name, source, free_format=False):
    """How the points of an XYS export (`got_text`: x, intensity and sigma
    a line after its heading) differ from those of the pattern the run read
    (`input_text`, pattern_rows()), or "": their count, and each x, y and
    sigma within half a unit of the digit written (and of the input's last
    digit, which the export keeps); where the input holds no sigma, the
    sigma is the counting sigma, the square root of the intensity and at
    least 1.  `free_format`: the input is a Free Format pattern
    (free_format_rows())."""
    got = pattern_rows(got_text)
    want = (free_format_rows(input_text) if free_format else None) or pattern_rows(input_text)
    if len(got) != len(want):
        return f"{name} holds {len(got)} points, {source} {len(want)}"
    for k, ((gx, gy, gs), (wx, wy, ws)) in enumerate(zip(got, want), start=1):
        if not within(gx, float(wx), wx):
            return f"{name}, point {k}: x {gx} for {wx} of {source}"
        if not within(gy, float(wy), wy):
            return f"{name}, point {k} (x {wx}): intensity {gy} for {wy} of {source}"
        if gs is None:
            return f"{name}, point {k} (x {wx}): no sigma"
        sigma = float(ws) if ws is not None else max(abs(float(wy)), 1.0) ** 0.5
        if not within(gs, sigma, ws):
            return f"{name}, point {k} (x {wx}): sigma {gs} for {ws if ws is not None else f'{sigma:g}'}" + \
                ("" if ws is not None else " (the counting sigma of its intensity)") + f" of {source}"
    return ""


def pair_xs(text):
    """The distances of a pairs file (rows "Num Rij fwhm mult" under each
    kind of pair)."""
    out = []
    for ln in text.splitlines():
        w = ln.split()
        if len(w) == 4 and all(NUM.match(x) for x in w) and w[0].isdigit():
            out.append(w[1])
    return out


PAIRS_LINE = re.compile(r"^Pairs file for phase .*:\s*(\S+)\s*$", re.M)


def compare_prf(xy_text, prf_text, name, pairs=None):
    """Why the XY exported from a PRF does not hold the X of the slot the
    export writes (the last of the family that holds points: the
    reflections where the file lists some, the distances of the pairs
    file of a G(r) file where it stands beside it, `pairs`, else the
    profile's points), or "".  The slot's X are compared in order of size:
    the reflections of several phases are listed phase by phase."""
    points, refl = prf_xs(prf_text)
    xs, what = (refl, "reflections") if refl else \
        (pair_xs(pairs), "pair distances") if pairs is not None else (points, "points")
    got = [x for x, _ in xy_points(xy_text)]
    if what != "points":
        got, xs = sorted(got, key=float), sorted(xs, key=float)
    return compare_points([(x, None) for x in got], [(x, None) for x in xs], f"the {what} of {name}")


INT_HEAD = re.compile(r"\A[^\n]*\n\(3i4,2F14\.4,i5,4f8\.2\)\s*$", re.M)


def plain_reflections(text):
    """Whether a merged file holds plain reflections: its wavelength line
    flags nothing after the wavelength ("0.71073   0   0"); a file of a
    twin ("0.71073   0   1") groups the rows of each reflection's domains
    by their codes, rows that a merge again as plain reflections joins."""
    lines = text.splitlines()
    w = lines[2].split() if len(lines) > 2 else []
    return len(w) >= 1 and all(x == "0" for x in w[1:])


def int_rows(text):
    """The reflections of a merged file of the plain layout: (h, k, l) ->
    [(intensity, sigma)] as written (columns 3i4, 2F14.4), in file order
    [(h, k, l)]; None where the file is not that layout."""
    if not INT_HEAD.search(text[:4096]):
        return None
    if not plain_reflections(text):
        return None
    rows = []
    for ln in text.splitlines()[2:]:
        try:
            hkl = (int(ln[0:4]), int(ln[4:8]), int(ln[8:12]))
            i, s = ln[12:26].strip(), ln[26:40].strip()
        except ValueError:
            continue
        if NUM.match(i) and NUM.match(s):
            rows.append((hkl, i, s))
    return rows


def compare_int(got_text, want_text, name):
    """Why a merged file merged again in P 1 does not hold the reflections
    of the first, or ""."""
    got, want = int_rows(got_text), int_rows(want_text)
    if got is None:
        return f"the file merged again is not of the layout of {name}"
    if len(got) != len(want):
        return f"{len(got)} reflections merged again for the {len(want)} of {name}"
    table = {}
    for hkl, i, s in got:
        table.setdefault(hkl, []).append((i, s))
    for hkl, i, s in want:
        rows = table.get(hkl)
        if not rows:
            return f"reflection {' '.join(map(str, hkl))} of {name} is not in the file merged again"
        gi, gs = rows.pop(0)
        if not alike(gi, i):
            return f"reflection {' '.join(map(str, hkl))}: intensity {gi} merged again for {i} of {name}"
        if not alike(gs, s):
            return f"reflection {' '.join(map(str, hkl))}: sigma {gs} merged again for {s} of {name}"
    return ""


# The lines of a refined job that a run writes of its own: the date the job
# was made and the chi-square of the fit (none after a run that fits
# nothing); and the JUST_CALC line put in for the run again.
JOB_OWN = re.compile(r"^\s*!\s*(?:Created on|=> Current Chi2)|^\s*JUST_CALC\s*$", re.I)


def job_lines(text):
    """The lines of a job but the run's own: (its words and the text after
    its "#" as it stands, an atom's comment, which a reader takes whole,
    blanks and all; the line)."""
    return [(ln.split() + ([ln.partition("#")[2].rstrip()] if "#" in ln else []), ln.rstrip())
            for ln in text.splitlines() if ln.strip() and not JOB_OWN.search(ln)]


def just_calc(text):
    """The job with JUST_CALC after its first pattern line: a job that
    refines nothing (its values are written as read)."""
    lines = text.splitlines(keepends=True)
    for k, ln in enumerate(lines):
        if re.match(r"\s*PATTERN_\d*", ln, re.I):
            return "".join(lines[:k + 1] + ["JUST_CALC\n"] + lines[k + 1:])
    return "JUST_CALC\n" + text


def compare_job(got_text, want_text, name):
    """Why a refined job written again does not read as the first, or ""."""
    got, want = job_lines(got_text), job_lines(want_text)
    for (g, gline), (w, wline) in zip(got, want):
        same = len(g) == len(w) and all(a == b or (NUM.match(a) and NUM.match(b) and alike(a, b))
                                        for a, b in zip(g, w))
        if not same:
            return f"the line {wline[:120]!r} of {name} is written again as {gline[:120]!r}"
    if len(got) != len(want):
        return f"{len(got)} lines written again for the {len(want)} of {name}"
    return ""


def judgement(rel):
    base = os.path.basename(rel)
    return next((j for pat, j in FORMATS if fnmatch.fnmatch(base, pat)), None)


def new_file(folder, before, pattern):
    """The file of `folder` that matches `pattern` in any case and was not
    among `before`."""
    for dirpath, _, names in os.walk(folder):
        for fn in names:
            rel = os.path.relpath(os.path.join(dirpath, fn), folder)
            if rel not in before and fnmatch.fnmatch(rel.lower(), pattern.lower()):
                return os.path.join(dirpath, fn)
    return None


def xy_name(rel):
    """The name of the XY file the older Vireo's SAVE_AS_XY writes for a data
    file: beside it, its last "." a "_", and ".XY"."""
    folder, base = os.path.split(rel)
    stem, dot, ext = base.rpartition(".")
    return os.path.join(folder, (stem + "_" + ext if dot else "_" + base) + ".XY")

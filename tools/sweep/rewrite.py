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
only; the runs go through the sweep's own run_variant."""

import fnmatch
import os
import re
import shutil

KIND = "rewrite-changed"
MARK = "rewritten: "

# the formats judged here: a pattern of the file's name and the judgement
FORMATS = [("*.xy", "xy"), ("*.XY", "xy"), ("*.xys", "xy"), ("*.prf", "prf"), ("*.PRF", "prf"),
           ("*_new.qbf", "job"), ("*.int", "merged")]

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


def read_again(sweep, build, table, spec, rel, data, files, work, want):
    """Runs the reader of `spec` on `data` named `rel` among `files` in a
    folder of its own; (the outcome, the bytes of the file matching `want`
    that it wrote, or None)."""
    files = dict(files)
    files[rel] = data
    def named(text):
        return text.replace("{file}", rel).replace("{stem}", os.path.splitext(rel)[0])
    files.update({name: "text:" + named(text) for name, text in spec.get("files", {}).items()})
    fx = {"id": "rewrite", "files": files, "vary": [rel], "argv": [named(a) for a in spec["argv"]],
          "queue": spec.get("queue", ""), "stdin": spec.get("stdin", "")}
    entry = table[spec["program"]]
    folder = sweep.run_folder(work, "rewrite-")
    try:
        r = sweep.run_variant(build, entry, sweep.Variant(spec["program"], fx, rel, f"rewrite:{rel}:orig",
                                                          lambda: data), folder)
        path = None
        if want == rel:
            path = os.path.join(folder, rel)
        elif want:
            path = new_file(folder, set(files), want)
        got = None
        if path and os.path.isfile(path):
            with open(path, "rb") as f:
                got = f.read(64 << 20)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(folder + ".m", ignore_errors=True)
    return r, got


def refused(sweep, entry, r):
    """Why the run of a reader refused what it read, or ""."""
    notices = entry.get("notices", [])
    said = sorted(ln for ln in sweep.refusal_lines(r.output + r.transcript)
                  if not any(n.strip() in ln for n in notices))
    report = sweep.SANITIZER.search(r.output)
    return ("no end within the time limit" if r.timed_out else f"signal {-r.status}" if r.status < 0 else
            report.group(0)[:160] if report else said[0][:160] if said else
            f"status {r.status}" if r.status else "")


def xy_name(rel):
    """The name of the XY file the older Vireo's SAVE_AS_XY writes for a data
    file: beside it, its last "." a "_", and ".XY"."""
    folder, base = os.path.split(rel)
    stem, dot, ext = base.rpartition(".")
    return os.path.join(folder, (stem + "_" + ext if dot else "_" + base) + ".XY")


def rewritten(build, table, readers, o, run, work, writer="", fixture=None, refused_already=()):
    """[(file, reader, why)] of the data files of an unvaried run with status
    0 whose write-read-write changes them (see the module's text); `why`
    begins with MARK.  `refused_already`: the read-back's findings, whose
    files are not judged again."""
    import sweep
    out = []
    if o.status != 0:
        return out
    done = {rel for rel, _, _ in refused_already}
    for rel in sorted(o.written):
        how = judgement(rel)
        if how is None or rel in done or o.written[rel] is None:
            continue
        base = os.path.basename(rel)
        spec = next((s for pat, s in readers if fnmatch.fnmatch(base, pat)), None)
        if (spec is None or spec["program"] not in table or writer in spec.get("not_from", ())):
            continue
        if spec.get("head") and not re.search(spec["head"], o.written[rel][:4096].decode("latin-1"), re.M):
            continue
        entry = table[spec["program"]]
        if not os.access(os.path.join(build, entry["exe"]), os.X_OK):
            continue
        files = sweep.files_beside(spec, o, run, fixture)
        first = o.written[rel]
        text = first.decode("latin-1")
        why = ""
        if how in ("xy", "prf"):
            r, xy = read_again(sweep, build, table, spec, rel, first, files, work, xy_name(rel))
            why = refused(sweep, entry, r) or ("" if xy is not None else f"no {xy_name(rel)} written")
            if not why and how == "prf":
                m = PAIRS_LINE.search(text[:4096])
                pairs = files.get(os.path.join(os.path.dirname(rel), m.group(1))) if m else None
                why = compare_prf(xy.decode("latin-1"), text, rel,
                                  pairs.decode("latin-1") if isinstance(pairs, bytes) else None)
            if not why:
                # the XY read and written again in its turn
                name = xy_name(rel) if how == "prf" else rel
                if how == "prf":
                    xy_spec = next(s for pat, s in readers if fnmatch.fnmatch(name, pat))
                    r, again = read_again(sweep, build, table, xy_spec, name, xy, files, work, xy_name(name))
                    why = refused(sweep, entry, r) or ("" if again is not None else f"no {xy_name(name)} written")
                    first_xy, again_xy = xy, again
                else:
                    first_xy, again_xy = first, xy
                if not why:
                    why = compare_points(xy_points(again_xy.decode("latin-1")),
                                         kept_points(xy_points(first_xy.decode("latin-1"))), name)
        elif how == "merged":
            if not plain_reflections(text):
                continue
            r, merged = read_again(sweep, build, table, spec, rel, first, files, work, "readback.int")
            few = any(t in r.output + r.transcript for t in spec.get("outcomes", []))
            if few:
                continue
            why = refused(sweep, entry, r) or ("" if merged is not None else "no readback.int written")
            if not why:
                why = compare_int(merged.decode("latin-1"), text, rel)
        elif how == "job":
            job = just_calc(text).encode("latin-1")
            r, again = read_again(sweep, build, table, spec, rel, job, files, work, rel)
            why = refused(sweep, entry, r) or ("" if again is not None else f"no {rel} written again")
            if not why:
                why = compare_job(again.decode("latin-1"), text, rel)
        if why:
            out.append((rel, spec["program"], MARK + why))
    return out

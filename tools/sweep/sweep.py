#!/usr/bin/env python3
"""Hostile-input sweep over the suite's programs.

Every program has one entry in programs.py: its fixtures (files copied into
a fresh folder for each run), the files among them that are varied, how the
program is started and which of the files it writes are data files.  From
each varied file the sweep makes the variants below, runs each in a folder
of its own under limits against the sanitizer build and judges the outcome:

  L<n>N<k>=<v>   number k of line n replaced by v (one of HOSTILE)
  L<n>half       line n cut in half
  L<n>dup        line n doubled
  head<n>        the file cut after n lines
  empty          an empty file
  bom            a UTF-8 byte-order mark in front
  orig           the fixture as it is

A variant id is "<fixture>:<file>:<mutation>"; findings are listed by
program, variant id and kind in known-findings.txt.  Python 3 standard
library only.
"""

import argparse
import concurrent.futures
import fnmatch
import math
import os
import random
import re
import resource
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import programs as program_table  # noqa: E402
import refusal_words  # noqa: E402
import rewrite  # noqa: E402

HOSTILE = ["nan", "inf", "-inf", "1e39", "1e30", "-1e30", "1e-30", "0", "-1",
           "2147483648", "-2147483649", "4294967297", "1e308"]
TIME_LIMIT = 30
FSIZE_LIMIT = 1 << 30
# The files of one run together: a run that writes more is stopped (several
# files at the size limit would fill a shared disk).
FOLDER_LIMIT = 3 << 30
# Lines of a long table that are varied: the first and last ones and a fixed
# sample of the others.
LONG_TABLE = 40
HEAD_LINES = 10
TAIL_LINES = 5
SAMPLE_LINES = 15
KINDS = ["signal", "stale-omp-file", "runaway-output", "timeout", "sanitizer", "refused-status0", "refused-finished",
         "silent-failure", "child-running", "output-missing", "fixture-unread", "nul-taken", "memory-limit",
         "interrupt-damaged", "concurrent-changed",
         "failed-write-status0", "device-replaced", "nonfinite", "asterisks", "cut-short", "invented",
         "state-changed", "unrefused-shown", "locale-changed", "folder-name-changed", "glued-taken", "comma-taken",
         "tab-changed", "answer-changed", "again-changed", "input-destroyed", "input-rewritten", "setting-lost", "input-unsaid",
         "round-trip-refused", "round-trip-changed", rewrite.KIND, "cut-taken"]
# The kinds of variant, each drawn from in a fixed sample by CI.
VARIANT_KINDS = ["value", "number", "line", "structure", "failure", "unchanged", "system", "again"]
# Number forms that readers meet in files of other programs (the number
# itself is put in for "{n}", its integer part for "{i}").
NUMBER_FORMS = ["{i}.5", "1.0D+03", "1.E5", "{m}D0", "-", "+", "+-1", "{i},593", "{n}abc", "{n}x",
                "1e5", "1000", "99999", "100000"]
# Values outside every bound a reader may set: shown after a refusal, or
# shown at all without one, they are findings of windowed programs.
UNBOUNDED = {"nan", "inf", "-inf", "1e39", "1e30", "-1e30", "1e308"}
# How a header count is varied against the data that follows it.
COUNT_FORMS = [("c+1", lambda c: c + 1), ("c+2", lambda c: c + 2), ("c*10", lambda c: c * 10),
               ("c-1", lambda c: c - 1), ("c-2", lambda c: c - 2), ("c/10", lambda c: c // 10)]
RAISED = ("c+1", "c+2", "c*10")
MB_LINE = 1 << 20
# The largest float: a value beyond it kept in a float is an infinity.
FLOAT_MAX = 3.4028234663852886e38
FLIPS = 3

INTEGER = re.compile(r"[-+]?\d+")
# A comment or title line of the formats the programs read: its text is
# the user's, and a letter of another alphabet there changes no value.
COMMENT_LINE = re.compile(r"\s*(?:[#!;]|(?:REM|TITL|TITLE|COMM|COMMENT)(?=\s|$))", re.I)
NUMBER = re.compile(r"(?<![A-Za-z0-9_.])[-+]?(?:\d+\.?\d*|\.\d+)(?:[eEdD][-+]?\d+)?(?![A-Za-z0-9_])")


def comment_line(body):
    """Whether a line is a comment or title line (COMMENT_LINE), not a row
    of numbers behind its mark: a reader may count such a row's words (the
    first line of an ESRF multi-analyser file, "#1 2 3 4 5 6 7 8", gives the
    number of analysers), and a word put on it changes that count."""
    m = COMMENT_LINE.match(body)
    if not m:
        return False
    words = body[m.end():].split()
    return not words or not all(NUMBER.fullmatch(w) for w in words)
# Refusal words: the fragments of the sources' message texts that say an
# input was refused (refusal_words.txt, made by refusal_words.py), found in a
# line in any case with its blank runs as one blank.
REFUSAL_TABLE = os.path.join(HERE, "refusal_words.txt")
# And the words the table cannot hold: single words (its fragments have two
# or more) that say a refusal wherever they stand, the openings of messages
# put together at run time ("Error: ", " ! ERROR ", "Error in "), texts of
# the run-time libraries ("error while", "error at line") and of the system
# ("No space left on device", "Permission denied", "Is a directory",
# "Read-only file system", "Input/output error", "Too many levels of
# symbolic links"), the library's "is a link that loops" (a text of
# input_refusal that names no fault), "exceeds", "too long", "too large",
# "must be", "must lie" and "not taken", which the table takes only
# where a message is on the road of a refusal, and the calculator's "...
# Wrong z atomic coordinate ..." (the axis put in at run time).
REFUSAL_EXTRA = re.compile(r"\b(?:errors? (?:while|on line|at line)|errors reading|error\s*:|erroneous|refused?|"
                           r"wrong [xyz] atomic coordinate|"
                           r"invalid|unreadable|bad value|illegal|must (?:be|lie)|beyond|not taken|"
                           r"cannot read line|program is stopped|could not open|no such file or directory|"
                           r"failed to open|unexpected end of (?:file|input|data)|is empty|is a link that loops|"
                           r"no space left on device|permission denied|is a directory|read-only file system|"
                           r"input/output error|too many levels of symbolic links|exceeds|too long|too large)\b|"
                           r"(?-i:ERROR\s*[:!]|ERROR\s+IN\b|[!*]\s*ERROR\b|\bError in\b)", re.I)


def phrase_pattern(phrases):
    """A pattern of any of the phrases, as whole words: a tree of their
    letters, so that a line is searched once whatever their number.  The
    table's <word> (a value a message puts between two of its words) is any
    one word."""
    tree = {}
    for p in phrases:
        node = tree
        for c in re.findall(re.escape(refusal_words.WILD) + "|.", p, re.S):
            node = node.setdefault(c, {})
        node[""] = {}

    def unit(c):
        return r"[^ ]+" if c == refusal_words.WILD else re.escape(c)

    def alternatives(node):
        ends = "" in node
        parts = [unit(c) + alternatives(sub) for c, sub in sorted(node.items()) if c]
        if not parts:
            return ""
        body = parts[0] if len(parts) == 1 else "(?:" + "|".join(parts) + ")"
        if ends:
            return "(?:" + body + ")?" if len(parts) == 1 else body[:-1] + "|)"
        return body

    return r"(?<![a-z0-9])" + alternatives(tree) + r"(?![a-z0-9])"


def read_refusal_table(path=REFUSAL_TABLE):
    with open(path) as f:
        return [ln.strip() for ln in f if ln.strip() and not ln.startswith("#")]


REFUSAL = re.compile(phrase_pattern(read_refusal_table()))
# A line saying that the run ended as planned.
FINISHED = re.compile(r"finished normally|normal end|ended normally", re.I)
SANITIZER = re.compile(r"ERROR: (?:AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|"
                       r"runtime error:|SUMMARY: (?:AddressSanitizer|UndefinedBehaviorSanitizer)")
# nan and inf as words of their own, glued to a number or a name ("100.00-NaN",
# "F2:nan"), quoted, and in the forms of other run-time libraries ("1.#QNAN").
NONFINITE = re.compile(r"(?<![A-Za-z_./\\])[-+]?(?:nan|inf|infinity)(?:\([^)]*\))?(?![A-Za-z_])|"
                       r"\d\.#(?:QNAN|SNAN|IND|INF)", re.I)
# A field of asterisks: in a data file there are no rules, so a line of
# asterisks alone is a field too; so is one between the ";" or "," of a list
# of values.
ASTERISKS = re.compile(r"(?:^|[\s,;])[*.]*\*\*[*.]*(?=[\s,;]|$)|[0-9.\-]\*{4,}|\*{4,}[0-9.]|[0-9.]\*{2,}(?=[\s,;]|$)")


# ---------------------------------------------------------------- variants

def split_lines(data):
    """Lines of a file with their ends kept."""
    return data.splitlines(keepends=True)


def varied_lines(name, lines):
    """Indices of the lines varied: all of a short file; of a long table the
    first and last ones and a fixed sample of the others."""
    n = len(lines)
    if n <= LONG_TABLE:
        return list(range(n))
    keep = set(range(HEAD_LINES)) | set(range(n - TAIL_LINES, n))
    rest = [i for i in range(n) if i not in keep]
    rng = random.Random(zlib.crc32(name.encode()))
    keep |= set(rng.sample(rest, min(SAMPLE_LINES, len(rest))))
    return sorted(keep)


def number_forms(num):
    """The number forms put in place of the number `num` (text), in order."""
    mant = re.split(r"[eEdD]", num)[0]
    ipart = INTEGER.match(num).group(0) if INTEGER.match(num) else "1"
    real = mant if ("." in mant) else mant + "."
    out = []
    for form in NUMBER_FORMS:
        if form == "{i}.5" and ("." in num or "e" in num.lower()):
            continue  # only an integer field is given as a real
        t = form.replace("{n}", num).replace("{i}", ipart).replace("{m}", real)
        if t != num and t not in out:
            out.append(t)
    return out


# Characters a number takes when pasted from a document (UTF-8, as the
# text of a line is held here, one Latin-1 character a byte): a minus sign
# (U+2212) or an en dash for the minus of a negative number, a soft hyphen
# (the byte 0xAD) inside a number, a no-break space (U+00A0) or a thin
# space (U+2009) for the blanks before a number, a unit after one (" Å",
# "°"), the letter O for a zero and l for a one.
PASTED = ["minus", "endash", "shy", "nbsp", "thinsp", "angstrom", "degree", "O0", "l1"]
PASTED_TEXT = {"minus": "\xe2\x88\x92", "endash": "\xe2\x80\x93", "shy": "\xad", "nbsp": "\xc2\xa0",
               "thinsp": "\xe2\x80\x89", "angstrom": " \xc3\x85", "degree": "\xc2\xb0"}


def pasted_forms(body, i):
    """[(form, k, new line)] of a line: each form of PASTED put on number k
    of the line, the one of the numbers it fits (a minus on a negative one,
    a space on one after blanks, O and l on one with such a digit and more
    than that digit alone) chosen in turn by the form and the line's index; a
    form that fits no number of the line is not made."""
    ms = list(NUMBER.finditer(body))
    out = []
    for f, name in enumerate(PASTED):
        fits = []
        for k, m in enumerate(ms, start=1):
            t = m.group(0)
            if name in ("minus", "endash"):
                ok = t.startswith("-")
            elif name == "shy":
                ok = len(re.sub(r"\D", "", t)) > 1
            elif name in ("nbsp", "thinsp"):
                ok = m.start() > 0 and body[m.start() - 1] == " "
            elif name in ("O0", "l1"):
                # (not a lone digit: "l" for 1 is then a word, which a
                # reader takes as one, not a number with a letter in it)
                mant = t.split("e")[0].split("E")[0]
                ok = name[1] in mant and (len(re.sub(r"\D", "", mant)) > 1 or "." in mant)
            else:
                ok = True
            if ok:
                fits.append((k, m))
        if not fits:
            continue
        k, m = fits[(f + i) % len(fits)]
        t = m.group(0)
        if name in ("minus", "endash"):
            t = PASTED_TEXT[name] + t[1:]
            new = body[:m.start()] + t + body[m.end():]
        elif name == "shy":
            d = [j for j, c in enumerate(t) if c.isdigit()]
            at = d[len(d) // 2]
            new = body[:m.start()] + t[:at] + "\xad" + t[at:] + body[m.end():]
        elif name in ("nbsp", "thinsp"):
            start = m.start()
            while start > 0 and body[start - 1] == " ":
                start -= 1
            new = body[:start] + PASTED_TEXT[name] + body[m.start():]
        elif name in ("O0", "l1"):
            at = t.index(name[1])
            new = body[:m.start()] + t[:at] + name[0] + t[at + 1:] + body[m.end():]
        else:
            new = body[:m.end()] + PASTED_TEXT[name] + body[m.end():]
        out.append((name, k, new))
    return out


CUTS = (0.3, 0.6, 0.9)


def cut_points(lines):
    """Byte counts at which a file is cut inside a line (CUTS of its length,
    each moved to the middle of the line it falls in, or of the next line
    of two characters or more)."""
    starts, at = [], 0
    for ln in lines:
        starts.append(at)
        at += len(ln)
    out = []
    for frac in CUTS:
        pos = int(at * frac)
        i = max(j for j, s0 in enumerate(starts) if s0 <= pos) if lines else 0
        while i < len(lines) and len(lines[i].rstrip("\r\n")) < 2:
            i += 1
        if i < len(lines):
            cut = starts[i] + len(lines[i].rstrip("\r\n")) // 2
            if cut not in out:
                out.append(cut)
    return out


def last_record_cuts(lines):
    """Byte counts at which a file that declares its size is cut in its
    last record (its last line holding a number): inside that record's last
    field (half its characters kept: a field of one character lost), and
    just after the
    whole line before the record (the record lost whole, the file ending at
    a line end); where a reader counts its values from the fields, a cut
    there leaves the count short by a field or a record."""
    at, starts = 0, []
    for ln in lines:
        starts.append(at)
        at += len(ln)
    i = next((j for j in range(len(lines) - 1, -1, -1) if NUMBER.search(lines[j].rstrip("\r\n"))), None)
    if i is None:
        return []
    last = list(NUMBER.finditer(lines[i].rstrip("\r\n")))[-1]
    inside = starts[i] + last.start() + (last.end() - last.start()) // 2
    return [inside] + ([starts[i]] if starts[i] > 0 else [])


NUMOR_MARK = re.compile(r"([A-Z])\1{39,}")


def numor_cut(lines):
    """The byte count at which a numor (its first line a row of R) is cut
    inside its last data block (the lines after the last row of one letter
    and its count line), or None."""
    if not lines or not re.fullmatch(r"R{40,}", lines[0].rstrip("\r\n")):
        return None
    marks = [i for i, ln in enumerate(lines) if NUMOR_MARK.fullmatch(ln.rstrip("\r\n"))]
    data = [i for i in range(marks[-1] + 2, len(lines)) if len(lines[i].rstrip("\r\n")) > 1]
    if not data:
        return None
    i = data[len(data) // 2]
    return sum(len(ln) for ln in lines[:i]) + len(lines[i].rstrip("\r\n")) // 2


CHOICE_KEYWORD = re.compile(r"\s*(?:(?:[A-Za-z]+_)?(?:typ|type|code|mode)|[A-Za-z]+_t)\b", re.I)


def count_candidates(lines, i, body):
    """[(k, value)] of the integers of line i that may count the data after
    it: on a line of the first 20 with a word on it (a keyword or label, as
    "BANK 1 600", "Number of peaks: 2"; a line of numbers alone is data), from
    1 to the number of numbers that follow.  A count is a word of its own
    (the 4 of a symbol "P 4/m" is none) and comes before any real of its line
    ("BANK 1 600 ... CONST 1000.0 5.0"): an integer after a real is one of a
    list of values, as the limit of "PDF_RANGE 1 0.02 15" or the tolerance
    of "0.050 10.0 1 0 ! EPS,FOM,N_IMP".  A line whose keyword names a type,
    code or mode ("TWIN_typ 1", "TYPE 2", "HKL_T 6") chooses a treatment by its number,
    which a program may well answer with other rows: no count."""
    if not re.search(r"[A-Za-z]", body) or CHOICE_KEYWORD.match(body):
        return []
    after = sum(len(NUMBER.findall(ln)) for ln in lines[i + 1:])
    out = []
    real_before = False
    for k, m in enumerate(NUMBER.finditer(body), start=1):
        t = m.group(0)
        word = ((m.start() == 0 or body[m.start() - 1] in " \t,=:") and
                (m.end() == len(body) or body[m.end()] in " \t,"))
        if (word and not real_before and re.fullmatch(r"[-+]?\d+", t) and 1 <= int(t) <= max(after, 0)
                and i < 20):
            out.append((k, m, int(t)))
        real_before = real_before or not re.fullmatch(r"[-+]?\d+", t)
    return out


def variant_kind(vid):
    """The kind of variant of an id (see VARIANT_KINDS), or "orig"."""
    mut = vid.split(":", 2)[2]
    if mut == "orig":
        return "orig"
    if mut in UNCHANGED:
        return "unchanged"
    if mut == AGAIN:
        return "again"
    if mut.startswith("!") and SYSTEM.fullmatch(mut[1:]):
        return "system"
    if mut.startswith("!"):
        return "failure"
    if re.fullmatch(r"L\d+N\d+[~^].*", mut):
        return "number"
    if re.fullmatch(r"L\d+(?:tab2?|mb|nul|latin1|comment(?:latin1|utf8))|tabs|crlf|cr|bomcrlf|noeol|blankend|utf16|"
                    r"eof1a|noeol1a|flip\d+", mut):
        return "line"
    if re.fullmatch(r"L\d+(?:swap|move|drop|block)|twice|L\d+N\d+c.*", mut):
        return "structure"
    return "value"


# A lattice letter standing as a word before a number: the end of a group
# symbol ("SPGR P -1", "Spgr P 1").
LATTICE_WORD_BEFORE = re.compile(r"(?:^|\s)[PABCFIR]\s+$")


def make_variants(fixture_id, fname, data, declares=False, records=False):
    """[(variant id, maker)] of one file, in a fixed order; maker() gives
    the varied file's bytes (made only when the variant runs).  A file
    whose format declares how much it holds (`declares`) is cut in its
    last record too (last_record_cuts); a file of whole records that
    declares neither a count nor an end (`records`) only inside that
    record's last field (a cut at a line end leaves a whole file)."""
    out = [(f"{fixture_id}:{fname}:orig", lambda: data)]
    text = data.decode("latin-1")
    lines = split_lines(text)
    prefix = f"{fixture_id}:{fname}:"

    def joined(new_lines):
        return "".join(new_lines).encode("latin-1")

    def replaced(i, new):
        return lambda: joined(lines[:i] + [new] + lines[i + 1:])

    def ended(line):
        return line if line.endswith("\n") else line + "\n"

    varied = varied_lines(f"{fixture_id}:{fname}", lines)
    # Values: each number by each hostile value, a line cut or doubled.
    for i in varied:
        line = lines[i]
        body = line.rstrip("\r\n")
        end = line[len(body):]
        for k, m in enumerate(NUMBER.finditer(body), start=1):
            for v in HOSTILE:
                # (nan for the last number of a group symbol after its
                # lattice letter spells another group: "P -1" as "P nan" is
                # the symbol P n a n, which a program rightly merges by)
                if v == "nan" and LATTICE_WORD_BEFORE.search(body[:m.start()]) and not body[m.end():].strip():
                    continue
                out.append((f"{prefix}L{i + 1}N{k}={v}",
                            replaced(i, body[:m.start()] + v + body[m.end():] + end)))
        if len(body) > 1:
            out.append((f"{prefix}L{i + 1}half", replaced(i, body[:len(body) // 2] + end)))
        out.append((f"{prefix}L{i + 1}dup", replaced(i, ended(line) + line)))
    for h in sorted({1, 2, 3, 5, len(lines) // 2}):
        if 0 < h < len(lines):
            out.append((f"{prefix}head{h}", lambda h=h: joined(lines[:h])))
    out.append((f"{prefix}empty", lambda: b""))
    out.append((f"{prefix}bom", lambda: b"\xef\xbb\xbf" + data))
    # Cut inside a line at several points, as by a broken download, and a
    # numor cut inside its last data block.
    cuts = cut_points(lines)
    for k, at in enumerate(cuts, start=1):
        out.append((f"{prefix}cut{k}", lambda at=at: data[:at]))
    if declares or records:
        # (a cut at a line end that a head variant makes already is not made again)
        heads = {len("".join(lines[:h])) for h in sorted({1, 2, 3, 5, len(lines) // 2}) if 0 < h < len(lines)}
        for k, at in enumerate(last_record_cuts(lines)[:None if declares else 1], start=len(CUTS) + 1):
            if at not in cuts and at not in heads:
                out.append((f"{prefix}cut{k}", lambda at=at: data[:at]))
    numor = numor_cut(lines)
    if numor is not None:
        out.append((f"{prefix}numorcut", lambda: data[:numor]))
    # How the text is stored: no line end after the last line, a blank line
    # after it, a letter that is no ASCII inside a comment or title line.
    if data.endswith(b"\n"):
        out.append((f"{prefix}noeol", lambda: data[:-2] if data.endswith(b"\r\n") else data[:-1]))
    if data:
        out.append((f"{prefix}blankend", lambda: joined([ended(x) for x in lines]) +
                    (b"\r\n" if data.endswith(b"\r\n") else b"\n")))
    # (a word of its own at the line's end: inside a word it would part a
    # number from the letters it is glued to)
    comment = next((i for i in varied if comment_line(lines[i].rstrip("\r\n"))), None)
    if comment is not None:
        body = lines[comment].rstrip("\r\n")
        for tag, letter in (("latin1", "\xe9"), ("utf8", "\xc3\xa9")):
            out.append((f"{prefix}L{comment + 1}comment{tag}",
                        replaced(comment, body + " " + letter + lines[comment][len(body):])))
    # Number forms.
    for i in varied:
        line = lines[i]
        body = line.rstrip("\r\n")
        end = line[len(body):]
        for k, m in enumerate(NUMBER.finditer(body), start=1):
            for t in number_forms(m.group(0)):
                out.append((f"{prefix}L{i + 1}N{k}~{t}",
                            replaced(i, body[:m.start()] + t + body[m.end():] + end)))
    # Characters pasted from a document in place of or beside a number:
    # each form once in every line that holds numbers, on a field that
    # changes from form to form and line to line.
    for i in varied:
        line = lines[i]
        body = line.rstrip("\r\n")
        for name, k, new in pasted_forms(body, i):
            out.append((f"{prefix}L{i + 1}N{k}^{name}", replaced(i, new + line[len(body):])))
    # Line forms: a tab after the first word and one after the second (where
    # a reader that splits at blanks would join a name to the number after
    # it and shift the rest), every blank run a tab, other line ends, a line
    # of 1 MB, a NUL and bytes that are no UTF-8, bytes flipped.
    for i in varied:
        line = lines[i]
        body = line.rstrip("\r\n")
        end = line[len(body):]
        runs = list(re.finditer(r"(?<=\S) +(?=\S)", body))
        for k, m in enumerate(runs[:2]):
            out.append((f"{prefix}L{i + 1}tab{'' if k == 0 else '2'}",
                        replaced(i, body[:m.start()] + "\t" + body[m.end():] + end)))
        mid = len(body) // 2
        if body:
            out.append((f"{prefix}L{i + 1}nul", replaced(i, body[:mid] + "\0" + body[mid:] + end)))
            out.append((f"{prefix}L{i + 1}latin1", replaced(i, body[:mid] + "\xe9\xff" + body[mid:] + end)))
    with_numbers = [i for i in varied if NUMBER.search(lines[i])]
    for i in sorted({with_numbers[0], with_numbers[len(with_numbers) // 2]} if with_numbers else set()):
        body = lines[i].rstrip("\r\n")

        def long_line(i=i, body=body):
            reps = MB_LINE // (len(body) + 1) + 1
            return joined(lines[:i] + [" ".join([body] * reps) + lines[i][len(body):]] + lines[i + 1:])
        out.append((f"{prefix}L{i + 1}mb", long_line))
    if re.search(r"(?<=\S) +(?=\S)", text):
        out.append((f"{prefix}tabs", lambda: re.sub(r"(?<=\S) +(?=\S)", "\t", text).encode("latin-1")))
    if "\n" in text:
        out.append((f"{prefix}crlf", lambda: re.sub(r"\r?\n", "\r\n", text).encode("latin-1")))
        # as a Windows editor saves: a byte-order mark, CR LF, no last line end
        out.append((f"{prefix}bomcrlf",
                    lambda: b"\xef\xbb\xbf" + re.sub(r"\r?\n", "\r\n", text).encode("latin-1").rstrip(b"\r\n")))
        out.append((f"{prefix}cr", lambda: re.sub(r"\r?\n", "\r", text).encode("latin-1")))
    if data:
        # a DOS end-of-file byte, as a copy in text mode writes it: after the
        # last line end, and in place of it
        out.append((f"{prefix}eof1a", lambda: data + b"\x1a"))
        if data.endswith(b"\n"):
            out.append((f"{prefix}noeol1a", lambda: (data[:-2] if data.endswith(b"\r\n") else data[:-1]) + b"\x1a"))
    if data and b"\0" not in data:
        # a copy in UTF-16, as an editor of another system saves a text
        def utf16():
            try:
                t = data.decode("utf-8")
            except UnicodeDecodeError:
                t = text
            return t.encode("utf-16")
        out.append((f"{prefix}utf16", utf16))
    if data:
        for seed in range(1, FLIPS + 1):
            def flipped(seed=seed):
                rng = random.Random(zlib.crc32(f"{fixture_id}:{fname}:flip{seed}".encode()))
                b = bytearray(data)
                for _ in range(4):
                    b[rng.randrange(len(b))] ^= rng.randrange(1, 256)
                return bytes(b)
            out.append((f"{prefix}flip{seed}", flipped))
    # Structure: lines swapped, moved to the end, dropped, a block of five
    # repeated, the whole file twice, and header counts raised and lowered.
    n = len(lines)
    for i in varied:
        if i + 1 < n:
            out.append((f"{prefix}L{i + 1}swap",
                        lambda i=i: joined(lines[:i] + [ended(lines[i + 1]), ended(lines[i])] + lines[i + 2:])))
            out.append((f"{prefix}L{i + 1}move",
                        lambda i=i: joined(lines[:i] + lines[i + 1:-1] + [ended(lines[-1]), lines[i]])))
        out.append((f"{prefix}L{i + 1}drop", lambda i=i: joined(lines[:i] + lines[i + 1:])))
        if i % 5 == 0 and i + 1 < n:
            out.append((f"{prefix}L{i + 1}block",
                        lambda i=i: joined(lines[:i] + [ended(x) for x in lines[i:i + 5]] * 2 + lines[i + 5:])))
    if data:
        out.append((f"{prefix}twice", lambda: joined([ended(x) for x in lines] + lines)))
    for i in varied:
        line = lines[i]
        body = line.rstrip("\r\n")
        end = line[len(body):]
        for k, m, c in count_candidates(lines, i, body):
            for tag, f in COUNT_FORMS:
                v = f(c)
                if v != c:
                    out.append((f"{prefix}L{i + 1}N{k}{tag}",
                                replaced(i, body[:m.start()] + str(v) + body[m.end():] + end)))
    return out


class Variant:
    def __init__(self, prog, fixture, fname, vid, maker, baseline=None):
        self.prog, self.fixture, self.fname, self.vid, self.maker = prog, fixture, fname, vid, maker
        self.baseline = baseline  # the unvaried run's outcome, for the runs that start from its files

    @property
    def data(self):
        return self.maker()


def fixture_file_bytes(fixture, fname):
    src = fixture["files"][fname]
    if isinstance(src, bytes):
        return src
    if isinstance(src, str) and src.startswith("text:"):
        return src[5:].encode("latin-1")
    with open(os.path.join(ROOT, src), "rb") as f:
        return f.read()


def all_variants(name, entry):
    out = []
    for fx in entry["fixtures"]:
        for fname in fx["vary"]:
            for vid, maker in make_variants(fx["id"], fname, fixture_file_bytes(fx, fname),
                                            fname in fx.get("declares", []), fname in fx.get("records", [])):
                if vid.endswith(":orig") and fname != fx["vary"][0]:
                    continue
                out.append(Variant(name, fx, fname, vid, maker))
    return out


FIXED_FORMS = {"1.0D+03", "1.E5", "-", "+", "+-1", "1e5", "1000", "99999", "100000"}


def fine_kind(vid):
    """The fine kind of a variant: its mutation with the line and number
    indices taken out ("L<n>half", "L<n>N<k>=nan", "L<n>N<k>~<n>abc",
    "head<n>", "flip", "!sigterm"), one of those the CI sample draws."""
    mut = vid.split(":", 2)[2]
    m = re.fullmatch(r"L\d+N\d+~(.*)", mut)
    if m:
        form = m.group(1)
        if form not in FIXED_FORMS:
            form = next((f for suffix, f in (("abc", "<n>abc"), ("x", "<n>x"), (",593", "<i>,593"),
                                             ("D0", "<m>D0"), (".5", "<i>.5")) if form.endswith(suffix)), form)
        return "L<n>N<k>~" + form
    m = re.fullmatch(r"L\d+N\d+([=^].*)", mut)
    if m:
        return "L<n>N<k>" + m.group(1)
    m = re.fullmatch(r"L\d+N\d+(c.*)", mut)
    if m:
        return "L<n>N<k>" + m.group(1)
    if mut.startswith("!"):
        return "!" + re.sub(r"-\d$", "", mut[1:])
    return re.sub(r"^L\d+", "L<n>", re.sub(r"^(head|flip|cut)\d+$", r"\1<n>", mut))


def rotation_of_commit():
    """The CI sample's rotation: the number of commits of the checkout
    (BRTL_SWEEP_ROTATION where set), 0 where there is no git."""
    if os.environ.get("BRTL_SWEEP_ROTATION", "").isdigit():
        return int(os.environ["BRTL_SWEEP_ROTATION"])
    try:
        r = subprocess.run(["git", "-C", ROOT, "rev-list", "--count", "HEAD"], capture_output=True, text=True,
                           timeout=30)
        return int(r.stdout.strip()) if r.returncode == 0 else 0
    except (OSError, ValueError, subprocess.SubprocessError):
        return 0


def sample_of_kind(name, kind, vs, count, rotation):
    """`count` variants of one kind for the CI sample: each of `count` fine
    kinds in turn, chosen by the rotation so that consecutive rotations draw
    every fine kind of the program; of each fine kind the same variant
    whatever the rotation (a fixed draw), so that every rotation's sample is
    drawn from one fixed set whose findings the known list holds."""
    groups = {}
    for i, v in enumerate(vs):
        groups.setdefault(fine_kind(v.vid), []).append(i)
    fines = sorted(groups)
    picked = set()
    for j in range(min(count, len(vs))):
        fine = fines[(rotation * count + j) % len(fines)]
        left = [i for i in groups[fine] if i not in picked] or [i for i in range(len(vs)) if i not in picked]
        rng = random.Random(zlib.crc32(f"sample:{name}:{kind}:{fine}".encode()))
        picked.add(left[rng.randrange(len(left))])
    return [vs[i] for i in sorted(picked)]


def rotation_cycle(variants, count):
    """The rotations after which the CI sample has drawn every fine kind."""
    n = 1
    for kind in VARIANT_KINDS:
        fines = {fine_kind(v.vid) for v in variants if variant_kind(v.vid) == kind}
        n = max(n, -(-len(fines) // count) if count else 1)
    return n


def by_kind(name, variants, count=0, rotation=0):
    """The variants (no unvaried run) in a fixed order that takes the kinds
    in turn, so that any prefix draws from every kind; with `count`, a
    sample of that many of each kind, their fine kinds drawn in turn by the
    rotation (sample_of_kind)."""
    lists = []
    for kind in VARIANT_KINDS:
        vs = [v for v in variants if variant_kind(v.vid) == kind]
        if count:
            vs = sample_of_kind(name, kind, vs, count, rotation) if vs else []
        else:
            rng = random.Random(zlib.crc32(("order:" + name + ":" + kind).encode()))
            rng.shuffle(vs)
        lists.append(vs)
    out = []
    for i in range(max((len(x) for x in lists), default=0)):
        out += [x[i] for x in lists if i < len(x)]
    return out


def sample_variants(name, variants, count, rotation=0):
    """A sample of `count` variants of each kind of a program (the unvaried
    runs always), drawn by the rotation."""
    origs = [v for v in variants if v.vid.endswith(":orig")]
    return origs + by_kind(name, [v for v in variants if not v.vid.endswith(":orig")], count, rotation)


def run_order(name, variants):
    """A fixed order of a program's variants that spreads any prefix of it
    over the whole set and every kind (the unvaried runs first)."""
    origs = [v for v in variants if v.vid.endswith(":orig")]
    return origs + by_kind(name, [v for v in variants if not v.vid.endswith(":orig")])


# ---------------------------------------------------------------- failures around the run

# How a run is failed around the program, for each file its unvaried run
# wrote ("<fixture>:<file>:!<how>") or for the whole run ("<fixture>:*:!<how>").
FAILURES_PER_FILE = ["dir", "devlink", "devnode", "unwritable"]
FAILURES_PER_RUN = ["full-open", "full-write", "fiu-write", "fiu-close"]
# Runs that must give the unvaried run's outcome ("<fixture>:*:!<how>"): the
# whole run in the locale of a German user, whose decimal mark is a comma
# (made once per sweep by localedef in the work folder), and in a folder
# whose name holds a point and a blank (a point there is no extension).
UNCHANGED = {"!locale": "locale-changed", "!locale-fr": "locale-changed", "!folder-name": "folder-name-changed",
             "!readonly-settings": "answer-changed", "!readonly-folder": "answer-changed"}
# The runs with a folder of the program read-only (the user's settings
# folder; the program folder a variable names), run as another user where
# the sweep is root: judged value for value as the stored forms of a text
# (a word that the settings are not remembered is allowed, and the files the
# unvaried run writes in that folder are not asked for).
READ_ONLY = ("readonly-settings", "readonly-folder")
# The unvaried run once more in the folder its first run left (its outputs,
# settings and HOME as they are): it is to end as the first did.  A
# fixture's "again_queue" (or "again_stdin") is the second run's, where its
# questions differ (an overwrite question).  A fixture's "again_saves" is
# the queue of both runs where the user saves the job the run opened over
# the file it read: the second run opens what the first saved and saves it
# again (the other variants keep the fixture's queue: a save there would
# write every varied job over the varied file).
AGAIN = "!again"
READ_ONLY_ID = re.compile(r":!readonly-(?:settings|folder)$")
READ_ONLY_WORD = re.compile(r"settings|remember|folder|directory|read-only|not (?:kept|saved)", re.I)
LOCALE = "de_DE.UTF-8"
# The locales of the runs that must not change the outcome: a German and a
# French user's (decimal commas; the French one a narrow blank between
# thousands), each made by localedef where the machine lacks it.
LOCALES = {"locale": LOCALE, "locale-fr": "fr_FR.UTF-8"}
# {locale name: the LOCPATH its runs are given}: "" for a locale of the
# machine's own, the sweep's folder for one made by localedef (make_locale);
# a locale that is in neither is not run.
locale_paths = {}
# Where the C library looks for the machine's own locales ("": its own
# place, the archive locale-gen fills); a folder named here stands for a
# machine that holds the locales made in it.
machine_locales = ""
FOLDER_NAME = "my.data v2"
FIU_FAULTS = {
    # every write of the process fails with ENOSPC
    "fiu-write": ["posix/io/rw/write", "posix/io/rw/writev", "posix/io/rw/pwrite",
                  "posix/stdio/rw/fwrite", "posix/stdio/gp/fputs", "posix/stdio/sp/vfprintf"],
    # every close and flush fails with ENOSPC (as on a full file server)
    "fiu-close": ["posix/io/oc/close", "posix/stdio/fflush", "posix/stdio/oc/fclose"],
}
ENOSPC = 28


# What the operating system may put in place of an input, or around the
# run ("<fixture>:<file or *>:!<how>", kind "system"): a FIFO that nothing
# feeds (a reader that opens it waits for ever) or that the sweep feeds
# with the file, a dangling link, a link to itself, the file followed by
# 2 GB of NUL bytes (sparse, under an address-space limit); a HOME that is
# not set, missing, a file or whose .qxz is a link to itself, a missing
# TMPDIR and missing XDG folders; SIGTERM and SIGINT at three moments of a
# run over the previous run's outputs; two copies of the program running at
# once in one folder.
SYSTEM_PER_INPUT = ["fifo", "fifo-fed", "dangling", "loop", "sparse-nul"]
OUTPUT_AS_INPUT = re.compile(r":!output-as-input-\d+$")
SYSTEM_ENVIRONMENT = ["home-unset", "home-missing", "home-file", "home-loop", "tmpdir-missing", "xdg-missing"]
INTERRUPTS = {"sigterm": signal.SIGTERM, "sigint": signal.SIGINT}
INTERRUPT_MOMENTS = (0.2, 0.5, 0.85)  # fractions of the unvaried run's time
SYSTEM = re.compile("|".join(SYSTEM_PER_INPUT + SYSTEM_ENVIRONMENT + ["two-copies"]) +
                    "|(?:" + "|".join(INTERRUPTS) + r")-\d")
INTERRUPT_ID = re.compile(r":!(?:" + "|".join(INTERRUPTS) + r")-\d$")
SPARSE_NUL = 2 << 30
ADDRESS_LIMIT = 2 << 30   # of a run with the sparse NULs, beside the sanitizer's own limits
XDG = ["XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"]


def system_variants(name, fixture, baseline):
    """The variants of the operating system's kinds of a fixture."""
    out = []
    for fname in fixture["vary"]:
        if fname == "<stdin>":
            continue
        for how in SYSTEM_PER_INPUT:
            out.append(Variant(name, fixture, fname, f"{fixture['id']}:{fname}:!{how}", None))
    for how in SYSTEM_ENVIRONMENT + ["two-copies"]:
        out.append(Variant(name, fixture, fixture["vary"][0], f"{fixture['id']}:*:!{how}", None, baseline))
    if baseline.status == 0 and any(d for d in baseline.written.values()):
        for sig in INTERRUPTS:
            for k in range(1, len(INTERRUPT_MOMENTS) + 1):
                out.append(Variant(name, fixture, fixture["vary"][0], f"{fixture['id']}:*:!{sig}-{k}", None,
                                   baseline))
    return out


def failure_variants(name, fixture, baseline):
    """The failure variants of a fixture, from the files its unvaried run
    wrote (none when it wrote none)."""
    out = []
    if baseline is None or baseline.skipped:
        return out
    # The varied input's name taken by a folder (an optional file may count
    # as missing): the run must neither hang nor crash.
    if fixture["vary"][0] != "<stdin>":
        out.append(Variant(name, fixture, fixture["vary"][0], f"{fixture['id']}:{fixture['vary'][0]}:!indir", None))
    # Typed answers that end at once (standard input at its end): the run
    # may stop as it likes, but neither hang at a prompt nor crash.
    if fixture.get("stdin") or "<stdin>" in fixture["files"]:
        out.append(Variant(name, fixture, fixture["vary"][0], f"{fixture['id']}:*:!no-input", None))
    # Any run, refused or not, is the same in the user's locale and folder,
    # and with its settings folder or program folder read-only.
    for how in UNCHANGED:
        if how[1:] not in READ_ONLY or read_only_folder(how[1:], fixture) is not None:
            out.append(Variant(name, fixture, fixture["vary"][0], f"{fixture['id']}:*:{how}", None))
    # The run done twice in one folder ends as it did the first time.
    out.append(Variant(name, fixture, fixture["vary"][0], f"{fixture['id']}:*:{AGAIN}", None))
    # An output named as one of the run's inputs, on the command line or
    # at a prompt: the input stays as it was.
    for k, named in enumerate(fixture.get("output_as_input", []), start=1):
        out.append(Variant(name, fixture, named["input"], f"{fixture['id']}:{named['input']}:!output-as-input-{k}",
                           None))
    out += system_variants(name, fixture, baseline)
    # Only a run that ends well can show that a failure around it goes unsaid.
    if not baseline.created or baseline.status != 0:
        return out
    fname = fixture["vary"][0]
    for rel in sorted(baseline.created):
        for how in FAILURES_PER_FILE:
            out.append(Variant(name, fixture, fname, f"{fixture['id']}:{rel}:!{how}",
                               lambda: fixture_file_bytes(fixture, fname) if fname != "<stdin>" else b""))
    for how in FAILURES_PER_RUN:
        out.append(Variant(name, fixture, fname, f"{fixture['id']}:*:!{how}", None))
    return out


def special_files(folder, names):
    """The names in `folder` that are neither regular files, folders nor
    links, and the files of more than 1 GB (an input with its sparse NULs)."""
    out = []
    for n in names:
        try:
            st = os.lstat(os.path.join(folder, n))
        except OSError:
            continue
        m = st.st_mode
        if not (stat.S_ISREG(m) or stat.S_ISDIR(m) or stat.S_ISLNK(m)) or (stat.S_ISREG(m) and st.st_size > (1 << 30)):
            out.append(n)
    return out


def folder_size(folder):
    """Bytes in the files below a folder (links not followed)."""
    total = 0
    for base, _dirs, files in os.walk(folder):
        for fn in files:
            try:
                st = os.lstat(os.path.join(base, fn))
            except OSError:
                continue
            if stat.S_ISREG(st.st_mode):
                total += st.st_blocks * 512
    return total


def is_static(exe):
    """Whether an executable is linked statically (no preload reaches it)."""
    try:
        with open(exe, "rb") as f:
            head = f.read(1 << 16)
    except OSError:
        return True
    return b"/ld-linux" not in head and b"ld-linux-x86-64" not in head


def clean_stale_omp_files(folder="/dev/shm"):
    """Removes the OpenMP registration files of processes that no longer run
    that hold no registration: a process killed in its start-up leaves one
    empty (a later process given that id dies with SIGBUS in its first
    parallel region) or sized but still zeros (the later process stops with
    "OMP: Error #15 ... found unknown library already initialized")."""
    removed = []
    try:
        names = os.listdir(folder)
    except OSError:
        return removed
    for fn in names:
        m = re.fullmatch(r"__KMP_REGISTERED_LIB_(\d+)_(\d+)", fn)
        if not m:
            continue
        p = os.path.join(folder, fn)
        try:
            with open(p, "rb") as f:
                if f.read(1) not in (b"", b"\0"):
                    continue
            os.kill(int(m.group(1)), 0)
            continue  # the process runs
        except ProcessLookupError:
            pass
        except (OSError, PermissionError):
            continue
        try:
            os.unlink(p)
            removed.append(fn)
        except OSError:
            pass
    return removed


# ---------------------------------------------------------------- running

def limit_child(address=0):
    os.setsid()
    resource.setrlimit(resource.RLIMIT_FSIZE, (FSIZE_LIMIT, FSIZE_LIMIT))
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    if address:
        resource.setrlimit(resource.RLIMIT_AS, (address, address))
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    # A stop sent by the sweep reaches the run as it reaches a user's: a
    # sweep started in the background inherits SIGINT ignored (so would the
    # run, which keeps a signal ignored at its start) and would stop nothing.
    signal.signal(signal.SIGINT, signal.SIG_DFL)


sanitized_cache = {}


def is_sanitized(exe):
    """Whether an executable holds the address sanitizer (which reserves its
    shadow memory at start: no address-space limit can be set under it)."""
    if exe not in sanitized_cache:
        found = False
        try:
            with open(exe, "rb") as f:
                tail = b""
                while not found:
                    chunk = f.read(1 << 22)
                    if not chunk:
                        break
                    found = b"__asan_init" in tail + chunk
                    tail = chunk[-16:]
        except OSError:
            pass
        sanitized_cache[exe] = found
    return sanitized_cache[exe]


def feed_fifo(path, data, stop):
    """Feeds the FIFO at `path` with `data` once, as `cat file > fifo` does,
    when a reader opens it, until `stop` is set (never blocking, so that a
    reader that stops reading holds nothing up)."""
    import select
    while not stop.is_set():
        try:
            fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
        except OSError:
            stop.wait(0.02)  # no reader yet
            continue
        try:
            rest = data
            while rest and not stop.is_set():
                if not select.select([], [fd], [], 0.05)[1]:
                    continue
                try:
                    rest = rest[os.write(fd, rest[:1 << 16]):]
                except BlockingIOError:
                    continue
        except OSError:
            pass  # the reader went
        finally:
            os.close(fd)
        return


def prepare_system(how, v, run, meta, env):
    """Sets up a variant of the operating system's kinds (see SYSTEM); gives
    a text saying why it cannot be set up, or ""."""
    target = os.path.join(run, v.vid.split(":", 2)[1])
    if how in SYSTEM_PER_INPUT and how != "sparse-nul" and os.path.lexists(target):
        if os.path.isdir(target) and not os.path.islink(target):
            shutil.rmtree(target)
        else:
            os.remove(target)
    if how in ("fifo", "fifo-fed"):
        os.mkfifo(target)
    elif how == "dangling":
        os.symlink(os.path.join(run, ".sweep-nowhere", os.path.basename(target)), target)
    elif how == "loop":
        os.symlink(os.path.basename(target), target)
    elif how == "sparse-nul":
        os.truncate(target, os.path.getsize(target) + SPARSE_NUL)
        env["ASAN_OPTIONS"] = env["ASAN_OPTIONS"].replace("hard_rss_limit_mb=3072", "hard_rss_limit_mb=1536") \
                                                 .replace("max_allocation_size_mb=3072", "max_allocation_size_mb=1024")
    elif how == "home-unset":
        env.pop("HOME", None)
    elif how == "home-missing":
        env["HOME"] = os.path.join(run, ".sweep-nohome")
    elif how == "home-file":
        env["HOME"] = os.path.join(run, ".sweep-homefile")
        with open(env["HOME"], "w") as f:
            f.write("a file, not a folder\n")
    elif how == "home-loop":
        qxz = os.path.join(env["HOME"], ".qxz")
        if os.path.isdir(qxz) and not os.path.islink(qxz):
            shutil.rmtree(qxz)
        elif os.path.lexists(qxz):
            os.remove(qxz)
        os.symlink(".qxz", qxz)
    elif how == "tmpdir-missing":
        env["TMPDIR"] = os.path.join(run, ".sweep-notmp")
    elif how == "xdg-missing":
        for k in XDG:
            env[k] = os.path.join(run, ".sweep-noxdg", k.lower())
    elif how == "two-copies" or how.split("-")[0] in INTERRUPTS:
        # the temporary folder elsewhere, so that a program's own folder
        # there, left by a stop, is not taken for a file left in the user's
        tmp = os.path.join(meta, "tmp")
        os.makedirs(tmp, exist_ok=True)
        env["TMPDIR"] = tmp
        if how != "two-copies":
            base = v.baseline
            if base is None:
                return "no unvaried run"
            for rel, data in base.written.items():
                if data:
                    os.makedirs(os.path.dirname(os.path.join(run, rel)), exist_ok=True)
                    with open(os.path.join(run, rel), "wb") as f:
                        f.write(data)
    return ""


# Every process of a run has this variable, its run folder, in its
# environment: those left when the program ended are found by it (a
# process that left the program's session too) and stopped.
RUN_TOKEN = "BRTL_SWEEP_RUN"
# Seconds after the program's end for which a process it started may keep
# its output open.
CHILD_GRACE = 2
# Seconds after the program's end for which a process of the run may still
# be ending of itself before it counts as left running.
EXIT_GRACE = 1


def run_named(data, run):
    """A written file with the run's folder, and its name alone (a program
    may name its user or job after the folder), as <RUN>: the name differs
    from run to run."""
    return data.replace(run.encode(), b"<RUN>").replace(os.path.basename(run).encode(), b"<RUN>")


def run_folder(work, prefix):
    """A new run folder: its name letters and digits after the prefix (a
    program that makes a name of it may turn an underscore into a blank)."""
    while True:
        run = tempfile.mkdtemp(prefix=prefix, dir=work)
        if "_" not in os.path.basename(run)[len(prefix):]:
            return run
        os.rmdir(run)


# The sweep is the subreaper of its runs: a process a run leaves behind
# becomes its child when its parent ends, so that one started with an
# emptied environment (`setsid env -i ...`), which no longer names the run,
# is found by its parent and its folder.
PR_SET_CHILD_SUBREAPER = 36
# Whether the sanitizers name the functions of a report: for the runs shown
# (--variant), not for a sweep, which finds a report by its first lines and
# whose symbolizer, started for every suppressed leak of a windowed
# program, took a fifth of the run.
symbolize = True
subreaper = None
# The programs the sweep started and has not yet waited for (theirs is no
# process left behind, and only their own Popen reaps them).
started_pids = set()
started_lock = threading.Lock()


def become_subreaper():
    """Makes the sweep the subreaper of the processes its runs start (once);
    whether it is."""
    global subreaper
    if subreaper is None:
        try:
            import ctypes
            subreaper = ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0
        except (OSError, AttributeError):
            subreaper = False
    return subreaper


def run_processes(run):
    """[(pid, name)] of the running processes whose environment names the
    run, and of the sweep's children left by a run (not a program it
    started) whose folder is the run's."""
    mark = f"{RUN_TOKEN}={run}\0".encode()
    out = []
    with started_lock:
        ours = set(started_pids)
    own_group = os.getpgrp()
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                st = f.read()
            fields = st.rsplit(")", 1)[-1].split()
            if fields[0] == "Z":
                # ended, not yet reaped: one left by a run (a sanitizer's
                # symbolizer, in its program's group) is the sweep's child
                # and is waited for here, or the ended children of a long
                # sweep fill the process table and every scan reads them.
                # Whether it is a program another job started is asked
                # again at the moment of reaping: one started after the
                # list above was taken, reaped here, left its own job's wait
                # without its status (which Python then gives as 0).
                if int(fields[1]) == os.getpid() and int(fields[2]) != own_group:
                    with started_lock:
                        if int(pid) not in started_pids:
                            reap([int(pid)])
                continue
            left = int(fields[1]) == os.getpid() and int(pid) not in ours
            if left:
                cwd = os.readlink(f"/proc/{pid}/cwd")
                left = cwd == run or cwd.startswith(run + os.sep)
            if not left:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    env = f.read()
                if b"\0" + mark not in b"\0" + env:
                    continue
        except (OSError, IndexError, ValueError):
            continue
        out.append((int(pid), st[st.index("(") + 1:st.rindex(")")]))
    return out


def reap(pids):
    """Waits for those of the processes that are the sweep's children (left
    by a run, become its own) once they end."""
    for pid in pids:
        try:
            os.waitpid(pid, os.WNOHANG)
        except (ChildProcessError, OSError):
            pass


def stop_run_processes(run, grace=0.0):
    """Stops the processes of a run that still run; ["pid name"] of them.
    With a grace, a process that ends of itself within it is none: a
    sanitizer's symbolizer, started at exit to match a leak suppression,
    ends a moment after the program whose pipe it reads."""
    left = run_processes(run)
    seen = {pid for pid, _ in left}
    end = time.monotonic() + grace
    while left and time.monotonic() < end:
        time.sleep(0.05)
        reap(seen)
        left = run_processes(run)
        seen |= {pid for pid, _ in left}
    for pid, _name in left:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    if left:
        time.sleep(0.05)
    reap(seen)
    return [f"{pid} {name}" for pid, name in left]


def expand(text, run):
    return text.replace("{run}", run)


def copy_fixture(fixture, run):
    for fname in fixture["files"]:
        if fname == "<stdin>":
            continue
        dest = os.path.join(run, fname)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        src = fixture["files"][fname]
        if isinstance(src, str) and not src.startswith("text:") and os.path.isdir(os.path.join(ROOT, src)):
            shutil.copytree(os.path.join(ROOT, src), dest, dirs_exist_ok=True)
        elif (isinstance(src, str) and not src.startswith("text:") and fname not in fixture["vary"]
              and os.path.getsize(os.path.join(ROOT, src)) > (1 << 20)):
            os.symlink(os.path.join(ROOT, src), dest)  # a large table that is only read
        else:
            with open(dest, "wb") as f:
                f.write(fixture_file_bytes(fixture, fname))


def input_files(fixture, run):
    """{name: bytes} of the run's inputs that are regular files as the run
    starts (a link to a large table, a folder or a device put in a file's
    place, and a file of more than 64 MB, an input with its sparse NULs,
    aside)."""
    out = {}
    for fname in fixture["files"]:
        p = os.path.join(run, fname)
        try:
            st = os.lstat(p)
            if fname != "<stdin>" and stat.S_ISREG(st.st_mode) and st.st_size <= (64 << 20):
                with open(p, "rb") as f:
                    out[fname] = f.read()
        except OSError:
            pass
    return out


def lost_inputs(inputs, run, named=None):
    """["name how"] of the run's inputs that it deleted, emptied or cut (the
    file is the first part of what it was), and the input `named` as an
    output of the run changed in any way."""
    out = []
    for fname, data in sorted(inputs.items()):
        try:
            with open(os.path.join(run, fname), "rb") as f:
                now = f.read(len(data) + 1)
        except OSError:
            out.append(f"{fname} deleted")
            continue
        if data and not now:
            out.append(f"{fname} emptied")
        elif len(now) < len(data) and data.startswith(now) and data[len(now):].strip(b" \t\r\n\x1a"):
            # (a file rewritten without the blank lines after its text, or the
            # DOS end-of-file byte, is whole)
            out.append(f"{fname} cut to {len(now)} of its {len(data)} bytes")
        elif fname == named and now != data:
            out.append(f"{fname}, named as an output, replaced")
    return out


def rewritten_inputs(inputs, run, lost):
    """{name: bytes now} of the run's inputs that it rewrote otherwise than
    by deleting, emptying or cutting them (`lost`): a line gone, a value
    changed; a file rewritten without the blanks after its lines is whole."""
    out = {}
    gone = {x.split(" ", 1)[0] for x in lost if " cut to " not in x}
    for fname, data in sorted(inputs.items()):
        if fname in gone:
            continue
        try:
            with open(os.path.join(run, fname), "rb") as f:
                now = f.read(len(data) + (1 << 20))
        except OSError:
            continue
        if now != data and [ln.rstrip() for ln in now.rstrip(b" \t\r\n\x1a").splitlines()] != \
                [ln.rstrip() for ln in data.rstrip(b" \t\r\n\x1a").splitlines()]:
            out[fname] = now
    return out


# The inputs a run rewrites by design (those its reader names as no input:
# settings saved at exit, ini files, a job a window saves again, the
# updates in place): for them a key or value lost or changed is the fault.
REWRITTEN = ["*.ini", "*.set", "vireo.dir", "ondrel.dim", "*_new.qbf"]


def rewritten_by_design(fixture, entry, fname):
    pats = REWRITTEN + (entry or {}).get("rewrites", []) + fixture.get("rewrites", [])
    return any(fnmatch.fnmatch(fname, p) or fnmatch.fnmatch(os.path.basename(fname), p) for p in pats)


def settings_of(data):
    """{key: value} of a file of settings: a line "key = value", "key:
    value" or "KEY value" (a key in a "[section]" with it, "[section]\tkey"), the first
    occurrence of a key (a file of repeated keys read as its first ones),
    numbers as numbers (1.0 and 1 alike)."""
    out, section = {}, ""
    for ln in data.decode("latin-1").splitlines():
        s = ln.strip()
        if not s or s[0] in "#;!":
            continue
        if s.startswith("[") and s.endswith("]"):
            section = s
            continue
        m = re.match(r"([^=:\s]+(?:\s+[^=:\s]+)*?)\s*[=:]\s*(.*)$", s) if re.search(r"[=:]", s) else None
        key, value = (m.group(1), m.group(2)) if m else (s.split()[0], s[len(s.split()[0]):])
        words = []
        for w in value.split():
            try:
                words.append(float(w))
            except ValueError:
                words.append(w)
        out.setdefault(section + "\t" + key.lower(), tuple(words))
    return out


def settings_lost(before, after, orig, unvaried, typed=False):
    """[key] of a file of settings that a run lost or changed: keys of the
    file as the run started (`before`) missing from what it wrote (`after`),
    or there with another value that the unvaried run keeps (`unvaried`: the
    file after it, None where it left it; a value it changes too is the
    program's own update); the keys the variant varied (their values in the
    fixture's file `orig` other) aside; where the run takes typed answers
    (`typed`) a value may be the answer to a prompt that a varied file moved,
    and only a key lost counts."""
    b, a, o = settings_of(before), settings_of(after), settings_of(orig)
    u = settings_of(unvaried) if unvaried is not None else o

    def find(table, k):
        # a key of a file without sections, written under a section of the program's
        if k in table or not k.startswith("\t"):
            return table.get(k)
        found = [val for key, val in table.items() if key.split("\t", 1)[1] == k[1:]]
        return found[0] if len(found) == 1 else None
    return [k.strip() + (" lost" if find(a, k) is None else " changed") for k, val in b.items()
            if o.get(k) == val and (find(a, k) is None or not typed and find(a, k) != val and find(u, k) == val)]


def snapshot(run):
    out = {}
    for base, _dirs, files in os.walk(run):
        for fn in files:
            p = os.path.join(base, fn)
            try:
                st = os.stat(p)
            except OSError:
                continue
            if not stat.S_ISREG(st.st_mode):
                continue  # a device behind a link is no file written
            out[os.path.relpath(p, run)] = (st.st_size, st.st_mtime_ns)
    return out


class Outcome:
    def __init__(self):
        self.status = None       # exit status, or -signal
        self.timed_out = False
        self.output = ""         # standard output and error
        self.transcript = ""
        self.written = {}        # relative name -> bytes (data files written)
        self.created = []        # every file written (listings too)
        self.sizes = {}          # relative name -> size, of every file written
        self.seconds = 0.0
        self.skipped = ""        # why a failure variant could not be set up
        self.device_replaced = ""
        self.stale_omp = ""
        self.runaway = False     # stopped for writing more than FOLDER_LIMIT
        self.beside = []         # folder-name runs: files written beside the run's folder
        self.children = []       # processes of the run still running after its end ("pid name")
        self.inputs_lost = []    # inputs of the run it deleted, emptied or cut ("name how")
        self.inputs_before = {}  # the run's inputs as it started
        self.inputs_rewritten = {}  # {name: bytes} of inputs it rewrote otherwise
        self.read_back = []      # unvaried runs and runs of a number changed: [(file, reader,
                                 # why)] of its data files a reader of the suite refuses
        self.replica = None      # locale runs: the same run once more in the C locale
        self.first = None        # a run done twice: the first run in its folder
        self.second_status = None  # two-copies: the status and screen of the second copy
        self.second_output = ""
        self.files_after = {}    # interrupted, two-copies and second runs: the unvaried (first) run's data
                                 # files after the run (None: gone)
        self.left = []           # interrupted runs: files left that the unvaried run has not
        self.texts = {}          # unvaried and unchanged runs: every file written, the
                                 # screen (<screen>) and the transcript (<transcript>),
                                 # the run folder's name as <RUN>


def is_listing(fixture, entry, rel):
    pats = fixture.get("listings", entry.get("listings", []))
    base = os.path.basename(rel)
    return any(fnmatch.fnmatch(base, pat) or fnmatch.fnmatch(rel, pat) for pat in pats)


def mount_tmpfs(run, size):
    """A small tmpfs of its own on the run folder (root only); False when it
    cannot be mounted."""
    r = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size},mode=0755", "sweep-tmpfs", run],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return r.returncode == 0


def fill_tmpfs(run, inodes):
    """Fills the tmpfs on `run`: its inodes (no file can be made) or its blocks."""
    fill = os.path.join(run, ".sweep-fill")
    if inodes:
        st = os.statvfs(run)
        subprocess.run(["mount", "-o", f"remount,nr_inodes={st.f_files - st.f_ffree}", run],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return
    with open(fill, "wb", buffering=0) as f:
        for chunk in (1 << 16, 1 << 12, 1 << 9, 1):
            while True:
                try:
                    if f.write(b"\0" * chunk) != chunk:
                        break
                except OSError:
                    break


def machine_has_locale(name):
    """Whether the C library loads the locale `name` of the machine's own
    (`machine_locales`): `locale` sets it without a word."""
    env = {k: val for k, val in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "LOCPATH")}
    env["LC_ALL"] = name
    if machine_locales:
        env["LOCPATH"] = machine_locales
    try:
        r = subprocess.run(["locale", "charmap"], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    except OSError:
        return False
    return r.returncode == 0 and not r.stderr.strip() and r.stdout.strip() == b"UTF-8"


def make_locale(folder):
    """{locale name: LOCPATH} of the LOCALES: a locale the machine has is
    run as the machine gives it (LOCPATH `machine_locales`), another one as
    localedef makes it in `folder`; a locale that is neither (no localedef,
    no locale sources) is left out, and its variants are not run."""
    os.makedirs(folder, exist_ok=True)
    out = {}
    for name in LOCALES.values():
        if machine_has_locale(name):
            out[name] = machine_locales
        elif shutil.which("localedef") and subprocess.run(
                ["localedef", "-i", name.split(".")[0], "-f", "UTF-8", os.path.join(folder, name)],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
            out[name] = folder
    return out


def read_only(folder, run, meta, argv, env):
    """The run with `folder` not writable: as root, the program runs as the
    unprivileged user 65534, every other file and folder of the run its to
    write, with a TMPDIR of its own that every user can enter and write."""
    os.makedirs(folder, exist_ok=True)
    for base, dirs, files in os.walk(run):
        for d in dirs:
            os.chmod(os.path.join(base, d), 0o777)
        for fn in files:
            if not os.path.islink(os.path.join(base, fn)):
                os.chmod(os.path.join(base, fn), 0o666)
    os.chmod(run, 0o777)
    os.chmod(os.path.dirname(run), 0o755)
    os.chmod(folder, 0o555)
    tmp = os.path.join(meta, "tmp")
    os.makedirs(tmp, exist_ok=True)
    os.chmod(tmp, 0o1777)
    env["TMPDIR"] = tmp
    root = os.geteuid() == 0
    return (["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"] + argv) if root else argv


def read_only_folder(how, fixture):
    """The folder below the run folder that a read-only run makes so: the
    settings folder of the user (HOME's .qxz), or the program folder a
    variable of the fixture names ({run}/suite); None where there is none."""
    if how == "readonly-settings":
        return os.path.join("home", ".qxz")
    return next((val[len("{run}/"):].strip("/") for _k, val in sorted(fixture.get("env", {}).items())
                 if val.startswith("{run}/") and val[len("{run}/"):].strip("/")), None)


def in_read_only_folder(v):
    """Whether the file of a per-file failure lies in a folder of the
    program's own that a read-only run makes so (the user's settings folder,
    a program folder a variable names): a file kept there only for the next
    run (the last working folder, a settings file rewritten at the end) that
    cannot be written is no failure of the run, when the run says so."""
    rel = v.vid.split(":", 2)[1]
    # A file of the user's HOME itself (Gavotte's .gavotte_dir, the last
    # working folder) is kept only for the next run as well.
    if rel.startswith("home/"):
        return True
    for how in READ_ONLY:
        folder = read_only_folder(how, v.fixture)
        if folder and (rel == folder or rel.startswith(folder.rstrip("/") + "/")):
            return True
    return False


def prepare_failure(how, v, run, meta, argv, env, build_normal, entry):
    """Sets up the failure `how` of a variant; gives (argv, run as nobody) or
    a text saying why it cannot be set up here."""
    rel = v.vid.split(":", 2)[1]
    target = os.path.join(run, rel)
    root = os.geteuid() == 0
    # a fixture file that the program also writes gives way to the folder
    # or the link put in its place
    if how in ("dir", "devlink", "devnode") and os.path.lexists(target) and not os.path.isdir(target):
        os.remove(target)
    if how == "dir":
        os.makedirs(os.path.join(target, ".keep"), exist_ok=True)
    elif how == "devnode":
        if not root:
            return "a device node needs root"
        os.makedirs(os.path.dirname(target), exist_ok=True)
        try:
            os.mknod(target, 0o666 | stat.S_IFCHR, os.makedev(1, 7))
        except OSError as e:
            return f"mknod: {e}"
    elif how == "devlink":
        if not root:
            return "a device node needs root"
        dev = os.path.join(run, ".sweep-dev")
        os.makedirs(dev, exist_ok=True)
        node = os.path.join(dev, "full")
        try:
            os.mknod(node, 0o666 | stat.S_IFCHR, os.makedev(1, 7))
        except OSError as e:
            return f"mknod: {e}"
        os.makedirs(os.path.dirname(target), exist_ok=True)
        os.symlink(node, target)
    elif how == "unwritable":
        return read_only(os.path.dirname(target), run, meta, argv, env)
    elif how in READ_ONLY:
        folder = read_only_folder(how, v.fixture)
        if folder is None:
            return "no such folder"
        return read_only(os.path.join(run, folder), run, meta, argv, env)
    elif how.startswith("output-as-input-"):
        named = v.fixture["output_as_input"][int(how.rsplit("-", 1)[1]) - 1]
        if "argv" in named:
            argv = argv[:1] + [expand(a, run) for a in named["argv"]]
    elif how in ("full-open", "full-write"):
        pass  # set up with the run folder (run_variant)
    elif how in LOCALES:
        name = LOCALES[how]
        if name not in locale_paths:
            return f"no {name} locale can be made here (localedef and the locale sources of Debian's locales)"
        env.update({"LC_ALL": name, "LANG": name})
        if locale_paths[name]:
            env["LOCPATH"] = locale_paths[name]
        else:
            env.pop("LOCPATH", None)
    elif how in FIU_FAULTS:
        exe = os.path.join(build_normal, entry["exe"]) if build_normal else ""
        if not exe or not os.access(exe, os.X_OK):
            return "no normal build for the fault injector"
        if is_static(exe):
            return "a static executable: no preload reaches it"
        if not shutil.which("fiu-run"):
            return "fiu-run is not installed"
        cmd = ["fiu-run", "-x", "-f", ""]
        for name in FIU_FAULTS[how]:
            cmd += ["-c", f"enable name={name},failinfo={ENOSPC}"]
        env.pop("ASAN_OPTIONS", None)
        return cmd + [exe] + argv[1:]
    return argv


def run_variant(build, entry, v, run, build_normal=""):
    """Runs one variant in the folder `run` (made empty here); the queue and
    the transcript of a windowed program are kept beside it (`run`.m)."""
    fx = v.fixture
    how = variant_kind(v.vid) in ("failure", "unchanged", "system", "again") and v.vid.rsplit("!", 1)[1]
    become_subreaper()
    meta = run + ".m"
    os.makedirs(meta, exist_ok=True)
    o = Outcome()
    mounted = False
    if how in ("full-open", "full-write"):
        if os.geteuid() != 0:
            o.skipped = "a tmpfs needs root"
            return o
        size = 4 << 20
        for fname in fx["files"]:
            src = fx["files"][fname]
            if isinstance(src, str) and not src.startswith("text:") and os.path.isfile(os.path.join(ROOT, src)):
                size += min(os.path.getsize(os.path.join(ROOT, src)), 1 << 20) + 4096
            else:
                size += 1 << 16
        if not mount_tmpfs(run, size):
            o.skipped = "tmpfs cannot be mounted"
            return o
        mounted = True
    if how in LOCALES:
        # the same run in the C locale once more, beside: what differs
        # between two C runs (times, random draws) is no change of the locale
        replica = run + ".c"
        os.makedirs(replica + ".m", exist_ok=True)
        os.makedirs(replica, exist_ok=True)
        try:
            o.replica = _run_variant(build, entry, v, replica, replica + ".m", "replica", Outcome(), build_normal)
        finally:
            shutil.rmtree(replica, ignore_errors=True)
            shutil.rmtree(replica + ".m", ignore_errors=True)
    if how == "again":
        # the first run, as the unvaried one, in the run's own folder
        o.first = _run_variant(build, entry, v, run, meta, "first", Outcome(), build_normal)
    try:
        if how == "folder-name":
            inner = os.path.join(run, FOLDER_NAME)
            os.makedirs(inner)
            _run_variant(build, entry, v, inner, meta, how, o, build_normal)
            o.beside = sorted(n for n in os.listdir(run) if n != FOLDER_NAME)
            return o
        return _run_variant(build, entry, v, run, meta, how, o, build_normal)
    finally:
        if mounted:
            subprocess.run(["umount", "-l", run], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def kit_queue(fx, how):
    """The queue of a windowed run: the fixture's, or for the run done twice
    its saves (`how` "first" and "again") and its second run's answers."""
    queue = fx.get("queue", "")
    if how in ("first", "again"):
        queue = fx.get("again_saves", queue)
    if how == "again":
        queue = fx.get("again_queue", queue)
    return queue


def _run_variant(build, entry, v, run, meta, how, o, build_normal):
    fx = v.fixture
    if how != "again":  # (a second run takes the folder as the first left it)
        copy_fixture(fx, run)
    os.makedirs(os.path.join(run, "home"), exist_ok=True)
    stdin_data = fx.get("stdin", "").encode("latin-1")
    if "<stdin>" in fx["files"]:
        stdin_data = fixture_file_bytes(fx, "<stdin>")
    if how == "again" and "again_stdin" in fx:
        stdin_data = fx["again_stdin"].encode("latin-1")
    if how == "no-input":
        stdin_data = b""
    elif how and how.startswith("output-as-input-"):
        named = fx["output_as_input"][int(how.rsplit("-", 1)[1]) - 1]
        if "stdin" in named:
            stdin_data = named["stdin"].encode("latin-1")
    elif how == "indir":
        target = os.path.join(run, v.fname)
        if os.path.lexists(target):
            os.remove(target)
        os.makedirs(os.path.join(target, ".keep"), exist_ok=True)
    elif how:
        pass  # the files as they are
    elif v.fname == "<stdin>":
        stdin_data = v.data
    else:
        with open(os.path.join(run, v.fname), "wb") as f:
            f.write(v.data)
    exe = os.path.join(build, entry["exe"])
    argv = [exe] + [expand(a, run) for a in fx.get("argv", [])]
    runtime = os.path.join(meta, "runtime")
    os.makedirs(runtime, exist_ok=True)
    os.chmod(runtime, 0o700)
    env = dict(os.environ)
    env.update({
        RUN_TOKEN: run,
        "ASAN_OPTIONS": "hard_rss_limit_mb=3072:max_allocation_size_mb=3072:detect_leaks=1:abort_on_error=1"
                        + ("" if symbolize else ":symbolize=0"),
        "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1" + ("" if symbolize else ":symbolize=0"),
        "HOME": os.path.join(run, "home"),
        "TMPDIR": run,
        "QT_QPA_PLATFORM": "offscreen",
        "LC_ALL": "C",
        # a runtime folder of the run's own, private as a session's is (the
        # kit's toolkit says so where it has none, in some runs and not others)
        "XDG_RUNTIME_DIR": runtime,
    })
    path = [os.path.join(build, p) for p in fx.get("path", [])]
    for k, val in fx.get("env", {}).items():
        env[k] = expand(val, run)
    tname = os.path.join(meta, ".sweep-transcript")
    if how == "again" and os.path.exists(tname):
        os.remove(tname)  # (the first run's)
    if entry["kind"] == "windowed":
        qname = os.path.join(meta, ".sweep-queue")
        with open(qname, "w") as f:
            f.write(expand(kit_queue(fx, how), run))
        env["BRTL_KIT_QUEUE"] = qname
        env["BRTL_KIT_TRANSCRIPT"] = tname
    address = 0
    if how and variant_kind(v.vid) == "system":
        why = prepare_system(how, v, run, meta, env)
        if why:
            o.skipped = why
            return o
        if how == "sparse-nul" and not is_sanitized(exe):
            address = ADDRESS_LIMIT
    elif how:
        got = prepare_failure(how, v, run, meta, argv, env, build_normal, entry)
        if isinstance(got, str):
            o.skipped = got
            return o
        if got[0] == "fiu-run":
            path = [os.path.join(build_normal, p) for p in fx.get("path", [])]
        argv = got
        if how == "unwritable" or how in READ_ONLY:
            os.chmod(meta, 0o777)
        if argv[0] == "setpriv":
            os.chown(runtime, 65534, 65534)  # the other user's own
        if how in ("full-open", "full-write"):
            fill_tmpfs(run, how == "full-open")
    if path:
        env["PATH"] = os.pathsep.join(path + [env.get("PATH", "")])
    before = snapshot(run)
    inputs = input_files(fx, run)
    named = v.fname if how and how.startswith("output-as-input-") else None
    stop = threading.Event()
    if how == "fifo-fed":
        threading.Thread(target=feed_fifo, args=(os.path.join(run, v.fname), fixture_file_bytes(fx, v.fname), stop),
                         daemon=True).start()
    t0 = time.monotonic()
    # (started and named under the lock, so that no scan takes the program
    # for a process a run left)
    with started_lock:
        p = subprocess.Popen(argv, cwd=os.path.join(run, fx.get("cwd", "")), env=env,
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             preexec_fn=lambda: limit_child(address))
        started_pids.add(p.pid)
    second = None
    if how == "two-copies":
        second_out = open(os.path.join(meta, ".sweep-second-output"), "w+b")
        with started_lock:
            second = subprocess.Popen(argv, cwd=os.path.join(run, fx.get("cwd", "")), env=env,
                                      stdin=subprocess.PIPE, stdout=second_out, stderr=subprocess.STDOUT,
                                      preexec_fn=limit_child)
            started_pids.add(second.pid)
        try:
            second.stdin.write(stdin_data)
            second.stdin.close()
        except OSError:
            pass
    timer = None
    if how and how.split("-")[0] in INTERRUPTS:
        sig = INTERRUPTS[how.split("-")[0]]
        moment = INTERRUPT_MOMENTS[int(how.split("-")[1]) - 1]

        def interrupt():
            try:
                os.killpg(p.pid, sig)
            except OSError:
                pass
        timer = threading.Timer(max(0.02, moment * v.baseline.seconds), interrupt)
        timer.start()
    out = None
    feed = stdin_data
    ended = None  # when the program itself ended, its output still open
    while out is None:
        try:
            out, _ = p.communicate(feed, timeout=1)
        except subprocess.TimeoutExpired:
            feed = None
            over = time.monotonic() - t0 > TIME_LIMIT
            big = folder_size(run) > FOLDER_LIMIT
            if ended is None and p.poll() is not None:
                ended = time.monotonic()
            if ended is not None and time.monotonic() - ended > CHILD_GRACE:
                # a process it started holds its output open
                o.children = stop_run_processes(run)
                out, _ = p.communicate()
            elif over or big:
                o.timed_out = over
                o.runaway = big
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except OSError:
                    pass
                stop_run_processes(run)
                out, _ = p.communicate()
        except BrokenPipeError:
            out, _ = p.communicate()
    o.seconds = (ended or time.monotonic()) - t0
    o.status = p.returncode
    if timer:
        timer.cancel()
    if second is not None:
        try:
            o.second_status = second.wait(timeout=max(1, TIME_LIMIT - (time.monotonic() - t0)))
        except subprocess.TimeoutExpired:
            o.timed_out = True
            os.killpg(second.pid, signal.SIGKILL)
            o.second_status = second.wait()
        second_out.seek(0)
        o.second_output = second_out.read().decode("latin-1", "replace")
        second_out.close()
    stop.set()
    with started_lock:
        started_pids.discard(p.pid)
        if second is not None:
            started_pids.discard(second.pid)
    if not o.children:
        o.children = stop_run_processes(run, EXIT_GRACE)
    o.output = out.decode("latin-1", "replace")
    if o.status == -signal.SIGBUS:
        shm = f"/dev/shm/__KMP_REGISTERED_LIB_{p.pid}_{os.getuid()}"
        try:
            if os.path.getsize(shm) == 0:
                o.stale_omp = shm
        except OSError:
            pass
    if o.timed_out or o.runaway or o.status in (-signal.SIGKILL, -signal.SIGBUS):
        clean_stale_omp_files()
    if os.path.exists(tname):
        with open(tname, "rb") as f:
            o.transcript = f.read().decode("latin-1", "replace")
    if how in ("devlink", "devnode"):
        node = os.path.join(run, ".sweep-dev", "full") if how == "devlink" else os.path.join(run, v.vid.split(":", 2)[1])
        try:
            if not stat.S_ISCHR(os.lstat(node).st_mode):
                o.device_replaced = "the device node became a regular file"
        except OSError:
            o.device_replaced = "the device node is gone"
    o.inputs_lost = lost_inputs(inputs, run, named)
    o.inputs_before = inputs
    o.inputs_rewritten = rewritten_inputs(inputs, run, o.inputs_lost) if not named else {}
    after = snapshot(run)
    if how == "again":
        for rel in o.first.written:
            try:
                with open(os.path.join(run, rel), "rb") as f:
                    o.files_after[rel] = run_named(f.read(64 << 20), run)
            except OSError:
                o.files_after[rel] = None
    if how == "two-copies" or (how and how.split("-")[0] in INTERRUPTS):
        for rel, data in v.baseline.written.items():
            try:
                with open(os.path.join(run, rel), "rb") as f:
                    # a settings file may record the run's folder, whose name
                    # differs from the unvaried run's
                    o.files_after[rel] = run_named(f.read(64 << 20), run)
            except OSError:
                o.files_after[rel] = None
        # (the files of a program it starts on purpose, which the unvaried
        # run's list leaves out, are that program's; a listing written in
        # place as the run goes keeps what the stopped run wrote, even one
        # that the whole run removes at its end)
        started = fx.get("started", entry.get("started", []))
        o.left = sorted(rel for rel in after if rel not in before and rel not in v.baseline.created
                        and not rel.startswith(".") and not any(fnmatch.fnmatch(rel, pat) for pat in started)
                        and not is_listing(fx, entry, rel))
    for rel, st in after.items():
        if rel.startswith(".") or before.get(rel) == st:
            continue
        if any(fnmatch.fnmatch(rel, pat) for pat in fx.get("started", entry.get("started", []))):
            continue  # written by a program this one starts, which runs on its own
        o.created.append(rel)
        o.sizes[rel] = st[0]
        if is_listing(fx, entry, rel):
            continue
        with open(os.path.join(run, rel), "rb") as f:
            o.written[rel] = run_named(f.read(64 << 20), run) if st[0] < FSIZE_LIMIT else b""
        if st[0] >= FSIZE_LIMIT:
            o.written[rel] = None  # at the file-size limit
    whole = (how in ("replica", "folder-name", "first", "again") or how in LOCALES or v.vid.endswith(":orig") or kept_answer(v.vid)
             or (judge_tab and TAB.search(v.vid)))
    if whole or CUTTING.search(v.vid):
        # (of an input cut short, the listings, which name the files written)
        def own(text):
            return text.replace(run, "<RUN>")
        o.texts["<screen>"] = own(o.output)
        o.texts["<transcript>"] = own(o.transcript)
        for rel in o.created:
            if o.sizes[rel] < (8 << 20) and (whole or is_listing(fx, entry, rel)):
                with open(os.path.join(run, rel), "rb") as f:
                    data = f.read()
                if not binary(data):
                    o.texts[rel] = own(data.decode("latin-1"))
    return o


# ---------------------------------------------------------------- read back

# A number of a line changed (a hostile value or another form of a number):
# a run that takes it with status 0 writes files whose values its readers
# are to take too, so the files that differ from the unvaried run's are read
# back as its own are.  (Not NUMBER_CHANGED below, which is the hostile
# values only.)
NUMBER_TAKEN = re.compile(r":L\d+N\d+[=~]([^:]*)$")


def varied_number(vid):
    """Whether a variant puts a number in place of a number (a hostile value
    that is one, 0, -1, 1e-30, 1e30, or a form of one, 2.5, 1.0D+03, 1e5,
    99999; not nan, inf, "+-1", "2,593" or "1abc"): the values of the files
    written after a run that took it are those of its varied input."""
    m = NUMBER_TAKEN.search(vid)
    return bool(m and NUMBER.fullmatch(m.group(1)))


def changed_files(o, baseline):
    """The data files of a run that differ from the unvaried run's (all of
    them without one)."""
    if baseline is None:
        return set(o.written)
    return {rel for rel, data in o.written.items() if baseline.written.get(rel) != data}


def files_beside(spec, o, run, fixture):
    """The files a written file is read back beside, as the user has them:
    those the run wrote with it (a profile names the list of its
    reflections), and the run's inputs as they stand after it where the
    reader's entry says "inputs" (a job file names the data it was made
    from)."""
    files = {}
    if spec.get("inputs") and fixture is not None:
        files.update(input_files(fixture, run))
    for c in o.created:
        try:
            with open(os.path.join(run, c), "rb") as f:
                files[c] = f.read(64 << 20)
        except OSError:
            pass
    return files


def reader_of(readers, base, writer):
    """The first reader of `readers` whose pattern the name `base` matches
    and that reads the files of `writer` (its "not_from" does not name it,
    its "only_from" does where it has one), or None."""
    return next((r for pat, r in readers if fnmatch.fnmatch(base, pat) and writer not in r.get("not_from", ())
                 and ("only_from" not in r or writer in r["only_from"])), None)


def read_back(build, table, readers, o, run, work, writer="", fixture=None, only=None, varied=None,
              baseline=None):
    """[(file, reader, why)] of the data files of a run with status 0 whose
    format a reader of the suite reads (programs.READERS: a pattern of the
    file's name, the program and how it is started on it), each read back by
    that reader in a folder of its own, that the reader refuses: a status
    other than 0, a line of the refusal words, a hang or a signal.  A reader
    whose entry names the writing program in "not_from" reads another layout
    under the same name, and is not asked.  As in the judging of an
    unvaried run, a line of the reader's that holds a notice of its entry
    (a CIF without a group: "No symmetry operator") is no refusal; and the
    files of a run that says, in a notice of the writer's entry, what they
    are written without ("the species of the atoms are unknown: SFAC, UNIT
    and the atom types are written "?"") may be refused, with a hang, a
    signal or a sanitizer's report still a finding.  A reader whose entry
    says "inputs" is given the run's inputs (of `fixture`) too, as they
    stand after it: a job file names the data it was made from.  In the
    reader's files and command line "{file}" is the file's name, "{stem}"
    that name without its extension; "head", a pattern that the file's first
    lines must hold (its layout, where the name has several), "holds", a
    pattern the whole file must hold to be a file the reader reads (a CIF
    of results holds no cell), and
    "outcomes", the reader's texts that say the data are too few for its
    work (not the file refused).  `only`: the files to read back (those a
    varied run wrote otherwise than the unvaried one), else all.  The values
    of the files of an unvaried run are compared with the calculator's
    reading of the fixture's structure input (values_changed); after a
    varied run, `varied` (the Variant, a number put in place of a number,
    and `baseline` its unvaried run), with its reading of the varied input."""
    out = []
    if o.status != 0:
        return out
    told = table[writer].get("notices", []) if writer in table else []
    told = any(n.strip() in ln for ln in (o.output + "\n" + o.transcript).splitlines() for n in told)
    reference = {}  # the calculator's reading of the run's structure input, made once
    for rel in sorted(o.written):
        if only is not None and rel not in only:
            continue
        base = os.path.basename(rel)
        spec = reader_of(readers, base, writer)
        if spec is None or o.written[rel] is None or spec["program"] not in table:
            continue
        if spec.get("head") and not re.search(spec["head"], o.written[rel][:4096].decode("latin-1"), re.M):
            continue  # another layout under the same name
        if spec.get("holds") and not re.search(spec["holds"], o.written[rel].decode("latin-1"), re.M):
            continue  # a file of that format that is no file of what the reader reads (a CIF of results)
        entry = table[spec["program"]]
        if not os.access(os.path.join(build, entry["exe"]), os.X_OK):
            continue
        files = files_beside(spec, o, run, fixture)
        def named(text):
            return text.replace("{file}", rel).replace("{stem}", os.path.splitext(rel)[0])
        files.update({name: "text:" + named(text) for name, text in spec.get("files", {}).items()})
        fx = {"id": "read-back", "files": files, "vary": [rel], "argv": [named(a) for a in spec["argv"]],
              "queue": spec.get("queue", ""), "stdin": spec.get("stdin", "")}
        folder = run_folder(work, "read-back-")
        try:
            r = run_variant(build, entry, Variant(spec["program"], fx, rel, f"read-back:{base}:orig",
                                                  lambda: files.get(rel, b"")), folder)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
            shutil.rmtree(folder + ".m", ignore_errors=True)
        # (the reader's word that the data are too few for its work, a file of
        # a small job: no refusal of the file)
        few = any(t in r.output + r.transcript for t in spec.get("outcomes", []))
        why = reader_refusal(entry, r, told or few)
        if not why and not told and r.status == 0 and (only is None or varied is not None):
            # (an unvaried run: its values are the fixture's; a varied one's
            # those of its varied input)
            changed = values_changed(build, table, readers, spec, entry, rel, r, fixture, run, work, reference,
                                     varied, baseline, o, writer)
            why = VALUES_MARK + changed if changed else ""
        if why:
            out.append((rel, spec["program"], why))
    return out


# ---- the write-read-write of the files that carry no input value (rewrite.py judges the texts)

def read_again(build, table, spec, rel, data, files, work, want):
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
    folder = run_folder(work, "rewrite-")
    try:
        r = run_variant(build, entry, Variant(spec["program"], fx, rel, f"rewrite:{rel}:orig", lambda: data),
                        folder)
        path = None
        if want == rel:
            path = os.path.join(folder, rel)
        elif want:
            path = rewrite.new_file(folder, set(files), want)
        got = None
        if path and os.path.isfile(path):
            with open(path, "rb") as f:
                got = f.read(64 << 20)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(folder + ".m", ignore_errors=True)
    return r, got


def reader_refusal(entry, r, excused=False):
    """Why the run of a reader refused what it read, or "": a hang, a
    signal, a sanitizer's report, and, unless the refusal is `excused`, a
    line of the refusal words (a notice of the reader's entry aside) or a
    status other than 0."""
    notices = entry.get("notices", [])
    said = sorted(ln for ln in refusal_lines(r.output + r.transcript)
                  if not any(n.strip() in ln for n in notices))
    report = SANITIZER.search(r.output)
    return ("no end within the time limit" if r.timed_out else f"signal {-r.status}" if r.status < 0 else
            report.group(0)[:160] if report else "" if excused else said[0][:160] if said else
            f"status {r.status}" if r.status else "")


# The XYS exports whose points are judged against the pattern the run read,
# by the writing program: Vireo-2006's XYSigma export (x, intensity and
# sigma, the counting sigma where the pattern has none).
XYS_EXPORTS = {"vireo-2006": "*.xys"}


def rewritten(build, table, readers, o, run, work, writer="", fixture=None, refused_already=()):
    """[(file, reader, why)] of the data files of an unvaried run with status
    0 whose write-read-write changes them (rewrite.py's text); `why`
    begins with rewrite.MARK.  `refused_already`: the read-back's findings, whose
    files are not judged again."""
    out = []
    if o.status != 0:
        return out
    done = {rel for rel, _, _ in refused_already}
    for rel in sorted(o.written):
        exported = XYS_EXPORTS.get(writer)
        if exported and fnmatch.fnmatch(os.path.basename(rel), exported) and o.written[rel] is not None \
                and fixture is not None and fixture.get("argv"):
            # an XYS export holds every point of the pattern the run read
            # (the one its command line opens), its intensity and sigma
            source = fixture["argv"][0]
            if source in fixture.get("files", {}):
                # (a .dat is read as Free Format, its points from its range)
                changed = rewrite.xys_differs(o.written[rel].decode("latin-1"),
                                              fixture_file_bytes(fixture, source).decode("latin-1"), rel, source,
                                              free_format=source.lower().endswith(".dat"))
                if changed:
                    out.append((rel, writer, VALUES_MARK + changed))
        how = rewrite.judgement(rel)
        if how is None or rel in done or o.written[rel] is None:
            continue
        base = os.path.basename(rel)
        spec = reader_of(readers, base, writer)
        if spec is None or spec["program"] not in table:
            continue
        if spec.get("head") and not re.search(spec["head"], o.written[rel][:4096].decode("latin-1"), re.M):
            continue
        entry = table[spec["program"]]
        if not os.access(os.path.join(build, entry["exe"]), os.X_OK):
            continue
        files = files_beside(spec, o, run, fixture)
        first = o.written[rel]
        text = first.decode("latin-1")
        why = ""
        if how in ("xy", "prf"):
            r, xy = read_again(build, table, spec, rel, first, files, work, rewrite.xy_name(rel))
            why = reader_refusal(entry, r) or ("" if xy is not None else f"no {rewrite.xy_name(rel)} written")
            if not why and how == "prf":
                m = rewrite.PAIRS_LINE.search(text[:4096])
                pairs = files.get(os.path.join(os.path.dirname(rel), m.group(1))) if m else None
                why = rewrite.compare_prf(xy.decode("latin-1"), text, rel,
                                          pairs.decode("latin-1") if isinstance(pairs, bytes) else None)
            if not why:
                # the XY read and written again in its turn
                name = rewrite.xy_name(rel) if how == "prf" else rel
                if how == "prf":
                    xy_spec = next(s for pat, s in readers if fnmatch.fnmatch(name, pat))
                    r, again = read_again(build, table, xy_spec, name, xy, files, work, rewrite.xy_name(name))
                    why = reader_refusal(entry, r) or ("" if again is not None else f"no {rewrite.xy_name(name)} written")
                    first_xy, again_xy = xy, again
                else:
                    first_xy, again_xy = first, xy
                if not why:
                    why = rewrite.compare_points(rewrite.xy_points(again_xy.decode("latin-1")),
                                                 rewrite.kept_points(rewrite.xy_points(first_xy.decode("latin-1"))),
                                                 name)
                if not why and how == "xy" and carried(fixture, rel) == "pattern":
                    # the points the reader read are those of the run's input
                    source, want = next(iter(sorted((fixture or {}).get("points", {}).items())), (None, None))
                    if want is not None:
                        changed = rewrite.points_differ(rewrite.xy_points(xy.decode("latin-1")), want, rel, source)
                        if changed:
                            out.append((rel, spec["program"], VALUES_MARK + changed))
        elif how == "instrm0":
            # the instrument form of the pattern the run exported holds its
            # points: read back, as many as the run's XY of the pattern
            source = next((w for w in sorted(o.written) if w != rel and os.path.dirname(w) == os.path.dirname(rel)
                           and rewrite.judgement(w) == "xy" and o.written[w] is not None), None)
            r, xy = read_again(build, table, spec, rel, first, files, work, rewrite.xy_name(rel))
            why = reader_refusal(entry, r) or ("" if xy is not None else f"no {rewrite.xy_name(rel)} written")
            if not why and source is not None:
                why = rewrite.export_differs(rewrite.xy_points(xy.decode("latin-1")),
                                             rewrite.xy_points(o.written[source].decode("latin-1")), rel, source)
        elif how == "merged":
            if not rewrite.plain_reflections(text):
                continue
            r, merged = read_again(build, table, spec, rel, first, files, work, "readback.int")
            few = any(t in r.output + r.transcript for t in spec.get("outcomes", []))
            if few:
                continue
            why = reader_refusal(entry, r) or ("" if merged is not None else "no readback.int written")
            if not why:
                why = rewrite.compare_int(merged.decode("latin-1"), text, rel)
        elif how == "job":
            job = rewrite.just_calc(text).encode("latin-1")
            r, again = read_again(build, table, spec, rel, job, files, work, rel)
            why = reader_refusal(entry, r) or ("" if again is not None else f"no {rel} written again")
            if not why:
                why = rewrite.compare_job(again.decode("latin-1"), text, rel)
        if why:
            out.append((rel, spec["program"], rewrite.MARK + why))
    return out


# The mark of a value read back otherwise (round-trip-changed), not refused.
VALUES_MARK = "values: "


def round_trip_kind(why):
    if why.startswith(rewrite.MARK):
        return rewrite.KIND
    return "round-trip-changed" if why.startswith(VALUES_MARK) else "round-trip-refused"


def structure_values(text, names=False):
    """(cell, [(label, numbers)]) of a structure as the calculator shows it
    read: its CELL line and the rows of its table of atoms under the heading
    that names their columns (x, y, z, the occupancy in "Occ(%)" and "Ueq":
    of a CIF "x y z Occ(%) Mult Ueq", of a SHELX file "x y z Occ Ueq Mult
    Occ(%) U11 ..."), or of a PCR file its "> CELL PARAMETERS:" line and
    "> ATOM:" lines (x, y, z, B, occupancy), each number with its decimals,
    and the site's factor of occupancy where the table shows it ("Occ" of a
    SHELX file, the occupancy over it); None for a table not shown (a file
    without atoms).  With `names`: [(label, species)] of those atoms, in
    their order (None likewise)."""
    def num(x):
        return float(x), len(x.split(".")[1]) if "." in x else 0
    cell, atoms, cols, kinds = None, None, None, []
    for ln in text.splitlines():
        w = ln.split()
        if cell is None and re.match(r"\s*(?:\. CELL|> CELL PARAMETERS):", ln):
            cell = [num(x) for x in NUMBER.findall(ln)[:6]]
        elif re.match(r"\s*> ATOM:\s", ln):
            # a PCR file's atom as read: label, species, x, y, z, B and the
            # occupancy (U = B / 8 pi^2, two decimals finer than B)
            nums = ln.split()[4:]
            if not (len(nums) >= 5 and all(NUMBER.fullmatch(x) for x in nums[:5])):
                # (a value that fills its field glued to the one before it:
                # at its sign, else after the decimals of the line's fields,
                # five of a PCR file's atom, six of a keyword's)
                places = max((len(x.split(".")[1]) for x in nums if NUMBER.fullmatch(x) and "." in x), default=5)
                nums = re.sub(r"(?<=\d)(?=[-+]\d)", " ", " ".join(nums)).split()
                if not (len(nums) >= 5 and all(NUMBER.fullmatch(x) for x in nums[:5])):
                    nums = re.sub(r"(\.\d{%d})(?=\d)" % min(places, 6), r"\1 ", " ".join(nums)).split()
            if len(nums) >= 5 and all(NUMBER.fullmatch(x) for x in nums[:5]):
                b = num(nums[3])
                atoms = atoms if atoms is not None else []
                atoms.append((w[2].upper(), [num(nums[0]), num(nums[1]), num(nums[2]), num(nums[4]),
                                             (b[0] / (8 * math.pi ** 2), b[1] + 2)], None))
                kinds.append((w[2].upper(), w[3].upper()))
        elif w[:3] == ["x", "y", "z"] and "Occ(%)" in w:
            cols, atoms = w, []
        elif cols is not None:
            m = re.match(r"\s+(?:\d+\s+)?([A-Za-z]\S*)\s+([A-Za-z]\S*)\s+([-+]?\d.*)$", ln)
            nums = m.group(3).split() if m else []
            need = 1 + max(cols.index(c) for c in ("x", "y", "z", "Occ(%)", "Ueq"))  # (an isotropic atom's U's none)
            if m and not (len(nums) >= need and all(NUMBER.fullmatch(x) for x in nums[:need])):
                # a value that fills its field of five decimals (1000.00000
                # in F10.5) is shown without a blank before the next one
                nums = re.sub(r"(\.\d{5})(?=[-+]?\d)", r"\1 ", m.group(3)).split()
            if m and len(nums) >= need and all(NUMBER.fullmatch(x) for x in nums[:need]):
                by = dict(zip(cols, nums))
                row = [num(by[c]) for c in ("x", "y", "z", "Occ(%)", "Ueq")]
                atoms.append((m.group(1).upper(), row, num(by["Occ"]) if "Occ" in by else None))
                kinds.append((m.group(1).upper(), m.group(2).upper()))
            elif atoms and not ln.strip():
                cols = None
    if names:
        return None if atoms is None else kinds
    return cell, atoms


# The calculator's list of the labels its SHELX writers rename (a SHELX
# name holds 4 characters): "NA1LONG -> NA1, CL1LONG -> CL1", on the lines
# after its heading.
RENAMED_HEAD = re.compile(r"^\s*\. labels renamed\b")
RENAMED_ITEM = re.compile(r"(\S+) -> ([^\s,]+)")


# The characters of a label that the calculator's "> ATOM:" line shows.
JOB_LABEL_WIDTH = 6


def renamed_labels(text):
    """{label: the name written} of the renames a run lists on its screen."""
    out, inside = {}, False
    for ln in text.splitlines():
        if RENAMED_HEAD.match(ln):
            inside = True
            continue
        items = RENAMED_ITEM.findall(ln) if inside else []
        if not items or not re.fullmatch(r"\s*(?:\S+ -> [^\s,]+,?\s*)+", ln):
            inside = False
            continue
        out.update((a.upper(), b.upper()) for a, b in items)
    return out


def labels_differ(got, want, renamed=None, width=None):
    """Why the atoms a written file reads back with (`got`, [(label,
    species)] as the reader shows them) are not named as the run's input
    names them (`want`, one for one): a label other than the input's, or
    than the name the writer listed for it on the screen (`renamed`), a
    species other, or two atoms of the file under one label that the input
    names apart; "" where they are alike.  `width`: the characters of a
    label that the showing of the input holds (the calculator's "> ATOM:"
    line of a keyword shows six), a label of that length being compared on
    as many."""
    renamed = renamed or {}
    seen = {}
    for (la, ea), (lb, eb) in zip(got, want):
        if width and len(lb) == width:
            # (the label whole is the one renamed whose first characters it shows)
            lb = next((k for k in renamed if k[:width] == lb), lb)
            if lb not in renamed and la[:width] == lb[:width]:
                la = lb
        if la != renamed.get(lb, lb):
            return f"the label {la} for {lb}" + (f" (listed as renamed {renamed[lb]})" if lb in renamed else "")
        if ea != eb:
            return f"atom {lb} reads back as a {ea.title()}, a {eb.title()} in the input"
        if la in seen and seen[la] != lb:
            return f"two atoms of the file under one label {la} ({seen[la]} and {lb} in the input)"
        seen[la] = lb
    return ""


# The calculator's words for its space group (SG_INFO and WRITE_SG after
# the file is read): the operators without the inversion and the centring
# ("=> SYMM(  2): -x,y+1/2,-z+1/2"), the centring vectors ("Lattice type:
# R: { 000; 2/3 1/3 1/3; 1/3 2/3 2/3 }+") and the centre of symmetry
# ("Centric (-1 at origin)").
GROUP_OPERATOR = re.compile(r"=> SYMM\(\s*\d+\):\s*(\S+)")
GROUP_LATTICE = re.compile(r"Lattice type:\s*\S+\s*\{([^}]*)\}")
GROUP_CENTRE = re.compile(r"=>\s*Centrosymmetry:\s*(.*?)\s*$", re.M)
GROUP_READS = {".cif": "READ_CIF", ".ins": "READ_INS", ".res": "READ_INS", ".pcr": "READ_PCR"}


def operator_of(text):
    """(rotation rows, translation) of an operator's text ("-x+y,-x,z+1/2"),
    the translation's parts as fractions in [0, 1); None for a text that is
    no operator."""
    from fractions import Fraction
    parts = text.lower().replace(" ", "").split(",")
    if len(parts) != 3:
        return None
    rows, shift = [], []
    for part in parts:
        row, t = [0, 0, 0], Fraction(0)
        terms = re.findall(r"([+-]?)(\d+/\d+|\d*\.\d+|\d+)?\*?([xyz])?", part)
        if "".join(a + b + c for a, b, c in terms) != part.replace("*", ""):
            return None
        for sign, num, axis in terms:
            if not num and not axis:
                continue
            value = Fraction(num).limit_denominator(12) if num else Fraction(1)
            value = -value if sign == "-" else value
            if axis:
                row["xyz".index(axis)] += int(value)
            else:
                t += value
        rows.append(tuple(row))
        shift.append(t % 1)
    return tuple(rows), tuple(shift)


def group_operators(text):
    """The operators of the space group the calculator shows (SG_INFO's
    list, times WRITE_SG's centring vectors and the inversion of a group
    centric at the origin), as a set of (rotation, translation); None
    where it shows no list.  A group of the same operators read from two
    files is the same set whichever operator of a pair its list shows."""
    from fractions import Fraction
    ops = [operator_of(m.group(1)) for m in GROUP_OPERATOR.finditer(text)]
    if not ops or None in ops:
        return None
    lattice = GROUP_LATTICE.search(text)
    centring = [(Fraction(0),) * 3]
    if lattice:
        for vec in lattice.group(1).split(";"):
            w = vec.split()
            if len(w) == 3:
                centring.append(tuple(Fraction(x).limit_denominator(12) for x in w))
    centre = GROUP_CENTRE.search(text)
    inverted = bool(centre and re.match(r"centric\b.*\bat origin", centre.group(1), re.I))
    out = set()
    for rot, t in ops:
        for sign in ((1, -1) if inverted else (1,)):
            r = tuple(tuple(sign * x for x in row) for row in rot)
            for c in centring:
                out.add((r, tuple((sign * a + b) % 1 for a, b in zip(t, c))))
    return frozenset(out), (centre.group(1) if centre else "")


def read_group(build, entry, spec, rel, data, files, work, job=None):
    """The space group (group_operators()) the calculator reads from the
    structure file `rel` (its bytes `data`, among `files`), by a job that
    reads it and lists its group, started as the reader's entry says
    (`spec`'s "group": the command line, "{job}" the job's name), in a
    folder of its own; of a keyword job (`job`, its text) the group it holds
    at its end.  None where the reader lists no group, or the file's format
    has no such job."""
    if not spec.get("group"):
        return None
    ext = os.path.splitext(rel)[1].lower()
    if job is None:
        if ext == ".qbf":
            job = data.decode("latin-1")
        elif ext in GROUP_READS:
            job = f"{GROUP_READS[ext]} {rel}\n"
        else:
            return None
    files = dict(files)
    files[rel] = data
    name = "sweep_group.qbf"
    files[name] = (job.rstrip("\n") + "\nSG_INFO\nWRITE_SG\n").encode("latin-1")
    fx = {"id": "read-group", "files": files, "vary": [name], "stdin": "",
          "argv": [a.replace("{job}", name).replace("{file}", rel) for a in spec["group"]]}
    folder = run_folder(work, "read-group-")
    try:
        r = run_variant(build, entry, Variant("tessor", fx, name, f"read-group:{name}:orig",
                                              lambda: files[name]), folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(folder + ".m", ignore_errors=True)
    return group_operators(r.output) if r.status == 0 else None


def groups_differ(got, want):
    """Why a group read back (`got`, group_operators()) is not the group of
    the first reading (`want`); "" where they are one set of operators."""
    if got is None or want is None or got == want:
        return ""
    (a, ca), (b, cb) = got, want
    if len(a) != len(b):
        return f"a group of {len(a)} operators, {len(b)} read from the input"
    if ca != cb:
        return f"a group {ca.lower()}, {cb.lower()} as read from the input"
    return f"{len(a - b)} operators of the group other than the input's"


def written_decimals(word):
    """The decimals a number of a file is written with (its standard
    uncertainty in parentheses aside), or None for no number."""
    word = word.split("(")[0]
    if not NUMBER.fullmatch(word) or re.search(r"[eEdD]", word):
        return None
    return len(word.split(".")[1]) if "." in word else 0


def written_value(word):
    """The value of a number of a file as it is written (its standard
    uncertainty in parentheses aside), or None for no plain number."""
    return float(word.split("(")[0]) if word is not None and written_decimals(word) is not None else None


def fields_written(text, rel):
    """(cell, [(label, [x, y, z, occupancy])]) of a structure file as it is
    written: the decimals of each of its fields (None where the file gives
    none or the field is no plain number), the atoms in the file's order:
    a CIF's cell items and atom-site loop, a SHELX file's CELL line and atom
    lines (x, y, z and the site factor), a PCR file's cell line (under its
    "!  a  b  c  alpha" comment) and atom lines (label, type, x, y, z, B,
    occupancy)."""
    cell, atoms = fields_words(text, rel)

    def decimals_of(words):
        return [written_decimals(w) if w is not None else None for w in words]
    return (None if cell is None else decimals_of(cell)), [(label, decimals_of(w)) for label, w in atoms]


def fields_words(text, rel):
    """fields_written() with the fields' words as the file writes them (None
    where it gives none)."""
    base = os.path.basename(rel).lower()
    lines = text.splitlines()
    cell, atoms = None, []

    def decimals_of(words):
        return list(words)
    if fnmatch.fnmatch(base, "*.cif"):
        items = {}
        for ln in lines:
            w = ln.split()
            if len(w) >= 2 and w[0].lower().startswith("_cell_"):
                items[w[0].lower()] = w[1]
        keys = [f"_cell_length_{a}" for a in "abc"] + [f"_cell_angle_{a}" for a in ("alpha", "beta", "gamma")]
        if any(k in items for k in keys):
            cell = decimals_of(items.get(k) for k in keys)
        i = 0
        while i < len(lines):
            if lines[i].strip().lower() != "loop_":
                i += 1
                continue
            heads, i = [], i + 1
            while i < len(lines) and lines[i].strip().startswith("_"):
                heads.append(lines[i].split()[0].lower())
                i += 1
            want = ["_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z"]
            if not all(h in heads for h in want):
                continue
            cols = [heads.index(h) for h in want]
            occ = heads.index("_atom_site_occupancy") if "_atom_site_occupancy" in heads else None
            while i < len(lines) and lines[i].strip() and not re.match(r"\s*(?:_|loop_|data_)", lines[i], re.I):
                w = lines[i].split()
                if len(w) == len(heads):
                    atoms.append((w[cols[0]].upper(), decimals_of(w[c] for c in cols[1:]) +
                                  [w[occ] if occ is not None else None]))
                i += 1
    elif fnmatch.fnmatch(base, "*.ins") or fnmatch.fnmatch(base, "*.res"):
        for ln in lines:
            w = ln.split()
            if not w:
                continue
            if w[0].upper() == "CELL" and len(w) >= 8:
                cell = decimals_of(w[2:8])
            elif (re.fullmatch(r"[A-Za-z][^\s=]*", w[0]) and len(w) >= 6 and w[1].isdigit()
                  and all(NUMBER.fullmatch(x) for x in w[2:6])):
                atoms.append((w[0].upper(), decimals_of(w[2:6])))
    elif fnmatch.fnmatch(base, "*.qbf"):
        # (a job's CELL line and ATOM lines: label, species, x, y, z, B, occupancy)
        for ln in lines:
            w = ln.split()
            if len(w) >= 7 and w[0].upper() == "CELL":
                cell = decimals_of(w[1:7])
            elif len(w) >= 6 and w[0].upper() == "ATOM":
                atoms.append((w[1].upper(), decimals_of(w[3:6]) + [w[7] if len(w) > 7 else None]))
    elif fnmatch.fnmatch(base, "*.pcr"):
        in_atoms = False
        for k, ln in enumerate(lines):
            w = ln.split()
            if re.match(r"!\s*a\s+b\s+c\s+alpha\b", ln) and k + 1 < len(lines):
                cell = decimals_of(lines[k + 1].split()[:6])
            elif re.match(r"!\s*Atom\s+Typ\b", ln):
                in_atoms = True
            elif in_atoms and ln.startswith("!") and not re.match(r"!\s*beta", ln):
                in_atoms = False
            elif (in_atoms and len(w) >= 7 and re.fullmatch(r"[A-Za-z]\S*", w[0]) and re.fullmatch(r"[A-Za-z]\S*", w[1])
                  and all(NUMBER.fullmatch(x) for x in w[2:7])):
                atoms.append((w[0].upper(), decimals_of(w[2:5]) + [w[6]]))
    return cell, atoms


def values_differ(got, want, written=None, given=None):
    """The first value of `got` (a reader's showing of a written file) that
    is not `want`'s (its showing of the run's input) within the decimals
    the file writes it with (`written`, the field's word for each value as
    the file writes it, None where it is not known): where the reader shows
    as many decimals as the file writes a correct writer shows the very
    value, and any difference counts; where it shows more, half a unit of
    the written decimal and half a unit of the shown one; where it shows
    fewer it cannot tell a rounding from a fault, and a unit of the shown
    decimal is allowed (so too where the written decimals are not known).
    Where the input gives the value exactly (`given`, the decimals the
    input writes it with, where `want` shows as many or more), the written
    value itself is judged: within half a unit of the decimal it is written
    with of the value or of the value kept in a float (a job's CELL 5.1000
    written 5.10001 is found, though a reader that shows four decimals
    shows it 5.1000); "" where all are alike."""
    written, given = list(written or []), list(given or [])
    for i, ((a, da), (b, db)) in enumerate(zip(got, want)):
        shown = min(da, db)
        word = written[i] if i < len(written) else None
        w = written_decimals(word) if word is not None else None
        if w is None or shown < w:
            bound = 10.0 ** -shown
        elif shown == w:
            bound = 0.0
        else:
            bound = 0.5 * 10.0 ** -w + 0.5 * 10.0 ** -shown
        # (and the rounding of a reader that holds the value in a float and
        # shows more digits of it: -999.64783 of a QBF shown -999.647827)
        if abs(a - b) > bound * 1.0001 + 1e-9 * max(1.0, abs(a), abs(b)) + 2.0 ** -23 * max(abs(a), abs(b)):
            return f"{a:.8g} for {b:.8g}"
        g = given[i] if i < len(given) else None
        if w is not None and g is not None and g <= db:
            x, half = written_value(word), 0.5 * 10.0 ** -w * 1.000001 + 1e-12 * max(1.0, abs(b))
            single = struct.unpack("f", struct.pack("f", b))[0] if abs(b) <= FLOAT_MAX else b
            if abs(x - b) > half and abs(x - single) > half:
                return f"{word.split('(')[0]} (as written) for {b:g}"
    return ""


def given_decimals(text, cell, atoms, fname=None):
    """The decimals with which the run's input gives the values of a
    reference (`cell`, `atoms` of structure_values()): (the cell's, [each
    atom's x, y, z, occupancy]), None where the input gives a value in no
    plain number or the reference's values cannot be told from it.  Of a
    structure file (`fname`) its fields (fields_written(); a SHELX file's
    site factor and fixed coordinates, codes more than values, left out);
    of a keyword job (`fname` None) its CELL line, where it has one of six
    numbers, and its ATOM lines (label, species, x, y, z, B, occupancy),
    where their labels are the reference's."""
    if fname is not None:
        if fnmatch.fnmatch(os.path.basename(fname).lower(), "*.cif") and \
                len(re.findall(r"^\s*data_", text, re.M | re.I)) > 1:
            return None, []  # (a CIF of several blocks: which one the reader read is not told)
        gcell, fields = fields_words(text, fname)
        base = os.path.basename(fname).lower()
        if fnmatch.fnmatch(base, "*.ins") or fnmatch.fnmatch(base, "*.res"):
            fields = [(label, [None if x is None or i == 3 or abs(written_value(x) or 0) >= 5 else x
                               for i, x in enumerate(f)]) for label, f in fields]
    else:
        cells = [ln.split()[1:] for ln in text.splitlines() if re.match(r"\s*CELL\s", ln, re.I)]
        gcell = cells[0] if len(cells) == 1 and len(cells[0]) == 6 else None
        fields = [(w[1].upper(), w[3:6] + [w[7] if len(w) > 7 else None])
                  for w in (ln.split() for ln in text.splitlines()) if len(w) >= 6 and w[0].upper() == "ATOM"]
    decimals = [(label, [written_decimals(x) if x is not None else None for x in f]) for label, f in fields]
    cell_given = [written_decimals(x) if x is not None else None for x in gcell] if gcell is not None and cell else None
    same = atoms is not None and [la for la, _a, _s in atoms] == [label for label, _f in decimals]
    return cell_given, [f for _l, f in decimals] if same else []


def carried(fixture, rel):
    """What a written file carries over from the run's input (programs.VALUES,
    narrowed by the fixture's "carries": the cell of a file whose atoms the
    keywords give): "structure", "cell" or None."""
    base = os.path.basename(rel)
    what = next((w for pat, w in program_table.VALUES if fnmatch.fnmatch(base, pat)), None)
    if fixture is not None:
        what = next((w for pat, w in fixture.get("carries", {}).items() if fnmatch.fnmatch(base, pat)), what)
    return what


def told_at_line(text, name):
    """The lines of `text` that name the file `name` and a line of it and
    say that a value there was refused, not taken or replaced."""
    return [ln for ln in text.splitlines() if name in ln and re.search(r"\bline\s+\d+", ln, re.I)
            and (refusal(ln) or FALLBACK.search(ln)) and not BYTE_ORDER_MARK.search(ln)]


# The calculator's keywords that make another structure of a job's cell and
# atoms (the structure files it writes after them hold that one).
STRUCTURE_CHANGED_BY = re.compile(r"^[ \t]*(SUPERCELL|MATRIX|USER_MAT|MATMUL|TRANSLATION|INSIDE|PERMUT|NIGGLI|"
                                  r"REDUCE_CELL|SETTING|EDIT|READ_\w+)\b", re.M | re.I)


def shelx_name(rel):
    """Whether a file's name is a SHELX structure file's."""
    return any(fnmatch.fnmatch(os.path.basename(rel).lower(), p) for p in ("*.ins", "*.res"))


def written_bytes(o, run, rel):
    """The bytes of a file a run wrote (as the run's outcome holds them, else
    as its folder does), or None."""
    if o is not None and o.written.get(rel) is not None:
        return o.written[rel]
    try:
        with open(os.path.join(run, rel), "rb") as f:
            return f.read(64 << 20)
    except OSError:
        return None


def values_changed(build, table, readers, spec, entry, rel, r, fixture, run, work, reference,
                   varied=None, baseline=None, o=None, writer=""):
    """Why the values a written file carries over from the run's input
    (programs.VALUES) read back otherwise than they were read from it: a
    value other, an atom more or fewer; "" where they are alike, or where
    the format carries none or the run read no structure file.  After a
    varied run (`varied`, its unvaried run `baseline` and outcome `o`) the
    reference is the reader's reading of the input as the run read it, the
    varied file in its place: where the reader refuses that input, the value
    was out of its bounds and nothing is compared; where the reader says at
    the varied line that it took another value there, the reference holds
    the value it used, which a writer that is the reader itself used too; a
    writer of another program is left out where it or the reader says so at
    that line (its words are no table of values)."""
    what = carried(fixture, rel)
    if what not in ("structure", "cell") or fixture is None:
        return ""
    own = fixture.get("structure_written")
    if own:
        # A job that makes another structure of its input (a supercell, a
        # matrix): each structure file it writes holds the structure of its
        # CIF `own`, whose reading back (first: the files are read in the
        # order of their names) is the reference.
        if os.path.basename(rel) == own:
            reference["want"] = (own, structure_values(r.output))
            reference["names"] = structure_values(r.output, names=True)
            reference["group_of"] = (rel, written_bytes(o, run, rel), None)
            return ""
        if "want" not in reference:
            return ""
    if "want" not in reference:
        reference["want"] = None
        for fname in fixture.get("vary", []):
            if fname in fixture.get("files", {}) and any(fnmatch.fnmatch(os.path.basename(fname), p)
                                                         for p in program_table.STRUCTURE_INPUTS):
                # (started as the reader is on a written file)
                stem = os.path.splitext(fname)[0]
                # (the varied file as the run read it)
                data = varied.data if varied is not None and varied.fname == fname else \
                    fixture_file_bytes(fixture, fname)
                fx = {"id": "read-back", "files": {fname: data}, "vary": [fname],
                      "argv": [a.replace("{file}", fname).replace("{stem}", stem) for a in spec["argv"]],
                      "stdin": spec.get("stdin", ""), "queue": spec.get("queue", "")}
                folder = run_folder(work, "read-input-")
                try:
                    ri = run_variant(build, entry, Variant(spec["program"], fx, fname, f"read-input:{fname}:orig",
                                                           lambda data=data: data), folder)
                finally:
                    shutil.rmtree(folder, ignore_errors=True)
                    shutil.rmtree(folder + ".m", ignore_errors=True)
                if ri.status == 0 and not (varied is not None and SANITIZER.search(ri.output)):
                    if varied is not None and writer != spec["program"]:
                        # a value another program said it did not take, or
                        # that the reader does not take as it stands
                        name = os.path.basename(varied.fname)
                        before = set() if baseline is None else \
                            set((baseline.output + baseline.transcript).splitlines())
                        said = [ln for ln in told_at_line(o.output + o.transcript, name) if ln not in before]
                        if said or told_at_line(ri.output + ri.transcript, name):
                            break
                    reference["want"] = (fname, structure_values(ri.output))
                    reference["names"] = structure_values(ri.output, names=True)
                    reference["group_of"] = (fname, data, None)
                    reference["given"] = given_decimals(data.decode("latin-1"), *reference["want"][1], fname)
                break
        if reference["want"] is None and o is not None and writer == spec["program"] and not any(
                any(fnmatch.fnmatch(os.path.basename(f), p) for p in program_table.STRUCTURE_INPUTS)
                for f in fixture.get("files", {})):
            # a keyword job (the CELL, SPGR and ATOM lines of a job file or
            # typed): its values as the reader's program shows them read
            # from the job, its "> CELL PARAMETERS:" and "> ATOM:" lines,
            # unless a keyword of the job makes another structure of them
            # (a supercell, a matrix, a setting), which it does not show so
            job = "\n".join([fixture.get("stdin", "")] + [
                (varied.data if varied is not None and varied.fname == f else fixture_file_bytes(fixture, f))
                .decode("latin-1") for f in fixture.get("files", {})])
            cell, atoms = structure_values(o.output)
            if (cell or atoms) and not STRUCTURE_CHANGED_BY.search(job):
                reference["want"] = ("the job", (cell, atoms))
                reference["names"] = structure_values(o.output, names=True)
                reference["given"] = given_decimals(job, cell, atoms)
                # (the group the job holds at its end, where a job file named
                # on the command line gives it)
                named = [f for f in fixture.get("argv", []) if f in fixture.get("files", {})]
                if named:
                    reference["group_of"] = (named[0], varied.data if varied is not None and varied.fname == named[0]
                                             else fixture_file_bytes(fixture, named[0]),
                                             {f: fixture_file_bytes(fixture, f) for f in fixture["files"]
                                              if f != named[0]})
    if reference["want"] is None:
        return ""
    fname, (cell, atoms) = reference["want"]
    cell_given, atoms_given = reference.get("given", (None, []))
    gcell, gatoms = structure_values(r.output)
    files_text = ""
    try:
        with open(os.path.join(run, rel), "rb") as f:
            files_text = f.read(1 << 20).decode("latin-1")
    except OSError:
        pass
    # (a file that carries no cell, an empty CIF of the program's, is read
    # with the default one)
    # (each value judged to the decimals the file writes it with)
    wcell, watoms = fields_words(files_text, rel)
    if cell and gcell and re.search(r"_cell_length_a|^\s*CELL\b|^\s*\d+\.\d+\s+\d+\.\d+\s+\d+\.\d+\s+\d+\.\d+",
                                     files_text, re.M | re.I) and values_differ(gcell, cell, wcell, cell_given):
        return f"the cell reads back {values_differ(gcell, cell, wcell, cell_given)} (of {fname})"
    if what == "cell":
        return ""
    # the space group read back, as a set of operators in the cell's
    # setting, that of the first reading
    if "group" not in reference:
        source = reference.get("group_of")
        reference["group"] = None if source is None else \
            read_group(build, entry, spec, source[0], source[1], source[2] or {}, work)
    if reference["group"] is not None:
        data = written_bytes(o, run, rel)
        beside = {c: written_bytes(o, run, c) for c in (o.created if o is not None else [])
                  if c != rel and written_bytes(o, run, c) is not None}
        group = read_group(build, entry, spec, rel, data, beside, work) if data is not None else None
        if groups_differ(group, reference["group"]):
            return f"the space group reads back as {groups_differ(group, reference['group'])} (of {fname})"
    if not atoms or gatoms is None:
        return ""
    if len(gatoms) != len(atoms):
        return f"{len(gatoms)} atoms read back, {len(atoms)} read from {fname}"
    # each atom under its label and of its species, as the input names it
    # (or as the writer lists it renamed on the screen)
    names = reference.get("names")
    if names is not None and len(names) == len(atoms):
        # (the renames the writer lists are those of its SHELX names)
        said = renamed_labels(o.output + "\n" + o.transcript) if o is not None and shelx_name(rel) else {}
        named = labels_differ(structure_values(r.output, names=True) or [], names, said,
                              JOB_LABEL_WIDTH if fname == "the job" else None)
        if named:
            return f"{named} (of {fname})"
    # the atoms of which the writer says, in the fallback words, that it
    # replaced a value the file cannot hold as it is ("NA1: a U of -1.00000
    # is read as a riding U on a SHELX atom line: it is replaced by 0.03")
    replaced = set()
    if o is not None:
        before = set() if baseline is None else set((baseline.output + baseline.transcript).splitlines())
        for ln in (o.output + o.transcript).splitlines():
            if ln not in before and FALLBACK.search(ln):
                replaced.update(w.upper() for w in re.findall(r"[A-Za-z]\w*", ln))
    # (a SHELX file moves a coordinate of a magnitude of 5 or more, which
    # its atom lines read as a fixed value or a free variable's code, by
    # whole lattice translations into [0, 1))
    shelx = fnmatch.fnmatch(os.path.basename(rel).lower(), "*.ins") or \
        fnmatch.fnmatch(os.path.basename(rel).lower(), "*.res")
    # the atoms a CIF writes with anisotropic U's: the U it gives is their
    # Ueq, not the isotropic value the input's line holds beside its betas
    # (a PCR atom's B field, which its betas make of no account)
    aniso = {m.group(1).upper() for m in re.finditer(r"^[ \t]*(\S+)[ \t].*\bUani\b", files_text, re.M)}
    if shelx:
        # (a SHELX atom line of six U's: more than x, y, z, sof and U, or
        # continued by "=")
        aniso |= {m.group(1).upper() for m in re.finditer(
            r"^[ \t]*([A-Za-z]\S*)[ \t]+\d+((?:[ \t]+[-+]?[\d.]+)+)[ \t]*(=?)[ \t]*$", files_text, re.M)
            if m.group(3) or len(m.group(2).split()) > 5}
    # (the file's atoms, where it writes them one for one with the reading)
    wfields = [f for _l, f in watoms] if [la for la, _a, _s in gatoms] == [lw for lw, _f in watoms] else []
    for k, ((la, a, sof), (lb, b, _)) in enumerate(zip(gatoms, atoms)):
        if lb in replaced:
            continue
        if lb.upper() in aniso:
            a, b = a[:4], b[:4]
        if shelx:
            b = [(x - math.floor(x), d) if i < 3 and abs(x) >= 5 else (x, d) for i, (x, d) in enumerate(b)]
        # a U the input does not give (shown 0) is the writer's own
        a, b = (a, b) if len(b) > 4 and b[4][0] else (a[:4], b[:4])
        if own and fnmatch.fnmatch(os.path.basename(rel).lower(), "*.pcr"):
            # a PCR file's atom as read shows its occupancy of the site (a
            # fraction of the general position), the CIF's table the atom's
            a = list(a)
            a[3] = b[3]
        if sof and sof[0]:
            # the occupancy of a site factor of so many decimals
            step = 0.5 * 10.0 ** -sof[1] * a[3][0] / sof[0]
            a = list(a)
            if abs(a[3][0] - b[3][0]) <= step * 1.0001 + 10.0 ** -b[3][1]:
                a[3] = b[3]
        # (a U of four decimals, as structure files give it, written as the
        # Ueq of its anisotropic U's: alike within a unit of the fourth)
        written = wfields[k] if k < len(wfields) else None
        if written and (sof and sof[0] or shelx):
            # (the occupancy of a site factor: judged above; a SHELX file's
            # fourth field is its site factor, and a coordinate of 5 or more
            # a fixed value's code)
            written = [None if shelx and x is not None and abs(written_value(x) or 0) >= 5 else x for x in written[:3]]
        d = values_differ(a[:4], b[:4], written, atoms_given[k] if k < len(atoms_given) else None) or \
            (len(a) > 4 and values_differ([(a[4][0], 4)], [(b[4][0], 4)]))
        if d:
            return f"atom {lb} reads back {d} (x, y, z, occupancy, U of {fname})"
    return ""


# ---------------------------------------------------------------- judging

def refusal(line):
    """Whether a line says that an input was refused: a fragment of the table
    outside the words that are no refusal there ("relative error in the sum",
    "the further files are not kept"), or a word of the extra list."""
    words = refusal_words.NOT_REFUSED.sub(" | ", " ".join(line.lower().split()))
    return bool(REFUSAL.search(words) or REFUSAL_EXTRA.search(line))


def refusal_lines(text):
    """Lines that say an input was refused, with their numbers blanked so
    that a line the unvaried run prints too is recognised."""
    return {NUMBER.sub("#", ln.strip()) for ln in text.splitlines() if refusal(ln)}


def binary(data):
    """Whether a written file holds binary values (a map of floats): more
    than a tenth of its first 8 KB control bytes, or more than one in fifty
    where those bytes are no UTF-8 either (a map of floats with a text
    header: a grid of 32 × 32 × 32 floats holds about a tenth).  A text
    with a NUL byte or two in it is none, and is judged as any other."""
    head = data[:8192]
    control = sum(1 for b in head if b < 32 and b not in (9, 10, 12, 13) or b == 127)
    if control * 10 > len(head):
        return True
    if control * 50 <= len(head):
        return False
    try:
        head.decode("utf-8")
    except UnicodeDecodeError as e:
        return e.start < len(head) - 3   # not a character cut at the 8 KB
    return False


def data_lines(data):
    """The lines of a written data file (none of a file of binary values)."""
    return [] if binary(data) else data.decode("latin-1").splitlines()


def data_rows(lines):
    """Lines of a data file that begin with a number."""
    return sum(1 for ln in lines if NUMBER.match(ln.strip()))


def value_pattern(value):
    """A pattern of the value as a program may show it: 1e39 as 1.0E+39,
    1.000000e+39 or 1E39; nan and inf in any case, inf as Infinity."""
    low = value.lower()
    sign = "-" if low.startswith("-") else ""
    if low.lstrip("+-") == "nan":
        return r"(?<![\w.])[-+]?nan(?![\w])"
    if low.lstrip("+-") == "inf":
        return r"(?<![\w.+-])" + (sign or r"\+?") + r"inf(?:inity)?(?![\w])"
    try:
        x = float(value)
    except ValueError:
        return r"(?<![\w.+-])" + re.escape(value) + r"(?![\w.])"
    if x == int(x) and abs(x) < 1e15:
        return r"(?<![\w.+-])" + re.escape(str(int(x))) + r"(?:\.0*)?(?![\w.])"

    def written(mant, exp):
        mant = mant.rstrip("0").rstrip(".")
        digits = re.escape(mant) + (r"0*" if "." in mant else r"(?:\.0*)?")
        e = int(exp)
        return (r"(?<![\w.+-])" + (sign or r"\+?") + digits + r"[eEdD]" + ("-" if e < 0 else r"\+?") +
                r"0*" + str(abs(e)) + r"(?![\w.])")
    pattern = written(*f"{abs(x):e}".split("e"))
    single = struct.unpack("f", struct.pack("f", x))[0] if abs(x) <= FLOAT_MAX else x
    if single != x:
        # kept in a float and written with all its nine digits (1e30 as
        # 1.00000002E+30)
        pattern = "(?:" + pattern + "|" + written(*f"{abs(single):.8e}".split("e")) + ")"
    if abs(x) > FLOAT_MAX:
        # beyond a float: a program that keeps it in one shows an infinity
        pattern = "(?:" + pattern + "|" + value_pattern(sign + "inf") + ")"
    return pattern


def shown_lines(transcript, start, same):
    """What a windowed program shows after line `start` of its transcript
    (status texts, dialog fields, menu texts) that the unvaried run does not."""
    for ln in transcript.splitlines()[start:]:
        if not ln.startswith(("status ", "dialog ", "menutext ")) or ln in same:
            continue
        if " fields: " in ln:
            yield ln, ln.split(" fields: ", 1)[1]
        elif ' text="' in ln:
            yield ln, ln.split(' text="', 1)[-1]


def copied_line(v):
    """The varied line of a value variant (L<n>N<k>=<v>) without its outer
    blanks, or None.  A written line that is this line whole is text the
    program keeps as it was given (a title, "Propagation vector (inf/2 0 0)"),
    not a number it wrote."""
    m = re.fullmatch(r"L(\d+)N\d+=.*", v.vid.split(":", 2)[2])
    if not m:
        return None
    lines = split_lines(v.data.decode("latin-1"))
    n = int(m.group(1)) - 1
    return lines[n].strip() if n < len(lines) else None


# The keyword before a title that a written file copies whole ("TITLE: 20.0
# 49" of a pattern whose first line, its title, is "20.0 49").
TITLE_KEYWORD = re.compile(r"^\s*(?:TITL|TITLE)(?:\s*[:=]\s*|\s+)", re.I)


def same_text(line, copied):
    """Whether a written line is the varied line whole, as a program keeps a
    title: in any case (SHELX's TITL is written in capitals), blank runs as
    one blank, after a title keyword of its own or none."""
    if copied is None:
        return False
    want = " ".join(copied.split()).upper()
    return " ".join(line.split()).upper() == want or " ".join(TITLE_KEYWORD.sub("", line, 1).split()).upper() == want


def unreached_injection(v, o, baseline):
    """Whether the faults of a fault-injector variant never reached the
    program's writes: every file of the unvaried run was written again, of
    the same size, and no other.  The injector wraps the C library's entry
    points; a buffered stream that the library itself flushes (at fclose or
    at the program's end) writes past it, so such a run has nothing to
    report.  Likewise a full device linked in place of a file that the
    unvaried run leaves empty: nothing is written to it."""
    how = v.vid.rsplit("!", 1)[-1]
    if how in ("devlink", "devnode"):
        # a full device in place of a file the unvaried run writes empty
        # takes no byte, so no write of it can fail
        rel = v.vid.split(":", 2)[1]
        return baseline is not None and baseline.sizes.get(rel) == 0
    return how in FIU_FAULTS and baseline is not None and bool(baseline.sizes) and o.sizes == baseline.sizes


DECIMAL_COMMA = re.compile(r"\d,\d")
# A number of the file with a word glued to it ("5.64abc"), which no reader
# takes: with --judge-glued a run that ends with status 0 and says nothing
# of it is a finding (glued-taken).  Not yet part of the judging by default
# (see README).
judge_glued = False
GLUED = re.compile(r":L\d+N\d+~([-+]?(?:\d+\.?\d*|\.\d+)(?:[eEdD][-+]?\d+)?)abc$")
# A number written with a decimal comma ("5,593"), which a free-format
# reader takes as two: with --judge-comma a run that ends with status 0 and
# says nothing of it is a finding (comma-taken), to be read against the
# unvaried run as the glued ones are.
judge_comma = False
COMMA = re.compile(r":L\d+N\d+~([-+]?\d+,593)$")
# A blank run of a line made a tab (L<n>tab, L<n>tab2) or every one of the
# file (tabs): with --judge-tab a run that ends with status 0, says nothing
# of it and whose screen, transcript or written files differ from the
# unvaried run's (blank runs and digits masked) is a finding (tab-changed):
# the tab was neither read as a blank nor refused.
judge_tab = False
TAB = re.compile(r":(?:L\d+tab2?|tabs)$")


def masked(line):
    """A line with each run of digits one digit, the sign of a number taken
    out and its blank runs one blank: runs that differ in times, run folders
    and random draws (a difference drawn above or below nought) look alike."""
    return " ".join(re.sub(r"\d+", "9", NUMBER_SIGN.sub("", line)).split())


NUMBER_SIGN = re.compile(r"(?<![\w.])[-+](?=\.?\d)")


def line_form(line):
    """A line with each word (letters, digits) one letter: the form of a
    line whose words a run makes anew (a folder's name, a drawn value)."""
    return " ".join(re.sub(r"\w+", "w", NUMBER_SIGN.sub("", line)).split())


def changes(o, baseline):
    """What a run that must give the unvaried run's outcome does otherwise:
    another status, files written beside its folder or other files in it, a
    text of other length, or a number with a decimal comma where the
    unvaried run has none."""
    if o.status != baseline.status:
        return f"status {o.status}, {baseline.status} in the unvaried run"
    if o.beside:
        return f"wrote {o.beside[0]} beside its folder"
    if sorted(o.created) != sorted(baseline.created):
        return f"files {sorted(o.created)}, {sorted(baseline.created)} in the unvaried run"
    both = [n for n in sorted(o.texts) if n in baseline.texts]
    for name in both:
        same = {masked(ln) for ln in baseline.texts[name].splitlines()}
        for ln in o.texts[name].splitlines():
            if DECIMAL_COMMA.search(ln) and masked(ln) not in same:
                return f"{name}: {ln.strip()[:160]}"
    for name in both:
        got, want = len(o.texts[name].splitlines()), len(baseline.texts[name].splitlines())
        if got != want:
            return f"{name}: {got} lines, {want} in the unvaried run"
    if o.replica is None:
        return ""
    # A locale run digit for digit, but for what differs between two runs
    # in the C locale (times, random draws, names made at run time).
    # A line that differs between them is no reference, nor is a line of the
    # form of one that does: rows of values drawn at random, one of which
    # the second run drew alike by chance.
    for name in both:
        got, want = o.texts[name].splitlines(), baseline.texts[name].splitlines()
        again = o.replica.texts.get(name, "").splitlines()
        if len(again) != len(want):
            continue  # as for the line count, judged above
        drawn = {line_form(b) for b, c in zip(want, again) if exact_masked(b) != exact_masked(c)}
        for i, (a, b) in enumerate(zip(got, want)):
            if exact_masked(a) == exact_masked(b):
                continue
            if exact_masked(again[i]) != exact_masked(b) or line_form(b) in drawn:
                continue
            return f"{name}, line {i + 1}: {a.strip()[:120]} (unvaried: {b.strip()[:120]})"
    return ""


# A run that says a file was replaced where the first said it was made.
MADE_OR_REPLACED = re.compile(r"\b(?:created|made|written|saved|new|replaced|overwritten|updated|rewritten)\b", re.I)


def again_change(o, first, baseline, clock=None):
    """What a run done a second time in the folder its first run left
    (`first`) does otherwise: another status; a refusal that the first run
    has not (a line that says a file was replaced where the first said it
    was made is the same line); a data file of the first run gone or of
    other values (digits and line by line, but for what differs between the
    first run and the unvaried run of another folder: times, random draws,
    the folder's name); a file that the first did not write, but for the
    next number of a numbered copy of one it did.  A line of the first run
    that the second has not (a notice given at a first start only) is no
    change."""
    if first.skipped:
        return ""
    if o.status != first.status:
        return f"status {o.status}, {first.status} in the first run"

    def form(ln):
        return MADE_OR_REPLACED.sub("<made>", masked(ln))
    before = {form(ln) for ln in (first.output + "\n" + first.transcript).splitlines()}
    for ln in (o.output + "\n" + o.transcript).splitlines():
        if refusal(ln) and form(ln) not in before:
            return f"a refusal the first run has not: {ln.strip()[:160]}"
    for rel, data in sorted(first.written.items()):
        now = o.files_after.get(rel)
        if now is None:
            return f"{rel}, written by the first run, is gone"
        if data is None or now == data:
            continue
        got, want = now.decode("latin-1").splitlines(), data.decode("latin-1").splitlines()
        if len(got) != len(want):
            return f"{rel}: {len(got)} lines, {len(want)} after the first run"
        other = baseline.written.get(rel) if baseline is not None else None
        other = other.decode("latin-1").splitlines() if other is not None else []
        # (a line that differs between the two runs in their own folders is
        # no reference, nor is a line of its form: rows drawn at random, one
        # of which the two drew alike by chance)
        drawn = {line_form(b) for b, c in zip(want, other) if exact_masked(b) != exact_masked(c)} \
            if len(other) == len(want) else set()
        for i, (a, b) in enumerate(zip(got, want)):
            if exact_masked(a) == exact_masked(b):
                continue
            if masked(a) == masked(b) and (line_form(b) in drawn or exact_masked(other[i]) != exact_masked(b)
                                           if drawn else False):
                continue
            return f"{rel}, line {i + 1}: {a.strip()[:120]} (first run: {b.strip()[:120]})"
    made = set(first.created)
    for rel in sorted(o.created):
        if rel not in made and not any(numbered_alike(rel, m) for m in made):
            return f"wrote {rel}, which the first run did not"
    # the numbers of the screen, the transcript and the listings
    for name in sorted(first.texts):
        if name in first.written or name not in o.texts:
            continue
        changed = numbers_changed(o.texts[name], first.texts[name],
                                  baseline.texts.get(name) if baseline is not None else None, clock)
        if changed:
            return f"{name}: {changed}"
    return ""


# A run counter (a second start's "run 2", "3rd session"), with its
# number: the run's own, masked beside the dates and times of TIME_LIKE.
RUN_OWN = re.compile(r"(?i)(?:\b(?:runs?|starts?|started|launch(?:es|ed)?|sessions?)[^0-9\n]{0,24}?"
                     r"(?:\bnumber|\bcount|\bno\.|#)|\b(?:number|count) of (?:runs|starts|launches|sessions)\b)"
                     r"[^0-9\n]{0,12}?\d+|"
                     r"\b\d+(?:st|nd|rd|th) (?:run|start|time|launch|session)\b")


# The transcript's lines of the menus' state ("menu window=0 id=40038
# enabled=0", "menutext ... text=\"1. nacl.xy\""): ids and entries of the
# program's menus, not values; a list of the files opened before holds the
# first run's file on the second run, by design, its entries moved down.
MENU_STATE = re.compile(r'^\s*(?:menu|menutext)\b')

# A value of a line as a run shows it: a number, a number of three parts or
# more ("OG: 191.12.1474", a version), a field of asterisks (a value too
# wide for its field) or a NaN or infinity.
VALUE_WORD = re.compile(r"(?<![\w.])\d+(?:\.\d+){2,}(?![\w.])|" + NUMBER.pattern + r"|(?<!\*)\*{2,}(?!\*)|(?<![\w.])[-+]?(?i:nan|inf(?:inity)?)(?!\w)")


# A value of a line of a run done twice: a value of VALUE_WORD, or a value
# a program writes for none ("?", "*" standing alone in its column).
SHOWN_VALUE = re.compile(VALUE_WORD.pattern + r"|(?<!\S)[?*](?!\S)")


def clock_lines(entry):
    """The pattern of the lines of a program that are its own clock or date
    lines (programs.CLOCK_LINES, the shared ones and the entry's
    "clock_lines"), whose dates and times a run done twice masks; None for
    an entry that names none."""
    pats = list(program_table.SHARED_CLOCK_LINES) + list((entry or {}).get("clock_lines", []))
    return re.compile("|".join(f"(?:{p})" for p in pats)) if pats else None


def own_masked(line, clock=None):
    """A line with the run's own numbers masked: its run counters, and, on
    a clock or date line of the program (`clock`, clock_lines()), its dates
    and times, each one "T"; its other values stay."""
    if clock is not None and clock.search(line):
        line = TIME_LIKE.sub("T", line)
    return RUN_OWN.sub("T", line)


def numbers_changed(text, first, other, clock=None):
    """The first line of a text of a run done twice (`text`, the screen or
    a listing) whose values are not those of the same line of the first
    run (`first`): a number other, a value gone or one more, or a field of
    asterisks, a "?", a lone "*" or a NaN where the first has a number.
    The lines are paired by their words with the values taken out; the run
    counters of a line, and the dates and times of a line that is one of
    the program's clock or date lines (`clock`, clock_lines()), are masked
    and its other values compared.  Left out: the lines whose values
    differ between the first run and the unvaried run of another folder
    (`other`: random draws), with the lines of their form, and the lines of
    the menus' state."""
    import difflib

    def numbered(t):
        rows = []
        for ln in t.splitlines():
            own = own_masked(ln, clock)
            if ln.strip() and not MENU_STATE.search(ln):
                rows.append((ln, own, SHOWN_VALUE.findall(own)))
        return rows
    got, want = numbered(text), numbered(first)

    def form(row):
        return masked(SHOWN_VALUE.sub(" ", row[1]))

    def pairs(a, b):
        m = difflib.SequenceMatcher(None, [form(x) for x in a], [form(x) for x in b], autojunk=False)
        for tag, i1, i2, j1, j2 in m.get_opcodes():
            if tag == "equal":
                yield from zip(a[i1:i2], b[j1:j2])
    drawn = set()
    if other is not None:
        drawn = {line_form(b[1]) for b, c in pairs(want, numbered(other)) if b[2] != c[2]}
    for a, b in pairs(got, want):
        if a[2] != b[2] and line_form(b[1]) not in drawn:
            more = f"{len(a[2])} values, {len(b[2])} in the first run: " if len(a[2]) != len(b[2]) else ""
            return f"{more}{a[0].strip()[:120]} (first run: {b[0].strip()[:120]})"
    return ""


def exact_masked(line):
    """A line with its blank runs one blank and its times and dates masked."""
    return " ".join(TIME_LIKE.sub("T", line).split())


# The names of the months and the days as a date writes them: whole words,
# capitalised or in capitals ("Jan", "January", "MON", "Friday"), not a word
# they begin ("Friedel", "Monoclinic", "Marram", "Octahedral", "Decay"), nor
# a file's extension ("job.sat").
MONTH = (r"(?<![\w.])(?=[A-Z])(?i:Jan(?:uary)?|Feb(?:ruary)?|Mar(?:ch)?|Apr(?:il)?|May|June?|July?|Aug(?:ust)?|"
         r"Sep(?:t(?:ember)?)?|Oct(?:ober)?|Nov(?:ember)?|Dec(?:ember)?)(?!\w)\.?")
WEEKDAY = r"(?<![\w.])(?=[A-Z])(?i:Mon|Tues?|Wed(?:nes)?|Thu(?:rs?)?|Fri|Sat(?:ur)?|Sun)(?:(?i:day))?(?!\w)"
# A clock's time: 22:05, 22:05:31, 22:05:31.123, 10:05 PM.
CLOCK = r"\d{1,2}:\d{2}(?::\d{2}(?:[.,]\d+)?)?(?![\d:])(?:\s*(?i:[ap]\.?m\.?)(?!\w))?"
# The dates, times and durations of a run: a weekday; a date of numbers
# (2027-01-03, 03/01/2027, 03.01.27, with its time after a T: a year of
# this century or the last, or of two digits after a day and a month of
# two), of a month's name (Jan  3 22:05:31 UTC 2027, 3 January 2027,
# 03-Jan-2027, January 2027); a clock's time; a number followed by a unit of
# time (2.5 s, 12 ms, 0.123 SEC, 3 minutes; not an element's letter: "S1 S
# 0.368" holds no time), or after the run's own clock word (elapsed, CPU,
# wall clock).  "OG:230.5.1651", "OG: 3.4.11" and a version "1.2.3" are no
# dates.
TIME_LIKE = re.compile(
    WEEKDAY + "|"
    r"(?<![\w./-])(?:(?:19|20)\d{2}(?P<s1>[-/.])\d{1,2}(?P=s1)\d{1,2}|\d{1,2}(?P<s2>[-/.])\d{1,2}(?P=s2)(?:19|20)\d{2}|"
    r"\d{2}(?P<s3>[-/.])\d{2}(?P=s3)\d{2})"
    r"(?:T" + CLOCK + r"(?:Z|[-+]\d{2}:?\d{2})?)?(?![\w:/-]|\.\d)|"
    + MONTH + r"(?:\s+\d{1,2}(?:st|nd|rd|th)?(?!\w),?(?:\s+" + CLOCK + r")?(?:\s+[A-Z]{3,4}(?!\w))?(?:\s+\d{4}(?!\w))?|"
    r"\s+\d{4}(?!\w))|"
    r"(?<![\w.])\d{1,2}(?:st|nd|rd|th)?(?:\s+|-)" + MONTH + r"(?:(?:,?\s+|-)\d{2,4}(?!\w))?|"
    r"(?<![\w.])" + CLOCK + "|"
    r"(?<![\w.])\d+(?:\.\d+)?(?:[eE][-+]?\d+)? ?(?:ms|s|(?i:sec(?:ond)?s?|min(?:ute)?s?|hours?))(?!\w)|"
    r"(?i:\b(?:elapsed|cpu|wall[- ]?clock)\b)[^0-9\n]{0,24}?\d+(?:\.\d+)?")


def tab_masked(line):
    """A line with its blank runs one blank and its times and dates masked:
    the values stay, so that a value the tab changed shows."""
    return " ".join(TIME_LIKE.sub("T", line).split())


def tab_change(o, baseline):
    """How a run with a tab for a blank run differs from the unvaried run:
    other files, or the first line of a text of both that differs with its
    blank runs, times and dates masked ("" when none)."""
    if sorted(o.created) != sorted(baseline.created):
        return f"files {sorted(o.created)}, {sorted(baseline.created)} in the unvaried run"
    for name in sorted(n for n in o.texts if n in baseline.texts):
        got = [tab_masked(ln) for ln in o.texts[name].splitlines()]
        want = [tab_masked(ln) for ln in baseline.texts[name].splitlines()]
        if got != want:
            k = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
            line = o.texts[name].splitlines()[k] if k < len(got) else f"({len(got)} lines, {len(want)} unvaried)"
            return f"{name}: {line.strip()[:160]}"
    return ""

# Variants that a reader must take as the unvaried file or refuse: blanks
# as tabs, other line ends, a byte-order mark or another encoding, a NUL,
# bytes that are no UTF-8, a long line, a line doubled, a non-finite value
# and number forms that are no number.  A run of one with status 0 and no
# new refusal writes every file the unvaried run wrote, none cut short.
KEEPING = re.compile(r":(?:L\d+(?:tab2?|mb|nul|latin1|dup|comment(?:latin1|utf8))|tabs|crlf|cr|bom|bomcrlf|noeol|blankend|"
                     r"utf16|eof1a|noeol1a|L\d+N\d+\^\w+|"
                     r"L\d+N\d+=(?:nan|inf|-inf)|L\d+N\d+~(?:[-+]|\+-1|\S*abc|\S*\dx|[-+]?\d+,593))$")
# Variants that change only how the text is stored (a byte-order mark, the
# line ends, no end after the last line, a blank line after it, UTF-16, a
# DOS end-of-file byte after the last line end or in its place, a letter of
# another alphabet in a comment or title line): the run gives the unvaried
# run's answer, value for value, or refuses the input and says why.
STORAGE = re.compile(r":(?:bom|crlf|cr|bomcrlf|noeol|blankend|utf16|eof1a|noeol1a|L\d+comment(?:latin1|utf8))$")
# And characters pasted in place of or beside a number (L<n>N<k>^<form>):
# the unvaried run's values, or a refusal or a fallback said with the file
# and line.
PASTED_ID = re.compile(r":L\d+N\d+\^\w+$")


def kept_answer(vid):
    """Whether a variant must give the unvaried run's answer value for value
    (the read-only runs too, judged with the runs around a fixture)."""
    return bool(STORAGE.search(vid) or PASTED_ID.search(vid) or READ_ONLY_ID.search(vid))


def text_lines(text):
    """The lines of a text read as Latin-1, split at its line ends only (LF,
    CR LF, CR): str.splitlines() also ends a line at the bytes 0x85 (the
    second byte of a UTF-8 "Å"), 0x0B, 0x0C and 0x1C-0x1E."""
    lines = re.split(r"\r\n|\r|\n", text)
    return lines[:-1] if lines and not lines[-1] else lines


def number_rows(text):
    """[(line, its numbers)] of a text (lines without one left out, times
    and dates masked)."""
    rows = []
    for ln in text_lines(text):
        nums = NUMBER.findall(TIME_LIKE.sub("T", ln))
        if nums:
            rows.append((ln, tuple(nums)))
    return rows


def varied_text(v):
    """(the varied line, the line as the fixture has it) of a pasted or
    comment variant, without their outer blanks (None for another variant):
    a written line that holds one of them, or that one of them holds, is
    the program's copy of the text (a title, a symbol kept as given), not a
    number it read."""
    m = re.fullmatch(r"L(\d+)(?:N\d+\^\w+|comment(?:latin1|utf8))", v.vid.split(":", 2)[2])
    if not m or v.maker is None:
        return None
    n = int(m.group(1)) - 1
    orig = (fixture_file_bytes(v.fixture, v.fname) if v.fname != "<stdin>" else
            v.fixture.get("stdin", "").encode("latin-1")).decode("latin-1")
    lines = split_lines(orig)
    if n >= len(lines):
        return None
    # the varied line is what the variant has between the unvaried lines
    # before and after it (the pasted text may hold a byte at which
    # split_lines would end a line: 0x85 of " Å")
    varied = v.data.decode("latin-1")
    before, after = sum(len(x) for x in lines[:n]), sum(len(x) for x in lines[n + 1:])
    line = varied[before:len(varied) - after]
    return tuple(" ".join(t.rstrip("\r\n").split()) for t in (line, lines[n]))


def copy_of(line, text):
    """Whether a written line is a copy of a text of the input (holds it or
    is part of it, or holds the text of a comment or title line after its
    mark or keyword, "=> Title: RUTILE K=(0.5,0,0.5)" of "TITLE rutile
    k=(0.5,0,0.5)"; in any case, blank runs as one blank; both of eight
    characters or more, so that a short row of numbers is none)."""
    line = " ".join(line.split()).lower()
    if len(line) <= 7:
        return False
    title = COMMENT_LINE.match(text)
    said = text[title.end():].strip().lower() if title and comment_line(text) else ""
    text = text.lower()
    return len(text) > 7 and (line in text or text in line) or len(said) > 7 and said in line


def copied_words_set_aside(got, want, alt, copied):
    """The rows of copies_set_aside() without the lines that copy a word of
    the varied line with its pasted character: a line of the run that is a
    line of the unvaried run with the varied word in place of the word the
    fixture has there (a version string "20l2/1" of a file's first line
    copied into a CIF's header, "2012/1" in the unvaried run's), and that
    line of the unvaried run (and of its second run)."""
    a, b = copied[0].split(), copied[1].split()
    words = [(x, y) for x, y in zip(a, b) if x != y] if len(a) == len(b) else []
    if not words:
        return got, want, alt
    # (blank runs as one blank: a record padded to its width holds fewer
    # blanks after a word of more bytes)
    def norm(t):
        return re.sub(r" +", " ", t).strip(" ")
    left, texts = {}, {}
    for r in want:
        left[norm(r[0])] = left.get(norm(r[0]), 0) + 1
        texts.setdefault(norm(r[0]), []).append(r[0])
    copies, originals = [], {}
    for r in got:
        for x, y in words:
            w = norm(r[0].replace(x, y))
            if x in r[0] and left.get(w, 0) > 0:
                left[w] -= 1
                original = texts[w].pop(0)
                originals[original] = originals.get(original, 0) + 1
                copies.append(r)
                break

    def without(rows, texts):
        texts, out = dict(texts), []
        for r in rows:
            if texts.get(r[0], 0) > 0:
                texts[r[0]] -= 1
                continue
            out.append(r)
        return out
    counted = {}
    for r in copies:
        counted[r[0]] = counted.get(r[0], 0) + 1
    return (without(got, counted), without(want, originals),
            None if alt is None else without(alt, originals))


def copies_set_aside(got, want, alt, copied):
    """The rows of numbers of a run (`got`), of the unvaried run (`want`)
    and of its second run (`alt`, or None) without the lines that are copies
    of the varied line or of the line as the fixture has it (`copied`,
    varied_text()).  A line that the run and the unvaried run both write
    alike is no copy to set aside but the same answer (a title or a line of
    symbols written anew in the program's own form, as the input has it
    unvaried), and is compared as any other: set aside on one side only, it
    would count as a line of numbers more on the other."""
    got, want, alt = copied_words_set_aside(got, want, alt, copied)
    alike = {}
    for ln in {r[0] for r in got} & {r[0] for r in want}:
        alike[ln] = min(sum(1 for r in got if r[0] == ln), sum(1 for r in want if r[0] == ln))

    def kept(rows, text):
        left, out = dict(alike), []
        for r in rows:
            if left.get(r[0], 0) > 0:
                left[r[0]] -= 1
            elif copy_of(r[0], text):
                continue
            out.append(r)
        return out
    return kept(got, copied[0]), kept(want, copied[1]), None if alt is None else kept(alt, copied[1])


def answer_change(o, baseline, aside=None, copied=None):
    """How a run that must give the unvaried run's answer differs from it
    ("" when it does not): another status, other files, or a number of a
    file, the screen or the transcript.  A line whose numbers differ between
    two unvaried runs (`baseline.replica`, where made) is no reference, nor
    is a line of the form of one that does (rows of values drawn at random,
    one of which the second run drew alike by chance)."""
    if o.status != baseline.status:
        return f"status {o.status}, {baseline.status} in the unvaried run"
    # (the files of a folder the run could not write, `aside`)
    other = sorted(rel for rel in set(o.created) ^ set(baseline.created)
                   if not (aside and (rel + os.sep).startswith(aside.rstrip(os.sep) + os.sep)))
    if other:
        return (f"{other[0]} written, not by the unvaried run" if other[0] in o.created
                else f"{other[0]} not written, as the unvaried run does")
    again = baseline.replica
    for name in sorted(n for n in o.texts if n in baseline.texts):
        if name == "<screen>" and baseline.transcript:
            continue  # a windowed program's: the toolkit's notes and those of the programs it starts
        text = o.texts[name]
        if aside and name in ("<screen>", "<transcript>"):
            # the run's word that the folder cannot be written, or that the
            # settings are not remembered
            before = set(text_lines(baseline.texts[name]))
            text = "\n".join(ln for ln in text_lines(text) if ln in before or not (
                refusal(ln) or READ_ONLY_WORD.search(ln)))
        got, want = number_rows(text), number_rows(baseline.texts[name])
        alt = number_rows(again.texts.get(name, "")) if again is not None else None
        if copied:
            got, want, alt = copies_set_aside(got, want, alt, copied)
        if alt is not None and len(alt) != len(want):
            continue  # its lines of numbers differ between two unvaried runs
        if len(got) != len(want):
            return f"{name}: {len(got)} lines of numbers, {len(want)} in the unvaried run"
        drawn = {line_form(b[0]) for b, c in zip(want, alt or want) if b[1] != c[1]}
        for a, b in zip(got, want):
            if a[1] != b[1] and line_form(b[0]) not in drawn:
                return f"{name}: {a[0].strip()[:120]} (unvaried: {b[0].strip()[:120]})"
    return ""


FALLBACK_TABLE = os.path.join(HERE, "fallback_words.txt")


def read_fallback_table(path=FALLBACK_TABLE):
    with open(path) as f:
        return [ln.strip() for ln in f if ln.strip() and not ln.startswith("#")]


# The words of a notice that a value of the file was not taken or was
# replaced (refusal_words.py keeps them from the sources), and a notice of a
# byte-order mark passed over, which says nothing of a value.
FALLBACK = re.compile(r"\b(?:" + "|".join(re.escape(w).replace(r"\ ", r"\s+") for w in read_fallback_table())
                      + r")\b", re.I)
BYTE_ORDER_MARK = re.compile(r"byte[- ]order mark|\bBOM\b", re.I)


def first_difference(before, after):
    """The first line of `before` that `after` holds otherwise, or the first
    line it holds more."""
    b, a = before.decode("latin-1").splitlines(), after.decode("latin-1").splitlines()
    for i, (x, y) in enumerate(zip(b, a)):
        if x.rstrip() != y.rstrip():
            return f"line {i + 1} was {x.strip()[:60]!r}, now {y.strip()[:60]!r}"
    return f"{len(a)} lines, {len(b)} before"


def said_at_line(o, baseline, v):
    """Whether the run says, on a line the unvaried run has not, that a value
    of the varied file at one of its lines was not taken or was replaced (a
    fallback told with file and line, in words of the fallback table); a
    notice of a byte-order mark passed over excuses nothing.  A run that
    ends with another status than 0, where the unvaried run ended with 0,
    after such a line of its own (whatever its words) ended on it: that is
    the refusal of the line, not a value changed."""
    name = os.path.basename(v.fname)
    before = set((baseline.output + baseline.transcript).splitlines())
    refused = o.status not in (0, None) and baseline.status == 0
    return any(name in ln and re.search(r"\bline\s+\d+", ln, re.I) and (refused or FALLBACK.search(ln))
               and not BYTE_ORDER_MARK.search(ln)
               for ln in (o.output + o.transcript).splitlines() if ln not in before)


# A cut of the file (inside a line, or at a line end): of a file whose
# format declares how much it holds (a grid's dimensions, a header's count
# of points or reflections, a numor's block counts, a SHELX END) a reader
# that ends well on it has read what it declares, or says so.
DECLARED_CUT = re.compile(r":(?:head\d+|cut\d+|numorcut)$")


def declared_cut(v):
    """Whether a variant cuts a file that the fixture names in `declares`,
    or one it names in `records` inside its last record's last field."""
    return bool(DECLARED_CUT.search(v.vid)) and (
        v.fname in v.fixture.get("declares", []) or
        (v.fname in v.fixture.get("records", []) and v.vid.endswith(f":cut{len(CUTS) + 1}")))


def judged_against(entry, v, o, baseline, rerun):
    """judge(), the unvaried run made once more by rerun() where a run that
    must give its answer differs from it: what differs between two unvaried
    runs (times, random draws) is masked."""
    if (baseline is not None and (kept_answer(v.vid) or declared_cut(v)) and baseline.replica is None
            and answer_change(o, baseline)):
        baseline.replica = rerun()
    return judge(entry, v, o, baseline)


# Variants after which fewer lines or files may be right (a file cut,
# lines dropped, a count lowered): no line-end cut is judged there.
SHRINKING = re.compile(r":(?:head\d+|cut\d+|numorcut|empty|L\d+(?:drop|half|move|swap)|flip\d+|L\d+N\d+c[-/].*|"
                       r"L\d+N\d+=.*)$")


# Variants that change or remove a value (a number replaced, a line cut in
# half, the file cut or emptied): with status 0 and no new refusal, a file of
# the unvaried run missing is a finding unless the run says so ("no PCR file
# is created"); a number replaced gives none of them cut at a line end
# either.
VALUE_CHANGED = re.compile(r":(?:L\d+N\d+=.*|L\d+half|head\d+|cut\d+|numorcut|empty)$")
NUMBER_CHANGED = re.compile(r":L\d+N\d+=.*$")


def masked_prefix(data, base):
    """Whether a file holds the first lines of the unvaried run's file and
    fewer of them (digits and blank runs masked), ending at a line end."""
    lines = [masked(ln) for ln in data.decode("latin-1").splitlines()]
    blines = [masked(ln) for ln in base.decode("latin-1").splitlines()]
    return len(lines) < len(blines) and lines == blines[:len(lines)]


# A number replaced by a value a reader may rightly take (an index of 0 or
# -1, a real of 1e-30): the records a run writes after it may be others
# than the unvaried run's, and fewer.  The other values lie beyond every
# bound (1e30 and more, integers past 32 bits): a file with fewer records
# after one of them tells that the value was taken without a word.
TAKEN_VALUE = re.compile(r":L\d+N\d+=(?:0|-1|1e-30)$")


def fields_shared(line, other):
    """How many blank-separated fields two lines have alike at the same place."""
    return sum(1 for a, b in zip(line.split(), other.split()) if a == b)


def records_left_out(data, base):
    """Whether the last line of a file shorter than the unvaried run's is a
    later record of that file rather than the one at its place (half of its
    fields or more alike, two at least, and more than at its place): records
    were left out before it (a reflection no longer an absence, a point below
    the range used), the file was not cut after it."""
    lines = data.decode("latin-1").splitlines()
    blines = base.decode("latin-1").splitlines()
    if not lines or len(lines) >= len(blines):
        return False
    last = lines[-1]
    here = fields_shared(last, blines[len(lines) - 1])
    return any(fields_shared(last, b) > max(here, 1) and 2 * fields_shared(last, b) >= len(last.split())
               for b in blines[len(lines):])


def raised_cell(v):
    """Whether a raised number (c+1, c+2, c*10) is one of a calculator line
    that makes a larger structure of the job's (a MATRIX element, a
    SUPERCELL multiplier): the cell then rightly holds more atoms, and the
    files written after it more records."""
    m = re.fullmatch(r"L(\d+)N\d+(c\+1|c\+2|c\*10)", v.vid.split(":", 2)[2])
    if not m or v.data is None:
        return False
    lines = v.data.decode("latin-1").splitlines()
    n = int(m.group(1))
    return 0 < n <= len(lines) and bool(re.match(r"[ \t]*(SUPERCELL|MATRIX|USER_MAT)\b", lines[n - 1], re.I))


def made_alike(v):
    """Whether a value variant gave its line the indices of another line of
    the varied file: the number it replaced is one of the line's first three,
    and those three, each an integer or within 0.001 of one (1e-30 read as
    the index 0), are another line's.  A reflection given another's index (1
    1 0 made 0 1 0) is merged with it, so a file the run writes after it may
    rightly hold a record less: the kept records are then no file cut at a
    line end."""
    m = re.fullmatch(r"L(\d+)N(\d+)=.*", v.vid.split(":", 2)[2])
    if not m or int(m.group(2)) > 3 or v.data is None:
        return False

    def indices(line):
        nums = NUMBER.findall(line)[:3]
        if len(nums) < 3:
            return None
        try:
            vals = [float(x.replace("d", "e").replace("D", "e")) for x in nums]
        except ValueError:
            return None
        if not all(abs(x) < 1e6 and abs(x - round(x)) < 1e-3 for x in vals):
            return None
        return tuple(round(x) for x in vals)

    lines = split_lines(v.data.decode("latin-1"))
    n = int(m.group(1)) - 1
    if n >= len(lines):
        return False
    mine = indices(lines[n])
    return mine is not None and any(i != n and indices(ln) == mine for i, ln in enumerate(lines))


def sorted_elsewhere(o, baseline, rel):
    """Whether another data file of the run holds more lines than the
    unvaried run wrote to it, and no more than `rel` holds fewer: the records
    missing from `rel` were sorted into it (an absence that is none with
    another index goes to the merged file, two of them merged into one)."""
    lost = baseline.written[rel].count(b"\n") - o.written[rel].count(b"\n")
    for other, data in o.written.items():
        b = baseline.written.get(other)
        if (other != rel and data and b is not None and not binary(data) and not binary(b)
                and 0 < data.count(b"\n") - b.count(b"\n") <= lost):
            return True
    return False


# A notice that a run writes a file less ("no PCR file is created"), or
# that a step is not done for want of what it needs ("WAVE keyword
# mandatory for the Rint calculation procedure", after a file that gave no
# wavelength): the file missing is then told, not lost.
TOLD_MISSING = re.compile(r"\bno \w+ files? (?:is|are) created|\b(?:is|are) not (?:created|written)\b|"
                          r"\bmandatory for\b|\b(?:is|are) (?:a )?mandatory\b", re.I)


def told_missing(o, baseline):
    """Whether the run says, on a line the unvaried run has not, that it
    writes a file less."""
    before = set((baseline.output + baseline.transcript).splitlines())
    return any(TOLD_MISSING.search(ln) for ln in (o.output + o.transcript).splitlines() if ln not in before)


# A line saying that a file is cut, ends early or holds fewer values than
# it declares ("it may be cut short", "the file ends before atom 3", "end
# of file after line 8", "holds fewer lines than its grid counts need",
# "2 of the 4 values read", a numor that "has no frame").
SAID_CUT = re.compile(r"\bcut\b|\b(?:has|holds) no\b|\btruncated\b|\bincomplete\b|\bends?\b[^.;]*?\b(?:early|before|without|among|with no|"
                      r"at line|after line|inside)\b|\bend of (?:the )?file\b|\bfewer\b|\bonly \d+\b|"
                      r"\b\d+ of (?:the |its )?\d+\b|\bnot whole\b", re.I)


def named_anew(o, baseline, name, stem=False, said=None):
    """Whether the run gives `name` as a word (a file's name, or its stem
    with no extension after it) on a line of its screen or transcript that
    the unvaried run has not (and that `said` finds, where given)."""
    pat = re.compile(r"(?<![\w.])" + re.escape(name) + (r"(?![\w.])" if stem else r"(?![\w])"))
    before = set((baseline.output + baseline.transcript).splitlines())
    return any(pat.search(ln) and (said is None or said.search(ln))
               for ln in (o.output + o.transcript).splitlines() if ln not in before)


def renamed(v, o, baseline, rel):
    """Whether the file `rel` of the unvaried run was written under another
    name: by bytes that are no UTF-8 in the line naming it (renamed_by_bytes),
    or as a file of the same folder and extension that the unvaried run does
    not write and whose name, or stem, the run gives anew (a line of the job
    naming the outputs cut in half: "Code of the output file: f", and f.int
    written for free_warn.int)."""
    if renamed_by_bytes(v, o, baseline, rel):
        return True
    ext = os.path.splitext(rel)[1]
    for c in o.created:
        if c in baseline.created or os.path.dirname(c) != os.path.dirname(rel) or os.path.splitext(c)[1] != ext:
            continue
        base = os.path.basename(c)
        stem = os.path.splitext(base)[0]
        if named_anew(o, baseline, base) or (stem and named_anew(o, baseline, stem, stem=True)):
            return True
        # a name that carries a value of the input (a fit's range,
        # "nacl-100-800.pik"), written with the value the variant put there
        if NUMBER_CHANGED.search(v.vid) and numbered_alike(base, os.path.basename(rel)):
            return True
    return False


def numbered_alike(name, other):
    """Whether two file names differ only in their numbers (with their signs:
    a range from -1 gives "nacl--1-80.pik"), and have one."""
    runs = re.compile(r"-*\d+")
    return name != other and bool(runs.search(other)) and runs.sub("#", name) == runs.sub("#", other)


# Variants that cut the input short (a line cut in half, the file cut or
# emptied): the steps the unvaried job asks for in the part cut off are not
# asked for.
CUTTING = re.compile(r":(?:L\d+half|head\d+|cut\d+|numorcut|empty)$")


def asking_line(fixture, fname, rel):
    """The line of the input `fname` that asks for the output `rel`, as the
    fixture's `asks` names it ({pattern of the output's name: the text of
    that line, a keyword or a job line}), or None where it names none (or
    that line is not in the file)."""
    text = next((t for pat, t in fixture.get("asks", {}).items()
                 if fnmatch.fnmatch(os.path.basename(rel), pat) or fnmatch.fnmatch(rel, pat)), None)
    if text is None or fname not in fixture.get("files", {}):
        return None
    data = fixture_file_bytes(fixture, fname)
    for ln in data.splitlines(keepends=True):
        if text.encode("latin-1") in ln:
            return ln
    return None


def not_asked(v, o, baseline, rel, entry):
    """Whether a file of the unvaried run that a run of a cut input does not
    write is one that the cut job no longer asks for: the fixture names the
    line of the input that asks for it (`asks`), and the cut input lacks
    that line whole (it lay in the part cut off, or was cut).  An output
    whose fixture names no such line is excused by no cut."""
    if not CUTTING.search(v.vid) or v.maker is None:
        return False
    line = asking_line(v.fixture, v.fname, rel)
    if line is None:
        return False
    data = v.data
    body = line.rstrip(b"\r\n")
    return body not in data or not any(ln.rstrip(b"\r\n") == body for ln in data.splitlines())


def renamed_by_bytes(v, o, baseline, rel):
    """Whether a variant that put bytes that are no UTF-8 into a line of the
    input (`L<n>latin1`) had the file `rel` of the unvaried run written under
    a name the varied line gives: the line names the outputs (a code of the
    output files from a fixed column on), and the program took the name as
    given, with the bytes in it or with the two characters they moved into
    its column ("OUTFI\xe9\xffLsxd" names "ILsxd")."""
    if not v.vid.endswith("latin1"):
        return False
    stem, ext = os.path.splitext(os.path.basename(rel))
    for c in o.created:
        if c in baseline.created or os.path.dirname(c) != os.path.dirname(rel):
            continue
        cstem, cext = os.path.splitext(os.path.basename(c))
        plain = "".join(ch for ch in cstem if not "\udc80" <= ch <= "\udcff")
        if cext == ext and stem and plain != stem and plain.endswith(stem) and len(plain) <= len(stem) + 2:
            return True
        if cext == ext and plain != cstem and plain.endswith(stem):
            return True
    return False


def told_outcome(o, baseline, entry):
    """Whether the run prints, on a line the unvaried run has not, one of the
    entry's `outcomes`: a result its program tells for the data as read
    (an indexing that finds the errors of the lines too large for any
    cell), after which the unvaried run's results are rightly absent."""
    texts = (entry or {}).get("outcomes", [])
    if not texts or baseline is None:
        return False
    before = set((baseline.output + baseline.transcript).splitlines())
    return any(t in ln for ln in (o.output + o.transcript).splitlines() if ln not in before for t in texts)


def told_notice(o, baseline, entry):
    """Whether the run prints, on a line the unvaried run has not, one of the
    entry's `notices`: what its files are written without ("Unknown cell
    parameters": a CIF without its cell is rightly shorter)."""
    texts = (entry or {}).get("notices", [])
    if not texts or baseline is None:
        return False
    before = set((baseline.output + baseline.transcript).splitlines())
    return any(t.strip() in ln for ln in (o.output + o.transcript).splitlines() if ln not in before for t in texts)


def judge_files(v, o, baseline, new_refusals, entry=None):
    """[(kind, detail)] of the data files a run wrote: non-finite values and
    asterisk fields (status 0, or any status: a failed run leaves no such
    file either), a file cut short (at the size limit, inside a line, or at
    a line end where the unvaried run wrote more), and, for a variant that
    must read as the unvaried file, an output of the unvaried run missing."""
    found = []
    if o.status is None or o.status < 0:
        return found
    quiet = (o.status == 0 and not new_refusals and baseline is not None and baseline.status == 0
             and not told_outcome(o, baseline, entry))
    keeping = quiet and KEEPING.search(v.vid)
    valued = quiet and VALUE_CHANGED.search(v.vid)
    for rel, data in sorted(o.written.items()):
        if data is None:
            found.append(("cut-short", f"{rel} reached the file-size limit"))
            continue
        lines = data_lines(data)
        for ln in lines:
            s = ln.lstrip()
            if s.startswith("!") or s.startswith("#"):
                continue
            if NONFINITE.search(ln) and not same_text(ln, copied_line(v)):
                found.append(("nonfinite", f"{rel}: {ln.strip()[:160]}"))
                break
        for ln in lines:
            s = ln.lstrip()
            if s.startswith("!") or s.startswith("#"):
                continue
            if ASTERISKS.search(ln):
                found.append(("asterisks", f"{rel}: {ln.strip()[:160]}"))
                break
        b = baseline.written.get(rel) if baseline else None
        if b and not binary(b) and data.endswith(b"\0") and not b.endswith(b"\0"):
            # the tail of a file whose writes stopped after its size was set
            tail = len(data) - len(data.rstrip(b"\0"))
            found.append(("cut-short", f"{rel} ends in {tail} NUL bytes"))
        elif b and not binary(b) and not binary(data):
            if data and b.endswith(b"\n") and not data.endswith(b"\n"):
                found.append(("cut-short", f"{rel} ends inside a line"))
            elif (keeping or (quiet and NUMBER_CHANGED.search(v.vid)) or (o.status > 0 and not SHRINKING.search(v.vid)
                              and not any(fnmatch.fnmatch(os.path.basename(rel), pat)
                                          for pat in (entry or {}).get("error_exports", [])))) \
                    and masked_prefix(data, b) and not told_notice(o, baseline, entry) and not (
                        quiet and TAKEN_VALUE.search(v.vid)
                        and (records_left_out(data, b) or sorted_elsewhere(o, baseline, rel)
                             or made_alike(v))):
                found.append(("cut-short", f"{rel}: {len(lines)} lines of the {len(b.splitlines())} "
                                           "of the unvaried run, cut at a line end"))
        if o.status == 0 and baseline and v.vid.endswith(RAISED) and baseline.written.get(rel) and not raised_cell(v):
            blines = data_lines(baseline.written[rel])
            if data_rows(lines) > data_rows(blines):
                found.append(("invented", f"{rel}: {data_rows(lines)} data rows, "
                                          f"{data_rows(blines)} from the unvaried file"))
    if (keeping or valued) and not told_missing(o, baseline):
        missing = [rel for rel in sorted(baseline.created) if rel not in o.created
                   and not renamed(v, o, baseline, rel) and not not_asked(v, o, baseline, rel, entry)]
        if missing:
            found.append(("output-missing", f"status 0 without {missing[0]}, which the unvaried run writes"
                                            + (f" ({len(missing)} files missing)" if len(missing) > 1 else "")))
    return found


# A run that passed its memory limits: the sanitizer's limits, or the
# address-space limit of a build without it (an allocation refused).
MEMORY_LIMIT = re.compile(r"hard rss limit exhausted|allocation-size-too-big|out of memory|"
                          r"requested allocation size .* exceeds|std::bad_alloc|cannot allocate memory", re.I)


def judge_system(entry, v, o, baseline):
    """[(kind, detail)] of a variant of the operating system's kinds, once
    hangs, signals and sanitizer reports are judged."""
    how = v.vid.rsplit("!", 1)[1]
    found = []
    if how in INTERRUPTS or how.split("-")[0] in INTERRUPTS:
        # A run that ended of itself before the signal came wrote its files
        # as it does (a value drawn at random, a setting it rewrites in its
        # own form): they must hold as many lines as the previous run's.
        ended = o.status == 0
        for rel, before in sorted(v.baseline.written.items()):
            after = o.files_after.get(rel)
            if before and after != before and (after is None or not (
                    same_lines(after, before) if ended else same_masked(after, before))):
                found.append(("interrupt-damaged", f"{rel}, written whole by the previous run, is "
                                                   + ("gone" if after is None else "no longer whole")))
                break
        if o.left and not found:
            found.append(("interrupt-damaged", f"{o.left[0]} left by the stopped run"))
        return found
    if how == "two-copies":
        if o.status != baseline.status or o.second_status != baseline.status:
            found.append(("concurrent-changed", f"status {o.status} and {o.second_status}, "
                                                f"{baseline.status} in the unvaried run"))
        else:
            for rel, before in sorted(baseline.written.items()):
                after = o.files_after.get(rel)
                if before and (after is None or not same_masked(after, before)):
                    found.append(("concurrent-changed", f"{rel} " + ("missing" if after is None else
                                                                     "not the unvaried run's")))
                    break
        return found
    if o.status is not None and o.status > 0 and MEMORY_LIMIT.search(o.output):
        found.append(("nul-taken" if how == "sparse-nul" else "memory-limit",
                      "the memory limit passed: " + MEMORY_LIMIT.search(o.output).group(0)))
    new = refusal_lines(o.output + o.transcript) - refusal_lines(baseline.output + baseline.transcript)
    if how == "sparse-nul" and o.status == 0 and v.fname not in v.fixture.get("named_only", []):
        if not new:
            found.append(("nul-taken", f"status 0 and not a word of the 2 GB of NUL bytes after {v.fname}"))
    # an input that is no file to read: a run that ends well says so, or
    # writes what it can without it
    if (how in ("dangling", "loop", "fifo") and o.status == 0 and not o.created and not new
            and v.fname not in v.fixture.get("named_only", [])):
        found.append(("input-unsaid", f"status 0, not a word and no output with {v.fname} "
                                      + {"dangling": "a link to nothing", "loop": "a link to itself",
                                         "fifo": "a FIFO"}[how]))
    # an input that is no file, refused with status 0 by a program that ends
    # on a refusal
    notices = v.fixture.get("notices", []) + entry.get("notices", []) + entry.get("outcomes", [])
    refused = sorted(ln for ln in new if not any(n.strip() in ln for n in notices))
    if (how in ("dangling", "loop", "fifo") and o.status == 0 and refused
            and v.fixture.get("ends", entry.get("ends", entry["kind"] == "console"))):
        found.append(("refused-status0", refused[0][:200]))
    if how in SYSTEM_ENVIRONMENT:
        found += judge_files(v, o, baseline, [], entry)
    return found


def same_lines(data, base):
    """Whether two files hold as many lines, each ended."""
    return data.count(b"\n") == base.count(b"\n") and data.endswith(b"\n") == base.endswith(b"\n")


def same_masked(data, base):
    """Whether two files hold the same lines, digits and blank runs masked."""
    return [masked(ln) for ln in data.decode("latin-1").splitlines()] == \
        [masked(ln) for ln in base.decode("latin-1").splitlines()]


WINDOW_TEXT = re.compile(r'^edit window=\S+ .*\btext="(.*)"$')


def shown_words(o, baseline):
    """Whether a windowed run shows a word of its own: a box, or a text in
    one of its windows that the unvaried run (`baseline`, where given) does
    not show (the banner every run writes is none)."""
    lines = o.transcript.splitlines()
    if any(ln.startswith("box ") for ln in lines):
        return True
    before = set(baseline.transcript.splitlines()) if baseline is not None else set()
    return any(WINDOW_TEXT.match(ln) and WINDOW_TEXT.match(ln).group(1).replace("\\n", "").strip()
               and ln not in before for ln in lines)


def judge(entry, v, o, baseline):
    """[(kind, detail)] of one outcome; `baseline` is the outcome of the
    fixture's unvaried run (None for that run itself)."""
    found = []
    if o.skipped:
        return found
    text = o.output
    vkind = variant_kind(v.vid)
    m = SANITIZER.search(text)
    sparse = v.vid.endswith(":!sparse-nul")
    # The NUL bytes after an input: an abort, a time-out or the memory limit
    # passed are one finding with a status 0 without a word (whichever a
    # build meets first, as it reads them all).
    if m and sparse and MEMORY_LIMIT.search(text):
        found.append(("nul-taken", "the memory limit passed: " + MEMORY_LIMIT.search(text).group(0)))
    elif sparse and (o.timed_out or (o.status is not None and o.status < 0)):
        found.append(("nul-taken", f"no end within {TIME_LIMIT} s" if o.timed_out else f"signal {-o.status}"))
    elif m:
        line = next((ln for ln in text.splitlines() if SANITIZER.search(ln)), m.group(0))
        found.append(("sanitizer", line.strip()[:200]))
    elif o.runaway:
        found.append(("runaway-output", f"more than {FOLDER_LIMIT >> 30} GB written: stopped"))
    elif o.timed_out:
        found.append(("timeout", f"no end within {TIME_LIMIT} s"))
    elif o.stale_omp:
        found.append(("stale-omp-file", f"SIGBUS at the first parallel region: {o.stale_omp}, an empty "
                                        "OpenMP registration file of an earlier process with the same id"))
    elif o.status is not None and o.status < 0 and not (
            vkind == "system" and INTERRUPTS.get(v.vid.rsplit("!", 1)[1].split("-")[0]) == -o.status):
        found.append(("signal", f"signal {-o.status}"))
    if o.device_replaced:
        found.append(("device-replaced", o.device_replaced))
    # (a file rewritten by design that comes back shorter, its repeated keys
    # as their first occurrences, is judged by its keys)
    destroyed = [x for x in o.inputs_lost if not (" cut to " in x and
                                                  rewritten_by_design(v.fixture, entry, x.split(" ", 1)[0]))]
    if destroyed:
        found.append(("input-destroyed", f"{destroyed[0]} by the run (status {o.status})"))
    for fname, now in sorted(o.inputs_rewritten.items()):
        if fname not in o.inputs_before or any(x.split(" ", 1)[0] == fname for x in destroyed):
            continue
        if not rewritten_by_design(v.fixture, entry, fname):
            found.append(("input-rewritten", f"{fname} rewritten by the run (status {o.status}): "
                                             + first_difference(o.inputs_before[fname], now)))
            break
        try:
            orig = fixture_file_bytes(v.fixture, fname)
        except (KeyError, OSError):
            orig = o.inputs_before[fname]
        # (the unvaried run's own updates are the program's; a key it loses is not)
        unvaried = now if baseline is None else baseline.inputs_rewritten.get(fname)
        typed = bool(v.fixture.get("stdin") or "<stdin>" in v.fixture.get("files", {})) and v.fname != "<stdin>"
        lost = settings_lost(o.inputs_before[fname], now, orig, unvaried, typed)
        if lost:
            found.append(("setting-lost", f"{fname}: {lost[0]} by the run (status {o.status})"))
            break
    if found:
        return found
    if (o.status is not None and o.status > 0 and not o.output.strip() and not shown_words(o, baseline)
            and not v.vid.endswith((":!no-input", ":!fiu-write")) and not INTERRUPT_ID.search(v.vid)):
        found.append(("silent-failure", f"status {o.status} and not a word on the screen"))
    if o.children and o.status == 0 and not v.fixture.get("started", entry.get("started")):
        found.append(("child-running", f"still running after the end of the program: {o.children[0]}"))
    if vkind == "again":
        change = again_change(o, o.first, baseline, clock_lines(entry)) if o.first is not None else ""
        if change:
            found.append(("again-changed", change))
        return found
    if vkind == "unchanged":
        how = v.vid.rsplit("!", 1)[1]
        if baseline is not None and how in READ_ONLY:
            change = answer_change(o, baseline, read_only_folder(how, v.fixture))
            if change:
                found.append(("answer-changed", change))
        elif baseline is not None:
            change = changes(o, baseline)
            if change:
                found.append((UNCHANGED[v.vid.rsplit(":", 1)[1]], change))
        return found
    if v.vid.endswith((":!no-input", ":!indir")) or OUTPUT_AS_INPUT.search(v.vid):
        return found  # only a hang, a crash, a sanitizer report (and an input destroyed)
    if vkind == "system":
        return found + judge_system(entry, v, o, baseline)
    if vkind == "failure":
        if (o.status == 0 and v.vid.endswith(":!unwritable") and in_read_only_folder(v)
                and READ_ONLY_WORD.search(o.output + "\n" + o.transcript)):
            return found  # a file of the program's own folder not kept, and said
        if o.status == 0 and not unreached_injection(v, o, baseline):
            found.append(("failed-write-status0", f"status 0 with {v.vid.split(':', 1)[1]}"))
        elif o.status and v.vid.rsplit("!", 1)[1] not in ("dir", "devlink", "devnode"):
            # a run that fails leaves no data file holding a non-finite
            # value, and none of the unvaried run's files half-written
            found += judge_files(v, o, baseline, [], entry)
        return found
    if baseline is None:
        new_refusals = []  # the unvaried run is the reference
        # and is to read: a fixture refused by its unvaried run varies
        # nothing but that refusal
        notices = v.fixture.get("notices", []) + entry.get("notices", [])
        said = sorted(ln for ln in refusal_lines(text + o.transcript) if not any(n.strip() in ln for n in notices))
        for rel, reader, why in o.read_back:
            found.append((round_trip_kind(why), f"{rel} read back by {reader}: {why}"))
        if v.vid.endswith(":orig") and not v.fixture.get("unread"):
            if o.status != 0:
                found.append(("fixture-unread", f"the unvaried run ends with status {o.status}"))
            elif said:
                found.append(("fixture-unread", f"the unvaried run says {said[0][:160]}"))
    else:
        # a notice of the fixture (frames that lie elsewhere) is no refusal
        # in a variant either, whatever name it gives
        notices = v.fixture.get("notices", []) + entry.get("notices", []) + entry.get("outcomes", [])
        new_refusals = sorted(ln for ln in refusal_lines(text + o.transcript) -
                              refusal_lines(baseline.output + baseline.transcript)
                              if not any(n.strip() in ln for n in notices))
        # a number the run took, written into a file its reader refuses
        for rel, reader, why in o.read_back:
            found.append((round_trip_kind(why), f"{rel} read back by {reader}: {why}"))
    glued = judge_glued and GLUED.search(v.vid)
    if glued and baseline is not None and o.status == 0 and not new_refusals:
        found.append(("glued-taken", f"{glued.group(1)}abc taken without a word"))
    comma = judge_comma and COMMA.search(v.vid)
    if comma and baseline is not None and o.status == 0 and not new_refusals:
        found.append(("comma-taken", f"{comma.group(1)} taken without a word"))
    if judge_tab and TAB.search(v.vid) and baseline is not None and o.status == 0 and not new_refusals:
        change = tab_change(o, baseline)
        if change:
            found.append(("tab-changed", change))
    ends = v.fixture.get("ends", entry.get("ends", entry["kind"] == "console"))
    if o.status == 0 and ends and new_refusals:
        found.append(("refused-status0", new_refusals[0][:200]))
    if ends and new_refusals:
        out_lines = text.splitlines()
        first = next((i for i, ln in enumerate(out_lines) if NUMBER.sub("#", ln.strip()) in new_refusals), None)
        if first is not None:
            fin = next((ln for ln in out_lines[first + 1:] if FINISHED.search(ln)), None)
            if fin:
                found.append(("refused-finished", f"{new_refusals[0][:100]} ... {fin.strip()[:90]}"))
    found += judge_files(v, o, baseline, new_refusals, entry)
    # a file that declares how much it holds, cut, and read to the cut
    # without a word naming it and saying it is cut (or ends early, or holds
    # fewer values than it declares): its values are not the unvaried run's
    if (baseline is not None and declared_cut(v) and o.status == 0 and not new_refusals
            and not named_anew(o, baseline, os.path.basename(v.fname), said=SAID_CUT)
            and not told_outcome(o, baseline, entry)):
        change = answer_change(o, baseline)
        if change:
            found.append(("cut-taken", f"{v.fname} cut, read without a word: {change}"))
    # (the last judgement of such a run: a fault of its files found above is
    # the finding, and a file less that the run tells is none)
    if (kept_answer(v.vid) and baseline is not None and not found and not new_refusals
            and not said_at_line(o, baseline, v) and not told_missing(o, baseline)
            and not told_outcome(o, baseline, entry)):
        change = answer_change(o, baseline, copied=varied_text(v))
        if change:
            found.append(("answer-changed", change))
    if entry["kind"] == "windowed" and ":L" in v.vid and "=" in v.vid:
        value = v.vid.rsplit("=", 1)[1]
        pat = re.compile(value_pattern(value), re.I)
        # A line the unvaried run shows as well does not show the refused
        # value (a progress bar at 0, a field's own default).
        same = set(baseline.transcript.splitlines()) if baseline else set()
        tl = o.transcript.splitlines()
        if new_refusals:
            idx = next((i for i, ln in enumerate(tl) if refusal(ln)), None)
            if idx is not None:
                for ln, shown in shown_lines(o.transcript, idx + 1, same):
                    if pat.search(shown):
                        found.append(("state-changed", ln[:160]))
                        break
        elif value in UNBOUNDED:
            for ln, shown in shown_lines(o.transcript, 0, same):
                if pat.search(shown):
                    found.append(("unrefused-shown", ln[:160]))
                    break
    # one finding of a kind per variant
    seen, out = set(), []
    for k, d in found:
        if k not in seen:
            seen.add(k)
            out.append((k, d))
    return out


# ---------------------------------------------------------------- known findings

# The issues that own the findings of the known list: inputs (byte-order
# marks, pasted characters, cut files), outputs (round trips, inputs
# destroyed), the calculator's and the console programs' values, the
# windowed programs and both Vireos, speed.
OWNING_ISSUES = {"162": "inputs", "163": "outputs", "164": "calculator and console values",
                 "165": "windowed programs and both Vireos", "142": "speed",
                 "170": "the sweep's judgements", "171": "calculator and console programs",
                 "172": "windowed programs and both Vireos", "173": "hand-overs between programs",
                 "178": "the judge at the last digit", "179": "the guards and ordinary work",
                 "206": "the calculator's changes of setting", "207": "the calculator's symbols and files",
                 "208": "names as the user gives them", "209": "names in the other programs",
                 "210": "derived names in the other programs", "211": "every atom and its label",
                 "212": "SHELX files' free variables and codes", "213": "pattern files cut in their last record",
                 "214": "data files cut in their last record", "215": "Vireo-2006's exports and the system's reason",
                 "216": "a map saved and run again", "217": "a job saved by one program and run by its partner",
                 "218": "values saved with their digits"}


def read_known(path):
    known = {}
    if not os.path.exists(path):
        return known
    with open(path) as f:
        for n, ln in enumerate(f, start=1):
            s = ln.strip()
            if not s or s.startswith("#"):
                continue
            w = s.split()
            if len(w) < 4:
                sys.exit(f"{path}, line {n}: expected program, variant, kind, issue [flaky]")
            known[(w[0], w[1], w[2])] = {"issue": w[3], "flaky": "flaky" in w[4:], "line": n}
    return known


def enterable_by_all(folder):
    """Whether every folder from the root down to `folder` can be entered by
    any user."""
    p = os.path.abspath(folder)
    while True:
        try:
            if not os.stat(p).st_mode & stat.S_IXOTH:
                return False
        except OSError:
            return False
        parent = os.path.dirname(p)
        if parent == p:
            return True
        p = parent


def work_folder():
    """The sweep's work folder, the run folders' parent: in the temporary
    folder where every folder above it can be entered by any user (a run as
    another user, `!unwritable`, reaches its files and its TMPDIR there),
    else in the first of the system's temporary folders that can."""
    for base in (tempfile.gettempdir(), "/tmp", "/var/tmp", "/dev/shm"):
        if os.path.isdir(base) and enterable_by_all(base) and os.access(base, os.W_OK | os.X_OK):
            return tempfile.mkdtemp(prefix="sweep-", dir=base)
    return tempfile.mkdtemp(prefix="sweep-")


# The runs around a fixture, by the name after "!" of their ids (a per-file
# failure names any file the unvaried run writes).
AROUND = (["indir", "no-input", AGAIN[1:]] + [f"output-as-input-{k}" for k in range(1, 10)] + FAILURES_PER_FILE + FAILURES_PER_RUN + [u[1:] for u in UNCHANGED] +
          SYSTEM_PER_INPUT + SYSTEM_ENVIRONMENT + ["two-copies"] +
          [f"{sig}-{k}" for sig in INTERRUPTS for k in range(1, len(INTERRUPT_MOMENTS) + 1)])


def made_id(entry, vid, ids):
    """Whether the sweep makes the variant id for a program: one of its
    content variants (`ids`), or a run around one of its fixtures."""
    if vid in ids:
        return True
    w = vid.split(":", 2)
    return (len(w) == 3 and w[2].startswith("!") and w[2][1:] in AROUND
            and any(fx["id"] == w[0] for fx in entry["fixtures"]))


# ---------------------------------------------------------------- main

def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build-san"),
                    help="build folder of the sanitizer build (default: build-san)")
    ap.add_argument("--program", action="append", default=[],
                    help="program to sweep (repeatable; default: all)")
    ap.add_argument("--variant", action="append", default=[],
                    help="run only this variant id (repeatable) and show its output; with --keep, its "
                         "folder is kept")
    ap.add_argument("--variant-file", default="",
                    help="run the variants named in this file (lines: program variant ...; "
                         "known-findings.txt will do)")
    ap.add_argument("--fixture", action="append", default=[],
                    help="only the variants of this fixture id (repeatable)")
    ap.add_argument("--id-regex", default="",
                    help="only the variants whose id this regular expression finds (the failures around "
                         "the run too; the unvaried runs always, as their baselines)")
    ap.add_argument("--sample", type=int, default=0,
                    help="run a fixed sample of this many variants per program (CI)")
    ap.add_argument("--rotation", default="0",
                    help="with --sample, which fine kinds of each kind are drawn: a number, or \"commit\" (the "
                         "number of commits of the checkout, so that consecutive commits draw them all)")
    ap.add_argument("--budget", type=float, default=0,
                    help="seconds per program after which no more variants start (0: none)")
    ap.add_argument("--normal-build", default=os.path.join(ROOT, "build"),
                    help="build folder of the normal build, for the fault injector (default: build; "
                         "its variants are skipped when it is missing)")
    ap.add_argument("--written", action="store_true",
                    help="run the unvaried runs only and list the files each writes (L: a listing)")
    ap.add_argument("--shard", default="",
                    help="K/N: run the K-th of N parts of the variants (K from 0; the unvaried runs in every "
                         "part, as the baselines), so that N sweeps side by side share a whole sweep")
    ap.add_argument("-j", "--jobs", type=int, default=4)
    ap.add_argument("--known", default=os.path.join(HERE, "known-findings.txt"))
    ap.add_argument("--keep", default="", help="folder where the run folders of findings are kept")
    ap.add_argument("--judge-glued", action="store_true",
                    help="a number with a word glued to it taken without a word is a finding (glued-taken)")
    ap.add_argument("--judge-comma", action="store_true",
                    help="a number with a decimal comma taken without a word is a finding (comma-taken)")
    ap.add_argument("--judge-tab", action="store_true",
                    help="a tab for a blank that changes the outcome without a word is a finding (tab-changed)")
    ap.add_argument("--keep-all", action="store_true",
                    help="keep the folder of every finding (default: the first of each kind per program)")
    ap.add_argument("--results", default="", help="file that gets one line per variant run")
    ap.add_argument("--list", action="store_true", help="list the variant ids and stop")
    ap.add_argument("--no-known-check", action="store_true",
                    help="report findings without comparing with the known list")
    args = ap.parse_args(argv)
    global judge_glued, judge_comma, judge_tab
    judge_glued = args.judge_glued
    judge_comma = args.judge_comma
    judge_tab = args.judge_tab
    try:
        id_regex = re.compile(args.id_regex) if args.id_regex else None
    except re.error as e:
        sys.exit(f"sweep: --id-regex {args.id_regex!r}: {e}")
    shard = None
    if args.shard:
        m = re.fullmatch(r"(\d+)/(\d+)", args.shard)
        if not m or int(m.group(2)) < 1 or int(m.group(1)) >= int(m.group(2)):
            sys.exit(f"sweep: --shard {args.shard!r}: K/N with 0 <= K < N")
        shard = (int(m.group(1)), int(m.group(2)))

    def in_shard(v):
        # by the id, not the order: the failure variants, made later, fall into the same parts
        return shard is None or v.vid.endswith(":orig") or zlib.crc32(v.vid.encode()) % shard[1] == shard[0]
    args.build = os.path.abspath(args.build)
    args.normal_build = os.path.abspath(args.normal_build) if args.normal_build else ""

    table = program_table.PROGRAMS
    wanted = {}
    for vid in args.variant:
        wanted.setdefault(None, set()).add(vid)
    if args.variant_file:
        with open(args.variant_file) as f:
            for ln in f:
                w = ln.split()
                if len(w) >= 2 and not w[0].startswith("#"):
                    wanted.setdefault(w[0], set()).add(w[1])
        if not args.program:
            args.program = [n for n in table if n in wanted]
    show_runs = len(args.variant) > 0 and not args.variant_file
    global symbolize
    symbolize = show_runs
    names = args.program or list(table)
    for n in names:
        if n not in table:
            sys.exit(f"sweep: no program {n!r}; known: {' '.join(table)}")
    known = read_known(args.known)
    rotation = (rotation_of_commit() if args.rotation == "commit" else int(args.rotation)) if args.sample else 0
    if args.sample and not args.list:
        print(f"sweep: the sample of rotation {rotation}")

    plan = []
    unmade = set(args.variant)
    for n in names:
        vs = all_variants(n, table[n])
        if args.variant:
            ids = {v.vid for v in vs}
            unmade = {vid for vid in unmade if not made_id(table[n], vid, ids)}
        if args.fixture:
            vs = [v for v in vs if v.fixture["id"] in args.fixture]
        if wanted:
            ids = wanted.get(None, set()) | wanted.get(n, set())  # once: a list may name thousands
            chosen = [v for v in vs if v.vid in ids]
            fixtures = {v.fixture["id"] for v in chosen} | {w.split(":", 1)[0] for w in ids if ":!" in w}
            vs = [v for v in vs if v.vid.endswith(":orig") and v.fixture["id"] in fixtures] + \
                 [v for v in chosen if not v.vid.endswith(":orig")]
        elif args.sample:
            vs = sample_variants(n, vs, args.sample, rotation)
        else:
            vs = run_order(n, vs)
        if id_regex:
            vs = [v for v in vs if v.vid.endswith(":orig") or id_regex.search(v.vid)]
        if args.written:
            vs = [v for v in vs if v.vid.endswith(":orig")]
        vs = [v for v in vs if in_shard(v)]
        plan.append((n, vs))
    if unmade:
        sys.exit(f"sweep: no variant {sorted(unmade)[0]!r} of {' '.join(names)} (a line outside the sample of a "
                 f"long file, or another program's); --list shows them")
    if args.list:
        for n, vs in plan:
            for v in vs:
                print(n, v.vid)
        return 0
    for n, _ in plan:
        exe = os.path.join(args.build, table[n]["exe"])
        if not os.access(exe, os.X_OK):
            sys.exit(f"sweep: {exe} is not built")

    clean_stale_omp_files()
    lock = threading.Lock()
    results = []   # (prog, vid, [(kind, detail)], outcome)
    work = work_folder()
    global locale_paths
    locale_paths = make_locale(os.path.join(work, "locale"))
    results_file = open(args.results, "w") if args.results else None

    baselines = {}
    unstarted = {}   # program -> the variants its budget left unstarted
    origs_of = {}
    replica_locks = {}
    kept_kinds = set()

    def run_one(n, v, keep_always=False):
        try:
            run = run_folder(work, n + "-")
            o = run_variant(args.build, table[n], v, run, args.normal_build)
            if v.vid.endswith(":orig"):
                o.read_back = read_back(args.build, table, program_table.READERS, o, run, work, n, v.fixture)
                # (and the files that carry no input value written again from their reading)
                o.read_back += rewritten(args.build, table, program_table.READERS, o, run, work, n,
                                                 v.fixture, o.read_back)
            elif NUMBER_TAKEN.search(v.vid) and o.status == 0:
                base = baselines.get((n, v.fixture["id"]))
                only = changed_files(o, base)
                if varied_number(v.vid):
                    # (a structure file written as the unvaried run writes
                    # it, after its input's value changed, has lost it)
                    only |= {rel for rel in o.written if carried(v.fixture, rel) in ("structure", "cell")}
                o.read_back = read_back(args.build, table, program_table.READERS, o, run, work, n, v.fixture,
                                        only, v if varied_number(v.vid) else None, base)
        except OSError as e:  # a full disk of the machine, no fault of the program
            o = Outcome()
            o.skipped = f"the run could not be set up: {e}"
            run = run if "run" in locals() else ""
        key = (n, v.fixture["id"])
        if v.vid.endswith(":orig"):
            baselines[key] = o
            origs_of[key] = v
        base = baselines.get(key)

        def rerun():
            # the unvaried run once more, once per fixture
            with lock:
                own = replica_locks.setdefault(key, threading.Lock())
            with own:
                if base.replica is None:
                    again = run_folder(work, n + "-")
                    try:
                        base.replica = run_variant(args.build, table[n], origs_of[key], again, args.normal_build)
                    finally:
                        shutil.rmtree(again, ignore_errors=True)
                        shutil.rmtree(again + ".m", ignore_errors=True)
            return base.replica
        try:
            found = judged_against(table[n], v, o, None if v.vid.endswith(":orig") else base, rerun)
        except OSError as e:  # the program gone from the build while the sweep runs (a relink)
            o.skipped = f"the unvaried run could not be made again: {e}"
            found = []
        kept = o
        if not (v.vid.endswith(":orig") or show_runs or args.written):
            # judged: only its status, time and whether it ran are reported
            # (a sweep of 100,000 variants held every screen and file read)
            kept = Outcome()
            kept.status, kept.seconds, kept.skipped = o.status, o.seconds, o.skipped
        with lock:
            results.append((n, v.vid, found, kept))
            if results_file:
                results_file.write(f"{n}\t{v.vid}\t{o.status}\t{o.seconds:.1f}\t"
                                   f"{','.join(k for k, _ in found) or 'ok'}\n")
                results_file.flush()
        keep_it = False
        if args.keep:
            with lock:
                fresh = [k for k, _ in found if (n, k) not in kept_kinds]
                kept_kinds.update((n, k) for k, _ in found)
            keep_it = keep_always or (found and (bool(fresh) or args.keep_all))
        if keep_it and run:
            dest = os.path.join(args.keep, f"{n}__{re.sub(r'[^A-Za-z0-9_.=+-]', '_', v.vid)}")
            shutil.rmtree(dest, ignore_errors=True)
            # links as links, and no device node or FIFO: reading one never ends
            shutil.copytree(run, dest, symlinks=True, ignore=special_files)
            for fn in os.listdir(run + ".m"):
                src = os.path.join(run + ".m", fn)
                if os.path.isdir(src) and not os.path.islink(src):  # the run's own TMPDIR, HOME
                    shutil.copytree(src, os.path.join(dest, fn), symlinks=True, ignore=special_files,
                                    dirs_exist_ok=True)
                elif os.path.isfile(src):
                    shutil.copy(src, dest)
            with open(os.path.join(dest, ".sweep-output"), "w") as f:
                f.write(o.output)
        if run:
            shutil.rmtree(run, ignore_errors=True)
            shutil.rmtree(run + ".m", ignore_errors=True)
        return kept  # (its future is held to the end of the sweep)

    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for n, vs in plan:
                # the unvaried runs first: they are the baselines of the others
                origs = [v for v in vs if v.vid.endswith(":orig")]
                list(pool.map(lambda v: run_one(n, v, show_runs), origs))
                rest = [v for v in vs if v not in origs]
                if args.written:
                    continue
                # The failures around the run, from the files the unvaried runs wrote.
                fails = []
                for fx in table[n]["fixtures"]:
                    if args.fixture and fx["id"] not in args.fixture:
                        continue
                    fails += failure_variants(n, fx, baselines.get((n, fx["id"])))
                if id_regex:
                    fails = [v for v in fails if id_regex.search(v.vid)]
                fails = [v for v in fails if in_shard(v)]
                if wanted:
                    fails = [v for v in fails if v.vid in wanted.get(None, set()) | wanted.get(n, set())]
                elif args.sample:
                    fails = by_kind(n, fails, args.sample, rotation)
                else:
                    fails = by_kind(n, fails)
                if fails:
                    # spread over the run order, so that a budget reaches them too
                    step = max(1, len(rest) // len(fails))
                    merged = []
                    for i, f in enumerate(fails):
                        merged += rest[i * step:(i + 1) * step] + [f]
                    rest = merged + rest[len(fails) * step:]
                start = time.monotonic()
                futs = []
                for i, v in enumerate(rest):
                    while len([f for f in futs if not f.done()]) >= args.jobs * 2:
                        time.sleep(0.02)
                        if args.budget and time.monotonic() - start > args.budget:
                            break
                    if args.budget and time.monotonic() - start > args.budget:
                        unstarted[n] = [w.vid for w in rest[i:]]
                        break
                    futs.append(pool.submit(run_one, n, v, show_runs))
                for f in futs:
                    f.result()
    finally:
        shutil.rmtree(work, ignore_errors=True)
        if results_file:
            results_file.close()

    if args.written:
        for n, vid, _found, o in sorted(results, key=lambda r: (r[0], r[1])):
            fx = next(v.fixture for _n, vs in plan for v in vs if v.vid == vid)
            print(f"{n} {vid.split(':')[0]} status {o.status}: " +
                  " ".join(("L:" if is_listing(fx, table[n], rel) else "") + rel for rel in sorted(o.created)))
        return 0
    # report
    failed = False
    skipped = [(n, vid, o.skipped) for n, vid, _f, o in results if o.skipped]
    for n, vid, why in sorted(skipped)[:5]:
        print(f"sweep {n}: {vid} not run: {why}")
    if len(skipped) > 5:
        print(f"sweep: {len(skipped)} failure variants not run in all")
    ran = {(n, vid) for n, vid, _, o in results if not o.skipped}
    found_set = set()
    per_prog = {}
    for n, vid, found, o in sorted(results, key=lambda r: (r[0], r[1])):
        c = per_prog.setdefault(n, {"variants": 0})
        if not o.skipped:
            c["variants"] += 1
            c["kind:" + variant_kind(vid)] = c.get("kind:" + variant_kind(vid), 0) + 1
        for k, d in found:
            c[k] = c.get(k, 0) + 1
            found_set.add((n, vid, k))
            listed = (n, vid, k) in known
            if args.no_known_check or not listed:
                print(f"{'NEW ' if not listed else ''}FINDING {n} {vid} {k}: {d}")
            if not listed and not args.no_known_check:
                failed = True
        if show_runs:
            print(f"--- {n} {vid}: status {o.status}, {o.seconds:.1f} s")
            print(o.output[-4000:])
    if not args.no_known_check:
        for (n, vid, k), info in sorted(known.items()):
            if (n, vid) in ran and (n, vid, k) not in found_set and not info["flaky"]:
                print(f"GONE {n} {vid} {k} (known-findings.txt line {info['line']}, issue {info['issue']}):"
                      " no longer found; remove it from the list")
                failed = True
    # A sample is drawn to end within its budget: one cut by it has not
    # run what the known list was checked against.
    for n, vids in sorted(unstarted.items()):
        if args.sample:
            print(f"sweep {n}: the budget of {args.budget:g} s ended the sample before {len(vids)} variants: "
                  + " ".join(vids))
            failed = True
    for n, _ in plan:
        c = per_prog.get(n, {"variants": 0})
        kinds = ", ".join(f"{k} {c[k]}" for k in KINDS if c.get(k))
        by = ", ".join(f"{k} {c['kind:' + k]}" for k in ["orig"] + VARIANT_KINDS if c.get("kind:" + k))
        print(f"sweep {n}: {c['variants']} variants ({by}), findings: {kinds or 'none'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks of the sweep's own pieces: variant ids and contents, and the
judging of outcomes."""

import os
import re
import signal
import sys
import time
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import refusal_words  # noqa: E402
import sweep  # noqa: E402


def outcome(status=0, output="", written=None, transcript="", timed_out=False):
    o = sweep.Outcome()
    o.status, o.output, o.transcript, o.timed_out = status, output, transcript, timed_out
    o.written = written or {}
    return o


class Variants(unittest.TestCase):
    def test_ids_and_contents(self):
        data = b"CELL 5 6.5e1 7\nTITLE x\n"
        vs = dict((vid, make()) for vid, make in sweep.make_variants("fx", "a.txt", data))
        self.assertEqual(vs["fx:a.txt:orig"], data)
        self.assertEqual(vs["fx:a.txt:L1N2=nan"], b"CELL 5 nan 7\nTITLE x\n")
        self.assertEqual(vs["fx:a.txt:L1N3=-2147483649"], b"CELL 5 6.5e1 -2147483649\nTITLE x\n")
        self.assertEqual(vs["fx:a.txt:L1half"], b"CELL 5 \nTITLE x\n")
        self.assertEqual(vs["fx:a.txt:L2dup"], b"CELL 5 6.5e1 7\nTITLE x\nTITLE x\n")
        self.assertEqual(vs["fx:a.txt:head1"], b"CELL 5 6.5e1 7\n")
        self.assertEqual(vs["fx:a.txt:empty"], b"")
        self.assertEqual(vs["fx:a.txt:bom"], b"\xef\xbb\xbf" + data)
        # each number of the line by each hostile value; names like O1 are no numbers
        self.assertEqual(len([v for v in vs if v.startswith("fx:a.txt:L1N") and "=" in v]), 3 * len(sweep.HOSTILE))
        self.assertFalse(any(v.startswith("fx:a.txt:L2N") for v in vs))

    def test_nan_spells_no_group_symbol(self):
        # "P nan" is the symbol P n a n: no hostile value of "P -1"
        vs = dict(sweep.make_variants("fx", "a.txt", b"SPGR P -1\nCELL 5 6 7\nSPGR P -1 x\n"))
        self.assertNotIn("fx:a.txt:L1N1=nan", vs)
        self.assertEqual(vs["fx:a.txt:L1N1=inf"](), b"SPGR P inf\nCELL 5 6 7\nSPGR P -1 x\n")
        self.assertIn("fx:a.txt:L2N1=nan", vs)
        self.assertIn("fx:a.txt:L3N1=nan", vs)

    def test_new_kinds_ids_and_contents(self):
        data = b"CELL 5 6.5e1 7\nN 2\n1.0 2\n3.0 4\n"
        vs = dict((vid, make()) for vid, make in sweep.make_variants("fx", "a.txt", data))
        cases = [
            # number forms: an integer as a real, Fortran exponents, signs, a comma, glued words, wide values
            ("L1N1~5.5", b"CELL 5.5 6.5e1 7\n"), ("L1N2~6.5D0", b"CELL 5 6.5D0 7\n"),
            ("L1N1~1.0D+03", b"CELL 1.0D+03 6.5e1 7\n"), ("L1N1~1.E5", b"CELL 1.E5 6.5e1 7\n"),
            ("L1N3~-", b"CELL 5 6.5e1 -\n"), ("L1N3~+-1", b"CELL 5 6.5e1 +-1\n"),
            ("L1N1~5,593", b"CELL 5,593 6.5e1 7\n"), ("L1N2~6.5e1abc", b"CELL 5 6.5e1abc 7\n"),
            ("L1N1~99999", b"CELL 99999 6.5e1 7\n"),
            # line forms
            ("L1tab", b"CELL\t5 6.5e1 7\n"), ("tabs", b"CELL\t5\t6.5e1\t7\nN\t2\n1.0\t2\n3.0\t4\n"),
            ("crlf", b"CELL 5 6.5e1 7\r\nN 2\r\n1.0 2\r\n3.0 4\r\n"), ("cr", b"CELL 5 6.5e1 7\rN 2\r1.0 2\r3.0 4\r"),
            ("L2nul", b"CELL 5 6.5e1 7\nN\0 2\n"), ("L2latin1", b"CELL 5 6.5e1 7\nN\xe9\xff 2\n"),
            ("utf16", "\ufeffCELL 5".encode("utf-16-le")),
            # structure
            ("L1swap", b"N 2\nCELL 5 6.5e1 7\n1.0 2\n"), ("L1move", b"N 2\n1.0 2\n3.0 4\nCELL 5 6.5e1 7\n"),
            ("L2drop", b"CELL 5 6.5e1 7\n1.0 2\n"), ("twice", data + data),
            ("L2N1c+1", b"CELL 5 6.5e1 7\nN 3\n"), ("L2N1c*10", b"CELL 5 6.5e1 7\nN 20\n"),
            ("L2N1c-1", b"CELL 5 6.5e1 7\nN 1\n"),
        ]
        for mut, start in cases:
            with self.subTest(mut=mut):
                self.assertTrue(vs["fx:a.txt:" + mut].startswith(start), vs["fx:a.txt:" + mut][:60])
        self.assertGreater(len(vs["fx:a.txt:L1mb"].splitlines()[0]), sweep.MB_LINE)
        # how the text is stored: no last line end, a blank line after it, a letter of
        # another alphabet inside a comment or title line (where the file has one)
        stored = dict((vid, make()) for vid, make in
                      sweep.make_variants("fx", "a.txt", b"TITL rutile 300K\r\nCELL 5 6.5e1 7\r\n"))
        self.assertEqual(stored["fx:a.txt:noeol"], b"TITL rutile 300K\r\nCELL 5 6.5e1 7")
        self.assertEqual(stored["fx:a.txt:blankend"], b"TITL rutile 300K\r\nCELL 5 6.5e1 7\r\n\r\n")
        self.assertEqual(stored["fx:a.txt:L1commentlatin1"], b"TITL rutile 300K \xe9\r\nCELL 5 6.5e1 7\r\n")
        self.assertEqual(stored["fx:a.txt:L1commentutf8"], b"TITL rutile 300K \xc3\xa9\r\nCELL 5 6.5e1 7\r\n")
        self.assertEqual(dict(sweep.make_variants("fx", "a.txt", b"! Nat\n1 2\n"))["fx:a.txt:L1commentutf8"](),
                         b"! Nat \xc3\xa9\n1 2\n")
        self.assertFalse(any("comment" in v for v in vs))  # a file without comments has none
        # a marked line of numbers alone is a row a reader counts (an ESRF file's
        # first line numbers its columns, "#1 2 3 ..."), no comment: the first
        # comment after it is varied
        for text, want in [(b"#1 2 3 4 5 6 7 8\n5 1 0.5\n", None), (b"# 1 -2.5 3e1\n5 1\n", None),
                           (b"#1 2 3\n# run 2\n5 1\n", "fx:a.txt:L2commentlatin1"),
                           (b"# 300 K\n5 1\n", "fx:a.txt:L1commentlatin1"), (b"#----\n5 1\n", "fx:a.txt:L1commentlatin1")]:
            with self.subTest(text=text):
                self.assertEqual([v for v, _ in sweep.make_variants("fx", "a.txt", text) if "commentlatin1" in v],
                                 [want] if want else [])
        # as a Windows editor saves: a byte-order mark, CR LF, no last line end
        self.assertEqual(vs["fx:a.txt:bomcrlf"], b"\xef\xbb\xbfCELL 5 6.5e1 7\r\nN 2\r\n1.0 2\r\n3.0 4")
        # a DOS end-of-file byte after the last line end, and in its place (of a
        # file without a last line end only the first)
        self.assertEqual(vs["fx:a.txt:eof1a"], data + b"\x1a")
        self.assertEqual(vs["fx:a.txt:noeol1a"], data[:-1] + b"\x1a")
        self.assertEqual(stored["fx:a.txt:noeol1a"], b"TITL rutile 300K\r\nCELL 5 6.5e1 7\x1a")
        self.assertEqual([v for v, _ in sweep.make_variants("fx", "a.txt", b"1 2") if v.endswith("1a")], ["fx:a.txt:eof1a"])
        self.assertEqual({sweep.variant_kind(f"fx:a.txt:{m}") for m in ("eof1a", "noeol1a")}, {"line"})
        flips = [vs[f"fx:a.txt:flip{i}"] for i in (1, 2, 3)]
        self.assertTrue(all(len(f) == len(data) and f != data for f in flips))
        self.assertEqual(flips, [m() for v, m in sweep.make_variants("fx", "a.txt", data) if "flip" in v])
        # only integers that may count the data after them are varied as counts
        counts = {v.split(":")[2].split("c")[0] for v in vs if re.fullmatch(r"L\d+N\d+c.*", v.split(":")[2])}
        self.assertEqual(counts, {"L1N1", "L2N1"})  # a line of numbers alone is data
        kinds = {sweep.variant_kind(v) for v in vs}
        self.assertEqual(kinds, {"orig", "value", "number", "line", "structure"})

    def test_pasted_characters_and_cut_files(self):
        data = b"CELL 5.0 -6.5e1 10\nN 2\n1.0 -2 31\n"
        vs = dict((vid, make()) for vid, make in sweep.make_variants("fx", "a.txt", data))
        cases = [
            # a minus sign or an en dash for the minus of a negative number
            (1, "minus", [b"CELL 5.0 \xe2\x88\x926.5e1 10\n"]), (3, "endash", [b"1.0 \xe2\x80\x932 31\n"]),
            # a soft hyphen inside a number, a no-break or thin space before one
            (1, "shy", [b"CELL 5.0 -6.5e1 1\xad0\n", b"CELL 5.0 -6.\xad5e1 10\n", b"CELL 5.\xad0 -6.5e1 10\n"]),
            (2, "nbsp", [b"N\xc2\xa02\n"]), (3, "thinsp", [b"1.0\xe2\x80\x89-2 31\n", b"1.0 -2\xe2\x80\x8931\n"]),
            # a unit after a number, O for a zero and l for a one
            (2, "angstrom", [b"N 2 \xc3\x85\n"]), (2, "degree", [b"N 2\xc2\xb0\n"]),
            (1, "O0", [b"CELL 5.O -6.5e1 10\n", b"CELL 5.0 -6.5e1 1O\n"]), (3, "l1", [b"l.0 -2 31\n", b"1.0 -2 3l\n"]),
        ]
        for n, form, lines in cases:
            with self.subTest(line=n, form=form):
                vid = next(v for v in vs if re.fullmatch(rf"fx:a.txt:L{n}N\d+\^{form}", v))
                self.assertIn(vs[vid].splitlines(keepends=True)[n - 1], lines)
                self.assertEqual(sweep.variant_kind(vid), "number")
        # each form once in every line that holds numbers, where a number fits it
        for n, forms in [(1, sweep.PASTED), (2, ["nbsp", "thinsp", "angstrom", "degree"]),
                         (3, sweep.PASTED)]:
            with self.subTest(line=n):
                made = sorted(v.split("^")[1] for v in vs if re.match(rf"fx:a.txt:L{n}N\d+\^", v))
                self.assertEqual(made, sorted(forms))
        # O and l not on a lone digit, where they make a word of it ("SupCel 2 1 1"),
        # but on a number with more digits on the line
        for body, want in [(b"SupCel 2 1 1 N\n", []), (b"1 0 10\n", [b"l0\n", b"1O\n"])]:
            made = [m() for v, m in sweep.make_variants("fx", "b.txt", body) if re.search(r"\^(?:O0|l1)$", v)]
            self.assertEqual(sorted(m.split(b" ")[-1] for m in made), sorted(want), body)
        # a file cut inside a line at several points, as by a broken download
        cuts = [vs[v] for v in sorted(vs) if re.fullmatch(r"fx:a.txt:cut\d", v)]
        self.assertEqual(cuts, [b"CELL 5.0 ", b"CELL 5.0 -6.5e1 10\nN", b"CELL 5.0 -6.5e1 10\nN 2\n1.0 "])
        self.assertTrue(all(c and not c.endswith(b"\n") and data.startswith(c) for c in cuts))
        self.assertEqual({sweep.fine_kind("fx:a.txt:cut2"), sweep.variant_kind("fx:a.txt:cut2")}, {"cut<n>", "value"})
        # a numor cut inside its last data block; a file that is no numor has no such cut
        numor = ("R" * 80 + "\n    1001\n" + "S" * 80 + "\n       2\n  1.0  2.0\n" + "I" * 80 +
                 "\n       4\n      10      20\n      30      40\n      50      60\n").encode()
        cut = dict(sweep.make_variants("fx", "n", numor))["fx:n:numorcut"]()
        self.assertTrue(cut.endswith(b"\n      30 ") or cut.endswith(b"\n      30"), cut[-30:])
        self.assertFalse(any(v.endswith("numorcut") for v in vs))

    def test_only_counts_are_varied_as_counts(self):
        data = ["1 2 3 4 5 6 7 8 9 10 11 12\n"] * 3
        cases = [
            ("BANK 1 6 3 CONST 100.0 5.0", [1, 6, 3]),  # counts before the reals of the line
            ("Number of peaks: 2", [2]), ("N=3,4", [3, 4]),
            ("SPGR P 4/m", []), ("Cell 2x 3", [3]),  # a number inside a symbol or word counts nothing
            ("PDF_RANGE 1 0.02 15", [1]),  # the limit of a range of values
            ("0.050 10.0 1 0 1 ! EPS,FOM,N_IMP", []),  # values after a real
            ("TWIN_typ 2", []), ("TYPE 1", []), ("Mode 3", []), ("HKL_T 6", []),  # a choice of treatment
            ("TYPES 2", [2]), ("NTYP 2", [2]),  # a count of types
        ]
        for body, counts in cases:
            with self.subTest(body=body):
                got = [c for _, _, c in sweep.count_candidates([body + "\n"] + data, 0, body)]
                self.assertEqual(got, counts)

    def test_the_sample_draws_from_every_kind(self):
        fx = {"id": "fx", "files": {"a.txt": "text:CELL 5 6.5e1 7\nN 2\n1.0 2\n3.0 4\n"}, "vary": ["a.txt"]}
        vs = sweep.all_variants("p", {"fixtures": [fx]})
        picked = sweep.sample_variants("p", vs, 2)
        self.assertEqual(picked, sweep.sample_variants("p", vs, 2))
        by = {}
        for v in picked:
            by[sweep.variant_kind(v.vid)] = by.get(sweep.variant_kind(v.vid), 0) + 1
        self.assertEqual(by, {"orig": 1, "value": 2, "number": 2, "line": 2, "structure": 2})
        self.assertEqual(picked, sweep.sample_variants("p", vs, 2, 0))
        # any prefix of the run order takes the kinds in turn
        order = sweep.run_order("p", vs)
        self.assertEqual([sweep.variant_kind(v.vid) for v in order[1:5]], ["value", "number", "line", "structure"])
        base = outcome(); base.created = ["out.cif", "sub/x.hkl"]
        fails = [v.vid for v in sweep.failure_variants("p", fx, base)]
        self.assertIn("fx:out.cif:!dir", fails)
        self.assertIn("fx:sub/x.hkl:!devlink", fails)
        self.assertIn("fx:*:!full-write", fails)
        self.assertIn("fx:*:!locale", fails)
        self.assertEqual({sweep.variant_kind(f) for f in fails}, {"failure", "unchanged", "system", "again"})
        # a run that wrote nothing, or was refused, has only the runs that must not change it
        # and the operating system's kinds of input (no interruption: there are no outputs)
        self.assertEqual([v.vid for v in sweep.failure_variants("p", fx, outcome())],
                         ["fx:a.txt:!indir", "fx:*:!locale", "fx:*:!locale-fr", "fx:*:!folder-name",
                          "fx:*:!readonly-settings", "fx:*:!again", "fx:a.txt:!fifo", "fx:a.txt:!fifo-fed", "fx:a.txt:!dangling", "fx:a.txt:!loop",
                          "fx:a.txt:!sparse-nul", "fx:*:!home-unset", "fx:*:!home-missing", "fx:*:!home-file",
                          "fx:*:!home-loop", "fx:*:!tmpdir-missing", "fx:*:!xdg-missing", "fx:*:!two-copies"])
        base.written = {"out.cif": b"data_x\n"}
        fails = [v.vid for v in sweep.failure_variants("p", fx, base)]
        self.assertIn("fx:*:!sigterm-1", fails)
        self.assertIn("fx:*:!sigint-3", fails)
        self.assertEqual({sweep.variant_kind(f) for f in fails}, {"failure", "unchanged", "system", "again"})
        # the run done twice is a kind of its own: every CI sample holds it
        for rotation in range(8):
            drawn = sweep.by_kind("p", sweep.failure_variants("p", fx, base), 3, rotation)
            self.assertIn("fx:*:!again", [v.vid for v in drawn])

    def test_consecutive_samples_draw_every_fine_kind(self):
        base = outcome(); base.created = ["out.cif"]; base.written = {"out.cif": b"data_x\n"}; base.seconds = 1.0
        tables = [("p", {"fixtures": [{"id": "fx", "files": {"a.txt": "text:CELL 5 6.5e1 7\nN 2\n1.0 2\n3.0 4\n"},
                                       "vary": ["a.txt"], "stdin": "1\n"}]})]
        # and two programs of the table: the one whose CI sample had never drawn
        # a line-end variant, and one whose only varied input is typed
        tables += [(n, sweep.program_table.PROGRAMS[n]) for n in ("trimmel", "pellow")]
        for name, entry in tables:
            with self.subTest(program=name):
                vs = sweep.all_variants(name, entry)
                for fx in entry["fixtures"]:
                    vs += sweep.failure_variants(name, fx, base)
                origs = [v for v in vs if v.vid.endswith(":orig")]
                content = [v for v in vs if not v.vid.endswith(":orig")]
                cycle = sweep.rotation_cycle(content, 3)
                self.assertLessEqual(cycle, 8)
                drawn = set()
                for r in range(cycle):
                    picked = sweep.by_kind(name, content, 3, r)
                    self.assertEqual(len(picked), len({v.vid for v in picked}))
                    self.assertLessEqual(len(picked), 3 * len(sweep.VARIANT_KINDS))
                    drawn |= {sweep.fine_kind(v.vid) for v in picked}
                self.assertEqual(drawn, {sweep.fine_kind(v.vid) for v in content})
                if name != "pellow":
                    for fine in ("empty", "bom", "tabs", "crlf", "cr", "utf16", "eof1a", "noeol1a", "L<n>half", "L<n>dup",
                                 "head<n>"):
                        self.assertIn(fine, drawn)
                self.assertTrue(origs)
        self.assertEqual([sweep.fine_kind(v) for v in ("f:a:L12N3~4.5abc", "f:a:L1N1~1.0D+03", "f:a:L2N1c*10",
                                                       "f:a:head12", "f:a:flip2", "f:*:!sigterm-2", "f:a:L3N2=nan")],
                         ["L<n>N<k>~<n>abc", "L<n>N<k>~1.0D+03", "L<n>N<k>c*10", "head<n>", "flip<n>", "!sigterm",
                          "L<n>N<k>=nan"])

    def test_long_table_sample_is_fixed(self):
        lines = [f"{i} 1.0\n" for i in range(200)]
        a = sweep.varied_lines("p:f", lines)
        self.assertEqual(a, sweep.varied_lines("p:f", lines))
        self.assertTrue(set(range(10)) <= set(a) and set(range(195, 200)) <= set(a))
        self.assertEqual(len(a), 10 + 5 + sweep.SAMPLE_LINES)


class Judge(unittest.TestCase):
    console = {"kind": "console"}
    windowed = {"kind": "windowed"}

    def v(self, vid="fx:a.txt:L1N2=1e39"):
        return sweep.Variant("p", {"id": "fx"}, "a.txt", vid, lambda: b"")

    def kinds(self, entry, o, base=None, vid="fx:a.txt:L1N2=1e39"):
        return [k for k, _ in sweep.judge(entry, self.v(vid), o, base or outcome())]

    def test_table(self):
        base = outcome(output="TRIAL AND ERROR PROGRAM\nrelative error in the sum 0.1\n",
                       written={"x.int": b"1 2 3 4.0\n"})
        cases = [
            (outcome(status=-6), ["signal"]),
            (outcome(status=-9, timed_out=True), ["timeout"]),
            (outcome(status=1, output="x.cpp:3:4: runtime error: inf is outside the range"), ["sanitizer"]),
            (outcome(output=" ! ERROR READING THE a.txt FILE AT LINE 1!"), ["refused-status0"]),
            (outcome(status=1, output=" ! ERROR READING THE a.txt FILE AT LINE 1!"), []),
            (outcome(output="TRIAL AND ERROR PROGRAM\nrelative error in the sum 0.2\n"), []),
            (outcome(written={"x.int": b"1 2 3 NaN\n"}), ["nonfinite"]),
            (outcome(written={"x.int": b"1 2 3 -Infinity\n"}), ["nonfinite"]),
            (outcome(written={"x.int": b"1 2 3 ******\n"}), ["asterisks"]),
            (outcome(written={"x.int": b"1 2 3 4.0******\n"}), ["asterisks"]),
            # in a data file there are no rules: a line of asterisks is a field
            (outcome(written={"x.int": b"**********\n1 2 3 4.0\n"}), ["asterisks"]),
            (outcome(written={"x.int": b"1 2 3 4.0\n ****** ******* ****\n"}), ["asterisks"]),
            # non-finite numbers glued to others, after a name, quoted, of other run-time libraries
            (outcome(written={"x.int": b"1 2 100.00-NaN\n"}), ["nonfinite"]),
            (outcome(written={"x.int": b"F2:nan 1 2\n"}), ["nonfinite"]),
            (outcome(written={"x.int": b"_cell_length_a 'inf'\n"}), ["nonfinite"]),
            (outcome(written={"x.int": b"1 2 1.#QNAN\n"}), ["nonfinite"]),
            (outcome(written={"x.int": b"info x.inf infinite Nancy\n"}), []),
            (outcome(written={"x.int": b"! NaN in a comment\n1 2 3 4.0\n"}), []),
            (outcome(written={"x.int": b"1 2 3 4.0\n1 2"}), ["cut-short"]),
            # a file holding a NUL byte is judged as any other
            (outcome(written={"x.int": b"\0title\n1 2 3 NaN\n"}), ["nonfinite"]),
            (outcome(written={"x.int": b"\0title\n1 2 ******\n"}), ["asterisks"]),
            # (a file of binary values holds no text)
            (outcome(written={"x.int": bytes(range(32)) * 4 + b" ** nan "}), []),
            (outcome(written={"x.int": None}), ["cut-short"]),
            # a run that fails leaves no file holding NaN either, and says why it failed
            (outcome(status=1, output="a.txt: Wrong number of values", written={"x.int": b"1 2 3 NaN\n"}),
             ["nonfinite"]),
            (outcome(status=1, output="a.txt: Wrong number of values", written={"x.int": b"1 2 3 4.0\n"}), []),
            (outcome(status=1), ["silent-failure"]),
            # asterisk fields of two or three glued to the field before
            (outcome(written={"x.int": b"1 2 100.00***\n"}), ["asterisks"]),
            (outcome(written={"x.int": b"1 2 100.00**\n"}), ["asterisks"]),
            (outcome(written={"x.int": b"1 2 100.00 2**3 a*b\n"}), []),
            # between the ";" or "," of a list of values
            (outcome(written={"x.int": b"1;2;******;4\n"}), ["asterisks"]),
            (outcome(written={"x.int": b"1, ****, 3\n"}), ["asterisks"]),
            (outcome(written={"x.int": b"1,**,3\n"}), ["asterisks"]),
            (outcome(written={"x.int": b"a*b;2**3,c\n"}), []),
        ]
        for o, want in cases:
            with self.subTest(output=o.output, written=o.written, status=o.status):
                self.assertEqual(self.kinds(self.console, o, base), want)
        # a windowed program says why it stopped in its window (a text the
        # unvaried run does not show), or in a box; its banner alone is no word
        banner = 'edit window=0 title="T" text="   PROGRAM T\\n"\n'
        said = banner + 'edit window=0 title="T" text=" => IaMax, IbMax & IcMax... press <enter> to close\\n"\n'
        for transcript, want in ((said, []), (banner + "box Error: t.sat\n", []), (banner, ["silent-failure"]),
                                 (banner + 'edit window=0 title="T" text="  \\n"\n', ["silent-failure"])):
            with self.subTest(transcript=transcript):
                self.assertEqual(self.kinds(self.windowed, outcome(status=1, transcript=transcript),
                                            outcome(transcript=banner)), want)
        # the exports a failed run writes from the part of the job it read, where the
        # program says it writes them after an error: not cut short
        long = outcome(written={"x.pdb": b"ATOM 1\nATOM 2\nEND\n", "x.int": b"1 2\n3 4\n"})
        cut = outcome(status=1, output="a.txt: Wrong number of values",
                      written={"x.pdb": b"ATOM 1\n", "x.int": b"1 2\n3 4\n"})
        # a file less with status 0: lost, unless the run says so
        two = outcome(written={"x.int": b"1 2\n"})
        two.created = ["x.int", "x.pcr"]
        one = outcome(written={"x.int": b"1 2\n"})
        one.created = ["x.int"]
        self.assertEqual(self.kinds(self.console, one, two, "fx:a.txt:L1N2~+"), ["output-missing"])
        one.output = " => WARNING: no instrument was chosen: no PCR file is created\n"
        self.assertEqual(self.kinds(self.console, one, two, "fx:a.txt:L1N2~+"), [])
        # a result its program tells (no cell for lines of such errors): the files of
        # the results missing, and the one of the header written shorter, are told;
        # for that program only, and not when the unvaried run prints it too
        told = outcome(output=" EXPERIMENTAL ERROR TOO LARGE !\n", written={"x.int": b"1 2\n"})
        told.created = ["x.int"]
        longer = outcome(written={"x.int": b"1 2\n3 4\n"})
        longer.created = ["x.int", "x.pcr"]
        indexer = dict(self.console, outcomes=[" EXPERIMENTAL ERROR TOO LARGE !"])
        self.assertEqual(self.kinds(indexer, told, longer, "fx:a.txt:L9dup"), [])
        # (for another program the line says a refusal, "too large", with status 0)
        self.assertEqual(self.kinds(self.console, told, longer, "fx:a.txt:L9dup"), ["refused-status0"])
        longer.output = told.output
        self.assertEqual(self.kinds(indexer, told, longer, "fx:a.txt:L9dup"), ["cut-short", "output-missing"])
        # a file written without what the run says it lacks (a notice of the
        # writer's entry: a CIF without its cell, "Unknown cell parameters") is
        # rightly shorter; the same file without the notice is cut
        lacking = outcome(output="     . the file is written without its cell\n", written={"x.int": b"1 2\n"})
        lacking.created = ["x.int"]
        whole = outcome(written={"x.int": b"1 2\n3 4\n"})
        whole.created = ["x.int"]
        noticed = dict(self.console, notices=["written without its cell"])
        self.assertEqual(self.kinds(noticed, lacking, whole, "fx:a.txt:L5latin1"), [])
        self.assertEqual(self.kinds(self.console, lacking, whole, "fx:a.txt:L5latin1"), ["cut-short"])
        vid = "fx:a.txt:L1N2~4x"
        self.assertEqual(self.kinds(self.console, cut, long, vid), ["cut-short"])
        self.assertEqual(self.kinds(dict(self.console, error_exports=["*.pdb"]), cut, long, vid), [])

    def test_binary_values_told_from_text(self):
        # a map of floats with a text header holds about a tenth of control
        # bytes and is no UTF-8: binary, so a map of zeros ends in NUL bytes
        # rightly; a text with a NUL or a Latin-1 letter stays a text
        import struct
        header = b"\3" + b"\0" * 15 + b"nacl, structure factors".ljust(64) + b"\n"
        floats = b"".join(struct.pack("<f", 1.37 * (i % 97) + 3.3) for i in range(2048))  # 9 % control
        for data, want in [(header + floats, True), (bytes(range(32)) * 40, True),
                           (b"title\0\n1 2 3\n" * 50, False), ("Ångström 1.5406\n".encode("latin-1") * 200, False),
                           ("Å 1.5406\n".encode() * 2000, False), (b"", False)]:
            with self.subTest(data=data[:20]):
                self.assertEqual(sweep.binary(data), want)

    def test_a_fixture_whose_unvaried_run_does_not_read(self):
        def judged(o, fixture=None):
            v = sweep.Variant("p", fixture or {"id": "fx"}, "a.txt", "fx:a.txt:orig", lambda: b"")
            return [k for k, _ in sweep.judge(self.console, v, o, None)]
        self.assertEqual(judged(outcome(status=1, output="a.txt: Wrong number of values")), ["fixture-unread"])
        self.assertEqual(judged(outcome(output="a.txt, line 3: Wrong number of values")), ["fixture-unread"])
        self.assertEqual(judged(outcome(output="TRIAL AND ERROR PROGRAM\n")), [])
        self.assertEqual(judged(outcome(status=1, output="x"), {"id": "fx", "unread": "its refusal is the test"}),
                         [])

    def test_a_title_copied_whole_is_text(self):
        job = b" Vector (inf/2 0 0) in P 4/m\nWAVE 1.5\n"
        cases = [
            ("fx:a.txt:L1N1=inf", b" Vector (inf/2 0 0) in P 4/m\n1 2 3 4.0\n", []),
            ("fx:a.txt:L1N1=inf", b"Vector (inf/2 0 0)\n1 2 3 4.0\n", ["nonfinite"]),  # not the line whole
            ("fx:a.txt:L1N1=inf", b" Vector (inf/2 0 0) in P 4/m\n1 2 3 inf\n", ["nonfinite"]),
            ("fx:a.txt:flip1", b" Vector (inf/2 0 0) in P 4/m\n", ["nonfinite"]),
            # a title written back in capitals, its blank runs as one (SHELX's TITL)
            ("fx:a.txt:L1N1=inf", b"VECTOR (INF/2 0 0)  IN P 4/M\n1 2 3 4.0\n", []),
            ("fx:a.txt:L1N1=inf", b"VECTOR (INF/2 0 0) IN P 4\n1 2 3 4.0\n", ["nonfinite"]),
            # after a title keyword of the written file (an export's "TITLE: ")
            ("fx:a.txt:L1N1=inf", b"TITLE:  Vector (inf/2 0 0) in P 4/m\n1 2 3 4.0\n", []),
            ("fx:a.txt:L1N1=inf", b"TITLE: Vector (inf/2 0 0)\n1 2 3 4.0\n", ["nonfinite"]),
        ]
        for vid, written, want in cases:
            with self.subTest(vid=vid, written=written):
                v = sweep.Variant("p", {"id": "fx"}, "a.txt", vid, lambda: job)
                got = [k for k, _ in sweep.judge(self.console, v, outcome(written={"x.int": written}), outcome())]
                self.assertEqual(got, want)

    def test_refusal_texts(self):
        # the lines of the library's and the programs' refusals, each found by the table the
        # sources make (not by the few words kept by hand)
        texts = [
            " => file a.cif, line 6, _cell_angle_beta: cell angle 190 is not between 0 and 180 degrees",
            "cell edge 0 is not a length between 0.1 and 1000 A", "cell angles 90 90 190 do not close a cell",
            " => Error writing file out.cif", "Limits of digit variable exceeded in GETNUM",
            "  !! a.hkl, line 3: F2 or sigma is not a finite number; the file is not read !!",
            "Wrong wavelength value", "! Problem to allocate memory for AF0 array: the calculation is abandoned !",
            " => The r values of the file a.gr are not equally spaced: a.gr, line 9 breaks the grid",
            "Too many reflections: about 1.2E+09 for D_MIN 0.01 (at most 5000000)",
            " ! Wrong number of background points or peaks !", " Bad Cell Parameters...",
            "Cannot start the program tjqx",
            # a message that puts a word between its fixed parts
            "    > Unknown SUPERCE\xe9\xffLL keyword !", "  ! Too many h00 reflections (max = 50) !",
        ]
        # and texts the programs print that the table lacks, kept by hand
        extra = ["Cannot read line 1 of a.txt", "Program is stopped: a.txt", "Could not open a.txt",
                 "a.txt: No such file or directory", "Failed to open a.txt", "Unexpected end of file a.txt",
                 "The file a.txt is empty",
                 # the library's text of a looping link, the system's, and the words of a bound passed
                 "The file a.txt is a link that loops", "a.txt: No space left on device",
                 "a.txt: Permission denied", "a.txt: Is a directory", "out.txt: Read-only file system",
                 "a.txt: Input/output error", "a.txt: Too many levels of symbolic links",
                 "the count 70000 exceeds 50000", "a.txt, line 3: the line is too long",
                 "a.txt: the file is too large",
                 # a message whose axis is put in at run time
                 "  ... Wrong z atomic coordinate ..."]
        for t in texts + extra:
            with self.subTest(t=t):
                if t not in extra:
                    self.assertTrue(sweep.REFUSAL.search(" ".join(t.lower().split())))
                self.assertTrue(sweep.refusal(t))
                self.assertEqual(self.kinds(self.console, outcome(output=t)), ["refused-status0"])
                self.assertEqual(self.kinds(self.console, outcome(status=1, output=t)), [])
        # lines that hold a refusal word as part of another word, or in a notice
        for t in ["error bars drawn", "the further files are not kept", "relative error in the sum 0.1",
                  "Too many reflectionsX", "m-3 and not m-3m",
                  " ! THE SEARCH STOPPED AFTER 200000000 INDEX TESTS: IT IS NOT COMPLETE !",
                  "  cannot be created because MARLOW input file has not been"]:
            with self.subTest(t=t):
                self.assertFalse(sweep.refusal(t))
        # a run that ends on a refusal does not say it finished normally
        out = "a.dat: Wrong number of points\n => Program Haulier finished normally\n"
        self.assertEqual(self.kinds(self.console, outcome(status=1, output=out)), ["refused-finished"])
        self.assertEqual(self.kinds(self.console, outcome(status=1, output=out.splitlines()[0])), [])

    def test_counts_raised_must_not_invent_rows(self):
        base = outcome(written={"p.xy": b"# x y\n10 1\n11 2\n"})
        more = outcome(written={"p.xy": b"# x y\n10 1\n11 2\n12 1.0\n"})
        self.assertEqual(self.kinds(self.console, more, base, vid="fx:a.txt:L2N1c+2"), ["invented"])
        self.assertEqual(self.kinds(self.console, more, base, vid="fx:a.txt:L2N1c*10"), ["invented"])
        self.assertEqual(self.kinds(self.console, base, base, vid="fx:a.txt:L2N1c+2"), [])
        # a lowered count may read fewer rows; other variants may well add rows
        self.assertEqual(self.kinds(self.console, more, base, vid="fx:a.txt:L2N1c-1"), [])
        self.assertEqual(self.kinds(self.console, more, base, vid="fx:a.txt:L3dup"), [])

    def test_failures_around_the_run(self):
        vid = "fx:out.cif:!devlink"
        self.assertEqual(self.kinds(self.console, outcome(), vid=vid), ["failed-write-status0"])
        self.assertEqual(self.kinds(self.console, outcome(status=1, output="out.cif: No space left"), vid=vid), [])
        o = outcome(status=1); o.device_replaced = "the device node became a regular file"
        self.assertEqual(self.kinds(self.windowed, o, vid=vid), ["device-replaced"])
        o = outcome(); o.skipped = "no normal build"
        self.assertEqual(self.kinds(self.console, o, vid="fx:*:!fiu-write"), [])
        # injected write faults that did not reach the program: its files
        # are whole, as the unvaried run wrote them; a file short or missing
        # is a failed write all the same, and the other failures are judged
        # by the status alone
        base = outcome(); base.sizes = {"out.lis": 120, "out.cif": 300}
        whole = outcome(); whole.sizes = dict(base.sizes)
        short = outcome(); short.sizes = {"out.lis": 120, "out.cif": 0}
        missing = outcome(); missing.sizes = {"out.lis": 120}
        for vid, o, want in [("fx:*:!fiu-write", whole, []), ("fx:*:!fiu-close", whole, []),
                             ("fx:*:!fiu-write", short, ["failed-write-status0"]),
                             ("fx:*:!fiu-write", missing, ["failed-write-status0"]),
                             ("fx:*:!full-write", whole, ["failed-write-status0"]),
                             ("fx:out.cif:!devlink", whole, ["failed-write-status0"])]:
            self.assertEqual(self.kinds(self.console, o, base, vid=vid), want, vid)
        # a full device in place of a file the unvaried run leaves empty
        # takes no byte: nothing can fail; an open that fails still must
        empty = outcome(); empty.sizes = {"out.lis": 120, "out.rej": 0}
        for vid, want in [("fx:out.rej:!devlink", []), ("fx:out.lis:!devlink", ["failed-write-status0"]),
                          ("fx:out.rej:!dir", ["failed-write-status0"]),
                          ("fx:out.rej:!unwritable", ["failed-write-status0"])]:
            o = outcome(); o.sizes = {"out.lis": 120}
            self.assertEqual(self.kinds(self.console, o, empty, vid=vid), want, vid)
        # a file of the user's settings folder (kept for the next run) that
        # cannot be written: status 0 is right where the run says it is not
        # remembered; silence, or a data file elsewhere, is a failed write
        said = "home/.qxz/orreq.set cannot be written (Permission denied): the last working folder is not remembered"
        for vid, o, want in [("fx:home/.qxz/orreq.set:!unwritable", outcome(output=said), []),
                             ("fx:home/.qxz/orreq.set:!unwritable", outcome(transcript="box: " + said), []),
                             ("fx:home/.qxz/orreq.set:!unwritable", outcome(), ["failed-write-status0"]),
                             # a file kept in HOME itself (Gavotte's last folder) is one too
                             ("fx:home/.gavotte_dir:!unwritable",
                              outcome(transcript="box: home/.gavotte_dir cannot be written (Permission denied): "
                                                 "the work folder is not remembered"), []),
                             ("fx:home/.gavotte_dir:!unwritable", outcome(), ["failed-write-status0"]),
                             ("fx:out.cif:!unwritable", outcome(output=said), ["failed-write-status0"])]:
            self.assertEqual(self.kinds(self.console, o, vid=vid), want, vid)
        # a run that writes without end is stopped and said so
        o = outcome(status=-9); o.runaway = True
        self.assertEqual(self.kinds(self.console, o), ["runaway-output"])
        # a stale OpenMP registration file is named for what it is
        o = outcome(status=-7); o.stale_omp = "/dev/shm/__KMP_REGISTERED_LIB_12_0"
        self.assertEqual(self.kinds(self.console, o), ["stale-omp-file"])
        self.assertEqual(self.kinds(self.console, outcome(status=-7)), ["signal"])

    def test_stale_omp_files_are_removed(self):
        import tempfile
        with tempfile.TemporaryDirectory() as d:
            dead = 2 ** 22 + 12345  # above the largest process id
            names = {f"__KMP_REGISTERED_LIB_{dead}_0": b"", f"__KMP_REGISTERED_LIB_{os.getpid()}_0": b"",
                     f"__KMP_REGISTERED_LIB_{dead + 1}_0": b"0x1-cafe", "other": b"",
                     f"__KMP_REGISTERED_LIB_{dead + 2}_0": bytes(1024)}  # sized, never written
            for n, c in names.items():
                with open(os.path.join(d, n), "wb") as f:
                    f.write(c)
            gone = [f"__KMP_REGISTERED_LIB_{dead}_0", f"__KMP_REGISTERED_LIB_{dead + 2}_0"]
            self.assertEqual(sorted(sweep.clean_stale_omp_files(d)), gone)
            self.assertEqual(sorted(os.listdir(d)), sorted(set(names) - set(gone)))

    def test_values_as_programs_show_them(self):
        cases = [("1e39", ["1.0E+39", "1e+39", "1.000000e+39", "1E39", "1.0D+39"], ["1.0E+38", "11e39", "1e390"]),
                 ("-1e30", ["-1.0E+30", "-1e30"], ["1.0E+30"]),
                 ("1e-30", ["1.0E-30"], ["1.0E+30"]),
                 # a value beyond a float, kept in one, is shown as an infinity
                 ("1e308", ["1.0E+308", "Infinity", "inf"], ["-Infinity"]),
                 ("1e30", ["1.0E+30"], ["Infinity"]),
                 # kept in a float and written with its nine digits
                 ("1e30", ["1.00000002E+30", "1.00000002e30", "1.000000020E+30"], ["1.00000003E+30", "1.00000002"]),
                 ("-1e30", ["-1.00000002E+30"], ["1.00000002E+30"]),
                 ("inf", ["Infinity", "inf", "INF"], ["-inf", "info"]),
                 ("-inf", ["-Infinity", "-inf"], ["inf"]),
                 ("nan", ["NaN", "-nan", "nan"], ["nano", "Nancy"]),
                 ("2147483648", ["2147483648", "2147483648.00"], ["21474836480"])]
        for value, shown, not_shown in cases:
            pat = __import__("re").compile(sweep.value_pattern(value), __import__("re").I)
            for t in shown:
                with self.subTest(value=value, shown=t):
                    self.assertTrue(pat.search("Cell " + t + " A"))
            for t in not_shown:
                with self.subTest(value=value, not_shown=t):
                    self.assertFalse(pat.search("Cell " + t + " A"))

    def test_windowed_value_shown_as_the_program_formats_it(self):
        refused = 'box buttons=0 icon=1 default=1 answer=1 title="Error" text="a.txt: value out of range"\n'
        t = refused + 'status window=0 part=2 text="Cell 1.0E+39"\n'
        self.assertEqual(self.kinds(self.windowed, outcome(transcript=t)), ["state-changed"])
        t = refused + 'dialog 12 title="Cell" fields: 1001="Infinity"\n'
        self.assertEqual(self.kinds(self.windowed, outcome(transcript=t), vid="fx:a.txt:L1N2=inf"), ["state-changed"])
        # 1e39, beyond a float, shown as Infinity after its refusal
        self.assertEqual(self.kinds(self.windowed, outcome(transcript=t)), ["state-changed"])
        # a value beyond every bound shown without any refusal
        t = 'status window=0 part=2 text="a = 1.0E+39"\n'
        self.assertEqual(self.kinds(self.windowed, outcome(transcript=t)), ["unrefused-shown"])
        self.assertEqual(self.kinds(self.windowed, outcome(transcript=t), vid="fx:a.txt:L1N2=0"), [])
        self.assertEqual(self.kinds(self.windowed, outcome(transcript='status window=0 part=2 text="a = 5"\n')), [])

    def test_windowed_state_changed_after_a_refusal(self):
        t = ('box buttons=0 icon=1 default=1 answer=1 title="Error" text="a.txt: value out of range"\n'
             'status window=0 part=2 text="Cell 1e39"\n')
        self.assertEqual(self.kinds(self.windowed, outcome(transcript=t)), ["state-changed"])
        t2 = t.replace('text="Cell 1e39"', 'text="Cell 5.0"')
        self.assertEqual(self.kinds(self.windowed, outcome(transcript=t2)), [])
        # a line the unvaried run shows too does not show the refused value
        t3 = ('box buttons=0 icon=1 default=1 answer=1 title="Error" text="a.txt: value out of range"\n'
              'dialog 166 title="Reading" show=modeless fields: 1595="0"\n')
        base = outcome(transcript='dialog 166 title="Reading" show=modeless fields: 1595="0"\n')
        self.assertEqual(self.kinds(self.windowed, outcome(transcript=t3), vid="fx:a.txt:L1N2=0"), ["state-changed"])
        self.assertEqual(self.kinds(self.windowed, outcome(transcript=t3), base, vid="fx:a.txt:L1N2=0"), [])
        # a windowed program that goes on after a refusal ends with status 0
        self.assertEqual(self.kinds(self.windowed, outcome(output="x: value out of range")), [])


@unittest.skipUnless(os.geteuid() == 0, "the failures around a run are set up as root")
class FailuresAroundTheRun(unittest.TestCase):
    """A shell that writes out.txt, once checking the write and once not,
    under each failure set up around it."""
    entry = {"exe": "bin/sh", "kind": "console"}

    def run_one(self, how, script):
        import tempfile
        fx = {"id": "fx", "files": {"in.txt": "text:1\n"}, "vary": ["in.txt"], "argv": ["-c", script]}
        base = outcome(); base.created = ["out.txt"]
        v = next(v for v in sweep.failure_variants("p", fx, base) if v.vid.endswith("!" + how))
        with tempfile.TemporaryDirectory() as work:
            run = os.path.join(work, "run")
            os.mkdir(run)
            o = sweep.run_variant("/", self.entry, v, run)
            kinds = [k for k, _ in sweep.judge(self.entry, v, o, base)]
            self.assertFalse(os.path.ismount(run))
        return o, kinds

    def test_each_failure_is_a_failed_write(self):
        for how in ["dir", "devlink", "unwritable", "full-open", "full-write"]:
            with self.subTest(how=how):
                o, kinds = self.run_one(how, "printf x > out.txt || exit 1")
                if o.skipped:
                    self.skipTest(o.skipped)
                self.assertEqual((o.status, kinds), (1, []), o.output)
                o, kinds = self.run_one(how, "printf x > out.txt; exit 0")
                self.assertEqual(kinds, ["failed-write-status0"], o.output)

    def test_a_scan_leaves_the_ended_program_of_another_job_to_it(self):
        # another job starts its program after a scan has begun and the program has
        # ended when the scan meets it: the scan must not wait for it, or that job's
        # wait finds no child and takes status 0 for the program's 3
        import subprocess
        import tempfile
        with tempfile.TemporaryDirectory() as run:
            p = subprocess.Popen(["/bin/sh", "-c", "exit 3"], start_new_session=True)
            while open(f"/proc/{p.pid}/stat").read().rsplit(")", 1)[-1].split()[0] != "Z":
                time.sleep(0.01)
            real = os.listdir

            def listdir(path):
                if path == "/proc":  # the other job registers its program now
                    with sweep.started_lock:
                        sweep.started_pids.add(p.pid)
                return real(path)
            try:
                with mock.patch.object(sweep.os, "listdir", listdir):
                    sweep.run_processes(run)
                self.assertEqual(p.wait(timeout=10), 3)
            finally:
                with sweep.started_lock:
                    sweep.started_pids.discard(p.pid)

    def test_a_kept_folder_holds_no_device_or_fifo(self):
        import tempfile
        with tempfile.TemporaryDirectory() as d:
            os.mknod(os.path.join(d, "full"), 0o666 | __import__("stat").S_IFCHR, os.makedev(1, 7))
            os.mkfifo(os.path.join(d, "fifo"))
            for n in ("a.txt", "sub"):
                open(os.path.join(d, n), "w").close()
            os.symlink("full", os.path.join(d, "link"))
            self.assertEqual(sorted(sweep.special_files(d, os.listdir(d))), ["fifo", "full"])

    def test_a_device_renamed_over_is_found(self):
        o, kinds = self.run_one("devlink", "printf x > .sweep-dev/t && mv .sweep-dev/t .sweep-dev/full; exit 1")
        self.assertEqual(kinds, ["device-replaced"])


class LocaleRun(unittest.TestCase):
    """A shell that writes a number, in the C locale and in a German or
    French one: bash's printf follows the locale (a decimal comma, "1.5"
    refused), dash's does not."""

    @classmethod
    def setUpClass(cls):
        import tempfile
        cls.work = tempfile.mkdtemp()
        cls.saved = sweep.locale_paths, sweep.machine_locales
        # a machine without the locales: the sweep makes them
        sweep.machine_locales = os.path.join(cls.work, "none")
        cls.made = sweep.make_locale(os.path.join(cls.work, "locale"))
        # a machine that has them (its C library finds them in this folder)
        sweep.machine_locales = os.path.join(cls.work, "locale")
        cls.machine = sweep.make_locale(os.path.join(cls.work, "unmade"))
        sweep.locale_paths = cls.made

    @classmethod
    def tearDownClass(cls):
        sweep.locale_paths, sweep.machine_locales = cls.saved
        __import__("shutil").rmtree(cls.work, True)

    def run_pair(self, shell, script, how="!locale"):
        import tempfile
        fx = {"id": "fx", "files": {"in.txt": "text:1\n"}, "vary": ["in.txt"], "argv": ["-c", script]}
        entry = {"exe": shell, "kind": "console"}
        name = sweep.LOCALES[how[1:]]
        if name not in sweep.locale_paths:
            self.skipTest(f"no {name} locale can be made here")
        outs = []
        for vid in ("fx:in.txt:orig", "fx:*:" + how):
            run = tempfile.mkdtemp(dir=self.work)
            v = sweep.Variant("p", fx, "in.txt", vid, lambda: sweep.fixture_file_bytes(fx, "in.txt"))
            outs.append(sweep.run_variant("/", entry, v, run))
        base, o = outs
        v = sweep.Variant("p", fx, "in.txt", "fx:*:" + how, None)
        return o, sweep.judge(entry, v, o, base)

    def test_a_number_that_follows_the_locale_is_found(self):
        for how in ("!locale", "!locale-fr"):
            with self.subTest(how=how):
                o, found = self.run_pair("bin/bash", "printf '%.2f\\n' 2.5 > out.txt; exit 0", how)
                self.assertEqual([k for k, _ in found], ["locale-changed"], o.output)
                self.assertIn("2,00", found[0][1])
                o, found = self.run_pair("bin/bash", "printf '%.2f\\n' 2.5 > out.txt", how)
                self.assertEqual(found[0][1], "status 1, 0 in the unvaried run")
                o, found = self.run_pair("bin/sh", "printf '%.2f\\n' 2.5 > out.txt; date +%s%N; exit 0", how)
                self.assertEqual(found, [], o.output)

    def test_digit_for_digit(self):
        # a number the locale changes, its line count and form kept
        script = 'case "$LC_ALL" in de_DE*|fr_FR*) echo "a = 2.0" > out.txt;; *) echo "a = 3.0" > out.txt;; esac'
        for how in ("!locale", "!locale-fr"):
            with self.subTest(how=how):
                o, found = self.run_pair("bin/sh", script, how)
                self.assertEqual([k for k, _ in found], ["locale-changed"], o.output)
                self.assertIn("out.txt, line 1: a = 2.0 (unvaried: a = 3.0)", found[0][1])
        # a value the date mask once took: a number of three parts, a word
        # that begins like a weekday
        for a, b in (("OG:230.5.1652", "OG:230.5.1651"), ("Friedel pairs 4", "Friedel pairs 3")):
            with self.subTest(line=a):
                o, found = self.run_pair("bin/sh", f'case "$LC_ALL" in de_DE*) echo "{a}" > out.txt;; '
                                                   f'*) echo "{b}" > out.txt;; esac')
                self.assertEqual([k for k, _ in found], ["locale-changed"], o.output)
        # what differs between two runs in the C locale too is no change of the locale
        o, found = self.run_pair("bin/sh", "echo $$ > out.txt; echo 7 >> out.txt")
        self.assertEqual(found, [], o.output)

    def test_a_locale_of_the_machine_or_made_alike(self):
        # The machine's own locale is taken as it is, another one made in the
        # sweep's folder; a run in either is judged alike.  Every run, the
        # unvaried one, its C-locale replica and the locale run, has a runtime
        # folder of its own, private to its user, so that a toolkit that says
        # so where it has none (in one locale and not another) says nothing.
        for name in sweep.LOCALES.values():
            if name in self.made:
                self.assertEqual(self.made[name], os.path.join(self.work, "locale"))
                self.assertEqual(self.machine[name], os.path.join(self.work, "locale"))
                self.assertFalse(os.path.exists(os.path.join(self.work, "unmade", name)))
        script = ('case "$LC_ALL" in C) ;; *) [ -d "$XDG_RUNTIME_DIR" ] || '
                  'echo "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to \'$TMPDIR/runtime-root\'";; esac; '
                  'stat -c "%a %u" "$XDG_RUNTIME_DIR" > out.txt; echo "$XDG_RUNTIME_DIR" >> "$HOME/../../folders"; '
                  'echo 1.5 >> out.txt')
        for paths in (self.made, self.machine):
            for how in ("!locale", "!locale-fr"):
                with self.subTest(how=how, machine=paths is self.machine), \
                        mock.patch.object(sweep, "locale_paths", paths):
                    folders = os.path.join(self.work, "folders")
                    os.path.exists(folders) and os.remove(folders)
                    o, found = self.run_pair("bin/sh", script, how)
                    self.assertEqual(found, [], o.output)
                    self.assertEqual(o.texts["out.txt"], f"700 {os.geteuid()}\n1.5\n")
                    with open(folders) as f:
                        runs = f.read().split()
                    self.assertEqual(len(set(runs)), 3, runs)  # unvaried, replica, locale run

    def test_what_each_run_makes_anew(self):
        # Runs count in a file of the test's: 0 the unvaried run, 1 the second
        # run in the C locale, 2 the locale run.  A row of values drawn at
        # random that the second C run drew alike by chance (and the locale
        # run above nought where the unvaried run drew below), beside a row
        # of its form drawn anew (a line of another form is still judged digit
        # for digit); a line naming the run's folder as a program
        # makes a name of it.
        import tempfile
        count = os.path.join(tempfile.mkdtemp(dir=self.work), "n")
        runs = f'n=$(cat {count} 2>/dev/null || echo 0); echo $((n + 1)) > {count}; '
        rows = [
            runs + 'if [ $n = 2 ]; then echo "d = 1.0"; else echo "d = -1.0"; fi > out.txt; '
                   'echo "e = -$n.0" >> out.txt; echo "cell 3.0 4.0" >> out.txt',
            runs + 'echo "by $(basename "$PWD" | tr _. " -") [run]" > out.txt; echo "cell 3.0 4.0" >> out.txt',
        ]
        for script in rows:
            with self.subTest(script=script):
                os.path.exists(count) and os.remove(count)
                o, found = self.run_pair("bin/sh", script)
                self.assertEqual(found, [], o.output)
                # the number the locale changes is still found beside them
                os.remove(count)
                o, found = self.run_pair("bin/sh", script.replace(
                    'echo "cell 3.0 4.0"', 'case "$LC_ALL" in de_DE*) echo "cell 2.0 4.0";; *) echo "cell 3.0 4.0";; esac'))
                self.assertEqual([k for k, _ in found], ["locale-changed"], o.output)
                self.assertIn("cell 2.0 4.0 (unvaried: cell 3.0 4.0)", found[0][1])


class PlantedFaults(unittest.TestCase):
    """Fake programs (shell scripts) with a fault planted on one variant of
    their input, run as the sweep runs a program, against their unvaried
    run, and judged."""
    console = {"exe": "bin/sh", "kind": "console"}
    windowed = {"exe": "bin/sh", "kind": "windowed"}
    data = b"1 2\n3 4\n"
    # the outputs of the fake program when it reads its input well
    good = 'printf "1 2\\n3 4\\n5 6\\n7 8\\n" > a.dat; printf "x\\n" > b.dat'

    def setUp(self):
        import tempfile
        self.work = tempfile.mkdtemp()
        self.addCleanup(__import__("shutil").rmtree, self.work, True)

    def fixture(self, script):
        return {"id": "fx", "files": {"in.txt": "text:" + self.data.decode()}, "vary": ["in.txt"],
                "argv": ["-c", script], **getattr(self, "extra", {})}

    def run_in(self, entry, v):
        import tempfile
        return sweep.run_variant("/", entry, v, tempfile.mkdtemp(dir=self.work))

    def judged(self, script, mut, entry=None, want_outcome=False):
        entry = entry or self.console
        fx = self.fixture(script)
        makers = dict(sweep.make_variants("fx", "in.txt", self.data, "in.txt" in fx.get("declares", []),
                                          "in.txt" in fx.get("records", [])))
        base = self.run_in(entry, sweep.Variant("p", fx, "in.txt", "fx:in.txt:orig", makers["fx:in.txt:orig"]))
        self.assertEqual(sweep.judge(entry, sweep.Variant("p", fx, "in.txt", "fx:in.txt:orig", None), base, None),
                         [], base.output)
        if mut.startswith("!"):
            v = next(v for v in sweep.failure_variants("p", fx, base) if v.vid.endswith(":" + mut))
        else:
            v = sweep.Variant("p", fx, "in.txt", "fx:in.txt:" + mut, makers["fx:in.txt:" + mut])
        o = self.run_in(entry, v)
        orig = sweep.Variant("p", fx, "in.txt", "fx:in.txt:orig", makers["fx:in.txt:orig"])
        kinds = [k for k, _ in sweep.judged_against(entry, v, o, base, lambda: self.run_in(entry, orig))]
        return (kinds, o) if want_outcome else kinds

    def planted(self, fault, good=None):
        """A program that does `fault` where its input has CR line ends."""
        return f'if grep -q "$(printf "\\r")" in.txt; then {fault}; else {good or self.good}; fi'

    def test_faults_on_a_variant_that_must_read_as_the_file(self):
        rows = [
            # the second output missing; no output at all
            ('printf "1 2\\n3 4\\n5 6\\n7 8\\n" > a.dat', ["output-missing"]),
            (":", ["output-missing"]),
            # status 1 with not a word
            ("exit 1", ["silent-failure"]),
            # status 1 leaving a file with NaN, or half of the unvaried run's file
            ('printf "1 nan\\n" > a.dat; echo "in.txt: Wrong number of values"; exit 1', ["nonfinite"]),
            ('printf "1 2\\n3 4\\n" > a.dat; echo "in.txt: Wrong number of values"; exit 1', ["cut-short"]),
            # status 0 and a data file cut at a line end (and inside one)
            ('printf "1 2\\n3 4\\n" > a.dat; printf "x\\n" > b.dat', ["cut-short"]),
            ('printf "1 2\\n3 4\\n5" > a.dat; printf "x\\n" > b.dat', ["cut-short"]),
            # asterisk fields glued to the field before
            ('printf "1 2\\n3 100.00***\\n5 6\\n7 8\\n" > a.dat; printf "x\\n" > b.dat', ["asterisks"]),
            ('printf "1 2\\n3 100.00**\\n5 6\\n7 8\\n" > a.dat; printf "x\\n" > b.dat', ["asterisks"]),
            # a step told as not done for want of a value the file lost (the
            # calculator's "keyword mandatory"): the output missing is told
            ('printf "1 2\\n3 4\\n5 6\\n7 8\\n" > a.dat; echo "  !! WAVE keyword mandatory for the Rint '
             'calculation procedure !!"', []),
            ('printf "1 2\\n3 4\\n5 6\\n7 8\\n" > a.dat; echo " WAVE parameter is a mandatory parameter '
             'for this calculation !"', []),
            ('printf "1 2\\n3 4\\n5 6\\n7 8\\n" > a.dat; echo " mandatory keywords: CELL, WAVE"',
             ["output-missing"]),
            # the same outputs, or a refusal: no finding
            (self.good, []),
            ('echo "in.txt, line 1: Wrong number of values"; exit 1', []),
        ] + [(self.good + f'; echo "{t}"', ["refused-status0"])
             for t in ("Cannot read line 1 of in.txt", "Program is stopped: in.txt", "Could not open in.txt",
                       "in.txt: No such file or directory", "Failed to open in.txt",
                       "Unexpected end of file in.txt", "The file in.txt is empty")]
        for fault, want in rows:
            with self.subTest(fault=fault):
                self.assertEqual(self.judged(self.planted(fault), "crlf"), want)
        # a run at a prompt that tells a refused keyword and goes on (status 0): its
        # refusal, a message that puts the keyword between its words, explains the
        # shorter file; the same run without it is found
        prompt = dict(self.console, ends=False)
        cut = 'printf "1 2\\n3 4\\n" > a.dat; printf "x\\n" > b.dat; echo "    > Unknown %s keyword !"'
        for told, want in [("SUPERCE..LL", []), ("FOO", []), ("", ["cut-short"])]:
            with self.subTest(told=told):
                self.assertEqual(self.judged(self.planted(cut % told), "crlf", prompt), want)
        # a value that gives fewer lines (a count of 0) with status 0 says why: the
        # file cut and the one missing are findings
        self.assertEqual(self.judged('grep -q "^0" in.txt && printf "1 2\\n" > a.dat || { %s; }' % self.good,
                                     "L1N1=0"), ["cut-short", "output-missing"])

    def test_a_value_variant_that_loses_an_output(self):
        prompt = dict(self.console, ends=False)
        word = '; echo " ! Wrong number of values in in.txt"'
        cut = 'printf "1 2\\n3 4\\n" > a.dat; printf "x\\n" > b.dat'
        rows = [
            # an output the unvaried run writes missing, no output at all, a file cut at a line end
            ("L1N1=0", self.console, 'printf "1 2\\n3 4\\n5 6\\n7 8\\n" > a.dat', ["output-missing"]),
            ("L1N1=-1", self.console, ":", ["output-missing"]),
            ("L1N1=1e30", self.console, cut, ["cut-short"]),
            # said in words of the refusal table (at a prompt that goes on), told, or refused
            ("L1N1=0", prompt, ":" + word, []),
            ("L1N1=1e30", prompt, cut + word, []),
            ("L1N1=0", self.console, 'printf "1 2\\n3 4\\n5 6\\n7 8\\n" > a.dat; '
                                     'echo "no DAT file is created"', []),
            ("L1N1=0", self.console, ":" + word + "; exit 1", []),
            # the file cut or a line cut in half: fewer lines may be right, a file less is told
            ("head1", self.console, cut, []),
            ("head1", self.console, 'printf "1 2\\n" > a.dat', ["output-missing"]),
            ("L2half", self.console, ":", ["output-missing"]),
            ("empty", prompt, ":" + word, []),
        ]
        for mut, entry, fault, want in rows:
            with self.subTest(mut=mut, fault=fault, ends=entry.get("ends")):
                script = f'printf "1 2\\n3 4\\n" | cmp -s - in.txt && {{ {self.good}; }} || {{ {fault}; }}'
                self.assertEqual(self.judged(script, mut, entry), want)
        # an output whose name carries a value of the input (a fit's range,
        # "nacl-100-800.pik") written under the value the variant put there is
        # no output missing; another name, or one of other letters, is
        named = self.good + '; printf "x\\n" > r-1-800.out'
        for fault, want in [(self.good + '; printf "x\\n" > r-0-800.out', []),
                            (self.good + '; printf "x\\n" > r--1-80.out', []),
                            (self.good + '; printf "x\\n" > r.out', ["output-missing"]),
                            (self.good + '; printf "x\\n" > s-0-800.out', ["output-missing"])]:
            with self.subTest(named=fault):
                script = f'printf "1 2\\n3 4\\n" | cmp -s - in.txt && {{ {named}; }} || {{ {fault}; }}'
                self.assertEqual(self.judged(script, "L1N1=0", self.console), want)

    def test_a_stored_form_keeps_the_answer(self):
        # a fake program that gives another answer when its input is not
        # byte for byte the fixture: each form of storing the same text
        self.data = b"# rutile\n1 2\n3 4\n"
        same = 'printf "# rutile\\n1 2\\n3 4\\n" | cmp -s - in.txt'
        changed = 'printf "1 2\\n3 5\\n5 6\\n7 8\\n" > a.dat; printf "x\\n" > b.dat'
        drawn = 'printf "1 2\\n3 4\\n5 6\\n7 %s\\n" $(date +%N) > a.dat; printf "x\\n" > b.dat'
        rows = [
            (changed, ["answer-changed"]),
            # a number on the screen only, another status, a file more
            (self.good + '; echo "restraints read: 2"', ["answer-changed"]),
            ('echo "done"; exit 2', ["answer-changed"]),
            (self.good + '; printf "y\\n" > c.dat', ["answer-changed"]),
            # the answer kept; a refusal; a fallback said with the file and line, in
            # words that say the value was not taken or was replaced
            (self.good, []),
            ('echo "in.txt, line 1: Wrong number of values"; exit 1', []),
            (changed + '; echo "in.txt, line 2: the second value is not read: 5 is used"', []),
            (changed + '; echo "in.txt, line 2: the intensity is ignored"', []),
            # a notice of the file's line that says no value was replaced, or that
            # a byte-order mark was passed over, excuses nothing
            (changed + '; echo "in.txt, line 1: a byte-order mark read as a blank"', ["answer-changed"]),
            (changed + '; echo "in.txt, line 1: a byte-order mark is ignored"', ["answer-changed"]),
            (changed + '; echo "in.txt, line 2: 3 values"', ["answer-changed"]),
            # a run that ends with status 1 on a line of its own naming the file's
            # line refused it, whatever its words ("a pasted character ...")
            ('echo "file in.txt, line 1: a pasted character U+2009 in the numbers"; exit 1', []),
            # but not with status 0, nor a line that names no line of the file
            (changed + '; echo "file in.txt, line 1: a pasted character U+2009 in the numbers"', ["answer-changed"]),
            ('echo "in.txt: a pasted character"; exit 1', ["answer-changed"]),
        ]
        for mut in ("bom", "crlf", "cr", "noeol", "blankend", "L1commentlatin1", "L1commentutf8", "utf16",
                    "eof1a", "noeol1a"):
            for fault, want in rows:
                with self.subTest(mut=mut, fault=fault):
                    good = self.good + ('; echo "restraints read: 3"' if "restraints" in fault else "")
                    script = f"if {same}; then {good}; else {fault}; fi"
                    self.assertEqual(self.judged(script, mut), want)
        # a value that differs between two unvaried runs (a time, a draw) is no change;
        # a changed number beside it still is
        self.assertEqual(self.judged(drawn, "bom"), [])
        self.assertEqual(self.judged(f"if {same}; then {drawn}; else {drawn}; echo 'a = 1'; fi", "bom"),
                         ["answer-changed"])
        # rows drawn at random, one of which the second unvaried run drew alike by
        # chance (runs count in a file: the unvaried run, the variant, the second one)
        count = os.path.join(self.work, "n")
        rows = (f'n=$(cat {count} 2>/dev/null || echo 0); echo $((n + 1)) > {count}; '
                'case $n in 0) r="10 20";; 1) r="11 21";; *) r="10 22";; esac; set -- $r; '
                'printf "1 %s\\n2 %s\\n" $1 $2 > a.dat')
        self.assertEqual(self.judged(rows, "bom"), [])
        # a title kept as given, the pasted character in it, is no number read
        self.data = b"# rutile 300 K\n1 2\n3 4\n"
        title = 'head -n 1 in.txt > t.dat; ' + self.good
        self.assertEqual(self.judged(title, "L1N1^O0"), [])
        self.assertEqual(self.judged(title + "; echo 'a = 3'", "L1N1^O0"), [])
        titled = 'printf "# rutile 300 K\\n1 2\\n3 4\\n" | cmp -s - in.txt'
        self.assertEqual(self.judged(f"if {titled}; then {title}; else {title}; echo 'a = 3'; fi", "L2N1^angstrom"),
                         ["answer-changed"])
        # a number changed in the file that holds the copied title (the title set
        # aside in the second unvaried run's lines too)
        beside = '{ head -n 1 in.txt; echo "a = %s"; } > t.dat; ' + self.good
        self.assertEqual(self.judged(f"if {titled}; then {beside % 3}; else {beside % 4}; fi", "L1N1^O0"),
                         ["answer-changed"])
        # a title written anew in the program's own form, the pasted character
        # left out (as the unvaried run writes it, a line of its input), is the
        # same answer; one whose number it read otherwise is not
        anew = 'printf "# rutile %s K\\n" > t.dat; ' + self.good
        for mut in ("L1N1^O0", "L1N1^shy", "L1N1^thinsp", "L1N1^degree"):
            with self.subTest(mut=mut):
                self.assertEqual(self.judged(f"if {titled}; then {anew % 300}; else {anew % 300}; fi", mut), [])
                self.assertEqual(self.judged(f"if {titled}; then {anew % 300}; else {anew % 30}; fi", mut),
                                 ["answer-changed"])
        # a title copied with " Å" in it: the byte 0x85 of its UTF-8 ends no line
        self.data = b"# rutile 300 K 2 GPa 5 h 7 d\n1 2\n3 4\n"
        self.assertEqual(self.judged(title, "L1N2^angstrom"), [])
        # a word of the line copied with the pasted character in it (a version
        # "20l2/1" into a header line): a copy; read otherwise, or beside another
        # number changed on the line, it is found
        self.data = b"SCALING Version 2012/1\n1 2\n3 4\n"
        word = 'v=$(head -n 1 in.txt | cut -d" " -f3); echo "# . HKL file (Version %s) : %s" > t.dat; ' + self.good
        versioned = 'printf "SCALING Version 2012/1\\n1 2\\n3 4\\n" | cmp -s - in.txt'
        for v, n, want in [("$v", "4", []), ("20/1", "4", ["answer-changed"]), ("$v", "5", ["answer-changed"])]:
            with self.subTest(version=v, n=n):
                script = f"if {versioned}; then {word % ('$v', 4)}; else {word % (v, n)}; fi"
                self.assertEqual(self.judged(script, "L1N1^l1"), want)
        # the same copy in a record padded to its width (fewer blanks after the
        # word of more bytes): a copy; another number of the record changed: found
        padded = ('v=$(head -n 1 in.txt | cut -d" " -f3); printf "! Version : %%-40s %s\\n" "$v" > t.dat; '
                  + self.good)
        for n, want in [("4", []), ("5", ["answer-changed"])]:
            with self.subTest(padded=n):
                script = f"if {versioned}; then {padded % 4}; else {padded % n}; fi"
                self.assertEqual(self.judged(script, "L1N1^shy"), want)
        # a title kept without its keyword, in capitals, after a word of the program's
        self.data = b"TITLE rutile k=(0.5,0,0.5) 300 K\n1 2\n3 4\n"
        kept = ('t=$(head -n 1 in.txt | cut -c7- | tr a-z A-Z); echo "=> Title: $t" > t.dat; ' + self.good)
        for mut in ("L1N3^O0", "L1N4^shy", "L1N3^degree", "L1N2^angstrom"):
            with self.subTest(mut=mut):
                self.assertEqual(self.judged(kept, mut), [])

    def test_pasted_characters_keep_the_answer(self):
        # a reader that takes a pasted character for the end of a number (U+2212 minus
        # read as nothing: 4 for -4), said or not
        self.data = b"1 -2\n3 41\n"
        same = 'printf "1 -2\\n3 41\\n" | cmp -s - in.txt'
        changed = 'printf "1 2\\n3 4\\n5 6\\n7 9\\n" > a.dat; printf "x\\n" > b.dat'
        muts = [v.split(":")[2] for v, _ in sweep.make_variants("fx", "in.txt", self.data) if "^" in v]
        self.assertEqual({m.split("^")[1] for m in muts}, set(sweep.PASTED) - {"O0"})
        for mut in muts:
            for fault, want in [(changed, ["answer-changed"]), (self.good, []),
                                (changed + '; echo "in.txt, line 1: a character that is no digit read as a blank"',
                                 ["answer-changed"]),
                                (changed + '; echo "in.txt, line 1: the value 4 is not read, 0 used instead"', []),
                                ('echo "in.txt, line 1: 4\\342 is not a number"; exit 1', [])]:
                with self.subTest(mut=mut, fault=fault):
                    self.assertEqual(self.judged(f"if {same}; then {self.good}; else {fault}; fi", mut), want)

    def test_fewer_records_after_a_value_taken(self):
        # a value a reader may take (an index of 0 or -1, a real of 1e-30) may rightly
        # give other records and fewer: records left out before the last one, or
        # sorted into another data file, are no cut; after a value beyond every
        # bound they tell the value taken without a word
        left_out = 'printf "3 4\\n5 6\\n7 8\\n" > a.dat; printf "x\\n" > b.dat'
        elsewhere = 'printf "1 2\\n3 4\\n5 6\\n" > a.dat; printf "x\\n7 8\\n" > b.dat'
        rows = [(left_out, []), (elsewhere, []),
                # the first lines alone, the same or with other digits, a new data file
                # beside them, a file ending inside a line or in NUL bytes: cut
                ('printf "1 2\\n3 4\\n" > a.dat; printf "x\\n" > b.dat', ["cut-short"]),
                ('printf "1 9\\n3 9\\n" > a.dat; printf "x\\n" > b.dat', ["cut-short"]),
                # a field of the last line alike with a later record by chance; another
                # file grown by more lines than this one lost (a map of another size)
                ('printf "1 2\\n9 8\\n" > a.dat; printf "x\\n" > b.dat', ["cut-short"]),
                ('printf "1 2\\n3 4\\n5 6\\n" > a.dat; printf "x\\ny\\nz\\n" > b.dat', ["cut-short"]),
                ('printf "1 2\\n3 4\\n5 6\\n" > a.dat; printf "x\\n" > b.dat; printf "7 8\\n" > c.dat',
                 ["cut-short"]),
                ('printf "1 2\\n3 4\\n5" > a.dat; printf "x\\n" > b.dat', ["cut-short"]),
                ('printf "1 2\\n3 4\\n" > a.dat; head -c 64 /dev/zero >> a.dat; printf "x\\n" > b.dat',
                 ["cut-short"])]
        for mut in ("L1N1=0", "L1N1=-1", "L1N1=1e-30", "L1N1=1e30", "L1N1=2147483648"):
            for fault, want in rows:
                if mut in ("L1N1=1e30", "L1N1=2147483648") and fault in (left_out, elsewhere):
                    want = ["cut-short"]
                with self.subTest(mut=mut, fault=fault):
                    script = f'printf "1 2\\n3 4\\n" | cmp -s - in.txt && {{ {self.good}; }} || {{ {fault}; }}'
                    self.assertEqual(self.judged(script, mut), want)
        # the whole file with NUL bytes after it, whatever the variant
        self.assertEqual(self.judged(self.planted(self.good + "; head -c 64 /dev/zero >> a.dat"), "crlf"),
                         ["cut-short"])
        # a reflection given the indices of another (its first three numbers, 1e-30 as
        # the index 0) is merged with it: a record fewer is right; given indices no other
        # line has, or a value beyond every bound, the first records alone are a cut
        self.data = b"1 1 0 55\n0 1 0 77\n2 0 0 9\n"
        fewer = ('printf "1 1 0 55\\n0 1 0 77\\n2 0 0 9\\n" | cmp -s - in.txt && '
                 '{ printf "1 2\\n3 4\\n5 6\\n" > a.dat; printf "x\\n" > b.dat; } || '
                 '{ printf "1 2\\n3 4\\n" > a.dat; printf "x\\n" > b.dat; }')
        for mut, want in [("L1N1=0", []), ("L1N1=1e-30", []), ("L1N2=0", ["cut-short"]),
                          ("L1N4=0", ["cut-short"]), ("L1N1=1e30", ["cut-short"]), ("L3N1=0", ["cut-short"])]:
            with self.subTest(merged=mut):
                self.assertEqual(self.judged(fewer, mut), want)

    def test_outputs_under_the_name_a_cut_line_gives(self):
        # the line naming the outputs cut in half: the run writes them under the
        # name it gives ("Code of the output file: res", or the file's name)
        self.data = b"OUTFILresults_long\n1 2\n"
        name = 'n=$(head -n 1 in.txt | cut -c7-); '
        rows = [('echo " => Code of the output file: $n"; printf "1 2\\n" > "$n.dat"', []),
                ('printf "1 2\\n" > "$n.dat"; echo "viewer started on $n.dat"', []),
                # not said, or said of a file of another extension: lost
                ('printf "1 2\\n" > "$n.dat"', ["output-missing"]),
                ('echo " => Code of the output file: $n"; [ "$n" = results_long ] && e=dat || e=txt; '
                 'printf "1 2\\n" > "$n.$e"', ["output-missing"])]
        for fault, want in rows:
            with self.subTest(fault=fault):
                self.assertEqual(self.judged(name + fault + '; printf "x\\n" > b.dat', "L1half"), want)

    def test_outputs_a_cut_job_does_not_ask_for(self):
        # the job's last line asks for a peak search: a job cut before that line,
        # which the fixture names as the one asking for its file, does not ask for
        # it; a cut excuses no output whose asking line the fixture does not name,
        # nor one whose line the cut job still holds (whatever the screen says)
        self.data = b"1 2\n3 4\nscan 4\n"
        listing = dict(self.console, listings=["*.lst"])
        asks = 'grep -q "^scan" in.txt'
        named = f'if {asks}; then printf "p\\n" > p.dat; echo "Peaks Data: p.dat"; fi'
        listed = (f'if {asks}; then printf "p\\n" > p.dat; echo "Peaks Data: p.dat" > job.lst; '
                  'else echo "no peaks" > job.lst; fi')
        rows = [
            (self.console, {"p.dat": "scan"}, named, "head2", []),
            (listing, {"p.dat": "scan"}, listed, "head2", []),
            (self.console, {"p.dat": "scan"}, named, "L3half", []),
            (self.console, {"*.dat": "scan"}, named, "empty", []),
            (self.console, {}, named, "head2", ["output-missing"]),
            (listing, {}, listed, "head2", ["output-missing"]),
            (self.console, {"p.dat": "3 4"}, named, "head2", ["output-missing"]),
            (self.console, {"q.dat": "scan"}, named, "head2", ["output-missing"]),
            # still named, not written; or not named after a value changed: lost
            (self.console, {}, f'if {asks}; then printf "p\\n" > p.dat; fi; echo "Peaks Data: p.dat"', "head2",
             ["output-missing"]),
            (self.console, {"p.dat": "1 2"},
             'if grep -q "^1" in.txt; then printf "p\\n" > p.dat; echo "Peaks Data: p.dat"; fi',
             "L1N1=0", ["output-missing"]),
        ]
        for entry, asked, fault, mut, want in rows:
            with self.subTest(fault=fault, mut=mut, asks=asked):
                self.extra = {"asks": asked}
                self.assertEqual(self.judged(self.good + "; " + fault, mut, entry), want)

    def test_a_file_cut_inside_a_line(self):
        rows = [('printf "1 2\\n3 4\\n5 6\\n7 8\\n" > a.dat', ["output-missing"]),  # a file less, not a word
                ('printf "1 2\\n3 4\\n5" > a.dat; printf "x\\n" > b.dat', ["cut-short"]),  # a data file cut
                ('printf "1 2\\n3 nan\\n" > a.dat; printf "x\\n" > b.dat', ["nonfinite"]),
                # fewer lines, or a file less that is told, are right
                ('printf "1 2\\n" > a.dat; printf "x\\n" > b.dat', []),
                ('printf "1 2\\n" > a.dat; echo "in.txt: unexpected end of file at line 2"; exit 1', [])]
        for fault, want in rows:
            with self.subTest(fault=fault):
                script = f'printf "1 2\\n3 4\\n" | cmp -s - in.txt && {{ {self.good}; }} || {{ {fault}; }}'
                self.assertEqual(self.judged(script, "cut1"), want)

    def test_an_output_named_as_an_input(self):
        # a listing written to the file named on the command line, or at a prompt
        careless = 'read name; printf "listing\\n" > "${1:-$name}"; ' + self.good
        careful = ('read name; n=${1:-$name}; [ "$n" = in.txt ] && { echo "The output file $n would replace '
                   'the input file in.txt"; exit 1; }; printf "listing\\n" > "$n"; ' + self.good)
        for named in ({"input": "in.txt", "argv": ["-c", "{script}", "sh", "in.txt"]},
                      {"input": "in.txt", "stdin": "in.txt\n"}):
            for script, want in [(careless, ["input-destroyed"]), (careful, [])]:
                with self.subTest(named=named, script=script):
                    fx = dict(self.fixture(script), stdin="out.lst\n",
                              output_as_input=[dict(named, argv=[a.replace("{script}", script)
                                                                 for a in named.get("argv", [])])
                                               if "argv" in named else named])
                    base = self.run_in(self.console, sweep.Variant("p", fx, "in.txt", "fx:in.txt:orig",
                                                                   lambda: self.data))
                    v = next(v for v in sweep.failure_variants("p", fx, base) if "!output-as-input-1" in v.vid)
                    o = self.run_in(self.console, v)
                    self.assertEqual([k for k, _ in sweep.judge(self.console, v, o, base)], want, o.output)

    def test_a_folder_of_the_program_read_only(self):
        # settings that cannot be kept: a run that then does nothing, or says so and goes on
        for how, folder, env in (("!readonly-settings", '"$HOME/.qxz"', {}),
                                 ("!readonly-folder", '"$PROG"', {"PROG": "{run}/suite"})):
            write = f'mkdir -p {folder} 2>/dev/null; printf "s\\n" > {folder}/p.set 2>/dev/null'
            for script, want in [(write + " || exit 0; " + self.good, ["answer-changed"]),
                                 (write + ' || echo "the settings are not remembered"; ' + self.good, []),
                                 # (a line shown with a UTF-8 "Å" is one line, its 0x85 no line end)
                                 ('echo "cell 5.1 \303\205 90"; ' + write + ' || echo "the settings are not '
                                  'remembered"; ' + self.good, [])]:
                with self.subTest(how=how, script=script):
                    fx = dict(self.fixture(script), env=env)
                    base = self.run_in(self.console, sweep.Variant("p", fx, "in.txt", "fx:in.txt:orig",
                                                                   lambda: self.data))
                    self.assertIn(folder.strip('"').replace("$HOME", "home").replace("$PROG", "suite") + "/p.set",
                                  base.created)
                    v = next(v for v in sweep.failure_variants("p", fx, base) if v.vid.endswith(how))
                    o = self.run_in(self.console, v)
                    self.assertEqual([k for k, _ in sweep.judge(self.console, v, o, base)], want,
                                     (o.output, sweep.judge(self.console, v, o, base)))
        # a fixture with no program folder has no such run
        base = outcome(); base.created = ["a.dat"]
        self.assertFalse(any(v.vid.endswith("!readonly-folder")
                             for v in sweep.failure_variants("p", self.fixture(":"), base)))

    def test_structure_of_a_keyword_job_read_back(self):
        # a structure file written from a keyword job (no structure input:
        # the CELL, SPGR and ATOM lines of a job file) carries the job's
        # values as the calculator shows them read ("> CELL PARAMETERS:",
        # "> ATOM:"): an x written 0.10001 for the job's 0.1, a cell edge
        # other, an atom fewer, are values read back otherwise
        import tempfile
        reader = {"exe": "bin/sh", "kind": "console"}
        readers = [("*.cif", {"program": "r", "argv": ["-c", "cat {file}"]})]
        job = "CELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\nATOM Na1 Na 0.1 0 0 0.5 1\nCREATE_CIF\n"
        said = ("echo '    > CELL PARAMETERS:      5.64000     5.64000     5.64000    90.00000    90.00000    90.00000'; "
                "echo '    > ATOM: NA1       NA  0.100000  0.000000  0.000000  0.500000   1.0000      m =  24'; ")
        # (the file's atom-site loop, whose fields give the decimals written,
        # and the reader's table of what it read)
        shown = ("_cell_length_a %s\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                 "_atom_site_fract_z\n_atom_site_occupancy\n%s\n\n"
                 "   . CELL:  %s  5.6400  5.6400  90.0000  90.0000  90.0000\n"
                 "          x         y         z       Occ(%%)  Mult  Ueq\n"
                 "%s\n")
        site, row = "NA1 %s 0.00000 0.00000 1.00000", "   NA1  Na  %s  0.00000  0.00000  1.00000  24  0.00633"
        for written, want in [(shown % ("5.6400", site % "0.10000", "5.6400", row % "0.10000"), []),
                              (shown % ("5.6400", site % "0.10001", "5.6400", row % "0.10001"),
                               ["round-trip-changed"]),
                              (shown % ("5.6410", site % "0.10000", "5.6410", row % "0.10000"),
                               ["round-trip-changed"]),
                              (shown % ("5.6400", "", "5.6400", ""), ["round-trip-changed"]),
                              # the job gives its values exactly: the cell's
                              # fifth decimal, which the reader's four do not
                              # show, is judged as written
                              (shown % ("5.64001", site % "0.10000", "5.6400", row % "0.10000"),
                               ["round-trip-changed"]),
                              (shown % ("5.640000", site % "0.100000", "5.6400", row % "0.10000"), []),
                              (shown % ("5.6400", site % "0.100001", "5.6400", row % "0.10000"),
                               ["round-trip-changed"])]:
            with self.subTest(written=written):
                fx = {"id": "fx", "files": {"job.qbf": "text:" + job}, "vary": ["job.qbf"],
                      "argv": ["-c", said + "cat > out.cif << 'EOF'\n" + written + "EOF\n"]}
                v = sweep.Variant("r", fx, "job.qbf", "fx:job.qbf:orig", lambda: job.encode())
                run = tempfile.mkdtemp(dir=self.work)
                o = sweep.run_variant("/", self.console, v, run)
                o.read_back = sweep.read_back("/", {"r": reader}, readers, o, run, self.work, "r", fx)
                kinds = [k for k, _ in sweep.judge(self.console, v, o, None) if k != "fixture-unread"]
                self.assertEqual(kinds, want, o.read_back)

    def test_data_files_read_back_by_the_suite(self):
        # a reader of the suite that refuses a line without a 2, a listing it would refuse too
        import tempfile
        reader = {"exe": "bin/sh", "kind": "console"}
        readers = [("*.dat", {"program": "r", "argv": ["-c", "grep -q 2 {file} || "
                                                             "{ echo '{file}: Wrong number of values'; exit 1; }"]}),
                   ("*.lst", {"program": "r", "argv": ["-c", "exit 1"]})]
        entry = dict(self.console, listings=["*.lst"])
        for script, want in [('printf "1 2\\n" > a.dat; echo x > a.lst', []),
                             ('printf "1 3\\n" > a.dat', ["round-trip-refused"]),
                             ('mkdir -p w; printf "1 3\\n" > w/a.dat', ["round-trip-refused"]),
                             ('printf "1 3\\n" > a.dat; echo "in.txt: Wrong number of values"; exit 1', []),
                             # the files written with it are beside it, as the user has them
                             ('printf "1 b.dat\\n" > a.dat; printf "2\\n" > b.dat',
                              ["round-trip-refused"]),
                             ]:
            with self.subTest(script=script):
                fx = self.fixture(script)
                v = sweep.Variant("p", fx, "in.txt", "fx:in.txt:orig", lambda: self.data)
                run = tempfile.mkdtemp(dir=self.work)
                o = sweep.run_variant("/", entry, v, run)
                o.read_back = sweep.read_back("/", {"r": reader}, readers, o, run, self.work)
                kinds = [k for k, _ in sweep.judge(entry, v, o, None) if k != "fixture-unread"]
                self.assertEqual(kinds, want, o.read_back)
        # the values a structure file carries over from the run's input, as the
        # reader shows them read (its cell and table of atoms), read back
        # otherwise: an occupancy divided by the first atom's, an atom fewer, a
        # cell rounded; within the decimals shown (a U of four decimals written as
        # its Ueq) they are alike, and a file of no structure carries none
        shown = ("_cell_length_a 5.6393\n   . CELL:  5.6393  5.6393  %s  90.0000  90.0000  90.0000\n"
                 "          x         y         z       Occ(%%)  Mult  Ueq\n"
                 "   BA1  Ba  0.00000  0.00000  0.00000  %s  1  0.00500\n"
                 "   TI1  Ti  0.50000  0.50000  0.48200  1.00000  1  %s\n")
        cif = shown % ("4.0100", "0.90000", "0.01970")
        readers = [("*.cif", {"program": "r", "argv": ["-c", "cat {file}"]})]
        for written, want in [(cif, []), (shown % ("4.0100", "0.90000", "0.01965"), []),
                              (shown % ("4.0100", "1.00000", "0.01970"), ["round-trip-changed"]),
                              (shown % ("4.0000", "0.90000", "0.01970"), ["round-trip-changed"]),
                              (cif.rsplit("   TI1", 1)[0], ["round-trip-changed"]),
                              (shown % ("4.0100", "0.90000", "0.02970"), ["round-trip-changed"]),
                              # (an atom written with anisotropic U's, whose U is their
                              # Ueq: the input's isotropic value beside its betas is none)
                              (shown % ("4.0100", "0.90000", "0.02970") + "TI1 Ti 0.5 0.5 0.482 0.0297 Uani 1\n",
                               []),
                              ("data_empty\n", [])]:
            with self.subTest(written=written):
                fx = {"id": "fx", "files": {"in.cif": "text:" + cif}, "vary": ["in.cif"],
                      "argv": ["-c", "cat > out.cif << 'EOF'\n" + written + "EOF\n"]}
                v = sweep.Variant("p", fx, "in.cif", "fx:in.cif:orig", lambda: cif.encode())
                run = tempfile.mkdtemp(dir=self.work)
                o = sweep.run_variant("/", entry, v, run)
                o.read_back = sweep.read_back("/", {"r": reader}, readers, o, run, self.work, "p", fx)
                kinds = [k for k, _ in sweep.judge(entry, v, o, None) if k != "fixture-unread"]
                self.assertEqual(kinds, want, o.read_back)
                # (after a varied run, whose values are not the fixture's, the file is read for a refusal only)
                self.assertEqual(sweep.read_back("/", {"r": reader}, readers, o, run, self.work, "p", fx,
                                                 only={"out.cif"}), [])
        # each atom's label and species as the input names them: a label one
        # character short, another species, two atoms under one label are
        # found; a label the writer lists as renamed on its screen is the
        # name it lists
        # (the renames listed are those of the SHELX names: a CIF keeps the label)
        renames = ("echo '        . labels renamed (a SHELX name holds 4 characters, one for each atom):'; "
                   "echo '          BA1 -> BA9'; ")
        named = readers + [("*.ins", {"program": "r", "argv": ["-c", "cat {file}"]})]
        for said, out, written, want in [
                ("", "out.cif", cif, []),
                ("", "out.cif", cif.replace("   BA1  Ba", "   BA   Ba"), ["round-trip-changed"]),
                ("", "out.ins", cif.replace("   BA1  Ba", "   BA   Ba"), ["round-trip-changed"]),
                ("", "out.cif", cif.replace("   BA1  Ba", "   BA1  Sr"), ["round-trip-changed"]),
                ("", "out.cif", cif.replace("   TI1  Ti", "   BA1  Ti"), ["round-trip-changed"]),
                (renames, "out.ins", cif.replace("   BA1  Ba", "   BA9  Ba"), []),
                (renames, "out.ins", cif, ["round-trip-changed"]),
                (renames, "out.cif", cif.replace("   BA1  Ba", "   BA9  Ba"), ["round-trip-changed"])]:
            with self.subTest(said=said, out=out, written=written):
                fx = {"id": "fx", "files": {"in.cif": "text:" + cif}, "vary": ["in.cif"],
                      "argv": ["-c", said + f"cat > {out} << 'EOF'\n" + written + "EOF\n"]}
                v = sweep.Variant("p", fx, "in.cif", "fx:in.cif:orig", lambda: cif.encode())
                run = tempfile.mkdtemp(dir=self.work)
                o = sweep.run_variant("/", entry, v, run)
                o.read_back = sweep.read_back("/", {"r": reader}, named, o, run, self.work, "p", fx)
                kinds = [k for k, _ in sweep.judge(entry, v, o, None) if k != "fixture-unread"]
                self.assertEqual(kinds, want, o.read_back)
        # the space group read back (the reader's list of its operators, its
        # centring and its centre), as a set of operators, that of the input:
        # a subgroup's symbol (no centre, or a centring lost) is found; the
        # same group whose list shows the other operator of a pair is alike
        group = ("   => SYMM(  1): %s   => SYMM(  2): -x,y+1/2,-z+1/2\n"
                 "     .           Lattice type:   %s\n   =>          Centrosymmetry: %s\n")
        centric = group % ("x,y,z", "P: { 000 }", "Centric (-1 at origin)")
        grouped = [("*.cif", {"program": "r", "argv": ["-c", "cat {file}"], "group": ["-c", "cat {file}"]})]
        for written, want in [(cif + centric, []),
                              (cif + group % ("-x,-y,-z", "P: { 000 }", "Centric (-1 at origin)"), []),
                              (cif + group % ("x,y,z", "P: { 000 }", "Acentric"), ["round-trip-changed"]),
                              (cif + group % ("x,y,z", "C: { 000; 1/2 1/2 0 }+", "Centric (-1 at origin)"),
                               ["round-trip-changed"]),
                              (cif + "   => SYMM(  1): x,y,z\n     .           Lattice type:   P: { 000 }\n"
                               "   =>          Centrosymmetry: Centric (-1 at origin)\n", ["round-trip-changed"])]:
            with self.subTest(written=written):
                fx = {"id": "fx", "files": {"in.cif": "text:" + cif + centric}, "vary": ["in.cif"],
                      "argv": ["-c", "cat > out.cif << 'EOF'\n" + written + "EOF\n"]}
                v = sweep.Variant("p", fx, "in.cif", "fx:in.cif:orig", lambda: (cif + centric).encode())
                run = tempfile.mkdtemp(dir=self.work)
                o = sweep.run_variant("/", entry, v, run)
                o.read_back = sweep.read_back("/", {"r": reader}, grouped, o, run, self.work, "p", fx)
                kinds = [k for k, _ in sweep.judge(entry, v, o, None) if k != "fixture-unread"]
                self.assertEqual(kinds, want, o.read_back)
        # the calculator's QBF is read back by the calculator, as a structure
        # file: a QBF it refuses (a line of the scene's grammar for SPGR) is
        # found; Plover's job of that name is another layout
        spec = sweep.reader_of(sweep.program_table.READERS, "out_CIF.QBF", "tessor")
        self.assertEqual((spec or {}).get("program"), "tessor")
        self.assertEqual(sweep.carried(None, "out_CIF.QBF"), "structure")
        self.assertIsNone(sweep.reader_of(sweep.program_table.READERS, "job.qbf", "plover"))
        refuses = ("grep -q '^SPACEG' {file} && { echo '{file}, line 2: Unknown keyword: SPACEG'; exit 1; }; "
                   "sed -n 's/^#//p' {file}")
        qbf = "CELL 5.6393 5.6393 4.0100 90 90 90\nGROUP\n" + "".join("#" + ln + "\n" for ln in cif.splitlines())
        for written, want in [(qbf.replace("GROUP", "SPGR P m m m"), []),
                              (qbf.replace("GROUP", "SPACEG P m m m"), ["round-trip-refused"])]:
            with self.subTest(written=written):
                fx = {"id": "fx", "files": {"in.cif": "text:" + cif}, "vary": ["in.cif"],
                      "argv": ["-c", "cat > out_CIF.QBF << 'EOF'\n" + written + "EOF\n"]}
                v = sweep.Variant("tessor", fx, "in.cif", "fx:in.cif:orig", lambda: cif.encode())
                run = tempfile.mkdtemp(dir=self.work)
                o = sweep.run_variant("/", entry, v, run)
                readers = [("*.QBF", dict(spec, program="r", argv=["-c", refuses], group=[])),
                           ("*.cif", {"program": "r", "argv": ["-c", "cat {file}"]})]
                o.read_back = sweep.read_back("/", {"r": reader}, readers, o, run, self.work, "tessor", fx)
                kinds = [k for k, _ in sweep.judge(entry, v, o, None) if k != "fixture-unread"]
                self.assertEqual(kinds, want, o.read_back)
        # a reader that finds the file named inside among those written with it
        readers = [("a.dat", {"program": "r", "argv": ["-c", "f=$(cut -d' ' -f2 {file}); grep -q 2 \"$f\" || exit 1"]})]
        fx = self.fixture('printf "1 b.dat\\n" > a.dat; printf "2\\n" > b.dat')
        run = tempfile.mkdtemp(dir=self.work)
        o = sweep.run_variant("/", entry, sweep.Variant("p", fx, "in.txt", "fx:in.txt:orig", lambda: self.data), run)
        self.assertEqual(sweep.read_back("/", {"r": reader}, readers, o, run, self.work), [])
        # a reader that reads another layout under the same name is not asked
        # for the files of the programs it names
        readers = [("*.dat", {"program": "r", "argv": ["-c", "exit 1"], "not_from": ["p"]})]
        fx = self.fixture('printf "1 2\\n" > a.dat')
        run = tempfile.mkdtemp(dir=self.work)
        o = sweep.run_variant("/", entry, sweep.Variant("p", fx, "in.txt", "fx:in.txt:orig", lambda: self.data), run)
        self.assertEqual(sweep.read_back("/", {"r": reader}, readers, o, run, self.work, "p"), [])
        self.assertEqual(len(sweep.read_back("/", {"r": reader}, readers, o, run, self.work, "q")), 1)
        # the notices of the entries: a line of the reader's that its entry names a
        # notice (a CIF without a group: "No symmetry operator") is no refusal; a
        # file the writer's run said it writes without what it lacks, in a notice
        # of the writer's entry ("SFAC and UNIT are written ?"), may be refused,
        # but not with a hang or a signal
        note = "No symmetry operator: Space group can not be deduced !!"
        reader = dict(self.console, notices=["No symmetry operator: Space group can not be deduced"])
        writer = dict(self.console, notices=["the species of the atoms are unknown"])
        unknown = 'echo " . the species of the atoms are unknown: SFAC and UNIT are written ?"; '
        for said, read, want in [
                ("", f"echo '{note}'", 0),
                ("", f"echo '{note}'; echo 'a.dat, line 1: UNIT: a count cannot be read'", 1),
                ("", f"echo '{note}'; exit 1", 1),
                (unknown, "echo 'a.dat, line 1: UNIT: a count cannot be read; the file is not read'; exit 1", 0),
                (unknown, "kill -SEGV $$", 1),
                (unknown, "echo '==1==ERROR: AddressSanitizer: heap-buffer-overflow'; exit 1", 1),
                ("echo ' . the atoms are known'; ", "echo 'a.dat, line 1: UNIT: a count cannot be read'", 1)]:
            with self.subTest(said=said, read=read):
                readers = [("*.dat", {"program": "r", "argv": ["-c", read]})]
                fx = self.fixture(said + 'printf "1 2\\n" > a.dat')
                run = tempfile.mkdtemp(dir=self.work)
                o = sweep.run_variant("/", writer, sweep.Variant("p", fx, "in.txt", "fx:in.txt:orig",
                                                                 lambda: self.data), run)
                got = sweep.read_back("/", {"r": reader, "p": writer}, readers, o, run, self.work, "p")
                self.assertEqual(len(got), want, got)
        # a job file written by a run names the data it was made from (a refined
        # job, "job_new.qbf"): a reader that asks for the inputs has them beside
        # it, and is started on the job's name without its extension
        fx = self.fixture('printf "data in.txt\\n" > job_new.qbf')
        run = tempfile.mkdtemp(dir=self.work)
        o = sweep.run_variant("/", self.console, sweep.Variant("p", fx, "in.txt", "fx:in.txt:orig",
                                                               lambda: self.data), run)
        job = ('[ "$0" = job_new ] || exit 2; f=$(cut -d" " -f2 "$0.qbf"); grep -q 2 "$f" || '
               '{ echo "$0.qbf: data file $f not found"; exit 1; }')
        for inputs, want in [(True, []), (False, ["job_new.qbf"])]:
            with self.subTest(inputs=inputs):
                readers = [("*_new.qbf", {"program": "r", "argv": ["-c", job, "{stem}"], "inputs": inputs})]
                got = sweep.read_back("/", {"r": reader}, readers, o, run, self.work, "p", fx)
                self.assertEqual([g[0] for g in got], want, got)
        # a name of several layouts: only a file whose head is the reader's layout
        # is asked; the reader's word that the data are too few for its work (a
        # merged file of a small job) is no refusal of the file, another word is
        spec = {"program": "r", "head": r"\A[^\n]*\n\(3i4,2F14\.4\)$", "outcomes": ["reflections is TOO LOW"]}
        for written, read, want in [
                ("t\\n(3i4,2F14.4)\\n", "exit 1", ["a.int"]),
                ("t\\n(3i4,i5,2F14.4)\\n", "exit 1", []),
                ("(3i4,2F14.4)\\n", "exit 1", []),
                ("t\\n(3i4,2F14.4)\\n", "echo 'The number of reflections is TOO LOW! ... there is a problem!'; exit 1", []),
                ("t\\n(3i4,2F14.4)\\n", "echo 'a.int, line 3: a reflection line that cannot be read'; exit 1",
                 ["a.int"])]:
            with self.subTest(written=written, read=read):
                fx = self.fixture(f'printf "{written}" > a.int')
                run = tempfile.mkdtemp(dir=self.work)
                o = sweep.run_variant("/", self.console, sweep.Variant("p", fx, "in.txt", "fx:in.txt:orig",
                                                                       lambda: self.data), run)
                readers = [("*.int", dict(spec, argv=["-c", read]))]
                got = sweep.read_back("/", {"r": reader}, readers, o, run, self.work, "p", fx)
                self.assertEqual([g[0] for g in got], want, got)

    def test_an_xys_export_holds_the_pattern_read(self):
        # Vireo-2006's XYS export: every point, intensity and sigma of the
        # pattern the run read, at half a unit of the digit written (and of
        # the sixth significant digit or the input's last, the coarser);
        # where the input has no sigma, the counting sigma (the square root
        # of the intensity, at least 1)
        import tempfile
        head = "XYDATA\nTITLE: g\n! File saved\n! File name: out.xys\n! Scattering variable: Distance\n! r G\n"
        gr = head + "1.0000 -0.000859 0.000043\n1.0100 10.115005 0.028813\n1.0200 0.000000 0.001000\n"
        counts = "19.9143 31\n19.9530 0.25\n"
        rows = [(gr, "1.0000 -0.000859 0.000043\n1.0100 10.1150 0.028813\n1.0200 0.0000 0.0010\n", []),
                # the sigma square-rooted
                (gr, "1.0000 -0.000859 0.00655744\n1.0100 10.1150 0.169744\n1.0200 0.0000 0.0316228\n",
                 ["round-trip-changed"]),
                # G kept to four decimals
                (gr, "1.0000 -0.0009 0.0000\n1.0100 10.1150 0.0288\n1.0200 0.0000 0.0010\n", ["round-trip-changed"]),
                # an ordinate one unit off in its sixth digit
                (gr, "1.0000 -0.000859 0.000043\n1.0100 10.1151 0.028813\n1.0200 0.0000 0.0010\n",
                 ["round-trip-changed"]),
                (gr, "1.0000 -0.000859 0.000043\n1.0100 10.1150 0.028813\n", ["round-trip-changed"]),
                (counts, "19.9143 31.0000 5.567764\n19.9530 0.2500 1.0000\n", []),
                (counts, "19.9143 31.0000 5.567764\n19.9530 0.2500 0.5\n", ["round-trip-changed"]),
                (counts, "19.9143 31.0000 5.567764\n19.9530 0.2500\n", ["round-trip-changed"])]
        rows = [("in.xys", p, w, k) for p, w, k in rows]
        # A Free Format input (.dat): its points from its range line, a typed
        # end on a half step counting the last point (3 to 4.95 by 0.1: 21)
        free = "3.000 0.100 4.950  typed end\n" + " ".join(str(100 + k) for k in range(21)) + "\n"
        every = "".join(f"{3 + k / 10:.4f} {100 + k}.0000 {(100 + k) ** 0.5:.6f}\n" for k in range(21))
        rows += [("in.dat", free, every, []),
                 ("in.dat", free, every[:every.rindex("5.0000")], ["round-trip-changed"])]
        for source, pattern, written, want in rows:
            with self.subTest(pattern=pattern, written=written):
                fx = {"id": "fx", "files": {source: "text:" + pattern}, "vary": [source],
                      "argv": ["-c", "cat > out.xys << 'EOF'\n" + head + written + "EOF\n"]}
                v = sweep.Variant("vireo-2006", fx, source, f"fx:{source}:orig", lambda: pattern.encode())
                run = tempfile.mkdtemp(dir=self.work)
                o = sweep.run_variant("/", self.console, v, run)
                # (judged as the fixture that opens the input on its command line)
                got = sweep.rewritten("/", {}, [], o, run, self.work, "vireo-2006", dict(fx, argv=[source]))
                self.assertEqual([sweep.round_trip_kind(w) for _, _, w in got], want, got)

    def test_a_run_that_destroys_its_input(self):
        # whatever its status: emptied, deleted, cut; rewritten whole it is kept
        told = '; echo "in.txt, line 1: Wrong number of values"; exit 1'
        rows = [(": > in.txt; " + self.good, ["input-destroyed"]),
                ("rm in.txt; " + self.good, ["input-destroyed"]),
                ("head -c 3 in.txt > t.tmp; mv t.tmp in.txt; " + self.good, ["input-destroyed"]),
                (": > in.txt" + told, ["input-destroyed"]),
                ("rm in.txt" + told, ["input-destroyed"])]
        for fault, want in rows:
            with self.subTest(fault=fault):
                self.assertEqual(self.judged(self.planted(fault), "crlf"), want)
        self.assertEqual(self.judged("cp in.txt t.tmp; mv t.tmp in.txt; " + self.good, "crlf"), [])
        # a file rewritten without the blank line after its text (settings written anew) is whole
        self.assertEqual(self.judged('sed "/^$/d" in.txt > t.tmp; mv t.tmp in.txt; ' + self.good, "blankend"), [])
        # a stop, a failure around the run or a value variant are no excuse
        self.assertEqual(self.judged(f"grep -q nan in.txt && rm in.txt; {self.good}", "L1N1=nan"),
                         ["input-destroyed"])

    def test_a_run_that_rewrites_its_input(self):
        # a line gone, a value changed: as a deleted input, whatever the status
        self.data = b"a = 1\nb = 2\nc = 3\n"
        rewrite = 'sed "%s" in.txt > t.tmp; mv t.tmp in.txt; '
        told = '; echo "in.txt, line 1: Wrong number of values"; exit 1'
        rows = [(rewrite % "1d" + self.good, ["input-rewritten"]),
                (rewrite % "2d" + self.good, ["input-rewritten"]),
                (rewrite % "s/2/5/" + self.good, ["input-rewritten"]),
                (rewrite % "s/2/5/" + ":" + told, ["input-rewritten"]),
                # cut to its first part it is destroyed; rewritten whole, or with other
                # line ends, it is kept
                (rewrite % "3d" + self.good, ["input-destroyed"])]
        for fault, want in rows:
            with self.subTest(fault=fault):
                self.assertEqual(self.judged(self.planted(fault), "crlf"), want)
        self.assertEqual(self.judged(rewrite % "s/\\r$//" + self.good, "crlf"), [])
        # a file of settings that the run rewrites by design: a key lost, or a value
        # changed that the run was not asked to change, is the finding; the value a
        # variant spoilt written back as it should be, or a value the program updates
        # on every run (the unvaried run too), is none
        self.extra = {"rewrites": ["in.txt"]}
        saved = 'sed "s/^c = .*/c = $(date +%N)/" in.txt > t.tmp; mv t.tmp in.txt; ' + self.good
        for mut, fault, want in [
                ("crlf", saved, []),
                ("crlf", rewrite % "1d" + self.good, ["setting-lost"]),
                ("crlf", rewrite % "s/2/5/" + self.good, ["setting-lost"]),
                ("crlf", rewrite % "s/= 1/= 1.0/" + self.good, []),
                # cut to its first part: its lines doubled written once, or a key lost
                ("L3dup", 'awk "!seen[\\$1]++" in.txt > t.tmp; mv t.tmp in.txt; ' + self.good, []),
                ("L3dup", rewrite % "3,4d" + self.good, ["setting-lost"]),
                ("L2N1=nan", rewrite % "s/nan/2/" + self.good, []),
                ("L2N1=nan", rewrite % "s/nan/2/;s/1/4/" + self.good, ["setting-lost"])]:
            with self.subTest(mut=mut, fault=fault):
                script = self.planted(fault, saved) if mut == "crlf" else \
                    f'if grep -q nan in.txt; then {fault}; else {saved}; fi' if "nan" in mut else \
                    f'if [ $(wc -l < in.txt) = 4 ]; then {fault}; else {saved}; fi'
                self.assertEqual(self.judged(script, mut), want)
        # a file of repeated keys that comes back as its first occurrences; a file
        # with sections, a key of one lost; the unvaried run losing a key
        rows = [(b"a = 1\nb = 2\na = 7\n", b"a = 1\nb = 2\n", []),
                (b"[x]\nk = 1\n[y]\nk = 2\n", b"[x]\nk = 1\n[y]\n", ["[y]\tk lost"]),
                (b"LAMBDA 1.54\nSTEP 0.02\n", b"LAMBDA 1.540\nSTEP 0.02\n", []),
                (b"LAMBDA 1.54\nSTEP 0.02\n", b"LAMBDA 1.54\n", ["step lost"])]
        for before, after, want in rows:
            with self.subTest(before=before, after=after):
                self.assertEqual(sweep.settings_lost(before, after, before, after), want)
        # a value changed that the unvaried run keeps; where the run takes typed
        # answers (a prompt a varied file moved) only a key lost counts
        before, after = b"LAMBDA 1.54\nSTEP 0.02\n", b"LAMBDA 2.0\n"
        self.assertEqual(sweep.settings_lost(before, after, before, before), ["lambda changed", "step lost"])
        self.assertEqual(sweep.settings_lost(before, after, before, before, typed=True), ["step lost"])

    def test_a_cut_file_that_declares_its_size(self):
        # a count of values in the file's head: a reader that ends well on the cut
        # file reads what the head declares or says so; one that reads to the cut
        # without a word gives other values
        self.data = b"4 values\n1 2\n3 4\n"
        summed = "awk 'NR>1{for(i=1;i<=NF;i++)s+=$i} END{print \"sum\", s}' in.txt; " + self.good
        checked = ('n=$(awk \'NR>1{n+=NF} END{print n}\' in.txt); [ "$n" = 4 ] || '
                   '{ echo "in.txt holds $n of the 4 values its head declares"; exit 1; }; ') + summed
        told = ('n=$(awk \'NR>1{n+=NF} END{print n}\' in.txt); [ "$n" = 4 ] || '
                'echo "in.txt: $n of the 4 values read, the others taken as 0"; ') + summed
        # (a new line naming the file that says nothing of its end excuses nothing)
        named = ('n=$(awk \'NR>1{n+=NF} END{print n}\' in.txt); [ "$n" = 4 ] || '
                 'echo " in.txt: the density read"; ') + summed
        ended = ('n=$(awk \'NR>1{n+=NF} END{print n}\' in.txt); [ "$n" = 4 ] || '
                 'echo "in.txt, line 3: the file ends before its last row"; ') + summed
        empty = ('n=$(awk \'NR>1{n+=NF} END{print n}\' in.txt); [ "$n" = 4 ] || '
                 'echo " in.txt has no frame."; ') + summed
        self.extra = {"declares": ["in.txt"]}
        for mut in ("cut3", "head2"):
            for script, want in [(summed, ["cut-taken"]), (checked, []), (told, []), (self.good, []),
                                 (named, ["cut-taken"]), (ended, []), (empty, [])]:
                with self.subTest(mut=mut, script=script):
                    self.assertEqual(self.judged(script, mut), want)
        # a file that declares nothing is read to the cut, as before
        self.extra = {}
        self.assertEqual(self.judged(summed, "cut3"), [])
        # the fixtures whose files declare their size: Fennet's density grid cut
        # inside its last line (its grid declares 16 values) is such a cut
        fx = next(f for f in sweep.program_table.PROGRAMS["fennet"]["fixtures"] if f["id"] == "mem_map")
        self.assertIn("quarter.den", fx["declares"])
        data = sweep.fixture_file_bytes(fx, "quarter.den")
        cut = dict(sweep.make_variants("mem_map", "quarter.den", data))["mem_map:quarter.den:cut3"]()
        self.assertTrue(data.startswith(cut) and b"\n" in data[len(cut):] and data.rfind(b"\n", 0, len(data) - 1) < len(cut))

    def test_a_declared_file_cut_in_its_last_record(self):
        # a reader that sums what it finds and says nothing of a count short
        # by its last field, or by its last record, is found: the cuts inside
        # the last field of the last record and just after the line before it
        self.data = b"4 values\n1 2\n3 4\n5 6\n7 8\n9 10\n11 12\n"
        summed = "awk 'NR>1{for(i=1;i<=NF;i++)s+=$i} END{print \"sum\", s}' in.txt; " + self.good
        self.extra = {"declares": ["in.txt"]}
        for mut in ("cut4", "cut5"):
            with self.subTest(mut=mut):
                self.assertEqual(self.judged(summed, mut), ["cut-taken"])
        makers = dict(sweep.make_variants("fx", "in.txt", self.data, True))
        self.assertEqual(makers["fx:in.txt:cut4"](), self.data[:-2])
        self.assertEqual(makers["fx:in.txt:cut5"](), self.data[:-6])
        # a file of whole records that declares no count nor end (Fennet's
        # reflections, Quenby's G(r) columns): cut inside its last field
        # only, which is judged; a cut at a line end is a whole file
        self.extra = {"records": ["in.txt"]}
        self.assertEqual(self.judged(summed, "cut4"), ["cut-taken"])
        makers = dict(sweep.make_variants("fx", "in.txt", self.data, False, True))
        self.assertEqual(makers["fx:in.txt:cut4"](), self.data[:-2])
        self.assertNotIn("fx:in.txt:cut5", makers)
        for prog, fid, fname in [("fennet", "nacl_fobs", "nacl.fou"), ("quenby", "ni_formats", "ni.gr"),
                                 ("quenby", "ni_formats", "ni.xys")]:
            fx = next(f for f in sweep.program_table.PROGRAMS[prog]["fixtures"] if f["id"] == fid)
            with self.subTest(fixture=fid, file=fname):
                self.assertIn(fname, fx["records"])
                self.assertTrue(any(v.vid == f"{fid}:{fname}:cut4" and sweep.declared_cut(v)
                                    for v in sweep.all_variants(prog, {"fixtures": [fx]})))
        self.extra = {"declares": ["in.txt"]}
        # every fixture whose file declares its size (the table's and the
        # fixtures' own) is cut so: inside the last field of its last line
        # that holds a number, and at that line's start (a head variant
        # where one cuts there)
        seen = 0
        for prog, entry in sweep.program_table.PROGRAMS.items():
            for fx in entry["fixtures"]:
                for fname in fx.get("declares", []):
                    if fname not in fx.get("files", {}):
                        continue
                    data = sweep.fixture_file_bytes(fx, fname)
                    lines = sweep.split_lines(data.decode("latin-1"))
                    i = max(j for j, ln in enumerate(lines) if sweep.NUMBER.search(ln.rstrip("\r\n")))
                    start = len("".join(lines[:i]).encode("latin-1"))
                    field = list(sweep.NUMBER.finditer(lines[i].rstrip("\r\n")))[-1]
                    cuts = {len(v.data) for v in sweep.all_variants(prog, {"fixtures": [fx]})
                            if v.fname == fname and re.search(r":(?:cut\d+|head\d+)$", v.vid)}
                    with self.subTest(program=prog, fixture=fx["id"], file=fname):
                        self.assertTrue(any(start + field.start() <= c < start + field.end() for c in cuts), cuts)
                        self.assertTrue(start == 0 or start in cuts, cuts)
                    seen += 1
        self.assertGreater(seen, 40)

    def test_outputs_named_by_a_line_with_bytes_that_are_no_utf8(self):
        # the outputs named after line 1 ("12.dat"): a Latin-1 byte there
        # names them anew, and the program took the name as given; a run
        # that writes them under another name, or not at all, is found
        names = 'n=$(head -n 1 in.txt | tr -d " "); printf "1 2\\n3 4\\n5 6\\n7 8\\n" > "$n.dat"; '
        self.assertEqual(self.judged(names + 'printf "x\\n" > b.dat', "L1latin1"), [])
        # the name from column 2 on, the two bytes moving two characters into it
        shifted = ('n=$(head -n 1 in.txt | LC_ALL=C sed "s/[^ -~]/I/g" | cut -c2- | tr -d " "); '
                   'printf "1 2\\n3 4\\n5 6\\n7 8\\n" > "$n.dat"; printf "x\\n" > b.dat')
        self.assertEqual(self.judged(shifted, "L1latin1"), [])
        self.assertEqual(self.judged('if grep -q "$(printf "\\351")" in.txt; then n=other; else '
                                     'n=$(head -n 1 in.txt | tr -d " "); fi; printf "1 2\\n" > "$n.dat"; '
                                     'printf "x\\n" > b.dat', "L1latin1"), ["output-missing"])
        self.assertEqual(self.judged(self.planted(":", names + 'printf "x\\n" > b.dat'), "crlf"), ["output-missing"])

    def test_a_child_still_running_after_the_end(self):
        import time
        for child in ("{ sleep 20 & }", "{ sleep 20 > /dev/null 2>&1 & }", "{ setsid sleep 20 > /dev/null 2>&1 & }",
                      # its environment emptied: found as a child left to the sweep, in the run's folder
                      "{ setsid env -i sleep 20 > /dev/null 2>&1 & }"):
            with self.subTest(child=child):
                t0 = time.monotonic()
                kinds, o = self.judged(self.planted(self.good + "; " + child), "crlf", want_outcome=True)
                self.assertEqual(kinds, ["child-running"])
                self.assertLess(time.monotonic() - t0, 15)
                # (on a loaded machine the child may not have become "sleep" yet)
                self.assertTrue(o.children[0].endswith((" sleep", " setsid", " env")), o.children)
                time.sleep(0.2)
                self.assertEqual([n for _, n in sweep.run_processes(o.children[0])], [])
        # a process that ends of itself a moment after the program (as a
        # sanitizer's symbolizer does after a suppressed leak) is none
        for child in ("{ sleep 0.3 > /dev/null 2>&1 & }", "{ setsid sleep 0.3 > /dev/null 2>&1 & }"):
            with self.subTest(child=child):
                self.assertEqual(self.judged(self.planted(self.good + "; " + child), "crlf"), [])

    def test_a_windowed_state_shows_an_infinity_after_a_refused_1e39(self):
        box = 'box buttons=0 icon=1 default=1 answer=1 title="Error" text="in.txt: value out of range"'
        script = ('if grep -q 1e39 in.txt; then printf \'%s\\nstatus window=0 part=2 text="a = %s"\\n\' '
                  '> "$BRTL_KIT_TRANSCRIPT"; fi; printf "1 2\\n" > a.dat')
        self.assertEqual(self.judged(script % (box, "Infinity"), "L1N1=1e39", self.windowed), ["state-changed"])
        self.assertEqual(self.judged(script % (box, "1"), "L1N1=1e39", self.windowed), [])

    def test_the_inputs_the_system_makes(self):
        saved = sweep.TIME_LIMIT
        sweep.TIME_LIMIT = 8  # a careful run ends well within it on a loaded machine
        self.addCleanup(setattr, sweep, "TIME_LIMIT", saved)
        careful = ('[ -f in.txt ] && [ ! -L in.txt ] || { echo "in.txt: not a regular file"; exit 1; }; '
                   'if [ "$(tail -c 1 in.txt | od -An -tx1 | tr -d " ")" = 00 ]; then '
                   'echo "in.txt: a NUL byte"; exit 1; fi; ' + self.good)
        careless = "head -n 2 in.txt > a.dat 2>/dev/null || exit 1; printf 'x\\n' > b.dat"
        quiet = "[ -f in.txt ] || exit 0; " + self.good
        rows = [
            ("!fifo", careless, ["timeout"]), ("!fifo", careful, []),
            ("!fifo-fed", careless, []), ("!fifo-fed", careful, []),
            ("!dangling", careless, ["silent-failure"]), ("!dangling", careful, []),
            ("!loop", careless, ["silent-failure"]), ("!loop", careful, []),
            ("!sparse-nul", careless, ["nul-taken"]), ("!sparse-nul", careful, []),
            # no file to read, and the run ends well with not a word and no output
            ("!dangling", quiet, ["input-unsaid"]), ("!loop", quiet, ["input-unsaid"]),
            ("!fifo", quiet, ["input-unsaid"]), ("!fifo-fed", quiet, []),
            # a refusal with status 0, by a program that ends on a refusal (one at
            # a prompt that goes on after a refused file aside)
            ("!loop", '[ -L in.txt ] && { echo "The file in.txt is a link that loops"; exit 0; }; ' + self.good,
             ["refused-status0"]),
            ("!dangling", '[ -e in.txt ] || { echo "Could not open in.txt"; exit 0; }; ' + self.good,
             ["refused-status0"]),
            ("!fifo", '[ -p in.txt ] && { echo "Failed to open in.txt"; exit 0; }; ' + self.good,
             ["refused-status0"]),
            ("!loop", '[ -L in.txt ] && { echo "The file in.txt is a link that loops"; exit 1; }; ' + self.good, []),
            # the environment: HOME unset, missing, a file, .qxz a link loop; no TMPDIR, no XDG folders
            ("!home-unset", '[ -n "$HOME" ] && printf "1 2\\n" > a.dat || printf "1 nan\\n" > a.dat', ["nonfinite"]),
            ("!home-missing", '[ -d "$HOME" ] || exit 1; printf "1 2\\n" > a.dat', ["silent-failure"]),
            ("!home-file", '[ -d "$HOME" ] || { echo "HOME is no folder"; exit 1; }; printf "1 2\\n" > a.dat', []),
            ("!home-loop", '[ -L "$HOME/.qxz" ] && exit 1; printf "1 2\\n" > a.dat', ["silent-failure"]),
            ("!tmpdir-missing", '[ -d "$TMPDIR" ] || exit 1; printf "1 2\\n" > a.dat', ["silent-failure"]),
            ("!xdg-missing", '[ -d "$XDG_CONFIG_HOME" ] && exit 1; printf "1 2\\n" > a.dat', []),
        ]
        for mut, script, want in rows:
            with self.subTest(mut=mut, script=script):
                kinds, o = self.judged(script, mut, want_outcome=True)
                self.assertEqual(kinds, want, o.output)
                if "refused-status0" in want:
                    self.assertEqual(self.judged(script, mut, dict(self.console, ends=False)), [])
                if mut == "!fifo-fed":
                    self.assertEqual(o.written.get("a.dat", self.data), self.data)
        # the NUL bytes read whole: the memory limit passed, an abort, a time-out
        for o in (outcome(status=1, output="terminate called after throwing an instance of 'std::bad_alloc'"),
                  outcome(status=1, output="==1==ERROR: AddressSanitizer: requested allocation size 0x80000000 "
                                           "exceeds maximum supported size"),
                  outcome(status=-6), outcome(status=-9, timed_out=True)):
            self.assertEqual(self.kinds_of(o, "fx:in.txt:!sparse-nul"), ["nul-taken"], o.output)
        self.assertEqual(self.kinds_of(outcome(status=1, output="std::bad_alloc"), "fx:*:!home-file"),
                         ["memory-limit"])
        # a file given by name only (a launcher keeps it and reads nothing): its NUL tail is no finding
        quiet = outcome(status=0)
        self.assertEqual(self.kinds_of(quiet, "fx:in.txt:!sparse-nul"), ["nul-taken"])
        v = sweep.Variant("p", dict(self.fixture(":"), named_only=["in.txt"]), "in.txt", "fx:in.txt:!sparse-nul", None)
        self.assertEqual([k for k, _ in sweep.judge(self.console, v, quiet, outcome())], [])

    def kinds_of(self, o, vid):
        v = sweep.Variant("p", self.fixture(":"), "in.txt", vid, None)
        return [k for k, _ in sweep.judge(self.console, v, o, outcome())]

    def test_a_stop_over_the_previous_outputs(self):
        # the previous a.dat emptied while the new one is made; a partial file left;
        # a program that writes beside and removes its partial file when stopped
        rows = [
            ('printf "" > a.dat; sleep 1; ' + self.good, ["interrupt-damaged"]),
            ('printf "1 2\\n" > a.tmp; sleep 1; mv a.tmp a.dat; printf "x\\n" > b.dat', ["interrupt-damaged"]),
            ("trap 'rm -f a.tmp; exit 143' TERM INT; printf \"1 2\\n3 4\\n5 6\\n7 8\\n\" > a.tmp; sleep 1; "
             "mv a.tmp a.dat; printf \"x\\n\" > b.dat", []),
            # a run that goes on to its end (status 0) rewrites its files in its own way
            # (a drawn value, a setting in its own case): as many lines is whole
            ("trap '' TERM INT; sleep 1; r=$(date +%N | tr 0-9 a-j); printf \"$r 2\\n3 4\\n5 6\\n7 8\\n\" > a.tmp; "
             "mv a.tmp a.dat; printf \"x\\n\" > b.dat", []),
            ("trap 'w=1' TERM INT; sleep 1; if [ -n \"$w\" ]; then printf \"1 2\\n\" > a.dat; "
             "else printf \"1 2\\n3 4\\n\" > a.dat; fi; printf \"x\\n\" > b.dat", ["interrupt-damaged"]),
        ]
        for script, want in rows:
            for mut in ("!sigterm-2", "!sigint-2"):
                with self.subTest(script=script, mut=mut):
                    kinds, o = self.judged(script, mut, want_outcome=True)
                    self.assertEqual(kinds, want, o.output)
                    self.assertLess(o.status, 200)
        # a listing written as the run goes and removed at its end stays when the run is stopped;
        # the same file left that is no listing is the stopped run's leftover
        logged = ("printf 'started\\n' > run.log; sleep 1; printf \"1 2\\n\" > a.dat; rm run.log; "
                  "printf \"x\\n\" > b.dat")
        for entry, want in [(dict(self.console, listings=["*.log"]), []), (self.console, ["interrupt-damaged"])]:
            for mut in ("!sigterm-2", "!sigint-2"):
                with self.subTest(logged=entry.get("listings"), mut=mut):
                    kinds, o = self.judged(logged, mut, entry=entry, want_outcome=True)
                    self.assertEqual(kinds, want, o.output)
        # the sweep itself started with SIGINT ignored (in the background): the stop still reaches the run
        saved = signal.signal(signal.SIGINT, signal.SIG_IGN)
        try:
            kinds, o = self.judged(rows[0][0], "!sigint-2", want_outcome=True)
        finally:
            signal.signal(signal.SIGINT, saved)
        self.assertEqual(kinds, ["interrupt-damaged"], o.output)
        # the files of a program it starts on purpose (not among the unvaried run's) are not left by it
        starts = dict(self.console, started=["viewer.cfg"])
        script = ("trap 'rm -f a.tmp; exit 143' TERM INT; printf 'w\\n' > viewer.cfg; "
                  "printf \"1 2\\n3 4\\n5 6\\n7 8\\n\" > a.tmp; sleep 1; mv a.tmp a.dat; printf \"x\\n\" > b.dat")
        for mut in ("!sigterm-2", "!sigint-2"):
            with self.subTest(started=script, mut=mut):
                kinds, o = self.judged(script, mut, entry=starts, want_outcome=True)
                self.assertEqual(kinds, [], o.output)

    def test_two_copies_in_one_folder(self):
        fixed = 'printf "1 2\\n" > work.tmp; sleep 0.5; cat work.tmp > a.dat && rm work.tmp'
        own = 't=$(mktemp ./w.XXXXXX); printf "1 2\\n" > $t; sleep 0.5; cat $t > a.dat && rm $t'
        self.assertEqual(self.judged(fixed, "!two-copies"), ["concurrent-changed"])
        self.assertEqual(self.judged(own, "!two-copies"), [])
        # a settings file that records the run's folder (named anew for every run)
        folder = 't=$(mktemp ./w.XXXXXX); printf "dir=%s\\n" "$PWD" > $t; sleep 0.5; cat $t > a.dat && rm $t'
        self.assertEqual(self.judged(folder, "!two-copies"), [])
        # and one that names its user after the run's folder
        user = 't=$(mktemp ./w.XXXXXX); printf "by %s\\n" "$(basename "$PWD")" > $t; sleep 0.5; cat $t > a.dat && rm $t'
        self.assertEqual(self.judged(user, "!two-copies"), [])
        # a difference drawn at random, here above nought where the unvaried run drew below
        count = os.path.join(self.work, "n")
        drawn = (f'n=$(cat {count} 2>/dev/null || echo 0); echo $((n + 1)) > {count}; '
                 '[ $n = 0 ] && d=-1.5 || d=1.5; t=$(mktemp ./w.XXXXXX); printf "1 %s\\n" $d > $t; sleep 0.5; '
                 'cat $t > a.dat && rm $t')
        self.assertEqual(self.judged(drawn, "!two-copies"), [])

    def test_a_run_done_twice(self):
        # The unvaried run once more in the folder its first run left: it
        # ends as the first did.  A program that refuses to replace a file
        # it wrote before (taking its own output for an input), one that
        # reads a setting the first run saved and writes another value, and
        # one that leaves a file of the first run cut, are found; a notice
        # given at a first start only, a file replaced where the first run
        # made it, the next number of a numbered copy and a value drawn anew
        # are no change.
        save = 'printf "1 2\\n3 4\\n" > a.dat; '
        count = os.path.join(self.work, "n")
        drawn = (f'n=$(cat {count} 2>/dev/null || echo 0); echo $((n + 1)) > {count}; '
                 '[ $n = 0 ] && d=-1.5 || d=1.5; printf "1 %s\\n" $d > a.dat')
        self.extra = {"listings": ["*.lst"]}
        # (the stand-in's own clock and date lines, as a program's entry names them)
        clocked = dict(self.console, clock_lines=[r"^run number \d+, at", r"^[Ss]tarted ", r"CALCULATION TIME :",
                                                  r"CPU-seconds:", r"^(?:Mon|Tuesday)\b"])
        for script, want in (
                (save, []),
                ('[ -e a.dat ] && { echo "The output file a.dat would replace the input file a.dat"; exit 1; }; ' + save,
                 ["again-changed"]),
                ('v=$(cat home/s 2>/dev/null || echo 2); printf "x %s\\n" $v > a.dat; echo 3 > home/s',
                 ["again-changed"]),
                ('[ -e a.dat ] && printf "1 2\\n" > a.dat || ' + save, ["again-changed"]),
                ('[ -e home/seen ] || { echo "Welcome: your preferences are made"; : > home/seen; }; ' + save, []),
                ('[ -e a.dat ] && echo "a.dat replaced" || echo "a.dat written"; ' + save, []),
                ('n=1; while [ -e c$n.dat ]; do n=$((n + 1)); done; cp in.txt c$n.dat', []),
                (drawn, []),
                # the numbers of the screen and of a listing: another average
                # density on the second run is found; a time, a date and a
                # count of the runs are the run's own, and so is a value drawn
                # anew (other between the first run and the unvaried one)
                ('[ -e a.dat ] && d=2.17 || d=2.16; ' + save + 'echo "average density: $d g/cm3"', ["again-changed"]),
                ('[ -e a.dat ] && d=2.17 || d=2.16; ' + save + 'echo "average density: $d" > r.lst',
                 ["again-changed"]),
                ('[ -e a.dat ] && n=2 || n=1; ' + save + 'echo "run number $n, at $(date +%H:%M:%S)"; '
                 'echo "started $(date +%Y-%m-%d)" > r.lst; echo "Total 8 reflections"', []),
                (f'n=$(cat {count} 2>/dev/null || echo 0); echo $((n + 1)) > {count}; ' + save +
                 'echo "drawn: $n"', []),
                # a mask takes out the run's own numbers, never a line's other
                # values: a word that begins like a weekday, a time of a
                # setting (a number after "(s)", no unit after it), an
                # element's letter after a label's digit and a version of three
                # parts are none; a date, a time and a counter beside a value
                # are masked, the value compared
                ('[ -e a.dat ] && n=4 || n=3; ' + save + 'echo "Number of expected Friedel pairs : $n"',
                 ["again-changed"]),
                ('[ -e a.dat ] && n=2.500 || n=2.000; ' + save + 'echo "Counting time per step (s): $n"',
                 ["again-changed"]),
                ('[ -e a.dat ] && n=0.36842 || n=0.36841; ' + save + 'echo "S1 S $n 0.25000 0.12500" > r.lst',
                 ["again-changed"]),
                ('[ -e a.dat ] && n=1652 || n=1651; ' + save + 'echo "  OG:230.5.$n"', ["again-changed"]),
                ('[ -e a.dat ] && n=2 || n=1; ' + save + 'echo "run number $n, at 22:0$n:00: $n reflections"',
                 ["again-changed"]),
                ('[ -e a.dat ] && n=4 || n=3; ' + save + 'echo "Date: 0$n/01/2027  R = $n.5"', ["again-changed"]),
                # a field of asterisks or a NaN where the first run has a number
                ('[ -e a.dat ] && r="********" || r=2.5; ' + save + 'echo "R(int) = $r     8 merged" > r.lst',
                 ["again-changed"]),
                ('[ -e a.dat ] && r=NaN || r=2.5; ' + save + 'echo "R(int) = $r"', ["again-changed"]),
                # the run's own dates, times and counters, each other on the
                # second run, beside values alike
                ('[ -e a.dat ] && n=2 || n=1; ' + save + 'echo "run number $n, at 22:0$n:1$n on Sun Jan  $n 2027"; '
                 'echo "Started 2027-01-0$n, elapsed $n.5 s, 3 cycles" > r.lst; '
                 'echo "Date: 0$n/01/2027  Time: 1$n:20:25.12$n; Date:0$n-01-2027 Time:1$n:2$n"; '
                 'echo "CALCULATION TIME : 0.12$n SEC"; '
                 'echo "             CPU-seconds:           0.0$n"; echo "the ${n}nd run: 8 reflections"; '
                 '[ $n = 1 ] && echo "Mon 4 January 2027 10:05 PM" || echo "Tuesday, 5 January 2027 10:06 PM"', []),
                # the lines are paired by their words, the values out: a value
                # gone, a "?" or a lone "*" for a value, one value of three
                # gone, are found; a time is masked on the program's clock
                # lines only: a time of a step, a ratio, a month's name before
                # a number and minutes elsewhere are values
                ('[ -e a.dat ] && r= || r=1.01; ' + save + 'echo "R_int (%) = $r"', ["again-changed"]),
                ('[ -e a.dat ] && r="?" || r=0.0351; ' + save + 'echo "R1 = $r for 8 reflections" > r.lst',
                 ["again-changed"]),
                ('[ -e a.dat ] && c= || c=7.3; ' + save + 'echo "cell: 5.1 6.2 $c"', ["again-changed"]),
                ('[ -e a.dat ] && v="*" || v=12.5; ' + save + 'echo "   1   2   3   $v" > r.lst', ["again-changed"]),
                ('[ -e a.dat ] && n=2.5 || n=2.0; ' + save + 'echo "Step time: $n s"', ["again-changed"]),
                ('[ -e a.dat ] && n=6 || n=5; ' + save + 'echo "mixing ratio 1:2$n"', ["again-changed"]),
                ('[ -e a.dat ] && n=3 || n=2; ' + save + 'echo "Dec 1$n  May $n"', ["again-changed"]),
                ('[ -e a.dat ] && n=3 || n=2; ' + save + 'echo "counted for 1$n.5 min"', ["again-changed"])):
            with self.subTest(script=script):
                os.path.exists(count) and os.remove(count)
                self.assertEqual(self.judged(script, "!again", clocked), want)
        self.extra = {}
        # where the questions differ, the fixture gives the second run's queue:
        # a windowed program that asks before it replaces its file
        ask = ('if [ -e a.dat ] && ! grep -q "answer Yes" "$BRTL_KIT_QUEUE"; then echo "box a.dat exists: not saved" '
               '>> "$BRTL_KIT_TRANSCRIPT"; exit 1; fi; ' + save)
        self.assertEqual(self.judged(ask, "!again", self.windowed), ["again-changed"])
        self.extra = {"again_queue": "answer Yes\n"}
        self.assertEqual(self.judged(ask, "!again", self.windowed), [])
        # the numbers of the transcript: a value shown otherwise on the
        # second run is found; the entries of a menu of the files opened
        # before, which move down as the second run's list holds the
        # first's file, are no change
        self.extra = {}
        shown = '[ -e a.dat ] && d=2.17 || d=2.16; ' + save + \
            'echo "status part=0 text=\\"density $d\\"" >> "$BRTL_KIT_TRANSCRIPT"'
        self.assertEqual(self.judged(shown, "!again", self.windowed), ["again-changed"])
        recent = '[ -e a.dat ] && n=2 || n=1; ' + save + \
            'echo "menutext window=0 id=4003$n text=\\"$n. <Empty>\\"" >> "$BRTL_KIT_TRANSCRIPT"; ' + \
            'echo "menu window=0 id=4006$n enabled=0" >> "$BRTL_KIT_TRANSCRIPT"'
        self.assertEqual(self.judged(recent, "!again", self.windowed), [])
        # the fixture's saves of the job it opened over the file it read are
        # made by both runs done twice, and by no other variant: a program
        # that refuses to save over the job its second run read is found
        refuses = ('if grep -q "command 2" "$BRTL_KIT_QUEUE"; then if [ -e job.sav ]; then '
                   'echo "box job.sav would replace the input file job.sav" >> "$BRTL_KIT_TRANSCRIPT"; exit 1; fi; '
                   'cp in.txt job.sav; fi; ' + save)
        self.extra = {}
        self.assertEqual(self.judged(refuses, "!again", self.windowed), [])
        self.extra = {"again_saves": "command 2\n"}
        kinds, o = self.judged(refuses, "!again", self.windowed, want_outcome=True)
        self.assertEqual(kinds, ["again-changed"])
        self.assertIn("job.sav", o.first.created)
        fx = self.fixture(refuses)
        orig = self.run_in(self.windowed, sweep.Variant("p", fx, "in.txt", "fx:in.txt:orig", lambda: self.data))
        self.assertNotIn("job.sav", orig.created)


class Main(unittest.TestCase):
    """The driver over a program table of one entry: a shell that prints its
    input file."""

    def run_main(self, argv, command="cat in.txt", private=False, readers=None, files=None):
        import contextlib
        import io
        import tempfile
        files = files or {"in.txt": "text:CELL 5 6 7\n"}
        fx = {"id": "fx", "files": files, "vary": list(files), "argv": ["-c", command]}
        table = {"p": {"exe": "bin/sh", "kind": "console", "ends": False, "fixtures": [fx]},
                 "r": {"exe": "bin/sh", "kind": "console", "fixtures": []}}
        saved = (sweep.program_table.PROGRAMS, sweep.program_table.READERS, tempfile.tempdir)
        with tempfile.TemporaryDirectory() as tmp:
            own = tmp
            if private:
                own = os.path.join(tmp, "private")
                os.mkdir(own, 0o700)
            sweep.program_table.PROGRAMS, tempfile.tempdir = table, own
            sweep.program_table.READERS = readers or []
            out = io.StringIO()
            try:
                with contextlib.redirect_stdout(out):
                    status = sweep.main(["--build", "/", "--program", "p", "--normal-build", "",
                                         "--no-known-check"] + [a.replace("TMP", tmp) for a in argv])
            finally:
                sweep.program_table.PROGRAMS, sweep.program_table.READERS, tempfile.tempdir = saved
            left = sorted(os.listdir(tmp))
        return status, out.getvalue(), left

    def test_one_variant_leaves_no_folder_unless_kept(self):
        status, out, left = self.run_main(["--variant", "fx:in.txt:L1N2=nan"])
        self.assertEqual(status, 0)
        self.assertIn("CELL 5 nan 7", out)
        self.assertEqual(left, [])
        status, out, left = self.run_main(["--variant", "fx:in.txt:L1N2=nan", "--keep", "TMP/kept"])
        self.assertEqual(left, ["kept"])

    def test_a_number_taken_is_read_back(self):
        # a program that writes the value it took into a file its reader
        # refuses (a step of 0 written, a job that no longer opens): found
        # after the varied run as after the unvaried one; a file written as
        # the unvaried run writes it is not read again
        readers = [("*.dat", {"program": "r", "argv": ["-c", "awk '$3 == 0 { print \"{file}, line 1: Wrong "
                                                             "value\"; bad = 1 } END { exit bad }' {file}"]})]
        for vid, want in (("fx:in.txt:L1N2=0", "round-trip-refused"), ("fx:in.txt:L1N2~1000", None),
                          ("fx:in.txt:L1N1=0", None)):
            with self.subTest(vid=vid):
                status, out, left = self.run_main(["--variant", vid], "cat in.txt > out.dat", readers=readers)
                if want:
                    self.assertIn(f"FINDING p {vid} {want}: out.dat read back by r: out.dat, line #: Wrong value",
                                  out)
                else:
                    self.assertNotIn("FINDING", out)

    def test_a_number_taken_is_read_back_by_value(self):
        # a structure file written after a run that took a number in place of
        # a number is read back by value against the reader's reading of the
        # varied input (not the fixture's): a coordinate of 1000 written in a
        # field too narrow for it, an occupancy of 0 written as 1; a value the
        # reader refuses, or that the writer says it did not take at that line
        # of the file, is not compared, nor an atom the writer says it wrote
        # another value of; a form of no number is read for a refusal only
        cif = ("_cell_length_a 5.6393\n   . CELL:  5.6393  5.6393  4.0100  90.0000  90.0000  90.0000\n"
               "          x         y         z       Occ(%)  Mult  Ueq\n"
               "   BA1  Ba  0.00000  0.00000  0.00000  0.90000  1  0.00500\n"
               "   TI1  Ti  0.50000  0.50000  0.48200  1.00000  1  0.01970\n")
        # (the reader shows the file with the atoms' numbers of five decimals,
        # and refuses a coordinate of 1e30)
        show = "awk '$1 ~ /^[A-Z]+[0-9]+$/ { for (i = 3; i <= 6; i++) $i = sprintf(\"%.5f\", $i); $0 = \"   \" $0 } 1'"
        spec = {"program": "r", "argv": ["-c", "grep -q 1e30 {file} && { echo '{file}, line 4: the "
                                               "coordinate is out of bounds'; exit 1; }; " + show + " {file}"]}
        readers = [("*.cif", spec), ("*.ins", spec)]
        # (a SHELX file moves a coordinate of 5 or more into [0, 1))
        wrapped = "sed 's/ 1000 / 0.00000 /' in.cif > out.%s"
        narrow = "sed 's/ 1000 / 99.999 /; s/ 1e30 / 99.999 /' in.cif > out.cif"
        unset = "sed 's/0.48200  0 /0.48200  1.00000 /' in.cif > out.cif"
        told = "grep -q '0.48200  0 ' in.cif && echo 'in.cif, line 5: an occupancy of 0 is not taken, 1 is'; " + unset
        # (the writer's own word, naming the atom, that it wrote another value)
        replaced = "grep -q '0.48200  0 ' in.cif && echo ' TI1: no occupancy of 0 here: it is replaced by 1'; " + unset
        for vid, command, want in (
                ("fx:in.cif:L4N1~1000", "cp in.cif out.cif", None),
                ("fx:in.cif:L4N1~1000", narrow, "atom BA1 reads back 99.999 for 1000"),
                ("fx:in.cif:L5N4=0", unset, "atom TI1 reads back 1 for 0"),
                ("fx:in.cif:L5N4=0", told, None),
                ("fx:in.cif:L5N4=0", replaced, None),
                ("fx:in.cif:L5N4=0", replaced.replace("TI1", "BA1"), "atom TI1 reads back 1 for 0"),
                ("fx:in.cif:L4N1=1e30", narrow, None),
                ("fx:in.cif:L4N1~1000", wrapped % "ins", None),
                ("fx:in.cif:L4N1~1000", wrapped % "cif", "atom BA1 reads back 0 for 1000"),
                ("fx:in.cif:L4N1~0.00000abc", "sed 's/0.00000abc/0.10000/' in.cif > out.cif", None),
                ("fx:in.cif:L2N3=-1", "cp in.cif out.cif", None),
                ("fx:in.cif:L2N3=-1", "sed 's/  -1  / 1.0000 /' in.cif > out.cif", "the cell reads back 1 for -1")):
            with self.subTest(vid=vid, command=command):
                status, out, left = self.run_main(["--variant", vid], command, readers=readers,
                                                  files={"in.cif": "text:" + cif})
                if want:
                    self.assertIn(f"FINDING p {vid} round-trip-changed: out.cif read back by r: values: {want} ", out)
                else:
                    self.assertNotIn("FINDING", out)

    def test_a_value_read_back_to_its_last_written_decimal(self):
        # The reader shows a CIF's cell with four decimals and its atoms with
        # five; each value is judged to the decimals the written file gives
        # it: as many as shown, any difference counts (a writer that cuts
        # 0.50000 to 0.49999, or rounds a cell edge up); fewer than shown,
        # half a unit of each; more than shown, a shown unit, unless the
        # input gives the value with as many decimals as are shown or fewer:
        # then the written value itself is judged, at half a unit of its last
        # written decimal.
        cif = ("data_t\n_cell_length_a 5.6393\n_cell_length_b 5.6393\n_cell_length_c 4.0100\n"
               "_cell_angle_alpha 90.000\n_cell_angle_beta 90.000\n_cell_angle_gamma 90.000\n"
               "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
               "_atom_site_fract_z\n_atom_site_occupancy\n_atom_site_U_iso_or_equiv\n"
               "Ba1 Ba 0.00000 0.00000 0.00000 0.90000 0.00500\nTi1 Ti 0.50000 0.50000 0.48249 1.00000 0.01970\n")
        show = ("awk '/^_cell_length_a/ { a = $2 } /^_cell_length_b/ { b = $2 } /^_cell_length_c/ { c = $2 } "
                "/^_cell_angle_alpha/ { al = $2 } /^_cell_angle_beta/ { be = $2 } /^_cell_angle_gamma/ { ga = $2 } "
                "NF == 7 && $1 ~ /^[A-Z][a-z]?[0-9]+$/ { n++; row[n] = sprintf(\"   %s  %s  %.5f %.5f %.5f %.5f 1 "
                "%.5f\", $1, $2, $3, $4, $5, $6, $7) } END { printf \"   . CELL:  %.4f %.4f %.4f %.4f %.4f %.4f\\n\", "
                "a, b, c, al, be, ga; print \"          x  y  z  Occ(%)  Mult  Ueq\"; "
                "for (i = 1; i <= n; i++) print row[i]; print \"\" }' {file}")
        readers = [("*.cif", {"program": "r", "argv": ["-c", show]})]
        for sub, want in (
                ("", None),
                ("s/^Ti1 Ti 0.50000/Ti1 Ti 0.49999/", "atom TI1 reads back 0.49999 for 0.5"),
                ("s/^Ba1 Ba 0.00000 0.00000 0.00000 0.90000/Ba1 Ba 0.00000 0.00000 0.00000 0.90001/",
                 "atom BA1 reads back 0.90001 for 0.9"),
                ("s/_cell_length_a 5.6393/_cell_length_a 5.6394/", "the cell reads back 5.6394 for 5.6393"),
                # three decimals where five are shown: 0.48249 is 0.482, not 0.483
                ("s/0.48249/0.482/", None),
                ("s/0.48249/0.483/", "atom TI1 reads back 0.483 for 0.48249"),
                ("s/_cell_angle_beta 90.000/_cell_angle_beta 90.0/", None),
                ("s/_cell_angle_beta 90.000/_cell_angle_beta 90.1/", "the cell reads back 90.1 for 90"),
                # six where five are shown, of a value the input gives with
                # five (0.48249 is 0.482490) or a cell edge with four
                ("s/0.48249/0.482490/", None),
                ("s/0.48249/0.482499/", "atom TI1 reads back 0.482499 (as written) for 0.48249"),
                ("s/0.48249/0.482501/", "atom TI1 reads back 0.482501 (as written) for 0.48249"),
                ("s/0.48249/0.482511/", "atom TI1 reads back 0.48251 for 0.48249"),
                ("s/_cell_length_a 5.6393/_cell_length_a 5.63930/", None),
                ("s/_cell_length_a 5.6393/_cell_length_a 5.63931/",
                 "the cell reads back 5.63931 (as written) for 5.6393"),
                # the input gives six and the reader shows five: it cannot tell
                # a rounding, a unit is allowed
                ("6:s/0.482494/0.482499/", None),
                ("6:s/0.482494/0.482511/", "atom TI1 reads back 0.48251 for 0.48249")):
            with self.subTest(sub=sub):
                given = cif.replace("0.48249", "0.482494") if sub.startswith("6:") else cif
                sub = sub[2:] if sub.startswith("6:") else sub
                status, out, left = self.run_main(["--variant", "fx:in.cif:orig"], f"sed '{sub}' in.cif > out.cif",
                                                  readers=readers, files={"in.cif": "text:" + given})
                if want:
                    self.assertIn(f"FINDING p fx:in.cif:orig round-trip-changed: out.cif read back by r: values: "
                                  f"{want} ", out)
                else:
                    self.assertNotIn("FINDING", out)
        cell, atoms = sweep.fields_written(cif.replace("0.48249", "0.4825(3)"), "out.cif")
        self.assertEqual((cell, atoms), ([4, 4, 4, 3, 3, 3], [("BA1", [5, 5, 5, 5]), ("TI1", [5, 5, 4, 5])]))
        # a SHELX file's CELL line (after the wavelength) and atoms (x, y, z,
        # the site factor); a PCR file's cell line and atoms (x, y, z, the
        # occupancy after B), their code and beta lines aside
        for rel, text, want in (
                ("out.ins", "TITL t\nCELL  1.54060   6.9196  14.5749   9.7248   90.000   90.637   90.000\n"
                            "SFAC F\nF1        1   0.16726   0.42638  -0.2377  11.00000    0.03597    0.02949 =\n"
                            "         0.01902   -0.00761   -0.00297   -0.00010\nHKLF 4\nEND\n",
                 ([4, 4, 4, 3, 3, 3], [("F1", [5, 5, 4, 5])])),
                ("out.pcr", "!Atom   Typ         X        Y        Z     Biso      Occ     In Fin N_t Spc /Codes\n"
                            "!    beta11   beta22   beta33   beta12   beta13   beta23  /Codes\n"
                            "C1      C     0.10000  0.2000  0.30000  0.20000  1.0000   0   0   0    0\n"
                            "                 0.00     0.00     0.00     0.00     0.00\n"
                            "!-------\n!     a          b         c        alpha      beta       gamma\n"
                            "   5.431000   5.431000   5.431000  90.000000  90.000000  90.00\n",
                 ([6, 6, 6, 6, 6, 2], [("C1", [5, 4, 5, 4])]))):
            with self.subTest(rel=rel):
                self.assertEqual(sweep.fields_written(text, rel), want)

    def test_the_atoms_as_the_calculator_shows_them(self):
        # the rows of its table of atoms, a value that fills its field of five
        # decimals glued to the one before it (1000.00000 in F10.5)
        head = "                       x         y         z         Occ(%) Mult   Ueq\n\n"
        for row, want in (
                ("        NA1     Na     0.00000   0.50000   0.00000   1.00000   4   0.01000",
                 [0.0, 0.5, 0.0, 1.0, 0.01]),
                ("        NA1     Na  1000.00000   0.50000   0.00000   1.00000   4   0.01000",
                 [1000.0, 0.5, 0.0, 1.0, 0.01]),
                ("        NA1     Na     0.000001000.00000   0.00000   1.00000   4   0.01000",
                 [0.0, 1000.0, 0.0, 1.0, 0.01]),
                ("        NA1     Na     0.00000-999.50000   0.00000   1.00000   4   0.01000",
                 [0.0, -999.5, 0.0, 1.0, 0.01]),
                ("        NA1     Na     0.00000 *********   0.00000   1.00000   4   0.01000", None)):
            with self.subTest(row=row):
                cell, atoms = sweep.structure_values(head + row + "\n\n")
                self.assertEqual([[x for x, _ in a] for _, a, _ in atoms], [want] if want else [])
        # a PCR file's atoms as read (x, y, z, B, occupancy: U = B / 8 pi^2) and its cell
        cell, atoms = sweep.structure_values(
            "    > ATOM: N3      N     0.22193  0.43032  0.12983  1.68257  0.50000\n"
            "    > ATOM: C1      C  1000.00000  0.45735-999.50000  0.00000  1.00000\n"
            # (a keyword's atom, of six decimals)
            "    > ATOM: AL1       AL  0.352170-999.647830  0.352160  0.236900   1.0000      m =   4\n"
            "    > ATOM: O1         O  0.5562401000.000000  0.250000  0.276300   1.0000      m =   6\n"
            "    > CELL PARAMETERS:     6.9196   14.5749    9.7248   90.0000   90.6370   90.0000\n")
        self.assertEqual([x for x, _ in cell], [6.9196, 14.5749, 9.7248, 90.0, 90.637, 90.0])
        self.assertEqual([(label, [round(x, 5) for x, _ in a]) for label, a, _ in atoms],
                         [("N3", [0.22193, 0.43032, 0.12983, 0.5, 0.02131]),
                          ("C1", [1000.0, 0.45735, -999.5, 1.0, 0.0]),
                          ("AL1", [0.35217, -999.64783, 0.35216, 1.0, 0.003]),
                          ("O1", [0.55624, 1000.0, 0.25, 1.0, 0.0035])])

    def test_an_id_the_table_does_not_make(self):
        # a line outside the sample of a long file, another program's fixture, a name of no run
        for vid in ("fx:in.txt:L32latin1", "other:in.txt:L1N1=nan", "fx:*:!nowhere"):
            with self.subTest(vid=vid):
                with self.assertRaises(SystemExit) as e:
                    self.run_main(["--variant", vid])
                self.assertIn(f"no variant {vid!r}", str(e.exception.code))
        # the runs around a fixture are made once its unvaried run has shown what it writes
        status, out, left = self.run_main(["--variant", "fx:out.dat:!dir", "--variant", "fx:*:!locale"],
                                          "cat in.txt > out.dat")
        self.assertEqual(status, 0, out)

    @unittest.skipUnless(os.geteuid() == 0, "the other user's runs are run as root")
    def test_runs_as_another_user_under_a_private_temporary_folder(self):
        # TMPDIR below a folder only its owner can enter: the run as the other
        # user still reaches its own TMPDIR (Qt makes its runtime folder there)
        script = 'printf t > "$TMPDIR/t" 2>/dev/null || exit 0; cat in.txt > out.dat || exit 1'
        status, out, left = self.run_main(["--id-regex", "!unwritable$"], script, private=True)
        self.assertIn("sweep p: 3 variants (orig 1, failure 2), findings: none", out)
        self.assertEqual(left, ["private"])

    def test_a_sample_cut_by_its_budget(self):
        # the variants not started are named, and the sample fails; a budget of the
        # whole sweep only cuts it
        status, out, left = self.run_main(["--sample", "3", "--budget", "0.01", "-j", "1"], "cat in.txt; sleep 0.1")
        self.assertEqual(status, 1, out)
        self.assertRegex(out, r"sweep p: the budget of 0.01 s ended the sample before \d+ variants: fx:")
        status, out, left = self.run_main(["--budget", "0.01", "-j", "1"], "cat in.txt; sleep 0.1")
        self.assertEqual(status, 0, out)

    def test_only_the_ids_a_regular_expression_finds(self):
        # the failures around the run as well, which exist only once the
        # unvaried run has shown what it writes
        status, out, left = self.run_main(["--id-regex", r":!(full-open|sigterm-\d|dir)$"],
                                          "cat in.txt > out.dat")
        self.assertIn("sweep p: 6 variants (orig 1, failure 2, system 3)", out)
        status, out, left = self.run_main(["--id-regex", r":L1N2=nan$"], "cat in.txt > out.dat")
        self.assertIn("sweep p: 2 variants (orig 1, ", out)
        with self.assertRaises(SystemExit):
            self.run_main(["--id-regex", "("])

    def test_shards_share_the_whole_sweep(self):
        # each variant in one part alone, the failure variants (made from
        # the unvaried run) too; the unvaried run in every part
        import shutil
        import tempfile
        keep = tempfile.mkdtemp()
        try:
            def ids(extra):
                res = os.path.join(keep, "r.res")
                status, out, left = self.run_main(["--id-regex", r":!(full-open|sigterm-\d|dir|dangling)$|:L1",
                                                   "--results", res] + extra, "cat in.txt > out.dat")
                self.assertEqual(status, 0, out)
                with open(res) as f:
                    return [ln.split("\t")[1] for ln in f]
            whole = ids([])
            parts = [ids(["--shard", f"{k}/3"]) for k in range(3)]
            for part in parts:
                self.assertIn("fx:in.txt:orig", part)
            varied = [vid for part in parts for vid in part if not vid.endswith(":orig")]
            self.assertEqual(sorted(varied), sorted(v for v in whole if not v.endswith(":orig")))
            self.assertTrue(any(":!" in v for v in varied) and all(len(p) < len(whole) for p in parts))
            for bad in ("3/3", "1", "-1/2", "0/0"):
                with self.assertRaises(SystemExit):
                    self.run_main(["--shard", bad])
        finally:
            shutil.rmtree(keep, ignore_errors=True)


class RefusalWords(unittest.TestCase):
    """The fragments the generator takes from a small tree of sources."""

    def fragments(self, files):
        import tempfile
        with tempfile.TemporaryDirectory() as d:
            for rel, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(d, rel)), exist_ok=True)
                with open(os.path.join(d, rel), "w") as f:
                    f.write(text)
            return set(refusal_words.fragments_of(d))

    def test_fragments_of_message_texts(self):
        cases = [
            # the fixed parts around the values, cut at holes and sentence marks
            ('void f(int n) { fail("Too many reflections: " + std::to_string(n) + " (at most 5)"); }',
             {"too many reflections"}),
            ('void f() { std::printf("Error reading the cell of %s at line %d\\n", a, b); }',
             {"error reading the cell of"}),
            ('void f() { say(" ! Problem to " "allocate memory !"); }', {"problem to allocate memory"}),
            ('void f() { out(R"(Cannot start the program)"); }', {"cannot start the program"}),
            ("void f() { lst(\"(' ERROR READING THE ',A,' FILE AT LINE ',I0)\"); }", {"error reading the"}),
            # the words that open several texts are a fragment; a fragment holding another is dropped
            ('void f() { fail("Wrong number of atoms"); fail("Wrong number of peaks !"); '
             'fail("Too many reflections in the file"); fail("Too many reflections"); }',
             {"wrong number of", "too many reflections"}),
            # "not" and "must" on the road of a refusal only
            ('std::string cell_fault(double a) { return "cell edge " + s(a) + " is not a length between " + s(b); }',
             {"is not a length between"}),
            ('void f(std::string& why) { why = "the value must be finite"; }', {"the value must be finite"}),
            ('void f() { label("Write or not the x graduations"); out("the values must be read first"); }', set()),
            # texts looked for in what a program reads, warnings, traces, files of results, comments
            ('bool f(std::string s) { return s.find("Error reading") != 0 || s == "Bad value here"; }', set()),
            ('void f() { warning("the file cannot be read"); WRITE_DEBUG("cannot be read at all"); }', set()),
            ('void f() { CIF_OUT("_method \'not measured, wrong value\'"); }', set()),
            ('// Error reading the cell is reported\n/* Wrong number of atoms */ int x;', set()),
            # "missing" said of a thing, not of a count; banners
            ('void f(int n) { say("Completeness (" + s(n) + " missing reflections)"); '
             'say(" Wavelength is missing in the file"); framed("OF UNKNOWN POWDER PATTERNS"); '
             'say("**   INDEXING OF UNKNOWN PATTERNS   **"); }', {"wavelength is missing in the file"}),
            # an error as a quantity, a notice of a cap, a single word
            ('void f() { say("relative error in the sum"); say("the further files are not kept"); '
             'fail("Invalid"); }', set()),
            # a value put between two fixed parts as a word of its own: any word there
            ('void f(std::string_view kw) { say("  > Unknown " + std::string(trim(kw)) + " keyword !"); }',
             {"unknown <word> keyword"}),
            ('void f() { std::cerr << " ! Too many " << name << " reflections !"; }', {"too many <word> reflections"}),
            ('void f() { std::printf("Unknown %s keyword\\n", k); out(fmt::format("Unknown {} keyword", k)); }',
             {"unknown <word> keyword"}),
            # (not glued to a part, not a value that is a literal, not beside a fragment of its own)
            ('void f() { say("Unknown" + k + " keyword"); say("Unknown " + (a ? "x" : "y") + " keyword"); }', set()),
            ('void f() { fail("Too many reflections " + s(n) + " in the file"); }', {"too many reflections"}),
        ]
        for src, want in cases:
            with self.subTest(src=src):
                self.assertEqual(self.fragments({"library/a/x.cpp": src}), want)
        # the sources' tests are no messages of the programs
        self.assertEqual(self.fragments({"programs/p/tests/t.cpp": 'void f() { fail("Wrong number of atoms"); }'}),
                         set())


class Listings(unittest.TestCase):
    def test_records_of_typed_lines_are_listings(self):
        # the calculator's record of a keyboard run keeps a refused keyword as
        # it was typed ("WAVE NAN"): no data file of the run
        entry = sweep.program_table.PROGRAMS["tessor"]
        fx = next(f for f in entry["fixtures"] if f["id"] == "keywords_typed")
        for rel, listing in [("tessor.qbf", True), ("tessor.ool", True), ("tessor.log", True),
                             ("tessor.ins", False), ("tessor_.cif", False)]:
            with self.subTest(rel=rel):
                # (a listing is never read as a data file of the run)
                self.assertEqual(sweep.is_listing(fx, entry, rel), listing)
        # Haulier's information file lists the numors' headers as they stand
        entry = sweep.program_table.PROGRAMS["haulier"]
        fx = next(f for f in entry["fixtures"] if f["id"] == "osprey_inf")
        for rel, listing in [("info_data_osprey.inf", True), ("b_001002.xys", False)]:
            with self.subTest(rel=rel):
                self.assertEqual(sweep.is_listing(fx, entry, rel), listing)


class Known(unittest.TestCase):
    def test_the_list_reads(self):
        known = sweep.read_known(os.path.join(os.path.dirname(os.path.abspath(__file__)), "known-findings.txt"))
        for (prog, vid, kind), info in known.items():
            with self.subTest(line=info["line"]):
                self.assertIn(prog, sweep.program_table.PROGRAMS)
                self.assertIn(kind, sweep.KINDS)
                self.assertEqual(len(vid.split(":")), 3, vid)
                # each finding belongs to one of the issues that mend them
                self.assertIn(info["issue"], sweep.OWNING_ISSUES, vid)
                # a flaky finding only where the fault injector may not reach a run,
                # or a stop sent at a moment of the clock may come before or after
                # the writes, or two copies run in an order their timing decides
                # (and the speed issue's time-outs, until it mends them)
                if info["flaky"]:
                    self.assertTrue(":!fiu-" in vid or sweep.INTERRUPT_ID.search(vid) or vid.endswith(":!two-copies") or
                                    (kind == "timeout" and info["issue"] == "142"), vid)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Checks of the write-read-write judgement (rewrite.py): a file written
by a program, read by its reader and written again by the same writer,
through the sweep's own runs and judging (a shell script stands for the
program and for the reader)."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rewrite  # noqa: E402
import sweep  # noqa: E402

XY = ("! XY file\n!     X         Y\n    10.0000       25.00000\n    10.2000       45.00000\n"
      "    10.4000       65.00000\n")
INT = (" thpp\n(3i4,2F14.4,i5,4f8.2)\n  0.71073   0   0\n"
       "   0   1   1      841.2833       78.9175    1    5.04    0.00    0.00    0.00\n"
       "   0   2   0      607.3896       27.5887    1    5.59    0.00    0.00    0.00\n")
JOB = ("! Automatic qbf file with refined parameters\n! Created on 02.01.2027 at 21:35\n"
       "! => Current Chi2:   1.0380\nPATTERN_01    1.00\nPDF_RANGE    1.00  0.01 10.00\n"
       "SCALE_FACTOR    0.90055\ngvary scalef_01\nPHASE_01   1.00000\n"
       "Cell  3.52000  3.52000  3.52000  90.0000  90.0000  90.0000\n"
       "Atom      Ni  Ni    0.00000       0.00000       0.00000       0.50000       0.02083   # None\n")
PRF = ("Simulation. PRF file\n  1   3     1.54059     1.54059     0.00000     0.00000     0.00000    0\n"
       "  2    0    0\n 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK\n"
       "     10.0000\t   49.00\t   50.00\t   -1.00\t   50.00\n     10.0100\t   42.00\t   50.00\t   -8.00\t   50.00\n"
       "     10.0200\t   44.00\t   50.00\t   -6.00\t   50.00\n"
       "     10.0100\t        \t        \t        \t        \t       0\t(  1  0  0)\t  0  1\n"
       "     10.0200\t        \t        \t        \t        \t       0\t(  1  1  0)\t  0  1\n")


class WriteReadWrite(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.work, True)
        self.entry = {"exe": "bin/sh", "kind": "console"}

    def judged(self, name, written, reader_script, points=None, **spec):
        """The kinds of the judgement of an unvaried run that wrote `written`
        as `name`, read again by a reader that runs `reader_script` (the
        file's name {file}, its stem {stem}); `points`: those of the run's
        input, where the fixture gives them."""
        fx = {"id": "fx", "files": {"in.txt": "text:x\n"}, "vary": ["in.txt"],
              "argv": ["-c", f"cat > {name} << 'EOF'\n{written}EOF\n"],
              **({"points": {"in.txt": points}} if points else {})}
        v = sweep.Variant("p", fx, "in.txt", "fx:in.txt:orig", lambda: b"x\n")
        run = tempfile.mkdtemp(dir=self.work)
        o = sweep.run_variant("/", self.entry, v, run)
        readers = [(p, dict({"program": "r", "argv": ["-c", reader_script]}, **spec))
                   for p in ("*.xy", "*.XY", "*.prf", "*.int", "*_new.qbf")]
        o.read_back = sweep.rewritten("/", {"r": self.entry}, readers, o, run, self.work, "p", fx)
        found = [(k, d) for k, d in sweep.judge(self.entry, v, o, None) if k != "fixture-unread"]
        return [k for k, _ in found], found

    def test_instrument_export_read_back(self):
        # the older Vireo's INSTRM_0 export (start, step and end, then the
        # counts) read back by its free format: as many points as the run's
        # XY of the pattern, from its first to its last abscissa; one point
        # short (the reader refuses it or reads fewer) is found
        expand = ("awk '/^!/ {next} !h {x = $1; st = $2; h = 1; next} "
                  "{for (i = 1; i <= NF; i++) {printf \"%10.4f %12.5f\\n\", x, $i; x += st}}' {file} > {stem}_dat.XY")
        head = "! INSTRM_0 file created by the program\n      10.000000       0.200000      10.400000\n"
        for counts, reader, want in [("25 45 65", expand, []),
                                     ("25 45", expand, ["rewrite-changed"]),
                                     ("25 45 65", "echo 'a_INSTRM0.dat: Wrong number of points'; exit 1",
                                      ["rewrite-changed"])]:
            with self.subTest(counts=counts, reader=reader):
                fx = {"id": "fx", "files": {"in.txt": "text:x\n"}, "vary": ["in.txt"],
                      "argv": ["-c", f"cat > a.xy << 'EOF'\n{XY}EOF\n"
                                     f"printf '{head}%s\\n' '{counts}' > a_INSTRM0.dat\n"]}
                v = sweep.Variant("p", fx, "in.txt", "fx:in.txt:orig", lambda: b"x\n")
                run = tempfile.mkdtemp(dir=self.work)
                o = sweep.run_variant("/", self.entry, v, run)
                readers = [("*.xy", {"program": "r", "argv": ["-c", "cp {file} {stem}_xy.XY"]}),
                           ("*_INSTRM0.dat", {"program": "r", "argv": ["-c", reader]})]
                o.read_back = sweep.rewritten("/", {"r": self.entry}, readers, o, run, self.work, "p", fx)
                found = [k for k, _ in sweep.judge(self.entry, v, o, None) if k != "fixture-unread"]
                self.assertEqual(found, want, o.read_back)

    def test_files_written_again_from_their_reading(self):
        # SAVE_AS_XY beside the file read: {stem}_xy.XY; Trimmel's merge into
        # readback.int; Quenby's job written again in its place
        same_xy = "cp {file} {stem}_xy.XY"
        cases = [
            ("a.xy", XY, same_xy, []),
            # the points rounded to the decimals of the writer's columns: alike
            ("a.xy", XY.replace("10.2000", "10.20004"), "sed 's/10.20004/10.2000/' {file} > {stem}_xy.XY", []),
            # the last point lost, a point moved, a point more
            ("a.xy", XY, "sed '$d' {file} > {stem}_xy.XY", ["rewrite-changed"]),
            ("a.xy", XY, "sed 's/45.00000/45.00100/' {file} > {stem}_xy.XY", ["rewrite-changed"]),
            ("a.xy", XY, "cp {file} {stem}_xy.XY; echo '  10.6 85' >> {stem}_xy.XY", ["rewrite-changed"]),
            # of consecutive points of one X the reader keeps the first, by design
            ("a.xy", XY.replace("10.4000", "10.2000"), "grep -v 65.0 {file} > {stem}_xy.XY", []),
            # the reader refuses the file, or writes nothing
            ("a.xy", XY, "echo 'a.xy: Wrong number of values'; exit 1", ["rewrite-changed"]),
            ("a.xy", XY, "true", ["rewrite-changed"]),
            # a merge again that changes an intensity, loses a row, keeps them
            ("m.int", INT, "cp {file} readback.int", []),
            ("m.int", INT, "sed 's/841.2833/841.2900/' {file} > readback.int", ["rewrite-changed"]),
            ("m.int", INT, "sed '$d' {file} > readback.int", ["rewrite-changed"]),
            ("m.int", INT, "sed 's/27.5887/27.5888/' {file} > readback.int", ["rewrite-changed"]),
            # a twin's file groups its domains' rows: another layout, not judged
            ("m.int", INT.replace("0.71073   0   0", "0.71073   0   1"), "sed '$d' {file} > readback.int", []),
            # the job written again: the run's own lines (date, chi2, JUST_CALC) aside
            ("job_new.qbf", JOB, "sed -i '/Chi2/d; s/at 21:35/at 22:10/' {file}", []),
            ("job_new.qbf", JOB, "sed -i 's/0.90055/0.90056/' {file}", ["rewrite-changed"]),
            ("job_new.qbf", JOB, "sed -i '/^Atom/d' {file}", ["rewrite-changed"]),
            # an atom's comment that gains a blank each time the job is written
            ("job_new.qbf", JOB, "sed -i 's/# None/#  None/' {file}", ["rewrite-changed"]),
            ("job_new.qbf", JOB, "sed -i 's/# None/# None   /' {file}", []),
        ]
        for name, written, script, want in cases:
            with self.subTest(name=name, script=script):
                kinds, found = self.judged(name, written, script)
                self.assertEqual(kinds, want, found)

    def test_the_job_run_again_refines_nothing(self):
        # the reader is given the job with JUST_CALC in its pattern block
        kinds, found = self.judged("job_new.qbf", JOB, "grep -q '^JUST_CALC$' {file} || exit 1")
        self.assertEqual(kinds, [], found)
        self.assertEqual(rewrite.just_calc("! c\nPATTERN_01 1.0\nTITLE t\n"), "! c\nPATTERN_01 1.0\nJUST_CALC\nTITLE t\n")

    def test_a_profile_exported_and_written_again(self):
        # the export of a PRF writes the last slot of its family that holds
        # points, the reflections here; then that XY in its turn is read and
        # written again
        refl = "grep '(' {file} | sed 's/\t.*/ 0/' > {stem}_prf.XY"
        for script, want in [
                ("case {file} in *.prf) " + refl + ";; *) cp {file} {stem}_xy.XY;; esac", []),
                # a reflection lost in the export
                ("case {file} in *.prf) " + refl + "; sed -i '$d' {stem}_prf.XY;; *) cp {file} {stem}_xy.XY;; "
                 "esac", ["rewrite-changed"]),
                # the exported XY loses its last point when written again
                ("case {file} in *.prf) " + refl + ";; *) sed '$d' {file} > {stem}_xy.XY;; esac", ["rewrite-changed"])]:
            with self.subTest(script=script):
                kinds, found = self.judged("p.prf", PRF, script)
                self.assertEqual(kinds, want, found)

    def test_the_points_read_are_those_of_the_input(self):
        # The input's points (as the fixture gives them) against the XY the
        # run wrote, as its reader reads it: a writer whose reader lost the
        # input's last point writes an XY that reads and writes back alike,
        # and is found by the count; an ordinate or an end of the range other
        # than the written digits hold, likewise.
        points = {"x": ["10.0", "10.4"], "y": ["25", "45", "65"]}
        same = "cp {file} {stem}_xy.XY"
        for written, script, want in (
                (XY, same, []),
                (XY.replace("45.00000", "45.000001"), same, []),  # (the rounding of a float)
                ("".join(XY.splitlines(True)[:-1]), same, ["round-trip-changed"]),
                (XY.replace("45.00000", "45.00100"), same, ["round-trip-changed"]),
                (XY.replace("10.4000", "10.4001"), same, ["round-trip-changed"]),
                # (a point the reader drops is found by the writing again)
                (XY, "sed '$d' {file} > {stem}_xy.XY", ["rewrite-changed"])):
            with self.subTest(written=written, script=script):
                kinds, found = self.judged("a.xy", written, script, points)
                self.assertEqual(sorted(kinds), sorted(want), found)
        kinds, found = self.judged("a.xy", "".join(XY.splitlines(True)[:-1]), same, points)
        self.assertIn("a.xy reads back 2 points, in.txt holds 3", found[0][1])

    def test_numbers_alike_within_the_decimals_written(self):
        for a, b, single, want in [("10.0000", "10.00004", False, True), ("10.0000", "10.0001", False, False),
                                   ("12345.67890", "12345.67871", True, True),
                                   ("12345.67890", "12345.67871", False, False),
                                   ("1.5e2", "150.0", False, True), ("1.5e2", "156", False, False)]:
            with self.subTest(a=a, b=b, single=single):
                self.assertEqual(rewrite.alike(a, b, single), want)


if __name__ == "__main__":
    unittest.main()

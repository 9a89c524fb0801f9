#!/usr/bin/env python3
"""Checks of the sweep's own pieces: variant ids and contents, and the
judging of outcomes."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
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
        self.assertEqual(len([v for v in vs if v.startswith("fx:a.txt:L1N")]), 3 * len(sweep.HOSTILE))
        self.assertFalse(any(v.startswith("fx:a.txt:L2N") for v in vs))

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
            (outcome(written={"x.int": b"**********\n1 2 3 4.0\n"}), []),  # a rule
            (outcome(written={"x.int": b"! NaN in a comment\n1 2 3 4.0\n"}), []),
            (outcome(written={"x.int": b"1 2 3 4.0\n1 2"}), ["cut-short"]),
            (outcome(written={"x.int": None}), ["cut-short"]),
            (outcome(status=1, written={"x.int": b"1 2 3 NaN\n"}), []),
        ]
        for o, want in cases:
            with self.subTest(output=o.output, written=o.written, status=o.status):
                self.assertEqual(self.kinds(self.console, o, base), want)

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


class Known(unittest.TestCase):
    def test_the_list_reads(self):
        known = sweep.read_known(os.path.join(os.path.dirname(os.path.abspath(__file__)), "known-findings.txt"))
        for (prog, vid, kind), info in known.items():
            self.assertIn(prog, sweep.program_table.PROGRAMS)
            self.assertIn(kind, sweep.KINDS)
            self.assertEqual(len(vid.split(":")), 3, vid)


if __name__ == "__main__":
    unittest.main()

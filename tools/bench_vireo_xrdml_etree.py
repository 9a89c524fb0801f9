#!/usr/bin/python3
"""xml.etree's side of the XRDML reading benchmark (bench_vireo_read,
BM_lecture_fichier_xrdml_scans): writes an XRDML file of the same layout
(five scans of 10,000 counts, one line of counts each), then reads every
scan's 2Theta range, counting time and counts with xml.etree and float
conversion; prints the best of five times in seconds.

    /usr/bin/python3 tools/bench_vireo_xrdml_etree.py
"""
import os
import random
import tempfile
import time
import xml.etree.ElementTree as ET


def write(path):
    rnd = random.Random(11)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<xrdMeasurements>", " <xrdMeasurement>",
             '  <usedWavelength intended="K-Alpha">', '   <kAlpha1 unit="Angstrom">1.5405980</kAlpha1>',
             '   <kAlpha2 unit="Angstrom">1.5444260</kAlpha2>', "   <ratioKAlpha2KAlpha1>0.5</ratioKAlpha2KAlpha1>",
             "  </usedWavelength>"]
    for k in range(5):
        counts = " ".join(str(rnd.randint(10, 50000)) for _ in range(10000))
        lines += ["  <scan>", "   <dataPoints>", '    <positions axis="2Theta" unit="deg">',
                  "     <startPosition>%d</startPosition>" % (10 + 20 * k),
                  "     <endPosition>%g</endPosition>" % (10 + 20 * k + 19.998), "    </positions>",
                  '    <commonCountingTime unit="seconds">1.0</commonCountingTime>',
                  '    <intensities unit="counts">%s</intensities>' % counts, "   </dataPoints>", "  </scan>"]
    lines += [" </xrdMeasurement>", "</xrdMeasurements>", ""]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def read(path):
    root = ET.parse(path).getroot()
    scans = []
    for scan in root.iter("scan"):
        dp = scan.find("dataPoints")
        pos = dp.find("positions")
        start, end = float(pos.find("startPosition").text), float(pos.find("endPosition").text)
        t = float(dp.find("commonCountingTime").text)
        y = [float(v) for v in dp.find("intensities").text.split()]
        step = (end - start) / (len(y) - 1)
        x = [start + i * step for i in range(len(y))]
        scans.append((x, y, t))
    return scans


def main():
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "scans.xrdml")
        write(path)
        best = min(timed(path) for _ in range(5))
        print("xml.etree XRDML 5 x 10000: %.4f s" % best)


def timed(path):
    t0 = time.perf_counter()
    scans = read(path)
    assert len(scans) == 5 and len(scans[4][1]) == 10000
    return time.perf_counter() - t0


if __name__ == "__main__":
    main()

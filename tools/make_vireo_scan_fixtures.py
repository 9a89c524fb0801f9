#!/usr/bin/python3
"""Builds Vireo's scan-file fixtures from the real PbSO4 X-ray counts
(programs/vireo2006/tests/data/xray.dat: range 10 0.025 160, then counts)
and writes the oracle of the XRDML fixture, read with xml.etree.

  /usr/bin/python3 tools/make_vireo_scan_fixtures.py

Writes into programs/vireo/tests/data/:
  pbso4.xrdml         three scans (0.5 s, 2 s and 1 s a step), 200 points each
  pbso4.xrdml.oracle  what xml.etree reads from it: wavelengths, the
                      diffractometer, each scan's 2Theta range, counting time
                      and counts, and the points normalised to the mean
                      counting time (x, y, sigma), merged in angle order
  pbso4_std.gsa       GSAS bank 1, STD records (counter, count), 2theta in
                      centidegrees, 600 points
  pbso4_esd.gsa       the same points as ESD records (count, esd)
"""
import math
import os
import xml.etree.ElementTree as ET

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SOURCE = os.path.join(ROOT, "programs", "vireo2006", "tests", "data", "xray.dat")
OUT = os.path.join(ROOT, "programs", "vireo", "tests", "data")


def counts():
    with open(SOURCE) as f:
        f.readline()
        return [int(v) for v in f.read().split()]


def write_xrdml(c):
    scans = [(10.0, 0.5, c[0:200]), (15.0, 2.0, c[200:400]), (20.0, 1.0, c[400:600])]
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<xrdMeasurements xmlns="http://www.xrdml.com/XRDMeasurement/1.5" status="Completed">',
        "  <comment>",
        "    <entry>Configuration=Reflection-Transmission Spinner Stage, Owner=User-1</entry>",
        "    <entry>Diffractometer system=XPERT-PRO</entry>",
        "  </comment>",
        '  <sample type="To be analyzed">',
        "    <id>PbSO4</id>",
        "    <name>PbSO4 round robin</name>",
        "  </sample>",
        '  <xrdMeasurement measurementType="Scan" status="Completed">',
        '    <usedWavelength intended="K-Alpha">',
        '      <kAlpha1 unit="Angstrom">1.5405980</kAlpha1>',
        '      <kAlpha2 unit="Angstrom">1.5444260</kAlpha2>',
        '      <kBeta unit="Angstrom">1.3922500</kBeta>',
        "      <ratioKAlpha2KAlpha1>0.5000</ratioKAlpha2KAlpha1>",
        "    </usedWavelength>",
    ]
    for k, (start, t, y) in enumerate(scans):
        end = start + 0.025 * (len(y) - 1)
        lines += [
            '    <scan appendNumber="%d" mode="Continuous" scanAxis="Gonio" status="Completed">' % k,
            "      <dataPoints>",
            '        <positions axis="2Theta" unit="deg">',
            "          <startPosition>%.4f</startPosition>" % start,
            "          <endPosition>%.4f</endPosition>" % end,
            "        </positions>",
            '        <positions axis="Omega" unit="deg">',
            "          <startPosition>%.4f</startPosition>" % (start / 2),
            "          <endPosition>%.4f</endPosition>" % (end / 2),
            "        </positions>",
            '        <commonCountingTime unit="seconds">%.2f</commonCountingTime>' % t,
            '        <intensities unit="counts">%s</intensities>' % " ".join(str(v) for v in y),
            "      </dataPoints>",
            "    </scan>",
        ]
    lines += ["  </xrdMeasurement>", "</xrdMeasurements>", ""]
    path = os.path.join(OUT, "pbso4.xrdml")
    with open(path, "w") as f:
        f.write("\n".join(lines))
    return path


def xrdml_oracle(path):
    ns = {"x": "http://www.xrdml.com/XRDMeasurement/1.5"}
    root = ET.parse(path).getroot()
    wl = root.find(".//x:usedWavelength", ns)
    out = ["wave %s %s %s" % (wl.find("x:kAlpha1", ns).text, wl.find("x:kAlpha2", ns).text,
                              wl.find("x:ratioKAlpha2KAlpha1", ns).text)]
    for e in root.findall("./x:comment/x:entry", ns):
        if e.text.startswith("Diffractometer system="):
            out.append("diffractometer " + e.text.split("=", 1)[1])
    points = []
    total_time = 0.0
    for k, scan in enumerate(root.findall(".//x:scan", ns)):
        dp = scan.find("x:dataPoints", ns)
        pos = [p for p in dp.findall("x:positions", ns) if p.get("axis") == "2Theta"][0]
        start = float(pos.find("x:startPosition", ns).text)
        end = float(pos.find("x:endPosition", ns).text)
        t = float(dp.find("x:commonCountingTime", ns).text)
        y = [int(v) for v in dp.find("x:intensities", ns).text.split()]
        out.append("scan %d %.4f %.4f %.2f %d" % (k + 1, start, end, t, len(y)))
        out.append(" ".join(str(v) for v in y))
        step = (end - start) / (len(y) - 1)
        points += [(start + i * step, v, t) for i, v in enumerate(y)]
        total_time += t * len(y)
    mean = total_time / len(points)
    out.append("normalised %d %.5f" % (len(points), mean))
    for x, v, t in sorted(points, key=lambda p: p[0]):
        out.append("%.5f %.5f %.5f" % (x, v * mean / t, math.sqrt(abs(v)) * mean / t))
    with open(path + ".oracle", "w") as f:
        f.write("\n".join(out) + "\n")


def write_gsas(c):
    n = 600
    y = c[:n]
    std = ["PbSO4 X-ray counts (GSAS STD)",
           "BANK 1 %d %d CONST 1000.00 2.50 0 0 STD" % (n, (n + 9) // 10)]
    for i in range(0, n, 10):
        # A counter of 1 to 4 by position, so that the sigmas differ.
        std.append("".join("%2d%6d" % (1 + (i + j) % 4, y[i + j]) for j in range(10)))
    esd = ["PbSO4 X-ray counts (GSAS ESD)",
           "BANK 1 %d %d CONST 1000.00 2.50 0 0 ESD" % (n, (n + 4) // 5)]
    for i in range(0, n, 5):
        esd.append("".join("%8.1f%8.2f" % (y[i + j], math.sqrt(y[i + j])) for j in range(5)))
    for name, lines in (("pbso4_std.gsa", std), ("pbso4_esd.gsa", esd)):
        with open(os.path.join(OUT, name), "w") as f:
            f.write("\n".join(lines) + "\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    c = counts()
    xrdml_oracle(write_xrdml(c))
    write_gsas(c)


if __name__ == "__main__":
    main()

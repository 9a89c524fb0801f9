#!/usr/bin/env python3
"""Writes the diffractometer-export fixtures of the pattern reader tests and,
for each, the x, y columns that an independent reader makes of it.

    python3 tools/make_pattern_fixtures.py

The files go to library/patterns/tests/data/exports/.  Each fixture is a
synthetic powder pattern (peaks on a sloping background, fixed pseudo-random
noise) written in the layout of one export: SOCABIM UXD (counts, and 2theta
with counts separated by tabs), PANalytical UDF, CSV and XRDML (a 2theta-omega
scan, in the counts layout of XRDML 1.5 and, with the same counts, in the
intensities layout of XRDML 1.0).  The XRDML files are written after the
published XRDML schema (no real measurement file was at hand).  The oracle is the xyconv tool of Debian's package
libxy-bin (xylib): `xyconv -s -t TYPE in out` writes the x and y columns of
the file, saved as NAME.xylib.  The tool is needed only here, never to build
or test the library:

    apt-get install -y libxy-bin
"""
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "library", "patterns", "tests", "data", "exports")


def pattern(n, x0, step, seed=12345):
    """Integer counts of a few peaks on a background, with fixed noise."""
    peaks = [(0.18, 9000.0, 0.08), (0.37, 4200.0, 0.10), (0.55, 15000.0, 0.09), (0.81, 2600.0, 0.12)]
    state = seed
    out = []
    span = step * (n - 1)
    for i in range(n):
        x = x0 + i * step
        y = 300.0 - 120.0 * (i / max(n - 1, 1))
        for c, h, w in peaks:
            xc = x0 + c * span
            y += h * math.exp(-0.5 * ((x - xc) / w) ** 2)
        state = (1103515245 * state + 12345) % 2**31
        y += (state / 2**31 - 0.5) * 2.0 * math.sqrt(y)
        out.append(max(int(round(y)), 0))
    return out


def write(name, text):
    with open(os.path.join(OUT, name), "w", newline="\n") as f:
        f.write(text)


def uxd_counts():
    n, x0, step = 251, 20.0, 0.04
    y = pattern(n, x0, step, 7)
    lines = [
        "; UXD export of a coupled 2theta scan",
        "_FILEVERSION=1",
        "_SAMPLE='corundum plate'",
        "; (Data for Range number 1)",
        "_DRIVE='COUPLED'",
        "_STEPTIME=2.000000",
        "_STEPSIZE=0.040000",
        "_STEPMODE='C'",
        "_START=20.000000",
        "_2THETA=20.000000",
        "_THETA=10.000000",
        "_STEPCOUNT=%d" % n,
        "_WL1=1.540600",
        "_WL2=1.544390",
        "_WLRATIO=0.500000",
        "_COUNTS",
    ]
    for k in range(0, n, 8):
        lines.append("".join("%9d" % v for v in y[k:k + 8]))
    write("scan_counts.uxd", "\n".join(lines) + "\n")


def uxd_2theta_tabs():
    n, x0, step = 120, 35.0, 0.05
    y = pattern(n, x0, step, 99)
    lines = [
        "_FILEVERSION=1",
        "; (Data for Range number 1)",
        "_DRIVE='COUPLED'",
        "_STEPTIME=1.000000",
        "_STEPSIZE=0.050000",
        "_START=35.000000",
        "_STEPCOUNT=%d" % n,
        "_WL1=1.788970",
        "_2THETACOUNTS",
    ]
    for i, v in enumerate(y):
        lines.append("%.3f\t%d" % (x0 + i * step, v))
    write("scan_2theta_tabs.uxd", "\n".join(lines) + "\n")


def udf():
    x0, x1, step = 5.0, 25.0, 0.02
    n = int((x1 - x0) / step + 1.2)
    y = pattern(n, x0, step, 3)
    lines = [
        "SampleIdent,quartz powder ,/",
        "Title1,Philips export ,/",
        "Title2,quartz powder ,/",
        "DiffrType,PW1710,/",
        "Anode,Cu,/",
        "LabdaAlpha1, 1.54060,/",
        "LabdaAlpha2, 1.54439,/",
        "RatioAlpha21, 0.50000,/",
        "DataAngleRange, %8.4f, %8.4f,/" % (x0, x1),
        "ScanStepSize, %6.3f,/" % step,
        "ScanType,STEPPED,/",
        "ScanStepTime, 2.00,/",
        "RawScan",
    ]
    for k in range(0, n, 8):
        chunk = y[k:k + 8]
        text = ",".join("%8d" % v for v in chunk)
        lines.append(text + ("/" if k + 8 >= n else ","))
    write("quartz.udf", "\n".join(lines) + "\n")


def csv():
    n, x0, step = 301, 10.0, 0.02
    y = pattern(n, x0, step, 5)
    lines = [
        "[Measurement conditions]",
        "File name,C:\\XRD\\sample_a.xrdml",
        "Sample identification,Sample A",
        "Comment,Configuration=Reflection-Transmission Spinner",
        "Title 1,Sample A",
        "Title 2,",
        "Anode material,Cu",
        "K-Alpha1 wavelength,1.5405980",
        "K-Alpha2 wavelength,1.5444260",
        "Ratio K-Alpha2/K-Alpha1,0.5000",
        "Scan axis,Gonio",
        "Data angle range,%.4f,%.4f" % (x0, x0 + (n - 1) * step),
        "Scan step size,%.4f" % step,
        "No. of points,%d" % n,
        "Scan type,CONTINUOUS",
        "[Scan points]",
        "Angle,Intensity",
    ]
    for i, v in enumerate(y):
        lines.append("%.4f,%d" % (x0 + i * step, v))
    write("sample_a.csv", "\n".join(lines) + "\n")


def xrdml(name, version, tag):
    n, x0, x1 = 401, 20.0060, 27.9940
    y = pattern(n, x0, (x1 - x0) / (n - 1), 11)
    counts = " ".join(str(v) for v in y)
    text = f"""<?xml version="1.0" encoding="UTF-8"?>
<xrdMeasurements xmlns="http://www.xrdml.com/XRDMeasurement/{version}" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="http://www.xrdml.com/XRDMeasurement/{version} http://www.xrdml.com/XRDMeasurement/{version}/XRDMeasurement.xsd" status="Completed">
\t<comment>
\t\t<entry>Configuration=Reflection-Transmission Spinner, Owner=User-1</entry>
\t\t<entry>Goniometer=PW3050/60 (Theta/Theta); Minimum step size 2Theta:0.001; Minimum step size Omega:0.001</entry>
\t</comment>
\t<sample type="To be analyzed">
\t\t<id>LaB6-660c</id>
\t\t<name>LaB6 line-profile standard</name>
\t\t<preparedBy>User-1</preparedBy>
\t</sample>
\t<xrdMeasurement measurementType="Scan" status="Completed" sampleMode="Reflection">
\t\t<usedWavelength intended="K-Alpha 1">
\t\t\t<kAlpha1 unit="Angstrom">1.5405980</kAlpha1>
\t\t\t<kAlpha2 unit="Angstrom">1.5444260</kAlpha2>
\t\t\t<kBeta unit="Angstrom">1.3922500</kBeta>
\t\t\t<ratioKAlpha2KAlpha1>0.5000</ratioKAlpha2KAlpha1>
\t\t</usedWavelength>
\t\t<incidentBeamPath>
\t\t\t<radius unit="mm">240.00</radius>
\t\t\t<xRayTube id="1" name="Cu LFF">
\t\t\t\t<tension unit="kV">45</tension>
\t\t\t\t<current unit="mA">40</current>
\t\t\t\t<anodeMaterial>Cu</anodeMaterial>
\t\t\t\t<focus type="Line">
\t\t\t\t\t<length unit="mm">12.0</length>
\t\t\t\t\t<width unit="mm">0.4</width>
\t\t\t\t\t<takeOffAngle unit="deg">6.0</takeOffAngle>
\t\t\t\t</focus>
\t\t\t</xRayTube>
\t\t</incidentBeamPath>
\t\t<diffractedBeamPath>
\t\t\t<radius unit="mm">240.00</radius>
\t\t\t<detector id="1" name="X'Celerator">
\t\t\t\t<phdLowerLevel unit="%">39.5</phdLowerLevel>
\t\t\t\t<phdUpperLevel unit="%">80.0</phdUpperLevel>
\t\t\t</detector>
\t\t</diffractedBeamPath>
\t\t<scan appendNumber="0" mode="Continuous" scanAxis="Gonio" status="Completed">
\t\t\t<header>
\t\t\t\t<startTimeStamp>2019-05-14T10:02:11+02:00</startTimeStamp>
\t\t\t\t<endTimeStamp>2019-05-14T10:31:40+02:00</endTimeStamp>
\t\t\t\t<author>
\t\t\t\t\t<name>User-1</name>
\t\t\t\t</author>
\t\t\t\t<source>
\t\t\t\t\t<applicationSoftware version="4.1">Data Collector</applicationSoftware>
\t\t\t\t</source>
\t\t\t</header>
\t\t\t<dataPoints>
\t\t\t\t<positions axis="2Theta" unit="deg">
\t\t\t\t\t<startPosition>{x0:.4f}</startPosition>
\t\t\t\t\t<endPosition>{x1:.4f}</endPosition>
\t\t\t\t</positions>
\t\t\t\t<positions axis="Omega" unit="deg">
\t\t\t\t\t<startPosition>{x0 / 2:.4f}</startPosition>
\t\t\t\t\t<endPosition>{x1 / 2:.4f}</endPosition>
\t\t\t\t</positions>
\t\t\t\t<commonCountingTime unit="seconds">49.725</commonCountingTime>
\t\t\t\t<{tag} unit="counts">{counts}</{tag}>
\t\t\t</dataPoints>
\t\t</scan>
\t</xrdMeasurement>
</xrdMeasurements>
"""
    write(name, text)


def oracle(name, ftype):
    src = os.path.join(OUT, name)
    dst = src + ".xylib"
    subprocess.run(["xyconv", "-s", "-t", ftype, src, dst], check=True)


def oracle_csv(name):
    """xylib's CSV reader is a plain column reader that takes the header
    rows of the export for data: it is given the same file from its
    "[Scan points]" line on."""
    src = os.path.join(OUT, name)
    with open(src) as f:
        lines = f.read().split("\n")
    cut = os.path.join(OUT, "scan_points.tmp.csv")
    with open(cut, "w") as f:
        f.write("\n".join(lines[lines.index("[Scan points]"):]))
    subprocess.run(["xyconv", "-s", "-t", "csv", cut, src + ".xylib"], check=True)
    os.remove(cut)


def main():
    os.makedirs(OUT, exist_ok=True)
    uxd_counts()
    uxd_2theta_tabs()
    udf()
    csv()
    xrdml("lab6_2theta_omega.xrdml", "1.5", "counts")
    xrdml("lab6_2theta_omega_v10.xrdml", "1.0", "intensities")
    oracle("scan_counts.uxd", "uxd")
    oracle("scan_2theta_tabs.uxd", "uxd")
    oracle("quartz.udf", "philips_udf")
    oracle_csv("sample_a.csv")
    oracle("lab6_2theta_omega_v10.xrdml", "xrdml")
    return 0


if __name__ == "__main__":
    sys.exit(main())

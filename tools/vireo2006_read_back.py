#!/usr/bin/python3
"""Reads back the graphics files that Vireo-2006 exports, for its tests.

  vireo2006_read_back.py picture FILE OUT.ppm
      Opens a PNG, BMP or PCX file with python3-pil and writes it as a
      binary PPM; prints "FORMAT WIDTH HEIGHT".
  vireo2006_read_back.py dxf FILE
      Reads a DXF file with python3-ezdxf; prints one line per entity kind
      ("count KIND N"), one line per text ("text X Y HEIGHT COLOUR TEXT")
      and one line per polyline or line whose points are the corners of an
      axis-parallel rectangle ("rect X1 Y1 X2 Y2 COLOUR").

Exit status 2 when the reading package is missing, 1 when the file cannot
be read.
"""
import collections
import sys


def picture(path, out):
    try:
        from PIL import Image
    except ImportError:
        return 2
    try:
        im = Image.open(path)
        fmt = im.format
        im = im.convert("RGB")
    except OSError as e:
        print("error", e)
        return 1
    im.save(out, format="PPM")
    print(fmt, im.width, im.height)
    return 0


def rectangle(points):
    xs = sorted({round(p[0], 3) for p in points})
    ys = sorted({round(p[1], 3) for p in points})
    if len(xs) != 2 or len(ys) != 2 or len(points) < 4:
        return None
    return xs[0], ys[0], xs[1], ys[1]


def dxf(path):
    try:
        import ezdxf
    except ImportError:
        return 2
    try:
        doc = ezdxf.readfile(path)
    except (IOError, ezdxf.DXFStructureError) as e:
        print("error", e)
        return 1
    kinds = collections.Counter()
    for e in doc.modelspace():
        kind = e.dxftype()
        kinds[kind] += 1
        if kind == "TEXT":
            p = e.dxf.insert
            print("text %.3f %.3f %.3f %d %s" % (p[0], p[1], e.dxf.height, e.dxf.color, e.dxf.text))
        elif kind in ("POLYLINE", "LWPOLYLINE", "LINE"):
            if kind == "LINE":
                pts = [tuple(e.dxf.start), tuple(e.dxf.end)]
            elif kind == "POLYLINE":
                pts = [tuple(v.dxf.location) for v in e.vertices]
            else:
                pts = [tuple(p[:2]) for p in e.get_points()]
            r = rectangle(pts)
            if r:
                print("rect %.3f %.3f %.3f %.3f %d" % (r + (e.dxf.color,)))
    for kind, n in sorted(kinds.items()):
        print("count", kind, n)
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "picture":
        return picture(argv[2], argv[3])
    if len(argv) == 3 and argv[1] == "dxf":
        return dxf(argv[2])
    print(__doc__)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))

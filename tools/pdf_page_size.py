#!/usr/bin/python3
"""Prints the page count and the first page size (MediaBox width and height
in points) of a PDF, reading its plain and Flate-compressed objects with the
standard library only.  Usage: pdf_page_size.py file.pdf"""
import re
import sys
import zlib


def main():
    data = open(sys.argv[1], "rb").read()
    texts = [data]
    for m in re.finditer(rb"stream\r?\n", data):
        start = m.end()
        end = data.find(b"endstream", start)
        try:
            texts.append(zlib.decompress(data[start:end]))
        except zlib.error:
            pass
    boxes, pages = [], 0
    for t in texts:
        boxes += re.findall(rb"/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\]", t)
        pages += len(re.findall(rb"/Type\s*/Page(?![s\w])", t))
    if not boxes:
        print("no MediaBox")
        return 1
    x0, y0, x1, y1 = (float(v) for v in boxes[0])
    print("%d %.0f %.0f" % (pages, x1 - x0, y1 - y0))
    return 0


if __name__ == "__main__":
    sys.exit(main())

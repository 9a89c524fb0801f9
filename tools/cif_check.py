#!/usr/bin/python3
"""Parses a CIF file with gemmi and prints its values, one per line.

Usage: cif_check.py FILE

Output (tab-separated):
  block  <name>
  pair   <block> <tag> <value>
  loop   <block> <tag> <row> <value>
Values are unquoted ("?" and "." stay as they are); the line ends of a text field are written as "\\n".
A file that does not parse, holds a duplicate tag or a tag without value
gives "error <message>" and exit status 1; a missing gemmi module exit
status 2.
"""
import sys

try:
    import gemmi.cif as cif
except ImportError as e:  # pragma: no cover
    print("error gemmi is not installed: %s" % e)
    sys.exit(2)


def text(v):
    if cif.is_null(v):  # "?" and "." stand as written
        return v
    return cif.as_string(v).replace("\n", "\\n")


def main():
    if len(sys.argv) != 2:
        print("error usage: cif_check.py FILE")
        return 1
    try:
        doc = cif.read_file(sys.argv[1])
        doc.check_for_duplicates()
        doc.check_for_missing_values()
    except Exception as e:  # gemmi raises RuntimeError or ValueError
        print("error %s" % e)
        return 1
    for b in doc:
        print("block\t%s" % b.name)
        for item in b:
            if item.pair is not None:
                print("pair\t%s\t%s\t%s" % (b.name, item.pair[0], text(item.pair[1])))
            elif item.loop is not None:
                lp = item.loop
                for r in range(lp.length()):
                    for c, tag in enumerate(lp.tags):
                        print("loop\t%s\t%s\t%d\t%s" % (b.name, tag, r + 1, text(lp.val(r, c))))
    return 0


if __name__ == "__main__":
    sys.exit(main())

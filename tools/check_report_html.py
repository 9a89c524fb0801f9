#!/usr/bin/python3
"""Reads a structural report page (Latin-1) with Python's html.parser and
checks that its elements balance: every element opened is closed in order,
void elements (br, hr, img, ...) aside.  The closing tag of the frame is
written "</div class='cadre'>" and counts as the end of its div.

Usage: check_report_html.py page.html [text ...]
Each further argument is a text that must appear as character data of the
page (not as markup).  Prints "balanced" and exits 0, or lists the faults
and exits 1."""
import sys
from html.parser import HTMLParser

VOID = {"br", "hr", "img", "meta", "link", "input", "col", "area", "base", "wbr"}


class Balance(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.faults = []
        self.text = []

    def handle_starttag(self, tag, attrs):
        if tag not in VOID:
            self.stack.append((tag, self.getpos()[0]))

    def handle_startendtag(self, tag, attrs):
        pass

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        if not self.stack:
            self.faults.append("line %d: </%s> closes nothing" % (self.getpos()[0], tag))
            return
        open_tag, line = self.stack.pop()
        if open_tag != tag:
            self.faults.append("line %d: </%s> closes <%s> of line %d" % (self.getpos()[0], tag, open_tag, line))

    def handle_data(self, data):
        self.text.append(data)


def main():
    page = open(sys.argv[1], encoding="latin-1").read()
    p = Balance()
    p.feed(page)
    p.close()
    for tag, line in p.stack:
        p.faults.append("<%s> of line %d is never closed" % (tag, line))
    text = "".join(p.text)
    for want in sys.argv[2:]:
        if want not in text:
            p.faults.append("text not found as character data: %r" % want)
    if p.faults:
        print("\n".join(p.faults))
        return 1
    print("balanced")
    return 0


if __name__ == "__main__":
    sys.exit(main())

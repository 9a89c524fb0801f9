#!/usr/bin/env python3
"""Makes the table of refusal words of the sweep (refusal_words.txt) from the
message texts of the library's, the kit's and the programs' sources.

Every string literal of library/, gui/ and programs/ (their tests aside)
that is part of a message a program shows is cut at its formatted values
(printf and format holes, line ends, the values a Fortran format leaves
between its quoted texts) and at its sentence marks into pieces.  A literal
a program looks for in what it reads (an argument of find, a side of ==), a
text written into a file of results or a banner, and the texts of a warning
or a trace are no messages.  A piece of two words or more is a fragment
when it says that something was refused:

- an error, a wrong, bad, invalid or unknown thing, a thing that is
  missing, something that cannot be done, too many of a thing, a value not
  found, not a number, not finite, beyond or out of range: wherever the
  message is shown;
- any other "not", "must" or "missing" ("is not between", "do not close a
  cell"): only in a message on the road of a refusal, where the function
  that makes it, the call it is passed to or a name of its statement says
  so (a fail, fault, error, refusal, problem, bad or wrong value, a bound
  ...), since elsewhere such texts are notices ("the further files are not
  kept", "4 missing reflections") or the labels of options ("Write or not
  the x graduations").

A value that a message puts between two of its parts as a word of its own
(a printf or format hole between blanks, or a value joined by + or << to
a literal ending in a blank and one beginning with one) joins them into a
piece with <word> in its place, where the parts alone make none ("Unknown "
+ name + " keyword !": "unknown <word> keyword"); the sweep takes <word>
for any one word.

The fallback words (fallback_words.txt) are kept from the same texts: the
words of FALLBACK that a message of the sources says, with which a notice
tells that a value of the file was not taken or was replaced ("ignored",
"not read", "takes its start values", "used instead"); a notice of a file's
line excuses a changed value only in one of them.

Where several fragments open with the same three words or more, those
words are a fragment of their own ("Wrong number of"); a fragment holding a
shorter one is dropped.  The sweep takes a line of a run that holds a
fragment (in any case, blank runs as one blank) for a refusal.

    refusal_words.py            writes the table
    refusal_words.py --check    fails when a table is not the one the sources make
    refusal_words.py --sources  each fragment with the places of its texts
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TABLE = os.path.join(HERE, "refusal_words.txt")
FALLBACK_TABLE = os.path.join(HERE, "fallback_words.txt")
SOURCE_DIRS = ["library", "gui", "programs"]
SOURCE_SUFFIXES = (".cpp", ".h")
HEADER = ("# Refusal words of the sweep: the fragments of the message texts of library/, gui/ and\n"
          "# programs/ that say an input was refused (<word>: any one word a message puts there).\n"
          "# Made by refusal_words.py; do not edit: run it again after changing a message\n"
          "# (ctest sweep.refusal_words checks it).\n")

FALLBACK_HEADER = ("# Fallback words of the sweep: the words of a notice that says a value of a file was\n"
                   "# not taken or was replaced, those of refusal_words.FALLBACK that a message of library/,\n"
                   "# gui/ and programs/ says.  Made by refusal_words.py; do not edit (ctest\n"
                   "# sweep.refusal_words checks it).\n")
# The words by which a notice tells that a value was not taken, or another
# taken in its place; a notice that something else was passed over (a
# byte-order mark, a blank line) says nothing of a value.
FALLBACK = ["ignored", "not read", "not taken", "left out", "takes its start values", "used instead",
            "replaced by", "is kept", "are kept", "default value"]

# ---------------------------------------------------------------- the sources

TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<pre>^[ \t]*\#[ \t]*(?:include|pragma|error|warning)[^\n]*)
  | (?P<raw>(?:u8|[uUL])?R"(?P<delim>[^(\s]{0,16})\((?P<rawbody>.*?)\)(?P=delim)")
  | (?P<string>(?:u8|[uUL])?"(?P<body>(?:[^"\\\n]|\\.)*)")
  | (?P<char>(?<![\w'])(?:u8|[uUL])?'(?:[^'\\\n]|\\.)+')
  | (?P<number>\.?\d(?:[\w.']|[eEpP][-+])*)
  | (?P<word>[A-Za-z_]\w*)
  | (?P<op>::|->|==|!=|<=|>=|&&|\|\||<<|>>|\+=|[-+*/%<>=!&|^~?:;,.(){}\[\]])
  | (?P<space>\s+)
  | (?P<other>.)
    """, re.S | re.M | re.X)
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "a": "\a", "b": "\b", "f": "\f", "v": "\v"}
# Words before a parenthesis and a brace that open no function of their own.
CONTROL = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignas", "noexcept"}


def unescape(body):
    return re.sub(r"\\(x[0-9A-Fa-f]+|[0-7]{1,3}|.)",
                  lambda m: ESCAPES.get(m.group(1), m.group(1) if len(m.group(1)) == 1 else " "), body)


def tokens(text):
    """[kind, text, line] of a C++ source, comments and blanks left out; a
    run of adjacent string literals is one literal."""
    out = []
    line, at = 1, 0
    for m in TOKEN.finditer(text):
        kind = m.lastgroup
        if kind in ("comment", "pre", "space", "other"):
            continue
        line += text.count("\n", at, m.start())
        at = m.start()
        if kind in ("string", "raw"):
            value = unescape(m.group("body")) if kind == "string" else m.group("rawbody")
            if out and out[-1][0] == "string":
                out[-1][1] += value
            else:
                out.append(["string", value, line])
        else:
            out.append([kind, m.group(0), line])
    return out


def function_names(toks):
    """The name of the function whose body holds each token ("" outside
    one); a lambda's body and a block take the name of the function around."""
    names, stack, current = [], [], ""
    for i, (kind, text, _line) in enumerate(toks):
        if text == "{":
            name = current
            j = i - 1
            while j > 0 and i - j < 12 and toks[j][1] not in (")", ";", "{", "}", "=", "(", ","):
                j -= 1  # const, noexcept, override, a trailing return type
            if toks[j][1] == ")":
                depth, k = 0, j
                while k >= 0:
                    depth += {")": 1, "(": -1}.get(toks[k][1], 0)
                    if depth == 0:
                        break
                    k -= 1
                if k > 0 and toks[k - 1][0] == "word" and toks[k - 1][1] not in CONTROL:
                    name = toks[k - 1][1]
            stack.append(current)
            current = name
        elif text == "}" and stack:
            current = stack.pop()
        names.append(current)
    return names


def source_files(root=ROOT):
    for top in SOURCE_DIRS:
        for d, subs, files in os.walk(os.path.join(root, top)):
            subs[:] = sorted(s for s in subs if s not in ("tests", "testing"))
            for f in sorted(files):
                if f.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(d, f)


def joined_literal(toks, i):
    """The index of the literal that a value joins to literal i ("Unknown " +
    name + " keyword !", or the same with <<), None when none does: the
    value part, up to the same operator at its depth, holds no literal."""
    if i + 1 >= len(toks) or toks[i + 1][1] not in JOINERS:
        return None
    op, depth, k = toks[i + 1][1], 0, i + 2
    while k < len(toks) and k - i < 40:
        kind, t = toks[k][0], toks[k][1]
        if kind == "string" or t in (";", "{", "}"):
            return None
        if t in ("(", "["):
            depth += 1
        elif t in (")", "]"):
            if depth == 0:
                return None
            depth -= 1
        elif depth == 0 and t in (",", "?", ":"):
            return None
        elif depth == 0 and t == op:
            return k + 1 if k > i + 2 and k + 1 < len(toks) and toks[k + 1][0] == "string" else None
        k += 1
    return None


def literals(toks):
    """(text, line, call, statement, function, before, after, joined) of each
    string literal: the function whose argument it is (innermost, "" for
    none), the words and literals of its statement, the function whose body
    holds it, the tokens on either side of it, and the index of the literal
    that a value joins to it (None for none)."""
    funcs = function_names(toks)
    for i, (kind, text, line) in enumerate(toks):
        if kind != "string":
            continue
        depth, call, j = 0, "", i - 1
        while j >= 0 and toks[j][1] not in (";", "{", "}"):
            t = toks[j][1]
            if t in (")", "]"):
                depth += 1
            elif t in ("(", "["):
                if depth == 0 and not call and t == "(" and j > 0 and toks[j - 1][0] == "word":
                    call = toks[j - 1][1]
                depth = max(0, depth - 1)
            j -= 1
        k = i + 1
        while k < len(toks) and toks[k][1] not in (";", "{", "}"):
            k += 1
        statement = [t[1] for t in toks[j + 1:k] if t[0] in ("word", "string")]
        yield (text, line, call, statement, funcs[i], toks[i - 1][1] if i else "",
               toks[i + 1][1] if i + 1 < len(toks) else "", joined_literal(toks, i))


# ---------------------------------------------------------------- the fragments

# The holes a message leaves for its values (printf conversions, format
# holes, line ends and tabs) and the marks that end a sentence or set off a
# value ("Too many reflections: ...", "... axes! 3", "=> ").
HOLE = re.compile(r"%[-+ #0']*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|q|j|z|t)?[diouxXeEfFgGaAcsSpn]|"
                  r"\{[^{}]*\}|[\n\r\t\0]|[!?;:]+(?=\s|$)|\.{2,}|\.(?=\s|$)|=>|\s-+\s|[()\[\]\"`|<>]")
WORD = re.compile(r"[A-Za-z]+")
# A value that is a word of its own in a message: joined to two literals
# (VALUE marks its place), or a printf or format hole between blanks; in
# the table it is WILD, which the sweep takes for any one word.
VALUE = "\x01"
WILD = "<word>"
WORD_HOLE = re.compile(r"(?<=\s)(?:%[-+ #0']*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|q|j|z|t)?[diouxXeEfFgGaAcsS]|"
                       r"\{[^{}]*\})(?=\s)")
# The operators that join a value to the literals around it.
JOINERS = ("+", "<<")
MIN_WORDS = 2
MIN_CHARS = 10
PREFIX_WORDS = 3
# Words that say something was refused wherever a message says them.
REFUSED = re.compile(r"\b(?:errors?|erroneous|wrong|bad|invalid|illegal|incorrect|impossible|unable|cannot|"
                     r"can ?not|could ?n[o']t|can't|refused?|problems?|exceed(?:s|ed|ing)?|"
                     r"too (?:many|few|large|small|big|long|short|low|high|much|wide)|unknown|(?:is|are) missing|missing$|"
                     r"fail(?:s|ed|ure)?|beyond|out of (?:range|bounds)|overflows?|unexpected|mismatch|not enough|"
                     r"not (?:found|finite|valid|allowed|permitted|possible|understood|recognized|readable|"
                     r"(?:yet )?implemented|a (?:finite |valid |whole )?number)|do(?:es)? not exist|"
                     r"no (?:such|valid|room))\b", re.I)
# Words that say so only on the road of a refusal.
REFUSED_THERE = re.compile(r"\b(?:not|must|missing)\b", re.I)
# Names of a function, a call or a variable on the road of a refusal.
REFUSAL_ROAD = re.compile(r"err|fail|fault|refus|reject|problem|abort|bad|wrong|invalid|illegal|beyond|bound|"
                          r"why|reason", re.I)
# The library's shared texts of refused values.
REFUSAL_FILES = {os.path.join("library", "base", "brtl_bounds.cpp")}
# "error" as a quantity ("relative error", "error bars"), a negation ("no
# error"), the notices of a cap ("the further files are not kept", "the
# search stopped after 200000000 index tests: it is not complete") and of an
# export a job's file does not ask for ("PCR file ... cannot be created
# because MARLOW input file has not been previously created by Vireo"), a
# class named against another ("m-3 and not m-3m") and the request to report
# problems.
NOT_REFUSED = re.compile(r"\bfurther\b|\band not\b|\breport\b|\bit is not complete\b|"
                         r"\bcannot be created because \w+ input file has not been\b|\b(?:absolute|relative|mean|statistical|density|propagation|dstar|zero|experimental|"
                         r"standard|estimated|trial-and|trial and|no|max|q|theta)[ -]errors?\b|"
                         r"\berrors? ?(?:bars?|barrs?|formula|accepted)\b|-problems\b", re.I)
# Calls that look for a text in what they read rather than show it.
SEARCHES = {"find", "rfind", "find_first_of", "find_last_of", "find_first_not_of", "find_last_not_of",
            "starts_with", "ends_with", "contains", "compare", "begins", "starts", "has", "is", "equal", "equals",
            "matches", "strstr", "strcmp", "strncmp", "regex", "search", "index_of", "count"}
# Writers of files of results (a CIF, a report) and of banners rather than of messages.
NOT_MESSAGE_CALLS = {"CIF_OUT", "WRITE_CIF_LINE", "WRITE_CIF_FILE", "latex", "html", "framed"}
# A statement naming one of these shows a warning or a trace.
NOT_A_MESSAGE = re.compile(r"warn|debug", re.I)
# A line of a framed banner ("**   OF UNKNOWN POWDER PATTERNS   **").
BANNER = re.compile(r"\s*\*.*\*\s*", re.S)
FORTRAN_FORMAT = re.compile(r"\s*\(.*'.*\)\s*", re.S)


def message_texts(text, call, statement, before, after):
    """The texts a literal adds to a message a program shows, or none."""
    if call in SEARCHES or call in NOT_MESSAGE_CALLS or before in ("==", "!=") or after in ("==", "!="):
        return []
    if any(NOT_A_MESSAGE.search(t) for t in statement):
        return []
    if BANNER.fullmatch(text):
        return []
    if FORTRAN_FORMAT.fullmatch(text):  # the quoted texts of a format
        return [q.replace("''", "'") for q in re.findall(r"'((?:[^']|'')*)'", text)]
    return [text]


def pieces(text):
    for p in HOLE.split(text):
        p = re.sub(r"^[^A-Za-z]+|[^A-Za-z]+$", "", re.sub(r"\s+", " ", p))
        if len(WORD.findall(p)) >= MIN_WORDS and len(p) >= MIN_CHARS and " " in p:
            yield p


def wild_pieces(text):
    """The pieces of a message text around one value that stands as a word
    of its own between two fixed parts (VALUE, between blanks and letters):
    that word is any text there, WILD.  "Unknown <word> keyword" is such a
    piece where neither "Unknown" nor "keyword" is one; a piece that holds
    a piece of the fixed parts alone is none (that one finds its lines)."""
    plain = [q.lower() for q in pieces(text.replace(VALUE, "\n"))]
    for p in HOLE.split(text):
        p = re.sub(r"^[^A-Za-z]+|[^A-Za-z]+$", "", re.sub(r"[^\S\x01]+", " ", p))
        if p.count(VALUE) != 1 or not re.search(r"[A-Za-z] \x01 [A-Za-z]", p):
            continue
        if any(q in p.lower() for q in plain):
            continue
        fixed = p.replace(" " + VALUE + " ", " ")
        if len(WORD.findall(fixed)) >= MIN_WORDS and len(fixed) >= MIN_CHARS:
            yield p.replace(VALUE, WILD)


def says_refused(piece, on_the_road=False):
    if NOT_REFUSED.search(piece):
        return False
    return bool(REFUSED.search(piece) or (on_the_road and REFUSED_THERE.search(piece)))


def fragments_of(root=ROOT):
    """{fragment: [file:line, ...]} of the sources below `root`."""
    found = {}
    for path in source_files(root):
        with open(path, encoding="latin-1") as f:
            toks = tokens(f.read())
        rel = os.path.relpath(path, root)
        lits = list(literals(toks))
        # the literal of each string token, by the token's index
        of_token = dict(zip((k for k, tok in enumerate(toks) if tok[0] == "string"), lits))
        for text, line, call, statement, func, before, after, joined in lits:
            texts = message_texts(text, call, statement, before, after)
            # a value joined between this literal and the next, a word of its own
            right = of_token[joined][0] if joined is not None else ""
            if not (texts == [text] and text[-1:].isspace() and right[:1].isspace() and
                    message_texts(right, *of_token[joined][2:4], *of_token[joined][5:7]) == [right]):
                right = ""
            road = rel in REFUSAL_FILES or any(REFUSAL_ROAD.search(n) for n in [call, func] + [
                w for w in statement if re.fullmatch(r"\w+", w)])
            for t in texts:
                wild = list(wild_pieces(WORD_HOLE.sub(VALUE, t)))
                if right:
                    wild += wild_pieces(t + VALUE + right)
                for p in list(pieces(t)) + wild:
                    if says_refused(p, road):
                        found.setdefault(p.lower(), set()).add(f"{rel}:{line}")
    return reduce(found)


def fallbacks_of(root=ROOT):
    """{fallback word: [file:line, ...]} of the words of FALLBACK that a
    literal of the sources says (a warning's too: notices are warnings)."""
    found = {}
    pats = {w: re.compile(r"\b" + re.escape(w).replace(r"\ ", r"\s+") + r"\b", re.I) for w in FALLBACK}
    for path in source_files(root):
        with open(path, encoding="latin-1") as f:
            toks = tokens(f.read())
        rel = os.path.relpath(path, root)
        for text, line, call, _statement, _func, before, after, _joined in literals(toks):
            if call in SEARCHES or before in ("==", "!=") or after in ("==", "!="):
                continue
            for w, pat in pats.items():
                if pat.search(text):
                    found.setdefault(w, set()).add(f"{rel}:{line}")
    return {w: sorted(found[w]) for w in FALLBACK if w in found}


def fallback_text(words):
    return FALLBACK_HEADER + "".join(w + "\n" for w in words)


def subphrases(frag):
    """Every run of whole words of a fragment, shortest first."""
    starts = [m.start() for m in re.finditer(r"\b[A-Za-z0-9]", frag)]
    ends = [m.end() for m in re.finditer(r"[A-Za-z0-9]\b", frag)]
    runs = {frag[s:e] for s in starts for e in ends if e > s}
    return sorted(runs, key=len)


def reduce(found):
    """The words that open several fragments (three or more, a refusal word
    among them) are a fragment too; a fragment that holds another is
    dropped, since the shorter one finds every line the longer one does."""
    heads = {}
    for frag in found:
        words = frag.split(" ")
        for n in range(PREFIX_WORDS, len(words)):
            heads.setdefault(" ".join(words[:n]), set()).add(frag)
    for head, frags in heads.items():
        if len(frags) >= 2 and len(head) >= MIN_CHARS and head[-1].isalpha() and says_refused(head):
            found[head] = found.get(head, set()).union(*(found[f] for f in frags))
    kept = {}
    for frag in sorted(found, key=lambda f: (len(f), f)):
        holder = next((k for k in subphrases(frag) if k in kept), None)
        if holder is None:
            kept[frag] = set(found[frag])
        else:
            kept[holder] |= found[frag]
    return {k: sorted(v) for k, v in sorted(kept.items())}


def table_text(frags):
    return HEADER + "".join(f + "\n" for f in frags)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="compare the table with what the sources make")
    ap.add_argument("--sources", action="store_true", help="list each fragment with the places of its texts")
    args = ap.parse_args()
    frags = fragments_of()
    falls = fallbacks_of()
    if args.sources:
        for f, places in frags.items():
            print(f"{f}\t{' '.join(places)}")
        for w, places in falls.items():
            print(f"fallback: {w}\t{' '.join(places)}")
        return 0
    tables = [(TABLE, table_text(frags), f"{len(frags)} fragments"),
              (FALLBACK_TABLE, fallback_text(falls), f"{len(falls)} fallback words")]
    if args.check:
        bad = 0
        for path, text, _ in tables:
            try:
                with open(path) as f:
                    old = f.read()
            except OSError:
                old = ""
            if old != text:
                have, want = set(old.splitlines()), set(text.splitlines())
                for ln in sorted(want - have):
                    print(f"missing: {ln}")
                for ln in sorted(have - want):
                    print(f"stale: {ln}")
                print(f"{os.path.relpath(path, ROOT)} is not what the sources make: "
                      "run tools/sweep/refusal_words.py")
                bad = 1
        return bad
    for path, text, said in tables:
        with open(path, "w") as f:
            f.write(text)
        print(f"{os.path.relpath(path, ROOT)}: {said}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

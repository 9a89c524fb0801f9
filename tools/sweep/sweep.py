#!/usr/bin/env python3
"""Hostile-input sweep over the suite's programs.

Every program has one entry in programs.py: its fixtures (files copied into
a fresh folder for each run), the files among them that are varied, how the
program is started and which of the files it writes are data files.  From
each varied file the sweep makes the variants below, runs each in a folder
of its own under limits against the sanitizer build and judges the outcome:

  L<n>N<k>=<v>   number k of line n replaced by v (one of HOSTILE)
  L<n>half       line n cut in half
  L<n>dup        line n doubled
  head<n>        the file cut after n lines
  empty          an empty file
  bom            a UTF-8 byte-order mark in front
  orig           the fixture as it is

A variant id is "<fixture>:<file>:<mutation>"; findings are listed by
program, variant id and kind in known-findings.txt.  Python 3 standard
library only.
"""

import argparse
import concurrent.futures
import fnmatch
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import programs as program_table  # noqa: E402

HOSTILE = ["nan", "inf", "-inf", "1e39", "1e30", "-1e30", "1e-30", "0", "-1",
           "2147483648", "-2147483649", "4294967297", "1e308"]
TIME_LIMIT = 30
FSIZE_LIMIT = 1 << 30
# Lines of a long table that are varied: the first and last ones and a fixed
# sample of the others.
LONG_TABLE = 40
HEAD_LINES = 10
TAIL_LINES = 5
SAMPLE_LINES = 15
KINDS = ["signal", "timeout", "sanitizer", "refused-status0", "nonfinite", "asterisks",
         "cut-short", "state-changed"]

NUMBER = re.compile(r"(?<![A-Za-z0-9_.])[-+]?(?:\d+\.?\d*|\.\d+)(?:[eEdD][-+]?\d+)?(?![A-Za-z0-9_])")
REFUSAL = re.compile(r"\b(?:errors? (?:reading|while|opening|on line|at line|in line|in (?:the )?file)|error\s*:|"
                     r"erroneous|refused|refuse|invalid|out of range|not a (?:finite )?number|cannot be read|"
                     r"can not be read|could not be read|unreadable|not allowed|bad value|illegal|must be|must lie|"
                     r"beyond|not taken|(?-i:ERROR(?:\s*[:!]|\s+READING|\s+IN\b)))|(?-i:[!*]\s*ERROR\b|\bError in\b)", re.I)
SANITIZER = re.compile(r"ERROR: (?:AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|"
                       r"runtime error:|SUMMARY: (?:AddressSanitizer|UndefinedBehaviorSanitizer)")
NONFINITE = re.compile(r"(?:^|[\s,;=(\[])[-+]?(?:nan|inf|infinity)(?:\([^)]*\))?(?=$|[\s,;)\]])", re.I)
ASTERISKS = re.compile(r"(?:^|\s)[*.]*\*\*[*.]*(?=\s|$)|[0-9.\-]\*{4,}|\*{4,}[0-9.]")


# ---------------------------------------------------------------- variants

def split_lines(data):
    """Lines of a file with their ends kept."""
    return data.splitlines(keepends=True)


def varied_lines(name, lines):
    """Indices of the lines varied: all of a short file; of a long table the
    first and last ones and a fixed sample of the others."""
    n = len(lines)
    if n <= LONG_TABLE:
        return list(range(n))
    keep = set(range(HEAD_LINES)) | set(range(n - TAIL_LINES, n))
    rest = [i for i in range(n) if i not in keep]
    rng = random.Random(zlib.crc32(name.encode()))
    keep |= set(rng.sample(rest, min(SAMPLE_LINES, len(rest))))
    return sorted(keep)


def make_variants(fixture_id, fname, data):
    """[(variant id, maker)] of one file, in a fixed order; maker() gives
    the varied file's bytes (made only when the variant runs)."""
    out = [(f"{fixture_id}:{fname}:orig", lambda: data)]
    text = data.decode("latin-1")
    lines = split_lines(text)

    def replaced(i, new):
        return lambda: "".join(lines[:i] + [new] + lines[i + 1:]).encode("latin-1")

    for i in varied_lines(f"{fixture_id}:{fname}", lines):
        line = lines[i]
        body = line.rstrip("\r\n")
        end = line[len(body):]
        for k, m in enumerate(NUMBER.finditer(body), start=1):
            for v in HOSTILE:
                out.append((f"{fixture_id}:{fname}:L{i + 1}N{k}={v}",
                            replaced(i, body[:m.start()] + v + body[m.end():] + end)))
        if len(body) > 1:
            out.append((f"{fixture_id}:{fname}:L{i + 1}half", replaced(i, body[:len(body) // 2] + end)))
        dup = line if line.endswith("\n") else line + "\n"
        out.append((f"{fixture_id}:{fname}:L{i + 1}dup", replaced(i, dup + line)))
    for h in sorted({1, 2, 3, 5, len(lines) // 2}):
        if 0 < h < len(lines):
            out.append((f"{fixture_id}:{fname}:head{h}", lambda h=h: "".join(lines[:h]).encode("latin-1")))
    out.append((f"{fixture_id}:{fname}:empty", lambda: b""))
    out.append((f"{fixture_id}:{fname}:bom", lambda: b"\xef\xbb\xbf" + data))
    return out


class Variant:
    def __init__(self, prog, fixture, fname, vid, maker):
        self.prog, self.fixture, self.fname, self.vid, self.maker = prog, fixture, fname, vid, maker

    @property
    def data(self):
        return self.maker()


def fixture_file_bytes(fixture, fname):
    src = fixture["files"][fname]
    if isinstance(src, bytes):
        return src
    if isinstance(src, str) and src.startswith("text:"):
        return src[5:].encode("latin-1")
    with open(os.path.join(ROOT, src), "rb") as f:
        return f.read()


def all_variants(name, entry):
    out = []
    for fx in entry["fixtures"]:
        for fname in fx["vary"]:
            for vid, maker in make_variants(fx["id"], fname, fixture_file_bytes(fx, fname)):
                if vid.endswith(":orig") and fname != fx["vary"][0]:
                    continue
                out.append(Variant(name, fx, fname, vid, maker))
    return out


def sample_variants(name, variants, count):
    """A fixed sample of a program's variants (the unvaried runs always)."""
    origs = [v for v in variants if v.vid.endswith(":orig")]
    rest = [v for v in variants if not v.vid.endswith(":orig")]
    rng = random.Random(zlib.crc32(("sample:" + name).encode()))
    picked = sorted(rng.sample(range(len(rest)), min(count, len(rest))))
    return origs + [rest[i] for i in picked]


def run_order(name, variants):
    """A fixed order of a program's variants that spreads any prefix of it
    over the whole set (the unvaried runs first)."""
    origs = [v for v in variants if v.vid.endswith(":orig")]
    rest = [v for v in variants if not v.vid.endswith(":orig")]
    random.Random(zlib.crc32(("order:" + name).encode())).shuffle(rest)
    return origs + rest


# ---------------------------------------------------------------- running

def limit_child():
    os.setsid()
    resource.setrlimit(resource.RLIMIT_FSIZE, (FSIZE_LIMIT, FSIZE_LIMIT))
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)


def expand(text, run):
    return text.replace("{run}", run)


def copy_fixture(fixture, run):
    for fname in fixture["files"]:
        if fname == "<stdin>":
            continue
        dest = os.path.join(run, fname)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        src = fixture["files"][fname]
        if isinstance(src, str) and not src.startswith("text:") and os.path.isdir(os.path.join(ROOT, src)):
            shutil.copytree(os.path.join(ROOT, src), dest, dirs_exist_ok=True)
        elif (isinstance(src, str) and not src.startswith("text:") and fname not in fixture["vary"]
              and os.path.getsize(os.path.join(ROOT, src)) > (1 << 20)):
            os.symlink(os.path.join(ROOT, src), dest)  # a large table that is only read
        else:
            with open(dest, "wb") as f:
                f.write(fixture_file_bytes(fixture, fname))


def snapshot(run):
    out = {}
    for base, _dirs, files in os.walk(run):
        for fn in files:
            p = os.path.join(base, fn)
            try:
                st = os.stat(p)
            except OSError:
                continue
            out[os.path.relpath(p, run)] = (st.st_size, st.st_mtime_ns)
    return out


class Outcome:
    def __init__(self):
        self.status = None       # exit status, or -signal
        self.timed_out = False
        self.output = ""         # standard output and error
        self.transcript = ""
        self.written = {}        # relative name -> bytes (data files written)
        self.seconds = 0.0


def run_variant(build, entry, v, run):
    """Runs one variant in the folder `run` (made empty here)."""
    fx = v.fixture
    copy_fixture(fx, run)
    os.makedirs(os.path.join(run, "home"), exist_ok=True)
    stdin_data = fx.get("stdin", "").encode("latin-1")
    if "<stdin>" in fx["files"]:
        stdin_data = fixture_file_bytes(fx, "<stdin>")
    if v.fname == "<stdin>":
        stdin_data = v.data
    else:
        with open(os.path.join(run, v.fname), "wb") as f:
            f.write(v.data)
    before = snapshot(run)
    exe = os.path.join(build, entry["exe"])
    argv = [exe] + [expand(a, run) for a in fx.get("argv", [])]
    env = dict(os.environ)
    env.update({
        "ASAN_OPTIONS": "hard_rss_limit_mb=3072:max_allocation_size_mb=3072:detect_leaks=1:abort_on_error=1",
        "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
        "HOME": os.path.join(run, "home"),
        "TMPDIR": run,
        "QT_QPA_PLATFORM": "offscreen",
        "LC_ALL": "C",
    })
    if fx.get("path"):
        env["PATH"] = os.pathsep.join([os.path.join(build, p) for p in fx["path"]] + [env.get("PATH", "")])
    for k, val in fx.get("env", {}).items():
        env[k] = expand(val, run)
    if entry["kind"] == "windowed":
        qname = os.path.join(run, ".sweep-queue")
        with open(qname, "w") as f:
            f.write(expand(fx.get("queue", ""), run))
        env["BRTL_KIT_QUEUE"] = qname
        env["BRTL_KIT_TRANSCRIPT"] = os.path.join(run, ".sweep-transcript")
    o = Outcome()
    t0 = time.monotonic()
    p = subprocess.Popen(argv, cwd=os.path.join(run, fx.get("cwd", "")), env=env,
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         preexec_fn=limit_child)
    try:
        out, _ = p.communicate(stdin_data, timeout=TIME_LIMIT)
    except subprocess.TimeoutExpired:
        o.timed_out = True
        try:
            os.killpg(p.pid, signal.SIGKILL)
        except OSError:
            pass
        out, _ = p.communicate()
    except BrokenPipeError:
        out, _ = p.communicate()
    o.seconds = time.monotonic() - t0
    o.status = p.returncode
    o.output = out.decode("latin-1", "replace")
    tname = os.path.join(run, ".sweep-transcript")
    if os.path.exists(tname):
        with open(tname, "rb") as f:
            o.transcript = f.read().decode("latin-1", "replace")
    after = snapshot(run)
    for rel, st in after.items():
        if rel.startswith("."):
            continue
        if before.get(rel) == st:
            continue
        base = os.path.basename(rel)
        if any(fnmatch.fnmatch(base, pat) or fnmatch.fnmatch(rel, pat) for pat in fx.get("data", [])):
            with open(os.path.join(run, rel), "rb") as f:
                o.written[rel] = f.read(64 << 20) if st[0] < FSIZE_LIMIT else b""
            if st[0] >= FSIZE_LIMIT:
                o.written[rel] = None  # at the file-size limit
    return o


# ---------------------------------------------------------------- judging

def refusal(line):
    """Whether a line says that an input was refused."""
    return bool(REFUSAL.search(line))


def refusal_lines(text):
    """Lines that say an input was refused, with their numbers blanked so
    that a line the unvaried run prints too is recognised."""
    return {NUMBER.sub("#", ln.strip()) for ln in text.splitlines() if refusal(ln)}


def data_lines(data):
    if b"\0" in data[:8192]:
        return None
    return data.decode("latin-1").splitlines()


def judge(entry, v, o, baseline):
    """[(kind, detail)] of one outcome; `baseline` is the outcome of the
    fixture's unvaried run (None for that run itself)."""
    found = []
    text = o.output
    m = SANITIZER.search(text)
    if m:
        line = next((ln for ln in text.splitlines() if SANITIZER.search(ln)), m.group(0))
        found.append(("sanitizer", line.strip()[:200]))
    elif o.timed_out:
        found.append(("timeout", f"no end within {TIME_LIMIT} s"))
    elif o.status is not None and o.status < 0:
        found.append(("signal", f"signal {-o.status}"))
    if found:
        return found
    if baseline is None:
        new_refusals = []  # the unvaried run is the reference
    else:
        new_refusals = sorted(refusal_lines(text + o.transcript) -
                              refusal_lines(baseline.output + baseline.transcript))
    if o.status == 0 and v.fixture.get("ends", entry.get("ends", entry["kind"] == "console")) and new_refusals:
        found.append(("refused-status0", new_refusals[0][:200]))
    if o.status == 0:
        for rel, data in sorted(o.written.items()):
            if data is None:
                found.append(("cut-short", f"{rel} reached the file-size limit"))
                continue
            lines = data_lines(data)
            if lines is None:
                continue
            for ln in lines:
                s = ln.lstrip()
                if s.startswith("!") or s.startswith("#"):
                    continue
                if NONFINITE.search(ln):
                    found.append(("nonfinite", f"{rel}: {ln.strip()[:160]}"))
                    break
            for ln in lines:
                s = ln.lstrip()
                if s.startswith("!") or s.startswith("#"):
                    continue
                if ASTERISKS.search(ln) and s.strip("* \t"):  # a line of asterisks is a rule
                    found.append(("asterisks", f"{rel}: {ln.strip()[:160]}"))
                    break
            if baseline and data and baseline.written.get(rel):
                b = baseline.written[rel]
                if b and b.endswith(b"\n") and not data.endswith(b"\n") and b"\0" not in b[:8192]:
                    found.append(("cut-short", f"{rel} ends inside a line"))
    if entry["kind"] == "windowed" and new_refusals and ":L" in v.vid and "=" in v.vid:
        value = v.vid.rsplit("=", 1)[1]
        tl = o.transcript.splitlines()
        idx = next((i for i, ln in enumerate(tl) if refusal(ln)), None)
        if idx is not None:
            pat = re.compile(r"(?<![\w.+-])" + re.escape(value) + r"(?![\w.])", re.I)
            # A line the unvaried run shows as well does not show the
            # refused value (a progress bar at 0, a field's own default).
            same = set(baseline.transcript.splitlines()) if baseline else set()
            for ln in tl[idx + 1:]:
                if not ln.startswith(("status ", "dialog ", "menutext ")) or ln in same:
                    continue
                shown = ln.split(" fields: ", 1)[1] if " fields: " in ln else ln.split(' text="', 1)[-1]
                if (" fields: " in ln or ' text="' in ln) and pat.search(shown):
                    found.append(("state-changed", ln[:160]))
                    break
    # one finding of a kind per variant
    seen, out = set(), []
    for k, d in found:
        if k not in seen:
            seen.add(k)
            out.append((k, d))
    return out


# ---------------------------------------------------------------- known findings

def read_known(path):
    known = {}
    if not os.path.exists(path):
        return known
    with open(path) as f:
        for n, ln in enumerate(f, start=1):
            s = ln.strip()
            if not s or s.startswith("#"):
                continue
            w = s.split()
            if len(w) < 4:
                sys.exit(f"{path}, line {n}: expected program, variant, kind, issue [flaky]")
            known[(w[0], w[1], w[2])] = {"issue": w[3], "flaky": "flaky" in w[4:], "line": n}
    return known


# ---------------------------------------------------------------- main

def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build-san"),
                    help="build folder of the sanitizer build (default: build-san)")
    ap.add_argument("--program", action="append", default=[],
                    help="program to sweep (repeatable; default: all)")
    ap.add_argument("--variant", action="append", default=[],
                    help="run only this variant id (repeatable); keeps its folder")
    ap.add_argument("--variant-file", default="",
                    help="run the variants named in this file (lines: program variant ...; "
                         "known-findings.txt will do)")
    ap.add_argument("--fixture", action="append", default=[],
                    help="only the variants of this fixture id (repeatable)")
    ap.add_argument("--sample", type=int, default=0,
                    help="run a fixed sample of this many variants per program (CI)")
    ap.add_argument("--budget", type=float, default=0,
                    help="seconds per program after which no more variants start (0: none)")
    ap.add_argument("-j", "--jobs", type=int, default=4)
    ap.add_argument("--known", default=os.path.join(HERE, "known-findings.txt"))
    ap.add_argument("--keep", default="", help="folder where the run folders of findings are kept")
    ap.add_argument("--keep-all", action="store_true",
                    help="keep the folder of every finding (default: the first of each kind per program)")
    ap.add_argument("--results", default="", help="file that gets one line per variant run")
    ap.add_argument("--list", action="store_true", help="list the variant ids and stop")
    ap.add_argument("--no-known-check", action="store_true",
                    help="report findings without comparing with the known list")
    args = ap.parse_args()
    args.build = os.path.abspath(args.build)

    table = program_table.PROGRAMS
    wanted = {}
    for vid in args.variant:
        wanted.setdefault(None, set()).add(vid)
    if args.variant_file:
        with open(args.variant_file) as f:
            for ln in f:
                w = ln.split()
                if len(w) >= 2 and not w[0].startswith("#"):
                    wanted.setdefault(w[0], set()).add(w[1])
        if not args.program:
            args.program = [n for n in table if n in wanted]
    show_runs = len(args.variant) > 0 and not args.variant_file
    names = args.program or list(table)
    for n in names:
        if n not in table:
            sys.exit(f"sweep: no program {n!r}; known: {' '.join(table)}")
    known = read_known(args.known)

    plan = []
    for n in names:
        vs = all_variants(n, table[n])
        if args.fixture:
            vs = [v for v in vs if v.fixture["id"] in args.fixture]
        if wanted:
            chosen = [v for v in vs if v.vid in wanted.get(None, set()) | wanted.get(n, set())]
            fixtures = [v.fixture["id"] for v in chosen]
            vs = [v for v in vs if v.vid.endswith(":orig") and v.fixture["id"] in fixtures] + \
                 [v for v in chosen if not v.vid.endswith(":orig")]
        elif args.sample:
            vs = sample_variants(n, vs, args.sample)
        else:
            vs = run_order(n, vs)
        plan.append((n, vs))
    if args.list:
        for n, vs in plan:
            for v in vs:
                print(n, v.vid)
        return 0
    for n, _ in plan:
        exe = os.path.join(args.build, table[n]["exe"])
        if not os.access(exe, os.X_OK):
            sys.exit(f"sweep: {exe} is not built")

    lock = threading.Lock()
    results = []   # (prog, vid, [(kind, detail)], outcome)
    work = tempfile.mkdtemp(prefix="sweep-")
    results_file = open(args.results, "w") if args.results else None

    baselines = {}
    kept_kinds = set()

    def run_one(n, v, keep_always=False):
        run = tempfile.mkdtemp(prefix=n + "-", dir=work)
        o = run_variant(args.build, table[n], v, run)
        if v.vid.endswith(":orig"):
            baselines[(n, v.fixture["id"])] = o
        base = baselines.get((n, v.fixture["id"]))
        found = judge(table[n], v, o, None if v.vid.endswith(":orig") else base)
        with lock:
            results.append((n, v.vid, found, o))
            if results_file:
                results_file.write(f"{n}\t{v.vid}\t{o.status}\t{o.seconds:.1f}\t"
                                   f"{','.join(k for k, _ in found) or 'ok'}\n")
                results_file.flush()
        keep_it = keep_always
        if found and args.keep:
            with lock:
                fresh = [k for k, _ in found if (n, k) not in kept_kinds]
                kept_kinds.update((n, k) for k, _ in found)
            keep_it = keep_it or bool(fresh) or args.keep_all
        if keep_it:
            with lock:
                if not args.keep:
                    args.keep = tempfile.mkdtemp(prefix="sweep-kept-")
                    print(f"sweep: run folders kept in {args.keep}")
            dest = os.path.join(args.keep, f"{n}__{re.sub(r'[^A-Za-z0-9_.=+-]', '_', v.vid)}")
            shutil.rmtree(dest, ignore_errors=True)
            shutil.copytree(run, dest)
            with open(os.path.join(dest, ".sweep-output"), "w") as f:
                f.write(o.output)
        shutil.rmtree(run, ignore_errors=True)
        return o

    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for n, vs in plan:
                # the unvaried runs first: they are the baselines of the others
                origs = [v for v in vs if v.vid.endswith(":orig")]
                list(pool.map(lambda v: run_one(n, v, show_runs), origs))
                rest = [v for v in vs if v not in origs]
                start = time.monotonic()
                futs = []
                for v in rest:
                    if args.budget and time.monotonic() - start > args.budget:
                        break
                    while len([f for f in futs if not f.done()]) >= args.jobs * 2:
                        time.sleep(0.02)
                        if args.budget and time.monotonic() - start > args.budget:
                            break
                    if args.budget and time.monotonic() - start > args.budget:
                        break
                    futs.append(pool.submit(run_one, n, v, show_runs))
                for f in futs:
                    f.result()
    finally:
        shutil.rmtree(work, ignore_errors=True)
        if results_file:
            results_file.close()

    # report
    failed = False
    ran = {(n, vid) for n, vid, _, _ in results}
    found_set = set()
    per_prog = {}
    for n, vid, found, o in sorted(results, key=lambda r: (r[0], r[1])):
        c = per_prog.setdefault(n, {"variants": 0})
        c["variants"] += 1
        for k, d in found:
            c[k] = c.get(k, 0) + 1
            found_set.add((n, vid, k))
            listed = (n, vid, k) in known
            if args.no_known_check or not listed:
                print(f"{'NEW ' if not listed else ''}FINDING {n} {vid} {k}: {d}")
            if not listed and not args.no_known_check:
                failed = True
        if show_runs:
            print(f"--- {n} {vid}: status {o.status}, {o.seconds:.1f} s")
            print(o.output[-4000:])
    if not args.no_known_check:
        for (n, vid, k), info in sorted(known.items()):
            if (n, vid) in ran and (n, vid, k) not in found_set and not info["flaky"]:
                print(f"GONE {n} {vid} {k} (known-findings.txt line {info['line']}, issue {info['issue']}):"
                      " no longer found; remove it from the list")
                failed = True
    for n, _ in plan:
        c = per_prog.get(n, {"variants": 0})
        kinds = ", ".join(f"{k} {c[k]}" for k in KINDS if c.get(k))
        print(f"sweep {n}: {c['variants']} variants, findings: {kinds or 'none'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

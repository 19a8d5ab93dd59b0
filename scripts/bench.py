#!/usr/bin/env python3
"""The benchmark runner behind scripts/bench.sh (see there for its use).

Reads bench/rows (how each row is measured: the program, the runs it
makes, what each side took) and bench/bounds (the ratio each row must stay
under, and why), runs every program once per repeat with the runs of its
rows, reads the runs from Google Benchmark's JSON output and prints the
table. A ratio is always ours over the peer's, both from one run of one
program, so that a busy machine slows both alike.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import statistics
import subprocess
import sys
import tempfile

ROWS = "bench/rows"
BOUNDS = "bench/bounds"
# Parts a benchmark adds to the name it was registered under.
SUFFIX = re.compile(r"/(iterations:\d+|manual_time|real_time|min_time:[0-9.]+|repeats:\d+)$")
UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


class Row:
    def __init__(self, fields, where):
        if len(fields) < 5:
            sys.exit(f"{where}: a row is: name program filter ours peer [flags]")
        self.name, self.program, self.filter, self.ours, self.peer = fields[:5]
        self.flags = set(fields[5].split(",")) if len(fields) > 5 else set()
        self.bound = None
        self.why = ""
        for side in (self.ours, self.peer):
            kind = side.split(":", 1)[0]
            if kind not in ("time", "counter", "per", "const"):
                sys.exit(f"{where}: {side}: a side is time:RUN, counter:RUN:NAME, per:RUN:NAME "
                         "or const:VALUE")


def read_table(path, words=True):
    """Non-comment lines of a table, split as a shell splits words (or, for
    free text after two fields, at the first two blanks)."""
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if line and not line.startswith("#"):
                yield (shlex.split(line) if words else line.split(None, 2)), f"{path}:{number}"


def load_rows():
    rows = [Row(fields, where) for fields, where in read_table(ROWS)]
    by_name = {r.name: r for r in rows}
    if len(by_name) != len(rows):
        sys.exit(f"{ROWS}: a row name stands twice")
    for fields, where in read_table(BOUNDS, words=False):
        if len(fields) < 3:
            sys.exit(f"{where}: a bound is: name ratio why")
        row = by_name.get(fields[0])
        if not row:
            sys.exit(f"{where}: {fields[0]} is no row of {ROWS}")
        row.bound = float(fields[1])
        row.why = " ".join(fields[2:])
    unbound = [r.name for r in rows if r.bound is None]
    if unbound:
        sys.exit(f"{BOUNDS}: no bound for {', '.join(unbound)}")
    return rows


def targets(build):
    """The targets the build folder knows."""
    out = subprocess.run(["ninja", "-C", build, "-t", "targets", "all"], capture_output=True,
                         text=True, check=True).stdout
    return {line.split(":", 1)[0] for line in out.splitlines()}


def base_name(name):
    while True:
        stripped = SUFFIX.sub("", name)
        if stripped == name:
            return name
        name = stripped


def run_program(build, program, filters):
    """One run of the program over the union of the filters: its runs by name."""
    exe = os.path.join(build, "bench", program)
    regex = "|".join(f"({f})" for f in sorted(filters))
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        path = out.name
    try:
        done = subprocess.run([exe, f"--benchmark_filter={regex}", f"--benchmark_out={path}",
                               "--benchmark_out_format=json"], capture_output=True, text=True)
        log = done.stdout + done.stderr
        runs = {}
        if os.path.getsize(path) > 0:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
            for b in data.get("benchmarks", []):
                if b.get("run_type", "iteration") != "iteration":
                    continue
                runs.setdefault(base_name(b["name"]), b)
        return runs, done.returncode, log
    finally:
        os.unlink(path)


def side_value(side, runs):
    """What one side took, and its unit; None with the reason when missing."""
    kind, _, rest = side.partition(":")
    if kind == "const":
        return float(rest), "", None
    name, _, counter = rest.rpartition(":") if kind in ("counter", "per") else (rest, "", "")
    run = runs.get(name)
    if run is None:
        # A row may name a run by the start of its name, where only one run
        # of the program starts so.
        starting = [r for n, r in runs.items() if n.startswith(name)]
        run = starting[0] if len(starting) == 1 else None
    if run is None:
        return None, "", f"no run {name}"
    if run.get("error_occurred"):
        return None, "", f"{name}: {run.get('error_message', 'failed')}"
    if kind == "time":
        return run["real_time"] * UNITS[run.get("time_unit", "ns")], "s", None
    if counter not in run:
        return None, "", f"{name} has no counter {counter}"
    if kind == "per":
        return 1.0 / float(run[counter]), "s", None
    unit = "s" if counter.endswith("seconds") else "MiB" if counter.endswith("mib") else ""
    if counter.startswith("bytes"):
        unit = "B"
    return float(run[counter]), unit, None


def shown(value, unit):
    if value is None:
        return "-"
    text = f"{value:.4g}"
    return f"{text} {unit}" if unit else text


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--no-build", action="store_true")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--gate", type=float, default=1.0)
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--only", default="")
    parser.add_argument("--jobs", type=int, default=1)
    args = parser.parse_args()

    rows = load_rows()
    if args.quick:
        rows = [r for r in rows if "ci" in r.flags]
    if args.only:
        rows = [r for r in rows if re.search(args.only, r.name)]
    known = targets(args.build)
    waiting = [r for r in rows if r.program not in known]
    for r in waiting:
        if "pending" not in r.flags:
            sys.exit(f"bench.sh: {r.program} (row {r.name}) is no target of {args.build}")
    rows_run = [r for r in rows if r.program in known]
    programs = sorted({r.program for r in rows_run})
    if programs and not args.no_build:
        jobs = os.environ.get("DV_BENCH_JOBS", "4")
        subprocess.run(["cmake", "--build", args.build, "-j", jobs, "--target", *programs],
                       check=True)

    ratios = {r.name: [] for r in rows_run}
    values = {}
    problems = {}
    def one(program):
        mine = [r for r in rows_run if r.program == program]
        return program, mine, run_program(args.build, program, {r.filter for r in mine})

    for repeat in range(args.repeat):
        # Programs side by side on a machine of many cores: each holds both
        # sides of its rows, so a busy machine slows both alike.
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            done = list(pool.map(one, programs))
        for program, mine, (runs, code, log) in done:
            if code != 0:
                sys.stderr.write(f"bench.sh: {program} exited with {code}:\n{log[-2000:]}\n")
            for r in mine:
                ours, ours_unit, why = side_value(r.ours, runs)
                peer, peer_unit, why2 = side_value(r.peer, runs)
                if "pending" in r.flags and (why or why2):
                    waiting.append(r)
                    continue
                if why or why2 or not peer:
                    problems[r.name] = why or why2 or "the peer took nothing"
                    continue
                ratios[r.name].append(ours / peer)
                values.setdefault(r.name, []).append((ours, ours_unit, peer, peer_unit))

    width = max([len(r.name) for r in rows] + [4])
    header = f"{'what':<{width}}  {'ours':>12}  {'peer':>12}  {'ratio':>7}  {'bound':>6}"
    print(header)
    print("-" * len(header))
    failed = []
    for r in rows:
        if r in waiting and not ratios.get(r.name):
            print(f"{r.name:<{width}}  {'-':>12}  {'-':>12}  {'-':>7}  {r.bound:>6.3g}  "
                  f"pending: {r.program} has no such run yet")
            continue
        got = ratios[r.name]
        if not got:
            print(f"{r.name:<{width}}  {'-':>12}  {'-':>12}  {'-':>7}  {r.bound:>6.3g}  "
                  f"FAILED: {problems.get(r.name, 'no result')}")
            failed.append(r.name)
            continue
        ratio = statistics.median(got)
        middle = sorted(values[r.name], key=lambda v: v[0] / v[2])[len(got) // 2]
        verdict = "ok"
        if ratio > r.bound * args.gate:
            verdict = f"OVER ({ratio / r.bound:.2f} x the bound)"
            failed.append(r.name)
        elif ratio > r.bound:
            verdict = f"over the bound ({ratio / r.bound:.2f} x), within the gate"
        print(f"{r.name:<{width}}  {shown(middle[0], middle[1]):>12}  "
              f"{shown(middle[2], middle[3]):>12}  {ratio:>7.3g}  {r.bound:>6.3g}  {verdict}")
    if failed:
        print(f"bench.sh: {len(failed)} of {len(rows)} rows failed: {', '.join(failed)}",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

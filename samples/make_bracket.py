#!/usr/bin/env python3
"""Writes bracket.igs, the small IGES 5.2 sample the project ships: the outline
of a flat bracket with two holes, as lines and circular arcs."""
import math

def hol(s):
    return f"{len(s)}H{s}"

lines = [  # outline, millimetres
    (0, 0, 80, 0), (80, 0, 80, 20), (80, 20, 30, 20), (30, 20, 30, 60),
    (30, 60, 0, 60), (0, 60, 0, 0),
]
arcs = [  # centre x, y, radius: full circles
    (15, 45, 6), (60, 10, 5),
]

entities = []
for x1, y1, x2, y2 in lines:
    entities.append((110, 0, [110] + [float(v) for v in (x1, y1, 0, x2, y2, 0)]))
for cx, cy, r in arcs:
    entities.append((100, 0, [100] + [float(v) for v in (0, cx, cy, cx + r, cy, cx + r, cy)]))

def fmt(v):
    if isinstance(v, str):
        return v
    if isinstance(v, int):
        return str(v)
    t = repr(float(v)).upper().replace("E", "D")
    return t

def wrap(params, width, last):
    """Splits the parameter list into records of at most width characters."""
    out, cur = [], ""
    toks = [fmt(p) for p in params]
    for i, t in enumerate(toks):
        t += last if i == len(toks) - 1 else ","
        if len(cur) + len(t) > width:
            out.append(cur)
            cur = ""
        cur += t
    out.append(cur)
    return out

start = ["Dravelin sample: a flat bracket with two holes (lines and arcs)."]
glob = [hol(","), hol(";"), hol("bracket"), hol("bracket.igs"), hol("Dravelin"),
        hol("4.0"), 32, 38, 6, 308, 15, hol("bracket"), 1.0, 2, hol("MM"), 1, 0.25,
        hol("20261219.120000"), 1e-6, 100.0, hol("Dravelin"), hol("Dravelin"), 10, 0,
        hol("20261219.120000")]
glines = wrap(glob, 72, ";")

de, pd = [], []
for i, (etype, form, params) in enumerate(entities):
    de_seq = 2 * i + 1
    recs = wrap(params, 64, ";")
    pstart = len(pd) + 1
    for r in recs:
        pd.append(f"{r:<64} {de_seq:>7}")
    status = "00000000"
    de.append(f"{etype:>8}{pstart:>8}{0:>8}{1:>8}{0:>8}{0:>8}{0:>8}{0:>8}{status:>8}")
    de.append(f"{etype:>8}{0:>8}{0:>8}{len(recs):>8}{form:>8}{'':>8}{'':>8}{'':>8}{0:>8}")

out = []
def emit(section, recs):
    for n, r in enumerate(recs, 1):
        out.append(f"{r:<72}{section}{n:>7}")
emit("S", start)
emit("G", glines)
emit("D", de)
emit("P", pd)
emit("T", [f"S{len(start):>7}G{len(glines):>7}D{len(de):>7}P{len(pd):>7}"])
with open("bracket.igs", "w", newline="\n") as f:
    f.write("\n".join(out) + "\n")

#!/usr/bin/env python3
"""Offsets polylines with GEOS (through shapely) for the pnshape tests.

Reads cases from the file named first:
    case NAME CLOSED DIST
    in X Y BULGE          (the input polyline's vertices)
    out X Y BULGE         (the offset under test)
and writes, per case, "NAME HAUSDORFF SIZE CORNER" to the file named second,
where HAUSDORFF is the distance between GEOS's mitred offset of the densely
sampled input and the densely sampled offset under test, and CORNER the
farthest of the offset's vertices from GEOS's offset.
"""
import math
import sys

from shapely.geometry import LineString, Point, Polygon

STEPS = 4096  # chords per half turn of an arc


def sample(verts, closed, sag=None):
    pts = []
    n = len(verts)
    segs = n if closed else n - 1
    for i in range(segs):
        (x0, y0, b), (x1, y1, _) = verts[i], verts[(i + 1) % n]
        pts.append((x0, y0))
        if abs(b) < 1e-12:
            continue
        sweep = 4.0 * math.atan(b)  # signed, counter-clockwise positive
        chord = math.hypot(x1 - x0, y1 - y0)
        r = chord / (2.0 * math.sin(abs(sweep) / 2.0))
        mx, my = (x0 + x1) / 2.0, (y0 + y1) / 2.0
        ux, uy = (x1 - x0) / chord, (y1 - y0) / chord
        # Centre: left of the chord for a counter-clockwise arc under a half turn.
        h = r * math.cos(sweep / 2.0)
        s = 1.0 if b > 0 else -1.0
        cx, cy = mx - uy * h * s, my + ux * h * s
        a0 = math.atan2(y0 - cy, x0 - cx)
        k = max(8, int(STEPS * abs(sweep) / math.pi))
        if sag:  # chords no deeper than that below the arc
            k = max(k, int(abs(sweep) * math.sqrt(r / (8 * sag))))
        # Tiny chords at the open ends of a line, so that GEOS's square end
        # follows the arc's radius there.
        ends = [1e-7, 1e-5, 1e-3, 1e-1]
        fracs = [j / k for j in range(1, k)]
        if not closed and i == 0:
            fracs = [e / k for e in ends] + fracs
        if not closed and i == segs - 1:
            fracs = fracs + [1.0 - e / k for e in reversed(ends)]
        for u in fracs:
            a = a0 + sweep * u
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    if not closed:
        pts.append(verts[-1][:2])
    return pts


def signed_area(pts):
    return 0.5 * sum(pts[i][0] * pts[(i + 1) % len(pts)][1] -
                     pts[(i + 1) % len(pts)][0] * pts[i][1] for i in range(len(pts)))


def geos_offset(pts, closed, d):
    if closed:
        ccw = signed_area(pts) > 0
        # Left of travel is the inside of a counter-clockwise ring.
        grown = Polygon(pts).buffer(-d if ccw else d, join_style=2, mitre_limit=1e6)
        return grown.exterior
    side = 'left' if d > 0 else 'right'
    return LineString(pts).parallel_offset(abs(d), side, join_style=2, mitre_limit=1e6)


def main():
    cases = []
    with open(sys.argv[1]) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == 'case':
                cases.append({'name': w[1], 'closed': w[2] == '1', 'd': float(w[3]),
                              'in': [], 'out': []})
            else:
                cases[-1][w[0]].append(tuple(float(v) for v in w[1:4]))
    with open(sys.argv[2], 'w') as out:
        for c in cases:
            src = sample(c['in'], c['closed'])
            ref = geos_offset(src, c['closed'], c['d'])
            mine = sample(c['out'], c['closed'])
            geom = Polygon(mine).exterior if c['closed'] else LineString(mine)
            xs = [p[0] for p in src]
            ys = [p[1] for p in src]
            size = max(max(xs) - min(xs), max(ys) - min(ys))
            # Rings compare wrongly in GEOS 3.11's Hausdorff distance: lines do not.
            gap = LineString(geom.coords).hausdorff_distance(LineString(ref.coords))
            # A corner lies on the buffer's boundary, at the distance from the
            # input, unless it is a mitre, which lies on GEOS's mitred offset.
            # (GEOS thins the input inside a bend, so its offset is not used
            # where the distance tells.)
            fine = sample(c['in'], c['closed'], 1e-9)
            line = Polygon(fine).exterior if c['closed'] else LineString(fine)
            corner = max(min(abs(line.distance(Point(v[0], v[1])) - abs(c['d'])),
                             Point(v[0], v[1]).distance(ref)) for v in c['out'])
            out.write('%s %.17g %.17g %.17g\n' % (c['name'], gap, size, corner))


if __name__ == '__main__':
    main()

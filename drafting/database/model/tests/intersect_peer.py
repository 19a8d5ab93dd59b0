#!/usr/bin/env python3
"""GEOS (through shapely) intersects pairs of dense polylines.

Input: blocks of "case NAME", then two lines "a x y x y ..." and
"b x y x y ...". Output: "NAME n x y x y ..." with the crossing points.
"""
import sys

from shapely.geometry import LineString, MultiPoint, Point


def points(geom):
    if geom.is_empty:
        return []
    if isinstance(geom, Point):
        return [geom]
    if isinstance(geom, MultiPoint):
        return list(geom.geoms)
    # Overlaps are not crossings; report their ends.
    out = []
    for g in getattr(geom, "geoms", [geom]):
        if isinstance(g, Point):
            out.append(g)
        else:
            out.extend(Point(c) for c in (g.coords[0], g.coords[-1]))
    return out


def main(src, dst):
    cases = []
    with open(src) as f:
        name = None
        lines = {}
        for row in f:
            head, *rest = row.split()
            if head == "case":
                name = rest[0]
                lines = {}
            else:
                xy = list(map(float, rest))
                lines[head] = LineString(list(zip(xy[0::2], xy[1::2])))
                if len(lines) == 2:
                    cases.append((name, lines["a"], lines["b"]))
    with open(dst, "w") as out:
        for name, a, b in cases:
            pts = points(a.intersection(b))
            out.write(name + " " + str(len(pts)))
            for p in pts:
                out.write(" %.17g %.17g" % (p.x, p.y))
            out.write("\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])

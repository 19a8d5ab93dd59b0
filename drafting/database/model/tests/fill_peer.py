#!/usr/bin/env python3
"""Builds filled shapes with GEOS (through shapely) and rasterises them for
the display tests.

Reads from the file named first: a line "view W H PPM" (the window in
millimetres from the origin and pixels per millimetre), then cases:
    case NAME
    disc CX CY R
    segment CX CY R A0 A1        (the disc cut at the chord of the arc)
    band CX CY R A0 A1 W         (the arc buffered to width W, flat ends)
    wide W X Y X Y ...           (the line buffered to width W, mitred)
    poly X Y X Y ...             (added)
    hole X Y X Y ...             (taken away)
and writes to the file named second, per case, its name and then one row
of 0 and 1 per pixel row, top row first: 1 where the pixel's centre lies in
the shape cut to the window.
"""
import math
import sys

import numpy
from shapely import vectorized
from shapely.geometry import LineString, Point, Polygon, box

STEPS = 2048


def arc_points(cx, cy, r, a0, a1):
    if a1 <= a0:
        a1 += 360.0
    n = max(8, int(STEPS * (a1 - a0) / 360.0))
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * k / n)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * k / n))) for k in range(n + 1)]


def pairs(v):
    return list(zip(v[0::2], v[1::2]))


def shape(items):
    geom = None
    for kind, v in items:
        if kind == "disc":
            g = Point(v[0], v[1]).buffer(v[2], resolution=STEPS // 4)
        elif kind == "segment":
            g = Polygon(arc_points(*v))
        elif kind == "band":
            g = LineString(arc_points(*v[:5])).buffer(v[5] / 2.0, resolution=64, cap_style=2)
        elif kind == "wide":
            g = LineString(pairs(v[1:])).buffer(v[0] / 2.0, cap_style=2, join_style=2,
                                                mitre_limit=4.0)
        elif kind in ("poly", "hole"):
            g = Polygon(pairs(v))
        if kind == "hole":
            geom = geom.difference(g)
        else:
            geom = g if geom is None else geom.union(g)
    return geom


def main():
    cases = []
    view = None
    with open(sys.argv[1]) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "view":
                view = [float(x) for x in w[1:]]
            elif w[0] == "case":
                cases.append((w[1], []))
            else:
                cases[-1][1].append((w[0], [float(x) for x in w[1:]]))
    W, H, ppm = view
    cols, rows = int(round(W * ppm)), int(round(H * ppm))
    xs = (numpy.arange(cols) + 0.5) / ppm
    ys = H - (numpy.arange(rows) + 0.5) / ppm
    X, Y = numpy.meshgrid(xs, ys)
    with open(sys.argv[2], "w") as out:
        for name, items in cases:
            geom = shape(items).intersection(box(0, 0, W, H))
            inside = vectorized.contains(geom, X, Y)
            out.write(name + "\n")
            for r in range(rows):
                out.write("".join("1" if c else "0" for c in inside[r]) + "\n")


if __name__ == "__main__":
    main()

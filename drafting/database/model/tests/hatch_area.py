#!/usr/bin/env python3
"""Areas of hatch boundaries built with GEOS (through shapely) for the
hatch tests.

Reads the file named first: cases, each starting with a line "case", then
lines that add to the area or cut from it, in order:
    add ring X Y X Y ...     cut ring X Y X Y ...
    add circle CX CY R       cut circle CX CY R
and prints each case's area on a line of its own.
"""
import sys

from shapely.geometry import Point, Polygon


def part(kind, v):
    if kind == "ring":
        return Polygon(list(zip(v[0::2], v[1::2])))
    return Point(v[0], v[1]).buffer(v[2], resolution=1024)


def main():
    cases = []
    with open(sys.argv[1]) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "case":
                cases.append(None)
                continue
            g = part(words[1], [float(w) for w in words[2:]])
            cur = cases[-1]
            if words[0] == "add":
                cases[-1] = g if cur is None else cur.union(g)
            else:
                cases[-1] = cur.difference(g)
    for g in cases:
        print(repr(g.area if g is not None else 0.0))


main()

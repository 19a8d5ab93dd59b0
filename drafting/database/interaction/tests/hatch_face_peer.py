#!/usr/bin/env python3
"""Area and perimeter of faces by GEOS (through shapely), for the hatch
boundary tests.

Reads the file named first: faces, each starting with a line "face", then
one line "outer X Y X Y ..." and any number of lines "hole X Y X Y ...".
Prints per face its area and its perimeter (outer and holes) on one line.
"""
import sys

from shapely.geometry import Polygon


def ring(words):
    v = [float(w) for w in words]
    return list(zip(v[0::2], v[1::2]))


def main():
    faces = []
    with open(sys.argv[1]) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "face":
                faces.append([None, []])
            elif words[0] == "outer":
                faces[-1][0] = ring(words[1:])
            elif words[0] == "hole":
                faces[-1][1].append(ring(words[1:]))
    for shell, holes in faces:
        g = Polygon(shell, holes)
        if not g.is_valid:
            raise SystemExit("invalid face")
        print(repr(g.area), repr(g.length))


main()

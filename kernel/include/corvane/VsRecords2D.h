#pragma once
#include "corvane/VcPoint2D.h"

// Plain 2D records that entities, the geometry functions and the drawing
// primitives pass between them.

// Circular arc, counter-clockwise from startAngle to endAngle (degrees).
struct VS_ARC {
    double radius;
    double startAngle;
    double endAngle;
    VcPoint2D center;
    short kind; // 3 marks a full circle
};

// Segment from start to end; kind tells segment (151), rays (152, 153) or
// infinite line (154) to the entities that use it.
struct VS_LINE {
    VcPoint2D start;
    VcPoint2D end;
    short kind;
};

// Vertex list owned by whoever fills the record. A closed outline repeats its
// first vertex as its last. Packed: a polyline entity holds one, and a
// drawing holds millions of polylines. Take the fields by value, not by
// address.
struct __attribute__((packed)) VS_POLYLINE {
    int count;
    VcPoint2D* points;
};

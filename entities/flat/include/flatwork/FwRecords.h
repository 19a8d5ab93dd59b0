#pragma once
// Plain records of the 2D entities and their geometry functions. Records the
// functions return are plain heap blocks (VgMalloc / free), not new'ed
// objects: the drawing readers allocate and free them the same way.
#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VsRecords3D.h"

// Ellipse or elliptical arc: the major axis turned by rotation degrees from
// +x; start and end are parametric angles in degrees, counter-clockwise.
struct VS_ELLIPSE {
    double rotation;
    double major;
    double minor;
    double startAngle;
    double endAngle;
    VcPoint2D center;
};

// Rational B-spline of order k (degree k - 1) with n control points: k + n
// knots (non-decreasing) and n weighted control points stored as (x w, y w,
// w) triples. The curve runs over [knots[k - 1], knots[n]].
struct VS_SPLINE {
    int order;
    int count;
    double* knots;
    double* ctrlPts;
};

// Highest spline order the evaluation routines take.
inline constexpr int FW_MAX_SPLINE_ORDER = 20;

// One rational Bezier segment of a Bezier list: degree + 1 weighted control
// points (x w, y w, w), its part [t0, t1] of the spline's parameter range and
// the next node.
struct _BEZIER_NODE {
    int degree;
    double* ctrlPts;
    double t0;
    double t1;
    _BEZIER_NODE* next;
};

// Two-pointer list header shared by hatch loops and Bezier lists. A Bezier
// list keeps its first node in `first` and its cursor (the last node while
// building, the current one while walking) in `second`; a hatch loop keeps
// its first edge and the next loop.
struct _HATCH_LOOP {
    void* first;
    void* second;
};
using _BEZIER_LIST = _HATCH_LOOP;

// Dense matrix of rows x cols doubles, row-major.
struct _MATRIX {
    int rows;
    int cols;
    double* values;
};

#pragma once
// The B-spline library as the drafting database and hosts reach it: the
// interface object GfGetBspInterface makes, and the conversions between
// the geometry engine's curves and the drafting B-spline curve.
#include "pncurves/pncurves_export.h"
#include "pnshape/PnGeMatrix.h"
#include "pnstore/PnBspInterface.h"

class PnGeSpline;
class PsNurbC;

// A new interface object (the caller deletes it); null without memory.
extern "C" PNCURVES_EXPORT PnBspInterface* GfGetBspInterface();
// A terrain mesh entity (a poly-face mesh of triangles) over the points of
// the picked entities (points, part origins, B-spline curves' polygons,
// curves sampled at tol), added to the current model: 1, or 0 when nothing
// is picked or no triangle can be made.
PNCURVES_EXPORT short GfCreatePolyMesh(double tol);
// A new curve of a line, arc, spline or polyline placed by the matrix (the
// caller's curve is left as it is); null for anything else.
PNCURVES_EXPORT PsNurbC* GfMakeNurbCurve(const PnGeCurve* curve, PnGeMatrix placement);
// A new spline (kind 401) of the curve; null for an empty object.
PNCURVES_EXPORT PnGeSpline* GfMakePnGeSpline(const PsNurbC* curve);

#pragma once
// What the drafting B-spline objects share: point conversions, the default
// chord, the 2D placement of control points and owners of kernel records.
#include <memory>

#include "pncurves/records.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"

namespace bspobj {

inline pncurves::SsPOINT ToSs(const PnGePoint& p) {
    return {p.x, p.y, p.z};
}

inline PnGePoint ToPn(const pncurves::SsPOINT& p) {
    return {p.x, p.y, p.z};
}

// Without a 3D view to ask for its pixel size: 1e-3 of the box diagonal
// (1e-3 for an empty or point box).
double DefaultChord(const pncurves::BOX& box);

// Each control point divided by its weight, moved by the 2D matrix, and
// weighted again.
void XformControls(const PnGeMatrix& m, int n, pncurves::SsCONTROL* c);

struct CurveDel {
    void operator()(pncurves::CURVE* c) const;
};
struct SurfaceDel {
    void operator()(pncurves::SURFACE* s) const;
};
using CurvePtr = std::unique_ptr<pncurves::CURVE, CurveDel>;
using SurfacePtr = std::unique_ptr<pncurves::SURFACE, SurfaceDel>;

} // namespace bspobj

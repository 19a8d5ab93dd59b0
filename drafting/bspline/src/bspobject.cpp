/*
 * Derives a chord tolerance from a box, moves weighted control points by a 2D matrix on their
 * unweighted coordinates, and frees kernel records for the owning pointers.
 */
#include "bspobject.h"

#include <cmath>

namespace bspobj {

double DefaultChord(const pncurves::BOX& b) {
    // Negated so that a NaN bound also takes the fallback.
    if (!(b.xmax >= b.xmin))
        return 1e-3;
    const double d = std::hypot(b.xmax - b.xmin, b.ymax - b.ymin, b.zmax - b.zmin);
    return d > 0.0 && std::isfinite(d) ? 1e-3 * d : 1e-3;
}

void XformControls(const PnGeMatrix& m, int n, pncurves::SsCONTROL* c) {
    for (int i = 0; i < n; ++i) {
        const double w = c[i].w;
        PnGePoint p(c[i].x / w, c[i].y / w, c[i].z / w);
        p.Xform(m);
        c[i].x = p.x * w;
        c[i].y = p.y * w;
        c[i].z = p.z * w;
    }
}

void CurveDel::operator()(pncurves::CURVE* c) const {
    pncurves::bsp_cvdel(c);
}

void SurfaceDel::operator()(pncurves::SURFACE* s) const {
    pncurves::bsp_sfdel(s);
}

} // namespace bspobj

#include "MfConic.h"

#include <cmath>

#include "corvane/VcGL.h"
#include "corvane/VgIgesWriter.h"
#include "corvane/VgLinePlane.h"
#include "massform/VcCurve.h"
#include "MfGeom.h"

namespace massform::detail {

namespace {

// The centre moved and the axes turned by m; sx and sy are the lengths the
// unit axes took. The axes stay unit.
void TransformFrame(VcTMat& m, VcPoint3D& centre, VcPoint3D& x, VcPoint3D& y, double& sx,
                    double& sy) {
    m.TransformPoint(&centre);
    VcPoint3D tx = x, ty = y;
    m.RotateVector(&tx);
    m.RotateVector(&ty);
    sx = tx.GetLength();
    sy = ty.GetLength();
    if (!(sx > 1e-12) || !std::isfinite(sx))
        sx = 1.0;
    if (!(sy > 1e-12) || !std::isfinite(sy))
        sy = 1.0;
    x = tx;
    y = ty;
    UnitFrame(x, y);
}

} // namespace

VcPoint3D ConicPoint(const VcPoint3D& centre, const VcPoint3D& x, const VcPoint3D& y, double rx,
                     double ry, double a) {
    return centre + x * (rx * std::cos(a)) + y * (ry * std::sin(a));
}

void UnitFrame(VcPoint3D& x, VcPoint3D& y) {
    x = UnitOr(x, VcPoint3D(1, 0, 0));
    VcPoint3D square = y - x * (y * x);
    if (!(square.GetLength() > 1e-9 * (y.GetLength() > 1.0 ? y.GetLength() : 1.0))) {
        // Any direction square to x.
        square = VcPoint3D(0, 0, 1) ^ x;
        if (square.GetLength() < 1e-6)
            square = x ^ VcPoint3D(0, 1, 0);
    }
    y = Unit(square);
}

short PickConic(VcCurve& curve, VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out,
                const VcPoint3D& centre) {
    if (mode < 1 || mode > 4 || !out)
        return 1;
    if (mode == 4) {
        out[0] = centre;
        return 0;
    }
    if (!gl || !curve.IsPolyExist())
        return 1;
    return gl->PickPointFromPoly(mode, p, curve.poly, out);
}

void TransformConic(VcCurve& curve, VcTMat& m, VcPoint3D& centre, VcPoint3D& x, VcPoint3D& y,
                    double& rx, double* ry) {
    double sx = 1.0, sy = 1.0;
    TransformFrame(m, centre, x, y, sx, sy);
    rx *= sx;
    if (ry)
        *ry *= sy;
    curve.MakeAproxPoly(kCoarseLod);
    curve.SetMBox();
}

uint32_t WriteFrameMatrix(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const VcPoint3D& origin, const VcPoint3D& x, const VcPoint3D& y,
                          VcTMat* toFrame) {
    VcTMat into, outOf;
    VgGetTMat(origin, x, y, &into, &outOf);
    if (toFrame)
        *toFrame = into;
    return VgIgesWriteTMat(dir, param, outOf, dirSeq, paramSeq);
}

} // namespace massform::detail

#include "SatLoopCurve.h"

#include "curvanta/eval_exports.h"
#include "curvanta/record_exports.h"
#include "curvanta/sampling.h"

namespace brepscan::detail {

SatLoopCurve::~SatLoopCurve() {
    bsp_cvdel(curve);
}

short SatLoopCurve::MakeAproxPoly(double tol) {
    if (!curve)
        return 1;
    if (!(tol > 0.0)) {
        const double length = bsp_CvCptLength(curve);
        tol = !(length >= 1e-5) ? 0.001 : CalcTolerance(1.0, length);
        if (!(tol > 0.0))
            tol = 0.001;
    }
    VK_POINT* points = nullptr;
    int last = -1;
    if (GetSamplingPtsInNurbs(curve, tol, &points, &last, 0, nullptr) != 0 || !points || last < 0) {
        Free1DPt(points);
        return 1;
    }
    FillPoly(last + 1, [&](int i) { return VcPoint3D(points[i].x, points[i].y, points[i].z); });
    Free1DPt(points);
    tolerance = tol;
    return 0;
}

short SatLoopCurve::SetMBox() {
    if (!IsPolyExist())
        MakeAproxPoly(0.0);
    return VcCurve::SetMBox();
}

short SatLoopCurve::Transform(VcTMat& m) {
    if (curve) {
        double a[4][4];
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                a[i][j] = m.m[4 * i + j];
        TransformCv(curve, a);
    }
    if (!curve || MakeAproxPoly(tolerance) != 0)
        return VcCurve::Transform(m);
    return VcCurve::SetMBox();
}

} // namespace brepscan::detail

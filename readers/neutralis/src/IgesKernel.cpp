#include "IgesKernel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "curvanta/iges_builders.h"
#include "curvanta/record_exports.h"
#include "curvanta/sampling.h"
#include "knotform/VcPrimSf.h"
#include "massform/VcCurve.h"
#include "massform/VcLoop.h"

namespace neutralis::detail {

namespace {

// A record the builder fills, freed when it fails.
CurvePtr Filled(VK_CURVE* curve, short status, const char* refusal, std::string& why) {
    CurvePtr owned(curve);
    if (status != 0 || !owned) {
        why = refusal;
        return nullptr;
    }
    return owned;
}

SurfacePtr Filled(VK_SURFACE* surface, short status, const char* refusal, std::string& why) {
    SurfacePtr owned(surface);
    if (status != 0 || !owned) {
        why = refusal;
        return nullptr;
    }
    return owned;
}

} // namespace

CurvePtr MakeRationalCurve(int K, int M, const double* knots, const double* weights,
                           const VK_POINT* points, const double range[2], std::string& why) {
    VK_CURVE* curve = bsp_cvnew();
    if (!curve) {
        why = "out of memory";
        return nullptr;
    }
    const short status = MakeRBCv(K, M, knots, weights, points, range, curve);
    return Filled(curve, status, "its degree, knots, weights or range do not make a B-spline", why);
}

SurfacePtr MakeRationalSurface(int K1, int K2, int M1, int M2, const double* knotsU,
                               const double* knotsV, const double* const* weights,
                               const VK_POINT* const* points, const double rangeU[2],
                               const double rangeV[2], std::string& why) {
    VK_SURFACE* surface = bsp_sfnew();
    if (!surface) {
        why = "out of memory";
        return nullptr;
    }
    const short status =
        MakeRBSf(K1, K2, M1, M2, knotsU, knotsV, weights, points, rangeU, rangeV, surface);
    return Filled(surface, status,
                  "its degrees, knots, weights or ranges do not make a B-spline surface", why);
}

CurvePtr MakeConicCurve(const double coef[6], double ZT, double X1, double Y1, double X2, double Y2,
                        std::string& why) {
    VK_CURVE* curve = nullptr;
    const short status = ConicArc(coef[0], coef[1], coef[2], coef[3], coef[4], coef[5], ZT, X1, Y1,
                                  X2, Y2, 2, &curve);
    return Filled(curve, status, "it is not a centred, axis-aligned conic through its ends", why);
}

CurvePtr MakeSplineCurve(int n, const double* T, const double* const* const* coef,
                         std::string& why) {
    VK_CURVE* curve = nullptr;
    const short status = MakeBsCvWPaSpln(n, T, coef, &curve);
    return Filled(curve, status,
                  "its breakpoints do not increase or its coefficients are not finite", why);
}

SurfacePtr MakeSplineSurface(int M, int N, const double* TU, const double* TV,
                             const double* const* const* coef, std::string& why) {
    VK_SURFACE* surface = nullptr;
    const short status = MakeBsSfWPaSpln(M, N, TU, TV, coef, &surface);
    return Filled(surface, status,
                  "its breakpoints do not increase or its coefficients are not finite", why);
}

// A curve entity whose polyline runs through the curve, its chords within a
// thousandth of the curve's control box.
EntityPtr MakeCurveEntity(CurvePtr curve, short lineType, uint32_t color, std::string& why) {
    if (!curve || !curve->cpts || curve->cpts->last < 0) {
        why = "the curve has no points";
        return nullptr;
    }
    const VK_BOX b = minmax_box3d(curve.get());
    auto z = [](double v) { return v == VK_NO_Z ? 0.0 : v; };
    const double dx = b.xmax - b.xmin, dy = b.ymax - b.ymin;
    const double dz = z(b.zmax) - z(b.zmin);
    const double size = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!std::isfinite(size)) {
        why = "the curve's points are not finite";
        return nullptr;
    }
    std::vector<VcPoint3D> points;
    VK_POINT* sampled = nullptr;
    int last = -1;
    if (size > 0 &&
        GetSamplingPtsInNurbs(curve.get(), 1e-3 * size, &sampled, &last, 0, nullptr) == 0) {
        for (int k = 0; k <= last; ++k)
            points.emplace_back(sampled[k].x, sampled[k].y, z(sampled[k].z));
    } else {
        // A point, or a curve the sampler refuses: its control points.
        for (int k = 0; k <= curve->cpts->last; ++k) {
            const VK_CPOINT& p = curve->cpts->data[k];
            const double w = p.w == VK_NO_WEIGHT || p.w == 0 ? 1.0 : p.w;
            points.emplace_back(p.x / w, p.y / w, p.z == VK_NO_Z ? 0.0 : p.z / w);
        }
        if (points.size() == 1)
            points.push_back(points.front());
    }
    if (sampled)
        Free1DPt(sampled);
    auto* line = new VcCurve();
    line->SetAttrib(lineType, 0.0, color);
    if (line->AllocPoly(static_cast<unsigned>(points.size())) == 0)
        std::copy(points.begin(), points.end(), line->poly.points);
    line->SetMBox();
    return EntityPtr(line);
}

EntityPtr MakeSurfaceEntity(SurfacePtr, VcPoint3D, short, std::string& why) {
    why = "there is no NURBS surface entity yet";
    return nullptr;
}

EntityPtr MakePlaneEntity(const IgesPlane& plane, EntityList boundary, VcPoint3D colour,
                          short lineType, std::string& why) {
    if (boundary.empty()) {
        why = "it has no boundary";
        return nullptr;
    }
    auto* record = new VK_PRIMPLANE;
    record->location = {plane.location[0], plane.location[1], plane.location[2]};
    record->axis = {plane.normal[0], plane.normal[1], plane.normal[2]};
    record->refDirection = {plane.refDir[0], plane.refDir[1], plane.refDir[2]};
    record->sense = plane.flag;
    auto* loop = new VcLoop;
    loop->modelCurves = new VcList;
    for (EntityPtr& curve : boundary)
        loop->modelCurves->AddTail(curve.release());
    return EntityPtr(new VcPrimSf(record, VD_PRIM_PLANE, colour, lineType, loop, nullptr, 0));
}

} // namespace neutralis::detail

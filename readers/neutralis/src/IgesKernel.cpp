#include "IgesKernel.h"

#include <algorithm>
#include <memory>
#include <cmath>
#include <vector>

#include "curvanta/iges_builders.h"
#include "curvanta/record_exports.h"
#include "curvanta/sampling.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPrimSf.h"
#include "massform/VcCurve.h"
#include "massform/VcLoop.h"

namespace neutralis::detail {

namespace {

// The loops as the array a face takes over (new[]); null for none.
VcLoop** LoopArray(LoopList& loops) {
    if (loops.empty())
        return nullptr;
    auto** array = new VcLoop*[loops.size()];
    for (size_t k = 0; k < loops.size(); ++k)
        array[k] = loops[k].release();
    return array;
}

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

bool WholePeriod(const double* knots, int last, int p, double range[2]) {
    if (p < 0 || last - p <= p)
        return false;
    const double lo = knots[p], hi = knots[last - p];
    const double period = hi - lo;
    if (!std::isfinite(period) || !(period > 0) || !std::isfinite(range[0]) ||
        !std::isfinite(range[1]))
        return false;
    const bool inside = lo <= range[0] && range[1] <= hi;
    if (inside || range[1] - range[0] < period * (1 - 1e-9))
        return false;
    range[0] = lo;
    range[1] = hi;
    return true;
}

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

EntityPtr MakeCurveEntity(CurvePtr curve, short lineType, uint32_t color, std::string& why) {
    if (!curve || !curve->cpts || curve->cpts->last < 0 || !curve->knots) {
        why = "the curve has no points";
        return nullptr;
    }
    const VK_BOX b = minmax_box3d(curve.get());
    auto z = [](double v) { return v == VK_NO_Z ? 0.0 : v; };
    if (!std::isfinite(b.xmax - b.xmin) || !std::isfinite(b.ymax - b.ymin) ||
        !std::isfinite(z(b.zmax) - z(b.zmin))) {
        why = "the curve's points are not finite";
        return nullptr;
    }
    const double dx = b.xmax - b.xmin, dy = b.ymax - b.ymin, dz = z(b.zmax) - z(b.zmin);
    const double size = std::sqrt(dx * dx + dy * dy + dz * dz);
    auto entity = std::make_unique<VcNurbCv>(curve.release(), lineType, color, 1.0);
    // Without the host's facetting settings the default tolerance is 0:
    // sample within a small share of the curve's size instead.
    if (!entity->IsPolyExist() && size > 0)
        entity->MakeAproxPoly(1e-3 * size);
    if (!entity->IsPolyExist()) {
        // A point, or a curve the sampler refuses: its control points.
        const VK_ARRAY1D<VK_CPOINT>* cpts = entity->curve->cpts;
        const unsigned count = static_cast<unsigned>(cpts->last + 1);
        if (entity->AllocPoly(count < 2 ? 2 : count) == 0) {
            for (unsigned k = 0; k < entity->poly.count; ++k) {
                const VK_CPOINT& p = cpts->data[k < count ? k : 0];
                const double w = p.w == VK_NO_WEIGHT || p.w == 0 ? 1.0 : p.w;
                entity->poly.points[k] = VcPoint3D(p.x / w, p.y / w, z(p.z) / w);
            }
        }
    }
    entity->SetMBox();
    return entity;
}

EntityPtr MakeSurfaceEntity(SurfacePtr surface, VcPoint3D colour, short lineType,
                            std::string& why) {
    return MakeSurfaceEntity(std::move(surface), colour, lineType, nullptr, {}, why);
}

EntityPtr MakeSurfaceEntity(SurfacePtr surface, VcPoint3D colour, short lineType, LoopPtr outer,
                            LoopList inner, std::string& why) {
    if (!surface || !surface->net || !surface->knotsU || !surface->knotsV) {
        why = "the surface has no control net";
        return nullptr;
    }
    // Without an outer loop the face's loop is its natural boundary.
    const int count = static_cast<int>(inner.size());
    VcLoop** array = LoopArray(inner);
    auto entity = std::make_unique<VcNurbSf>(surface.release(), colour, lineType, outer.release(),
                                             array, count);
    entity->SetMBox();
    return entity;
}

EntityPtr MakePlaneEntity(const IgesPlane& plane, LoopPtr outer, LoopList inner, VcPoint3D colour,
                          short lineType) {
    auto* record = new VK_PRIMPLANE;
    record->location = {plane.location[0], plane.location[1], plane.location[2]};
    record->axis = {plane.normal[0], plane.normal[1], plane.normal[2]};
    record->refDirection = {plane.refDir[0], plane.refDir[1], plane.refDir[2]};
    record->sense = plane.flag;
    const int count = static_cast<int>(inner.size());
    VcLoop** array = LoopArray(inner);
    return EntityPtr(
        new VcPrimSf(record, VD_PRIM_PLANE, colour, lineType, outer.release(), array, count));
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

#include "IgesKernel.h"

#include <algorithm>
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

// A parameter range written past the span its knots define (unclamped
// knots of closed surfaces, as some writers give them) is cut to that span;
// one that misses it takes the whole span.
void ClampRange(const double* knots, int m, int p, double range[2]) {
    if (!knots || m < 2 * p + 1 || p < 0)
        return;
    const double lo = knots[p], hi = knots[m - p];
    if (!(lo < hi))
        return;
    const double a = std::max(range[0], lo), b = std::min(range[1], hi);
    if (a < b) {
        range[0] = a, range[1] = b;
    } else {
        range[0] = lo, range[1] = hi;
    }
}

constexpr const char* kNoBuilder = "the NURBS kernel has no builder for it yet";

} // namespace

CurvePtr MakeRationalCurve(int K, int M, const double* knots, const double* weights,
                           const VK_POINT* points, const double range[2], std::string& why) {
    CurvePtr curve(bsp_cvnew());
    double r[2] = {range[0], range[1]};
    ClampRange(knots, K + M + 1, M, r);
    if (!curve || MakeRBCv(K, M, knots, weights, points, r, curve.get()) != 0) {
        why = "its counts, knots, weights or range do not make a B-spline";
        return nullptr;
    }
    return curve;
}

SurfacePtr MakeRationalSurface(int K1, int K2, int M1, int M2, const double* knotsU,
                               const double* knotsV, const double* const* weights,
                               const VK_POINT* const* points, const double rangeU[2],
                               const double rangeV[2], std::string& why) {
    SurfacePtr surface(bsp_sfnew());
    double ru[2] = {rangeU[0], rangeU[1]}, rv[2] = {rangeV[0], rangeV[1]};
    ClampRange(knotsU, K1 + M1 + 1, M1, ru);
    ClampRange(knotsV, K2 + M2 + 1, M2, rv);
    if (!surface ||
        MakeRBSf(K1, K2, M1, M2, knotsU, knotsV, weights, points, ru, rv, surface.get()) != 0) {
        why = "its counts, knots, weights or ranges do not make a B-spline surface";
        return nullptr;
    }
    return surface;
}

CurvePtr MakeConicCurve(const double[6], double, double, double, double, double, std::string& why) {
    why = kNoBuilder;
    return nullptr;
}

CurvePtr MakeSplineCurve(int, const double*, const double* const* const*, std::string& why) {
    why = kNoBuilder;
    return nullptr;
}

SurfacePtr MakeSplineSurface(int, int, const double*, const double*, const double* const* const*,
                             std::string& why) {
    why = kNoBuilder;
    return nullptr;
}

// The NURBS curve entity of the record, width 1.
EntityPtr MakeCurveEntity(CurvePtr curve, short lineType, uint32_t color, std::string& why) {
    if (!curve || !curve->cpts || curve->cpts->last < 0) {
        why = "the curve has no points";
        return nullptr;
    }
    const VK_BOX b = minmax_box3d(curve.get());
    auto z = [](double v) { return v == VK_NO_Z ? 0.0 : v; };
    const double dx = b.xmax - b.xmin, dy = b.ymax - b.ymin, dz = z(b.zmax) - z(b.zmin);
    const double size = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!std::isfinite(size)) {
        why = "the curve's points are not finite";
        return nullptr;
    }
    auto* entity = new VcNurbCv(curve.release(), lineType, color, 1.0);
    // Without the viewer's angular step the default sampling has no
    // tolerance: a thousandth of the control box then.
    if (!entity->IsPolyExist() && size > 0 && entity->MakeAproxPoly(1e-3 * size) == 0)
        entity->SetMBox();
    return EntityPtr(entity);
}

EntityPtr MakeSurfaceEntity(SurfacePtr surface, VcPoint3D colour, short lineType,
                            std::string& why) {
    return MakeSurfaceEntity(std::move(surface), colour, lineType, nullptr, {}, why);
}

EntityPtr MakeSurfaceEntity(SurfacePtr surface, VcPoint3D colour, short lineType, LoopPtr outer,
                            LoopList inner, std::string& why) {
    if (!surface) {
        why = "there is no surface";
        return nullptr;
    }
    const int count = static_cast<int>(inner.size());
    VcLoop** array = LoopArray(inner);
    return EntityPtr(
        new VcNurbSf(surface.release(), colour, lineType, outer.release(), array, count));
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

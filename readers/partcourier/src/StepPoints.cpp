#include "StepPoints.h"

#include <cmath>

#include "StepLoad.h"

namespace partcourier::detail {

VcPoint3D StepCartesianPoint(const StepLoad& load, const p21::Instance* point) {
    if (!point || !point->IsA(p21::type::cartesian_point))
        return VcPoint3D(0.0, 0.0, 0.0);
    const p21::List c = point->GetList("coordinates");
    const double s = load.StepLengthScale;
    return VcPoint3D(c.GetReal(0) * s, c.GetReal(1) * s, c.GetReal(2) * s);
}

VcPoint3D StepVertexPoint(const StepLoad& load, const p21::Instance* vertex) {
    if (!vertex || !vertex->IsA(p21::type::vertex_point))
        return VcPoint3D(0.0, 0.0, 0.0);
    return StepCartesianPoint(load, vertex->GetRef("vertex_geometry"));
}

double StepTruncate7(double v) {
    if (!std::isfinite(v))
        return v;
    double whole = 0.0;
    const double fraction = std::modf(v, &whole);
    return whole + std::trunc(fraction * 10000000.0) * 0.0000001;
}

VcPoint3D StepTruncate7(const VcPoint3D& p) {
    return VcPoint3D(StepTruncate7(p.x), StepTruncate7(p.y), StepTruncate7(p.z));
}

} // namespace partcourier::detail

// The table of builders by entity type, what compounds point to, and the
// attribute mappings every builder uses.
#include <cmath>

#include "curvanta/record_exports.h"

#include "IgesBuilders.h"
#include "IgesBuilt.h"

namespace neutralis::detail {

void CurveFree::operator()(VK_CURVE* curve) const {
    bsp_cvdel(curve);
}

void SurfaceFree::operator()(VK_SURFACE* surface) const {
    bsp_sfdel(surface);
}

IgesBuilt CopyBuilt(const IgesBuilt& b) {
    if (const auto* c = std::get_if<CurvePtr>(&b))
        return CurvePtr(bsp_cvcopy(c->get()));
    if (const auto* s = std::get_if<SurfacePtr>(&b))
        return SurfacePtr(bsp_sfcopy(s->get()));
    if (const auto* p = std::get_if<IgesPlane>(&b))
        return *p;
    return {};
}

IgesBuilder FindBuilder(int type) {
    switch (type) {
    case 100:
        return BuildCircularArc;
    case 102:
        return BuildCompositeCurve;
    case 104:
        return BuildConicArc;
    case 106:
        return BuildCopiousData;
    case 108:
        return BuildPlane;
    case 110:
        return BuildLine;
    case 112:
        return BuildSplineCurve;
    case 114:
        return BuildSplineSurface;
    case 116:
        return BuildPoint;
    case 118:
        return BuildRuledSurface;
    case 120:
        return BuildRevolvedSurface;
    case 122:
        return BuildTabulatedCylinder;
    case 123:
        return BuildDirection;
    case 126:
        return BuildRationalCurve;
    case 128:
        return BuildRationalSurface;
    case 190:
        return BuildPlaneSurface;
    default:
        return nullptr;
    }
}

void MemberPointers(int type, int form, const VcIgesParams& params, std::vector<int>& out) {
    VcIgesParamCursor c(params);
    auto take = [&](int n) {
        for (int k = 0; k < n; ++k) {
            const int p = c.Pointer();
            if (c.Ok() && p >= 0)
                out.push_back(p);
        }
    };
    switch (type) {
    case 102:
        take(c.Count(1));
        break;
    case 108:
        if (form != 0) {
            c.Skip(4);
            take(1);
        }
        break;
    case 118:
    case 120:
        take(2);
        break;
    case 122:
        take(1);
        break;
    case 190:
        take(form == 1 ? 3 : 2);
        break;
    default:
        break;
    }
}

uint32_t VgIgesColor(int color) {
    switch (color) {
    case 1:
        return 0x000000;
    case 2:
        return 0x0000FF;
    case 3:
        return 0x00FF00;
    case 4:
        return 0xFF0000;
    case 5:
        return 0x00FFFF;
    case 6:
        return 0xFF00FF;
    case 7:
        return 0xFFFF00;
    default:
        return 0xFFFFFF;
    }
}

short VgIgesLineType(int lineFont) {
    switch (lineFont) {
    case 2:
        return 1;
    case 3:
        return 4;
    case 4:
        return 3;
    case 5:
        return 2;
    default:
        return 0;
    }
}

short VgIgesPlaneRefDir(double n[3], double ref[3]) {
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(len >= 1e-7) || !std::isfinite(len))
        return -1;
    for (int k = 0; k < 3; ++k)
        n[k] /= len;
    auto cross = [](const double a[3], const double b[3], double out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    auto length = [](const double v[3]) {
        return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    };
    const double y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    double t[3];
    cross(n, y, t);
    if (length(t) < 1e-7) {
        cross(n, z, t);
        if (length(t) < 1e-7)
            return -1;
    }
    const double lt = length(t);
    for (double& v : t)
        v /= lt;
    double r[3];
    cross(t, n, r);
    const double lr = length(r);
    for (int k = 0; k < 3; ++k)
        ref[k] = r[k] / lr;
    return 0;
}

} // namespace neutralis::detail

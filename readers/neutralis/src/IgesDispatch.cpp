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
    case 134:
        return BuildNode;
    case 136:
        return BuildFiniteElement;
    case 141:
        return BuildBoundary;
    case 142:
        return BuildCurveOnSurface;
    case 143:
        return BuildBoundedSurface;
    case 144:
        return BuildTrimmedSurface;
    case 150:
        return BuildBlock;
    case 154:
        return BuildCylinder;
    case 158:
        return BuildSphere;
    case 160:
        return BuildTorus;
    case 164:
        return BuildExtrusion;
    case 186:
        return BuildBrepObject;
    case 202:
        return BuildAngularDim;
    case 206:
        return BuildDiameterDim;
    case 210:
        return BuildLabel;
    case 212:
        return BuildNote;
    case 214:
        return BuildLeader;
    case 216:
        return BuildLinearDim;
    case 218:
        return BuildOrdinateDim;
    case 220:
        return BuildNothing;
    case 222:
        return BuildRadiusDim;
    case 228:
        return BuildSymbol;
    case 230:
        return BuildNothing;
    case 308:
        return BuildSubfigure;
    case 402:
        return BuildAssociativity;
    case 408:
        return BuildInstance;
    case 510:
        return BuildFace;
    case 514:
        return BuildShell;
    default:
        return nullptr;
    }
}

bool HasMemberPointers(int type) {
    switch (type) {
    case 102:
    case 108:
    case 118:
    case 120:
    case 122:
    case 190:
    case 136:
    case 141:
    case 142:
    case 143:
    case 144:
    case 164:
    case 186:
    case 202:
    case 206:
    case 210:
    case 216:
    case 218:
    case 222:
    case 228:
    case 308:
    case 402:
    case 408:
    case 504:
    case 508:
    case 510:
    case 514:
        return true;
    default:
        return false;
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
    case 136:
        c.Skip(1);
        take(c.Count(1));
        break;
    case 141: {
        c.Skip(3);
        const int n = c.Count(3);
        for (int k = 0; k < n && c.Ok(); ++k) {
            take(1);
            c.Skip(1);
            take(c.Count(1));
        }
        break;
    }
    case 142:
        c.Skip(1);
        take(3);
        break;
    case 143: {
        c.Skip(1);
        take(1);
        take(c.Count(1));
        break;
    }
    case 144: {
        take(1);
        c.Skip(1);
        const int n = c.Count(1);
        take(1 + n);
        break;
    }
    case 164:
    case 186:
        take(1);
        break;
    case 202:
        take(3);
        c.Skip(3);
        take(2);
        break;
    case 206:
        take(3);
        break;
    case 210:
        take(1);
        take(c.Count(1));
        break;
    case 216:
        take(5);
        break;
    case 218:
    case 222:
        take(2);
        break;
    case 228: {
        take(1);
        take(c.Count(1));
        take(c.Count(1));
        break;
    }
    case 308:
        c.Skip(2);
        take(c.Count(1));
        break;
    case 402:
        if (IsGroupForm(form))
            take(c.Count(1));
        break;
    case 408:
        take(1);
        break;
    case 504: {
        const int n = c.Count(5);
        for (int k = 0; k < n && c.Ok(); ++k) {
            take(1);
            c.Skip(4);
        }
        break;
    }
    case 508: {
        const int n = c.Count(5);
        for (int k = 0; k < n && c.Ok(); ++k) {
            c.Skip(1);
            take(1);
            c.Skip(2);
            const int m = c.Count(2);
            for (int j = 0; j < m && c.Ok(); ++j) {
                c.Skip(1);
                take(1);
            }
        }
        break;
    }
    case 510: {
        take(1);
        const int n = c.Count(1);
        c.Skip(1);
        take(n);
        break;
    }
    case 514: {
        const int n = c.Count(2);
        for (int k = 0; k < n && c.Ok(); ++k) {
            take(1);
            c.Skip(1);
        }
        break;
    }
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

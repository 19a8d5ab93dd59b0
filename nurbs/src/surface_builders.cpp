#include "curvanta/surface_builders.h"

#include <algorithm>
#include <cmath>

#include "curvanta/conics.h"
#include "curvanta/evaluation.h"
#include "curvanta/homogeneous.h"
#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "point_ops.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

constexpr double kUnitKnots[4] = {0.0, 0.0, 1.0, 1.0};

VK_CPOINT weighted(const VK_POINT& P, double w) {
    return {w * P.x, w * P.y, w * P.z, w};
}

VK_CPOINT scale4(double s, const VK_CPOINT& P) {
    return {s * P.x, s * P.y, s * P.z, s * P.w};
}

// A curve's control point as a spatial point and its weight (1 when it has
// none).
void pointAndWeight(const VK_CPOINT& P, VK_POINT* X, double* w) {
    *X = toPoint(P);
    *w = hasW(P.w) ? P.w : 1.0;
}

// The foot of P on the line through O along the unit A.
VK_POINT footOnAxis(const VK_POINT& P, const VK_POINT& O, const VK_POINT& A) {
    return add(O, scale(vdot(sub(P, O), A), A));
}

} // namespace

short VK_NURB_MakeRevolvSfCore(const VK_CURVE* profile, VK_POINT O, VK_POINT A, double theta,
                               short kind, VK_SURFACE* sf, vk_mem* pool) {
    if (!sf || !curveSizesOk(profile) || !(theta > 0.0) || !finite(O) ||
        (kind != VK_ARC_QUADRATIC && kind != VK_ARC_QUINTIC) || VK_Util_UnitVecInPlace(&A) != 0) {
        return 1;
    }
    theta = std::min(theta, 360.0);
    double W[13];
    int arcLast;
    if (VK_NURB_UnitArcWeights(0.0, theta, kind, W, &arcLast) != 0) {
        return 1;
    }
    const int n = profile->cpts->last;
    const int q = profile->degree;
    const int mv = profile->knots->last;
    ScratchPool scratch;
    VK_CURVE* arc = AllocCvStruct(scratch);
    if (!arc) {
        return 1;
    }
    const int p = kind == VK_ARC_QUADRATIC ? 2 : 5;
    if (VK_Util_SetupSf(sf, arcLast, n, p, q, arcLast + p + 1, mv, "VK_NURB_MakeRevolvSfCore",
                        pool) != 0) {
        return 1;
    }
    bool offAxis = false;
    for (int i = 0; i <= n; ++i) {
        VK_POINT P;
        double w;
        pointAndWeight(profile->cpts->data[i], &P, &w);
        const VK_POINT F = footOnAxis(P, O, A);
        const VK_POINT X = sub(P, F);
        const double rho = length(X);
        if (!finite(P) || !std::isfinite(w)) {
            return 1;
        }
        if (rho < VK_POINT_TOL) {
            for (int j = 0; j <= arcLast; ++j) {
                sf->net->rows[j][i] = weighted(F, w * W[j]);
            }
            continue;
        }
        if (VK_NURB_MakeArcByKind(F, X, vcross(A, X), rho, 0.0, theta, kind, arc, scratch) != 0 ||
            arc->cpts->last != arcLast) {
            return 1;
        }
        for (int j = 0; j <= arcLast; ++j) {
            sf->net->rows[j][i] = scale4(w, arc->cpts->data[j]);
        }
        if (!offAxis) {
            std::copy(arc->knots->data, arc->knots->data + arcLast + p + 2, sf->knotsU->data);
        }
        offAxis = true;
    }
    if (!offAxis) {
        return 1;
    }
    std::copy(profile->knots->data, profile->knots->data + mv + 1, sf->knotsV->data);
    return 0;
}

short VK_NURB_MakeRevolvSf(VK_POINT A0, VK_POINT A1, const VK_CURVE* curve, double start,
                           double end, VK_SURFACE* sf, vk_mem* pool) {
    const double sweep = std::min(end - start, 360.0);
    if (!(sweep > 0.0) || !curveSizesOk(curve) || !sf) {
        return 1;
    }
    const VK_POINT axis = sub(A1, A0);
    ScratchPool scratch;
    const VK_CURVE* profile = curve;
    if (start != 0.0) {
        VK_CURVE* turned = AllocCvStruct(scratch);
        if (!turned || VK_Util_CvCopy(curve, turned, scratch) != 0 ||
            VK_NURB_RotateCv(turned, A0, axis, start) != 0) {
            return 1;
        }
        profile = turned;
    }
    if (VK_NURB_MakeRevolvSfCore(profile, A0, axis, sweep, VK_ARC_QUADRATIC, sf, pool) != 0) {
        return 1;
    }
    return VK_Util_SwapSfUV(sf, pool);
}

short VK_NURB_MakeExtrudSfDirLen(const VK_CURVE* curve, VK_POINT direction, double length,
                                 short layout, VK_SURFACE* sf, vk_mem* pool) {
    if (!sf || !curveSizesOk(curve) || (layout != 1 && layout != 2) || !std::isfinite(length) ||
        VK_Util_UnitVecInPlace(&direction) != 0) {
        return 1;
    }
    const int n = curve->cpts->last;
    const int p = curve->degree;
    const int m = curve->knots->last;
    const short status = layout == 1 ? VK_Util_SetupSf(sf, 1, n, 1, p, 3, m, pool)
                                     : VK_Util_SetupSf(sf, n, 1, p, 1, m, 3, pool);
    if (status != 0) {
        return 1;
    }
    const VK_POINT move = scale(length, direction);
    for (int i = 0; i <= n; ++i) {
        VK_CPOINT P = curve->cpts->data[i];
        P.z = hasZ(P.z) ? P.z : 0.0;
        VK_CPOINT Q;
        VK_Util_TranslateCPt(P, move, &Q);
        VK_CPOINT& a = layout == 1 ? sf->net->rows[0][i] : sf->net->rows[i][0];
        VK_CPOINT& b = layout == 1 ? sf->net->rows[1][i] : sf->net->rows[i][1];
        a = P;
        b = Q;
    }
    double* along = layout == 1 ? sf->knotsV->data : sf->knotsU->data;
    double* across = layout == 1 ? sf->knotsU->data : sf->knotsV->data;
    std::copy(curve->knots->data, curve->knots->data + m + 1, along);
    std::copy(kUnitKnots, kUnitKnots + 4, across);
    return 0;
}

short VK_NURB_MakeCylinderSf(VK_POINT O, VK_POINT X, VK_POINT Y, double r1, double r2, double a0,
                             double a1, double h, short kind, short layout, VK_SURFACE* sf,
                             vk_mem* pool) {
    VK_POINT Z = vcross(X, Y);
    if (!sf || (layout != 1 && layout != 2) || !(r1 > VK_POINT_TOL || r2 > VK_POINT_TOL) ||
        !std::isfinite(h) || !finite(O) || VK_Util_UnitVecInPlace(&Z) != 0) {
        return 1;
    }
    const VK_POINT centres[2] = {O, add(O, scale(h, Z))};
    const double radii[2] = {r1, r2};
    ScratchPool scratch;
    VK_CURVE* arcs[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; ++k) {
        if (radii[k] > VK_POINT_TOL) {
            arcs[k] = AllocCvStruct(scratch);
            if (!arcs[k] || VK_NURB_MakeArcByKind(centres[k], X, Y, radii[k], a0, a1, kind, arcs[k],
                                                  scratch) != 0) {
                return 1;
            }
        }
    }
    const VK_CURVE* ref = arcs[0] ? arcs[0] : arcs[1];
    const int n = ref->cpts->last;
    const int p = ref->degree;
    const int m = ref->knots->last;
    const short status = layout == 1 ? VK_Util_SetupSf(sf, n, 1, p, 1, m, 3, pool)
                                     : VK_Util_SetupSf(sf, 1, n, 1, p, 3, m, pool);
    if (status != 0) {
        return 1;
    }
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i <= n; ++i) {
            // An apex carries the weights of the other end's arc.
            const VK_CPOINT P =
                arcs[k] ? arcs[k]->cpts->data[i] : weighted(centres[k], ref->cpts->data[i].w);
            (layout == 1 ? sf->net->rows[i][k] : sf->net->rows[k][i]) = P;
        }
    }
    double* around = layout == 1 ? sf->knotsU->data : sf->knotsV->data;
    double* up = layout == 1 ? sf->knotsV->data : sf->knotsU->data;
    std::copy(ref->knots->data, ref->knots->data + m + 1, around);
    std::copy(kUnitKnots, kUnitKnots + 4, up);
    return 0;
}

short VK_NURB_MakeSphereSf(VK_POINT O, double r, double start, double end, double sweep,
                           short profileKind, short sweepKind, VK_SURFACE* sf, vk_mem* pool) {
    if (!(start >= 0.0 && start < end && end <= 180.0) || !(r > 0.0) || !std::isfinite(r)) {
        return 1;
    }
    ScratchPool scratch;
    VK_CURVE* profile = AllocCvStruct(scratch);
    if (!profile || VK_NURB_MakeArcByKind(O, {0, 0, 1}, {0, 1, 0}, r, start, end, profileKind,
                                          profile, scratch) != 0) {
        return 1;
    }
    return VK_NURB_MakeRevolvSfCore(profile, O, {0, 0, 1}, sweep, sweepKind, sf, pool);
}

short VK_NURB_MakeTorusSf(VK_POINT O, VK_POINT A, VK_POINT C, double r, double start, double end,
                          double sweep, short profileKind, short sweepKind, VK_SURFACE* sf,
                          vk_mem* pool) {
    VK_POINT unitA = A;
    if (VK_Util_UnitVecInPlace(&unitA) != 0 || !finite(C) || !finite(O)) {
        return 1;
    }
    const VK_POINT V = sub(C, footOnAxis(C, O, unitA));
    if (!(length(V) >= VK_POINT_TOL)) {
        return 1;
    }
    ScratchPool scratch;
    VK_CURVE* profile = AllocCvStruct(scratch);
    if (!profile ||
        VK_NURB_MakeArcByKind(C, V, A, r, start, end, profileKind, profile, scratch) != 0) {
        return 1;
    }
    return VK_NURB_MakeRevolvSfCore(profile, O, A, sweep, sweepKind, sf, pool);
}

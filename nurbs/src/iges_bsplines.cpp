// Rational B-spline curves and surfaces from the arrays of IGES 126 and 128
// entities, checked, stored homogeneous, cut to their range and clamped.
#include "curvanta/iges_builders.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "curvanta/knot_clamp.h"
#include "curvanta/records.h"
#include "record_checks.h"

using namespace curvanta::detail;

namespace {

// Weights that IGES readers accept; outside them the record is refused.
constexpr double kMinWeight = 0.01;
constexpr double kMaxWeight = 20.0;

// Upper index and degree that fit each other and an int knot count.
bool countsFit(int K, int M) {
    return M >= 1 && M <= VK_MAX_DEGREE && K >= M && K <= INT_MAX / 4;
}

bool weightOk(double w) {
    return w >= kMinWeight && w <= kMaxWeight;
}

VK_CPOINT controlPoint(const VK_POINT& P, double w, bool rational) {
    if (rational) {
        return {w * P.x, w * P.y, w * P.z, w};
    }
    return {P.x, P.y, P.z, VK_NO_WEIGHT};
}

} // namespace

short VK_NURB_CheckKntRange(const double* knots, int m, int p, const double range[2]) {
    if (!knots || !range || p < 0 || m < 2 * p + 1) {
        return 1;
    }
    if (!(knots[p] <= range[0]) || !(range[0] < range[1]) || !(knots[m - p] >= range[1])) {
        return 1;
    }
    for (int i = 0; i < m; ++i) {
        if (!(knots[i] <= knots[i + 1])) {
            return 1;
        }
    }
    return std::isfinite(knots[0]) && std::isfinite(knots[m]) ? 0 : 1;
}

short VK_NURB_MakeRBCvFromIgs(int K, int M, const double* knots, const double* weights,
                              const VK_POINT* points, const double range[2], VK_CURVE* curve,
                              vk_mem* pool) {
    if (!curve || !knots || !weights || !points || !countsFit(K, M)) {
        return 1;
    }
    bool rational = false;
    for (int i = 0; i <= K; ++i) {
        if (!weightOk(weights[i]) || !finite(points[i])) {
            return 1;
        }
        rational = rational || weights[i] != weights[0];
    }
    const int m = K + M + 1;
    if (VK_NURB_CheckKntRange(knots, m, M, range) != 0 ||
        VK_Util_SetupCv(curve, K, M, m, "VK_NURB_MakeRBCvFromIgs", pool) != 0) {
        return 1;
    }
    std::copy(knots, knots + m + 1, curve->knots->data);
    VK_CPOINT* P = curve->cpts->data;
    bool planar = true;
    for (int i = 0; i <= K; ++i) {
        P[i] = controlPoint(points[i], weights[i], rational);
        planar = planar && points[i].z == 0.0;
    }
    if (planar) {
        for (int i = 0; i <= K; ++i) {
            P[i].z = VK_NO_Z;
        }
    }
    if (ClampCurveParam(curve, range, pool) != 0) {
        return 1;
    }
    return VK_NURB_LimitKntMultNurbCv(curve, pool);
}

short MakeRBCv(int K, int M, const double* knots, const double* weights, const VK_POINT* points,
               const double range[2], VK_CURVE* curve) {
    return VK_NURB_MakeRBCvFromIgs(K, M, knots, weights, points, range, curve, nullptr);
}

short MakeRBSfFromIgs(int K1, int K2, int M1, int M2, const double* knotsU, const double* knotsV,
                      const double* const* weights, const VK_POINT* const* points,
                      const double rangeU[2], const double rangeV[2], VK_SURFACE* surface,
                      vk_mem* pool) {
    if (!surface || !knotsU || !knotsV || !weights || !points || !countsFit(K1, M1) ||
        !countsFit(K2, M2) || static_cast<long long>(K1 + 1) * (K2 + 1) > INT_MAX / 4) {
        return 1;
    }
    bool rational = false;
    for (int i = 0; i <= K1; ++i) {
        if (!weights[i] || !points[i]) {
            return 1;
        }
        for (int j = 0; j <= K2; ++j) {
            if (!weightOk(weights[i][j]) || !finite(points[i][j])) {
                return 1;
            }
            rational = rational || weights[i][j] != weights[0][0];
        }
    }
    const int mU = K1 + M1 + 1;
    const int mV = K2 + M2 + 1;
    if (VK_NURB_CheckKntRange(knotsU, mU, M1, rangeU) != 0 ||
        VK_NURB_CheckKntRange(knotsV, mV, M2, rangeV) != 0 ||
        VK_Util_SetupSf(surface, K1, K2, M1, M2, mU, mV, "MakeRBSfFromIgs", pool) != 0) {
        return 1;
    }
    std::copy(knotsU, knotsU + mU + 1, surface->knotsU->data);
    std::copy(knotsV, knotsV + mV + 1, surface->knotsV->data);
    for (int i = 0; i <= K1; ++i) {
        for (int j = 0; j <= K2; ++j) {
            surface->net->rows[i][j] = controlPoint(points[i][j], weights[i][j], rational);
        }
    }
    if (ClampSufaceParam(surface, rangeU, rangeV, pool) != 0) {
        return 1;
    }
    return VK_NURB_LimitKntMultNurbSf(surface, pool);
}

short MakeRBSf(int K1, int K2, int M1, int M2, const double* knotsU, const double* knotsV,
               const double* const* weights, const VK_POINT* const* points, const double rangeU[2],
               const double rangeV[2], VK_SURFACE* surface) {
    return MakeRBSfFromIgs(K1, K2, M1, M2, knotsU, knotsV, weights, points, rangeU, rangeV, surface,
                           nullptr);
}

// The rational quadratic arc, the bilinear patch and the ruled surface.
#include "curvanta/primitive_builders.h"

#include <cmath>

#include "curvanta/homogeneous.h"
#include "curvanta/knot_ops.h"
#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "point_ops.h"
#include "record_checks.h"

using namespace curvanta::detail;

namespace {

VK_CPOINT plain(const VK_POINT& P) {
    return {P.x, P.y, P.z, VK_NO_WEIGHT};
}

// The point of a ruled net: a 2D point gets z = 0.
VK_CPOINT spatial(VK_CPOINT P) {
    if (!hasZ(P.z)) {
        P.z = 0.0;
    }
    return P;
}

} // namespace

short VK_NURB_MakeArcDeg2(VK_POINT O, VK_POINT X, VK_POINT Y, double r, double a0, double a1,
                          VK_CURVE* curve, vk_mem* pool) {
    if (!curve || !std::isfinite(a0) || !std::isfinite(a1) || !std::isfinite(r) ||
        VK_Util_UnitVecInPlace(&X) != 0 || VK_Util_UnitVecInPlace(&Y) != 0) {
        return 1;
    }
    if (a1 <= a0) {
        a1 += 360.0;
    }
    if (a1 - a0 > 360.0) {
        a1 = a0 + 360.0;
    }
    const double theta = a1 - a0;
    const int n = theta <= 90.0 ? 1 : (theta <= 180.0 ? 2 : (theta <= 270.0 ? 3 : 4));
    const double delta = theta / n;
    const double w = std::cos(delta / 2.0 * M_PI / 180.0);
    auto pointAt = [&](double a, VK_POINT* P, VK_POINT* T) {
        const double rad = a * M_PI / 180.0;
        *P = add(O, add(scale(r * std::cos(rad), X), scale(r * std::sin(rad), Y)));
        *T = add(scale(-std::sin(rad), X), scale(std::cos(rad), Y));
    };
    if (VK_Util_SetupCv(curve, 2 * n, 2, 2 * n + 3, pool) != 0) {
        return 1;
    }
    VK_CPOINT* P = curve->cpts->data;
    VK_POINT P0, T0;
    pointAt(a0, &P0, &T0);
    P[0] = {P0.x, P0.y, P0.z, 1.0};
    for (int i = 1; i <= n; ++i) {
        VK_POINT P2, T2;
        pointAt(a0 + i * delta, &P2, &T2);
        VK_LINE l0, l2;
        VK_Util_SetLine(P0, T0, 0, &l0);
        VK_Util_SetLine(P2, T2, 0, &l2);
        VK_POINT M;
        double t0, t2;
        short found;
        if (VK_Util_IntersectLines(&l0, &l2, &M, &t0, &t2, &found) != 0 || !found) {
            return 1;
        }
        P[2 * i - 1] = {w * M.x, w * M.y, w * M.z, w};
        P[2 * i] = {P2.x, P2.y, P2.z, 1.0};
        P0 = P2;
        T0 = T2;
    }
    if (theta == 360.0) {
        P[2 * n] = P[0];
    }
    double* U = curve->knots->data;
    for (int i = 0; i < 3; ++i) {
        U[i] = 0.0;
        U[2 * n + 1 + i] = 1.0;
    }
    for (int i = 1; i < n; ++i) {
        U[2 * i + 1] = U[2 * i + 2] = static_cast<double>(i) / n;
    }
    return 0;
}

short VK_NURB_MakeBilinearSf(VK_POINT P00, VK_POINT P10, VK_POINT P01, VK_POINT P11,
                             VK_SURFACE* surface, vk_mem* pool) {
    if (!surface || VK_Util_SetupSf(surface, 1, 1, 1, 1, 3, 3, pool) != 0) {
        return 1;
    }
    VK_CPOINT** N = surface->net->rows;
    N[0][0] = plain(P00);
    N[1][0] = plain(P10);
    N[0][1] = plain(P01);
    N[1][1] = plain(P11);
    const double K[4] = {0.0, 0.0, 1.0, 1.0};
    std::copy(K, K + 4, surface->knotsU->data);
    std::copy(K, K + 4, surface->knotsV->data);
    return 0;
}

short VK_NURB_MakeRuledSfDir(VK_CURVE* A, VK_CURVE* B, short direction, VK_SURFACE* surface,
                             vk_mem* compatPool, vk_mem* resultPool) {
    if ((direction != 1 && direction != 2) || !surface || !curveSizesOk(A) || !curveSizesOk(B)) {
        return 1;
    }
    VK_CURVE* pair[2] = {A, B};
    if (VK_NURB_MakeCvsCompatible(pair, 1, compatPool) != 0 || A->cpts->last != B->cpts->last ||
        A->knots->last != B->knots->last) {
        return 1;
    }
    const int n = A->cpts->last;
    const int p = A->degree;
    const int m = A->knots->last;
    const double K[4] = {0.0, 0.0, 1.0, 1.0};
    const short status = direction == 1 ? VK_Util_SetupSf(surface, 1, n, 1, p, 3, m, resultPool)
                                        : VK_Util_SetupSf(surface, n, 1, p, 1, m, 3, resultPool);
    if (status != 0) {
        return 1;
    }
    VK_CPOINT** N = surface->net->rows;
    for (int i = 0; i <= n; ++i) {
        const VK_CPOINT a = spatial(A->cpts->data[i]);
        const VK_CPOINT b = spatial(B->cpts->data[i]);
        if (direction == 1) {
            N[0][i] = a;
            N[1][i] = b;
        } else {
            N[i][0] = a;
            N[i][1] = b;
        }
    }
    double* along = direction == 1 ? surface->knotsV->data : surface->knotsU->data;
    double* across = direction == 1 ? surface->knotsU->data : surface->knotsV->data;
    std::copy(A->knots->data, A->knots->data + m + 1, along);
    std::copy(K, K + 4, across);
    return 0;
}

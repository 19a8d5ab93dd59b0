// Surfaces from the data of exchange-file surface entities: parametric
// spline surfaces and ruled surfaces.
#include "curvanta/iges_builders.h"

#include <algorithm>
#include <cmath>

#include "curvanta/bezier.h"
#include "curvanta/evaluation.h"
#include "curvanta/matrix.h"
#include "curvanta/primitive_builders.h"
#include "curvanta/records.h"
#include "curvanta/surface_builders.h"
#include "heap_records.h"
#include "iges_common.h"
#include "point_ops.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

short VK_NURB_MakeBsSfWPaSpln(int M, int N, const double* TU, const double* TV,
                              const double* const* const* patch, VK_SURFACE* surface,
                              vk_mem* pool) {
    if (!surface || !TU || !TV || !patch || M < 1 || N < 1 || M > (1 << 14) || N > (1 << 14) ||
        !breakpointsIncrease(TU, M) || !breakpointsIncrease(TV, N)) {
        return 1;
    }
    // The degrees: the highest u and v powers with a non-zero coefficient.
    int du = 1, dv = 1;
    for (int i = 0; i < M; ++i) {
        if (!patch[i]) {
            return 1;
        }
        for (int j = 0; j < N; ++j) {
            const double* c = patch[i][j];
            if (!c) {
                return 1;
            }
            for (int e = 0; e < 48; ++e) {
                if (!std::isfinite(c[e])) {
                    return 1;
                }
                if (c[e] != 0.0) {
                    du = std::max(du, e % 4);
                    dv = std::max(dv, (e % 16) / 4);
                }
            }
        }
    }
    ScratchPool scratch;
    rmatrix Mu, Mv;
    VK_Util_InitRMat(&Mu);
    VK_Util_InitRMat(&Mv);
    if (VK_NURB_PowerToBezMatrix(du, &Mu, scratch) != 0 ||
        VK_NURB_PowerToBezMatrix(dv, &Mv, scratch) != 0 ||
        VK_Util_SetupSf(surface, M * du, N * dv, du, dv, M * du + du + 1, N * dv + dv + 1,
                        "VK_NURB_MakeBsSfWPaSpln", pool) != 0) {
        return 1;
    }
    for (int i = 0; i < M; ++i) {
        const double hu = TU[i + 1] - TU[i];
        for (int j = 0; j < N; ++j) {
            const double hv = TV[j + 1] - TV[j];
            // The patch on the unit square, then Mu a Mv^T per coordinate.
            double a[3][4][4];
            for (int c = 0; c < 3; ++c) {
                for (int k = 0; k <= du; ++k) {
                    for (int l = 0; l <= dv; ++l) {
                        a[c][k][l] =
                            std::pow(hu, k) * std::pow(hv, l) * patch[i][j][16 * c + k + 4 * l];
                    }
                }
            }
            for (int k = 0; k <= du; ++k) {
                for (int l = 0; l <= dv; ++l) {
                    double b[3] = {0.0, 0.0, 0.0};
                    for (int c = 0; c < 3; ++c) {
                        for (int r = 0; r <= k; ++r) {
                            for (int s = 0; s <= l; ++s) {
                                b[c] += Mu.data[k][r] * a[c][r][s] * Mv.data[l][s];
                            }
                        }
                    }
                    surface->net->rows[i * du + k][j * dv + l] = {b[0], b[1], b[2], VK_NO_WEIGHT};
                }
            }
        }
    }
    breakpointKnots(TU, M, du, surface->knotsU->data);
    breakpointKnots(TV, N, dv, surface->knotsV->data);
    return 0;
}

short MakeBsSfWPaSpln(int M, int N, const double* TU, const double* TV,
                      const double* const* const* patch, VK_SURFACE** out) {
    if (!out || !(*out = AllocSfStruct(nullptr))) {
        return 1;
    }
    return VK_NURB_MakeBsSfWPaSpln(M, N, TU, TV, patch, *out, nullptr);
}

short VK_NURB_MakeRuledSfCore(const VK_CURVE* c1, const VK_CURVE* c2, short layout,
                              VK_SURFACE* surface, vk_mem* workPool, vk_mem* surfacePool) {
    if (!curveSizesOk(c1) || !curveSizesOk(c2)) {
        return 1;
    }
    // Copies brought to one degree and knot vector: the caller's curves stay.
    VK_CURVE* a = AllocCvStruct(workPool);
    VK_CURVE* b = AllocCvStruct(workPool);
    if (!a || !b || VK_Util_CvCopy(c1, a, workPool) != 0 || VK_Util_CvCopy(c2, b, workPool) != 0) {
        return 1;
    }
    return VK_NURB_MakeRuledSfDir(a, b, layout, surface, workPool, surfacePool);
}

short MakeRuledSf(const VK_CURVE* c1, const VK_CURVE* c2, short kind, VK_SURFACE** out) {
    if (!out || !(*out = AllocSfStruct(nullptr))) {
        return 1;
    }
    ScratchPool work;
    return VK_NURB_MakeRuledSfCore(c1, c2, kind == 1 ? 2 : 1, *out, work, nullptr);
}

VK_SURFACE* MakeRuledSurf(const VK_CURVE* c1, const VK_CURVE* c2, short kind) {
    VK_SURFACE* out = nullptr;
    if (MakeRuledSf(c1, c2, kind, &out) != 0) {
        deleteHeapSurface(out);
        return nullptr;
    }
    return out;
}

short VK_NURB_MakeExtrudSfVec(const VK_CURVE* curve, VK_POINT vector, VK_SURFACE* surface,
                              vk_mem* pool) {
    return VK_NURB_MakeExtrudSfDirLen(curve, vector, length(vector), 2, surface, pool);
}

short MakeExtrudSf(const VK_CURVE* curve, VK_POINT endPoint, VK_SURFACE** out) {
    if (!out || !(*out = AllocSfStruct(nullptr))) {
        return 1;
    }
    // The tabulated cylinder of IGES 122: the curve's start moves to the end
    // point.
    VK_POINT P0;
    if (!curveSizesOk(curve) || VK_NURB_CvPoint(curve, curve->knots->data[0], 1, &P0) != 0 ||
        !finite(endPoint)) {
        return 1;
    }
    return VK_NURB_MakeExtrudSfVec(curve, sub(endPoint, P0), *out, nullptr);
}

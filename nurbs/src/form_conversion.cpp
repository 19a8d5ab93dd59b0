// Power-basis segments and patches joined into B-splines, and the linear
// rational reparametrisation of curves.
#include "curvanta/conversion.h"

#include <algorithm>
#include <cmath>

#include "curvanta/bezier.h"
#include "curvanta/evaluation.h"
#include "curvanta/knot_removal.h"
#include "curvanta/matrix.h"
#include "curvanta/records.h"
#include "point_ops.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

// A power segment of degree p: p + 1 coefficients and an interval a < b.
bool powerSegmentOk(const VK_CURVE* s, int p) {
    return s && s->degree == p && s->cpts && s->cpts->data && s->cpts->last == p && s->knots &&
           s->knots->data && s->knots->last >= 1 && s->knots->data[0] < s->knots->data[1] &&
           std::isfinite(s->knots->data[0]) && std::isfinite(s->knots->data[1]);
}

bool powerPatchOk(const VK_SURFACE* P, int p, int q) {
    return P && P->degreeU == p && P->degreeV == q && P->net && P->net->rows &&
           P->net->lastRow == p && P->net->lastCol == q && P->knotsU && P->knotsV &&
           P->knotsU->data && P->knotsV->data && P->knotsU->last >= 1 && P->knotsV->last >= 1 &&
           P->knotsU->data[0] < P->knotsU->data[1] && P->knotsV->data[0] < P->knotsV->data[1];
}

double uStart(const VK_SURFACE* P) {
    return P->knotsU->data[0];
}
double uEnd(const VK_SURFACE* P) {
    return P->knotsU->data[1];
}
double vStart(const VK_SURFACE* P) {
    return P->knotsV->data[0];
}
double vEnd(const VK_SURFACE* P) {
    return P->knotsV->data[1];
}

} // namespace

short VK_NURB_ConvertNurbsForm(VK_CURVE* const* s, int k, VK_CURVE* result, vk_mem* pool) {
    if (!s || k < 0 || !result || !s[0]) {
        return 1;
    }
    const int p = s[0]->degree;
    if (p < 1 || p > VK_MAX_DEGREE) {
        return 1;
    }
    for (int i = 0; i <= k; ++i) {
        if (!powerSegmentOk(s[i], p) ||
            (i > 0 && !(s[i]->knots->data[1] > s[i - 1]->knots->data[1]))) {
            return 1;
        }
    }
    ScratchPool scratch;
    rmatrix M;
    VK_Util_InitRMat(&M);
    if (VK_NURB_PowerToBezMatrix(p, &M, scratch) != 0 ||
        VK_Util_SetupCv(result, (k + 1) * p, p, (k + 2) * p + 1, pool) != 0) {
        return 1;
    }
    VK_CPOINT* P = result->cpts->data;
    double* U = result->knots->data;
    std::fill(U, U + p + 1, s[0]->knots->data[0]);
    for (int i = 0; i <= k; ++i) {
        const double a = s[i]->knots->data[0];
        const double b = s[i]->knots->data[1];
        // The first point of a segment replaces the last one of the segment before.
        if (VK_NURB_PowerSegToBez(s[i]->cpts->data, p, &M, a, b, P + i * p) != 0) {
            return 1;
        }
        std::fill(U + (i + 1) * p + 1, U + (i + 1) * p + p + 1, b);
    }
    U[(k + 2) * p + 1] = s[k]->knots->data[1];
    return VK_NURB_RemoveKntNurbCv(result, VK_POINT_TOL, result, pool);
}

short VK_NURB_ConvertNurbsSfForm(VK_SURFACE* const* const* P, int k, int l, VK_SURFACE* result,
                                 vk_mem* pool) {
    if (!P || k < 0 || l < 0 || !result || !P[0] || !P[0][0]) {
        return 1;
    }
    const int p = P[0][0]->degreeU;
    const int q = P[0][0]->degreeV;
    if (p < 1 || q < 1 || p > VK_MAX_DEGREE || q > VK_MAX_DEGREE) {
        return 1;
    }
    for (int i = 0; i <= k; ++i) {
        if (!P[i]) {
            return 1;
        }
        for (int j = 0; j <= l; ++j) {
            if (!powerPatchOk(P[i][j], p, q) || (i > 0 && !(uEnd(P[i][j]) > uEnd(P[i - 1][j]))) ||
                (j > 0 && !(vEnd(P[i][j]) > vEnd(P[i][j - 1])))) {
                return 1;
            }
        }
    }
    ScratchPool scratch;
    rmatrix Mu, Mv;
    VK_Util_InitRMat(&Mu);
    VK_Util_InitRMat(&Mv);
    VK_CPOINT* rows[VK_MAX_DEGREE + 1];
    if (VK_NURB_PowerToBezMatrix(p, &Mu, scratch) != 0 ||
        VK_NURB_PowerToBezMatrix(q, &Mv, scratch) != 0 ||
        VK_Util_SetupSf(result, (k + 1) * p, (l + 1) * q, p, q, (k + 2) * p + 1, (l + 2) * q + 1,
                        pool) != 0) {
        return 1;
    }
    double* U = result->knotsU->data;
    double* V = result->knotsV->data;
    std::fill(U, U + p + 1, uStart(P[0][0]));
    std::fill(V, V + q + 1, vStart(P[0][0]));
    for (int i = 0; i <= k; ++i) {
        for (int j = 0; j <= l; ++j) {
            const VK_SURFACE* patch = P[i][j];
            for (int r = 0; r <= p; ++r) {
                rows[r] = result->net->rows[i * p + r] + j * q;
            }
            if (VK_NURB_PowerPatchToBez(patch->net->rows, p, q, &Mu, &Mv, uStart(patch),
                                        uEnd(patch), vStart(patch), vEnd(patch), rows) != 0) {
                return 1;
            }
            if (i == 0) {
                std::fill(V + (j + 1) * q + 1, V + (j + 1) * q + q + 1, vEnd(patch));
            }
        }
        std::fill(U + (i + 1) * p + 1, U + (i + 1) * p + p + 1, uEnd(P[i][l]));
    }
    U[(k + 2) * p + 1] = uEnd(P[k][0]);
    V[(l + 2) * q + 1] = vEnd(P[0][l]);
    return VK_NURB_RemoveAllKntNurbSf(result, VK_POINT_TOL, 3, result, pool);
}

short VK_NURB_MakeCvReparaLinFn(VK_CURVE* cv, double a, double b, double c, double d,
                                VK_CURVE* result, vk_mem* pool) {
    if (!curveSizesOk(cv) || !result || !(a * d - b * c >= 1e-12)) {
        return 1;
    }
    const int n = cv->cpts->last;
    const int p = cv->degree;
    const int m = cv->knots->last;
    ScratchPool scratch;
    double* V = Alloc1DReal(m, scratch);
    if (!V) {
        return 1;
    }
    for (int i = 0; i <= m; ++i) {
        const double u = cv->knots->data[i];
        const double num = a * u + b;
        const double den = c * u + d;
        if (VK_Util_CheckOverflow(num, den, 4)) {
            return 1;
        }
        V[i] = num / den;
    }
    // A pole of the map inside the range would leave the knots out of order.
    if (!knotsSorted(V, m)) {
        return 1;
    }
    if (!VK_Util_IsRationalCv(cv)) {
        VK_Util_SetCvWeightsOne(cv);
    }
    if (result != cv && VK_Util_CvCopy(cv, result, pool) != 0) {
        return 1;
    }
    std::copy(V, V + m + 1, result->knots->data);
    // Dividing by the weight and multiplying by lambda_i w_i leaves the point
    // scaled by lambda_i.
    for (int i = 0; i <= n; ++i) {
        double lambda = 1.0;
        for (int k = 1; k <= p; ++k) {
            lambda *= c * V[i + k] - a;
        }
        result->cpts->data[i] = scaleCPt(std::fabs(lambda), result->cpts->data[i]);
    }
    return 0;
}

short VK_NURB_ReparamCvLin(VK_CURVE* cv, double w, double a, double b) {
    if (!curveSizesOk(cv)) {
        return 1;
    }
    if (!VK_Util_IsRationalCv(cv)) {
        return 0;
    }
    const int n = cv->cpts->last;
    const int p = cv->degree;
    const int m = cv->knots->last;
    const double w0 = cv->cpts->data[0].w;
    const double wn = cv->cpts->data[n].w;
    if (p < 1 || !(w0 > 0.0) || !(wn > 0.0)) {
        return 1;
    }
    double* U = cv->knots->data;
    const double u0 = U[0];
    const double um = U[m];
    const double l0 = std::pow(w0, 1.0 / p);
    const double ln = std::pow(wn, 1.0 / p);
    const double alpha = ln * b - l0 * a;
    const double beta = l0 * um * a - ln * u0 * b;
    const double gamma = ln - l0;
    const double delta = l0 * um - ln * u0;
    // The old end knots, mapped onto a and b up to rounding, become them exactly.
    ScratchPool scratch;
    short* end = Alloc1DShort(m, scratch);
    if (!end) {
        return 1;
    }
    for (int i = 0; i <= m; ++i) {
        end[i] = U[i] == u0 ? 1 : (U[i] == um ? 2 : 0);
    }
    if (VK_NURB_MakeCvReparaLinFn(cv, alpha, beta, gamma, delta, cv, nullptr) != 0) {
        return 1;
    }
    for (int i = 0; i <= m; ++i) {
        U[i] = end[i] == 1 ? a : (end[i] == 2 ? b : U[i]);
    }
    const double sum = cv->cpts->data[0].w + cv->cpts->data[n].w;
    if (VK_Util_CheckOverflow(2.0 * w, sum, 4)) {
        return 1;
    }
    return VK_NURB_ScaleCvCPts(cv, 2.0 * w / sum);
}

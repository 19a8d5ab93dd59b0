// Curve points, derivatives, curvature, frames, boxes and equal-chord samples.
#include <algorithm>
#include <cmath>

#include "basis_core.h"
#include "curvanta/basis.h"
#include "curvanta/evaluation.h"
#include "curvanta/matrix.h"
#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "point_ops.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

bool unitOf(const VK_POINT& a, VK_POINT* u) {
    return VK_Util_UnitVec(a, u, nullptr) == 0;
}

} // namespace

short VK_NURB_CvPoint(const VK_CURVE* cv, double u, short side, VK_POINT* out) {
    if (!curveSizesOk(cv)) {
        return 1;
    }
    const int p = cv->degree;
    double N[kTable];
    int span;
    if (VK_NURB_BasisFuns(cv->knots, p, u, side, N, &span) != 0) {
        return 1;
    }
    const VK_CPOINT s = sumAllSet(N, cv->cpts->data + span - p, p + 1);
    // A weight sum of zero (or a point that overflows) has no Cartesian point.
    const VK_POINT P = toPoint(s);
    if (s.w == 0.0 || !finite(P)) {
        return 1;
    }
    *out = P;
    return 0;
}

short VK_NURB_CvDerivs(const VK_CURVE* cv, double u, short side, int d, VK_POINT* CK) {
    if (!curveSizesOk(cv)) {
        return 1;
    }
    const double* U = cv->knots->data;
    const int m = cv->knots->last;
    const int p = cv->degree;
    int span;
    if (d < 0 || d > VK_MAX_DEGREE || u < U[0] || u > U[m] || !findSpan(U, m, p, u, side, &span)) {
        return 1;
    }
    DerTable N;
    dersBasisFuns(U, p, clampToActive(U, m, p, u), span, d, N);
    const VK_CPOINT* P = cv->cpts->data + span - p;
    if (VK_Util_IsRationalCv(cv)) {
        // Quotient rule: the rational basis R = w N / W and its derivatives.
        double W[kTable];
        for (int k = 0; k <= d; ++k) {
            W[k] = 0.0;
            for (int j = 0; j <= p; ++j) {
                W[k] += N[k][j] * P[j].w;
            }
        }
        if (W[0] == 0.0) {
            return 1;
        }
        DerTable C;
        binomials(d, C);
        for (int j = 0; j <= p; ++j) {
            for (int k = 0; k <= d; ++k) {
                double r = P[j].w * N[k][j];
                for (int i = 1; i <= k; ++i) {
                    r -= C[k][i] * W[i] * N[k - i][j];
                }
                N[k][j] = r / W[0];
            }
        }
    }
    VK_POINT Q[kTable];
    for (int j = 0; j <= p; ++j) {
        Q[j] = toPoint(P[j]);
    }
    VK_POINT D[kTable];
    for (int k = 0; k <= d; ++k) {
        VK_POINT s = {0.0, 0.0, 0.0};
        for (int j = 0; j <= p; ++j) {
            s = add(s, scale(N[k][j], Q[j]));
        }
        if (!finite(s)) {
            return 1;
        }
        D[k] = s;
    }
    std::copy(D, D + d + 1, CK);
    return 0;
}

short VK_NURB_CalcCvDerivatives(const VK_CURVE* cv, double u, short side, int n, VK_CPOINT* out) {
    if (!curveSizesOk(cv)) {
        return 1;
    }
    const double* U = cv->knots->data;
    const int m = cv->knots->last;
    const int p = cv->degree;
    int span;
    if (n < 0 || !findSpan(U, m, p, u, side, &span)) {
        return 1;
    }
    DerTable N;
    const int top = std::min(n, p);
    dersBasisFuns(U, p, clampToActive(U, m, p, u), span, top, N);
    const VK_CPOINT* P = cv->cpts->data + span - p;
    for (int k = 0; k <= n; ++k) {
        VK_CPOINT s = kZeroCPt;
        for (int j = 0; j <= p; ++j) {
            accum(s, k <= top ? N[k][j] : 0.0, P[j]);
        }
        out[k] = s;
    }
    return 0;
}

short VK_NURB_CvCurvature(const VK_CURVE* cv, double u, short side, double* curvature,
                          VK_POINT* point, VK_POINT* tangent, short flag, VK_POINT* centre,
                          VK_POINT* binormal) {
    VK_POINT D[3];
    if (VK_NURB_CvDerivs(cv, u, side, 2, D) != 0) {
        return 1;
    }
    const double num = length(vcross(D[1], D[2]));
    const double speed = length(D[1]);
    const double den = speed * speed * speed;
    if (VK_Util_CheckOverflow(num, den, 4)) {
        return 1;
    }
    const double kappa = num / den;
    if (flag != 1) {
        VK_POINT t;
        if (!unitOf(D[1], &t)) {
            return 1;
        }
        *curvature = kappa;
        *point = D[0];
        *tangent = t;
        return 0;
    }
    if (VK_Util_CheckOverflow(1.0, kappa, 4)) {
        return 1;
    }
    VK_POINT P, T, N, B;
    if (VK_NURB_CvFrenetFrame(cv, u, side, &P, &T, &N, &B) != 0) {
        return 1;
    }
    *curvature = kappa;
    *point = P;
    *tangent = T;
    *centre = add(P, scale(1.0 / kappa, N));
    *binormal = B;
    return 0;
}

short VK_NURB_CvFrenetFrame(const VK_CURVE* cv, double u, short side, VK_POINT* point,
                            VK_POINT* tangent, VK_POINT* normal, VK_POINT* binormal) {
    VK_POINT D[3];
    if (cv->degree <= 1 || VK_NURB_CvDerivs(cv, u, side, 2, D) != 0) {
        return 1;
    }
    VK_POINT T, B;
    if (!unitOf(D[1], &T) || !unitOf(vcross(D[1], D[2]), &B)) {
        return 1;
    }
    *point = D[0];
    *tangent = T;
    *binormal = B;
    *normal = vcross(B, T);
    return 0;
}

short VK_NURB_CalcCvUnitTangent(const VK_CURVE* cv, double u, short side, VK_POINT* point,
                                VK_POINT* tangent) {
    VK_POINT D[2];
    VK_POINT T;
    if (VK_NURB_CvDerivs(cv, u, side, 1, D) != 0 || !unitOf(D[1], &T)) {
        return 1;
    }
    *point = D[0];
    *tangent = T;
    return 0;
}

short VK_NURB_CvBox(const VK_CURVE* cv, VK_BOX* box) {
    VK_BOX b = kEmptyBox;
    for (int i = 0; i <= cv->cpts->last; ++i) {
        growBox(b, toPoint(cv->cpts->data[i]));
    }
    *box = b;
    return 0;
}

short VK_NURB_CvBoxDiagonal(const VK_CURVE* cv, double* length) {
    VK_BOX box;
    VK_NURB_CvBox(cv, &box);
    return VK_Util_BoxDiagonal(&box, length);
}

short VK_NURB_SampleCvAtEqualParams(const VK_CURVE* cv, double t0, double t1, int n, double relTol,
                                    VK_POINT* points, double* params) {
    if (n <= 1) {
        return 1;
    }
    ScratchPool scratch;
    double* t = Alloc1DReal(n, scratch);
    double* next = Alloc1DReal(n, scratch);
    double* L = Alloc1DReal(n, scratch);
    VK_POINT* Q = Alloc1DPt(n, scratch);
    if (!t || !next || !L || !Q) {
        return 1;
    }
    for (int i = 0; i <= n; ++i) {
        t[i] = t0 + i * (t1 - t0) / n;
    }
    t[0] = t0;
    t[n] = t1;
    if (VK_NURB_CvPoint(cv, t0, 1, &Q[0]) != 0) {
        return 1;
    }
    for (int pass = 1;; ++pass) {
        L[0] = 0.0;
        for (int i = 1; i <= n; ++i) {
            if (VK_NURB_CvPoint(cv, t[i], 1, &Q[i]) != 0) {
                return 1;
            }
            L[i] = L[i - 1] + distance(Q[i], Q[i - 1]);
        }
        const double mean = L[n] / n;
        bool even = true;
        for (int i = 1; i <= n; ++i) {
            const double e = std::fabs((L[i] - L[i - 1]) - mean);
            if (VK_Util_CheckOverflow(e, mean, 4)) {
                return 1;
            }
            even = even && e / mean <= relTol;
        }
        if (even || pass >= VK_MAX_ITER) {
            break;
        }
        // Redistribute the parameters along the chord lengths of this pass.
        int k = 1;
        for (int j = 1; j < n; ++j) {
            const double target = j * mean;
            while (k < n && target > L[k]) {
                ++k;
            }
            const double num = target - L[k - 1];
            const double den = L[k] - L[k - 1];
            if (VK_Util_CheckOverflow(num, den, 4)) {
                return 1;
            }
            next[j] = t[k - 1] + num / den * (t[k] - t[k - 1]);
        }
        std::copy(next + 1, next + n, t + 1);
    }
    if (params) {
        std::copy(t, t + n + 1, params);
    }
    if (points) {
        std::copy(Q, Q + n + 1, points);
    }
    return 0;
}

short VK_NURB_GetCvWeightRange(const VK_CURVE* cv, double* minWeight, double* maxWeight,
                               double* minDist, double* maxDist) {
    const VK_CPOINT* P = cv->cpts->data;
    const bool rational = VK_Util_IsRationalCv(cv);
    double wlo = VK_NO_WEIGHT;
    double whi = VK_NO_WEIGHT;
    double dlo = 0.0;
    double dhi = 0.0;
    for (int i = 0; i <= cv->cpts->last; ++i) {
        const double d = length(toPoint(P[i]));
        if (i == 0) {
            dlo = dhi = d;
            if (rational) {
                wlo = whi = P[i].w;
            }
        }
        dlo = std::min(dlo, d);
        dhi = std::max(dhi, d);
        if (rational) {
            wlo = std::min(wlo, P[i].w);
            whi = std::max(whi, P[i].w);
        }
    }
    *minWeight = wlo;
    *maxWeight = whi;
    *minDist = dlo;
    *maxDist = dhi;
    return 0;
}

#include "curvanta/bezier.h"

#include <algorithm>
#include <cmath>

#include "curvanta/matrix.h"
#include "curvanta/vector.h"
#include "point_ops.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

// Subdivision depth of the arc length: at most 2^16 pieces, so that a zero or
// negative tolerance still ends.
constexpr int kMaxLengthDepth = 16;

// Binomial coefficient, exact in doubles (each partial product is itself a
// binomial coefficient).
double binom(int n, int k) {
    if (k < 0 || k > n) {
        return 0.0;
    }
    k = std::min(k, n - k);
    double r = 1.0;
    for (int i = 1; i <= k; ++i) {
        r = r * (n - k + i) / i;
    }
    return r;
}

void zeroFill(rmatrix* M) {
    for (int i = 0; i <= M->rows; ++i) {
        std::fill(M->data[i], M->data[i] + M->cols + 1, 0.0);
    }
}

using Builder = short (*)(int, int, rmatrix*, vk_mem*);

// The caller's matrix when it holds the expected shape, else one built into
// local from the scratch pool; null when that fails.
const rmatrix* useOrBuild(const rmatrix* cached, int rows, int cols, Builder build, int n1, int n2,
                          rmatrix* local, vk_mem* scratch) {
    if (cached && !VK_Util_IsEmptyRMat(cached) && cached->rows == rows && cached->cols == cols) {
        return cached;
    }
    VK_Util_InitRMat(local);
    return build(n1, n2, local, scratch) == 0 ? local : nullptr;
}

short productMatrix(int p, int q, rmatrix* M, vk_mem* pool);

// The elevation or product matrix of degrees p and q for results a..b, or
// null for arguments out of range.
const rmatrix* productFor(const rmatrix* M, int p, int q, int a, int b, rmatrix* local,
                          vk_mem* scratch) {
    if (p < 0 || q < 0 || a < 0 || a > b || b > p + q) {
        return nullptr;
    }
    return useOrBuild(M, p + q, p, productMatrix, p, q, local, scratch);
}

short productMatrix(int p, int q, rmatrix* M, vk_mem* pool) {
    if (p < 0 || q < 0 || VK_Util_SetupRMat(M, p + q, p, VK_RMAT_FULL, p + q + 1, pool) != 0) {
        return 1;
    }
    zeroFill(M);
    for (int i = 0; i <= p + q; ++i) {
        const double den = binom(p + q, i);
        for (int j = std::max(0, i - q); j <= std::min(p, i); ++j) {
            M->data[i][j] = binom(p, j) * binom(q, i - j) / den;
        }
    }
    return 0;
}

short buildPowerToBez(int n, int, rmatrix* M, vk_mem* pool) {
    return VK_NURB_PowerToBezMatrix(n, M, pool);
}

// Elevated point i of segment P: sum of M[i][j] P[j] over the non-zero range.
VK_CPOINT elevated(const rmatrix* M, int p, int t, int i, const VK_CPOINT* P, int stride) {
    VK_CPOINT s = kZeroCPt;
    for (int j = std::max(0, i - t); j <= std::min(p, i); ++j) {
        accum(s, M->data[i][j], P[j * stride]);
    }
    return s;
}

void deCasteljau(const VK_CPOINT* P, int n, double x, VK_CPOINT* left, VK_CPOINT* right,
                 VK_CPOINT* work) {
    std::copy(P, P + n + 1, work);
    for (int i = 0; i <= n; ++i) {
        left[i] = work[0];
        right[n - i] = work[n - i];
        for (int k = 0; k < n - i; ++k) {
            work[k] = linComb2(1.0 - x, work[k], x, work[k + 1]);
        }
    }
}

class LengthByHalves {
public:
    LengthByHalves(int n, vk_mem* pool) : n_(n) {
        for (int d = 0; d <= kMaxLengthDepth; ++d) {
            left_[d] = Alloc1DCPt(n, pool);
            right_[d] = Alloc1DCPt(n, pool);
            ok_ = ok_ && left_[d] && right_[d];
        }
        work_ = Alloc1DCPt(n, pool);
        ok_ = ok_ && work_;
    }
    bool ok() const { return ok_; }

    // Adds poly + chord of every accepted piece to acc; returns the error used.
    double run(const VK_CPOINT* P, double budget, int depth, double* acc) {
        double poly;
        VK_Util_CPtPolyLength(P, n_, &poly);
        const double chord = distance(toPoint(P[0]), toPoint(P[n_]));
        const double e = std::fabs(poly - chord);
        if (e <= budget || depth >= kMaxLengthDepth) {
            *acc += poly + chord;
            return e;
        }
        deCasteljau(P, n_, 0.5, left_[depth], right_[depth], work_);
        const double used = run(left_[depth], 0.5 * budget, depth + 1, acc);
        return used + run(right_[depth], budget - used, depth + 1, acc);
    }

private:
    int n_;
    bool ok_ = true;
    VK_CPOINT* left_[kMaxLengthDepth + 1];
    VK_CPOINT* right_[kMaxLengthDepth + 1];
    VK_CPOINT* work_ = nullptr;
};

} // namespace

short VK_NURB_AllBernstein(int n, double u, double* B) {
    if (n < 0 || !(u >= 0.0 && u <= 1.0)) {
        return 1;
    }
    if (u == 0.0 || u == 1.0) {
        std::fill(B, B + n + 1, 0.0);
        B[u == 0.0 ? 0 : n] = 1.0;
        return 0;
    }
    B[0] = 1.0;
    for (int j = 1; j <= n; ++j) {
        double saved = 0.0;
        for (int k = 0; k < j; ++k) {
            const double temp = B[k];
            B[k] = saved + (1.0 - u) * temp;
            saved = u * temp;
        }
        B[j] = saved;
    }
    return 0;
}

short VK_NURB_BezSplit(const VK_CPOINT* P, int n, double x, VK_CPOINT* left, VK_CPOINT* right) {
    if (n < 0 || !(x >= 0.0 && x <= 1.0)) {
        return 1;
    }
    if (x == 0.0 || x == 1.0) {
        VK_CPOINT* same = x == 0.0 ? left : right;
        VK_CPOINT* whole = x == 0.0 ? right : left;
        const VK_CPOINT end = x == 0.0 ? P[0] : P[n];
        std::copy(P, P + n + 1, whole);
        std::fill(same, same + n + 1, end);
        return 0;
    }
    ScratchPool scratch;
    VK_CPOINT* work = Alloc1DCPt(n, scratch);
    if (!work) {
        return 1;
    }
    deCasteljau(P, n, x, left, right, work);
    return 0;
}

short VK_NURB_BezCvLength(const VK_CPOINT* P, int n, double tol, double* length) {
    if (n < 0) {
        return 1;
    }
    ScratchPool scratch;
    LengthByHalves halves(n, scratch);
    if (!halves.ok()) {
        return 1;
    }
    double acc = 0.0;
    halves.run(P, 2.0 * tol, 0, &acc);
    *length = 0.5 * acc;
    return 0;
}

short VK_NURB_BezElevCoefs(int p, int t, rmatrix* M, vk_mem* pool) {
    return productMatrix(p, t, M, pool);
}

short VK_NURB_BezElevateCPts(const VK_CPOINT* P, int p, int t, const rmatrix* M, int a, int b,
                             VK_CPOINT* Q) {
    ScratchPool scratch;
    rmatrix local;
    const rmatrix* E = productFor(M, p, t, a, b, &local, scratch);
    if (!E) {
        return 1;
    }
    for (int i = a; i <= b; ++i) {
        Q[i] = elevated(E, p, t, i, P, 1);
    }
    return 0;
}

short VK_NURB_BezElevateNetLine(VK_CPOINT* const* P, int p, int t, const rmatrix* M, short kind,
                                int a, int b, int line, VK_CPOINT** Q) {
    if (kind != 1 && kind != 2) {
        return 1;
    }
    ScratchPool scratch;
    rmatrix local;
    const rmatrix* E = productFor(M, p, t, a, b, &local, scratch);
    if (!E) {
        return 1;
    }
    for (int i = a; i <= b; ++i) {
        VK_CPOINT s = kZeroCPt;
        for (int j = std::max(0, i - t); j <= std::min(p, i); ++j) {
            accum(s, E->data[i][j], kind == 1 ? P[j][line] : P[line][j]);
        }
        (kind == 1 ? Q[i][line] : Q[line][i]) = s;
    }
    return 0;
}

short VK_NURB_BezProductCoef(int p, int q, rmatrix* M, vk_mem* pool) {
    return productMatrix(p, q, M, pool);
}

short VK_NURB_BezProductFnFn(const double* f, int p, const double* g, int q, const rmatrix* M,
                             int a, int b, double* h) {
    ScratchPool scratch;
    rmatrix local;
    const rmatrix* E = productFor(M, p, q, a, b, &local, scratch);
    if (!E) {
        return 1;
    }
    for (int i = a; i <= b; ++i) {
        double s = 0.0;
        for (int j = std::max(0, i - q); j <= std::min(p, i); ++j) {
            s += f[j] * E->data[i][j] * g[i - j];
        }
        h[i] = s;
    }
    return 0;
}

short VK_NURB_BezProductFnCv(const double* f, int p, const VK_CPOINT* P, int q, const rmatrix* M,
                             int a, int b, VK_CPOINT* Q) {
    ScratchPool scratch;
    rmatrix local;
    const rmatrix* E = productFor(M, p, q, a, b, &local, scratch);
    if (!E) {
        return 1;
    }
    for (int i = a; i <= b; ++i) {
        VK_CPOINT s = kZeroCPt;
        for (int j = std::max(0, i - q); j <= std::min(p, i); ++j) {
            const VK_CPOINT& c = P[i - j];
            const VK_CPOINT term = {f[j] * c.x, f[j] * c.y, hasZ(c.z) ? f[j] * c.z : VK_NO_Z, c.w};
            accum(s, E->data[i][j], term);
        }
        Q[i] = s;
    }
    return 0;
}

short VK_NURB_BezToPowerMatrix(int n, rmatrix* M, vk_mem* pool) {
    if (n < 0 || VK_Util_SetupRMat(M, n, n, VK_RMAT_LOWER, n + 1, pool) != 0) {
        return 1;
    }
    zeroFill(M);
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= i; ++j) {
            const double sign = (i - j) % 2 == 0 ? 1.0 : -1.0;
            M->data[i][j] = sign * binom(n, j) * binom(n - j, i - j);
        }
    }
    return 0;
}

short VK_NURB_PowerToBezMatrix(int n, rmatrix* M, vk_mem* pool) {
    if (n < 0 || VK_Util_SetupRMat(M, n, n, VK_RMAT_LOWER, n + 1, pool) != 0) {
        return 1;
    }
    zeroFill(M);
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= i; ++j) {
            M->data[i][j] = binom(i, j) / binom(n, j);
        }
    }
    return 0;
}

short VK_NURB_PowerReparamMatrix(int n, double a, double b, double c, double d, rmatrix* M,
                                 vk_mem* pool) {
    if (n < 0 || d - c < VK_ZERO_TOL ||
        VK_Util_SetupRMat(M, n, n, VK_RMAT_UPPER, n + 1, pool) != 0) {
        return 1;
    }
    const double g = (b - a) / (d - c);
    const double h = (d * a - c * b) / (d - c);
    zeroFill(M);
    for (int i = 0; i <= n; ++i) {
        for (int j = i; j <= n; ++j) {
            M->data[i][j] = binom(j, i) * std::pow(g, i) * std::pow(h, j - i);
        }
    }
    return 0;
}

short VK_NURB_PowerSegToBez(const VK_CPOINT* C, int n, const rmatrix* powerToBez, double a,
                            double b, VK_CPOINT* out) {
    ScratchPool scratch;
    rmatrix local, R, T;
    VK_Util_InitRMat(&R);
    VK_Util_InitRMat(&T);
    const rmatrix* B = useOrBuild(powerToBez, n, n, buildPowerToBez, n, 0, &local, scratch);
    if (!B || VK_NURB_PowerReparamMatrix(n, a, b, 0.0, 1.0, &R, scratch) != 0 ||
        VK_Util_RMatMult(B, &R, &T, scratch) != 0) {
        return 1;
    }
    return VK_Util_RMatTimesCPts(&T, C, out);
}

short VK_NURB_PowerPatchToBez(VK_CPOINT* const* C, int p, int q, const rmatrix* powerToBezU,
                              const rmatrix* powerToBezV, double a, double b, double c, double d,
                              VK_CPOINT** out) {
    ScratchPool scratch;
    rmatrix localU, localV, Ru, Rv, Tu, Tv;
    for (rmatrix* M : {&Ru, &Rv, &Tu, &Tv}) {
        VK_Util_InitRMat(M);
    }
    const rmatrix* Bu = useOrBuild(powerToBezU, p, p, buildPowerToBez, p, 0, &localU, scratch);
    const rmatrix* Bv = useOrBuild(powerToBezV, q, q, buildPowerToBez, q, 0, &localV, scratch);
    if (!Bu || !Bv || VK_NURB_PowerReparamMatrix(p, a, b, 0.0, 1.0, &Ru, scratch) != 0 ||
        VK_NURB_PowerReparamMatrix(q, c, d, 0.0, 1.0, &Rv, scratch) != 0 ||
        VK_Util_RMatMult(Bu, &Ru, &Tu, scratch) != 0 ||
        VK_Util_RMatMult(Bv, &Rv, &Tv, scratch) != 0) {
        return 1;
    }
    return VK_Util_RMatTimesCPtGrid(&Tu, C, &Tv, out);
}

short VK_Util_EvalPowerCPt(const VK_CPOINT* C, int n, double t, VK_POINT* out) {
    VK_CPOINT A = C[n];
    for (int k = n - 1; k >= 0; --k) {
        A = linComb2(t, A, 1.0, C[k]);
    }
    *out = toPoint(A);
    return 0;
}

short VK_NURB_CubicBezThru4Pts(const VK_POINT* Q, VK_CPOINT* out) {
    const double d1 = distance(Q[1], Q[0]);
    const double d2 = distance(Q[2], Q[1]);
    const double d3 = distance(Q[3], Q[2]);
    const double L = d1 + d2 + d3;
    double t1 = 1.0 / 3.0;
    double t2 = 2.0 / 3.0;
    if (!VK_Util_CheckOverflow(d1, L, 4) && !VK_Util_CheckOverflow(d2, L, 4)) {
        t1 = d1 / L;
        t2 = t1 + d2 / L;
    }
    ScratchPool scratch;
    rmatrix M;
    VK_Util_InitRMat(&M);
    if (VK_Util_SetupRMat(&M, 3, 3, VK_RMAT_FULL, 4, scratch) != 0) {
        return 1;
    }
    zeroFill(&M);
    M.data[0][0] = 1.0;
    M.data[3][3] = 1.0;
    VK_NURB_AllBernstein(3, t1, M.data[1]);
    VK_NURB_AllBernstein(3, t2, M.data[2]);
    if (VK_Util_LUDecompRMat(&M) != 0 || VK_Util_RMatSolveCPts(&M, Q, 1, out, scratch) != 0) {
        return 1;
    }
    return 0;
}

short VK_NURB_ConicMidCPt(VK_POINT P0, VK_POINT T0, VK_POINT P2, VK_POINT T2, VK_POINT S,
                          VK_POINT* P1, double* w1) {
    const VK_LINE tangent0 = {P0, T0, 0};
    const VK_LINE tangent2 = {P2, T2, 0};
    const VK_LINE chord = {P0, sub(P2, P0), 0};
    VK_POINT apex, hit;
    double t, s, lambda;
    short found;
    if (VK_Util_IntersectLines(&tangent0, &tangent2, &apex, &t, &s, &found) != 0) {
        return 1;
    }
    // Parameter along the chord where the line through S meets it, and the
    // shoulder parameter it stands for.
    auto shoulder = [&](const VK_LINE& through, double* param) {
        short met;
        if (VK_Util_IntersectLines(&through, &chord, &hit, param, &s, &met) != 0 || !met ||
            VK_Util_CheckOverflow(s, 1.0 - s, 4) || s / (1.0 - s) < 0.0) {
            return -1.0;
        }
        const double e = std::sqrt(s / (1.0 - s));
        return e / (e + 1.0);
    };
    if (found) {
        const VK_LINE toS = {apex, sub(S, apex), 0};
        double param;
        const double u = shoulder(toS, &param);
        if (u < 0.0) {
            return 1;
        }
        const VK_POINT a = sub(S, P0);
        const VK_POINT b = sub(S, P2);
        const VK_POINT c = sub(apex, S);
        const double num = (1 - u) * (1 - u) * vdot(a, c) + u * u * vdot(b, c);
        const double den = 2 * u * (1 - u) * vdot(c, c);
        if (VK_Util_CheckOverflow(num, den, 4)) {
            return 1;
        }
        *P1 = apex;
        *w1 = num / den;
        return 0;
    }
    const VK_LINE alongT0 = {S, T0, 0};
    const double u = shoulder(alongT0, &lambda);
    if (u < 0.0) {
        return 1;
    }
    const double F = 2 * u * (1 - u);
    const double G = -(1 - F) * lambda;
    if (VK_Util_CheckOverflow(G, F, 4)) {
        return 1;
    }
    *P1 = scale(G / F, T0);
    *w1 = 0.0;
    return 0;
}

short VK_NURB_SplitConicArc(VK_POINT P0, VK_POINT P1, VK_POINT P2, double w1, VK_POINT* first,
                            double* firstWeight, VK_POINT* second, double* secondWeight) {
    VK_POINT Q1, R1;
    double w;
    if (w1 != 0.0) {
        Q1 = scale(1.0 / (1.0 + w1), add(P0, scale(w1, P1)));
        R1 = scale(1.0 / (1.0 + w1), add(P2, scale(w1, P1)));
        w = std::sqrt((w1 + 1.0) / 2.0);
    } else {
        Q1 = add(P0, P1);
        R1 = add(P2, P1);
        w = 0.7071067811865475;
    }
    const VK_POINT M = scale(0.5, add(Q1, R1));
    first[0] = P0;
    first[1] = Q1;
    first[2] = M;
    second[0] = M;
    second[1] = R1;
    second[2] = P2;
    *firstWeight = w;
    *secondWeight = w;
    return 0;
}

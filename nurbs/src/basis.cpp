#include "curvanta/basis.h"

#include <algorithm>
#include <cmath>

#include "basis_core.h"
#include "curvanta/matrix.h"

using namespace curvanta::detail;

namespace curvanta::detail {

double clampToActive(const double* U, int m, int p, double u) {
    return std::clamp(u, U[p], U[m - p]);
}

bool findSpan(const double* U, int m, int p, double u, short side, int* span) {
    const int low = p;
    const int high = m - p;
    // A domain of no length (all knots equal) has no span to evaluate.
    if ((side != 1 && side != 2) || p < 0 || p > VK_MAX_DEGREE || high <= low || std::isnan(u) ||
        !(U[low] < U[high])) {
        return false;
    }
    if (side == 1) {
        // The span that begins at u: the last U[s] <= u below U[high].
        if (u >= U[high] || std::fabs(u - U[high]) < VK_ZERO_TOL) {
            *span = high - 1;
            return true;
        }
        const double key = std::max(u, U[low]);
        *span = static_cast<int>(std::upper_bound(U + low, U + high, key) - U) - 1;
    } else {
        // The span that ends at u: the first U[s + 1] >= u above U[low].
        if (u <= U[low] || std::fabs(u - U[low]) < VK_ZERO_TOL) {
            *span = low;
            return true;
        }
        const double key = std::min(u, U[high]);
        *span = static_cast<int>(std::lower_bound(U + low + 1, U + high + 1, key) - U) - 1;
    }
    *span = std::clamp(*span, low, high - 1);
    return true;
}

void basisFuns(const double* U, int p, double u, int span, double* N) {
    double left[kTable];
    double right[kTable];
    N[0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = u - U[span + 1 - j];
        right[j] = U[span + j] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            const double temp = N[r] / (right[r + 1] + left[j - r]);
            N[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
}

void dersBasisFuns(const double* U, int p, double u, int span, int nd, DerTable& ders) {
    double ndu[kTable][kTable];
    double a[2][kTable];
    double left[kTable];
    double right[kTable];
    ndu[0][0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = u - U[span + 1 - j];
        right[j] = U[span + j] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            ndu[j][r] = right[r + 1] + left[j - r];
            const double temp = ndu[r][j - 1] / ndu[j][r];
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    for (int j = 0; j <= p; ++j) {
        ders[0][j] = ndu[j][p];
    }
    const int top = std::min(nd, p);
    for (int r = 0; r <= p; ++r) {
        int s1 = 0;
        int s2 = 1;
        a[0][0] = 1.0;
        for (int k = 1; k <= top; ++k) {
            double d = 0.0;
            const int rk = r - k;
            const int pk = p - k;
            if (r >= k) {
                a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
                d = a[s2][0] * ndu[rk][pk];
            }
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = r - 1 <= pk ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[s2][k] = -a[s1][k - 1] / ndu[pk + 1][r];
                d += a[s2][k] * ndu[r][pk];
            }
            ders[k][r] = d;
            std::swap(s1, s2);
        }
    }
    double factor = p;
    for (int k = 1; k <= top; ++k) {
        for (int j = 0; j <= p; ++j) {
            ders[k][j] *= factor;
        }
        factor *= p - k;
    }
    for (int k = top + 1; k <= std::min(nd, VK_MAX_DEGREE); ++k) {
        std::fill(ders[k], ders[k] + p + 1, 0.0);
    }
}

void binomials(int n, DerTable& C) {
    for (int i = 0; i <= n; ++i) {
        C[i][0] = C[i][i] = 1.0;
        for (int j = 1; j < i; ++j) {
            C[i][j] = C[i - 1][j - 1] + C[i - 1][j];
        }
    }
}

} // namespace curvanta::detail

namespace {

// Degree-0 indicator of [a, b) (closed-left) or (a, b] (closed-right).
double indicator(double u, double a, double b, bool closedRight) {
    return (closedRight ? (a < u && u <= b) : (a <= u && u < b)) ? 1.0 : 0.0;
}

// The degree-0 functions of basis function i raised to degree p, skipping zero
// terms; column k of table holds the functions of degree k.
void raiseOneBasis(const double* U, int i, int p, double u, DerTable& N) {
    for (int k = 1; k <= p; ++k) {
        double saved = N[0][k - 1] == 0.0 ? 0.0 : (u - U[i]) * N[0][k - 1] / (U[i + k] - U[i]);
        for (int j = 0; j <= p - k; ++j) {
            const double Uleft = U[i + j + 1];
            const double Uright = U[i + j + k + 1];
            if (N[j + 1][k - 1] == 0.0) {
                N[j][k] = saved;
                saved = 0.0;
            } else {
                const double temp = N[j + 1][k - 1] / (Uright - Uleft);
                N[j][k] = saved + (Uright - u) * temp;
                saved = (u - Uleft) * temp;
            }
        }
    }
}

bool validDegree(int p) {
    return p >= 0 && p <= VK_MAX_DEGREE;
}

// N, N' and N'' of basis function i at x (side 1).
bool evalDers2(const VK_ARRAY1D<double>* knots, int i, int p, double x, double* d) {
    return VK_NURB_DersOneBasisFun(knots, i, p, x, 1, 2, d) == 0;
}

} // namespace

short VK_NURB_FindSpan(const VK_ARRAY1D<double>* knots, int p, double u, short side, int* span) {
    return findSpan(knots->data, knots->last, p, u, side, span) ? 0 : 1;
}

short VK_NURB_FindSpanMult(const VK_ARRAY1D<double>* knots, int p, double u, short side, int* span,
                           int* mult) {
    const double* U = knots->data;
    const int m = knots->last;
    int s;
    if (!findSpan(U, m, p, u, side, &s)) {
        return 1;
    }
    *span = s;
    int count = 0;
    if (side == 1) {
        if (u == U[m - p]) {
            count = p + 1;
        } else {
            for (int k = s; k >= 0 && U[k] == u; --k) {
                ++count;
            }
        }
    } else {
        if (u == U[p]) {
            count = p + 1;
        } else {
            for (int k = s + 1; k <= m && U[k] == u; ++k) {
                ++count;
            }
        }
    }
    *mult = count;
    return 0;
}

short VK_NURB_BasisFuns(const VK_ARRAY1D<double>* knots, int p, double u, short side, double* N,
                        int* span) {
    const double* U = knots->data;
    const int m = knots->last;
    if (!validDegree(p) || m - p <= p || u < U[0] || u > U[m] || !(U[p] < U[m - p])) {
        return 1;
    }
    if (u == U[p] || u == U[m - p]) {
        const bool start = u == U[p];
        std::fill(N, N + p + 1, 0.0);
        N[start ? 0 : p] = 1.0;
        *span = start ? p : m - p - 1;
        return 0;
    }
    int s;
    if (!findSpan(U, m, p, u, side, &s)) {
        return 1;
    }
    basisFuns(U, p, clampToActive(U, m, p, u), s, N);
    *span = s;
    return 0;
}

short VK_NURB_DersBasisFuns(const VK_ARRAY1D<double>* knots, int p, double u, short side, int nd,
                            double** ders, int* span) {
    const double* U = knots->data;
    const int m = knots->last;
    int s;
    if (nd < 0 || !findSpan(U, m, p, u, side, &s)) {
        return 1;
    }
    DerTable table;
    dersBasisFuns(U, p, clampToActive(U, m, p, u), s, nd, table);
    for (int k = 0; k <= nd; ++k) {
        if (k <= p) {
            std::copy(table[k], table[k] + p + 1, ders[k]);
        } else {
            std::fill(ders[k], ders[k] + p + 1, 0.0);
        }
    }
    *span = s;
    return 0;
}

short VK_NURB_OneBasisFun(const VK_ARRAY1D<double>* knots, int i, int p, double u, short side,
                          double* value) {
    const double* U = knots->data;
    const int m = knots->last;
    if (!validDegree(p) || i < 0 || i > m - p - 1 || (side != 1 && side != 2)) {
        return 1;
    }
    if (u == U[p] || u == U[m - p]) {
        *value = (u == U[p] ? i == 0 : i == m - p - 1) ? 1.0 : 0.0;
        return 0;
    }
    const bool closedRight = side == 2;
    if (indicator(u, U[i], U[i + p + 1], closedRight) == 0.0) {
        *value = 0.0;
        return 0;
    }
    DerTable N;
    for (int j = 0; j <= p; ++j) {
        N[j][0] = indicator(u, U[i + j], U[i + j + 1], closedRight);
    }
    raiseOneBasis(U, i, p, u, N);
    *value = N[0][p];
    return 0;
}

short VK_NURB_DersOneBasisFun(const VK_ARRAY1D<double>* knots, int i, int p, double u, short side,
                              int nd, double* ders) {
    const double* U = knots->data;
    const int m = knots->last;
    if (!validDegree(p) || i < 0 || i > m - p - 1 || nd < 0 || (side != 1 && side != 2)) {
        return 1;
    }
    bool closedRight = side == 2;
    bool testSupport = true;
    if (side == 1 && u == U[m - p] && i >= m - 2 * p - 1) {
        closedRight = true; // the functions alive on the last span
        testSupport = false;
    } else if (side == 2 && u == U[p] && i <= p) {
        closedRight = false;
        testSupport = false;
    }
    if (testSupport && indicator(u, U[i], U[i + p + 1], closedRight) == 0.0) {
        std::fill(ders, ders + nd + 1, 0.0);
        return 0;
    }
    DerTable N;
    for (int j = 0; j <= p; ++j) {
        N[j][0] = indicator(u, U[i + j], U[i + j + 1], closedRight);
    }
    raiseOneBasis(U, i, p, u, N);
    ders[0] = N[0][p];
    for (int k = 1; k <= nd; ++k) {
        ders[k] = 0.0;
    }
    double ND[kTable];
    for (int k = 1; k <= std::min(nd, p); ++k) {
        for (int j = 0; j <= k; ++j) {
            ND[j] = N[j][p - k];
        }
        for (int jj = 1; jj <= k; ++jj) {
            double saved = ND[0] == 0.0 ? 0.0 : ND[0] / (U[i + p - k + jj] - U[i]);
            for (int j = 0; j <= k - jj; ++j) {
                const double Uleft = U[i + j + 1];
                const double Uright = U[i + j + p - k + jj + 1];
                if (ND[j + 1] == 0.0) {
                    ND[j] = (p - k + jj) * saved;
                    saved = 0.0;
                } else {
                    const double temp = ND[j + 1] / (Uright - Uleft);
                    ND[j] = (p - k + jj) * (saved - temp);
                    saved = temp;
                }
            }
        }
        ders[k] = ND[0];
    }
    return 0;
}

short VK_NURB_BasisFunMax(const VK_ARRAY1D<double>* knots, int i, int p, double tol,
                          double* maxValue, double* maxParam) {
    const double* U = knots->data;
    const int m = knots->last;
    if (!validDegree(p) || i < 0 || i > m - p - 1) {
        return 1;
    }
    int equalPairs = 1;
    for (int j = i + 1; j < i + p; ++j) {
        equalPairs += U[j] == U[j + 1] ? 1 : 0;
    }
    if (p <= 1 || equalPairs == p) {
        *maxValue = 1.0;
        *maxParam = U[i + 1];
        return 0;
    }
    const double a = U[i];
    const double b = U[i + p + 1];
    double d[3];
    // Bracket the maximum: sample until the derivative turns negative.
    double step = (b - a) / (10.0 * p);
    double prev = a;
    double u = a;
    do {
        prev = u;
        u = std::min(u + step, b);
        if (!evalDers2(knots, i, p, u, d)) {
            return 1;
        }
    } while (!(d[1] < 0.0) && u < b);
    for (int refinement = 0; refinement < 20; ++refinement) {
        double x = 0.5 * (prev + u);
        for (int it = 0; it < 20 && a < x && x < b; ++it) {
            if (!evalDers2(knots, i, p, x, d)) {
                return 1;
            }
            if (std::fabs(d[1]) < tol && d[0] > tol) {
                *maxValue = d[0];
                *maxParam = x;
                return 0;
            }
            if (VK_Util_CheckOverflow(d[1], d[2], 4)) {
                return 1;
            }
            x -= d[1] / d[2];
        }
        // Newton left the support or did not settle: narrow the bracket.
        step = (u - prev) / 10.0;
        const double start = prev;
        for (int s = 1; s <= 10; ++s) {
            prev = start + (s - 1) * step;
            u = start + s * step;
            if (!evalDers2(knots, i, p, u, d)) {
                return 1;
            }
            if (d[1] < 0.0) {
                break;
            }
        }
    }
    return 1;
}

short VK_NURB_BasisFunBounds(const VK_ARRAY1D<double>* knots, int i, int p, double tol,
                             double* mins, double* maxs, double* maxParam) {
    const double* U = knots->data;
    const int m = knots->last;
    if (!validDegree(p) || i < 0 || i > m - p - 1) {
        return 1;
    }
    if (p == 1) {
        mins[0] = mins[1] = 0.0;
        maxs[0] = maxs[1] = 1.0;
        *maxParam = U[i + 1];
        return 0;
    }
    int equalPairs = 1;
    for (int j = i + 1; j < i + p; ++j) {
        equalPairs += U[j] == U[j + 1] ? 1 : 0;
    }
    if (equalPairs == p) {
        std::fill(maxs, maxs + p + 1, 1.0);
        std::fill(mins, mins + p + 1, 1.0);
        mins[0] = U[i] != U[i + 1] ? 0.0 : 1.0;
        mins[p] = U[i + p] != U[i + p + 1] ? 0.0 : 1.0;
        *maxParam = U[i + 1];
        return 0;
    }
    double top, x;
    if (VK_NURB_BasisFunMax(knots, i, p, tol, &top, &x) != 0) {
        return 1;
    }
    int J = -1;
    for (int j = 0; j <= p; ++j) {
        if (U[i + j] <= x && x < U[i + j + 1]) {
            J = j;
            break;
        }
    }
    if (J < 0) {
        return 1;
    }
    auto N = [&](double t, double* value) { return VK_NURB_OneBasisFun(knots, i, p, t, 1, value); };
    for (int j = 0; j <= p; ++j) {
        double lo, hi;
        if (N(U[i + j], &lo) != 0 || N(U[i + j + 1], &hi) != 0) {
            return 1;
        }
        if (j < J) {
            mins[j] = lo;
            maxs[j] = hi;
        } else if (j == J) {
            mins[j] = std::min(lo, hi);
            maxs[j] = top;
        } else {
            mins[j] = hi;
            maxs[j] = lo;
        }
    }
    *maxParam = x;
    return 0;
}

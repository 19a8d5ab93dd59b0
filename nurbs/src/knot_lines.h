#pragma once
// The knot algorithms on sequences of control points: one sequence for a
// curve or a scalar function, every column (or row) of a net for a surface.
// The knot computations run once and each point update is applied to every
// sequence, so the curve and surface routines share one implementation.
#include <algorithm>
#include <cmath>

#include "curvanta/bezier.h"
#include "curvanta/matrix.h"
#include "point_ops.h"

namespace curvanta::detail {

// Weighted control points: the sequence of a curve, or the lines of a net.
// Element i of line l is rows[i][l] (lines down the columns) or rows[l][i]
// (lines along the rows).
class PtLines {
public:
    PtLines() = default;
    static PtLines single(VK_CPOINT* data) {
        PtLines L;
        L.flat_ = data;
        L.lines_ = 1;
        return L;
    }
    static PtLines net(VK_CPOINT** rows, int lines, bool alongRows) {
        PtLines L;
        L.rows_ = rows;
        L.lines_ = lines;
        L.alongRows_ = alongRows;
        return L;
    }
    // Scratch of count elements per line, from the pool; empty when the
    // allocation fails.
    PtLines scratch(int count, vk_mem* pool) const {
        if (flat_) {
            return single(Alloc1DCPt(count - 1, pool));
        }
        return net(Alloc2DCPt(count - 1, lines_ - 1, pool), lines_, false);
    }
    bool ok() const { return flat_ || rows_; }
    int lines() const { return lines_; }

    VK_CPOINT& at(int l, int i) const {
        if (flat_) {
            return flat_[i];
        }
        return alongRows_ ? rows_[l][i] : rows_[i][l];
    }
    // this[i] = src[j].
    void copy(int i, const PtLines& src, int j) const {
        for (int l = 0; l < lines_; ++l) {
            at(l, i) = src.at(l, j);
        }
    }
    // this[i] = a X[xi] + b Y[yi]; X or Y may be this sequence.
    void comb(int i, double a, const PtLines& X, int xi, double b, const PtLines& Y, int yi) const {
        for (int l = 0; l < lines_; ++l) {
            at(l, i) = linComb2(a, X.at(l, xi), b, Y.at(l, yi));
        }
    }
    // this[i] = sum of c[j] src[j] for j = from..to, marks as in accumulation.
    void sum(int i, const double* c, int from, int to, const PtLines& src) const {
        for (int l = 0; l < lines_; ++l) {
            VK_CPOINT s = kZeroCPt;
            for (int j = from; j <= to; ++j) {
                accum(s, c[j], src.at(l, j));
            }
            at(l, i) = s;
        }
    }

private:
    VK_CPOINT* flat_ = nullptr;
    VK_CPOINT** rows_ = nullptr;
    int lines_ = 0;
    bool alongRows_ = false;
};

// The coefficients of a scalar B-spline function as one sequence.
class RealLine {
public:
    RealLine() = default;
    explicit RealLine(double* data) : data_(data) {}
    RealLine scratch(int count, vk_mem* pool) const {
        return RealLine(Alloc1DReal(count - 1, pool));
    }
    bool ok() const { return data_ != nullptr; }
    int lines() const { return 1; }
    double& at(int, int i) const { return data_[i]; }
    void copy(int i, const RealLine& src, int j) const { data_[i] = src.data_[j]; }
    void comb(int i, double a, const RealLine& X, int xi, double b, const RealLine& Y,
              int yi) const {
        data_[i] = a * X.data_[xi] + b * Y.data_[yi];
    }
    void sum(int i, const double* c, int from, int to, const RealLine& src) const {
        double s = 0.0;
        for (int j = from; j <= to; ++j) {
            s += c[j] * src.data_[j];
        }
        data_[i] = s;
    }

private:
    double* data_ = nullptr;
};

// Knot refinement: every knot of X[0..r] inserted into U[0..m] (degree p, last
// control point n) in one pass; Q receives n + r + 2 points and V m + r + 2
// knots. X must be non-decreasing and inside [U[p], U[m - p]]; a and b are
// the span of X[0] and the span of X[r] plus one.
template <class L>
void refineLines(const L& P, int n, int p, const double* U, int m, const double* X, int r, int a,
                 int b, const L& Q, double* V) {
    for (int j = 0; j <= a - p; ++j) {
        Q.copy(j, P, j);
    }
    for (int j = b - 1; j <= n; ++j) {
        Q.copy(j + r + 1, P, j);
    }
    for (int j = 0; j <= a; ++j) {
        V[j] = U[j];
    }
    for (int j = b + p; j <= m; ++j) {
        V[j + r + 1] = U[j];
    }
    int i = b + p - 1;
    int k = b + p + r;
    for (int j = r; j >= 0; --j) {
        while (X[j] <= U[i] && i > a) {
            Q.copy(k - p - 1, P, i - p - 1);
            V[k] = U[i];
            --k;
            --i;
        }
        Q.copy(k - p - 1, Q, k - p);
        for (int l = 1; l <= p; ++l) {
            const int ind = k - p + l;
            double alpha = V[k + l] - X[j];
            if (std::fabs(alpha) == 0.0) {
                Q.copy(ind - 1, Q, ind);
            } else {
                alpha /= V[k + l] - U[i - p + l];
                Q.comb(ind - 1, alpha, Q, ind - 1, 1.0 - alpha, Q, ind);
            }
        }
        V[k] = X[j];
        --k;
    }
}

// Number of control points after raising a clamped curve of s non-empty spans
// by t: n + t s is the last index.
inline int elevatedLast(int n, int t, int s) {
    return n + t * s;
}

// The Bezier segment of the span [ua, ub] (left knot index a, right run of
// multiplicity mul) completed in bpts[0..p] by inserting ub p - mul times; the
// points that begin the next segment go to next[0..p - mul - 1]. alfs holds p
// scratch ratios.
template <class L>
void closeBezierSegment(const L& bpts, const L& next, int p, const double* U, int a, double ua,
                        double ub, int mul, double* alfs) {
    const int r = p - mul;
    if (r <= 0) {
        return;
    }
    const double numer = ub - ua;
    for (int k = p; k > mul; --k) {
        alfs[k - mul - 1] = numer / (U[a + k] - ua);
    }
    for (int j = 1; j <= r; ++j) {
        const int save = r - j;
        const int s = mul + j;
        for (int k = p; k >= s; --k) {
            bpts.comb(k, alfs[k - s], bpts, k, 1.0 - alfs[k - s], bpts, k - 1);
        }
        next.copy(save, bpts, p);
    }
}

// The next segment's starting points: next[0..r - 1], then P[b - p + r..b].
template <class L>
void startNextSegment(const L& bpts, const L& next, const L& P, int p, int r, int b) {
    for (int j = 0; j < r; ++j) {
        bpts.copy(j, next, j);
    }
    for (int j = std::max(r, 0); j <= p; ++j) {
        bpts.copy(j, P, b - p + j);
    }
}

// The seam knot ua between the result Q[0..cind - 1] (knots V[0..kind - 1])
// and the next raised segment ebpts[0..ph] removed oldr - 1 times, the last
// removal being the points skipped from lbz on (single-pass degree elevation).
template <class L>
void removeSeamKnot(const L& Q, int cind, const double* V, int kind, const L& ebpts, int lbz,
                    int ph, int oldr, double ua, double ub) {
    int first = kind - 2;
    int last = kind;
    const double den = ub - ua;
    const double bet = (ub - V[kind - 1]) / den;
    for (int tr = 1; tr < oldr; ++tr) {
        int i = first;
        int j = last;
        int kj = j - kind + 1;
        while (j - i > tr) {
            if (i < cind) {
                const double alf = (ub - V[i]) / (ua - V[i]);
                Q.comb(i, alf, Q, i, 1.0 - alf, Q, i - 1);
            }
            if (j >= lbz) {
                const double g = j - tr <= kind - ph + oldr ? (ub - V[j - tr]) / den : bet;
                ebpts.comb(kj, g, ebpts, kj, 1.0 - g, ebpts, kj + 1);
            }
            ++i;
            --j;
            --kj;
        }
        --first;
        ++last;
    }
}

// Degree elevation of a clamped knot vector U[0..m] of degree p >= 1 (interior
// multiplicities at most p) by t >= 1: the curve is cut into Bezier segments,
// each is raised with the coefficient matrix E of VK_NURB_BezElevCoefs, and the
// segments are joined again without their surplus knots. Q and V must hold the
// sizes elevatedLast gives; false when scratch cannot be had.
template <class L>
bool elevateLines(const L& P, int p, const double* U, int m, int t, const rmatrix* E, const L& Q,
                  double* V, vk_mem* scratch) {
    const int ph = p + t;
    const L bpts = P.scratch(p + 1, scratch);
    const L next = P.scratch(p + 1, scratch);
    const L ebpts = P.scratch(ph + 1, scratch);
    double* alfs = Alloc1DReal(p, scratch);
    if (!bpts.ok() || !next.ok() || !ebpts.ok() || !alfs) {
        return false;
    }
    int kind = ph + 1;
    int r = -1;
    int a = p;
    int b = p + 1;
    int cind = 1;
    double ua = U[0];
    Q.copy(0, P, 0);
    for (int i = 0; i <= ph; ++i) {
        V[i] = ua;
    }
    for (int i = 0; i <= p; ++i) {
        bpts.copy(i, P, i);
    }
    while (b < m) {
        const int i0 = b;
        while (b < m && U[b] == U[b + 1]) {
            ++b;
        }
        const int mul = b - i0 + 1;
        const double ub = U[b];
        const int oldr = r;
        r = p - mul;
        const int lbz = oldr > 0 ? (oldr + 2) / 2 : 1;
        const int rbz = r > 0 ? ph - (r + 1) / 2 : ph;
        closeBezierSegment(bpts, next, p, U, a, ua, ub, mul, alfs);
        for (int i = lbz; i <= ph; ++i) {
            const int lo = std::max(0, i - t);
            const int hi = std::min(p, i);
            ebpts.sum(i, E->data[i], lo, hi, bpts);
        }
        if (oldr > 1) {
            removeSeamKnot(Q, cind, V, kind, ebpts, lbz, ph, oldr, ua, ub);
        }
        if (a != p) {
            for (int i = 0; i < ph - oldr; ++i) {
                V[kind++] = ua;
            }
        }
        for (int j = lbz; j <= rbz; ++j) {
            Q.copy(cind++, ebpts, j);
        }
        if (b < m) {
            startNextSegment(bpts, next, P, p, r, b);
            a = b;
            ++b;
            ua = ub;
        } else {
            for (int i = 0; i <= ph; ++i) {
                V[kind + i] = ub;
            }
        }
    }
    return true;
}

// The part between u1 and u2 of a curve (or of every line of a net): Q
// receives b - s2 - a + p + 1 points, the start clamped by inserting u1
// p - s1 times, the end by inserting u2 p - s2 times. (a, s1) and (b, s2) are
// the spans and multiplicities of u1 and u2 (b = m, s2 = p + 1 at the end of
// the range); the knots before u1 count as u1 for the end insertions.
// u (span a, multiplicity s) inserted p - s times into the points Q[0..p - s]
// (the points P[a - p..a - s] of every line), keeping the part after u: Q[0]
// becomes the point at u.
template <class L>
void insertKeepingRight(const L& Q, int p, const double* U, double u, int a, int s) {
    for (int i = 1; i <= p - s; ++i) {
        for (int j = 0; j <= p - i - s; ++j) {
            const double lo = U[a - p + i + j];
            const double alpha = (u - lo) / (U[a + j + 1] - lo);
            Q.comb(j, alpha, Q, j + 1, 1.0 - alpha, Q, j);
        }
    }
}

template <class L>
void extractLines(const L& P, int p, const double* U, double u1, double u2, int a, int s1, int b,
                  int s2, const L& Q) {
    const int last = b - s2 - a + p;
    for (int i = 0; i <= last; ++i) {
        Q.copy(i, P, a - p + i);
    }
    insertKeepingRight(Q, p, U, u1, a, s1);
    for (int i = 1; i <= p - s2; ++i) {
        for (int j = p - i - s2; j >= 0; --j) {
            const double e = std::max(U[b - p + i + j], u1);
            const double beta = (u2 - e) / (U[b + j + 1] - e);
            const int q = last - p + i + s2 + j;
            Q.comb(q, beta, Q, q, 1.0 - beta, Q, q - 1);
        }
    }
}

// Knots of the extracted part: u1 p + 1 times, U[a + 1..b - s2], u2 p + 1 times.
inline void extractKnots(const double* U, int p, double u1, double u2, int a, int b, int s2,
                         double* V) {
    int k = 0;
    for (int i = 0; i <= p; ++i) {
        V[k++] = u1;
    }
    for (int i = a + 1; i <= b - s2; ++i) {
        V[k++] = U[i];
    }
    for (int i = 0; i <= p; ++i) {
        V[k++] = u2;
    }
}

} // namespace curvanta::detail

#include "tess_kernel.h"

#include <algorithm>
#include <new>

#include "curvanta/memory.h"
#include "point_ops.h"

using namespace curvanta::detail;

namespace curvanta::tess {

short SplitCvAtBreaks(const VK_CURVE* cv, VK_CURVE*** pieces, int* last, vk_mem* pool) {
    const int p = cv->degree;
    const int m = cv->knots->last;
    const double* U = cv->knots->data;
    const VK_CPOINT* P = cv->cpts->data;
    if (p < 1 || m < 2 * p + 1) {
        return 1;
    }
    // Breaks as (last index of the left piece's points, first knot index of
    // the run, last knot index of the run).
    struct Break {
        int first, lastKnot;
    };
    std::vector<Break> breaks;
    try {
        int i = p + 1;
        while (i < m - p) {
            int j = i;
            while (j < m - p - 1 && U[j + 1] == U[i]) {
                ++j;
            }
            if (j - i + 1 >= p && U[i] > U[p] && U[i] < U[m - p]) {
                breaks.push_back({i, j});
            }
            i = j + 1;
        }
    } catch (const std::bad_alloc&) {
        return 1;
    }
    const int count = static_cast<int>(breaks.size()) + 1;
    VK_CURVE** out = Alloc1DPtCv(count - 1, pool);
    if (!out) {
        return 1;
    }
    // Piece k runs from knot run (startFirst..startLast) to (endFirst..): its
    // points are P[startLast - p .. endFirst - 1].
    int startLast = p;
    for (int k = 0; k < count; ++k) {
        const int endFirst = k < count - 1 ? breaks[k].first : m - p;
        const int c0 = startLast - p;
        const int c1 = endFirst - 1;
        const int n = c1 - c0;
        const int inner = endFirst - 1 - startLast;
        VK_CURVE* piece = AllocNurbCv(n, p, n + p + 1, pool);
        if (!piece) {
            return 1;
        }
        std::copy(P + c0, P + c1 + 1, piece->cpts->data);
        double* K = piece->knots->data;
        for (int r = 0; r <= p; ++r) {
            K[r] = U[startLast];
            K[p + 1 + inner + r] = U[endFirst];
        }
        std::copy(U + startLast + 1, U + endFirst, K + p + 1);
        piece->form = 0;
        out[k] = piece;
        if (k < count - 1) {
            startLast = breaks[k].lastKnot;
        }
    }
    *pieces = out;
    *last = count - 1;
    return 0;
}

namespace {

// Spans sa (U[sa] <= a < U[sa + 1]) and sb (U[sb] < b <= U[sb + 1]) of a
// clamped knot vector.
bool spans(const double* U, int m, int p, double a, double b, int* sa, int* sb) {
    if (!(b > a) || a < U[p] || b > U[m - p]) {
        return false;
    }
    *sa = static_cast<int>(std::upper_bound(U + p, U + m - p, a) - U) - 1;
    *sb = static_cast<int>(std::lower_bound(U + p + 1, U + m - p + 1, b) - U) - 1;
    *sa = std::clamp(*sa, p, m - p - 1);
    *sb = std::clamp(*sb, *sa, m - p - 1);
    return true;
}

// Inserts t once into the knots L of `lines` curves of cnt points each
// (line-major in pts), all of degree p.
void insertKnot(std::vector<double>& L, int p, int lines, int& cnt, std::vector<VK_CPOINT>& pts,
                std::vector<VK_CPOINT>& work, double t) {
    const int last = static_cast<int>(L.size()) - 1;
    int k = static_cast<int>(std::upper_bound(L.begin(), L.end(), t) - L.begin()) - 1;
    k = std::clamp(k, p, last - p - 1);
    int s = 0;
    for (int i = k; i >= 0 && L[i] == t; --i) {
        ++s;
    }
    const int newCnt = cnt + 1;
    work.resize(static_cast<size_t>(lines) * newCnt);
    for (int line = 0; line < lines; ++line) {
        const VK_CPOINT* P = &pts[static_cast<size_t>(line) * cnt];
        VK_CPOINT* Q = &work[static_cast<size_t>(line) * newCnt];
        for (int i = 0; i <= k - p; ++i) {
            Q[i] = P[i];
        }
        for (int i = k - p + 1; i <= k - s; ++i) {
            const double alpha = (t - L[i]) / (L[i + p] - L[i]);
            Q[i] = linComb2(alpha, P[i], 1.0 - alpha, P[i - 1]);
        }
        for (int i = k - s + 1; i <= cnt; ++i) {
            Q[i] = P[i - 1];
        }
    }
    pts.swap(work);
    cnt = newCnt;
    L.insert(L.begin() + k + 1, t);
}

// The part over [a, b] of curves given by their local knots L (the spans
// around [a, b] with p knots on either side) and points. Leaves the clamped
// knots in L and the points in pts; returns the new point count.
int extractLines(std::vector<double>& L, int p, int lines, int cnt, std::vector<VK_CPOINT>& pts,
                 std::vector<VK_CPOINT>& work, std::vector<double>& knots, double a, double b) {
    for (const double t : {a, b}) {
        const int mult = static_cast<int>(std::count(L.begin(), L.end(), t));
        for (int r = mult; r < p; ++r) {
            insertKnot(L, p, lines, cnt, pts, work, t);
        }
    }
    int j0 = static_cast<int>(std::upper_bound(L.begin(), L.end(), a) - L.begin()) - 1;
    const int i1 = static_cast<int>(std::lower_bound(L.begin(), L.end(), b) - L.begin());
    const int first = j0 - p;
    const int newCnt = i1 - first;
    work.resize(static_cast<size_t>(lines) * newCnt);
    for (int line = 0; line < lines; ++line) {
        std::copy_n(&pts[static_cast<size_t>(line) * cnt + first], newCnt,
                    &work[static_cast<size_t>(line) * newCnt]);
    }
    pts.swap(work);
    knots.assign(p + 1, a);
    knots.insert(knots.end(), L.begin() + j0 + 1, L.begin() + i1);
    knots.insert(knots.end(), p + 1, b);
    return newCnt;
}

} // namespace

bool PatchExtractor::extract(const VK_SURFACE* sf, double ua, double ub, double va, double vb) {
    const int p = sf->degreeU;
    const int q = sf->degreeV;
    const double* U = sf->knotsU->data;
    const double* V = sf->knotsV->data;
    const int mU = sf->knotsU->last;
    const int mV = sf->knotsV->last;
    int sa, sb, ta, tb;
    if (p < 1 || q < 1 || !spans(U, mU, p, ua, ub, &sa, &sb) ||
        !spans(V, mV, q, va, vb, &ta, &tb)) {
        return false;
    }
    try {
        VK_CPOINT** net = sf->net->rows;
        // The u pass, on the columns that matter to [va, vb].
        const int c0 = ta - q, c1 = tb;
        const int columns = c1 - c0 + 1;
        int cnt = sb - sa + p + 1;
        uPass_.resize(static_cast<size_t>(columns) * cnt);
        for (int c = 0; c < columns; ++c) {
            for (int i = 0; i < cnt; ++i) {
                uPass_[static_cast<size_t>(c) * cnt + i] = net[sa - p + i][c0 + c];
            }
        }
        work_.assign(U + sa - p, U + sb + p + 2);
        const int rows = extractLines(work_, p, columns, cnt, uPass_, line_, knotsU_, ua, ub);
        // The v pass, on the rows of the u pass.
        net_.resize(static_cast<size_t>(rows) * columns);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                net_[static_cast<size_t>(r) * columns + c] =
                    uPass_[static_cast<size_t>(c) * rows + r];
            }
        }
        work_.assign(V + ta - q, V + tb + q + 2);
        const int cols = extractLines(work_, q, rows, columns, net_, line_, knotsV_, va, vb);
        rows_.resize(rows);
        for (int r = 0; r < rows; ++r) {
            rows_[r] = &net_[static_cast<size_t>(r) * cols];
        }
        netRec_ = {rows - 1, cols - 1, rows_.data()};
        uRec_ = {static_cast<int>(knotsU_.size()) - 1, knotsU_.data()};
        vRec_ = {static_cast<int>(knotsV_.size()) - 1, knotsV_.data()};
        patch_ = {&netRec_, p, q, &uRec_, &vRec_};
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace curvanta::tess

// Knot removal from a surface bounded by the accumulated error at its data
// points: the thinning step of the approximating skin.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "curvanta/basis.h"
#include "curvanta/derivative_curves.h"
#include "curvanta/fit_knots.h"
#include "curvanta/records.h"
#include "knot_runs.h"
#include "record_checks.h"
#include "removal_core.h"
#include "scratch.h"
#include "surface_sides.h"

using namespace curvanta::detail;

namespace {

using Side = SurfaceSide;

// Per-line removal errors of one direction's knots: u knots by [knot][column],
// v knots by [row][knot].
struct Table {
    double** E;
    bool transposed;
    double& operator()(int knot, int line) const {
        return transposed ? E[line][knot] : E[knot][line];
    }
};

// The data grid seen from one direction: (along, across).
struct Grid {
    double** E;
    bool transposed;
    double& operator()(int along, int across) const {
        return transposed ? E[across][along] : E[along][across];
    }
};

// The removal distance of the run ending at r on lines first..last added to
// the table, and the bound raised to the largest.
void lineErrors(const Side& d, VK_CPOINT** rows, int r, int s, int first, int last,
                const PtLines& T, const Table& table, double* bound) {
    const RemovalRatios q = removalRatios(d.U(), d.p, d.U()[r], r, s, 0);
    const PtLines P = d.lines(rows);
    if (*bound == kNoDistance) {
        *bound = -1.0;
    }
    for (int l = first; l <= last; ++l) {
        const double e = removalPoints(P, l, q, T);
        table(r, l) += e;
        *bound = std::max(*bound, e);
    }
}

// Length of the run of equal knots ending at r.
int runLength(const double* U, int r) {
    int s = 1;
    while (r - s >= 0 && U[r - s] == U[r]) {
        ++s;
    }
    return s;
}

// The state of one direction.
struct Direction {
    short code; // 1 u, 2 v
    double* Br = nullptr;
    double** errors = nullptr;
    int* first = nullptr; // data range per control index
    int* last = nullptr;
    const double* data = nullptr; // this direction's data parameters
    int dataLast = 0;
    bool active = false;

    Table table() const { return {errors, code == 2}; }
};

// For every control index, the inner data whose parameter lies in the open
// support of its basis function.
void dataRanges(const Side& d, Direction& dir) {
    const double* U = d.U();
    for (int i = 0; i <= d.n; ++i) {
        dir.first[i] = dir.dataLast;
        dir.last[i] = 0;
        for (int k = 1; k < dir.dataLast; ++k) {
            if (U[i] < dir.data[k] && dir.data[k] < U[i + d.p + 1]) {
                dir.first[i] = std::min(dir.first[i], k);
                dir.last[i] = k;
            }
        }
    }
}

// Index of the smallest bound among the run ends p + 1..n, or -1 when every
// one is unset or blocked.
int cheapest(const Direction& dir, const Side& d, double* bound) {
    int r = d.p + 1;
    for (int k = d.p + 2; k <= d.n; ++k) {
        if (dir.Br[k] < dir.Br[r]) {
            r = k;
        }
    }
    if (d.p + 1 > d.n || isMark(dir.Br[r])) {
        return -1;
    }
    *bound = dir.Br[r];
    return r;
}

} // namespace

short VK_NURB_SfKntRemovalErr(const VK_SURFACE* sf, int r, int s, int first, int last,
                              short direction, double** errors, double* bound) {
    if ((direction != 1 && direction != 2) || !surfaceOk(sf) || !errors || !bound) {
        return 1;
    }
    const Side d = sideOf(sf, direction);
    if (!removableRun(d.U(), d.n, d.p, r, s) || first < 0 || last > d.across) {
        return 1;
    }
    ScratchPool scratch;
    VK_CPOINT* T = Alloc1DCPt(2 * d.p + 2, scratch);
    if (!T) {
        return 1;
    }
    lineErrors(d, sf->net->rows, r, s, first, last, PtLines::single(T), {errors, direction == 2},
               bound);
    return 0;
}

short VK_NURB_RemoveKntNurbSfTol(VK_SURFACE* sf, const double* ub, const double* vb, double** E,
                                 int O, int L, double tol, short direction) {
    if (direction < 1 || direction > 3 || !surfaceOk(sf) || !ub || !vb || !E || O < 0 || L < 0 ||
        std::isnan(tol)) {
        return 1;
    }
    const int n0 = sf->net->lastRow;
    const int m0 = sf->net->lastCol;
    const int mU0 = sf->knotsU->last;
    const int mV0 = sf->knotsV->last;
    ScratchPool scratch;
    Direction dirs[2];
    dirs[0].code = 1;
    dirs[1].code = 2;
    dirs[0].data = ub;
    dirs[0].dataLast = O;
    dirs[1].data = vb;
    dirs[1].dataLast = L;
    dirs[0].active = direction != 2;
    dirs[1].active = direction != 1;
    dirs[0].Br = Alloc1DReal(mU0, scratch);
    dirs[1].Br = Alloc1DReal(mV0, scratch);
    dirs[0].errors = Alloc2DReal(mU0, m0, scratch);
    dirs[1].errors = Alloc2DReal(n0, mV0, scratch);
    dirs[0].first = Alloc1DInt(n0, scratch);
    dirs[0].last = Alloc1DInt(n0, scratch);
    dirs[1].first = Alloc1DInt(m0, scratch);
    dirs[1].last = Alloc1DInt(m0, scratch);
    const int pq = std::max(sf->degreeU, sf->degreeV);
    VK_CPOINT* T1 = Alloc1DCPt(2 * pq + 2, scratch);
    VK_CPOINT** Trows = Alloc2DCPt(std::max(n0, m0), 2 * pq + 2, scratch);
    double* coefs = Alloc1DReal(std::max(n0, m0), scratch);
    double* across = Alloc1DReal(std::max(O, L), scratch);
    double** trial = Alloc2DReal(O, L, scratch);
    for (const Direction& dir : dirs) {
        if (!dir.Br || !dir.errors || !dir.first || !dir.last) {
            return 1;
        }
    }
    if (!T1 || !Trows || !coefs || !across || !trial) {
        return 1;
    }
    std::fill(dirs[0].Br, dirs[0].Br + mU0 + 1, kNoDistance);
    std::fill(dirs[1].Br, dirs[1].Br + mV0 + 1, kNoDistance);
    std::fill(dirs[0].errors[0], dirs[0].errors[0] + (mU0 + 1) * (m0 + 1), 0.0);
    std::fill(dirs[1].errors[0], dirs[1].errors[0] + (n0 + 1) * (mV0 + 1), 0.0);
    const PtLines single = PtLines::single(T1);
    for (int k = 0; k < 2; ++k) {
        const Side d = sideOf(sf, dirs[k].code);
        dataRanges(d, dirs[k]);
        if (!dirs[k].active) {
            continue;
        }
        const double* U = d.U();
        forEachRun(U, d.p + 1, d.n, [&](int i, int j) {
            if (U[j] < U[j + 1] && removableRun(U, d.n, d.p, j, j - i + 1)) {
                lineErrors(d, sf->net->rows, j, j - i + 1, 0, d.across, single, dirs[k].table(),
                           &dirs[k].Br[j]);
            }
        });
    }
    for (;;) {
        // The cheapest knot of the directions in use, v on a tie.
        double bu = kNoDistance, bv = kNoDistance;
        const int ru = dirs[0].active ? cheapest(dirs[0], sideOf(sf, 1), &bu) : -1;
        const int rv = dirs[1].active ? cheapest(dirs[1], sideOf(sf, 2), &bv) : -1;
        if (ru < 0 && rv < 0) {
            return 0;
        }
        const int k = rv >= 0 && (ru < 0 || bv <= bu) ? 1 : 0;
        Direction& own = dirs[k];
        Direction& other = dirs[1 - k];
        const Side d = sideOf(sf, own.code);
        const Side o = sideOf(sf, other.code);
        const int r = k == 0 ? ru : rv;
        const int s = runLength(d.U(), r);
        const double* U = d.U();
        // The error along the lines at the other direction's data parameters.
        for (int l = 0; l <= o.n; ++l) {
            coefs[l] = own.table()(r, l);
        }
        VK_ARRAY1D<double> coefRec = {o.n, coefs};
        const VK_NURBFN e = {&coefRec, o.p, o.knots};
        for (int b = 0; b <= other.dataLast; ++b) {
            const double t = other.data[b];
            if (VK_NURB_EvalNurbFn(&e, t, t == o.U()[o.m()] ? 2 : 1, &across[b]) != 0) {
                return 1;
            }
        }
        const Grid grid = {E, k == 1};
        const Grid tried = {trial, k == 1};
        const bool even = (d.p + s) % 2 == 0;
        const int i = even ? r - (d.p + s) / 2 : r - (d.p + s + 1) / 2;
        double w = 0.5, ai = 0.0, ai1 = 0.0;
        if (!even) {
            ai = (U[r] - U[i]) / (U[i + d.p + 1] - U[i]);
            ai1 = (U[r] - U[i + 1]) / (U[i + d.p + 2] - U[i + 1]);
            w = ai / (ai + ai1);
        }
        const int from = own.first[i];
        const int to = even ? own.last[i] : own.last[i + 1];
        bool within = true;
        for (int a = from; within && a <= to; ++a) {
            double f;
            if (VK_NURB_OneBasisFun(d.knots, i, d.p, own.data[a], 1, &f) != 0) {
                return 1;
            }
            if (!even) {
                double f1;
                if (VK_NURB_OneBasisFun(d.knots, i + 1, d.p, own.data[a], 1, &f1) != 0) {
                    return 1;
                }
                f = std::fabs(f * w * ai - f1 * (1.0 - w) * (1.0 - ai1));
            }
            for (int b = 0; within && b <= other.dataLast; ++b) {
                tried(a, b) = grid(a, b) + across[b] * f;
                within = tried(a, b) <= tol;
            }
        }
        if (!within) {
            own.Br[r] = kBlocked;
            continue;
        }
        for (int a = from; a <= to; ++a) {
            for (int b = 0; b <= other.dataLast; ++b) {
                grid(a, b) = tried(a, b);
            }
        }
        // The knot leaves every line.
        const RemovalRatios q = removalRatios(U, d.p, U[r], r, s, 0);
        const PtLines P = d.lines(sf->net->rows);
        const PtLines Tl = PtLines::net(Trows, d.across + 1, true);
        for (int l = 0; l <= d.across; ++l) {
            removalPoints(P, l, q, Tl);
            if (!even) {
                blendEstimates(Tl, l, q, w);
            }
            storeRemoval(P, l, q, Tl);
        }
        closeGap(P, r, s, d.p, 1, d.n);
        // Bookkeeping: knots, bounds and error rows above r move down.
        const int m = d.m();
        const Table own_t = own.table();
        for (int a = r + 1; a <= m; ++a) {
            own.Br[a - 1] = own.Br[a];
            for (int l = 0; l <= d.across; ++l) {
                own_t(a - 1, l) = own_t(a, l);
            }
        }
        own.Br[m] = kNoDistance;
        for (int l = 0; l <= d.across; ++l) {
            own_t(m, l) = 0.0;
        }
        if (s > 1) {
            own.Br[r - 1] = kNoDistance;
        }
        deleteKnot(d.U(), r, m);
        // The lines of the other direction above the dropped control point
        // move down with the net.
        const int fout = (2 * r - s - d.p) / 2;
        const Table other_t = other.table();
        for (int l = fout + 1; l <= d.n; ++l) {
            for (int a = 0; a <= o.m(); ++a) {
                other_t(a, l - 1) = other_t(a, l);
            }
        }
        if (k == 0) {
            VK_Util_SetSfSizes(sf, d.n - 1, o.n, d.p, o.p, m - 1, o.m());
        } else {
            VK_Util_SetSfSizes(sf, o.n, d.n - 1, o.p, d.p, o.m(), m - 1);
        }
        const Side dn = sideOf(sf, own.code);
        const Side on = sideOf(sf, other.code);
        dataRanges(dn, own);
        const bool exhausted = direction == 3 ? dn.n == dn.p && on.n == on.p : dn.n == dn.p;
        if (exhausted) {
            continue;
        }
        // Bounds near the removed knot are evaluated again and can only grow.
        const double* Un = dn.U();
        for (int j = std::max(dn.p + 1, r - dn.p); j <= std::min(dn.n, r - s + dn.p); ++j) {
            const int sj = runLength(Un, j);
            if (Un[j] < Un[j + 1] && own.Br[j] != kBlocked && removableRun(Un, dn.n, dn.p, j, sj)) {
                lineErrors(dn, sf->net->rows, j, sj, 0, dn.across, single, own_t, &own.Br[j]);
            }
        }
        if (direction == 3) {
            // In the other direction only the lines the removal changed.
            const int lo = std::max(0, r - dn.p);
            const int hi = std::min(on.across, r - s);
            const double* Vn = on.U();
            for (int j = on.p + 1; j <= on.n && lo <= hi; ++j) {
                const int sj = runLength(Vn, j);
                if (Vn[j] < Vn[j + 1] && other.Br[j] != kBlocked &&
                    removableRun(Vn, on.n, on.p, j, sj)) {
                    lineErrors(on, sf->net->rows, j, sj, lo, hi, single, other_t, &other.Br[j]);
                }
            }
        }
    }
}

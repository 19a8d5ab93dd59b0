// Knot removal from surfaces within a tolerance: a knot of one direction
// leaves every line of the net of that direction at once.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "curvanta/basis.h"
#include "curvanta/evaluation.h"
#include "curvanta/knot_removal.h"
#include "curvanta/records.h"
#include "knot_runs.h"
#include "record_checks.h"
#include "removal_core.h"
#include "scratch.h"
#include "surface_sides.h"

using namespace curvanta::detail;

namespace {

using Side = SurfaceSide;

double surfaceTolerance(const VK_SURFACE* sf, double tol) {
    if (!VK_Util_IsRationalSf(sf)) {
        return tol;
    }
    double wmin, wmax, dmin, dmax;
    VK_NURB_GetSfWeightRange(sf, &wmin, &wmax, &dmin, &dmax);
    return rationalTolerance(tol, wmin, dmax);
}

// The largest distance of one removal over lines first..last, into *distance.
void largestDistance(const Side& d, VK_CPOINT** rows, int r, int s, int first, int last,
                     const PtLines& T, double* distance) {
    const RemovalRatios q = removalRatios(d.U(), d.p, d.U()[r], r, s, 0);
    const PtLines P = d.lines(rows);
    for (int l = first; l <= last; ++l) {
        *distance = std::max(*distance, removalPoints(P, l, q, T));
    }
}

// The bookkeeping of one direction of VK_NURB_RemoveAllKntNurbSf.
struct Tally {
    double* Br = nullptr;
    int* S = nullptr;
    double paramTol = 0.0;
};

// The error grid E[k][l] (u span k, v span l) seen from one direction: cell
// (along, across) of that direction.
struct Grid {
    double** E;
    bool transposed; // v direction: along is the column index
    double& operator()(int along, int across) const {
        return transposed ? E[across][along] : E[along][across];
    }
};

} // namespace

short VK_NURB_TryRemoveKntSf(const VK_SURFACE* sf, int r, int s, int first, int last,
                             short direction, double* distance) {
    if ((direction != 1 && direction != 2) || !surfaceOk(sf)) {
        return 1;
    }
    const Side d = sideOf(sf, direction);
    if (!removableRun(d.U(), d.n, d.p, r, s) || first < 0 || last > d.across) {
        return 1;
    }
    ScratchPool scratch;
    VK_CPOINT* T = Alloc1DCPt(2 * std::max(sf->degreeU, sf->degreeV), scratch);
    if (!T) {
        return 1;
    }
    if (*distance == kNoDistance) {
        *distance = -1.0;
    }
    largestDistance(d, sf->net->rows, r, s, first, last, PtLines::single(T), distance);
    return 0;
}

short VK_NURB_RemoveAllKntNurbSf(VK_SURFACE* sf, double tol, short direction, VK_SURFACE* result,
                                 vk_mem* pool) {
    if ((direction != 1 && direction != 2 && direction != 3) || !surfaceOk(sf) || std::isnan(tol)) {
        return 1;
    }
    const bool useU = direction == 1 || direction == 3;
    const bool useV = direction == 2 || direction == 3;
    const bool rational = VK_Util_IsRationalSf(sf);
    tol = surfaceTolerance(sf, tol);
    const int nU0 = sf->net->lastRow;
    const int nV0 = sf->net->lastCol;
    const int mU0 = sf->knotsU->last;
    const int mV0 = sf->knotsV->last;
    const int pq = std::max(sf->degreeU, sf->degreeV);
    if (result != sf &&
        VK_Util_SetupSf(result, nU0, nV0, sf->degreeU, sf->degreeV, mU0, mV0, pool) != 0) {
        return 1;
    }
    ScratchPool scratch;
    VK_CPOINT** Trows = Alloc2DCPt(std::max(nU0, nV0), 2 * pq, scratch);
    VK_CPOINT* T1 = Alloc1DCPt(2 * pq, scratch);
    double** E = Alloc2DReal(mU0, mV0, scratch);
    double** trial = Alloc2DReal(mU0, mV0, scratch);
    Tally tally[2];
    bool ok = Trows && T1 && E && trial;
    for (int k = 0; k < 2 && ok; ++k) {
        const int m = k == 0 ? mU0 : mV0;
        tally[k].Br = Alloc1DReal(m, scratch);
        tally[k].S = Alloc1DInt(m, scratch);
        ok = tally[k].Br && tally[k].S;
    }
    if (!ok || VK_UTIL_CopySf(sf, result, pool) != 0) {
        return 1;
    }
    for (int i = 0; i <= mU0; ++i) {
        std::fill(E[i], E[i] + mV0 + 1, 0.0);
    }
    const PtLines single = PtLines::single(T1);
    short status = 0;
    for (int k = 0; k < 2; ++k) {
        const short dir = static_cast<short>(k + 1);
        const Side d = sideOf(result, dir);
        tally[k].paramTol = 1e-5 * std::fabs(d.U()[d.m()] - d.U()[0]);
        std::fill(tally[k].Br, tally[k].Br + d.m() + 1, kNoDistance);
        std::fill(tally[k].S, tally[k].S + d.m() + 1, 0);
        if ((k == 0 && !useU) || (k == 1 && !useV)) {
            continue;
        }
        const double* U = d.U();
        forEachRun(U, d.p + 1, d.n, [&](int i, int j) {
            if (U[j] < U[j + 1]) {
                tally[k].S[j] = j - i + 1;
                tally[k].Br[j] = -1.0;
                largestDistance(d, result->net->rows, j, tally[k].S[j], 0, d.across, single,
                                &tally[k].Br[j]);
            }
        });
    }
    for (;;) {
        // The knot to try: the smallest distance of the directions in use,
        // the v knot on a tie.
        const Side sides[2] = {sideOf(result, 1), sideOf(result, 2)};
        const int ru = useU ? smallestDistance(tally[0].Br, sides[0].p, sides[0].m()) : -1;
        const int rv = useV ? smallestDistance(tally[1].Br, sides[1].p, sides[1].m()) : -1;
        const double bu = ru >= 0 ? tally[0].Br[ru] : kNoDistance;
        const double bv = rv >= 0 ? tally[1].Br[rv] : kNoDistance;
        const bool uLive = ru >= 0 && !isMark(bu);
        const bool vLive = rv >= 0 && !isMark(bv);
        if (!uLive && !vLive) {
            break;
        }
        const int k = vLive && (!uLive || bv <= bu) ? 1 : 0;
        const Side d = sides[k];
        const Side o = sides[1 - k];
        Tally& own = tally[k];
        const int r = k == 0 ? ru : rv;
        const int s = own.S[r];
        const double B = own.Br[r];
        const double* U = d.U();
        const double* V = o.U();
        const Grid grid = {E, k == 1};
        const Grid tried = {trial, k == 1};
        const FactorTable F = factorTable(d.knots, d.p, r, s, own.paramTol);
        status = F.status;
        bool within = true;
        for (int a = F.first; within && a <= F.last; ++a) {
            for (int l = o.p; within && l <= o.m() - o.p - 1 && U[a] < U[a + 1]; ++l) {
                if (V[l] < V[l + 1]) {
                    tried(a, l) = B * F.F[a - F.first] + grid(a, l);
                    within = tried(a, l) <= tol;
                }
            }
        }
        if (!within) {
            own.Br[r] = kBlocked;
            continue;
        }
        for (int a = F.first; a <= F.last; ++a) {
            for (int l = o.p; l <= o.m() - o.p - 1 && U[a] < U[a + 1]; ++l) {
                if (V[l] < V[l + 1]) {
                    grid(a, l) = tried(a, l);
                }
            }
        }
        const RemovalRatios q = removalRatios(U, d.p, U[r], r, s, 0);
        const PtLines P = d.lines(result->net->rows);
        const PtLines T = PtLines::net(Trows, d.across + 1, true);
        bool window = true;
        for (int l = 0; l <= d.across; ++l) {
            removalPoints(P, l, q, T);
            window = window && (!rational || weightsInWindow(T, l, q));
        }
        if (!window) {
            own.Br[r] = kBlocked;
            continue;
        }
        for (int l = 0; l <= d.across; ++l) {
            if ((d.p + s) % 2 == 1) {
                blendEstimates(T, l, q, F.lam);
            }
            storeRemoval(P, l, q, T);
        }
        closeGap(P, r, s, d.p, 1, d.n);
        // Bookkeeping: the spans around the knot become one.
        const int m = d.m();
        for (int l = 0; l <= o.m(); ++l) {
            grid(r - 1, l) = std::max(grid(r - 1, l), grid(r, l));
            for (int a = r + 1; a <= m; ++a) {
                grid(a - 1, l) = grid(a, l);
            }
            grid(m, l) = 0.0;
        }
        if (s > 1) {
            own.S[r - 1] = own.S[r] - 1;
        }
        std::copy(own.Br + r + 1, own.Br + m + 1, own.Br + r);
        std::copy(own.S + r + 1, own.S + m + 1, own.S + r);
        own.Br[m] = kNoDistance;
        own.S[m] = 0;
        deleteKnot(d.U(), r, m);
        if (k == 0) {
            VK_Util_SetSfSizes(result, d.n - 1, o.n, d.p, o.p, m - 1, o.m());
        } else {
            VK_Util_SetSfSizes(result, o.n, d.n - 1, o.p, d.p, o.m(), m - 1);
        }
        const Side dn = sideOf(result, static_cast<short>(k + 1));
        const Side on = sideOf(result, static_cast<short>(2 - k));
        const bool exhausted = direction == 3 ? dn.n == dn.p && on.n == on.p : dn.n == dn.p;
        if (exhausted) {
            break;
        }
        // Distances near the removed knot can only grow.
        const double* Un = dn.U();
        for (int j = std::max(dn.p + 1, r - dn.p); j <= std::min(dn.n, r - s + dn.p); ++j) {
            if (Un[j] < Un[j + 1] && own.S[j] > 0 && own.Br[j] != kBlocked) {
                status = VK_NURB_TryRemoveKntSf(result, j, own.S[j], 0, dn.across,
                                                static_cast<short>(k + 1), &own.Br[j]);
            }
        }
        if (direction == 3) {
            // In the other direction only the lines the removal changed.
            Tally& other = tally[1 - k];
            const int lo = std::max(0, r - dn.p);
            const int hi = std::min(on.across, r - s);
            const double* Vn = on.U();
            for (int j = on.p + 1; j <= on.n && lo <= hi; ++j) {
                if (Vn[j] < Vn[j + 1] && other.S[j] > 0 && other.Br[j] != kBlocked) {
                    status = VK_NURB_TryRemoveKntSf(result, j, other.S[j], lo, hi,
                                                    static_cast<short>(2 - k), &other.Br[j]);
                }
            }
        }
    }
    if (result->net->lastRow < nU0 || result->net->lastCol < nV0) {
        status = VK_Util_RenewSfArrays(result, pool);
    }
    return status;
}

short VK_NURB_RemoveKntNurbSfMulti(VK_SURFACE* sf, double u, int num, double tol, short direction,
                                   int* removed, VK_SURFACE* result, vk_mem* pool) {
    if ((direction != 1 && direction != 2) || !surfaceOk(sf) || std::isnan(tol) || std::isnan(u)) {
        return 1;
    }
    *removed = 0;
    const bool rational = VK_Util_IsRationalSf(sf);
    tol = surfaceTolerance(sf, tol);
    const Side d0 = sideOf(sf, direction);
    int r, s;
    if (VK_NURB_FindSpanMult(d0.knots, d0.p, u, 1, &r, &s) != 0) {
        return 1;
    }
    const double* U0 = d0.U();
    if (!(U0[d0.p] < u && u < U0[d0.m() - d0.p]) ||
        !removableRun(U0, d0.n, d0.p, r, std::max(s, 1))) {
        num = 0;
    }
    num = std::min(num, s);
    if (result != sf && VK_UTIL_CopySf(sf, result, pool) != 0) {
        return 1;
    }
    const Side d = sideOf(result, direction);
    const int p = d.p;
    const int n = d.n;
    const int m = d.m();
    const double paramTol = 1e-5 * std::fabs(d.U()[m] - d.U()[0]);
    ScratchPool scratch;
    VK_CPOINT** Trows =
        Alloc2DCPt(d.across, 2 * std::max(result->degreeU, result->degreeV), scratch);
    if (!Trows) {
        return 1;
    }
    const PtLines T = PtLines::net(Trows, d.across + 1, true);
    const PtLines P = d.lines(result->net->rows);
    double* U = d.U();
    short status = 0;
    int t = 0;
    for (; t < num; ++t) {
        const RemovalRatios q = removalRatios(U, p, u, r, s, t);
        const int i = q.iStop;
        const bool crossed = q.jStop - i < t;
        double top, at;
        double bound = 1.0;
        double lam = 0.5;
        if (crossed) {
            if (q.computed) {
                lam = q.aLast / (q.bLast + q.aLast);
                double M1 = 1.0;
                double M2 = 1.0;
                if (VK_NURB_BasisFunMax(d.knots, i - 1, p, paramTol, &top, &at) == 0) {
                    M1 = top;
                }
                status = VK_NURB_BasisFunMax(d.knots, i, p, paramTol, &top, &at);
                if (status == 0) {
                    M2 = top;
                }
                bound = std::max(M1 * lam * q.aLast, M2 * (1.0 - lam) * (1.0 - q.alpha));
            }
        } else {
            status = VK_NURB_BasisFunMax(d.knots, i, p, paramTol, &top, &at);
            bound = status == 0 ? top : 1.0;
        }
        bool pass = true;
        for (int l = 0; pass && l <= d.across; ++l) {
            pass = removalPoints(P, l, q, T) * bound <= tol;
            if (pass && crossed) {
                blendEstimates(T, l, q, lam);
            }
            pass = pass && (!rational || weightsInWindow(T, l, q));
        }
        if (!pass) {
            break;
        }
        for (int l = 0; l <= d.across; ++l) {
            storeRemoval(P, l, q, T);
        }
        deleteKnot(U, r - t, m - t);
    }
    if (t > 0) {
        closeGap(P, r, s, p, t, n);
        if (direction == 1) {
            VK_Util_SetSfSizes(result, n - t, d.across, p, result->degreeV, m - t,
                               result->knotsV->last);
        } else {
            VK_Util_SetSfSizes(result, d.across, n - t, result->degreeU, p, result->knotsU->last,
                               m - t);
        }
    }
    *removed = t;
    return status;
}

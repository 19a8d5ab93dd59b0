// Knot removal from curves within a tolerance.
#include "curvanta/knot_removal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "curvanta/basis.h"
#include "curvanta/evaluation.h"
#include "curvanta/knot_ops.h"
#include "curvanta/records.h"
#include "curve_sets.h"
#include "record_checks.h"
#include "removal_core.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

bool curveOk(const VK_CURVE* cv) {
    return curveSizesOk(cv) && knotsSorted(cv->knots->data, cv->knots->last);
}

// The tolerance a curve's removals are measured against.
double curveTolerance(const VK_CURVE* cv, double tol) {
    if (!VK_Util_IsRationalCv(cv)) {
        return tol;
    }
    double wmin, wmax, dmin, dmax;
    VK_NURB_GetCvWeightRange(cv, &wmin, &wmax, &dmin, &dmax);
    return rationalTolerance(tol, wmin, dmax);
}

double paramTolerance(const double* U, int m) {
    return 1e-5 * std::fabs(U[m] - U[0]);
}

// One distance per interior run end (the no-distance mark elsewhere) and the
// run lengths.
template <class Distance>
void initialDistances(const double* U, int n, int p, int m, double* Br, int* S, Distance dist) {
    std::fill(Br, Br + m + 1, kNoDistance);
    std::fill(S, S + m + 1, 0);
    for (int i = p + 1; i <= n;) {
        int j = i;
        while (j < n && U[j + 1] == U[i]) {
            ++j;
        }
        if (U[j] < U[j + 1]) {
            S[j] = j - i + 1;
            Br[j] = dist(j, S[j]);
        }
        i = j + 1;
    }
}

// The error bound of a removal added to the spans it touches; false (errors
// unchanged) when a span would exceed the tolerance.
bool addError(const double* U, const FactorTable& F, double B, double tol, double* E,
              double* trial) {
    for (int q = F.first; q <= F.last; ++q) {
        if (U[q] < U[q + 1]) {
            trial[q] = B * F.F[q - F.first] + E[q];
            if (trial[q] > tol) {
                return false;
            }
        }
    }
    for (int q = F.first; q <= F.last; ++q) {
        if (U[q] < U[q + 1]) {
            E[q] = trial[q];
        }
    }
    return true;
}

// Bookkeeping after the knot at r left: the two spans around it are one,
// whose error is the larger of theirs (also when the knot was multiple: the
// span after it moves down onto the empty one), and the entries above r move
// down.
void shiftDistances(int r, int m, double* Br, double* E) {
    E[r - 1] = std::max(E[r - 1], E[r]);
    std::copy(Br + r + 1, Br + m + 1, Br + r);
    std::copy(E + r + 1, E + m + 1, E + r);
    Br[m] = kNoDistance;
    E[m] = 0.0;
}

// A multiple knot's run ends one place earlier; the entries above r move down.
void shiftRuns(int r, int s, int m, int* S) {
    if (s > 1) {
        S[r - 1] = S[r] - 1;
    }
    std::copy(S + r + 1, S + m + 1, S + r);
    S[m] = 0;
}

} // namespace

short VK_NURB_TryRemoveKnt(const VK_CURVE* cv, int r, int s, double* distance) {
    if (!curveOk(cv) || !removableRun(cv->knots->data, cv->cpts->last, cv->degree, r, s)) {
        return 1;
    }
    const int p = cv->degree;
    VK_CPOINT* T = Alloc1DCPt(2 * p, nullptr);
    if (!T) {
        return 1;
    }
    const RemovalRatios q = removalRatios(cv->knots->data, p, cv->knots->data[r], r, s, 0);
    *distance = removalPoints(PtLines::single(cv->cpts->data), 0, q, PtLines::single(T));
    Free1DCPt(T, nullptr);
    return 0;
}

short VK_NURB_RemoveKntNurbCv(VK_CURVE* cv, double tol, VK_CURVE* result, vk_mem* pool) {
    if (!curveOk(cv) || std::isnan(tol)) {
        return 1;
    }
    int n = cv->cpts->last;
    const int p = cv->degree;
    int m = cv->knots->last;
    const int nStart = n;
    const bool rational = VK_Util_IsRationalCv(cv);
    tol = curveTolerance(cv, tol);
    const double paramTol = paramTolerance(cv->knots->data, m);
    if (result != cv && VK_Util_SetupCv(result, n, p, m, pool) != 0) {
        return 1;
    }
    ScratchPool scratch;
    VK_CPOINT* Tdata = Alloc1DCPt(2 * p, scratch);
    double* Br = Alloc1DReal(m, scratch);
    int* S = Alloc1DInt(m, scratch);
    double* E = Alloc1DReal(m, scratch);
    double* trial = Alloc1DReal(m, scratch);
    if (!Tdata || !Br || !S || !E || !trial || VK_Util_CvCopy(cv, result, pool) != 0) {
        return 1;
    }
    const PtLines T = PtLines::single(Tdata);
    std::fill(E, E + m + 1, 0.0);
    double* U = result->knots->data;
    short status = 0;
    auto distance = [&](int k, int s) {
        double d = kNoDistance;
        status = VK_NURB_TryRemoveKnt(result, k, s, &d);
        return d;
    };
    initialDistances(U, n, p, m, Br, S, distance);
    while (n > p) {
        const int r = smallestDistance(Br, p, m);
        if (r < 0 || isMark(Br[r])) {
            break;
        }
        const int s = S[r];
        const double B = Br[r];
        const FactorTable F = factorTable(result->knots, p, r, s, paramTol);
        status = F.status;
        if (!addError(U, F, B, tol, E, trial)) {
            Br[r] = kBlocked;
            continue;
        }
        const PtLines P = PtLines::single(result->cpts->data);
        const RemovalRatios q = removalRatios(U, p, U[r], r, s, 0);
        removalPoints(P, 0, q, T);
        if (rational && !weightsInWindow(T, 0, q)) {
            Br[r] = kBlocked;
            continue;
        }
        if ((p + s) % 2 == 1) {
            blendEstimates(T, 0, q, F.lam);
        }
        storeRemoval(P, 0, q, T);
        closeGap(P, r, s, p, 1, n);
        deleteKnot(U, r, m);
        shiftDistances(r, m, Br, E);
        shiftRuns(r, s, m, S);
        --n;
        --m;
        VK_Util_SetCvSizes(result, n, p, m);
        if (n == p) {
            break;
        }
        for (int k = std::max(p + 1, r - p); k <= std::min(n, r - s + p); ++k) {
            if (U[k] < U[k + 1] && Br[k] != kBlocked && S[k] > 0) {
                Br[k] = distance(k, S[k]);
            }
        }
    }
    if (n < nStart) {
        status = VK_Util_RenewCvArrays(result, pool);
    }
    return status;
}

short VK_NURB_RemoveMultiKntNurbCv(VK_CURVE* cv, double u, int num, double tol, int* removed,
                                   VK_CURVE* result, vk_mem* pool) {
    if (!curveOk(cv) || std::isnan(tol) || std::isnan(u)) {
        return 1;
    }
    const int n = cv->cpts->last;
    const int p = cv->degree;
    const int m = cv->knots->last;
    const bool rational = VK_Util_IsRationalCv(cv);
    tol = curveTolerance(cv, tol);
    const double paramTol = paramTolerance(cv->knots->data, m);
    *removed = 0;
    int r, s;
    if (VK_NURB_FindSpanMult(cv->knots, p, u, 1, &r, &s) != 0) {
        return 1;
    }
    const double* U0 = cv->knots->data;
    // Only interior knots are removed; their run ends at the span.
    if (!(U0[p] < u && u < U0[m - p]) || s == 0) {
        num = 0;
    }
    num = std::min(num, s);
    if (!removableRun(U0, n, p, r, std::max(s, 1))) {
        num = 0;
    }
    if (result != cv && VK_Util_CvCopy(cv, result, pool) != 0) {
        return 1;
    }
    ScratchPool scratch;
    VK_CPOINT* Tdata = Alloc1DCPt(2 * p, scratch);
    if (!Tdata) {
        return 1;
    }
    const PtLines T = PtLines::single(Tdata);
    const PtLines P = PtLines::single(result->cpts->data);
    double* U = result->knots->data;
    short status = 0;
    int t = 0;
    for (; t < num; ++t) {
        const RemovalRatios q = removalRatios(U, p, u, r, s, t);
        const double d = removalPoints(P, 0, q, T);
        const int i = q.iStop;
        double bound;
        double top, at;
        if (q.jStop - i < t) {
            const double lam = q.aLast / (q.bLast + q.aLast);
            double M1 = 1.0;
            double M2 = 1.0;
            if (VK_NURB_BasisFunMax(result->knots, i - 1, p, paramTol, &top, &at) == 0) {
                M1 = top;
            }
            status = VK_NURB_BasisFunMax(result->knots, i, p, paramTol, &top, &at);
            if (status == 0) {
                M2 = top;
            }
            bound = std::max(M1 * lam * q.aLast, M2 * (1.0 - lam) * (1.0 - q.alpha));
            if (bound * d > tol) {
                break;
            }
            blendEstimates(T, 0, q, lam);
        } else {
            status = VK_NURB_BasisFunMax(result->knots, i, p, paramTol, &top, &at);
            bound = status == 0 ? top : 1.0;
            if (bound * d > tol) {
                break;
            }
        }
        if (rational && !weightsInWindow(T, 0, q)) {
            break;
        }
        storeRemoval(P, 0, q, T);
        deleteKnot(U, r - t, m - t);
    }
    if (t > 0) {
        closeGap(P, r, s, p, t, n);
        VK_Util_SetCvSizes(result, n - t, p, m - t);
    }
    *removed = t;
    return status;
}

short VK_NURB_UnifyCvsTol(VK_CURVE** curves, int c, double tol, vk_mem* pool) {
    if (VK_NURB_MakeCvsCompatible(curves, c, pool) != 0) {
        return 1;
    }
    if (!(tol >= 1e-12)) {
        return 0;
    }
    int n = curves[c]->cpts->last;
    const int p = curves[c]->degree;
    int m = curves[c]->knots->last;
    const int nStart = n;
    const bool rational = VK_Util_IsRationalCv(curves[0]);
    if (rational) {
        double smallestTol = tol;
        for (int i = 0; i <= c; ++i) {
            smallestTol = std::min(smallestTol, curveTolerance(curves[i], tol));
        }
        tol = smallestTol;
    }
    const double paramTol = paramTolerance(curves[c]->knots->data, m);
    ScratchPool scratch;
    VK_CPOINT** Tdata = Alloc2DCPt(c, 2 * p, scratch);
    double** Br = Alloc2DReal(c, m, scratch);
    double** E = Alloc2DReal(c, m, scratch);
    double** trial = Alloc2DReal(c, m, scratch);
    int* S = Alloc1DInt(m, scratch);
    double* BS = Alloc1DReal(c, scratch);
    if (!Tdata || !Br || !E || !trial || !S || !BS) {
        return 1;
    }
    short status = 0;
    for (int i = 0; i <= c; ++i) {
        std::fill(E[i], E[i] + m + 1, 0.0);
        initialDistances(curves[c]->knots->data, n, p, m, Br[i], S, [&](int k, int s) {
            double d = kNoDistance;
            status = VK_NURB_TryRemoveKnt(curves[i], k, s, &d);
            return d;
        });
    }
    while (n > p) {
        const double* U = curves[c]->knots->data;
        int r = -1;
        double best = kNoDistance;
        for (int k = p + 1; k <= m - p - 1; ++k) {
            if (isMark(Br[0][k])) {
                continue;
            }
            double score = 0.0;
            for (int i = 0; i <= c; ++i) {
                score += Br[i][k];
            }
            if (score < best) {
                best = score;
                r = k;
            }
        }
        if (r < 0) {
            break;
        }
        const int s = S[r];
        for (int i = 0; i <= c; ++i) {
            BS[i] = Br[i][r];
        }
        const FactorTable F = factorTable(curves[c]->knots, p, r, s, paramTol);
        status = F.status;
        auto block = [&] {
            for (int i = 0; i <= c; ++i) {
                Br[i][r] = kBlocked;
            }
        };
        bool within = true;
        for (int q = F.first; within && q <= F.last; ++q) {
            for (int i = 0; within && i <= c; ++i) {
                if (U[q] < U[q + 1]) {
                    trial[i][q] = BS[i] * F.F[q - F.first] + E[i][q];
                    within = trial[i][q] <= tol;
                }
            }
        }
        if (!within) {
            block();
            continue;
        }
        for (int q = F.first; q <= F.last; ++q) {
            for (int i = 0; i <= c && U[q] < U[q + 1]; ++i) {
                E[i][q] = trial[i][q];
            }
        }
        const RemovalRatios q = removalRatios(U, p, U[r], r, s, 0);
        bool windowOk = true;
        for (int i = 0; i <= c; ++i) {
            const PtLines Ti = PtLines::single(Tdata[i]);
            removalPoints(PtLines::single(curves[i]->cpts->data), 0, q, Ti);
            windowOk = windowOk && (!rational || weightsInWindow(Ti, 0, q));
        }
        if (!windowOk) {
            block();
            continue;
        }
        // Every curve passed: all of them lose the knot.
        for (int i = 0; i <= c; ++i) {
            const PtLines P = PtLines::single(curves[i]->cpts->data);
            const PtLines Ti = PtLines::single(Tdata[i]);
            if ((p + s) % 2 == 1) {
                blendEstimates(Ti, 0, q, F.lam);
            }
            storeRemoval(P, 0, q, Ti);
            closeGap(P, r, s, p, 1, n);
            deleteKnot(curves[i]->knots->data, r, m);
            VK_Util_SetCvSizes(curves[i], n - 1, p, m - 1);
            shiftDistances(r, m, Br[i], E[i]);
        }
        shiftRuns(r, s, m, S);
        --n;
        --m;
        if (n == p) {
            break;
        }
        const double* Un = curves[c]->knots->data;
        for (int k = std::max(p + 1, r - p); k <= std::min(n, r - s + p); ++k) {
            if (!(Un[k] < Un[k + 1]) || S[k] == 0) {
                continue;
            }
            for (int i = 0; i <= c; ++i) {
                if (Br[i][k] != kBlocked) {
                    status = VK_NURB_TryRemoveKnt(curves[i], k, S[k], &Br[i][k]);
                }
            }
        }
    }
    if (n < nStart) {
        for (int i = 0; i <= c; ++i) {
            status = VK_Util_RenewCvArrays(curves[i], pool);
            if (status != 0) {
                break;
            }
        }
    }
    return status;
}

short VK_NURB_MakeCvsCompatibleRm(VK_CURVE** curves, int c, double tol, vk_mem* pool) {
    if (c < 0 || std::isnan(tol)) {
        return 1;
    }
    for (int i = 0; i <= c; ++i) {
        if (!curveOk(curves[i])) {
            return 1;
        }
    }
    VK_Util_UnifyCvKinds(curves, c);
    double f0, l0;
    VK_Util_GetCvParamRange(curves[0], &f0, &l0);
    bool remap = false;
    double e = l0;
    for (int i = 0; i <= c; ++i) {
        double f, l;
        VK_Util_GetCvParamRange(curves[i], &f, &l);
        remap = remap || std::fabs(f - f0) > tol || std::fabs(l - l0) > tol;
        e = std::min(e, l);
    }
    if (remap) {
        for (int i = 0; i <= c; ++i) {
            if (VK_Util_ReparamCvKnots(curves[i], {0.0, 1.0}) != 0) {
                return 1;
            }
        }
        e = 1.0;
    }
    if (raiseToCommonDegree(curves, c, pool) != 0) {
        return 1;
    }
    const int q = curves[0]->degree;
    // A last interior knot within the tolerance of the common end would be
    // merged with it: it goes first, stopped only by the weight window.
    for (int i = 0; i <= c; ++i) {
        const int m = curves[i]->knots->last;
        const double w = curves[i]->knots->data[m - q - 1];
        if (e - w > tol) {
            continue;
        }
        int removed;
        if (m == 2 * q + 1 || VK_NURB_RemoveMultiKntNurbCv(curves[i], w, q, DBL_MAX, &removed,
                                                           curves[i], pool) != 0) {
            return 1;
        }
    }
    return refineToCommonKnots(curves, c, true, tol, pool);
}

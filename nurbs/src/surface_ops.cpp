// Knot and degree operations on surfaces, one parameter direction at a time:
// every column (direction 1, u) or row (direction 2, v) of the net is a curve
// of that direction, and all of them go through one knot computation.
#include <algorithm>
#include <cmath>

#include "basis_core.h"
#include "curvanta/basis.h"
#include "curvanta/bezier.h"
#include "curvanta/evaluation.h"
#include "curvanta/knot_ops.h"
#include "curvanta/knot_removal.h"
#include "curvanta/matrix.h"
#include "curvanta/records.h"
#include "knot_lines.h"
#include "record_checks.h"
#include "record_output.h"
#include "scratch.h"
#include "surface_sides.h"

using namespace curvanta::detail;

namespace {

using Direction = SurfaceSide;

Direction dirOf(const VK_SURFACE* sf, short direction) {
    return sideOf(sf, direction);
}

bool directionOf(const VK_SURFACE* sf, short direction, Direction* d) {
    if (direction != 1 && direction != 2) {
        return false;
    }
    *d = sideOf(sf, direction);
    return true;
}

// Prepares a result surface whose size changes in one direction only: last
// index n, degree p and last knot index m there, the other direction kept.
bool prepareAlong(RecordOutput<VK_SURFACE>& out, const VK_SURFACE* sf, short direction, int n,
                  int p, int m) {
    const VK_ARRAY2D<VK_CPOINT>* net = sf->net;
    if (direction == 1) {
        return out.prepare(n, net->lastCol, p, sf->degreeV, m, sf->knotsV->last);
    }
    return out.prepare(net->lastRow, n, sf->degreeU, p, sf->knotsU->last, m);
}

// The knot vector of the other direction copied into the result.
void copyOtherKnots(const double* other, int last, const VK_SURFACE* result, short direction) {
    double* dst = direction == 1 ? result->knotsV->data : result->knotsU->data;
    std::copy(other, other + last + 1, dst);
}

short copySurface(VK_SURFACE* sf, VK_SURFACE* result, vk_mem* inPlacePool, vk_mem* resultPool) {
    const VK_ARRAY2D<VK_CPOINT>* net = sf->net;
    VK_CPOINT** rows = net->rows;
    const double* U = sf->knotsU->data;
    const double* V = sf->knotsV->data;
    const int nU = net->lastRow;
    const int nV = net->lastCol;
    const int mU = sf->knotsU->last;
    const int mV = sf->knotsV->last;
    RecordOutput<VK_SURFACE> out(sf, result, inPlacePool, resultPool);
    if (!out.prepare(nU, nV, sf->degreeU, sf->degreeV, mU, mV)) {
        return 1;
    }
    for (int i = 0; i <= nU; ++i) {
        std::copy(rows[i], rows[i] + nV + 1, result->net->rows[i]);
    }
    std::copy(U, U + mU + 1, result->knotsU->data);
    std::copy(V, V + mV + 1, result->knotsV->data);
    out.commit();
    return 0;
}

// Refinement of one direction with the knots X[0..r].
short refineAlong(VK_SURFACE* sf, const double* X, int r, short direction, VK_SURFACE* result,
                  vk_mem* inPlacePool, vk_mem* resultPool) {
    Direction d;
    if (!surfaceOk(sf) || !directionOf(sf, direction, &d)) {
        return 1;
    }
    const double* U = d.U();
    const int m = d.m();
    int a, b;
    if (r < 0 || !knotsSorted(X, r) || X[0] < U[d.p] || X[r] > U[m - d.p] ||
        !findSpan(U, m, d.p, X[0], 1, &a) || !findSpan(U, m, d.p, X[r], 1, &b)) {
        return 1;
    }
    ++b;
    const PtLines P = d.lines(sf->net->rows);
    const VK_ARRAY1D<double>* other = direction == 1 ? sf->knotsV : sf->knotsU;
    const double* otherKnots = other->data;
    const int otherLast = other->last;
    RecordOutput<VK_SURFACE> out(sf, result, inPlacePool, resultPool);
    if (!prepareAlong(out, sf, direction, d.n + r + 1, d.p, m + r + 1)) {
        return 1;
    }
    const Direction rd = dirOf(result, direction);
    refineLines(P, d.n, d.p, U, m, X, r, a, b, rd.lines(result->net->rows), rd.U());
    copyOtherKnots(otherKnots, otherLast, result, direction);
    out.commit();
    return 0;
}

// Span and multiplicity for the extraction, with the end of the range taken
// as the last knot.
bool extractSpan(const VK_ARRAY1D<double>* knots, int p, double u, bool end, int* span, int* mult) {
    if (VK_NURB_FindSpanMult(knots, p, u, 1, span, mult) != 0) {
        return false;
    }
    if (end && u == knots->data[knots->last - p]) {
        *span = knots->last;
        *mult = p + 1;
    }
    return *mult <= p + 1;
}

// The control points of the other record, with weight 1 where it has none,
// when exactly one of the two joined surfaces is rational.
VK_CPOINT joinPoint(const VK_CPOINT& P, bool giveWeight) {
    VK_CPOINT Q = P;
    if (giveWeight && Q.w == VK_NO_WEIGHT) {
        Q.w = 1.0;
    }
    return Q;
}

// Whether two knot vectors agree up to a linear map of their ranges.
bool sameKnotsUpToRange(const VK_ARRAY1D<double>* a, const VK_ARRAY1D<double>* b) {
    if (a->last != b->last) {
        return false;
    }
    const double* x = a->data;
    const double* y = b->data;
    const int m = a->last;
    const double wx = x[m] - x[0];
    const double wy = y[m] - y[0];
    for (int i = 0; i <= m; ++i) {
        const double s = (x[i] - x[0]) / wx;
        const double t = (y[i] - y[0]) / wy;
        if (!(std::fabs(s - t) <= 1e-9)) {
            return false;
        }
    }
    return true;
}

} // namespace

short VK_NURB_ExtractIsoCvNurbSf(const VK_SURFACE* sf, double t, short direction, VK_CURVE* result,
                                 vk_mem* pool) {
    // The curve along one direction runs through the points that every line
    // of the other direction gives at t.
    Direction along, across;
    if (!surfaceOk(sf) || std::isnan(t) || !directionOf(sf, direction, &along) ||
        !directionOf(sf, direction == 1 ? 2 : 1, &across)) {
        return 1;
    }
    const double* V = across.U();
    const int mV = across.m();
    const int q = across.p;
    t = std::clamp(t, V[q], V[mV - q]);
    int k, s;
    if (VK_NURB_FindSpanMult(across.knots, q, t, 1, &k, &s) != 0 || s > q + 1) {
        return 1;
    }
    const PtLines lines = across.lines(sf->net->rows);
    ScratchPool scratch;
    const PtLines D = lines.scratch(q + 1, scratch);
    if (!D.ok() || VK_Util_SetupCv(result, along.n, along.p, along.knots->last, pool) != 0) {
        return 1;
    }
    std::copy(along.U(), along.U() + along.knots->last + 1, result->knots->data);
    VK_CPOINT* out = result->cpts->data;
    if (t == V[q] || t == V[mV - q]) {
        const int j = t == V[q] ? 0 : across.n;
        for (int l = 0; l <= along.n; ++l) {
            out[l] = lines.at(l, j);
        }
        return 0;
    }
    const int kept = std::max(q - s, 0);
    for (int j = 0; j <= kept; ++j) {
        D.copy(j, lines, k - q + j);
    }
    insertKeepingRight(D, q, V, t, k, s);
    for (int l = 0; l <= along.n; ++l) {
        out[l] = D.at(l, 0);
    }
    return 0;
}

short VK_NURB_ElevateDegNurbSf(VK_SURFACE* sf, int t, short direction, VK_SURFACE* result,
                               vk_mem* inPlacePool, vk_mem* resultPool) {
    Direction d;
    if (t < 0 || !surfaceOk(sf) || !directionOf(sf, direction, &d) || t > VK_MAX_DEGREE - d.p) {
        return 1;
    }
    if (t == 0) {
        return copySurface(sf, result, inPlacePool, resultPool);
    }
    const double* U = d.U();
    const int m = d.m();
    if (d.p < 1 || !clampedKnots(U, m, d.p, d.p)) {
        return 1;
    }
    int s;
    VK_NURB_CountSpans(d.knots, d.p, &s);
    ScratchPool scratch;
    rmatrix E;
    VK_Util_InitRMat(&E);
    if (VK_NURB_BezElevCoefs(d.p, t, &E, scratch) != 0) {
        return 1;
    }
    const PtLines P = d.lines(sf->net->rows);
    const VK_ARRAY1D<double>* other = direction == 1 ? sf->knotsV : sf->knotsU;
    const double* otherKnots = other->data;
    const int otherLast = other->last;
    RecordOutput<VK_SURFACE> out(sf, result, inPlacePool, resultPool);
    if (!prepareAlong(out, sf, direction, elevatedLast(d.n, t, s), d.p + t, m + t * (s + 1))) {
        return 1;
    }
    const Direction rd = dirOf(result, direction);
    if (!elevateLines(P, d.p, U, m, t, &E, rd.lines(result->net->rows), rd.U(), scratch)) {
        return 1;
    }
    copyOtherKnots(otherKnots, otherLast, result, direction);
    out.commit();
    return 0;
}

short VK_NURB_InsertKntNurbSf(VK_SURFACE* sf, double u, int r, short direction, VK_SURFACE* result,
                              vk_mem* inPlacePool, vk_mem* resultPool) {
    Direction d;
    if (r < 0 || std::isnan(u) || !surfaceOk(sf) || !directionOf(sf, direction, &d)) {
        return 1;
    }
    u = std::clamp(u, d.U()[d.p], d.U()[d.m() - d.p]);
    int k, s;
    if (VK_NURB_FindSpanMult(d.knots, d.p, u, 1, &k, &s) != 0 || r > d.p - s) {
        return 1;
    }
    if (r == 0) {
        return copySurface(sf, result, inPlacePool, resultPool);
    }
    ScratchPool scratch;
    double* X = Alloc1DReal(r - 1, scratch);
    if (!X) {
        return 1;
    }
    std::fill(X, X + r, u);
    return refineAlong(sf, X, r - 1, direction, result, inPlacePool, resultPool);
}

short VK_NURB_RefineNurbSfWKnt(VK_SURFACE* sf, const VK_ARRAY1D<double>* X, short direction,
                               VK_SURFACE* result, vk_mem* inPlacePool, vk_mem* resultPool) {
    if (!X || !X->data || X->last < 0) {
        return 1;
    }
    return refineAlong(sf, X->data, X->last, direction, result, inPlacePool, resultPool);
}

short VK_NURB_ExtractSegNurbSf(VK_SURFACE* sf, double ua, double ub, double va, double vb,
                               VK_SURFACE* result, vk_mem* inPlacePool, vk_mem* resultPool) {
    if (!surfaceOk(sf) || std::isnan(ua) || std::isnan(ub) || std::isnan(va) || std::isnan(vb)) {
        return 1;
    }
    const int p = sf->degreeU;
    const int q = sf->degreeV;
    const double* U = sf->knotsU->data;
    const double* V = sf->knotsV->data;
    const int mU = sf->knotsU->last;
    const int mV = sf->knotsV->last;
    const int nV = sf->net->lastCol;
    ua = std::clamp(ua, U[p], U[mU - p]);
    ub = std::clamp(ub, U[p], U[mU - p]);
    va = std::clamp(va, V[q], V[mV - q]);
    vb = std::clamp(vb, V[q], V[mV - q]);
    int a, s1, b, s2, c, t1, d, t2;
    if (!(ub > ua) || !(vb > va) || !extractSpan(sf->knotsU, p, ua, false, &a, &s1) ||
        !extractSpan(sf->knotsU, p, ub, true, &b, &s2) ||
        !extractSpan(sf->knotsV, q, va, false, &c, &t1) ||
        !extractSpan(sf->knotsV, q, vb, true, &d, &t2)) {
        return 1;
    }
    const int rowsU = b - s2 - a + p;
    const int colsV = d - t2 - c + q;
    ScratchPool scratch;
    VK_CPOINT** mid = Alloc2DCPt(rowsU, nV, scratch);
    if (!mid) {
        return 1;
    }
    extractLines(PtLines::net(sf->net->rows, nV + 1, false), p, U, ua, ub, a, s1, b, s2,
                 PtLines::net(mid, nV + 1, false));
    RecordOutput<VK_SURFACE> out(sf, result, inPlacePool, resultPool);
    if (!out.prepare(rowsU, colsV, p, q, 2 * p + b - s2 - a + 1, 2 * q + d - t2 - c + 1)) {
        return 1;
    }
    extractLines(PtLines::net(mid, rowsU + 1, true), q, V, va, vb, c, t1, d, t2,
                 PtLines::net(result->net->rows, rowsU + 1, true));
    extractKnots(U, p, ua, ub, a, b, s2, result->knotsU->data);
    extractKnots(V, q, va, vb, c, d, t2, result->knotsV->data);
    out.commit();
    return 0;
}

short VK_NURB_JoinSfAtCommon(VK_SURFACE* A, VK_SURFACE* B, short direction, double tol,
                             VK_SURFACE* result, vk_mem* pool) {
    Direction da, db;
    if (!surfaceOk(A) || !surfaceOk(B) || !directionOf(A, direction, &da) ||
        !directionOf(B, direction, &db)) {
        return 1;
    }
    const short otherDir = direction == 1 ? 2 : 1;
    const Direction oa = dirOf(A, otherDir);
    const Direction ob = dirOf(B, otherDir);
    if (da.across != db.across || oa.p != ob.p) {
        return 1;
    }
    const bool ratA = VK_Util_IsRationalSf(A);
    const bool ratB = VK_Util_IsRationalSf(B);
    const bool mixed = ratA != ratB;
    // The two boundaries must be one curve: the same knots across the joint
    // (up to their range) and control points within the tolerance.
    if (!sameKnotsUpToRange(oa.knots, ob.knots)) {
        return 1;
    }
    {
        const PtLines la = da.lines(A->net->rows);
        const PtLines lb = db.lines(B->net->rows);
        for (int l = 0; l <= da.across; ++l) {
            const VK_POINT pa = toPoint(la.at(l, da.n));
            const VK_POINT pb = toPoint(lb.at(l, 0));
            if (!(distance(pa, pb) <= tol)) {
                return 1;
            }
        }
    }
    // The lower degree is raised to the higher one in a copy.
    ScratchPool scratch;
    VK_SURFACE* sa = A;
    VK_SURFACE* sb = B;
    if (da.p != db.p) {
        VK_SURFACE** low = da.p < db.p ? &sa : &sb;
        VK_SURFACE* raised = AllocSfStruct(scratch);
        if (!raised || VK_NURB_ElevateDegNurbSf(*low, std::abs(da.p - db.p), direction, raised,
                                                scratch, scratch) != 0) {
            return 1;
        }
        *low = raised;
    }
    da = dirOf(sa, direction);
    db = dirOf(sb, direction);
    const int p = da.p;
    const int nA = da.n;
    const int nB = db.n;
    const int mA = da.m();
    const int mB = db.m();
    const int across = da.across;
    // What the result is built from stays readable while it gets new arrays.
    const PtLines la = da.lines(sa->net->rows);
    const PtLines lb = db.lines(sb->net->rows);
    const double* UA = da.U();
    const double* UB = db.U();
    const double* VA = oa.U();
    const int mV = oa.m();
    const int q = oa.p;
    const int lastAlong = nA + nB;
    const int lastKnot = nA + nB + p + 1;
    // A result that is A or B gets fresh arrays and gives the old ones back at
    // the end; the arrays of the other input stay where they are.
    const bool inPlace = result == A || result == B;
    RecordOutput<VK_SURFACE> out(inPlace ? result : A, result, pool, pool);
    const bool prepared = direction == 1 ? out.prepare(lastAlong, across, p, q, lastKnot, mV)
                                         : out.prepare(across, lastAlong, q, p, mV, lastKnot);
    if (!prepared) {
        return 1;
    }
    const Direction dr = dirOf(result, direction);
    const Direction orr = dirOf(result, otherDir);
    const PtLines lr = dr.lines(result->net->rows);
    std::copy(VA, VA + mV + 1, orr.U());
    double* UR = dr.U();
    std::copy(UA, UA + mA, UR);
    const double shift = UA[mA] - UB[0];
    for (int k = p + 1; k <= mB; ++k) {
        UR[mA + k - p - 1] = UB[k] + shift;
    }
    for (int l = 0; l <= across; ++l) {
        for (int i = 0; i < nA; ++i) {
            lr.at(l, i) = joinPoint(la.at(l, i), mixed);
        }
        lr.at(l, nA) =
            linComb2(0.5, joinPoint(la.at(l, nA), mixed), 0.5, joinPoint(lb.at(l, 0), mixed));
        for (int i = 1; i <= nB; ++i) {
            lr.at(l, nA + i) = joinPoint(lb.at(l, i), mixed);
        }
    }
    // A's knots are freed by the commit when the result is A.
    const double joint = UA[mA];
    out.commit();
    // The joint knot goes where the tolerance allows; the joined surface is
    // valid either way.
    int removed;
    VK_NURB_RemoveKntNurbSfMulti(result, joint, p, tol, direction, &removed, result, pool);
    return 0;
}

short VK_NURB_MakeSfsCompatible(VK_SURFACE** surfaces, int c, vk_mem* pool) {
    if (c < 0) {
        return 1;
    }
    for (int i = 0; i <= c; ++i) {
        if (!surfaceOk(surfaces[i])) {
            return 1;
        }
    }
    VK_Util_UnifySfRational(surfaces, c);
    double u0, u1, v0, v1;
    VK_Util_GetSfParamRange(surfaces[0], &u0, &u1, &v0, &v1);
    bool uDiffers = false;
    bool vDiffers = false;
    for (int i = 1; i <= c; ++i) {
        double a0, a1, b0, b1;
        VK_Util_GetSfParamRange(surfaces[i], &a0, &a1, &b0, &b1);
        uDiffers = uDiffers || a0 != u0 || a1 != u1;
        vDiffers = vDiffers || b0 != v0 || b1 != v1;
    }
    for (int i = 0; (uDiffers || vDiffers) && i <= c; ++i) {
        short status;
        if (uDiffers && vDiffers) {
            status = VK_Util_ReparamSfKnots(surfaces[i], {0.0, 1.0, 0.0, 1.0}, 3);
        } else if (uDiffers) {
            status = VK_NURB_MatchSfParamRange(surfaces[i], 0.0, 1.0, v0, v1);
        } else {
            status = VK_NURB_MatchSfParamRange(surfaces[i], u0, u1, 0.0, 1.0);
        }
        if (status != 0) {
            return 1;
        }
    }
    int p = 0;
    int q = 0;
    for (int i = 0; i <= c; ++i) {
        p = std::max(p, surfaces[i]->degreeU);
        q = std::max(q, surfaces[i]->degreeV);
    }
    for (int i = 0; i <= c; ++i) {
        VK_SURFACE* sf = surfaces[i];
        if ((p > sf->degreeU &&
             VK_NURB_ElevateDegNurbSf(sf, p - sf->degreeU, 1, sf, pool, pool) != 0) ||
            (q > sf->degreeV &&
             VK_NURB_ElevateDegNurbSf(sf, q - sf->degreeV, 2, sf, pool, pool) != 0)) {
            return 1;
        }
    }
    ScratchPool scratch;
    VK_ARRAY1D<double>** knotsU = Alloc1DPtRealRec(c, scratch);
    VK_ARRAY1D<double>** knotsV = Alloc1DPtRealRec(c, scratch);
    if (!knotsU || !knotsV) {
        return 1;
    }
    for (int i = 0; i <= c; ++i) {
        knotsU[i] = surfaces[i]->knotsU;
        knotsV[i] = surfaces[i]->knotsV;
    }
    VK_ARRAY1D<double>** listsU;
    VK_ARRAY1D<double>** listsV;
    if (VK_NURB_UnionKnots(knotsU, c, &listsU, scratch) != 0 ||
        VK_NURB_UnionKnots(knotsV, c, &listsV, scratch) != 0) {
        return 1;
    }
    for (int i = 0; i <= c; ++i) {
        VK_SURFACE* sf = surfaces[i];
        if ((listsU[i]->last >= 0 &&
             VK_NURB_RefineNurbSfWKnt(sf, listsU[i], 1, sf, pool, pool) != 0) ||
            (listsV[i]->last >= 0 &&
             VK_NURB_RefineNurbSfWKnt(sf, listsV[i], 2, sf, pool, pool) != 0)) {
            return 1;
        }
    }
    return 0;
}

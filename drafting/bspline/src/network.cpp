/*
 * Fills the cells of a curve network with bicubic patches. For each cell, opposite edge pieces are
 * swept along the other two: place moves, scales and turns both sections onto the rails, and the
 * blend mixes the copy fixed to one rail into the copy fixed to the other. This is done for both
 * families, and the sampled points, cross-boundary slopes and corner twists go to a cubic fit,
 * giving two patches and their average. The whole calculation is in homogeneous coordinates, with
 * weights matched to the rails. The public functions run their bodies inside detail::Guarded.
 */
#include "pncurves/network.h"

#include "guard.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "pncurves/derivatives.h"
#include "pncurves/inquiry.h"
#include "pncurves/interpolation.h"
#include "pncurves/matrix.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double k1Degree = 0.017453292519943295;
constexpr double k179Degrees = 3.12413936106985;
constexpr double kHalfDegree = 0.008726646259971648;

struct EndPoint {
    SsPOINT p;
    SsPOINT tangent;
};

// Evaluates both ends of the parameter range. Fails when a tangent does not come out finite,
// because the turns in place are computed from these directions.
bool endsOf(const CURVE* c, EndPoint* start, EndPoint* end) {
    SsPOINT D[2];
    if (bsp_cvdif(c, c->knot[c->k - 1], 1, D) == 2)
        return false;
    start->p = D[0];
    start->tangent = unitvec(D[1]);
    if (bsp_cvdif(c, c->knot[c->n], 1, D) == 2)
        return false;
    end->p = D[0];
    end->tangent = unitvec(D[1]);
    return std::isfinite(magvec(start->tangent)) && std::isfinite(magvec(end->tangent));
}

SsPOINT pointAt(const CURVE* c, double t) {
    SsPOINT D[1];
    bsp_cvdif(c, t, 0, D);
    return D[0];
}

// Returns the weighted coordinates along with w, which the sweeps need to match a section's weight
// to the rail's.
SsCONTROL homogeneousAt(const CURVE* c, double t) {
    SsCONTROL W[1];
    bsp_cvdif4d(c->n, c->k, c->knot, c->control, t, 0, W);
    return W[0];
}

// A view of the control points P on c's knots.
CURVE onKnots(const CURVE* c, SsCONTROL* P) {
    // Knots and control points are borrowed, so the view is valid only while c and P both live.
    return {c->n, c->k, c->knot, P, c->form, 0};
}

// The turn from T1 to T2: about T1 x T2 between 1 and 179 degrees, about the
// rail's binormal beyond (nothing when the rail is straight there).
bool turn(SsPOINT T1, SsPOINT T2, const CURVE* rail, double t, double* alpha, SsPOINT* axis) {
    *alpha = angvec(T1, T2);
    // Close to 180 degrees the cross product of the tangents nearly vanishes and gives no
    // dependable axis, so the axis comes from the rail.
    if (*alpha > k179Degrees) {
        SsPOINT p, tangent, normal, binormal;
        double curvature;
        if (!bsp_cvgeometry(rail, t, &p, &tangent, &normal, &binormal, &curvature))
            return false;
        *axis = binormal;
        return true;
    }
    // Below one degree the cross product is just as poor an axis, and the sections are left as
    // they are.
    if (*alpha < k1Degree)
        return false;
    *axis = unitvec(cross(T1, T2));
    return true;
}

// The angle that turns the principal normal of a into that of b about b's
// tangent, in (-pi, pi]; false when either has no normal there.
bool twistBetween(const CURVE* a, double ta, const CURVE* b, double tb, double* beta,
                  SsPOINT* tangent) {
    SsPOINT p, ta_, na, ba, nb, bb;
    double ka, kb;
    if (!bsp_cvgeometry(a, ta, &p, &ta_, &na, &ba, &ka))
        return false;
    if (!bsp_cvgeometry(b, tb, &p, tangent, &nb, &bb, &kb))
        return false;
    if (!project_angle(*tangent, na, nb, beta))
        return false;
    // Together with the fold below this leaves an angle between -90 and 90 degrees: 170 becomes
    // -10, while 190 first becomes -170 and then 10.
    if (*beta > kPi)
        *beta -= 2 * kPi;
    // Principal normals that point more than a right angle apart belong to
    // sections bending to opposite sides, not to a twist: what lines up is
    // the normal's line, or two curves of one plane would be turned out of it.
    if (*beta > 0.5 * kPi)
        *beta -= kPi;
    else if (*beta < -0.5 * kPi)
        *beta += kPi;
    return true;
}

// Both placements of S1 and S2 at the rail parameter t: out1 anchored at
// G1(t), out2 at G2(t).
bool place(const CURVE* S1, const CURVE* S2, const CURVE* G1, const CURVE* G2, double t,
           bool alignTwist, SsCONTROL* out1, SsCONTROL* out2) {
    // Control points are mixed index by index, and callers evaluate the result on the knots of S1,
    // so S1 and S2 must share order and knots. Only the equal count is tested here; the network
    // code tests the rest with sameKnots beforehand.
    if (!S1 || !S2 || !G1 || !G2)
        return false;
    const int n = S1->n;
    if (S2->n != n || !bsp_cvcheck(S1) || !bsp_cvcheck(S2) || !bsp_cvcheck(G1) || !bsp_cvcheck(G2))
        return false;
    // sigma is the position along the rail, 0 at the start of G1 and 1 at its end. The same t is
    // used on G2, so both rails need the same parameter range.
    const double lo = G1->knot[G1->k - 1], hi = G1->knot[G1->n];
    const double sigma = (t - lo) / (hi - lo);
    const SsPOINT R1 = pointAt(G1, t), R2 = pointAt(G2, t);
    EndPoint a1, b1, a2, b2;
    if (!endsOf(S1, &a1, &b1) || !endsOf(S2, &a2, &b2))
        return false;
    const double L1 = magvec(subvec(b1.p, a1.p)), L2 = magvec(subvec(b2.p, a2.p));
    // A section whose ends meet has no length to scale between the rails.
    if (!(L1 > 0.0 && L2 > 0.0))
        return false;
    // Makes the section's chord as long as the gap between the rails: a chord of 2 across a gap of
    // 3 is scaled by 1.5.
    const double d = magvec(subvec(R2, R1)), f1 = d / L1, f2 = d / L2;
    std::vector<SsCONTROL> K(n), P(n);
    for (int atEnd = 0; atEnd < 2; ++atEnd) {
        const SsPOINT anchor = atEnd ? R2 : R1;
        const EndPoint& e1 = atEnd ? b1 : a1;
        const EndPoint& e2 = atEnd ? b2 : a2;
        // Each round begins again from the original sections, since the two results are fixed to
        // different rails.
        std::copy(S1->control, S1->control + n, K.begin());
        std::copy(S2->control, S2->control + n, P.begin());
        // The move comes first so that the section's end lies on the anchor. Scaling and turning
        // about the anchor then leave that end on the rail.
        const SsPOINT m1 = subvec(anchor, e1.p), m2 = subvec(anchor, e2.p);
        translate_control(m1.x, m1.y, m1.z, n, K.data());
        translate_control(m2.x, m2.y, m2.z, n, P.data());
        scale_control(anchor, f1, f1, f1, n, K.data());
        scale_control(anchor, f2, f2, f2, n, P.data());
        double alpha;
        SsPOINT axis;
        if (turn(e1.tangent, e2.tangent, atEnd ? G2 : G1, t, &alpha, &axis)) {
            // The turn is shared so that both tangents meet. With 40 degrees between them and
            // sigma = 0.25, S1 turns by 10 and S2 by -30, and both end 10 degrees from the first
            // tangent.
            rotate_control(anchor, axis, sigma * alpha, n, K.data());
            rotate_control(anchor, axis, -(alpha - sigma * alpha), n, P.data());
        }
        if (alignTwist) {
            double beta;
            SsPOINT along;
            bool found;
            if (!atEnd) {
                const CURVE k = onKnots(S1, K.data()), p = onKnots(S2, P.data());
                found =
                    twistBetween(&k, S1->knot[S1->k - 1], &p, S2->knot[S2->k - 1], &beta, &along);
            } else {
                found = twistBetween(S1, S1->knot[S1->n], S2, S2->knot[S2->n], &beta, &along);
            }
            // Differences of up to half a degree are ignored. A larger one is shared between the
            // sections in the same proportions as the turn above.
            if (found && std::fabs(beta) > kHalfDegree) {
                rotate_control(anchor, along, sigma * beta, n, K.data());
                rotate_control(anchor, along, -(beta - sigma * beta), n, P.data());
            }
        }
        SsCONTROL* out = atEnd ? out2 : out1;
        // At sigma = 0 only S1 counts and at sigma = 1 only S2, so the sweep begins and ends with
        // the given sections, fitted to the rails.
        for (int i = 0; i < n; ++i)
            out[i] = addcon(mulcon(1.0 - sigma, K[i]), mulcon(sigma, P[i]));
    }
    return true;
}

// Accepts cubics whose first four and last four knots coincide and whose knots strictly increase
// in between, such as 0 0 0 0 0.5 1 1 1 1. Then knots 3 to n are n - 2 distinct values, and those
// points plus two end slopes match the n control points of a cubic fit.
bool simpleClampedCubic(const CURVE* c) {
    if (!c || !bsp_cvcheck(c) || c->k != 4)
        return false;
    const double* U = c->knot;
    for (int i = 0; i < 3; ++i)
        if (U[i] != U[3] || U[c->n + 1 + i] != U[c->n])
            return false;
    for (int i = 3; i < c->n; ++i)
        if (!(U[i] < U[i + 1]))
            return false;
    return true;
}

// The comparison is exact, since control points of both curves are combined index by index.
bool sameKnots(const CURVE* a, const CURVE* b) {
    if (a->n != b->n || a->k != b->k)
        return false;
    for (int i = 0; i < a->n + a->k; ++i)
        if (a->knot[i] != b->knot[i])
            return false;
    return true;
}

// Divides by k - 1, so the order must be at least 2; the cell code passes cubics only.
std::vector<double> grevilleOf(const CURVE* c) {
    std::vector<double> g(c->n);
    for (int i = 0; i < c->n; ++i) {
        double s = 0.0;
        for (int j = i + 1; j <= i + c->k - 1; ++j)
            s += c->knot[j];
        g[i] = s / (c->k - 1);
    }
    return g;
}

// The derivatives of the curve through values at the Greville abscissae of
// c (on c's knots) at c's start and end.
bool endSlopes(const CURVE* c, const std::vector<double>& g, const std::vector<SsCONTROL>& values,
               SsCONTROL* atStart, SsCONTROL* atEnd) {
    // The Greville abscissae supply exactly one interpolation point per control point, so the fit
    // uses c's own knots. The slopes returned are derivatives of the weighted coordinates.
    std::vector<SsCONTROL> net(c->n);
    if (!bsp_cvinterpol4d(c->n, c->k, c->knot, g.data(), values.data(), net.data()))
        return false;
    SsCONTROL W[2];
    bsp_cvdif4d(c->n, c->k, c->knot, net.data(), c->knot[c->k - 1], 1, W);
    *atStart = W[1];
    bsp_cvdif4d(c->n, c->k, c->knot, net.data(), c->knot[c->n], 1, W);
    *atEnd = W[1];
    return true;
}

// The three patches of one cell; false when a sweep or a fit fails.
bool cellPatches(const CURVE* eu0, const CURVE* eu1, const CURVE* ev0, const CURVE* ev1,
                 SURFACE* out[3]) {
    // The patch's u runs along ev0 and its v along eu0. tu and tv are their distinct knots, so an
    // edge with 5 control points gives 3 grid lines.
    const int mu = eu0->n, mv = ev0->n;
    const std::vector<double> tu(ev0->knot + 3, ev0->knot + mv + 1);
    const std::vector<double> tv(eu0->knot + 3, eu0->knot + mu + 1);
    const int m = mv - 2, n = mu - 2;
    // Derivatives across the boundary.
    std::vector<SsCONTROL> dv0(m), dv1(m), du0(n), du1(n);
    // Sections eu swept along the ev rails give the v slopes at both v ends, one pair for each u
    // knot.
    for (int a = 0; a < m; ++a)
        if (!bsp_sweep_section_ends(eu0, eu1, ev0, ev1, tu[a], &dv0[a], &dv1[a]))
            return false;
    // With the roles exchanged, the ev sections give the u slopes at both u ends.
    for (int b = 0; b < n; ++b)
        if (!bsp_sweep_section_ends(ev0, ev1, eu0, eu1, tv[b], &du0[b], &du1[b]))
            return false;
    // Corner twists of each sweep.
    SsCONTROL twistA[4], twistB[4];
    {
        // Samples the section's end slopes along the rail and differentiates them along it, which
        // gives the mixed derivative at the corners. The points in pts are only a by-product. In
        // the twist arrays the index is the u end plus twice the v end: 1 is high u with low v, 2
        // is low u with high v.
        const std::vector<double> g = grevilleOf(ev0);
        std::vector<SsCONTROL> s(mv), e(mv), pts(n);
        for (int a = 0; a < mv; ++a)
            if (!bsp_sweep_blend_section(eu0, eu1, ev0, ev1, g[a], n, tv.data(), pts.data(), &s[a],
                                         &e[a]))
                return false;
        if (!endSlopes(ev0, g, s, &twistB[0], &twistB[1]) ||
            !endSlopes(ev0, g, e, &twistB[2], &twistB[3]))
            return false;
    }
    {
        const std::vector<double> g = grevilleOf(eu0);
        std::vector<SsCONTROL> s(mu), e(mu), pts(m);
        for (int b = 0; b < mu; ++b)
            if (!bsp_sweep_blend_section(ev0, ev1, eu0, eu1, g[b], m, tu.data(), pts.data(), &s[b],
                                         &e[b]))
                return false;
        // These slopes belong to the u ends and are differentiated in v, so the start fills
        // entries 0 and 2 and the end 1 and 3, in keeping with the order above.
        if (!endSlopes(eu0, g, s, &twistA[0], &twistA[2]) ||
            !endSlopes(eu0, g, e, &twistA[1], &twistA[3]))
            return false;
    }
    // Point grids of both sweeps at the knots.
    std::vector<std::vector<SsCONTROL>> A(m, std::vector<SsCONTROL>(n)),
        B(m, std::vector<SsCONTROL>(n)), Avg(m, std::vector<SsCONTROL>(n));
    SsCONTROL s, e;
    for (int a = 0; a < m; ++a)
        if (!bsp_sweep_blend_section(eu0, eu1, ev0, ev1, tu[a], n, tv.data(), A[a].data(), &s, &e))
            return false;
    std::vector<SsCONTROL> column(m);
    // This sweep yields the points for one v at a time, so each result is turned into a column of
    // B.
    for (int b = 0; b < n; ++b) {
        if (!bsp_sweep_blend_section(ev0, ev1, eu0, eu1, tv[b], m, tu.data(), column.data(), &s,
                                     &e))
            return false;
        for (int a = 0; a < m; ++a)
            B[a][b] = column[a];
    }
    SsCONTROL twistAvg[4];
    for (int c = 0; c < 4; ++c)
        twistAvg[c] = mulcon(0.5, addcon(twistA[c], twistB[c]));
    for (int a = 0; a < m; ++a)
        for (int b = 0; b < n; ++b)
            Avg[a][b] = mulcon(0.5, addcon(A[a][b], B[a][b]));
    SsCONTROL* deriv[4] = {du0.data(), du1.data(), dv0.data(), dv1.data()};
    const std::vector<std::vector<SsCONTROL>>* grids[3] = {&A, &B, &Avg};
    const SsCONTROL* twists[3] = {twistA, twistB, twistAvg};
    for (int p = 0; p < 3; ++p) {
        std::vector<SsCONTROL*> rows(m);
        for (int a = 0; a < m; ++a)
            rows[a] = const_cast<SsCONTROL*>((*grids[p])[a].data());
        SURFACE* sf = bsp_sfnew(mv, 4, mu, 4);
        if (!sf)
            return false;
        // Stored before the fit, so the caller finds and frees the patch even when the fit fails.
        out[p] = sf;
        std::copy(ev0->knot, ev0->knot + mv + 4, sf->uknot);
        std::copy(eu0->knot, eu0->knot + mu + 4, sf->vknot);
        if (!bspsf_cubic_c1inp4d(m, n, tu.data(), tv.data(), rows.data(), deriv, twists[p],
                                 sf->control))
            return false;
    }
    return true;
}

} // namespace

namespace {

// Writes only the control points of OUT1 and OUT2; their knots remain as the caller set them. The
// results are built in local arrays and copied at the end, so a failure leaves both curves
// unchanged.
short bsp_sweep_place_sectionBody(const CURVE* S1, const CURVE* S2, const CURVE* G1,
                                  const CURVE* G2, double t, CURVE* OUT1, CURVE* OUT2) {
    if (!S1 || !OUT1 || !OUT2 || OUT1->n != S1->n || OUT2->n != S1->n)
        return 0;
    std::vector<SsCONTROL> a(S1->n), b(S1->n);
    if (!place(S1, S2, G1, G2, t, true, a.data(), b.data()))
        return 0;
    std::copy(a.begin(), a.end(), OUT1->control);
    std::copy(b.begin(), b.end(), OUT2->control);
    return 1;
}

} // namespace

short bsp_sweep_place_section(const CURVE* S1, const CURVE* S2, const CURVE* G1, const CURVE* G2,
                              double t, CURVE* OUT1, CURVE* OUT2) {
    return detail::Guarded("bsp_sweep_place_section", static_cast<short>(0), [&] {
        return bsp_sweep_place_sectionBody(S1, S2, G1, G2, t, OUT1, OUT2);
    });
}

namespace {

// Blends along the section from the copy fixed to G1 into the copy fixed to G2. w holds m section
// parameters whose first and last should be the ends of the section's range, because those are the
// points lying on the rails. points needs room for m entries, and nothing is written on failure.
short bsp_sweep_blend_sectionBody(const CURVE* S1, const CURVE* S2, const CURVE* G1,
                                  const CURVE* G2, double t, int m, const double* w,
                                  SsCONTROL* points, SsCONTROL* start, SsCONTROL* end) {
    // The blend runs over the section parameters: they must spread.
    if (m < 2 || !S1 || !w || !points || !start || !end || !(w[m - 1] != w[0]))
        return 0;
    const int n = S1->n, k = S1->k;
    std::vector<SsCONTROL> B(n), E(n);
    if (!place(S1, S2, G1, G2, t, true, B.data(), E.data()))
        return 0;
    const SsCONTROL g1 = homogeneousAt(G1, t), g2 = homogeneousAt(G2, t);
    SsCONTROL Wb[2], We[2];
    bsp_cvdif4d(n, k, S1->knot, B.data(), w[0], 1, Wb);
    bsp_cvdif4d(n, k, S1->knot, E.data(), w[m - 1], 1, We);
    // Rescales each copy so that its end has the rail's weight: a section weight of 2 on a rail
    // weight of 1 gives 0.5. Multiplying all four coordinates leaves the point itself in place.
    const double rhoB = g1.w / Wb[0].w, rhoE = g2.w / We[0].w;
    points[0] = mulcon(rhoB, Wb[0]);
    points[m - 1] = mulcon(rhoE, We[0]);
    *start = mulcon(rhoB, Wb[1]);
    *end = mulcon(rhoE, We[1]);
    for (int i = 1; i < m - 1; ++i) {
        // h rises from 0 to 1 with zero slope at both ends; x = 0.25 gives 0.0625 * 2.5 = 0.15625.
        // So near each rail the blend has the slope of that rail's copy alone, which is why start
        // and end need no term from the other copy.
        const double x = (w[i] - w[0]) / (w[m - 1] - w[0]), h = x * x * (3.0 - 2.0 * x);
        SsCONTROL b[1], e[1];
        bsp_cvdif4d(n, k, S1->knot, B.data(), w[i], 0, b);
        bsp_cvdif4d(n, k, S1->knot, E.data(), w[i], 0, e);
        points[i] = addcon(mulcon(h * rhoE, e[0]), mulcon((1.0 - h) * rhoB, b[0]));
    }
    return 1;
}

} // namespace

short bsp_sweep_blend_section(const CURVE* S1, const CURVE* S2, const CURVE* G1, const CURVE* G2,
                              double t, int m, const double* w, SsCONTROL* points, SsCONTROL* start,
                              SsCONTROL* end) {
    return detail::Guarded("bsp_sweep_blend_section", static_cast<short>(0), [&] {
        return bsp_sweep_blend_sectionBody(S1, S2, G1, G2, t, m, w, points, start, end);
    });
}

namespace {

// Gets the end slopes straight from the control points, without evaluating a blend. The sections
// must be clamped with non-empty first and last spans, or the formula below does not hold. Unlike
// the blend, it places the sections without aligning their twist.
short bsp_sweep_section_endsBody(const CURVE* S1, const CURVE* S2, const CURVE* G1, const CURVE* G2,
                                 double t, SsCONTROL* start, SsCONTROL* end) {
    if (!S1 || !start || !end || S1->n < 2)
        return 0;
    const int n = S1->n, k = S1->k;
    std::vector<SsCONTROL> a(n), b(n);
    if (!place(S1, S2, G1, G2, t, false, a.data(), b.data()))
        return 0;
    const SsCONTROL g1 = homogeneousAt(G1, t), g2 = homogeneousAt(G2, t);
    // For a cubic whose first span is 0.5 long the factor is 3 / 0.5 = 6, times the weight ratio
    // that brings the end to the rail's weight.
    const double* U = S1->knot;
    // The end slope of a clamped curve of order k: (k - 1) / span times the
    // leg (3 for the cubic pieces of a network).
    *start = mulcon((k - 1) / (U[k] - U[k - 1]) * (g1.w / a[0].w), subcon(a[1], a[0]));
    *end = mulcon((k - 1) / (U[n] - U[n - 1]) * (g2.w / b[n - 1].w), subcon(b[n - 1], b[n - 2]));
    return 1;
}

} // namespace

short bsp_sweep_section_ends(const CURVE* S1, const CURVE* S2, const CURVE* G1, const CURVE* G2,
                             double t, SsCONTROL* start, SsCONTROL* end) {
    return detail::Guarded("bsp_sweep_section_ends", static_cast<short>(0), [&] {
        return bsp_sweep_section_endsBody(S1, S2, G1, G2, t, start, end);
    });
}

namespace {

// R curves of the first family and C of the second enclose (R - 1) by (C - 1) cells. first[j][i]
// is piece i of curve j, and second[i][j] is piece j of curve i. It is all or nothing: after a
// failure in any cell every patch slot is null.
short bsp_sfgen_cvnet_patchesBody(int R, int C, CURVE* const* const* second,
                                  CURVE* const* const* first, const double* uparams,
                                  const double* vparams, SURFACE** const* sweepFirst,
                                  SURFACE** const* sweepSecond, SURFACE** const* average) {
    (void)uparams;
    (void)vparams;
    if (R < 2 || C < 2 || !second || !first) {
        std::printf("> Error : bsp_sfgen_cvnet_patches: a network needs two curves of each "
                    "family\n");
        return 0;
    }
    bool rows = sweepFirst && sweepSecond && average;
    // The last row of first only closes the cells below it, so it needs no patch row of its own.
    for (int j = 0; rows && j < R; ++j)
        rows = first[j] && (j == R - 1 || (sweepFirst[j] && sweepSecond[j] && average[j]));
    for (int i = 0; rows && i < C; ++i)
        rows = second[i] != nullptr;
    if (!rows) {
        std::printf(
            "> Error : bsp_sfgen_cvnet_patches: a row of pieces or of patches is missing\n");
        return 0;
    }
    SURFACE** const* outs[3] = {sweepFirst, sweepSecond, average};
    // Slots are cleared before any cell is built, so that the clean-up meets either null or a
    // patch made here. Pointers already in them are overwritten without being freed.
    for (int j = 0; j < R - 1; ++j)
        for (int i = 0; i < C - 1; ++i)
            for (SURFACE** const* o : outs)
                o[j][i] = nullptr;
    auto clear = [&] {
        for (int j = 0; j < R - 1; ++j)
            for (int i = 0; i < C - 1; ++i)
                for (SURFACE** const* o : outs) {
                    bsp_sfdel(o[j][i]);
                    o[j][i] = nullptr;
                }
    };
    for (int j = 0; j < R - 1; ++j)
        for (int i = 0; i < C - 1; ++i) {
            // Opposite edges of the cell come from neighbouring curves of one family: eu0 and eu1
            // from the first, ev0 and ev1 from the second.
            const CURVE* eu0 = first[j][i];
            const CURVE* eu1 = first[j + 1][i];
            const CURVE* ev0 = second[i][j];
            const CURVE* ev1 = second[i + 1][j];
            const char* why = nullptr;
            if (!simpleClampedCubic(eu0) || !simpleClampedCubic(eu1) || !simpleClampedCubic(ev0) ||
                !simpleClampedCubic(ev1))
                why = "a piece is not a clamped cubic with simple knots";
            else if (!sameKnots(eu0, eu1) || !sameKnots(ev0, ev1))
                why = "opposite pieces differ in their knots";
            SURFACE* made[3] = {nullptr, nullptr, nullptr};
            if (!why && !cellPatches(eu0, eu1, ev0, ev1, made))
                why = "its sweeps cannot be fitted";
            // Handed over before the failure test, so that clear also frees the patches of a
            // half-finished cell.
            for (int p = 0; p < 3; ++p)
                outs[p][j][i] = made[p];
            if (why) {
                std::printf("> Error : bsp_sfgen_cvnet_patches: cell %d, %d: %s\n", j + 1, i + 1,
                            why);
                clear();
                return 0;
            }
        }
    return 1;
}

} // namespace

short bsp_sfgen_cvnet_patches(int R, int C, CURVE* const* const* second, CURVE* const* const* first,
                              const double* uparams, const double* vparams,
                              SURFACE** const* sweepFirst, SURFACE** const* sweepSecond,
                              SURFACE** const* average) {
    return detail::Guarded("bsp_sfgen_cvnet_patches", static_cast<short>(0), [&] {
        return bsp_sfgen_cvnet_patchesBody(R, C, second, first, uparams, vparams, sweepFirst,
                                           sweepSecond, average);
    });
}

} // namespace pncurves

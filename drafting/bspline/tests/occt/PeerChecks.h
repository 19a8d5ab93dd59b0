#pragma once
// The comparisons with Open CASCADE that the random and the real tables
// share. Each gives the largest difference it saw, relative to the record's
// size L, so that one bar holds for every record: its extent, or its
// distance from the origin when larger (coordinates round to their own
// size, and real parts lie far from the origin). A derivative of order d
// is measured against its natural size at t, L / h^d with h the length of
// the knot span there (or its own size when larger): its rounding grows as
// the span shrinks, whoever computes it (real files hold spans of 1e-8).
// Curvatures likewise against 1/L, themselves, and the second derivative's
// size over the first's square.
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomConvert_BSplineCurveToBezierCurve.hxx>
#include <GeomConvert_BSplineSurfaceToBezierSurface.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomLProp_CLProps.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_Curve.hxx>
#include <TColGeom_Array2OfBezierSurface.hxx>
#include <gp_Vec.hxx>

#include <algorithm>

#include "OcctPeer.h"

namespace pncurves_occt {

using namespace pncurves;
using namespace pncurves_test;

// The bar for evaluation, derivatives, insertion, splitting and conversion.
constexpr double kBar = 1e-12;
// Curvatures divide second derivatives by the first form, whose
// determinant a near-degenerate point (real files hold them) leaves with
// few digits; both sides lose them alike.
constexpr double kCurvatureBar = 1e-9;

inline double gapTo(SsPOINT a, const gp_XYZ& b) {
    return std::sqrt((a.x - b.X()) * (a.x - b.X()) + (a.y - b.Y()) * (a.y - b.Y()) +
                     (a.z - b.Z()) * (a.z - b.Z()));
}

// Control point against pole and weight: the Cartesian gap relative to the
// extent, the weight's gap relative to the weight.
inline double poleGap(const SsCONTROL& c, const gp_Pnt& p, double w, double size) {
    return std::max(gapTo(makevec(c), p.XYZ()) / size, std::fabs(c.w - w) / w);
}

// How often t stands in the knot vector.
inline int multiplicityOf(const double* U, int count, double t) {
    return static_cast<int>(std::count(U, U + count, t));
}

// p! / (p - d)! / h^d
inline double stretch(int p, int d, double h) {
    double f = 1;
    for (int i = 0; i < d; ++i)
        f *= (p - i) / h;
    return f;
}

inline double derivativeScale(double size, int p, double h, int d, const gp_Vec& ref) {
    return std::max(size * stretch(p, d, h), ref.Magnitude());
}

// Length of the knot span that holds t.
inline double spanAt(int n, int k, const double* U, double t) {
    const int r = bsp_scanknot1(n, k, t, U);
    return U[r + 1] - U[r];
}

// Points and derivatives up to order k (for a rational curve the k-th is
// not zero) on a grid and at every knot of the range.
inline double curveEvaluationGap(const CURVE* c, Handle(Geom_BSplineCurve) occ) {
    const double lo = c->knot[c->k - 1], hi = c->knot[c->n], size = sizeOf(c);
    double worst = 0;
    for (double t : params(lo, hi, 23, c->knot, c->k, c->n - 1)) {
        SsPOINT D[21];
        if (bsp_cvdif(c, t, c->k, D) != 0)
            return 1e300;
        worst = std::max(worst, gapTo(D[0], occ->Value(t).XYZ()) / size);
        const double h = spanAt(c->n, c->k, c->knot, t);
        for (int d = 1; d <= c->k; ++d) {
            const gp_Vec ref = occ->DN(t, d);
            worst = std::max(worst,
                             gapTo(D[d], ref.XYZ()) / derivativeScale(size, c->k - 1, h, d, ref));
        }
    }
    return worst;
}

// Curvature of the Frenet frame and on both sides, relative to 1 / extent
// or the curvature itself when larger, where Open CASCADE defines it.
inline double curveCurvatureGap(const CURVE* c, Handle(Geom_BSplineCurve) occ) {
    if (c->k < 3 || bsp_cvinq_line(c))
        return 0;
    const double lo = c->knot[c->k - 1], hi = c->knot[c->n], size = sizeOf(c);
    double worst = 0;
    for (double t : params(lo, hi, 17)) {
        GeomLProp_CLProps props(occ, t, 2, 1e-12);
        if (!props.IsTangentDefined())
            continue;
        const double ref = props.Curvature();
        SsPOINT p, tan, nrm, bin;
        double kappa = 0;
        double kl, kr;
        SsPOINT nl, nr, at;
        const double h = spanAt(c->n, c->k, c->knot, t);
        const double scale = std::max(
            {1.0 / size, ref, size * stretch(c->k - 1, 2, h) / props.D1().SquareMagnitude()});
        if (bsp_cvgeometry(c, t, &p, &tan, &nrm, &bin, &kappa))
            worst = std::max(worst, std::fabs(kappa - ref) / scale);
        // The sides come from the spans either side of a knot within half a
        // percent of the mean interval of t: compare away from knots.
        bool nearKnot = false;
        for (int i = c->k; i < c->n; ++i)
            nearKnot |= std::fabs(t - c->knot[i]) < 0.01 * (hi - lo) / (c->n - c->k + 1);
        if (!nearKnot && bsp_cvinq_curvature(c, t, &kl, &kr, &nl, &nr, &at))
            worst = std::max({worst, std::fabs(kr - ref) / scale, std::fabs(kl - ref) / scale});
    }
    return worst;
}

// t inserted up to the degree less its multiplicity, against InsertKnot.
inline double curveInsertionGap(const CURVE* c, Handle(Geom_BSplineCurve) occ, double t) {
    Curve ours(bsp_cvcopy(c));
    // Up to the degree: beyond it Open CASCADE keeps the curve as it is.
    const int times = c->k - 1 - multiplicityOf(c->knot, c->n + c->k, t);
    if (times <= 0)
        return 0;
    if (bsp_boehm(ours.get(), t, times) < 0)
        return 1e300;
    Handle(Geom_BSplineCurve) theirs = Handle(Geom_BSplineCurve)::DownCast(occ->Copy());
    theirs->InsertKnot(t, times, 0.0, true);
    if (theirs->NbPoles() != ours->n)
        return 1e300;
    const double size = sizeOf(c);
    double worst = 0;
    for (int i = 0; i < ours->n; ++i)
        worst = std::max(
            worst, poleGap(ours->control[i], theirs->Pole(i + 1), theirs->Weight(i + 1), size));
    return worst;
}

// Our split at t against Segment on both sides.
inline double curveSplitGap(const CURVE* c, Handle(Geom_BSplineCurve) occ, double t) {
    CURVE *a = nullptr, *b = nullptr;
    if (bsp_cvsplit(c, t, &a, &b) != 1)
        return 1e300;
    Curve first(a), second(b);
    const double lo = c->knot[c->k - 1], hi = c->knot[c->n], size = sizeOf(c);
    double worst = 0;
    for (int side = 0; side < 2; ++side) {
        const CURVE* piece = side == 0 ? first.get() : second.get();
        // Each piece is the curve on its part of the range; where the curve
        // is clamped, its poles are those of Segment.
        const double a0 = piece->knot[piece->k - 1], a1 = piece->knot[piece->n];
        for (double u : params(a0, a1, 15))
            worst = std::max(worst, gapTo(curvePoint(piece, u), occ->Value(u).XYZ()) / size);
        if (c->knot[0] != lo || c->knot[c->n + c->k - 1] != hi)
            continue;
        Handle(Geom_BSplineCurve) seg = Handle(Geom_BSplineCurve)::DownCast(occ->Copy());
        seg->Segment(a0, a1);
        if (seg->NbPoles() != piece->n)
            return 1e300;
        for (int i = 0; i < piece->n; ++i)
            worst = std::max(
                worst, poleGap(piece->control[i], seg->Pole(i + 1), seg->Weight(i + 1), size));
    }
    return worst;
}

// Segment and joined Bezier forms against the Bezier arcs of the curve.
inline double curveBezierGap(const CURVE* c, Handle(Geom_BSplineCurve) occ) {
    const int n = c->n, k = c->k;
    std::vector<int> mult(static_cast<size_t>(n + k));
    int segments = 0;
    bsp_knotmul(n, k, c->knot, &segments, mult.data());
    std::vector<SsCONTROL> store(static_cast<size_t>(segments * k));
    std::vector<SsCONTROL*> rows;
    for (int s = 0; s < segments; ++s)
        rows.push_back(store.data() + s * k);
    bsp_cvtobez1(c, segments, mult.data(), rows.data());
    std::vector<SsCONTROL> joined(static_cast<size_t>(segments * (k - 1) + 1));
    bsp_cvtobez2(c, mult.data(), joined.data());
    Handle(Geom_BSplineCurve) clamped = Handle(Geom_BSplineCurve)::DownCast(occ->Copy());
    clamped->Segment(c->knot[k - 1], c->knot[n]);
    GeomConvert_BSplineCurveToBezierCurve conv(clamped);
    if (conv.NbArcs() != segments)
        return 1e300;
    const double size = sizeOf(c);
    double worst = 0;
    for (int s = 0; s < segments; ++s) {
        Handle(Geom_BezierCurve) arc = conv.Arc(s + 1);
        for (int i = 0; i < k; ++i) {
            worst =
                std::max(worst, poleGap(rows[s][i], arc->Pole(i + 1), arc->Weight(i + 1), size));
            worst = std::max(worst, poleGap(joined[s * (k - 1) + i], arc->Pole(i + 1),
                                            arc->Weight(i + 1), size));
        }
    }
    return worst;
}

// Points, first and second derivatives, and the curvatures of GeomLProp
// where it defines them.
inline double surfaceEvaluationGap(const SURFACE* s, Handle(Geom_BSplineSurface) occ,
                                   double* curvatureGap) {
    const double u0 = s->uknot[s->ku - 1], u1 = s->uknot[s->nu];
    const double v0 = s->vknot[s->kv - 1], v1 = s->vknot[s->nv];
    const double size = sizeOf(s);
    const int pu = s->ku - 1, pv = s->kv - 1;
    double worst = 0, curv = 0;
    for (double u : params(u0, u1, 7, s->uknot, s->ku, s->nu - 1))
        for (double v : params(v0, v1, 7, s->vknot, s->kv, s->nv - 1)) {
            SsPOINT D[20][20];
            if (bsp_sfdif(s, u, v, 2, 2, D) != 0)
                return 1e300;
            gp_Pnt P;
            gp_Vec Su, Sv, Suu, Svv, Suv;
            occ->D2(u, v, P, Su, Sv, Suu, Svv, Suv);
            worst = std::max(worst, gapTo(D[0][0], P.XYZ()) / size);
            const double hu = spanAt(s->nu, s->ku, s->uknot, u);
            const double hv = spanAt(s->nv, s->kv, s->vknot, v);
            const struct {
                SsPOINT ours;
                const gp_Vec& ref;
                double scale;
            } ds[] = {{D[1][0], Su, size * stretch(pu, 1, hu)},
                      {D[0][1], Sv, size * stretch(pv, 1, hv)},
                      {D[2][0], Suu, size * stretch(pu, 2, hu)},
                      {D[0][2], Svv, size * stretch(pv, 2, hv)},
                      {D[1][1], Suv, size * stretch(pu, 1, hu) * stretch(pv, 1, hv)}};
            for (const auto& d : ds)
                worst = std::max(worst,
                                 gapTo(d.ours, d.ref.XYZ()) / std::max(d.scale, d.ref.Magnitude()));
            GeomLProp_SLProps props(occ, u, v, 2, 1e-12);
            if (!props.IsCurvatureDefined())
                continue;
            const double K = props.GaussianCurvature(), H = props.MeanCurvature();
            const double kmax = props.MaxCurvature(), kmin = props.MinCurvature();
            const double second = size * std::max({stretch(pu, 2, hu), stretch(pv, 2, hv),
                                                   stretch(pu, 1, hu) * stretch(pv, 1, hv)});
            const double first = std::min(Su.SquareMagnitude(), Sv.SquareMagnitude());
            const double scale =
                std::max({1.0 / size, std::fabs(kmax), std::fabs(kmin), second / first});
            double k1, k2;
            bsp_principal_curvature(s, u, v, &k1, &k2);
            // Our mean curvature has the opposite sign about Su x Sv, and so
            // our principal curvatures are theirs negated and exchanged.
            curv = std::max({curv, std::fabs(bsp_gaussian_curvature(s, u, v) - K) / (scale * scale),
                             std::fabs(bsp_mean_curvature(s, u, v) + H) / scale,
                             std::fabs(k1 + kmax) / scale, std::fabs(k2 + kmin) / scale});
        }
    *curvatureGap = curv;
    return worst;
}

inline double surfaceInsertionGap(const SURFACE* s, Handle(Geom_BSplineSurface) occ, bool inU,
                                  double t) {
    if (inU ? multiplicityOf(s->uknot, s->nu + s->ku, t) >= s->ku - 1
            : multiplicityOf(s->vknot, s->nv + s->kv, t) >= s->kv - 1)
        return 0;
    Surface ours(bsp_sfcopy(s));
    if ((inU ? bsp_boehm_u(ours.get(), t, 1) : bsp_boehm_v(ours.get(), t, 1)) != 1)
        return 1e300;
    Handle(Geom_BSplineSurface) theirs = Handle(Geom_BSplineSurface)::DownCast(occ->Copy());
    if (inU)
        theirs->InsertUKnot(t, 1, 0.0, true);
    else
        theirs->InsertVKnot(t, 1, 0.0, true);
    if (theirs->NbUPoles() != ours->nu || theirs->NbVPoles() != ours->nv)
        return 1e300;
    const double size = sizeOf(s);
    double worst = 0;
    for (int j = 0; j < ours->nv; ++j)
        for (int i = 0; i < ours->nu; ++i)
            worst =
                std::max(worst, poleGap(ours->control[j * ours->nu + i], theirs->Pole(i + 1, j + 1),
                                        theirs->Weight(i + 1, j + 1), size));
    return worst;
}

inline double surfaceBezierGap(const SURFACE* s, Handle(Geom_BSplineSurface) occ) {
    const int ku = s->ku, kv = s->kv;
    std::vector<int> mu(static_cast<size_t>(s->nu + ku)), mv(static_cast<size_t>(s->nv + kv));
    int su = 0, sv = 0;
    bsp_knotmul(s->nu, ku, s->uknot, &su, mu.data());
    bsp_knotmul(s->nv, kv, s->vknot, &sv, mv.data());
    std::vector<SsCONTROL> store(static_cast<size_t>(su * sv * ku * kv));
    std::vector<SsCONTROL*> patches;
    for (int p = 0; p < su * sv; ++p)
        patches.push_back(store.data() + p * ku * kv);
    bsp_sftobez1(s, su, sv, mu.data(), mv.data(), patches.data());
    const int nbu = su * (ku - 1) + 1, nbv = sv * (kv - 1) + 1;
    std::vector<SsCONTROL> joinedStore(static_cast<size_t>(nbu * nbv));
    std::vector<SsCONTROL*> joined;
    for (int i = 0; i < nbu; ++i)
        joined.push_back(joinedStore.data() + i * nbv);
    bsp_sftobez2(s, mu.data(), mv.data(), nbu, nbv, joined.data());
    Handle(Geom_BSplineSurface) clamped = Handle(Geom_BSplineSurface)::DownCast(occ->Copy());
    clamped->Segment(s->uknot[ku - 1], s->uknot[s->nu], s->vknot[kv - 1], s->vknot[s->nv]);
    GeomConvert_BSplineSurfaceToBezierSurface conv(clamped);
    if (conv.NbUPatches() != su || conv.NbVPatches() != sv)
        return 1e300;
    TColGeom_Array2OfBezierSurface bez(1, su, 1, sv);
    conv.Patches(bez);
    const double size = sizeOf(s);
    double worst = 0;
    for (int a = 0; a < su; ++a)
        for (int b = 0; b < sv; ++b) {
            Handle(Geom_BezierSurface) patch = bez(a + 1, b + 1);
            for (int r = 0; r < kv; ++r)
                for (int i = 0; i < ku; ++i) {
                    const gp_Pnt pole = patch->Pole(i + 1, r + 1);
                    const double w = patch->Weight(i + 1, r + 1);
                    worst =
                        std::max(worst, poleGap(patches[a + su * b][r * ku + i], pole, w, size));
                    worst = std::max(
                        worst, poleGap(joined[a * (ku - 1) + i][b * (kv - 1) + r], pole, w, size));
                }
        }
    return worst;
}

// The distance from p to the nearest of the peer's curves (their ends
// included).
inline double distanceTo(const std::vector<Handle(Geom_Curve)>& cs, SsPOINT p) {
    double best = INFINITY;
    for (const Handle(Geom_Curve) & c : cs) {
        GeomAPI_ProjectPointOnCurve proj(gp_Pnt(p.x, p.y, p.z), c);
        if (proj.NbPoints() > 0)
            best = std::min(best, proj.LowerDistance());
        for (double t : {c->FirstParameter(), c->LastParameter()})
            best = std::min(best, gapTo(p, c->Value(t).XYZ()));
    }
    return best;
}

// The same to the nearest of our curves.
inline double distanceTo(const std::vector<Curve>& cs, SsPOINT p) {
    double best = INFINITY;
    for (const Curve& c : cs) {
        // A curve whose polygon's box lies farther than the best so far
        // cannot be nearer.
        const BOX b = minmax_box3d(c->n, c->control);
        const SsPOINT out{std::max({b.xmin - p.x, p.x - b.xmax, 0.0}),
                          std::max({b.ymin - p.y, p.y - b.ymax, 0.0}),
                          std::max({b.zmin - p.z, p.z - b.zmax, 0.0})};
        if (magvec(out) > best)
            continue;
        const double lo = c->knot[c->k - 1], hi = c->knot[c->n];
        double u = lo, d = INFINITY;
        // Samples finer than the curve's pieces: Newton from the nearest.
        const int m = 4 * c->n + 200;
        for (int i = 0; i <= m; ++i) {
            const double t = lo + (hi - lo) * i / m, e = distance(curvePoint(c.get(), t), p);
            if (e < d)
                d = e, u = t;
        }
        for (int step = 0; step < 40; ++step) {
            SsPOINT D[2];
            bsp_cvdif(c.get(), u, 1, D);
            const double h = dot(D[1], D[1]);
            if (!(h > 0))
                break;
            u = std::clamp(u - dot(D[1], subvec(D[0], p)) / h, lo, hi);
            d = std::min(d, distance(curvePoint(c.get(), u), p));
        }
        best = std::min(best, d);
    }
    return best;
}

} // namespace pncurves_occt

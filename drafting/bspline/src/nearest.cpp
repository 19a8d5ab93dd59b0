/*
 * Finds the point of a curve or surface nearest to a given point, and the parameters of a point
 * lying on a surface. The surface searches start from the nearest control point or a closer grid
 * sample; the distance search then iterates inside the parameter box and falls back on the four
 * boundary curves, which go to the curve search. Closed surfaces are first cut by the split
 * routines, each piece is searched from its own start, and the smallest distance wins. Parameters
 * run from knot k - 1 to knot n, and control points are stored with the u index fastest.
 */
#include "pncurves/nearest.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pncurves/construction.h"
#include "pncurves/derivatives.h"
#include "pncurves/vector.h"
#include "split.h"

namespace pncurves {

namespace detail {

// The strict comparison keeps the first of equally near points. Index 0 also comes back when n is
// 0 or no distance lies below 1e30.
int nearestControl(int n, const SsCONTROL* P, SsPOINT p) {
    int nearest = 0;
    double best = 1e30;
    for (int i = 0; i < n; ++i) {
        const double d = dist_ptpt(makevec(P[i]), p);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

// The mean of the k - 1 knots after U[i]. For order 4 and knots 0 0 0 0 1 1 1 1, index 1 averages
// 0, 0 and 1 to 1/3. Orders below 2 have no such knots, and the early return avoids a division by
// zero.
double greville(const double* U, int k, int i) {
    if (k < 2)
        return 0.0;
    double s = 0.0;
    for (int j = i + 1; j <= i + k - 1; ++j)
        s += U[j];
    return s / (k - 1);
}

} // namespace detail

namespace {

using detail::greville;

// The start parameter for control index i of n: its Greville abscissa, at
// the ends the mean with the neighbour's.
double startParameter(const double* U, int n, int k, int i) {
    // On the knots 0 0 0 0 1 1 1 1 the four abscissae are 0, 1/3, 2/3 and 1, so index 0 starts at
    // 1/6 and index 3 at 5/6, inside the range instead of on its ends.
    if (n >= 2 && i == 0)
        return 0.5 * (greville(U, k, 0) + greville(U, k, 1));
    if (n >= 2 && i == n - 1)
        return 0.5 * (greville(U, k, n - 2) + greville(U, k, n - 1));
    return greville(U, k, i);
}

SsPOINT curvePoint(const CURVE* cv, double t) {
    // Preset to the origin so that the result is defined even if the evaluation writes nothing.
    SsPOINT D[1] = {{0, 0, 0}};
    bsp_cvdif(cv, t, 0, D);
    return D[0];
}

} // namespace

// Newton's method on the dot product of C(u) - p with the tangent, which is zero at a foot.
// Returns 1 when a parameter was accepted and 2 when the nearer end of the curve was taken
// instead; t, foot and dist are filled in both cases. ptol is relative to the length of the
// parameter range, and atol bounds the cosine between the tangent and the line to p.
short bsp_cvpt_mindistance(const CURVE* cv, SsPOINT p, double ptol, double atol, double* t,
                           SsPOINT* foot, double* dist) {
    const int n = cv->n, k = cv->k;
    const double lo = cv->knot[k - 1], hi = cv->knot[n];
    const double range = hi - lo;
    const double pt = range * ptol;
    // Closedness is judged by the end control points and matters only after the iteration, when a
    // parameter past one end may be carried round to the other.
    const bool closed =
        dist_ptpt(makevec(cv->control[0]), makevec(cv->control[n - 1])) < 0.001 * atol;
    const int nearest = detail::nearestControl(n, cv->control, p);
    auto atEnd = [&](double u, short result) {
        *t = u;
        *foot = curvePoint(cv, u);
        *dist = dist_ptpt(*foot, p);
        return result;
    };
    auto nearerEnd = [&](short result) {
        const double ds = dist_ptpt(curvePoint(cv, lo), p);
        const double de = dist_ptpt(curvePoint(cv, hi), p);
        // Equal distances choose the upper end.
        return atEnd(de <= ds ? hi : lo, result);
    };
    double u = startParameter(cv->knot, n, k, nearest);
    for (int step = 0; step < 15; ++step) {
        SsPOINT D[3];
        // An order 1 curve is asked for one derivative only, so D[2] is cleared below before the
        // step formula reads it.
        if (bsp_cvdif(cv, u, std::min(2, k), D) == 2)
            break;
        if (k < 2)
            D[2] = {0, 0, 0};
        const SsPOINT r = subvec(D[0], p);
        // For the line C(u) = (u, 0, 0) and p = (3, 4, 0), u = 1 gives r = (-2, -4, 0) and delta =
        // 2 / (0 + 1) = 2, which lands on the foot u = 3 in one step. A vanishing denominator
        // gives a delta that is not finite, and the loop ends.
        const double delta = -dot(r, D[1]) / (dot(D[2], r) + dot(D[1], D[1]));
        if (!std::isfinite(delta))
            break;
        if (std::fabs(delta) < 0.001 * pt) {
            // When p practically lies on the curve, r is too short to have a useful direction, so
            // the angle test counts as passed.
            const double c =
                magvec(r) >= 0.001 * atol ? std::fabs(dot(unitvec(r), unitvec(D[1]))) : 0.0;
            if (c < atol) {
                // u may overshoot the range by up to pt and is returned as it stands; callers that
                // need it inside must clamp it, as projectOne does. Further out, the end closer to
                // u is the answer.
                if (u > lo - pt && u < hi + pt) {
                    *t = u;
                    *foot = D[0];
                    *dist = magvec(r);
                    return 1;
                }
                return atEnd(std::fabs(u - hi) <= std::fabs(u - lo) ? hi : lo, 1);
            }
        }
        u += delta;
    }
    // One period is added or taken off at most, so a parameter that ran further away still ends at
    // the nearer end with result 2.
    if (closed && std::isfinite(u)) {
        if (u > hi)
            u -= range;
        else if (u < lo)
            u += range;
        if (u > lo - pt && u < hi + pt)
            return atEnd(u, 1);
    }
    return nearerEnd(2);
}

namespace {

SsPOINT surfacePoint(const SURFACE* sf, double u, double v) {
    // bsp_sfdif works on a 20 by 20 table whose first index counts u derivatives and whose second
    // counts v derivatives; only the point itself is needed here.
    SsPOINT S[20][20];
    S[0][0] = {0, 0, 0};
    bsp_sfdif(sf, u, v, 0, 0, S);
    return S[0][0];
}

// The Greville start of the nearest control point, or the nearest point of a
// grid over the knot spans when that lies nearer: on a net far from its
// surface the control point alone led Newton to a far foot.
void startOnSurface(const SURFACE* sf, SsPOINT p, double* u, double* v) {
    const int nu = sf->nu, nv = sf->nv;
    // With u fastest, index 7 on a net with nu = 5 is column 2 of row 1, hence the remainder and
    // quotient by nu.
    const int nearest = detail::nearestControl(nu * nv, sf->control, p);
    *u = startParameter(sf->uknot, nu, sf->ku, nearest % nu);
    *v = startParameter(sf->vknot, nv, sf->kv, nearest / nu);
    double best = dist_ptpt(surfacePoint(sf, *u, *v), p);
    // Takes 2 to 8 samples per knot span, fewer as spans increase: 4 spans get 8 each, 20 get 3,
    // 100 get 2. Samples sit in the middle of equal parts, so they stay off the knots, and spans
    // of zero length add none. The size test limits each direction to 256 values.
    auto samples = [](const double* U, int n, int k) {
        std::vector<double> t;
        const int spans = n - k + 1;
        const int per = std::max(2, std::min(8, 64 / std::max(1, spans)));
        for (int i = k - 1; i < n && t.size() < 256; ++i)
            if (U[i + 1] > U[i])
                for (int j = 0; j < per; ++j)
                    t.push_back(U[i] + (U[i + 1] - U[i]) * (j + 0.5) / per);
        return t;
    };
    for (double a : samples(sf->uknot, nu, sf->ku))
        for (double b : samples(sf->vknot, nv, sf->kv)) {
            const double d = dist_ptpt(surfacePoint(sf, a, b), p);
            // Strictly nearer only, so on a tie the control point's start is kept.
            if (d < best) {
                best = d;
                *u = a;
                *v = b;
            }
        }
}

// The search on one surface; true when Newton settled or a boundary curve's
// search found its foot.
bool projectOne(const SURFACE* sf, SsPOINT p, double ptol, double tol, double* u, double* v,
                SsPOINT* foot, double* dist) {
    const int nu = sf->nu, nv = sf->nv, ku = sf->ku, kv = sf->kv;
    const double u0 = sf->uknot[ku - 1], u1 = sf->uknot[nu];
    const double v0 = sf->vknot[kv - 1], v1 = sf->vknot[nv];
    // The mean span width in each direction, counting zero-length spans too. The smaller one
    // scales ptol, so a single step tolerance serves both directions.
    const double du = (u1 - u0) / (nu - ku + 1), dv = (v1 - v0) / (nv - kv + 1);
    const double pt = std::min(du, dv) * ptol;
    double uu = u0, vv = v0;
    // The outputs are filled from the start point before the loop, so they hold a usable foot even
    // when the first evaluation fails.
    startOnSurface(sf, p, &uu, &vv);
    *u = uu;
    *v = vv;
    *foot = surfacePoint(sf, uu, vv);
    *dist = dist_ptpt(*foot, p);
    SsPOINT D[20][20];
    for (int pass = 0; pass < 30; ++pass) {
        if (bsp_sfdif(sf, uu, vv, std::min(2, ku), std::min(2, kv), D) == 2)
            break;
        // r points from the surface to p. The outputs are refreshed on every pass, so *dist
        // belongs to the current uu, vv and can serve below as the bound for the next step.
        const SsPOINT S = D[0][0], Su = D[1][0], Sv = D[0][1];
        const SsPOINT Suu = ku >= 2 ? D[2][0] : SsPOINT{0, 0, 0};
        const SsPOINT Svv = kv >= 2 ? D[0][2] : SsPOINT{0, 0, 0};
        const SsPOINT Suv = D[1][1];
        const SsPOINT r = subvec(p, S);
        *u = uu;
        *v = vv;
        *foot = S;
        *dist = magvec(r);
        const double ru = dot(r, Su), rv = dot(r, Sv), suv = dot(Su, Sv);
        // F combines the two tangents with weights ru and rv. While Su and Sv are independent it
        // vanishes only if both weights do, that is, when r is perpendicular to the surface.
        const SsPOINT F = subvec(mulvec(ru, Sv), mulvec(rv, Su));
        const SsPOINT A =
            addvec(addvec(mulvec(dot(Su, Su) - dot(r, Suu), Sv), mulvec(dot(r, Suv) - suv, Su)),
                   subvec(mulvec(rv, Suu), mulvec(ru, Suv)));
        const SsPOINT B =
            addvec(subvec(mulvec(dot(r, Svv) - dot(Sv, Sv), Su), mulvec(dot(r, Suv) - suv, Sv)),
                   subvec(mulvec(rv, Suv), mulvec(ru, Svv)));
        const double AA = dot(A, A), BB = dot(B, B), AB = dot(A, B);
        const double det = BB * AA - AB * AB;
        // Without a solvable system the current point counts as settled only if it is within tol
        // of p or F is exactly zero.
        if (det == 0.0 || !std::isfinite(det))
            return *dist < tol || (magvec(F) == 0.0 && std::isfinite(*dist));
        // The least-squares solution of stepU * A + stepV * B = F, from its 2 by 2 normal
        // equations. F has three components and there are two unknowns, so it cannot be solved
        // directly.
        double stepU = (BB * dot(A, F) - AB * dot(B, F)) / det;
        double stepV = (AA * dot(B, F) - AB * dot(A, F)) / det;
        // Small steps alone do not settle the search: p must also lie within tol, or r must be
        // nearly perpendicular to both tangents. Otherwise the loop goes on.
        if (std::fabs(stepU) < 0.001 * pt && std::fabs(stepV) < 0.001 * pt) {
            if (*dist < tol)
                return true;
            const SsPOINT ur = unitvec(r);
            if (std::fabs(dot(ur, unitvec(Sv))) < tol && std::fabs(dot(ur, unitvec(Su))) < tol)
                return true;
        }
        // A step that moves away from p is halved: the iteration also finds
        // the farthest points, where it must not end.
        double nu1 = std::clamp(uu + stepU, u0, u1), nv1 = std::clamp(vv + stepV, v0, v1);
        // Halving stops after 20 rounds, when the step is about a millionth of its first length,
        // and the last trial is taken even if it is still farther. The trial is clamped again
        // after each halving to stay in the box.
        for (int half = 0; half < 20 && dist_ptpt(surfacePoint(sf, nu1, nv1), p) > *dist; ++half) {
            stepU *= 0.5;
            stepV *= 0.5;
            nu1 = std::clamp(uu + stepU, u0, u1);
            nv1 = std::clamp(vv + stepV, v0, v1);
        }
        uu = nu1;
        vv = nv1;
        if (!std::isfinite(uu) || !std::isfinite(vv))
            break;
    }
    // No convergence inside: the nearest point of the four boundary curves.
    double bestDist = 1e30;
    const double keptU = *u, keptV = *v, keptDist = *dist;
    for (int side = 0; side < 4; ++side) {
        const bool alongU = side < 2;
        // Sides 0 and 1 run along u at v0 and v1, sides 2 and 3 along v at u0 and u1.
        const double fixed = alongU ? (side == 0 ? v0 : v1) : (side == 2 ? u0 : u1);
        CURVE* edge = alongU ? bsp_cvnew(nu, ku) : bsp_cvnew(nv, kv);
        if (!edge)
            continue;
        if (alongU)
            bsp_cvmake_uray(sf, fixed, edge);
        else
            bsp_cvmake_vray(sf, fixed, edge);
        double t = 0.0, d = 0.0;
        SsPOINT f;
        // Only result 1 counts, a foot the curve search accepted; the substitute end points of
        // result 2 are left out.
        if (bsp_cvpt_mindistance(edge, p, ptol, tol, &t, &f, &d) == 1 && d < bestDist) {
            bestDist = d;
            *u = alongU ? std::clamp(t, u0, u1) : fixed;
            *v = alongU ? fixed : std::clamp(t, v0, v1);
        }
        bsp_cvdel(edge);
    }
    // found reports that some boundary search succeeded, and it stays true even when the last
    // iterate is nearer and is the one returned.
    const bool found = bestDist < 1e30;
    // The last iterate stands when it lies nearer than every boundary foot.
    if (!found || !(bestDist < keptDist)) {
        *u = keptU;
        *v = keptV;
    }
    *u = std::clamp(std::isfinite(*u) ? *u : u0, u0, u1);
    *v = std::clamp(std::isfinite(*v) ? *v : v0, v0, v1);
    *foot = surfacePoint(sf, *u, *v);
    *dist = dist_ptpt(*foot, p);
    return found;
}

} // namespace

// One search over the whole surface, without cutting closed ones and without reporting whether it
// settled. The outputs stay untouched when the check of sf fails.
void bsp_sfpt_project(const SURFACE* sf, SsPOINT p, double ptol, double tol, double* u, double* v,
                      SsPOINT* foot, double* dist) {
    if (!bsp_sfcheck(sf))
        return;
    projectOne(sf, p, ptol, tol, u, v, foot, dist);
}

namespace {

struct Found {
    double u = 0, v = 0, dist = 1e30;
    SsPOINT foot{0, 0, 0};
    bool settled = false;
};

Found search(const SURFACE* sf, SsPOINT p, double ptol, double tol) {
    Found f;
    f.u = sf->uknot[sf->ku - 1];
    f.v = sf->vknot[sf->kv - 1];
    f.settled = projectOne(sf, p, ptol, tol, &f.u, &f.v, &f.foot, &f.dist);
    return f;
}

// The pieces of sf cut at the middle of u and/or v (the whole surface when a
// cut cannot be made); the caller frees those that are not sf.
std::vector<const SURFACE*> pieces(const SURFACE* sf, bool cutU, bool cutV) {
    // Cutting in u and then in v gives four pieces in the order low u low v, low u high v, high u
    // low v, high u high v. A piece that has itself been cut is freed at once, while sf never is.
    std::vector<const SURFACE*> out{sf};
    auto cut = [&](bool inU) {
        std::vector<const SURFACE*> next;
        for (const SURFACE* s : out) {
            const double mid = inU ? 0.5 * (s->uknot[s->ku - 1] + s->uknot[s->nu])
                                   : 0.5 * (s->vknot[s->kv - 1] + s->vknot[s->nv]);
            SURFACE *a = nullptr, *b = nullptr;
            if ((inU ? bsp_sfsplit_u(s, mid, &a, &b) : bsp_sfsplit_v(s, mid, &a, &b))) {
                next.push_back(a);
                next.push_back(b);
                if (s != sf)
                    bsp_sfdel(const_cast<SURFACE*>(s));
            } else {
                next.push_back(s);
            }
        }
        out = next;
    };
    if (cutU)
        cut(true);
    if (cutV)
        cut(false);
    return out;
}

} // namespace

// Returns 0 with untouched outputs for a bad surface or a point that is not finite. Otherwise the
// outputs are filled and the result says whether any piece settled, which need not be the piece
// holding the returned foot.
short bsp_sfpt_mindistance(const SURFACE* sf, SsPOINT p, double ptol, double tol, double* u,
                           double* v, SsPOINT* foot, double* dist) {
    if (!bsp_sfcheck(sf) || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return 0;
    // The iteration clamps at the parameter ends and so cannot step across the seam of a closed
    // surface; halves give it a start on either side. Open nets of 3 by 2 or 2 by 3 control points
    // are cut as well, along their longer direction.
    bool cu = bsp_sfinq_uclosed(sf), cv = bsp_sfinq_vclosed(sf);
    if (!cu && !cv) {
        cu = sf->nu == 3 && sf->nv == 2;
        cv = sf->nu == 2 && sf->nv == 3;
    }
    // Of two halves the second wins a tie, of four pieces the first.
    const bool secondWins = cu != cv;
    Found best;
    bool have = false, settled = false;
    for (const SURFACE* s : pieces(sf, cu, cv)) {
        // The piece's parameters are handed on as those of sf, so a split must not change the
        // parametrisation.
        const Found f = search(s, p, ptol, tol);
        settled = settled || f.settled;
        if (!have || f.dist < best.dist || (secondWins && f.dist == best.dist)) {
            best = f;
            have = true;
        }
        if (s != sf)
            bsp_sfdel(const_cast<SURFACE*>(s));
    }
    *u = best.u;
    *v = best.v;
    *foot = best.foot;
    *dist = best.dist;
    return settled ? 1 : 0;
}

// Looks for the parameters of a point on the surface using first derivatives only. Returns 1 when
// the step has become small and p is closer than dtol. u and v receive the last finite iterate
// even with result 0, so the caller must test the result before relying on them.
int bsp_sfpar_point(const SURFACE* sf, SsPOINT p, double ptol, double dtol, double* u, double* v,
                    int flag) {
    if (!bsp_sfcheck(sf))
        return 0;
    const int nu = sf->nu, nv = sf->nv, ku = sf->ku, kv = sf->kv;
    const double u0 = sf->uknot[ku - 1], u1 = sf->uknot[nu];
    const double v0 = sf->vknot[kv - 1], v1 = sf->vknot[nv];
    const double pt = std::min((u1 - u0) / (nu - ku + 1), (v1 - v0) / (nv - kv + 1)) * ptol;
    double uu = 0, vv = 0;
    // A given start is taken as it stands: meaning it with a neighbour's
    // abscissa at an end index could put it on a pole.
    if (flag && std::isfinite(*u) && std::isfinite(*v)) {
        uu = std::clamp(*u, u0, u1);
        vv = std::clamp(*v, v0, v1);
    } else {
        // The nearest control point, or a grid point nearer than its start:
        // near a pole the control point's start is a poor one.
        startOnSurface(sf, p, &uu, &vv);
    }
    short found = 0;
    SsPOINT D[20][20];
    for (int pass = 0; pass < 15; ++pass) {
        if (bsp_sfdif(sf, uu, vv, 1, 1, D) == 2)
            break;
        const SsPOINT Su = D[1][0], Sv = D[0][1];
        const SsPOINT r = subvec(p, D[0][0]);
        const double uu2 = dot(Su, Su), vv2 = dot(Sv, Sv), uv = dot(Su, Sv);
        const double det = vv2 * uu2 - uv * uv;
        // Written as a negation so that a NaN determinant stops the loop too, along with tangents
        // that are nearly parallel or vanish.
        if (!(std::fabs(det) >= 1e-10))
            break;
        // Least-squares solution of stepU * Su + stepV * Sv = r. With Su = (2, 0, 0), Sv = (0, 1,
        // 0) and r = (1, 3, 0) the determinant is 4, stepU = 2 / 4 = 0.5 and stepV = 12 / 4 = 3.
        const double stepU = (vv2 * dot(Su, r) - uv * dot(Sv, r)) / det;
        const double stepV = (uu2 * dot(Sv, r) - uv * dot(Su, r)) / det;
        if (std::fabs(stepU) < 0.001 * pt && std::fabs(stepV) < 0.001 * pt && uu > u0 - pt &&
            uu < u1 + pt && vv > v0 - pt && vv < v1 + pt && magvec(r) < dtol) {
            found = 1;
            break;
        }
        // Here the closed flags of the surface decide: a flagged direction carries the step across
        // the seam, the other stops at its ends.
        uu = sf->uclosed ? bsp_param_wrap(u0, u1, uu + stepU) : std::clamp(uu + stepU, u0, u1);
        vv = sf->vclosed ? bsp_param_wrap(v0, v1, vv + stepV) : std::clamp(vv + stepV, v0, v1);
        if (!std::isfinite(uu) || !std::isfinite(vv))
            break;
    }
    if (std::isfinite(uu) && std::isfinite(vv)) {
        *u = uu;
        *v = vv;
    }
    return found;
}

// Maps value into the half-open period [lo, hi), so hi itself becomes lo. On 0 to 1, 2.25 gives
// 0.25 and -0.25 gives 0.75. Values that are not finite come back unchanged, and an empty period
// gives lo.
double bsp_param_wrap(double a, double b, double value) {
    const double lo = std::min(a, b), hi = std::max(a, b), p = hi - lo;
    if (!std::isfinite(value) || !(p > 0.0) || !std::isfinite(p))
        return std::isfinite(value) ? lo : value;
    // fmod, not repeated subtraction: 1e300 would never come down.
    if (value >= hi)
        return lo + std::fmod(value - hi, p);
    if (value < lo) {
        const double w = hi - std::fmod(lo - value, p);
        // -1 on 0 to 1 leaves a remainder of 0 and would give hi, as would rounding for a value
        // just below lo; both become lo.
        return w >= hi ? lo : w;
    }
    return value;
}

namespace {

// Cuts every line of control points that crosses the cut with one shared plan, so both pieces stay
// regular nets. first and second are written only on success, and the caller then owns both
// surfaces.
short splitSurface(const SURFACE* sf, bool inU, double t, SURFACE** first, SURFACE** second) {
    if (!bsp_sfcheck(sf))
        return 0;
    const int n = inU ? sf->nu : sf->nv, k = inU ? sf->ku : sf->kv;
    const double* U = inU ? sf->uknot : sf->vknot;
    detail::SplitPlan plan;
    if (!detail::planSplit(n, k, U, t, &plan))
        return 0;
    SURFACE* a = inU ? bsp_sfnew(plan.first, sf->ku, sf->nv, sf->kv)
                     : bsp_sfnew(sf->nu, sf->ku, plan.first, sf->kv);
    SURFACE* b = inU ? bsp_sfnew(plan.second, sf->ku, sf->nv, sf->kv)
                     : bsp_sfnew(sf->nu, sf->ku, plan.second, sf->kv);
    if (!a || !b) {
        bsp_sfdel(a);
        bsp_sfdel(b);
        return 0;
    }
    // Only the knots across the cut are divided; both pieces take over the other direction's knots
    // whole.
    detail::splitKnots(plan, n, k, U, inU ? a->uknot : a->vknot, inU ? b->uknot : b->vknot);
    if (inU) {
        bsp_fillknot(a->vknot, sf->nv + sf->kv, sf->vknot);
        bsp_fillknot(b->vknot, sf->nv + sf->kv, sf->vknot);
    } else {
        bsp_fillknot(a->uknot, sf->nu + sf->ku, sf->uknot);
        bsp_fillknot(b->uknot, sf->nu + sf->ku, sf->uknot);
    }
    // Each line across the cut: a row for u (contiguous), a column for v.
    const int lines = inU ? sf->nv : sf->nu;
    std::vector<SsCONTROL> line(static_cast<size_t>(n)), la(static_cast<size_t>(plan.first)),
        lb(static_cast<size_t>(plan.second));
    for (int j = 0; j < lines; ++j) {
        for (int i = 0; i < n; ++i)
            line[i] = inU ? sf->control[static_cast<long long>(j) * sf->nu + i]
                          : sf->control[static_cast<long long>(i) * sf->nu + j];
        detail::splitPoints(plan, n, k, U, line.data(), la.data(), lb.data());
        for (int i = 0; i < plan.first; ++i) {
            if (inU)
                a->control[static_cast<long long>(j) * a->nu + i] = la[i];
            else
                a->control[static_cast<long long>(i) * a->nu + j] = la[i];
        }
        for (int i = 0; i < plan.second; ++i) {
            if (inU)
                b->control[static_cast<long long>(j) * b->nu + i] = lb[i];
            else
                b->control[static_cast<long long>(i) * b->nu + j] = lb[i];
        }
    }
    *first = a;
    *second = b;
    return 1;
}

// The tolerance is absolute and applies to each coordinate, whatever the size of the model. A NaN
// coordinate makes the points differ.
bool samePoint(SsCONTROL a, SsCONTROL b) {
    const SsPOINT p = makevec(a), q = makevec(b);
    return std::fabs(p.x - q.x) <= 1e-6 && std::fabs(p.y - q.y) <= 1e-6 &&
           std::fabs(p.z - q.z) <= 1e-6;
}

} // namespace

short bsp_sfsplit_u(const SURFACE* sf, double u, SURFACE** first, SURFACE** second) {
    return splitSurface(sf, true, u, first, second);
}

short bsp_sfsplit_v(const SURFACE* sf, double v, SURFACE** first, SURFACE** second) {
    return splitSurface(sf, false, v, first, second);
}

// Compares the first and last control point of every row, so the net decides and not the uclosed
// flag.
int bsp_sfinq_uclosed(const SURFACE* sf) {
    for (int j = 0; j < sf->nv; ++j) {
        const SsCONTROL* row = sf->control + static_cast<long long>(j) * sf->nu;
        if (!samePoint(row[0], row[sf->nu - 1]))
            return 0;
    }
    return 1;
}

int bsp_sfinq_vclosed(const SURFACE* sf) {
    const SsCONTROL* last = sf->control + static_cast<long long>(sf->nv - 1) * sf->nu;
    for (int i = 0; i < sf->nu; ++i)
        if (!samePoint(sf->control[i], last[i]))
            return 0;
    return 1;
}

} // namespace pncurves

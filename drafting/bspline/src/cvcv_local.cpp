/*
 * Finds meetings of segments and of curve pieces by getting rough starts from straight lines and
 * refining them with Newton's iteration. The segment routines work on chords and on legs of
 * control polygons; PieceSolve turns their results into start parameters and TightDistance either
 * converges to a real meeting or rejects the start. Accepted points are appended to the caller's
 * list, and repeats of one meeting are merged at the end. A planar flag switches the measuring to
 * the xy projections while the reported points keep their height. The exported functions run their
 * bodies through detail::Guarded, with 0 as the value for no result.
 */
#include <algorithm>

#include "guard.h"
#include <cmath>
#include <vector>

#include "cvcv_detail.h"
#include "pncurves/cvcv.h"
#include "pncurves/derivatives.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

constexpr int kNewtonSteps = 14;
constexpr int kPolishSteps = 60;

SsPOINT Flat(SsPOINT p) {
    return {p.x, p.y, 0.0};
}

double Length2d(SsPOINT a, SsPOINT b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// A Bezier piece the solvers can work on.
bool Usable(const CURVE* piece) {
    return piece && bsp_cvcheck(piece) && piece->n >= 2;
}

} // namespace

// Finds the closest points of the two infinite lines, so s and t may lie outside 0 to 1 and
// callers check the range. For (0,0)-(2,0) and (1,-1)-(1,3) it gives s = 0.5, t = 0.25 and d = 0.
// On a return of 0 only d has been set; s, t, A and B must not be read.
short lnln_closest(SsPOINT P1, SsPOINT P2, SsPOINT Q1, SsPOINT Q2, double* d, double* s, double* t,
                   SsPOINT* A, SsPOINT* B) {
    const SsPOINT u = subvec(P2, P1), v = subvec(Q2, Q1), w = subvec(P1, Q1);
    const double lu = magvec(u), lv = magvec(v);
    if (!(lu > 0.0) || !(lv > 0.0)) {
        // A segment without length has no direction: the distance of its
        // point from the other line (or point) is all there is.
        double f;
        SsPOINT foot;
        if (lu > 0.0)
            *d = dist_ptln(Q1, P1, P2, &f, &foot);
        else if (lv > 0.0)
            *d = dist_ptln(P1, Q1, Q2, &f, &foot);
        else
            *d = magvec(w);
        return 0;
    }
    const SsPOINT uh = divvec(lu, u), vh = divvec(lv, v);
    const double c = dot(uh, vh), den = 1.0 - c * c;
    // den is the squared sine of the angle between the lines, so directions within about 1.8
    // degrees count as parallel and the division stays well conditioned.
    if (std::fabs(den) >= 0.001) {
        *s = dot(subvec(mulvec(c, vh), uh), w) / den / lu;
        *t = dot(subvec(vh, mulvec(c, uh)), w) / den / lv;
        *A = addvec(P1, mulvec(*s, u));
        *B = addvec(Q1, mulvec(*t, v));
        *d = magvec(subvec(*A, *B));
        return 1;
    }
    *d = magvec(cross(w, uh));
    return 0;
}

namespace {

// Returns 1 for a single common point, 2 for a collinear overlap given by its two ends, and 0
// otherwise. tol is a fraction of a segment when compared with s and t, while eps is the matching
// length for distances.
short Int3dLnlnBody(SsPOINT P1, SsPOINT P2, SsPOINT Q1, SsPOINT Q2, double tol, CVCVXP** list) {
    *list = nullptr;
    const double eps = tol * std::min(magvec(subvec(P2, P1)), magvec(subvec(Q2, Q1)));
    double d = 0.0, s = 0.0, t = 0.0;
    SsPOINT A, B;
    if (lnln_closest(P1, P2, Q1, Q2, &d, &s, &t, &A, &B)) {
        if (std::fabs(d) < eps && s >= -tol && s <= 1 + tol && t >= -tol && t <= 1 + tol) {
            cvcvxp_push(s, t, mulvec(0.5, addvec(A, B)), list);
            return 1;
        }
        return 0;
    }
    // A segment without length makes eps 0, and since d cannot be below 0 such input leaves here
    // with no meeting.
    if (!(d < eps))
        return 0;
    // Collinear: the ends of the second segment on the first line.
    struct End {
        double s, t;
        SsPOINT p;
    };
    SsPOINT foot;
    double sQ1, sQ2, tP1, tP2;
    dist_ptln(Q1, P1, P2, &sQ1, &foot);
    dist_ptln(Q2, P1, P2, &sQ2, &foot);
    // Sorting by position on the first line lets the cases below ignore the second segment's
    // direction. Each end carries its own t, 0 or 1, so the order can change without losing the
    // parameter.
    const End lo = sQ1 <= sQ2 ? End{sQ1, 0.0, Q1} : End{sQ2, 1.0, Q2};
    const End hi = sQ1 <= sQ2 ? End{sQ2, 1.0, Q2} : End{sQ1, 0.0, Q1};
    auto onSecond = [&](SsPOINT p) {
        double f;
        SsPOINT g;
        dist_ptln(p, Q1, Q2, &f, &g);
        return f;
    };
    auto mid = [](SsPOINT a, SsPOINT b) { return mulvec(0.5, addvec(a, b)); };
    // An end within tol of P1 is snapped to it: s is recorded as exactly 0 and the point as P1
    // itself.
    if (lo.s >= -tol && lo.s < tol) {
        if (hi.s >= 1 - tol) {
            tP2 = onSecond(P2);
            cvcvxp_push(0, lo.t, P1, list);
            cvcvxp_push(1, tP2, P2, list);
        } else {
            cvcvxp_push(hi.s, hi.t, hi.p, list);
            cvcvxp_push(0, lo.t, P1, list);
        }
        return 2;
    }
    // The overlap starts inside the first segment. With the first from 0 to 10 and the second from
    // 4 to 14, lo.s is 0.4 and hi.s is 1.4, so the records are (1, 0.6) at P2 and (0.4, 0) at Q1.
    if (lo.s >= tol && lo.s < 1 - tol) {
        if (hi.s >= 1 - tol) {
            tP2 = onSecond(P2);
            cvcvxp_push(1, tP2, P2, list);
        } else {
            cvcvxp_push(hi.s, hi.t, hi.p, list);
        }
        cvcvxp_push(lo.s, lo.t, lo.p, list);
        return 2;
    }
    // The segments only touch end to end, so one record is made, halfway between the two ends. The
    // test on hi.s below does the same at P1.
    if (lo.s >= 1 - tol && lo.s < 1 + tol) {
        cvcvxp_push(1, lo.t, mid(lo.p, P2), list);
        return 1;
    }
    if (lo.s >= 1 + tol || hi.s < -tol)
        return 0;
    // lo.s < -tol
    if (hi.s < tol) {
        cvcvxp_push(0, hi.t, mid(hi.p, P1), list);
        return 1;
    }
    tP1 = onSecond(P1);
    if (hi.s < 1 - tol) {
        cvcvxp_push(hi.s, hi.t, hi.p, list);
    } else {
        tP2 = onSecond(P2);
        cvcvxp_push(1, tP2, P2, list);
    }
    cvcvxp_push(0, tP1, P1, list);
    return 2;
}

} // namespace

short int3d_lnln(SsPOINT P1, SsPOINT P2, SsPOINT Q1, SsPOINT Q2, double tol, CVCVXP** list) {
    return detail::Guarded("int3d_lnln", static_cast<short>(0),
                           [&] { return Int3dLnlnBody(P1, P2, Q1, Q2, tol, list); });
}

// Works on segments widened by the length e at both ends. Returns 1 for a closest pair of lines
// that are not parallel, 2 for one found between nearly parallel lines, and 0 if there is none or
// a segment has no length. d is not compared with e, so a nonzero answer does not mean that the
// segments meet; callers test d themselves.
short segseg_closest(SsPOINT P1, SsPOINT P2, SsPOINT Q1, SsPOINT Q2, double e, double* d, double* s,
                     double* t, SsPOINT* A, SsPOINT* B) {
    const double lp = magvec(subvec(P2, P1)), lq = magvec(subvec(Q2, Q1));
    if (!(lp > 0.0) || !(lq > 0.0))
        return 0;
    const double es = e / lp, et = e / lq;
    const short r = lnln_closest(P1, P2, Q1, Q2, d, s, t, A, B);
    // If the lines come closest beyond a segment, the best pair involves a segment end, so the
    // four ends are tried against the other segment instead.
    if (r == 1 && *s > -es && *s<1 + es&& * t> - et && *t < 1 + et)
        return 1;
    short found = 0;
    *d = 1e30;
    auto consider = [&](SsPOINT p, SsPOINT a, SsPOINT b, double widen, bool pOnFirst,
                        double fixed) {
        double u;
        SsPOINT foot;
        const double dist = dist_ptln(p, a, b, &u, &foot);
        // An end counts only if its foot falls on the widened other segment. When none does, d
        // keeps its 1e30 and the result is 0.
        if (!(dist < *d) || !(u > -widen && u < 1 + widen))
            return;
        *d = dist;
        found = 1;
        if (pOnFirst) {
            *s = fixed;
            *t = u;
            *A = p;
            *B = foot;
        } else {
            *s = u;
            *t = fixed;
            *A = foot;
            *B = p;
        }
    };
    consider(P1, Q1, Q2, et, true, 0.0);
    consider(P2, Q1, Q2, et, true, 1.0);
    consider(Q1, P1, P2, es, false, 0.0);
    consider(Q2, P1, P2, es, false, 1.0);
    return r == 0 && found ? 2 : found;
}

// Solves the crossing in the plane with cross products. (0,0)-(4,0) and (1,-1)-(1,1) give den = 8,
// s = 0.25, t = 0.5 and the point (1, 0). Only a return of 1 guarantees that x and y are set.
short segseg_cross2d(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4, double e, double* s, double* t, double* x, double* y) {
    const double d1x = x2 - x1, d1y = y2 - y1, d2x = x4 - x3, d2y = y4 - y3;
    const double wx = x1 - x3, wy = y1 - y3;
    const double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
    if (!(l1 > 0.0) || !(l2 > 0.0))
        return 0;
    // Dividing by the shorter length gives one parameter margin for both segments, which allows
    // more than e beyond the ends of the longer one.
    const double el = e / std::min(l1, l2);
    const double den = d1x * d2y - d1y * d2x;
    if (std::fabs(den / (l1 * l2)) >= 0.001) {
        *s = (wy * d2x - wx * d2y) / den;
        *t = (wy * d1x - wx * d1y) / den;
        if (*s >= -el && *s <= 1 + el && *t >= -el && *t <= 1 + el) {
            *x = x1 + *s * d1x;
            *y = y1 + *s * d1y;
            return 1;
        }
        return 0;
    }
    // For nearly parallel segments only the distance of one start from the other line is checked.
    // A return of 2 therefore says that the lines run together, not that the segments overlap.
    const double h = std::fabs(wx * d1y - wy * d1x) / l1;
    return h < e ? 2 : 0;
}

namespace detail {

// s and t are the starting guess on entry and the refined parameters on success. On failure they
// and point are left as they were, so a caller can try another start.
bool TightDistance(const CURVE* c1, const CURVE* c2, double epsx, double epst, double* s, double* t,
                   SsPOINT* point, bool planar) {
    if (!c1 || !c2 || !bsp_cvcheck(c1) || !bsp_cvcheck(c2))
        return false;
    double u = *s, v = *t;
    SsPOINT A[3], B[3];
    // One Newton step on F = |C1(u) - C2(v)|^2 / 2 from (u, v): the distance
    // there, and the step (false when a curve cannot be evaluated or the
    // step is not finite: a singular system).
    struct Step {
        double dist, ca, cb, du, dv;
        bool finite;
    };
    auto evaluate = [&](double uu, double vv, Step* st) {
        if (bsp_cvdif(c1, uu, std::min(2, c1->k), A) == 2 ||
            bsp_cvdif(c2, vv, std::min(2, c2->k), B) == 2)
            return false;
        if (c1->k < 2)
            A[2] = {0, 0, 0};
        if (c2->k < 2)
            B[2] = {0, 0, 0};
        // The planar case flattens copies, because A and B must keep their z for the reported
        // point.
        SsPOINT a[3] = {A[0], A[1], A[2]}, b[3] = {B[0], B[1], B[2]};
        if (planar)
            for (int i = 0; i < 3; ++i) {
                a[i] = Flat(a[i]);
                b[i] = Flat(b[i]);
            }
        const SsPOINT r = subvec(a[0], b[0]);
        st->dist = magvec(r);
        // Close to contact r is left unscaled, which avoids dividing by a distance that may be
        // zero.
        const SsPOINT rn = st->dist >= 0.001 * epsx ? divvec(st->dist, r) : r;
        st->ca = std::fabs(dot(unitvec(a[1]), rn));
        st->cb = std::fabs(dot(unitvec(b[1]), rn));
        // g1 and g2 are the gradient of F and the h values its second derivatives; the step comes
        // from solving this 2 by 2 system by Cramer's rule. A zero det yields a value that is not
        // finite, which the finite flag catches.
        const double g1 = dot(a[1], r), g2 = -dot(b[1], r);
        const double h11 = dot(a[1], a[1]) + dot(a[2], r);
        const double h22 = dot(b[1], b[1]) - dot(b[2], r);
        const double h12 = -dot(a[1], b[1]);
        const double det = h11 * h22 - h12 * h12;
        st->du = (h22 * g1 - h12 * g2) / det;
        st->dv = (h11 * g2 - h12 * g1) / det;
        st->finite = std::isfinite(st->du) && std::isfinite(st->dv);
        return true;
    };
    Step st{};
    for (int steps = 0;; ++steps) {
        if (!evaluate(u, v, &st))
            return false;
        // The cosines vanish where the joining vector is perpendicular to both tangents, and the
        // distance test covers curves that already touch. Both come before the check on the step,
        // since a singular system does no harm once the point is reached.
        if (st.ca + st.cb < 1e-10 || st.dist < 0.001 * epsx)
            break;
        if (!st.finite || steps + 1 > kNewtonSteps)
            return false;
        u -= st.du;
        v -= st.dv;
    }
    // Converged by the tolerance: polish while the distance still falls, so
    // that the point is the curves' own to their rounding (at a tangent
    // contact every start then ends at one point).
    SsPOINT pa = A[0], pb = B[0];
    double best = st.dist;
    for (int extra = 0; extra < kPolishSteps && st.finite && best > 0.0; ++extra) {
        const double nu = u - st.du, nv = v - st.dv;
        Step next{};
        // evaluate overwrites A and B even for a step that is then refused, so pa and pb hold the
        // points that belong to the accepted u and v.
        if (!evaluate(nu, nv, &next) || !(next.dist < best))
            break;
        u = nu;
        v = nv;
        best = next.dist;
        pa = A[0];
        pb = B[0];
        st = next;
    }
    // The iteration is free to leave the curves' ranges, so they are enforced only here. Results
    // may lie up to epst outside, and the negated test also refuses NaN.
    if (!(u >= c1->knot[c1->k - 1] - epst && u <= c1->knot[c1->n] + epst &&
          v >= c2->knot[c2->k - 1] - epst && v <= c2->knot[c2->n] + epst))
        return false;
    // A closest approach is not a meeting: the curves must come within the
    // tolerance of each other.
    if (!(best < epsx))
        return false;
    *s = u;
    *t = v;
    *point = mulvec(0.5, addvec(pa, pb));
    return true;
}

// Chord and polygon fractions between 0 and 1 are passed on as curve parameters, so the starts
// suit pieces whose range is 0 to 1. Both pieces need at least two control points, which the
// callers check through Usable. Records go in at *tail, which is moved along so that several calls
// can build one list.
short PieceSolve(const CURVE* piece1, const CURVE* piece2, double epsx, double epst, int* count,
                 CVCVXP*** tail, bool planar) {
    *count = 0;
    const int kA = piece1->n, kB = piece2->n;
    std::vector<SsPOINT> P(kA), Q(kB);
    for (int i = 0; i < kA; ++i)
        P[i] = makevec(piece1->control[i]);
    for (int j = 0; j < kB; ++j)
        Q[j] = makevec(piece2->control[j]);
    // Remembers the slot where this call's records begin, so that the merge starts there and not
    // at records appended earlier.
    CVCVXP** first = *tail;
    auto tryFrom = [&](double s, double t) {
        SsPOINT point;
        if (!TightDistance(piece1, piece2, epsx, epst, &s, &t, &point, planar))
            return false;
        AppendCvcvxp(s, t, point, tail);
        ++*count;
        return true;
    };
    // The chords first; a chord without length (a closed piece) says
    // nothing, and the legs are scanned.
    const bool chordsHaveLength =
        magvec(subvec(P[kA - 1], P[0])) > 0.0 && magvec(subvec(Q[kB - 1], Q[0])) > 0.0;
    // Distances in the plane for the planar solver: a contact without a
    // crossing (curves that touch) is a meeting too.
    auto closest = [&](SsPOINT p1, SsPOINT p2, SsPOINT q1, SsPOINT q2, double* d, double* s,
                       double* t, SsPOINT* A, SsPOINT* B) {
        return planar ? segseg_closest(Flat(p1), Flat(p2), Flat(q1), Flat(q2), epsx, d, s, t, A, B)
                      : segseg_closest(p1, p2, q1, q2, epsx, d, s, t, A, B);
    };
    if (chordsHaveLength) {
        double d, s, t;
        SsPOINT A, B;
        short r;
        if (planar) {
            double x, y;
            r = segseg_cross2d(P[0].x, P[0].y, P[kA - 1].x, P[kA - 1].y, Q[0].x, Q[0].y,
                               Q[kB - 1].x, Q[kB - 1].y, 0.01 * epsx, &s, &t, &x, &y);
            // When the chords neither cross nor have a closest pair, the search ends without
            // looking at the legs. A pair that is merely far apart goes on to the legs, because a
            // curve can bulge away from its chord.
            if (r == 0 && closest(P[0], P[kA - 1], Q[0], Q[kB - 1], &d, &s, &t, &A, &B) == 0)
                return 0;
        } else {
            r = closest(P[0], P[kA - 1], Q[0], Q[kB - 1], &d, &s, &t, &A, &B);
            if (r == 0)
                return 0;
        }
        // One converged start from the chords is taken as the whole answer. Nearly parallel chords
        // give 2 and go to the legs, where more than one meeting can be found.
        if (r == 1 && tryFrom(s, t))
            return 1;
    }
    auto polygon = [&](const std::vector<SsPOINT>& p) {
        double L = 0.0;
        for (size_t i = 0; i + 1 < p.size(); ++i)
            L += planar ? Length2d(p[i], p[i + 1]) : magvec(subvec(p[i + 1], p[i]));
        return L;
    };
    const double L1 = polygon(P), L2 = polygon(Q);
    // Turns a point on a leg into its share of the polygon's length, a fair first guess at the
    // parameter. With legs of 3 and 1, a point 0.5 along the second gives 3.5 / 4 = 0.875.
    auto along = [&](double before, SsPOINT from, SsPOINT to, double L) {
        if (!(L > 0.0))
            return 0.5;
        return (before + (planar ? Length2d(from, to) : magvec(subvec(to, from)))) / L;
    };
    double a1 = 0.0;
    for (int i = 0; i + 1 < kA; ++i) {
        double a2 = 0.0;
        for (int j = 0; j + 1 < kB; ++j) {
            double d, s, t;
            SsPOINT A, B;
            bool started = false;
            if (planar) {
                double x, y;
                if (segseg_cross2d(P[i].x, P[i].y, P[i + 1].x, P[i + 1].y, Q[j].x, Q[j].y,
                                   Q[j + 1].x, Q[j + 1].y, 0.01 * epsx, &s, &t, &x, &y) == 1) {
                    const SsPOINT X{x, y, 0.0};
                    started = tryFrom(along(a1, P[i], X, L1), along(a2, Q[j], X, L2));
                }
            }
            // Serves the spatial case, and the planar one when no crossing led to a meeting. The
            // order of the tests matters: d is not set when closest returns 0 for a leg without
            // length.
            if (!started && closest(P[i], P[i + 1], Q[j], Q[j + 1], &d, &s, &t, &A, &B) && d < epsx)
                tryFrom(along(a1, P[i], A, L1), along(a2, Q[j], B, L2));
            a2 += planar ? Length2d(Q[j], Q[j + 1]) : magvec(subvec(Q[j + 1], Q[j]));
        }
        a1 += planar ? Length2d(P[i], P[i + 1]) : magvec(subvec(P[i + 1], P[i]));
    }
    if (*count > 1) {
        // Neighbouring legs often lead Newton to the same meeting, so records that agree within
        // epsx are joined.
        MergeCvcvxp(first, epsx, count);
        // The merge reorders and frees: the tail is found again.
        *tail = first;
        while (**tail)
            *tail = &(**tail)->next;
    }
    return *count > 0 ? 1 : 0;
}

double NearestParameter(const CURVE* c, SsPOINT p, double t) {
    const double lo = c->knot[c->k - 1], hi = c->knot[c->n];
    double u = std::clamp(t, lo, hi);
    SsPOINT D[2];
    if (bsp_cvdif(c, u, 1, D) == 2)
        return t;
    const double start = magvec(subvec(D[0], p));
    double best = start, bestU = u;
    // Gauss-Newton: the points asked about lie on the curve, where it
    // converges fast, and each step goes downhill wherever it starts.
    for (int step = 0; step < 50; ++step) {
        const double h = dot(D[1], D[1]);
        if (!(h > 0.0))
            break;
        // The step leaves out the second derivative, so it is exact on a straight line: for C(u) =
        // 10u and a point at 4, u = 0 moves to 0 + 40 / 100 = 0.4. The clamp keeps each iterate on
        // the curve's range, so a point beyond an end gives that end.
        const double next = std::clamp(u - dot(D[1], subvec(D[0], p)) / h, lo, hi);
        const bool settled = std::fabs(next - u) <= 1e-15 * (hi - lo);
        u = next;
        bsp_cvdif(c, u, 1, D);
        const double dist = magvec(subvec(D[0], p));
        // A step can overshoot, so the best parameter seen is returned and not simply the last
        // one.
        if (dist < best) {
            best = dist;
            bestU = u;
        }
        if (settled)
            break;
    }
    return best <= start ? bestU : t;
}

} // namespace detail

namespace {

short bsp_tight_dist_cvcvBody(const CURVE* c1, const CURVE* c2, double epsx, double epst, double* s,
                              double* t, SsPOINT* point) {
    return detail::TightDistance(c1, c2, epsx, epst, s, t, point, false) ? 1 : 0;
}

} // namespace

short bsp_tight_dist_cvcv(const CURVE* c1, const CURVE* c2, double epsx, double epst, double* s,
                          double* t, SsPOINT* point) {
    return detail::Guarded("bsp_tight_dist_cvcv", static_cast<short>(0), [&] {
        return bsp_tight_dist_cvcvBody(c1, c2, epsx, epst, s, t, point);
    });
}

namespace {

short PieceSolveBody(const CURVE* piece1, const CURVE* piece2, double epsx, double epst, int* count,
                     CVCVXP*** tail) {
    // The shared solver indexes the first and last control points and the legs between them
    // without checks of its own. A refused piece sets count to 0 and leaves the list alone.
    if (!Usable(piece1) || !Usable(piece2)) {
        *count = 0;
        return 0;
    }
    return detail::PieceSolve(piece1, piece2, epsx, epst, count, tail, false);
}

} // namespace

short cvcv_piece_solve(const CURVE* piece1, const CURVE* piece2, double epsx, double epst,
                       int* count, CVCVXP*** tail) {
    return detail::Guarded("cvcv_piece_solve", static_cast<short>(0),
                           [&] { return PieceSolveBody(piece1, piece2, epsx, epst, count, tail); });
}

namespace {

short PieceSolve2dBody(const CURVE* piece1, const CURVE* piece2, double epsx, double epst,
                       int* count, CVCVXP*** tail) {
    if (!Usable(piece1) || !Usable(piece2)) {
        *count = 0;
        return 0;
    }
    // With planar set, pieces meet when their xy projections do, whatever their heights; the
    // reported z is the mean of the two curves'.
    return detail::PieceSolve(piece1, piece2, epsx, epst, count, tail, true);
}

} // namespace

short cvcv_piece_solve2d(const CURVE* piece1, const CURVE* piece2, double epsx, double epst,
                         int* count, CVCVXP*** tail) {
    return detail::Guarded("cvcv_piece_solve2d", static_cast<short>(0), [&] {
        return PieceSolve2dBody(piece1, piece2, epsx, epst, count, tail);
    });
}

} // namespace pncurves

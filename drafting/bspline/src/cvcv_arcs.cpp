/*
 * Finds where two circular arcs meet and returns 0 for no meeting, 1 for separate points and 3 for
 * arcs that share a stretch of one circle. Each curve is first reduced to circle data; then the
 * distance between centres, set against the radii, picks the case. Distinct circles give at most
 * two candidate points, each kept only if it lies on both arcs. Coincident circles are settled by
 * classifying the ends of b along a and recording the ends of the shared stretches. Angle-based
 * parameters are refined on the curves before the caller sees them.
 */
#include <cmath>

#include "cvcv_detail.h"
#include "pncurves/cvcv.h"
#include "pncurves/inquiry.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// The overlap switch packs two of these codes as sb * 4 + eb, so they must stay distinct and
// within 0 to 3.
constexpr short kOutside = 0, kInside = 1, kAtStart = 2, kAtEnd = 3;

// ArcOf leaves delta unset, because it depends on both radii; arc_arc_intersect fills it in before
// arc_param_at is called.
struct Arc {
    SsPOINT C, N, S, E;
    double R, phi, t0, t1, delta;
    short closed;
};

bool ArcOf(const CURVE* c, Arc* a) {
    double kappa;
    if (!c || !bsp_cvcheck(c) ||
        !bsp_cvinq_arc(c, &a->C, &a->N, &a->S, &a->E, &kappa, &a->phi, &a->closed))
        return false;
    a->R = 1.0 / kappa;
    a->t0 = c->knot[c->k - 1];
    a->t1 = c->knot[c->n];
    return true;
}

SsPOINT Mid(SsPOINT a, SsPOINT b) {
    return mulvec(0.5, addvec(a, b));
}

} // namespace

// Classifies P by its angle from S about N, with delta as the angular tolerance at both ends. The
// parameter is proportional to the angle: with phi = pi/2 and a range of 0 to 1, an angle of pi/4
// gives t = 0.5. A value is written to t even when the answer is kOutside, and the overlap code
// relies on that. On an arc shorter than delta the end wins over the start, as it is tested first.
short arc_param_at(SsPOINT C, SsPOINT N, SsPOINT P, double phi, SsPOINT S, double t0, double t1,
                   double delta, double* t) {
    double theta = 0.0;
    if (!project_angle(N, subvec(S, C), subvec(P, C), &theta)) {
        *t = t0;
        return kOutside;
    }
    const double scale = (t1 - t0) / phi;
    if (theta <= phi + delta) {
        *t = t0 + theta * scale;
        return theta > phi - delta ? kAtEnd : theta >= delta ? kInside : kAtStart;
    }
    // A point just before the start has an angle close to a full turn. Taking 2 pi off gives a
    // small negative angle, so t falls slightly below t0 instead of far beyond t1.
    if (theta > kPi && std::fabs(theta - kTwoPi) < delta) {
        *t = t0 + (theta - kTwoPi) * scale;
        return kAtStart;
    }
    *t = t0 + theta * scale;
    return kOutside;
}

short arc_arc_intersect(const CURVE* a, const CURVE* b, double tol, int* count, CVCVXP** list) {
    *count = 0;
    *list = nullptr;
    // Written as a negated range so that a NaN tolerance is refused too.
    if (!(tol >= 1e-5 && tol <= 0.5))
        return 0;
    Arc A, B;
    if (!ArcOf(a, &A) || !ArcOf(b, &B))
        return 0;
    // One length tolerance, scaled by the smaller radius, serves both arcs and becomes an angle on
    // each. Radii 2 and 5 with tol 0.01 give eps 0.02 and deltas 0.01 and 0.004.
    const double eps = tol * std::fmin(A.R, B.R);
    A.delta = eps / A.R;
    B.delta = eps / B.R;
    const BOX ba = minmax_box2d(a->n, a->control), bb = minmax_box2d(b->n, b->control);
    if (!overlap_box2d(&ba, &bb, eps))
        return 0;
    // The parameters in proportion to the angle are those of a circle
    // parametrised by its angle; a rational circle's own parameter at the
    // point is found from there.
    auto push = [&](double ta, double tb, SsPOINT X) {
        cvcvxp_push(detail::NearestParameter(a, X, ta), detail::NearestParameter(b, X, tb), X,
                    list);
        ++*count;
    };
    // Keeps a candidate only if neither arc calls it outside; being on both full circles is not
    // enough.
    auto counts = [&](SsPOINT X) {
        double ta, tb;
        if (arc_param_at(A.C, A.N, X, A.phi, A.S, A.t0, A.t1, A.delta, &ta) == kOutside ||
            arc_param_at(B.C, B.N, X, B.phi, B.S, B.t0, B.t1, B.delta, &tb) == kOutside)
            return false;
        push(ta, tb, X);
        return true;
    };
    const SsPOINT centres = subvec(B.C, A.C);
    const double D = magvec(centres);
    // Below eps the direction between the centres means nothing, so dividing by D is confined to
    // this branch.
    if (D >= eps) {
        const SsPOINT u = divvec(D, centres);
        const double Ra = A.R, Rb = B.R;
        if (D > Ra + Rb + eps)
            return 0;
        // Within eps of tangency the circles may miss each other slightly, so the midpoint of
        // their two facing points is used.
        if (D > Ra + Rb - eps) // touching from outside
            return counts(Mid(addvec(A.C, mulvec(Ra, u)), subvec(B.C, mulvec(Rb, u)))) ? 1 : 0;
        if (D > std::fabs(Ra - Rb) + eps) {
            // x is the distance from A's centre to the common chord and h is half that chord.
            // Radii 5 and 5 with D = 6 give x = 3 and h = 4. The fmax keeps rounding from passing
            // a negative number to sqrt.
            const double x = (Ra * Ra + D * D - Rb * Rb) / (2 * D);
            const double h = std::sqrt(std::fmax(Ra * Ra - x * x, 0.0));
            const SsPOINT p = unitvec(cross(A.N, u)), M = addvec(A.C, mulvec(x, u));
            counts(addvec(M, mulvec(h, p)));
            counts(subvec(M, mulvec(h, p)));
            return *count > 0 ? 1 : 0;
        }
        if (D > std::fabs(Ra - Rb) - eps) { // touching from inside
            // The contact lies on the far side of the smaller circle's centre, seen from the
            // larger one's. That is along u when b is smaller and against u when a is.
            const SsPOINT X = Rb < Ra ? Mid(addvec(A.C, mulvec(Ra, u)), addvec(B.C, mulvec(Rb, u)))
                                      : Mid(subvec(A.C, mulvec(Ra, u)), subvec(B.C, mulvec(Rb, u)));
            return counts(X) ? 1 : 0;
        }
        return 0;
    }
    if (std::fabs(A.R - B.R) >= eps)
        return 0;
    // One circle. b is walked in a's sense; its parameters are reflected
    // back at the end.
    const bool reversed = dot(A.N, B.N) < 0;
    // Swapping the ends and taking a's normal makes angles on both arcs grow the same way. B.t0
    // and B.t1 stay put, so until finish runs B.S goes with B.t0 whichever way b really runs; on a
    // range of 0 to 1, a walked 0.25 becomes 0.75.
    if (reversed) {
        std::swap(B.S, B.E);
        B.N = A.N;
    }
    auto finish = [&](short code) {
        if (reversed)
            for (CVCVXP* r = *list; r; r = r->next)
                r->t2 = B.t0 + B.t1 - r->t2;
        return code;
    };
    // Parameters on a and b of a point, in the sense b is walked.
    auto ta = [&](SsPOINT X) {
        double t;
        arc_param_at(A.C, A.N, X, A.phi, A.S, A.t0, A.t1, A.delta, &t);
        return t;
    };
    auto tb = [&](SsPOINT X) {
        double t;
        arc_param_at(B.C, B.N, X, B.phi, B.S, B.t0, B.t1, B.delta, &t);
        return t;
    };
    // The overlap records are ends of arcs: their parameters are the ends'
    // own, or found on the other curve in the sense it is walked.
    auto record = [&](double t1, double t2, SsPOINT X) {
        // A shared stretch is pushed as two records in a row, first its end and then its beginning
        // in a's sense.
        cvcvxp_push(t1, t2, X, list);
        ++*count;
    };
    // b's parameters are found in the sense it is walked and reflected at
    // the end, so they are refined after the reflection.
    auto refine = [&](short code) {
        finish(code);
        for (CVCVXP* r = *list; r; r = r->next) {
            r->t1 = detail::NearestParameter(a, r->point, r->t1);
            r->t2 = detail::NearestParameter(b, r->point, r->t2);
        }
        return code;
    };
    // Two full circles have no ends to report, so the answer is 3 with an empty list and a count
    // of 0.
    if (A.closed && B.closed)
        return 3;
    if (A.closed) {
        record(ta(B.E), B.t1, B.E);
        record(ta(B.S), B.t0, B.S);
        return refine(3);
    }
    if (B.closed) {
        record(A.t1, tb(A.E), A.E);
        record(A.t0, tb(A.S), A.S);
        return refine(3);
    }
    double tSb, tEb;
    const short sb = arc_param_at(A.C, A.N, B.S, A.phi, A.S, A.t0, A.t1, A.delta, &tSb);
    const short eb = arc_param_at(A.C, A.N, B.E, A.phi, A.S, A.t0, A.t1, A.delta, &tEb);
    // Each pair of codes has its own case value, for example inside then at the end is 1 * 4 + 3 =
    // 7. Only 15 is left for the default.
    switch (sb * 4 + eb) {
    case kOutside * 4 + kOutside: {
        // Neither end of b lies on a: a lies wholly within b, or apart.
        double t;
        if (arc_param_at(B.C, B.N, A.S, B.phi, B.S, B.t0, B.t1, B.delta, &t) == kOutside)
            return 0;
        record(A.t1, tb(A.E), A.E);
        record(A.t0, tb(A.S), A.S);
        return refine(3);
    }
    case kOutside * 4 + kInside:
        record(tEb, B.t1, B.E);
        record(A.t0, tb(A.S), A.S);
        return refine(3);
    // Only two ends touch here, so one averaged point is recorded and the code is 1, not 3.
    case kOutside * 4 + kAtStart:
        record(A.t0, B.t1, Mid(B.E, A.S));
        return refine(1);
    case kOutside * 4 + kAtEnd:
        record(A.t1, B.t1, B.E);
        record(A.t0, tb(A.S), A.S);
        return refine(3);
    case kInside * 4 + kOutside:
        record(A.t1, tb(A.E), A.E);
        record(tSb, B.t0, B.S);
        return refine(3);
    case kInside * 4 + kInside:
        // If b ends further along a than it starts, b lies within a. Otherwise b leaves through
        // a's end, crosses the gap and comes back in at a's start, which makes two stretches and
        // four records. With a from 0 to 270 degrees and b from 200 round to 100, the stretches
        // are 200 to 270 and 0 to 100.
        if (tEb > tSb) {
            record(tEb, B.t1, B.E);
            record(tSb, B.t0, B.S);
            return refine(3);
        }
        record(A.t1, tb(A.E), A.E);
        record(tSb, B.t0, B.S);
        record(tEb, B.t1, B.E);
        record(A.t0, tb(A.S), A.S);
        return refine(3);
    // b runs out through a's end and round the gap to a's start: one shared stretch plus a lone
    // contact, which is recorded first.
    case kInside * 4 + kAtStart:
        record(A.t0, B.t1, Mid(B.E, A.S));
        record(A.t1, tb(A.E), A.E);
        record(tSb, B.t0, B.S);
        return refine(3);
    case kInside * 4 + kAtEnd:
        record(tEb, B.t1, B.E);
        record(tSb, B.t0, B.S);
        return refine(3);
    case kAtStart * 4 + kInside:
        record(tEb, B.t1, B.E);
        record(A.t0, B.t0, B.S);
        return refine(3);
    case kAtStart * 4 + kOutside:
    case kAtStart * 4 + kAtStart:
        record(A.t1, tb(A.E), A.E);
        record(A.t0, B.t0, A.S);
        return refine(3);
    case kAtStart * 4 + kAtEnd:
        record(A.t1, B.t1, A.E);
        record(A.t0, B.t0, A.S);
        return refine(3);
    case kAtEnd * 4 + kOutside:
        record(A.t1, B.t0, Mid(A.E, B.S));
        return refine(1);
    case kAtEnd * 4 + kInside:
        record(A.t1, B.t0, Mid(A.E, B.S));
        record(tEb, B.t1, B.E);
        record(A.t0, tb(A.S), A.S);
        return refine(3);
    // b fills exactly the gap that a leaves, so the arcs share two end points and no stretch.
    case kAtEnd * 4 + kAtStart:
        record(A.t1, B.t0, Mid(A.E, B.S));
        record(A.t0, B.t1, Mid(B.E, A.S));
        return refine(1);
    default: // at the end, at the end
        record(A.t1, B.t1, A.E);
        record(A.t0, tb(A.S), A.S);
        return refine(3);
    }
}

} // namespace pncurves

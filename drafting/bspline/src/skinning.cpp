/*
 * Brings curves to a common order and knot vector, joins curves or patches end to end, and skins a
 * surface through sections that run between two rails. Curves are checked before use, since the
 * range and point helpers index the knot array directly. Order raising comes before knot merging,
 * which refuses curves of unequal order. The skinning code runs both on private copies, marks on
 * the rails where each section stands, blends sections for the rail columns in between, and
 * interpolates the result row by row. Failures are printed to standard output; builders of new
 * objects then leave or return null.
 */
#include "pncurves/skinning.h"

#include "guard.h"
#include "split.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "pncurves/basis.h"
#include "pncurves/construction.h"
#include "pncurves/derivatives.h"
#include "pncurves/interpolation.h"
#include "pncurves/knots.h"
#include "pncurves/matrix.h"
#include "pncurves/refine.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

struct CurveFree {
    void operator()(CURVE* c) const { bsp_cvdel(c); }
};
using Owned = std::unique_ptr<CURVE, CurveFree>;

constexpr const char* kTooFew = "Number of curves must be greater than two.\n";

// With order k and n control points the curve lives on knot[k-1] to knot[n]. For k = 4 and n = 6
// that is knot[3] to knot[6], with knot[4] and knot[5] interior. The curve must have passed
// bsp_cvcheck.
double RangeStart(const CURVE* c) {
    return c->knot[c->k - 1];
}
double RangeEnd(const CURVE* c) {
    return c->knot[c->n];
}

// Derivative order 0 asks for the position alone, so one slot is enough for the result.
SsPOINT PointAt(const CURVE* c, double t) {
    SsPOINT D[1] = {{0, 0, 0}};
    bsp_cvdif(c, t, 0, D);
    return D[0];
}

// An empty list counts as unusable, so callers may read curves[0] after a true result.
bool AllUsable(int count, CURVE* const* curves) {
    if (count < 1 || !curves)
        return false;
    for (int i = 0; i < count; ++i)
        if (!bsp_cvcheck(curves[i]))
            return false;
    return true;
}

// Runs of equal interior knots (indices k .. n-1) as (value, length).
std::vector<std::pair<double, int>> InteriorRuns(const CURVE* c, double tol) {
    std::vector<std::pair<double, int>> runs;
    // Each knot is compared with the first value of its run, not with its neighbour, so a chain of
    // tiny steps cannot stretch a run beyond tol.
    for (int i = c->k; i < c->n; ++i) {
        if (!runs.empty() && std::fabs(c->knot[i] - runs.back().first) <= tol)
            ++runs.back().second;
        else
            runs.emplace_back(c->knot[i], 1);
    }
    return runs;
}

int CountNear(const std::vector<double>& list, double v, double tol) {
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [&](double x) { return std::fabs(x - v) <= tol; }));
}

// Multiplicity of v inside the curve; knots at the ends of the range are not counted.
int InteriorNear(const CURVE* c, double v, double tol) {
    int m = 0;
    for (int i = c->k; i < c->n; ++i)
        if (std::fabs(c->knot[i] - v) <= tol)
            ++m;
    return m;
}

} // namespace

// Entries of the array are replaced: a raised curve's old object is deleted and the new pointer
// stored, so the caller must own the curves and read the pointers again afterwards. If a raise
// fails, curves already raised stay raised.
void bsp_cvraise_common(int count, CURVE** curves) {
    if (count == 1) {
        std::printf("%s", kTooFew);
        return;
    }
    if (!AllUsable(count, curves)) {
        std::printf("> Error : bsp_cvraise_common: a curve cannot be evaluated\n");
        return;
    }
    int top = 0;
    for (int i = 0; i < count; ++i)
        top = std::max(top, curves[i]->k);
    for (int i = 0; i < count; ++i) {
        // One raise can fall short of the highest order, so it repeats. With orders 3 and 5, the
        // first curve goes through the loop twice.
        while (curves[i]->k < top) {
            CURVE* up = nullptr;
            bsp_ordraise(curves[i], &up);
            if (!up) {
                std::printf("> Error : bsp_cvraise_common: curve %d cannot be raised\n", i + 1);
                return;
            }
            bsp_cvdel(curves[i]);
            curves[i] = up;
        }
    }
}

// Gives the curves the same interior knots, each with the highest multiplicity found in one of
// them. Requires equal order and equal range, so curves are raised and reparametrised first.
// Failure is only printed; a caller that depends on the outcome must compare the sizes itself.
void bsp_cvknot_merge(int count, CURVE** curves) {
    if (count == 1) {
        std::printf("%s", kTooFew);
        return;
    }
    if (!AllUsable(count, curves)) {
        std::printf("> Error : bsp_cvknot_merge: a curve cannot be evaluated\n");
        return;
    }
    const CURVE* first = curves[0];
    const double a = RangeStart(first), b = RangeEnd(first);
    // The tolerance shrinks with the number of knot spans of the first curve: n = 7 and k = 4 give
    // 4 spans and 0.00025.
    const double tol = 0.001 / (first->n - first->k + 1);
    for (int i = 1; i < count; ++i) {
        if (curves[i]->k != first->k || std::fabs(RangeStart(curves[i]) - a) > tol ||
            std::fabs(RangeEnd(curves[i]) - b) > tol) {
            std::printf("> Error : bsp_cvknot_merge: curve %d differs in order or range\n", i + 1);
            return;
        }
    }
    detail::Guarded("bsp_cvknot_merge", 0, [&] {
        // Grows with the curves: any number of interior knots is taken.
        std::vector<double> list(first->knot + first->k, first->knot + first->n);
        // A run only adds the copies the list still lacks. If the first curve has 0.5 once and
        // another has it twice, s starts at 1 and one more 0.5 is added, not two.
        for (int i = 1; i < count; ++i)
            for (const auto& [v, r] : InteriorRuns(curves[i], tol))
                for (int s = CountNear(list, v, tol); s < r; ++s)
                    list.push_back(v);
        for (int i = 0; i < count; ++i) {
            for (double v : list) {
                const int s = CountNear(list, v, tol);
                // Counts what the curve holds now, so a value that appears twice in the list is
                // filled up on its first visit and needs no insertion on the second.
                for (int c = InteriorNear(curves[i], v, tol); c < s; ++c)
                    if (bsp_boehm(curves[i], v, 1) < 0) {
                        std::printf("> Error : bsp_cvknot_merge: knot %g not inserted into "
                                    "curve %d\n",
                                    v, i + 1);
                        break;
                    }
            }
        }
        return 0;
    });
}

// Moves, scales and turns the control points in place so that the curve runs from s to e with its
// shape kept. Example: a curve from (1,0,0) to (3,0,0) with s at the origin and e = (0,4,0) is
// shifted by -1 in x, scaled by 4/2 = 2, then turned a quarter turn about z.
void bsp_cvto2pt(CURVE* cv, SsPOINT s, SsPOINT e) {
    if (!bsp_cvcheck(cv))
        return;
    const SsPOINT span = subvec(e, s);
    // Coinciding targets give no direction and would scale by nearly zero, so the curve collapses
    // onto s.
    if (magvec(span) < 1e-6) {
        for (int i = 0; i < cv->n; ++i)
            cv->control[i] = makecon(s);
        return;
    }
    const SsPOINT start = PointAt(cv, RangeStart(cv));
    translate_control(s.x - start.x, s.y - start.y, s.z - start.z, cv->n, cv->control);
    // Measured after the translation, so the reach starts at s, the fixed point of the scaling and
    // turning that follow.
    const SsPOINT reach = subvec(PointAt(cv, RangeEnd(cv)), s);
    // A curve that ends where it starts has no direction to stretch along:
    // it stays moved onto s.
    if (magvec(reach) < 1e-12)
        return;
    const double f = magvec(span) / magvec(reach);
    scale_control(s, f, f, f, cv->n, cv->control);
    const SsPOINT d1 = unitvec(span), d2 = unitvec(reach);
    // Rounding can push the product of two unit vectors just past 1, where acos returns NaN.
    const double q = std::clamp(dot(d1, d2), -1.0, 1.0);
    // The directions already agree to within about 0.0014 radians, and their cross product would
    // be too short to give a reliable axis.
    if (std::fabs(1.0 - q) <= 1e-6)
        return;
    SsPOINT axis = cross(d1, d2);
    // Opposite directions have no cross product. A half turn works about an axis perpendicular to
    // d1: the cross product with x gives one, and y serves when d1 itself lies along x.
    if (magvec(axis) < 1e-6)
        axis = cross(d1, getvec(1, 0, 0));
    if (magvec(axis) < 1e-6)
        axis = getvec(0, 1, 0);
    // The axis is d1 x d2, which turns d1 towards d2; the negative angle brings the curve's
    // direction d2 back onto the wanted d1.
    rotate_control(s, unitvec(axis), -std::acos(q), cv->n, cv->control);
}

// Joins segments that follow one another in parameter into one new curve in *out, which stays null
// on failure. The segments are only read.
void composite_segment(int count, CURVE* const* curves, CURVE** out) {
    if (!out)
        return;
    *out = nullptr;
    if (!AllUsable(count, curves)) {
        std::printf("> Error : composite_segment: no segments or one cannot be evaluated\n");
        return;
    }
    const int k = curves[0]->k;
    // Neighbours share one control point, so each further segment adds n - 1. The sum is kept in
    // 64 bits until the limit below allows the cast to int.
    long long n = curves[0]->n;
    for (int i = 1; i < count; ++i) {
        const CURVE* c = curves[i];
        if (c->k != k || RangeStart(c) < RangeEnd(curves[i - 1])) {
            std::printf("> Error : composite_segment: segment %d differs in order or does not "
                        "follow the one before\n",
                        i + 1);
            return;
        }
        n += c->n - 1;
    }
    if (n > 1 << 28) {
        std::printf("> Error : composite_segment: too many control points\n");
        return;
    }
    CURVE* c = bsp_cvnew(static_cast<int>(n), k);
    if (!c)
        return;
    double* U = c->knot;
    SsCONTROL* P = c->control;
    U = std::copy(curves[0]->knot, curves[0]->knot + k, U);
    // Each segment gives its knots after the first k, less the last one, and its control points
    // less the last, so a joint takes the point of the following segment. Two segments with k = 4,
    // n = 4 on [0,1] and [1,2] give knots 0000 111 222 plus a final 2: 11 knots for 7 points.
    for (int i = 0; i < count; ++i) {
        const CURVE* s = curves[i];
        U = std::copy(s->knot + k, s->knot + s->n + k - 1, U);
        P = std::copy(s->control, s->control + s->n - 1, P);
    }
    const CURVE* last = curves[count - 1];
    *U = last->knot[last->n + k - 1];
    *P = last->control[last->n - 1];
    c->form = 0;
    *out = c;
}

namespace {

// The joined knots of one direction: sizes n, orders k and knot arrays of
// the patches along it; empty when they do not fit together.
std::vector<double> JoinedKnots(const std::vector<int>& n, int k,
                                const std::vector<const double*>& U) {
    // Follows the knot pattern of composite_segment: k leading knots, n - 1 per patch and one
    // closing knot.
    std::vector<double> out(U[0], U[0] + k);
    for (size_t i = 0; i < U.size(); ++i) {
        // A patch that starts before its predecessor ends makes the result empty, which the caller
        // takes as refusal.
        if (i > 0 && U[i][k - 1] < U[i - 1][n[i - 1]])
            return {};
        out.insert(out.end(), U[i] + k, U[i] + n[i] + k - 1);
    }
    out.push_back(U.back()[n.back() + k - 1]);
    return out;
}

} // namespace

// Joins a grid of patches, i counting along u and j along v, into one new surface in *out, null on
// failure. Patches in a column must agree in nu, those in a row in nv, and all in both orders.
void composite_patch(int count_u, int count_v, SURFACE* const* const* patches, SURFACE** out) {
    if (!out)
        return;
    *out = nullptr;
    auto refuse = [](const char* why) { std::printf("> Error : composite_patch: %s\n", why); };
    if (count_u < 1 || count_v < 1 || !patches)
        return refuse("no patches");
    for (int i = 0; i < count_u; ++i) {
        if (!patches[i])
            return refuse("no patches");
        for (int j = 0; j < count_v; ++j)
            if (!bsp_sfcheck(patches[i][j]))
                return refuse("a patch cannot be evaluated");
    }
    const SURFACE* p00 = patches[0][0];
    const int ku = p00->ku, kv = p00->kv;
    std::vector<int> nus, nvs, offu{0}, offv{0};
    std::vector<const double*> us, vs;
    // offu[i] is the first u index of patch i in the joined net. Sizes 4 and 5 give offsets 0, 3,
    // 7 and so 8 points, the shared one counted once. Knots are read from patches[i][0] and
    // patches[0][j]; the other patches are compared by order and size alone.
    for (int i = 0; i < count_u; ++i) {
        nus.push_back(patches[i][0]->nu);
        us.push_back(patches[i][0]->uknot);
        offu.push_back(offu.back() + nus.back() - 1);
    }
    for (int j = 0; j < count_v; ++j) {
        nvs.push_back(patches[0][j]->nv);
        vs.push_back(patches[0][j]->vknot);
        offv.push_back(offv.back() + nvs.back() - 1);
    }
    for (int i = 0; i < count_u; ++i)
        for (int j = 0; j < count_v; ++j) {
            const SURFACE* p = patches[i][j];
            if (p->ku != ku || p->kv != kv || p->nu != nus[i] || p->nv != nvs[j])
                return refuse("the patches differ in order or size");
        }
    const long long nu = offu.back() + 1LL, nv = offv.back() + 1LL;
    if (nu * nv > 1 << 28)
        return refuse("too many control points");
    detail::Guarded("composite_patch", 0, [&] {
        const std::vector<double> U = JoinedKnots(nus, ku, us), V = JoinedKnots(nvs, kv, vs);
        // Tested before the surface is allocated, so refusal has nothing to free.
        if (U.empty() || V.empty()) {
            refuse("the patches' ranges do not follow one another");
            return 0;
        }
        SURFACE* s = bsp_sfnew(static_cast<int>(nu), ku, static_cast<int>(nv), kv);
        if (!s)
            return 0;
        std::copy(U.begin(), U.end(), s->uknot);
        std::copy(V.begin(), V.end(), s->vknot);
        for (int i = 0; i < count_u; ++i)
            for (int j = 0; j < count_v; ++j) {
                const SURFACE* p = patches[i][j];
                // The u index runs fastest in the control net. Points on a shared border are
                // written by both patches, and the later one stays.
                for (int b = 0; b < p->nv; ++b)
                    for (int a = 0; a < p->nu; ++a)
                        s->control[(offv[j] + b) * nu + offu[i] + a] = p->control[b * p->nu + a];
            }
        s->type = 0;
        *out = s;
        return 0;
    });
}

namespace {

constexpr const char* kCheckFailed = "> Error : bsp_sfgen_uskin() -> bsp_cvcheckpt() \n";

SURFACE* RefuseSkin(const char* why) {
    std::printf("> Error : bsp_sfgen_uskin: %s\n", why);
    return nullptr;
}

// Both rails get a joint at t where the section stands: r1 split at t, r2
// at t2 with its pieces mapped onto [start, t] and [t, end].
void JointAt(Owned& r1, Owned& r2, double t, double t2) {
    // Both pieces pass to owners at once, so the early returns free them. If a step on r2 fails,
    // r1 may already have its joint; the caller takes knots and sizes from r1 and only evaluates
    // r2.
    CURVE *a = nullptr, *b = nullptr;
    if (bsp_cvsplit(r1.get(), t, &a, &b) != 1)
        return;
    Owned a1(a), b1(b);
    Owned joined(bsp_cvcomposite2(a1.get(), b1.get()));
    if (!joined)
        return;
    r1 = std::move(joined);
    if (bsp_cvsplit(r2.get(), t2, &a, &b) != 1)
        return;
    Owned a2(a), b2(b);
    // With t = 0.4 and t2 = 0.5 on [0,1], the pieces [0,0.5] and [0.5,1] of r2 become [0,0.4] and
    // [0.4,1], so the parameter t reaches the section's end on r2.
    bsp_cvreparameter(a2.get(), RangeStart(r2.get()), t);
    bsp_cvreparameter(b2.get(), t, RangeEnd(r2.get()));
    Owned joined2(bsp_cvcomposite2(a2.get(), b2.get()));
    if (joined2)
        r2 = std::move(joined2);
}

// Works on copies, so the caller's rails and sections stay unchanged. Returns a new surface with u
// along the rails and v along the sections, or null.
SURFACE* UskinBody(const CURVE* r1In, const CURVE* r2In, int count, CURVE* const* sections) {
    if (count < 1 || !sections)
        return RefuseSkin("no sections");
    if (!bsp_cvcheck(r1In) || !bsp_cvcheck(r2In))
        return RefuseSkin("a rail cannot be evaluated");
    if (!AllUsable(count, sections))
        return RefuseSkin("a section cannot be evaluated");

    std::vector<CURVE*> rails{bsp_cvcopy(r1In), bsp_cvcopy(r2In)};
    std::vector<CURVE*> secs;
    for (int j = 0; j < count; ++j)
        secs.push_back(bsp_cvcopy(sections[j]));
    // The compatibility steps replace entries; the owners take them after.
    auto release = [&] {
        for (CURVE* c : rails)
            bsp_cvdel(c);
        for (CURVE* c : secs)
            bsp_cvdel(c);
        rails.clear();
        secs.clear();
    };
    // Frees whatever the two lists still hold on every way out, exceptions included. It calls
    // through a reference, so release must be declared before it.
    struct Release {
        decltype(release)& f;
        ~Release() { f(); }
    } releaseAtEnd{release};
    for (CURVE* c : rails)
        if (!c)
            return RefuseSkin("no memory");
    for (CURVE* c : secs)
        if (!c)
            return RefuseSkin("no memory");
    // Knot merging requires one common range, and the 0.001 parameter tolerances below are
    // measured on this unit range.
    for (CURVE* c : rails)
        bsp_cvreparameter(c, 0.0, 1.0);
    for (CURVE* c : secs)
        bsp_cvreparameter(c, 0.0, 1.0);

    const SsPOINT r1First = makevec(rails[0]->control[0]);
    // The second rail is reversed when its end lies nearer to the first rail's start, so that both
    // run the same way.
    if (dist_ptpt(makevec(rails[1]->control[rails[1]->n - 1]), r1First) <
        dist_ptpt(makevec(rails[1]->control[0]), r1First))
        bsp_cvreverse(rails[1]);

    // Sections are turned to start on the first rail before they are made
    // compatible: reversing one afterwards would mirror its knots away from
    // the others'.
    std::vector<char> onFirst(count, 1);
    for (int j = 0; j < count; ++j) {
        double t = 0.0;
        SsPOINT p = makevec(secs[j]->control[0]);
        if (bsp_cvcheckpt(rails[0], &p, &t, 0.001))
            continue;
        bsp_cvreverse(secs[j]);
        p = makevec(secs[j]->control[0]);
        onFirst[j] = static_cast<char>(bsp_cvcheckpt(rails[0], &p, &t, 0.001));
    }

    // Order first, then knots, since merging refuses unequal orders. Both may replace pointers or
    // change curves, so sizes are read only afterwards.
    bsp_cvraise_common(2, rails.data());
    bsp_cvknot_merge(2, rails.data());
    bsp_cvraise_common(count, secs.data());
    bsp_cvknot_merge(count, secs.data());
    const int nv = secs[0]->n, kv = secs[0]->k;
    // The steps above only print their failures; this comparison keeps mismatched sections out of
    // the blending, which reads nv points from each.
    for (CURVE* c : secs)
        if (c->n != nv || c->k != kv)
            return RefuseSkin("the sections cannot be made compatible");

    // Ownership moves to R1 and R2; clearing the list keeps the release at the end from deleting
    // the rails twice.
    Owned R1(rails[0]), R2(rails[1]);
    rails.clear();

    // Where each section stands on the rails.
    std::vector<double> at(count);
    for (int j = 0; j < count; ++j) {
        CURVE* s = secs[j];
        double t = 0.0, t2 = 0.0;
        SsPOINT p = makevec(s->control[0]);
        // An end that misses its rail is reported but does not stop the build.
        if (!bsp_cvcheckpt(R1.get(), &p, &t, 0.001) || !onFirst[j])
            std::printf("%s", kCheckFailed);
        p = makevec(s->control[s->n - 1]);
        if (!bsp_cvcheckpt(R2.get(), &p, &t2, 0.001))
            std::printf("%s", kCheckFailed);
        if (!std::isfinite(t))
            t = 0.0;
        const double lo = RangeStart(R1.get()), hi = RangeEnd(R1.get());
        // At a rail end there is nothing to split, so no joint is made. Other positions are
        // limited to the range or get a joint, so that a column can fall on the section.
        if (std::fabs(t - lo) <= 0.001 || std::fabs(t - hi) <= 0.001) {
            // kept as found
        } else if (t < lo || t > hi) {
            t = t < lo ? lo : hi;
        } else {
            JointAt(R1, R2, t, std::clamp(std::isfinite(t2) ? t2 : t, lo, hi));
        }
        at[j] = t;
    }

    // Read only after the loop, because each joint replaces R1 and can change its control points
    // and knots.
    const int nu = R1->n, ku = R1->k;
    const double* U = R1->knot;
    std::vector<double> u(nu, 0.0), L(std::max(nu - 1, 0), 0.0);
    // One parameter per control point, the Greville abscissa, gives the row interpolation as many
    // conditions as unknowns.
    for (int i = 0; i < nu; ++i)
        u[i] = ku < 2 ? 0.0 : detail::greville(U, ku, i);
    // Arc length of the first rail between neighbouring columns, the distance measure for the
    // blending weights.
    for (int i = 0; i + 1 < nu; ++i)
        L[i] = bsp_cv_length(R1.get(), u[i], u[i + 1]);

    // Each section's column: the one matching its parameter, else the
    // nearest.
    std::vector<int> col(count, 0);
    for (int j = 0; j < count; ++j) {
        int best = 0;
        for (int i = 0; i < nu; ++i)
            if (std::fabs(u[i] - at[j]) < std::fabs(u[best] - at[j]))
                best = i;
        col[j] = best;
    }

    // columns[i * nv + r]: control point r of column i.
    std::vector<SsCONTROL> columns(static_cast<size_t>(nu) * nv);
    std::vector<double> d(count);
    for (int i = 0; i < nu; ++i) {
        int match = -1;
        // When several sections stand at this column, the last one wins.
        for (int j = 0; j < count; ++j)
            if (std::fabs(at[j] - u[i]) <= 0.001)
                match = j;
        SsCONTROL* out = &columns[static_cast<size_t>(i) * nv];
        if (match >= 0) {
            std::copy(secs[match]->control, secs[match]->control + nv, out);
            continue;
        }
        const SsPOINT s = PointAt(R1.get(), u[i]), e = PointAt(R2.get(), u[i]);
        double sum = 0.0;
        int onTop = -1;
        // Weights fall with the distance along the rail: distances 1 and 3 give 1 and 1/3, a sum
        // of 4/3, and weights 0.75 and 0.25. A section at no distance takes the full weight, which
        // avoids dividing by zero.
        for (int j = 0; j < count; ++j) {
            const int a = std::min(col[j], i), b = std::max(col[j], i);
            d[j] = 0.0;
            for (int l = a; l < b; ++l)
                d[j] += L[l];
            if (!(d[j] > 1e-12))
                onTop = j;
            else
                sum += 1.0 / d[j];
        }
        std::fill(out, out + nv, SsCONTROL{0, 0, 0, 0});
        for (int j = 0; j < count; ++j) {
            const double w = onTop >= 0 ? (j == onTop ? 1.0 : 0.0) : (1.0 / d[j]) / sum;
            if (w == 0.0)
                continue;
            // Fitting changes control points in place, so it runs on a copy. Each copy starts at s
            // and heads for e before the weighted sum, whose weights add up to 1.
            Owned moved(bsp_cvcopy(secs[j]));
            if (!moved)
                return RefuseSkin("no memory");
            bsp_cvto2pt(moved.get(), s, e);
            for (int r = 0; r < nv; ++r)
                out[r] = addcon(out[r], mulcon(w, moved->control[r]));
        }
    }

    SURFACE* sf = bsp_sfnew(nu, ku, nv, kv);
    if (!sf)
        return RefuseSkin("no memory");
    bsp_fillknot(sf->uknot, nu + ku, U);
    bsp_fillknot(sf->vknot, nv + kv, secs[0]->knot);
    std::vector<SsCONTROL> row(nu), net(nu);
    // The columns are points the surface should pass through at u[i], not control points yet.
    // Interpolating each row over the rail's knots yields the net, stored with u running fastest.
    for (int r = 0; r < nv; ++r) {
        for (int i = 0; i < nu; ++i)
            row[i] = columns[static_cast<size_t>(i) * nv + r];
        if (bsp_cvinterpol4d(nu, ku, U, u.data(), row.data(), net.data()) != 1) {
            // The surface has no owner object here, so it must be deleted by hand before
            // returning.
            bsp_sfdel(sf);
            return RefuseSkin("the rows cannot be interpolated");
        }
        std::copy(net.begin(), net.end(), sf->control + static_cast<size_t>(r) * nu);
    }
    sf->type = 0;
    sf->uclosed = sf->vclosed = 0;
    return sf;
}

} // namespace

SURFACE* bsp_sfgen_uskin(const CURVE* r1, const CURVE* r2, int count, CURVE* const* sections) {
    return detail::Guarded("bsp_sfgen_uskin", static_cast<SURFACE*>(nullptr),
                           [&] { return UskinBody(r1, r2, count, sections); });
}

} // namespace pncurves

// Questions asked of trimmed surfaces: inside or outside, trimmed at all,
// the loops' box, planar and cylindrical bases, and the length-measured
// copy the flat mesher works on.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "guard.h"
#include "pncurves/construction.h"
#include "pncurves/cvcv.h"
#include "pncurves/derivatives.h"
#include "pncurves/inquiry.h"
#include "pncurves/knots.h"
#include "pncurves/matrix.h"
#include "pncurves/nearest.h"
#include "pncurves/vector.h"
#include "trim_detail.h"

namespace pncurves {

namespace detail {

// Evaluates the point alone, with derivative orders 0 and 0. S starts at the origin, which is what
// comes back if the evaluation writes nothing.
SsPOINT surfaceAt(const SURFACE* sf, double u, double v) {
    SsPOINT S[20][20];
    S[0][0] = {0, 0, 0};
    bsp_sfdif(sf, u, v, 0, 0, S);
    return S[0][0];
}

// Order 0 needs one place in D. As in surfaceAt, the origin is the answer if nothing is written.
SsPOINT curveAt(const CURVE* cv, double t) {
    SsPOINT D[1] = {{0, 0, 0}};
    bsp_cvdif(cv, t, 0, D);
    return D[0];
}

// One entry for each loop, in the order of tsf->loops. An entry is null where there are no uv
// curves or the join failed, and rayParity passes over those. The caller frees each curve.
std::vector<CURVE*> joinedUvLoops(const TRIMSF* tsf) {
    std::vector<CURVE*> out;
    for (int i = 0; i < tsf->nloop; ++i) {
        const TRIMLOOP* loop = tsf->loops ? tsf->loops[i] : nullptr;
        const CVSEQ* uv = loop ? loop->uvcurves : nullptr;
        out.push_back(uv && uv->ncurve > 0 ? bsp_cvseq_join(uv->ncurve, uv->curves) : nullptr);
    }
    return out;
}

namespace {

// Crossings of the ray's segment with one polygon (xy), -1 when it touches
// a vertex or runs along an edge, -2 when the point lies on an edge.
int polygonCrossings(const std::vector<SsPOINT>& poly, SsPOINT P, SsPOINT Q, double tol) {
    int count = 0;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const SsPOINT a = poly[i], b = poly[(i + 1) % n];
        double t = 0;
        SsPOINT foot;
        const SsPOINT ab = subvec(b, a);
        const double len2 = dot(ab, ab);
        // The parameter of the edge's point nearest to P, clamped so that it stays on the edge. An
        // edge of zero length uses its start and avoids a division by zero.
        t = len2 > 0 ? std::clamp(dot(subvec(P, a), ab) / len2, 0.0, 1.0) : 0.0;
        foot = addvec(a, mulvec(t, ab));
        if (std::fabs(foot.x - P.x) <= tol && std::fabs(foot.y - P.y) <= tol)
            return -2;
        // d1 and d2 tell on which side of the line PQ the edge's ends lie. An exact zero means the
        // line runs through a vertex, where two edges meet and the count would be doubtful, so the
        // caller has to try another direction.
        const double d1 = (Q.x - P.x) * (a.y - P.y) - (Q.y - P.y) * (a.x - P.x);
        const double d2 = (Q.x - P.x) * (b.y - P.y) - (Q.y - P.y) * (b.x - P.x);
        if (d1 == 0.0 || d2 == 0.0)
            return -1;
        if ((d1 > 0) == (d2 > 0))
            continue;
        // Now the other way round: P and Q must lie on opposite sides of the edge. With P = (0,
        // 0), Q = (4, 0) and the edge from (2, -1) to (2, 1), d1 = -4, d2 = 4, e1 = 4 and e2 = -4,
        // which is one crossing.
        const double e1 = (b.x - a.x) * (P.y - a.y) - (b.y - a.y) * (P.x - a.x);
        const double e2 = (b.x - a.x) * (Q.y - a.y) - (b.y - a.y) * (Q.x - a.x);
        if ((e1 > 0) != (e2 > 0))
            ++count;
    }
    return count;
}

// Each span gives 64 points from its start, without its end, since the next span begins there. The
// very last point is left out too, because polygonCrossings joins the last vertex to the first.
std::vector<SsPOINT> densePolygon(const CURVE* cv) {
    std::vector<SsPOINT> poly;
    const int n = cv->n, k = cv->k;
    for (int i = k - 1; i < n; ++i) {
        const double a = cv->knot[i], b = cv->knot[i + 1];
        // Repeated knots make empty spans, which would only add the same point 64 times.
        if (!(b > a))
            continue;
        for (int j = 0; j < 64; ++j)
            poly.push_back(curveAt(cv, a + (b - a) * j / 64.0));
    }
    return poly;
}

} // namespace

// Returns 1 inside, 0 outside, 2 on a loop. Crossings of all loops are added and an odd sum means
// inside: a point in a hole crosses the hole and the outer loop, 2 in all, so it is outside. Loop
// direction does not matter. The ray is a finite segment, so dir must be long enough to leave the
// loops.
short rayParity(const std::vector<CURVE*>& loops, double x, double y, SsPOINT dir, double tol) {
    const SsPOINT P{x, y, 0};
    for (int turn = 0; turn < 36; ++turn) {
        SsPOINT Q = addvec(P, dir);
        // Each turn swings the end of the segment by 10 degrees about P, so 36 turns try the full
        // circle.
        rotate_point(P, {0, 0, 1}, turn * (3.14159265358979324 / 18.0), 1, &Q);
        CURVE* seg = bsp_makeline(P, Q);
        if (!seg)
            return 0;
        int total = 0;
        bool tangential = false;
        for (const CURVE* loop : loops) {
            if (!loop)
                continue;
            int count = 0;
            double *pts = nullptr, *sp = nullptr, *cp = nullptr;
            const short r = bsp_int3d_lncv(seg, loop, 0.001, &count, &pts, &sp, &cp);
            // A grazing contact makes the count useless, so this direction is given up. Nothing
            // has to be freed here, because bsp_int3d_lncv returns 2 with its three arrays still
            // null.
            if (r == 2) {
                tangential = true;
                break;
            }
            bool on = false;
            for (int i = 0; r == 1 && i < count; ++i)
                on = on ||
                     (std::fabs(pts[3 * i] - x) <= tol && std::fabs(pts[3 * i + 1] - y) <= tol);
            std::free(pts);
            std::free(sp);
            std::free(cp);
            // A hit at the query point itself settles the matter whatever the other loops say, so
            // the sum is not completed.
            if (on) {
                bsp_cvdel(seg);
                return 2;
            }
            if (r == 1)
                total += count;
        }
        bsp_cvdel(seg);
        if (!tangential)
            return total % 2 ? 1 : 0;
    }
    // Every direction grazed a loop: a dense polygon decides.
    for (int turn = 0; turn < 36; ++turn) {
        SsPOINT Q = addvec(P, dir);
        // The half step gives 5, 15, 25 degrees and so on, directions that the first pass did not
        // try.
        rotate_point(P, {0, 0, 1}, (turn + 0.5) * (3.14159265358979324 / 18.0), 1, &Q);
        int total = 0;
        bool again = false;
        for (const CURVE* loop : loops) {
            if (!loop)
                continue;
            const int c = polygonCrossings(densePolygon(loop), P, Q, tol);
            if (c == -2)
                return 2;
            // The ray met a vertex of this polygon: the sum is dropped and the next direction
            // starts from zero.
            if (c < 0) {
                again = true;
                break;
            }
            total += c;
        }
        if (!again)
            return total % 2 ? 1 : 0;
    }
    // No direction gave a clear count, and the point is reported as outside.
    return 0;
}

// Walks from t0 in steps no longer than an even share of the range, shortened by
// bsp_ptsampling_next where the curve bends and halted at each knot. The list starts with t0 and
// leaves out the end, which the caller adds.
std::vector<double> samplingParams(int mode, const SURFACE* sf, const CURVE* cv, double tol) {
    const int n = cv->n, k = cv->k;
    const double t0 = cv->knot[k - 1], t1 = cv->knot[n];
    const double step = (t1 - t0) / std::max(1, n - 1);
    std::vector<double> knots(cv->knot + k - 1, cv->knot + n + k - 1);
    size_t next = 0;
    std::vector<double> params{t0};
    double t = t0, trial = std::min(t0 + step, t1);
    // Steps and the listing margin shrink with a small range.
    const double margin = std::min(0.001, 0.001 * (t1 - t0));
    // Both limits bound the work: 7000 on the values listed, 70000 on the rounds, as some rounds
    // list nothing.
    for (int walk = 0; t < t1 - margin && params.size() < 7000 && walk < 70000; ++walk) {
        // A step too short to be listed is lengthened to the listing margin:
        // a tolerance of 0 would crawl.
        double reached = std::max(bsp_ptsampling_next(mode, sf, cv, tol, t, trial),
                                  std::min(trial, params.back() + 1.0001 * margin));
        // The step is pulled back to the first knot it passes, so no knot is jumped over: with a
        // knot at 0.5, a step to 0.6 ends at 0.5. The inner loop then skips the repeats of that
        // knot.
        if (next < knots.size() && knots[next] <= reached) {
            reached = knots[next];
            while (next < knots.size() && knots[next] <= reached)
                ++next;
        }
        // Snapped back to a knot at or behind the current place (the first
        // step's t0): the walk goes on from there, the knot passed.
        if (!(reached > t))
            continue;
        if (reached > params.back() + margin)
            params.push_back(reached);
        t = reached;
        trial = std::min(t + step, t1);
    }
    // The last value listed is normally t1, where the walk ends. It is removed because
    // bsp_cvmesh_sampling_adaptive appends the end itself.
    params.pop_back();
    // Too few values to show a shape are replaced by the start and the two thirds: a range of 0 to
    // 3 gives 0, 1, 2.
    if (params.size() < 3)
        params = {t0, (2 * t0 + t1) / 3, (t0 + 2 * t1) / 3};
    return params;
}

} // namespace detail

// Ascending, in place. A null array or fewer than two values is left alone, and the values must
// not contain NaN, which std::sort cannot order.
void bsp_sortdouble(double* values, int count) {
    if (values && count > 1)
        std::sort(values, values + count);
}

// Crosses the straight segment between seg's first two control points with cv. Returns 1 with the
// arrays filled, 2 for a tangential contact and 0 for no crossing or a failure, both without
// arrays. Points come as x, y, z triples. The caller releases the three arrays with std::free.
short bsp_int3d_lncv(const CURVE* seg, const CURVE* cv, double tol, int* count, double** points,
                     double** segParams, double** cvParams) {
    *count = 0;
    *points = *segParams = *cvParams = nullptr;
    if (!seg || !cv || seg->n < 2 || !bsp_cvcheck(cv))
        return 0;
    const SsPOINT a = makevec(seg->control[0]), b = makevec(seg->control[1]);
    // A fresh line is built from the two end points, so segParams refer to this line's parameter
    // and not to any knots of seg.
    CURVE* line = bsp_makeline(a, b);
    if (!line)
        return 0;
    int found = 0;
    CVCVXP* list = nullptr;
    const short r = bsp_int3d_cvcv(line, cv, tol, &found, &list);
    bsp_cvdel(line);
    if (r == 0 || found <= 0 || !list) {
        del_cvcvxp(list);
        return 0;
    }
    // A shared stretch is a grazing crossing too.
    bool tangential = r == 3 && !bsp_cvinq_line(cv);
    const SsPOINT dir = unitvec(subvec(b, a));
    for (CVCVXP* x = list; x && !tangential; x = x->next) {
        SsPOINT D[2];
        bsp_cvdif(cv, x->t2, 1, D);
        // The cross product of two unit vectors is the sine of their angle. Below 1e-6 the curve
        // runs along the segment, and parity could not be trusted. The negation makes NaN count as
        // tangential.
        tangential = !(magvec(cross(unitvec(D[1]), dir)) >= 1e-6);
    }
    if (tangential) {
        del_cvcvxp(list);
        return 2;
    }
    *points = static_cast<double*>(std::malloc(sizeof(double) * 3 * found));
    *segParams = static_cast<double*>(std::malloc(sizeof(double) * found));
    *cvParams = static_cast<double*>(std::malloc(sizeof(double) * found));
    // If one array is missing all three are released, so the caller gets either all of them or
    // none. std::free accepts null.
    if (!*points || !*segParams || !*cvParams) {
        std::free(*points);
        std::free(*segParams);
        std::free(*cvParams);
        *points = *segParams = *cvParams = nullptr;
        del_cvcvxp(list);
        return 0;
    }
    int i = 0;
    // Bounded by the list and by found, the size the arrays were made for. The count reported is
    // the number actually written.
    for (CVCVXP* x = list; x && i < found; x = x->next, ++i) {
        (*points)[3 * i] = x->point.x;
        (*points)[3 * i + 1] = x->point.y;
        (*points)[3 * i + 2] = x->point.z;
        (*segParams)[i] = x->t1;
        (*cvParams)[i] = x->t2;
    }
    *count = i;
    del_cvcvxp(list);
    return 1;
}

// The same answers as rayParity: 1 inside, 0 outside, 2 on the loop. Invalid input also gives 0.
// Only x and y matter.
short bsp_pt_in_xyloop(const CURVE* loop, double x, double y) {
    if (!bsp_cvcheck(loop) || !std::isfinite(x) || !std::isfinite(y))
        return 0;
    const BOX box = minmax_box3d(loop->n, loop->control);
    // The first ray must end beyond the box. For a box of 4 by 2 and x = 1, L = 2 + 3 = 5, so it
    // ends at x = 6, past the side at 4. The tolerance is then 0.005.
    const double L = (box.ymax - box.ymin) + std::fabs(box.xmax - x);
    const std::vector<CURVE*> loops{const_cast<CURVE*>(loop)};
    return detail::rayParity(loops, x, y, {L, 0.2 * (box.ymax - box.ymin), 0}, 0.001 * L);
}

// The unsigned distance from p to the plane through o. The normal n may have any length but zero,
// since it is brought to unit length here.
double dist_ptplane(SsPOINT p, SsPOINT o, SsPOINT n) {
    return std::fabs(dot(subvec(p, o), unitvec(n)));
}

// Returns 1 if no control point is farther than tol from one plane. With positive weights the
// surface stays within the hull of its control points, so it is then just as flat as the net.
short bsp_sfinq_planar(const SURFACE* sf, double tol) {
    if (!bsp_sfcheck(sf))
        return 0;
    const int nu = sf->nu, nv = sf->nv;
    const long long count = static_cast<long long>(nu) * nv;
    const SsPOINT P0 = makevec(sf->control[0]);
    SsPOINT P1 = makevec(sf->control[nu - 1]);
    SsPOINT P2 = makevec(sf->control[static_cast<long long>(nv - 1) * nu]);
    const double ua = sf->uknot[sf->ku - 1], va = sf->vknot[sf->kv - 1];
    // An edge that shrinks to a point, as at a pole, gives no direction from its corners. The
    // surface tangent at the start takes the place of that corner.
    if (dist_ptpt(P0, P1) < 0.001 || dist_ptpt(P0, P2) < 0.001) {
        SsPOINT D[20][20];
        bsp_sfdif(sf, ua, va, 1, 1, D);
        if (dist_ptpt(P0, P1) < 0.001)
            P1 = addvec(P0, D[1][0]);
        if (dist_ptpt(P0, P2) < 0.001)
            P2 = addvec(P0, D[0][1]);
    }
    SsPOINT a = subvec(P1, P0), b = subvec(P2, P0);
    SsPOINT N = cross(a, b);
    // Corners on one line say nothing of the plane: the control point
    // farthest from that line spans it, if any does.
    if (!(magvec(N) > 1e-6 * magvec(a) * magvec(b))) {
        const SsPOINT axis = magvec(a) >= magvec(b) ? a : b;
        double best = 0;
        for (long long i = 0; i < count; ++i) {
            const SsPOINT c = cross(axis, subvec(makevec(sf->control[i]), P0));
            // The axis is the same for all points, so the longest cross product belongs to the
            // point farthest from it and serves directly as the normal.
            if (magvec(c) > best) {
                best = magvec(c);
                N = c;
            }
        }
        // The whole net lies on one line, so no plane is fixed and the answer is 0 whatever tol
        // is.
        if (!(best > 1e-6 * magvec(axis) * magvec(axis)))
            return 0;
    }
    // Every control point, the fourth corner of a 2 x 2 net too.
    double worst = -1e50;
    for (long long i = 0; i < count; ++i)
        worst = std::max(worst, dist_ptplane(makevec(sf->control[i]), P0, N));
    return worst <= tol ? 1 : 0;
}

// Compares principal curvatures: at the middle one must be almost zero, and at four more points
// that one must stay so while the other keeps its value within 2 percent. A radius of 10 gives B =
// 0.1, so 0.098 to 0.102 is accepted.
short bsp_sfinq_cylindrical(const SURFACE* sf) {
    if (!bsp_sfcheck(sf))
        return 0;
    const double ua = sf->uknot[sf->ku - 1], du = sf->uknot[sf->nu] - ua;
    const double va = sf->vknot[sf->kv - 1], dv = sf->vknot[sf->nv] - va;
    double k1 = 0, k2 = 0;
    bsp_principal_curvature(sf, ua + 0.5 * du, va + 0.5 * dv, &k1, &k2);
    if (!(std::fabs(k1 * k2) <= 0.02))
        return 0;
    // Remembers which of the two is the flat one at the middle. The four other points must have
    // the same one flat, so the roles cannot change across the surface.
    const bool firstSmall = std::fabs(k1) <= std::fabs(k2);
    const double a = std::min(std::fabs(k1), std::fabs(k2));
    const double B = std::max(std::fabs(k1), std::fabs(k2));
    if (!(a < 1e-5))
        return 0;
    for (double fu : {0.2, 0.8})
        for (double fv : {0.2, 0.8}) {
            bsp_principal_curvature(sf, ua + fu * du, va + fv * dv, &k1, &k2);
            const double small = std::fabs(firstSmall ? k1 : k2);
            const double big = std::fabs(firstSmall ? k2 : k1);
            if (big < small || small > 1e-5 || big < 0.98 * B || big > 1.02 * B)
                return 0;
        }
    return 1;
}

// Returns 1 if (u, v) is inside the trimmed region, 0 if it is outside or the input is invalid,
// and 2 if it is within 0.001 of a loop.
short bsp_trimsf_chkinout(const TRIMSF* tsf, double u, double v) {
    if (!tsf || !bsp_sfcheck(tsf->sf) || !std::isfinite(u) || !std::isfinite(v))
        return 0;
    const SURFACE* sf = tsf->sf;
    const double du = sf->uknot[sf->nu] - sf->uknot[sf->ku - 1];
    const double dv = sf->vknot[sf->nv] - sf->vknot[sf->kv - 1];
    return detail::Guarded("bsp_trimsf_chkinout", static_cast<short>(0), [&] {
        std::vector<CURVE*> loops = detail::joinedUvLoops(tsf);
        // The first ray is longer than the range is wide: ranges of 1 and 2 give a length of 3 in
        // u. Its slight rise in v keeps it from running along a level border line.
        const short r = detail::rayParity(loops, u, v, {du + dv, 0.1 * dv, 0}, 0.001);
        // joinedUvLoops made these curves, so they are freed here once the answer is known.
        for (CURVE* c : loops)
            bsp_cvdel(c);
        return r;
    });
}

// Returns 1 when the loops cut something off. A second loop is enough; otherwise the outer loop is
// judged by its uv curves, or by its model curves when it has none.
short bsp_trimsf_istrimmed(const TRIMSF* tsf) {
    if (!tsf || !tsf->loops || !bsp_sfcheck(tsf->sf))
        return 0;
    if (tsf->nloop > 1)
        return 1;
    const TRIMLOOP* outer = tsf->loops[0];
    if (!outer)
        return 0;
    const SURFACE* sf = tsf->sf;
    const double ua = sf->uknot[sf->ku - 1], ub = sf->uknot[sf->nu];
    const double va = sf->vknot[sf->kv - 1], vb = sf->vknot[sf->nv];
    if (outer->uvcurves && outer->uvcurves->ncurve > 0) {
        const double corners[4][2] = {{ua, va}, {ub, va}, {ua, vb}, {ub, vb}};
        // For an untrimmed surface the corners lie on the loop, which gives 2. Only a clear 0
        // shows that a corner was cut away.
        for (const auto& c : corners)
            if (bsp_trimsf_chkinout(tsf, c[0], c[1]) == 0)
                return 1;
        for (int i = 0; i < outer->uvcurves->ncurve; ++i) {
            const CURVE* cv = outer->uvcurves->curves[i];
            // The corners can all be kept while a side between them bows inwards, so a curve that
            // is not straight counts as trimming.
            if (cv && !bsp_cvinq_line(cv))
                return 1;
        }
        return 0;
    }
    if (!outer->xyzcurves)
        return 0;
    const double tol = std::min({0.0001 * (ub - ua), 0.0001 * (vb - va), 0.001});
    for (int i = 0; i < outer->xyzcurves->ncurve; ++i) {
        const CURVE* cv = outer->xyzcurves->curves[i];
        int count = 0;
        SsPOINT* pts = nullptr;
        if (!cv || !bsp_cvmesh_sampling_adaptive(1, sf, cv, 1.0, &count, &pts))
            continue;
        bool inside = false;
        for (int j = 0; j < count && !inside; ++j) {
            double u = 0, v = 0;
            // Each point is searched from (0, 0), not from its predecessor as in
            // bsp_trimsf_get_uvcurve.
            bsp_sfpar_point(sf, pts[j], tol, 1e-6, &u, &v, 0);
            // A point away from all four borders shows that the loop runs through the interior.
            // Near any one border it proves nothing.
            inside = std::fabs(u - ua) > tol && std::fabs(u - ub) > tol &&
                     std::fabs(v - va) > tol && std::fabs(v - vb) > tol;
        }
        std::free(pts);
        if (inside)
            return 1;
    }
    return 0;
}

BOX bsp_trimsf_loopbox(const TRIMSF* tsf) {
    // The box starts inside out, so the first point added sets every side. Invalid input returns
    // it in this state, with minimum above maximum.
    BOX box{1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
    if (!tsf || !bsp_sfcheck(tsf->sf))
        return box;
    for (int i = 0; tsf->loops && i < tsf->nloop; ++i) {
        const TRIMLOOP* loop = tsf->loops[i];
        if (!loop)
            continue;
        const CVSEQ* seq = loop->uvcurves ? loop->uvcurves : loop->xyzcurves;
        for (int j = 0; seq && j < seq->ncurve; ++j) {
            const CURVE* cv = seq->curves[j];
            if (!bsp_cvcheck(cv))
                continue;
            // uv curves are in parameter units, so they are carried to model space first, at the
            // ends and the three quarter points between them.
            if (seq == loop->uvcurves) {
                const double t0 = cv->knot[cv->k - 1], t1 = cv->knot[cv->n];
                const double q = (t1 - t0) / 4;
                for (int s = 0; s <= 4; ++s) {
                    SsPOINT p;
                    bsp_trimsf_uvdif(tsf->sf, cv, s == 4 ? t1 : t0 + s * q, 0, &p);
                    updatebox(&box, &p);
                }
            } else {
                const BOX b = minmax_box3d(cv->n, cv->control);
                comparebox(&b, &box);
            }
        }
    }
    // The surface's whole control net is added, so the box covers the untrimmed surface as well as
    // the loops.
    const BOX net = minmax_box3d(tsf->sf->nu * tsf->sf->nv, tsf->sf->control);
    comparebox(&net, &box);
    return box;
}

// Joins the curves, in the order given, into one curve of the highest order among them. It works
// on copies, so the inputs keep their order and direction. The caller owns the result; null means
// an invalid curve or a failed step.
CURVE* bsp_cvseq_join(int count, CURVE* const* curves) {
    if (count < 1 || !curves)
        return nullptr;
    return detail::Guarded("bsp_cvseq_join", static_cast<CURVE*>(nullptr), [&]() -> CURVE* {
        int order = 0;
        for (int i = 0; i < count; ++i) {
            if (!bsp_cvcheck(curves[i]))
                return nullptr;
            order = std::max(order, curves[i]->k);
        }
        // A copy of c raised one order at a time until it matches the rest. If a step yields
        // nothing, r becomes null and the loop ends with null.
        auto raised = [&](const CURVE* c) {
            CURVE* r = bsp_cvcopy(c);
            while (r && r->k < order) {
                CURVE* up = nullptr;
                bsp_ordraise(r, &up);
                bsp_cvdel(r);
                r = up;
            }
            return r;
        };
        CURVE* A = raised(curves[0]);
        for (int i = 1; A && i < count; ++i) {
            CURVE* B = raised(curves[i]);
            if (!B) {
                bsp_cvdel(A);
                return nullptr;
            }
            BOX box = minmax_box3d(A->n, A->control);
            const BOX bb = minmax_box3d(B->n, B->control);
            comparebox(&bb, &box);
            // The gap allowed is a thousandth of the diagonal of both boxes: parts that fill 3 by
            // 4 give a diagonal of 5 and a gap of 0.005.
            const double tol =
                0.001 * dist_ptpt({box.xmin, box.ymin, box.zmin}, {box.xmax, box.ymax, box.zmax});
            const SsPOINT A0 = makevec(A->control[0]), A1 = makevec(A->control[A->n - 1]);
            const SsPOINT B0 = makevec(B->control[0]), B1 = makevec(B->control[B->n - 1]);
            // The curves already run on, so nothing is turned. This case is tested first to keep
            // given directions where possible. If none of the four cases fits, the two are joined
            // as they stand.
            if (dist_ptpt(A1, B0) <= tol) {
            } else if (dist_ptpt(A0, B1) <= tol) {
                // A's start touches B's end. With both reversed, A ends where B begins.
                bsp_cvreverse(A);
                bsp_cvreverse(B);
            } else if (dist_ptpt(A1, B1) <= tol) {
                bsp_cvreverse(B);
            } else if (dist_ptpt(A0, B0) <= tol) {
                bsp_cvreverse(A);
            }
            // B's range continues A's: the joined knots must not decrease.
            const double end = A->knot[A->n];
            // A range of 0 to 2 followed by one of 5 to 8 moves the second to 2 to 5, its length
            // unchanged.
            bsp_cvreparameter(B, end, end + (B->knot[B->n] - B->knot[B->k - 1]));
            CURVE* joined = bsp_cvcomposite2(A, B);
            bsp_cvdel(A);
            bsp_cvdel(B);
            A = joined;
        }
        return A;
    });
}

// Makes a copy of the surface whose parameter ranges measure about its model lengths, and one
// joined uv curve for each loop, scaled to match. tsf is not changed. On 1 the caller owns the
// surface, the curves and the array; on 0 both outputs stay null. Each loop must have uv curves.
short bsp_trimsf_reparam_bylength(const TRIMSF* tsf, SURFACE** sfOut, CURVE*** loopsOut) {
    *sfOut = nullptr;
    *loopsOut = nullptr;
    if (!tsf || !tsf->loops || tsf->nloop < 1 || !bsp_sfcheck(tsf->sf))
        return 0;
    const SURFACE* sf = tsf->sf;
    const double ua = sf->uknot[sf->ku - 1], ub = sf->uknot[sf->nu];
    const double va = sf->vknot[sf->kv - 1], vb = sf->vknot[sf->nv];
    return detail::Guarded("bsp_trimsf_reparam_bylength", static_cast<short>(0), [&]() -> short {
        // calloc sets the entries to null, so fail() can run over the whole array at any stage.
        auto* loops =
            static_cast<CURVE**>(std::calloc(static_cast<size_t>(tsf->nloop), sizeof(CURVE*)));
        if (!loops)
            return 0;
        auto fail = [&]() -> short {
            for (int i = 0; i < tsf->nloop; ++i)
                bsp_cvdel(loops[i]);
            std::free(loops);
            return 0;
        };
        for (int i = 0; i < tsf->nloop; ++i) {
            const TRIMLOOP* loop = tsf->loops[i];
            if (!loop || !loop->uvcurves || loop->uvcurves->ncurve < 1)
                return fail();
            const CVSEQ* uv = loop->uvcurves;
            const CVSEQ* xyz = loop->xyzcurves;
            std::vector<CURVE*> copies;
            double run = 0.0;
            for (int j = 0; j < uv->ncurve; ++j) {
                const CURVE* c = uv->curves[j];
                if (!bsp_cvcheck(c))
                    return fail();
                // The model curve with the same index is the same edge, so its length is the one
                // wanted. It is used only if it exists and is valid.
                const CURVE* m = xyz && j < xyz->ncurve && bsp_cvcheck(xyz->curves[j])
                                     ? xyz->curves[j]
                                     : nullptr;
                double len = 0.0;
                if (m) {
                    len = bsp_cv_length(m, m->knot[m->k - 1], m->knot[m->n]);
                } else {
                    // No model curve to measure: the uv curve's image.
                    SsPOINT prev{0, 0, 0};
                    const double t0 = c->knot[c->k - 1], t1 = c->knot[c->n];
                    for (int s = 0; s <= 32; ++s) {
                        SsPOINT p;
                        bsp_trimsf_uvdif(sf, c, t0 + (t1 - t0) * s / 32, 0, &p);
                        if (s)
                            len += dist_ptpt(prev, p);
                        prev = p;
                    }
                }
                // An edge without length, as at a pole, still needs a rising knot range, so it
                // gets a small one.
                if (!(len > 1e-6) || !std::isfinite(len))
                    len = 0.001;
                CURVE* copy = bsp_cvcopy(c);
                if (!copy)
                    break;
                // Each part starts where the last one stopped, so the loop's parameter follows the
                // length: edges of 3 and 2 take 0 to 3 and 3 to 5.
                bsp_cvreparameter(copy, run, run + len);
                run += len;
                copies.push_back(copy);
            }
            loops[i] = copies.empty()
                           ? nullptr
                           : bsp_cvseq_join(static_cast<int>(copies.size()), copies.data());
            // The join made its own curve from these, so they are freed whether it succeeded or
            // not.
            for (CURVE* c : copies)
                bsp_cvdel(c);
            if (!loops[i])
                return fail();
        }
        SURFACE* copy = bsp_sfcopy(sf);
        if (!copy)
            return fail();
        double mu = 0, mv = 0;
        // Four isocurves in each direction, away from the borders, are averaged, so one collapsed
        // edge does not set the scale.
        for (double w : {0.2, 0.4, 0.6, 0.8}) {
            CURVE* cu = bsp_cvnew(sf->nu, sf->ku);
            CURVE* cv = bsp_cvnew(sf->nv, sf->kv);
            if (cu && cv) {
                bsp_cvmake_uray(sf, (1 - w) * va + w * vb, cu);
                bsp_cvmake_vray(sf, (1 - w) * ua + w * ub, cv);
                mu += 0.25 * bsp_cv_length(cu, ua, ub);
                mv += 0.25 * bsp_cv_length(cv, va, vb);
            }
            bsp_cvdel(cu);
            bsp_cvdel(cv);
        }
        // A side that measures nothing (a pole) keeps a usable range.
        const double size = std::max(mu, mv);
        if (!(size > 0.0) || !std::isfinite(size)) {
            bsp_sfdel(copy);
            return fail();
        }
        // The floor keeps the divisor-like ranges above zero: lengths of 0 and 5 give 0.000005 and
        // 5.
        mu = std::max(mu, 1e-6 * size);
        mv = std::max(mv, 1e-6 * size);
        // The lower corner (ua, va) stays where it is, which is why the loops below are scaled
        // about that point.
        bsp_sfreparameter(copy, ua, ua + mu, va, va + mv);
        // The loops take the same factors as the surface, or they would no longer fit it. A u
        // range of 0 to 2 that measures 10 has the factor 5, so a control point at u = 1 moves to
        // 5.
        for (int i = 0; i < tsf->nloop; ++i)
            scale_control({ua, va, 0}, mu / (ub - ua), mv / (vb - va), 1.0, loops[i]->n,
                          loops[i]->control);
        *sfOut = copy;
        *loopsOut = loops;
        return 1;
    });
}

} // namespace pncurves

// Trim loops built, chained, oriented, mapped between the parameter plane
// and model space, and sampled.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "guard.h"
#include "pncurves/construction.h"
#include "pncurves/derivatives.h"
#include "pncurves/interpolation.h"
#include "pncurves/knots.h"
#include "pncurves/nearest.h"
#include "pncurves/vector.h"
#include "trim_detail.h"

namespace pncurves {

namespace detail {

// The usable range of a B-spline runs from knot k - 1 to knot n, not over the whole knot vector:
// with ku = 3 and nu = 5, u goes from uknot[2] to uknot[5].
Range RangeOf(const SURFACE* sf) {
    return {sf->uknot[sf->ku - 1], sf->uknot[sf->nu], sf->vknot[sf->kv - 1], sf->vknot[sf->nv]};
}

// Four straight lines round the rectangle, counter-clockwise from (ua, va), each starting where
// the one before ends. The caller owns the sequence; null means an allocation failed.
CVSEQ* RectangleUv(const Range& r) {
    CVSEQ* seq = bsp_cvseq_new(4);
    if (!seq)
        return nullptr;
    const SsPOINT c[4] = {{r.ua, r.va, 0}, {r.ub, r.va, 0}, {r.ub, r.vb, 0}, {r.ua, r.vb, 0}};
    // The index (i + 1) % 4 closes the ring: the fourth line runs from c[3] back to c[0].
    for (int i = 0; i < 4; ++i)
        if (!(seq->curves[i] = bsp_makeline(c[i], c[(i + 1) % 4]))) {
            bsp_cvseq_del(seq);
            return nullptr;
        }
    return seq;
}

// The curve through the points in their order, owned by the caller. Fewer than two points give
// null, and exactly two bypass the cubic routine.
CURVE* Interpolated(const std::vector<SsPOINT>& pts) {
    if (pts.size() < 2)
        return nullptr;
    if (pts.size() == 2)
        return bsp_cvinterpol(2, 2, pts.data());
    return bspcv_cubic_interpol(static_cast<int>(pts.size()), pts.data());
}

// With along == 0 the curve runs in u at the fixed v of at, so it takes the surface's u count and
// order. Otherwise it runs in v at a fixed u. The caller frees it.
CURVE* IsoCurve(const SURFACE* sf, int along, double at) {
    CURVE* c = along == 0 ? bsp_cvnew(sf->nu, sf->ku) : bsp_cvnew(sf->nv, sf->kv);
    if (!c)
        return nullptr;
    if (along == 0)
        bsp_cvmake_uray(sf, at, c);
    else
        bsp_cvmake_vray(sf, at, c);
    return c;
}

} // namespace detail

using detail::Interpolated;
using detail::Range;
using detail::RangeOf;
using detail::RectangleUv;

namespace {

// Copies into malloc memory because callers release the points with std::free. An empty list still
// asks for one element, so that null can only mean memory ran out.
SsPOINT* PointArray(const std::vector<SsPOINT>& pts) {
    auto* out =
        static_cast<SsPOINT*>(std::malloc(sizeof(SsPOINT) * std::max<size_t>(1, pts.size())));
    if (out)
        std::copy(pts.begin(), pts.end(), out);
    return out;
}

// The point of the sampled curve at t: on the surface in mode 0.
SsPOINT sampleAt(int mode, const SURFACE* sf, const CURVE* cv, double t) {
    // In mode 0 cv lies in the parameter plane and its image on the surface is wanted. In other
    // modes, or without a surface, cv's own point is taken.
    if (mode == 0 && sf) {
        SsPOINT p;
        bsp_trimsf_uvdif(sf, cv, t, 0, &p);
        return p;
    }
    return detail::curveAt(cv, t);
}

} // namespace

// A trimmed surface with one loop, the full border, held both as uv lines and as model curves. The
// surface is not copied: the result keeps the caller's pointer. Null is returned on failure.
TRIMSF* bsp_trimsf_selftrimmed(SURFACE* sf) {
    if (!bsp_sfcheck(sf))
        return nullptr;
    TRIMSF* tsf = bsp_trimsf_new(1);
    TRIMLOOP* loop = bsp_trimloop_new(3, 3);
    const Range r = RangeOf(sf);
    CVSEQ* uv = RectangleUv(r);
    CVSEQ* xyz = bsp_cvseq_new(4);
    // The allocations are tested together, so that a single cleanup path below serves whichever of
    // them failed.
    bool ok = tsf && loop && uv && xyz;
    for (int i = 0; ok && i < 4; ++i) {
        // The sides follow the order of the lines from RectangleUv, so that curve i of both
        // sequences is the same edge: v = va, u = ub, v = vb, u = ua.
        const bool alongU = i % 2 == 0;
        CURVE* c = alongU ? bsp_cvnew(sf->nu, sf->ku) : bsp_cvnew(sf->nv, sf->kv);
        if (!c) {
            ok = false;
            break;
        }
        if (alongU)
            bsp_cvmake_uray(sf, i == 0 ? r.va : r.vb, c);
        else
            bsp_cvmake_vray(sf, i == 1 ? r.ub : r.ua, c);
        // An isocurve runs with rising parameter, but the third and fourth sides go back, from
        // (ub, vb) to (ua, vb) to (ua, va). They are reversed to agree with their uv lines.
        if (i >= 2)
            bsp_cvreverse(c);
        xyz->curves[i] = c;
    }
    if (!ok) {
        bsp_trimsf_del(&tsf);
        bsp_trimloop_del(loop);
        bsp_cvseq_del(uv);
        bsp_cvseq_del(xyz);
        return nullptr;
    }
    loop->uvcurves = uv;
    loop->xyzcurves = xyz;
    tsf->loops[0] = loop;
    // The surface is attached last, after everything that can fail, so the cleanup path above
    // deletes a tsf that was not yet given the caller's surface.
    tsf->sf = sf;
    return tsf;
}

// Appends the loop behind those present. On 1 tsf holds the pointer itself, not a copy; on 0
// nothing has changed and the loop stays with the caller.
short bsp_trimsf_insert_innerloop(TRIMSF* tsf, TRIMLOOP* loop) {
    if (!tsf || !loop)
        return 0;
    // The result goes into its own variable because a failed realloc returns null and leaves the
    // old block alive, still reachable through tsf->loops.
    auto* grown = static_cast<TRIMLOOP**>(
        std::realloc(tsf->loops, sizeof(TRIMLOOP*) * (static_cast<size_t>(tsf->nloop) + 1)));
    if (!grown) {
        std::printf("> Error : bsp_trimsf_insert_innerloop: no memory\n");
        return 0;
    }
    grown[tsf->nloop] = loop;
    tsf->loops = grown;
    ++tsf->nloop;
    return 1;
}

// Slot 0 is the outer loop. The one there is deleted and the new pointer takes its place, so nloop
// stays the same and an empty tsf is refused.
short bsp_trimsf_insert_outerloop(TRIMSF* tsf, TRIMLOOP* loop) {
    if (!tsf || !tsf->loops || tsf->nloop < 1 || !loop)
        return 0;
    bsp_trimloop_del(tsf->loops[0]);
    tsf->loops[0] = loop;
    return 1;
}

// Gives uv curves to loops that have only model curves. The map is affine, so moving the control
// points moves the whole curve exactly, with knots and weights kept. It relies on a flat surface
// whose parameters run evenly along its edges, since just three corners are used.
short bsp_trimplane_gen_uvloop(TRIMSF* tsf) {
    if (!tsf || !tsf->loops || !bsp_sfcheck(tsf->sf))
        return 0;
    const SURFACE* sf = tsf->sf;
    const Range r = RangeOf(sf);
    const SsPOINT P0 = makevec(sf->control[0]);
    const SsPOINT X = subvec(makevec(sf->control[sf->nu - 1]), P0);
    // The net is stored with u running fastest, so the last row starts at (nv - 1) * nu. The cast
    // keeps that product from overflowing int.
    const SsPOINT Y = subvec(makevec(sf->control[static_cast<long long>(sf->nv - 1) * sf->nu]), P0);
    // p - P0 = a X + b Y solved in the plane's own (possibly skewed) frame:
    // u = ua + a du, v = va + b dv.
    const double xx = dot(X, X), yy = dot(Y, Y), xy = dot(X, Y);
    // The determinant is |X|² |Y|² times the squared sine of the angle between them. Parallel or
    // zero-length sides leave no frame to solve in, and the negated test also turns NaN away.
    const double det = xx * yy - xy * xy;
    if (!(det > 1e-24 * xx * yy) || !std::isfinite(det))
        return 0;
    short made = 1;
    for (int i = 0; i < tsf->nloop; ++i) {
        TRIMLOOP* loop = tsf->loops[i];
        // A loop that already has uv curves keeps them; one without model curves has nothing to
        // map.
        if (!loop || loop->uvcurves || !loop->xyzcurves)
            continue;
        CVSEQ* uv = bsp_cvseq_copy(loop->xyzcurves);
        if (!uv) {
            // One failed copy makes the result 0, but the remaining loops are still mapped.
            made = 0;
            continue;
        }
        for (int j = 0; j < uv->ncurve; ++j) {
            CURVE* c = uv->curves[j];
            for (int m = 0; c && m < c->n; ++m) {
                const double w = c->control[m].w;
                const SsPOINT d = subvec(makevec(c->control[m]), P0);
                const double px = dot(d, X), py = dot(d, Y);
                // Example: X = (2, 0, 0) and Y = (1, 1, 0) give xx = 4, yy = 2, xy = 2, det = 4.
                // For d = (3, 1, 0), px = 6 and py = 4, so a = (12 - 8) / 4 = 1 and b = (16 - 12)
                // / 4 = 1, and X + Y is indeed d.
                const double a = (yy * px - xy * py) / det, b = (xx * py - xy * px) / det;
                // Control points are stored with their coordinates multiplied by the weight, so
                // the mapped u and v are multiplied by w again.
                c->control[m] = {(r.ua + a * (r.ub - r.ua)) * w, (r.va + b * (r.vb - r.va)) * w, 0,
                                 w};
            }
        }
        loop->uvcurves = uv;
    }
    return made;
}

// Sorts and reverses the curves in place until each starts where the last one ended, then sets the
// turn: counter-clockwise in xy for flag 0, clockwise otherwise. Returns 1 when done, 0 when no
// curve continues the chain, -1 for bad input or no area. After a 0 the array may already be
// partly rearranged.
short bsp_cvarrange_orient(int flag, int n, CURVE** curves) {
    if (n < 1 || !curves)
        return -1;
    for (int i = 0; i < n; ++i)
        if (!bsp_cvcheck(curves[i]))
            return -1;
    // The tolerance is a fixed 0.01 for each coordinate, whatever the size of the curves.
    auto near = [](SsPOINT a, SsPOINT b) {
        return std::fabs(a.x - b.x) <= 0.01 && std::fabs(a.y - b.y) <= 0.01 &&
               std::fabs(a.z - b.z) <= 0.01;
    };
    // The first curve keeps its place and direction here, and E is the loose end of the chain. End
    // control points stand for the curve's ends, which holds for clamped knots.
    SsPOINT E = makevec(curves[0]->control[curves[0]->n - 1]);
    for (int slot = 1; slot < n; ++slot) {
        int found = -1;
        // Slots below slot are the finished chain, so the search starts at slot. The first curve
        // with an end at E wins, and its start is tried before its end.
        for (int j = slot; j < n && found < 0; ++j) {
            const CURVE* c = curves[j];
            if (near(makevec(c->control[0]), E)) {
                found = j;
            } else if (near(makevec(c->control[c->n - 1]), E)) {
                bsp_cvreverse(curves[j]);
                found = j;
            }
        }
        if (found < 0)
            return 0;
        std::swap(curves[slot], curves[found]);
        E = makevec(curves[slot]->control[curves[slot]->n - 1]);
    }
    // The turn of the chain by the signed area of a dense polygon of it (the
    // crossings of one test segment may miss a loop or meet it once).
    double area = 0.0;
    SsPOINT first{0, 0, 0}, prev{0, 0, 0};
    bool have = false;
    for (int i = 0; i < n; ++i) {
        const CURVE* c = curves[i];
        const double t0 = c->knot[c->k - 1], t1 = c->knot[c->n];
        // A curve has up to n - k + 1 spans, and each gets 16 steps: n = 7 and k = 4 give 4 spans
        // and 64 steps.
        const int steps = 16 * std::max(1, c->n - c->k + 1);
        for (int s = 0; s <= steps; ++s) {
            const SsPOINT p = detail::curveAt(c, t0 + (t1 - t0) * s / steps);
            if (have)
                area += prev.x * p.y - p.x * prev.y;
            else
                first = p;
            prev = p;
            have = true;
        }
    }
    // The edge from the last point back to the first closes the polygon. The sum is twice the
    // signed area, 2 for a counter-clockwise unit square; only its sign is used, so it is not
    // halved.
    area += prev.x * first.y - first.x * prev.y;
    // A chain that encloses nothing, such as a line traced out and back, has no turn to correct.
    if (!(std::fabs(area) > 0.0) || !std::isfinite(area)) {
        std::printf(" Error; bsp_cvarrange_orient() \n");
        return -1;
    }
    if ((flag == 0 && area < 0) || (flag != 0 && area > 0)) {
        // Each curve reversed and the order too, so the chain still runs on.
        for (int i = 0; i < n; ++i)
            bsp_cvreverse(curves[i]);
        std::reverse(curves, curves + n);
    }
    return 1;
}

// Point and derivatives, up to the second, of the uv curve's image on the surface, by the chain
// rule. The array out needs d + 1 places. They are zeroed first, so a failed evaluation leaves
// zeros; a d outside 0 to 2 leaves out untouched.
void bsp_trimsf_uvdif(const SURFACE* sf, const CURVE* uv, double t, int d, SsPOINT* out) {
    if (d < 0 || d > 2 || !out)
        return;
    for (int i = 0; i <= d; ++i)
        out[i] = {0, 0, 0};
    if (!sf || !uv)
        return;
    SsPOINT c[3] = {};
    if (bsp_cvdif(uv, t, std::min(d, uv->k), c) == 2)
        return;
    SsPOINT S[20][20];
    const int du = std::min(d, sf->ku), dv = std::min(d, sf->kv);
    // Just the 3 x 3 corner is cleared, because du and dv are at most 2 and nothing beyond it is
    // read.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            S[i][j] = {0, 0, 0};
    if (bsp_sfdif(sf, c[0].x, c[0].y, du, dv, S) == 2)
        return;
    out[0] = S[0][0];
    // With u' = 2 and v' = 1 the tangent is 2 Su + Sv.
    if (d >= 1)
        out[1] = addvec(mulvec(c[1].x, S[1][0]), mulvec(c[1].y, S[0][1]));
    if (d >= 2) {
        const double a = c[1].x, b = c[1].y;
        // The second derivative is u'² Suu + 2 u'v' Suv + v'² Svv + u'' Su + v'' Sv. With u' = 2
        // and v' = 1 the first three terms are 4 Suu + 4 Suv + Svv.
        out[2] = addvec(addvec(addvec(mulvec(a * a, S[2][0]), mulvec(2 * a * b, S[1][1])),
                               mulvec(b * b, S[0][2])),
                        addvec(mulvec(c[2].x, S[1][0]), mulvec(c[2].y, S[0][1])));
    }
}

// Tests the image of the uv curve at its three inner quarter points against the line through its
// ends. Returns 1 if none is farther away than tol.
short bsp_trimsf_uvflat(const SURFACE* sf, const CURVE* uv, double tol) {
    if (!bsp_sfcheck(sf) || !bsp_cvcheck(uv))
        return 0;
    const double t0 = uv->knot[uv->k - 1], t1 = uv->knot[uv->n];
    SsPOINT A, B, D[2];
    bsp_trimsf_uvdif(sf, uv, t0, 1, D);
    A = D[0];
    bsp_trimsf_uvdif(sf, uv, t1, 0, &B);
    // When the ends meet, as on a closed curve, they fix no line, so the tangent at the start
    // gives its direction.
    if (dist_ptpt(A, B) < 0.001)
        B = addvec(A, D[1]);
    const double q = (t1 - t0) / 4;
    double worst = -1e50;
    for (int s = 1; s < 4; ++s) {
        SsPOINT p, foot;
        double at = 0;
        bsp_trimsf_uvdif(sf, uv, t0 + s * q, 0, &p);
        worst = std::max(worst, dist_ptln(p, A, B, &at, &foot));
    }
    return worst <= tol ? 1 : 0;
}

short bsp_trimsf_3dmesh(const SURFACE* sf, const CURVE* uv, int* count, SsPOINT** points,
                        int maximum) {
    *count = 0;
    *points = nullptr;
    if (!bsp_sfcheck(sf) || !bsp_cvcheck(uv))
        return 0;
    if (maximum <= 0)
        maximum = 50;
    // For n = 4 on a 6 x 5 net this asks for 24 samples. A line on a 2 x 2 net comes to 4 and is
    // cut to its two ends, and 10 times 8 is held to the default maximum of 50.
    long long samples = static_cast<long long>(uv->n) * std::max(sf->nu, sf->nv);
    if (samples <= 4)
        samples = 2;
    // The floor of 2 under maximum keeps samples - 1 from becoming zero in the step below.
    samples = std::min<long long>(samples, std::max(2, maximum));
    const double t0 = uv->knot[uv->k - 1], t1 = uv->knot[uv->n];
    const double h = (t1 - t0) / static_cast<double>(samples - 1);
    std::vector<SsPOINT> kept;
    for (long long i = 0; i < samples; ++i) {
        SsPOINT p;
        // The last sample takes t1 itself, since t0 + i * h could miss the end by rounding.
        bsp_trimsf_uvdif(sf, uv, i == samples - 1 ? t1 : t0 + i * h, 0, &p);
        const bool last = i == samples - 1;
        // A sample that coincides with the last one kept is dropped. The final sample is kept
        // regardless when only one point is there, so the result has at least two points even if
        // the image shrinks to one.
        if (!kept.empty() && !(last && kept.size() == 1)) {
            const SsPOINT q = kept.back();
            if (std::fabs(p.x - q.x) <= 1e-6 && std::fabs(p.y - q.y) <= 1e-6 &&
                std::fabs(p.z - q.z) <= 1e-6)
                continue;
        }
        kept.push_back(p);
    }
    *points = PointArray(kept);
    if (!*points)
        return 0;
    *count = static_cast<int>(kept.size());
    return 1;
}

// Samples the model curve, finds each sample's surface parameters and interpolates them into a uv
// curve, which the caller owns. On failure out is null.
short bsp_trimsf_get_uvcurve(const SURFACE* sf, double tol, const CURVE* xyz, CURVE** out) {
    *out = nullptr;
    if (!bsp_sfcheck(sf) || !bsp_cvcheck(xyz))
        return 0;
    return detail::Guarded("bsp_trimsf_get_uvcurve", static_cast<short>(0), [&]() -> short {
        int count = 0;
        SsPOINT* pts = nullptr;
        if (!bsp_cvmesh_sampling_adaptive(1, nullptr, xyz, 0.1, &count, &pts))
            return 0;
        const Range r = RangeOf(sf);
        // Parameter precision is a thousandth of the shorter range and at most 0.001: ranges of
        // 0.5 and 4 give 0.0005.
        const double uvTol = std::min({0.001 * (r.ub - r.ua), 0.001 * (r.vb - r.va), 0.001});
        std::vector<SsPOINT> uv;
        double u = r.ua, v = r.va;
        for (int i = 0; i < count; ++i) {
            // From the last sample's parameters, so the curve stays on one
            // side of a seam; a point that does not settle takes its
            // nearest surface point.
            if (!bsp_sfpar_point(sf, pts[i], uvTol, tol, &u, &v, i > 0)) {
                // Only u and v are wanted from this search; foot and dist just receive its other
                // results.
                SsPOINT foot;
                double dist = 0;
                bsp_sfpt_mindistance(sf, pts[i], uvTol, tol, &u, &v, &foot, &dist);
            }
            uv.push_back({u, v, 0});
        }
        std::free(pts);
        *out = Interpolated(uv);
        return *out ? 1 : 0;
    });
}

// The way back from bsp_trimsf_get_uvcurve: at most 50 points of the image, interpolated. The
// arguments are checked inside bsp_trimsf_3dmesh, and the caller owns the curve.
short bsp_trimsf_get_3dcurve(const SURFACE* sf, double, const CURVE* uv, CURVE** out) {
    *out = nullptr;
    int count = 0;
    SsPOINT* pts = nullptr;
    if (!bsp_trimsf_3dmesh(sf, uv, &count, &pts, 50))
        return 0;
    *out = Interpolated(std::vector<SsPOINT>(pts, pts + count));
    std::free(pts);
    return *out ? 1 : 0;
}

short bsp_cvmesh_sampling_simple(const CURVE* cv, int* count, SsPOINT** points) {
    *count = 0;
    *points = nullptr;
    if (!bsp_cvcheck(cv))
        return 0;
    // A curve with two control points gets 2 steps, so 3 points. Five control points give 15
    // steps, and from 17 on the limit of 50 steps holds, which is 51 points.
    const int steps = cv->n == 2 ? 2 : std::min(50, 3 * cv->n);
    const double t0 = cv->knot[cv->k - 1], t1 = cv->knot[cv->n];
    std::vector<SsPOINT> pts;
    for (int i = 0; i <= steps; ++i)
        pts.push_back(detail::curveAt(cv, i == steps ? t1 : t0 + i * (t1 - t0) / steps));
    *points = PointArray(pts);
    if (!*points)
        return 0;
    *count = static_cast<int>(pts.size());
    return 1;
}

// Halves the interval from ta until the curve's point at the middle parameter lies within tol of
// the chord's midpoint, then returns the end reached. From 0 and 1 it tries 1, 0.5, 0.25 and so
// on. An unevenly parametrised straight line is halved as well, since the midpoints are compared,
// not the distance to the chord.
double bsp_ptsampling_next(int mode, const SURFACE* sf, const CURVE* cv, double tol, double ta,
                           double tb) {
    if (!cv || !std::isfinite(ta) || !std::isfinite(tb))
        return tb;
    // Halving is bounded: a tolerance of 0 (or NaN) would never be met.
    for (int depth = 0; depth < 40; ++depth) {
        const double tm = 0.5 * (ta + tb);
        const SsPOINT A = sampleAt(mode, sf, cv, ta), M = sampleAt(mode, sf, cv, tm),
                      B = sampleAt(mode, sf, cv, tb);
        const SsPOINT mid = mulvec(0.5, addvec(A, B));
        // Negated so that a NaN distance ends the halving. The tests on tm end it once no double
        // is left between ta and tb.
        if (!(dist_ptpt(M, mid) > tol) || !(tm > ta) || !(tm < tb))
            return tb;
        tb = tm;
    }
    return tb;
}

// In mode 0 the surface only steers where samples are placed: the points returned are those of cv
// itself, so uv points for a uv curve. The caller frees them.
short bsp_cvmesh_sampling_adaptive(int mode, const SURFACE* sf, const CURVE* cv, double tol,
                                   int* count, SsPOINT** points) {
    *count = 0;
    *points = nullptr;
    if (!bsp_cvcheck(cv) || (mode == 0 && !bsp_sfcheck(sf)))
        return 0;
    return detail::Guarded("bsp_cvmesh_sampling_adaptive", static_cast<short>(0), [&]() -> short {
        const std::vector<double> params = detail::samplingParams(mode, sf, cv, tol);
        const double t1 = cv->knot[cv->n];
        std::vector<SsPOINT> pts;
        for (double t : params)
            pts.push_back(detail::curveAt(cv, t));
        // The list from samplingParams stops short of t1, so the end is added here. It holds at
        // least three values, which makes back() valid.
        if (std::fabs(params.back() - t1) > 1e-6)
            pts.push_back(detail::curveAt(cv, t1));
        // Coinciding samples (a curve that turns back on itself) other than
        // the ends of a closed curve: equal steps instead.
        bool clash = false;
        for (size_t i = 0; i < pts.size() && !clash; ++i)
            for (size_t j = i + 1; j < pts.size() && !clash; ++j) {
                // The first and last points of a closed curve are meant to coincide and do not
                // count as a clash.
                if (i == 0 && j == pts.size() - 1)
                    continue;
                clash = std::fabs(pts[i].x - pts[j].x) <= 1e-6 &&
                        std::fabs(pts[i].y - pts[j].y) <= 1e-6 &&
                        std::fabs(pts[i].z - pts[j].z) <= 1e-6;
            }
        if (clash)
            return bsp_cvmesh_sampling_simple(cv, count, points);
        *points = PointArray(pts);
        if (!*points)
            return static_cast<short>(0);
        *count = static_cast<int>(pts.size());
        return static_cast<short>(1);
    });
}

// Returns 1 if each point is within 0.001 of a side line of the parameter rectangle. On a range of
// 0 to 1, (0.5, 0.0005) passes and (0.5, 0.002) gives 0. No points at all also give 1.
short GfIsLoopBoundary(const SURFACE* sf, int m, const int* counts, SsPOINT* const* points) {
    if (!bsp_sfcheck(sf) || m < 0 || (m > 0 && (!counts || !points)))
        return 0;
    const Range r = RangeOf(sf);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < counts[i]; ++j) {
            const SsPOINT p = points[i][j];
            if (!(std::fabs(p.x - r.ua) <= 0.001 || std::fabs(p.x - r.ub) <= 0.001 ||
                  std::fabs(p.y - r.va) <= 0.001 || std::fabs(p.y - r.vb) <= 0.001))
                return 0;
        }
    return 1;
}

// Gives loop i the full parameter rectangle and moves it to slot 0, the outer loop's place. The
// rectangle is made first, so a failed allocation leaves the old uv curves in place.
short GfMakeBoundaryLoop(TRIMSF* tsf, int i) {
    if (!tsf || !tsf->loops || i < 0 || i >= tsf->nloop || !tsf->loops[i] || !bsp_sfcheck(tsf->sf))
        return 0;
    CVSEQ* uv = RectangleUv(RangeOf(tsf->sf));
    if (!uv)
        return 0;
    // What it replaces is freed, not left behind.
    bsp_cvseq_del(tsf->loops[i]->uvcurves);
    tsf->loops[i]->uvcurves = uv;
    // The former outer loop moves to slot i; none is dropped.
    if (i != 0)
        std::swap(tsf->loops[0], tsf->loops[i]);
    return 1;
}

// Reverses the surface and brings the loops along. Model curves only change direction, while uv
// curves also exchange u and v.
short bsp_trimsf_reverse(TRIMSF* tsf) {
    if (!tsf || !tsf->sf || !tsf->loops)
        return 0;
    bsp_sfreverse(tsf->sf);
    for (int i = 0; i < tsf->nloop; ++i) {
        TRIMLOOP* loop = tsf->loops[i];
        if (!loop)
            continue;
        for (CVSEQ* seq : {loop->xyzcurves, loop->uvcurves})
            for (int j = 0; seq && j < seq->ncurve; ++j) {
                CURVE* c = seq->curves[j];
                if (!c)
                    continue;
                bsp_cvreverse(c);
                // Control point (3, 1) becomes (1, 3). Both coordinates carry the same weight
                // factor, so they can be exchanged without dividing it out.
                if (seq == loop->uvcurves)
                    for (int m = 0; m < c->n; ++m)
                        std::swap(c->control[m].x, c->control[m].y);
            }
    }
    return 1;
}

} // namespace pncurves

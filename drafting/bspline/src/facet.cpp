// Trimmed surfaces into triangles: the grid mesher for untrimmed rectangles,
// the ruled mesher for untrimmed cylinders, and the flat mesher that
// triangulates the loops in a plane whose lengths match the surface's and
// refines until the triangles lie within the chord tolerance.
#include "pncurves/facet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "guard.h"
#include "pncurves/construction.h"
#include "pncurves/derivatives.h"
#include "pncurves/fairness.h"
#include "pncurves/inquiry.h"
#include "pncurves/knots.h"
#include "pncurves/nearest.h"
#include "pncurves/vector.h"
#include "planar_mesh.h"
#include "trim_detail.h"

namespace pncurves {

namespace detail {

// A seed inside the hole polygon: the middle of the first two crossings of
// its box diagonal, or, where that does not lie inside, the centroid of its
// largest triangle.
bool holeSeed(const std::vector<Point2>& poly, Point2* seed) {
    // On false the seed may be unset, and the callers then mesh the hole filled instead of cutting
    // it out.
    if (poly.size() < 3)
        return false;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const Point2& p : poly) {
        x0 = std::min(x0, p[0]);
        y0 = std::min(y0, p[1]);
        x1 = std::max(x1, p[0]);
        y1 = std::max(y1, p[1]);
    }
    std::vector<double> along;
    const double dx = x1 - x0, dy = y1 - y0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point2 &a = poly[i], &b = poly[(i + 1) % poly.size()];
        const double ex = b[0] - a[0], ey = b[1] - a[1];
        // Solves corner + s * diagonal = a + t * edge by cross products. A zero denominator means
        // the edge runs parallel to the diagonal and has no single crossing.
        const double den = dx * ey - dy * ex;
        if (den == 0.0)
            continue;
        const double s = ((a[0] - x0) * ey - (a[1] - y0) * ex) / den;
        const double t = ((a[0] - x0) * dy - (a[1] - y0) * dx) / den;
        // The range of t is half open so that a corner shared by two edges counts once. For the
        // triangle (0,0), (4,0), (0,4) the diagonal is crossed at s = 0 and s = 0.5; the last edge
        // reaches (0,0) at t = 1 and is left out. The middle, s = 0.25, gives the seed (1,1).
        if (s >= 0 && s <= 1 && t >= 0 && t < 1)
            along.push_back(s);
    }
    std::sort(along.begin(), along.end());
    if (along.size() >= 2) {
        const double s = 0.5 * (along[0] + along[1]);
        const Point2 m{x0 + s * dx, y0 + s * dy};
        if (insidePolygon(poly, m)) {
            *seed = m;
            return true;
        }
    }
    return interiorPoint(poly, seed);
}

} // namespace detail

namespace {

using detail::Point2;

// The parameter rectangle of a surface: u from ua to ub, v from va to vb.
struct Range {
    double ua, ub, va, vb;
};

// The valid range runs from knot k - 1 to knot n, not from the first to the last entry of the knot
// array.
Range rangeOf(const SURFACE* sf) {
    return {sf->uknot[sf->ku - 1], sf->uknot[sf->nu], sf->vknot[sf->kv - 1], sf->vknot[sf->nv]};
}

double diagonal(const BOX& b) {
    return dist_ptpt({b.xmin, b.ymin, b.zmin}, {b.xmax, b.ymax, b.zmax});
}

// One mesh vertex: the surface point and unit normal at (U, V) of sf, the
// parameters stored as given.
struct Vertex {
    SsPOINT uv, xyz, normal;
};

// The normal is the cross product of the u and v derivatives, so exchanging u and v turns it
// round. With unitNormal false its raw length is kept. A product no longer than 1e-5, as at a
// pole, has no usable direction and yields (1, 1, 1), a marker of non-unit length that ruledMesher
// recognises.
Vertex vertexAt(const SURFACE* sf, double U, double V, SsPOINT storedUv, bool unitNormal) {
    SsPOINT D[20][20];
    // The three entries read below are cleared first, so they hold zeros wherever the evaluator
    // writes nothing.
    D[0][0] = D[1][0] = D[0][1] = {0, 0, 0};
    bsp_sfdif(sf, U, V, 1, 1, D);
    SsPOINT n = cross(D[1][0], D[0][1]);
    if (unitNormal)
        n = magvec(n) > 1e-5 ? unitvec(n) : SsPOINT{1, 1, 1};
    return {storedUv, D[0][0], n};
}

// Packs vertices and triangles into flat arrays with three entries per item, so vertex i starts at
// 3 * i in all of uvpt, xyzpt and normal. The caller owns the mesh; null means it could not be
// allocated.
TRIMMESH* makeMesh(const std::vector<Vertex>& v, const std::vector<std::array<int, 3>>& tri) {
    TRIMMESH* m = bsp_trimmesh_new(static_cast<int>(tri.size()), static_cast<int>(v.size()));
    if (!m)
        return nullptr;
    for (size_t i = 0; i < tri.size(); ++i)
        for (int c = 0; c < 3; ++c)
            m->tri[3 * i + c] = tri[i][c];
    for (size_t i = 0; i < v.size(); ++i) {
        const SsPOINT* p[3] = {&v[i].uv, &v[i].xyz, &v[i].normal};
        double* dst[3] = {m->uvpt, m->xyzpt, m->normal};
        for (int a = 0; a < 3; ++a) {
            dst[a][3 * i] = p[a]->x;
            dst[a][3 * i + 1] = p[a]->y;
            dst[a][3 * i + 2] = p[a]->z;
        }
    }
    return m;
}

// Two triangles per cell of a b by c grid of vertices stored row by row.
std::vector<std::array<int, 3>> gridTriangles(int b, int c) {
    std::vector<std::array<int, 3>> tri;
    for (int j = 0; j + 1 < c; ++j)
        for (int i = 0; i + 1 < b; ++i) {
            // With b = 3 and c = 2 the first cell gives 0 1 3 and 1 4 3: both run anticlockwise in
            // the (u, v) plane and share the diagonal 1 to 3. The last column and row start no
            // cell.
            const int k = j * b + i;
            tri.push_back({k, k + 1, k + b});
            tri.push_back({k + 1, k + b + 1, k + b});
        }
    return tri;
}

// Values along one direction: iso-curves of the other direction sampled
// within tol, the longest list taken, its end included. Not the two ends
// alone: a torus's outer equator, never an end, bends most.
std::vector<double> gridValues(const SURFACE* sf, bool alongU, double tol) {
    const Range r = rangeOf(sf);
    std::vector<double> best;
    const double lo = alongU ? r.va : r.ua, hi = alongU ? r.vb : r.ub;
    // Both ends, the middle and the quarters are tried. An iso-curve that cannot be allocated is
    // passed over; if none can, the list comes back empty and gridMesher gives up.
    for (double f : {0.0, 1.0, 0.25, 0.5, 0.75}) {
        const double at = lo + f * (hi - lo);
        CURVE* c = alongU ? bsp_cvnew(sf->nu, sf->ku) : bsp_cvnew(sf->nv, sf->kv);
        if (!c)
            continue;
        if (alongU)
            bsp_cvmake_uray(sf, at, c);
        else
            bsp_cvmake_vray(sf, at, c);
        std::vector<double> t = detail::samplingParams(1, nullptr, c, tol);
        // The sampler keeps at least three values; a straight side needs its
        // ends only.
        if (c->n == 2 || bsp_cvend_tangents(c, tol) == 2)
            t = {t.front()};
        // The sampler's list is closed with the end of the range here, which also gives a straight
        // side its second value.
        t.push_back(c->knot[c->n]);
        if (t.size() > best.size())
            best = t;
        bsp_cvdel(c);
    }
    return best;
}

// Meshes the whole parameter rectangle and looks at no loop, so it suits untrimmed faces only. The
// values of each direction are chosen separately and combined into a full grid.
short gridMesher(const SURFACE* sf, double tol, TRIMMESH** out) {
    const std::vector<double> us = gridValues(sf, true, tol), vs = gridValues(sf, false, tol);
    const int b = static_cast<int>(us.size()), c = static_cast<int>(vs.size());
    if (b < 2 || c < 2)
        return 0;
    // u runs fastest, the row by row order gridTriangles counts on.
    std::vector<Vertex> v;
    for (double V : vs)
        for (double U : us)
            v.push_back(vertexAt(sf, U, V, {U, V, 0}, true));
    *out = makeMesh(v, gridTriangles(b, c));
    return *out ? 1 : 0;
}

// Samples the curved direction only and leaves the straight one with its two ends, since the
// triangles' long sides lie along the rulings. It works on a copy because the directions may have
// to be exchanged.
short ruledMesher(const SURFACE* sf, double tol, TRIMMESH** out, std::string* why) {
    SURFACE* work = bsp_sfcopy(sf);
    if (!work)
        return 0;
    CURVE* along = bsp_cvnew(work->nu, work->ku);
    bool swapped = false;
    if (along) {
        bsp_cvmake_uray(work, work->vknot[work->kv - 1], along);
        // u must run along the curved direction.
        if (bsp_cvend_tangents(along, 0.01) == 2) {
            bsp_sfreverse(work);
            swapped = true;
            bsp_cvdel(along);
            // After the exchange nu and ku belong to the other direction, so the curve is
            // allocated anew at the new size.
            along = bsp_cvnew(work->nu, work->ku);
            if (along)
                bsp_cvmake_uray(work, work->vknot[work->kv - 1], along);
        }
    }
    if (!along) {
        bsp_sfdel(work);
        return 0;
    }
    const Range r = rangeOf(work);
    const std::vector<double> u = detail::samplingParams(1, nullptr, along, tol);
    bsp_cvdel(along);
    // The outline goes along the lower edge, up at ub and back along the upper edge. Samples 0 and
    // 1 with ub = 2 give u = 0 1 2 at va, then 2 1 0 at vb: six points and six segments, the last
    // closing on point 0.
    detail::PlanarInput in;
    for (double t : u)
        in.points.push_back({t, r.va});
    in.points.push_back({r.ub, r.va});
    in.points.push_back({r.ub, r.vb});
    for (size_t i = u.size(); i > 0; --i)
        in.points.push_back({u[i - 1], r.vb});
    for (size_t i = 0; i < in.points.size(); ++i)
        in.segments.push_back({static_cast<int>(i), static_cast<int>((i + 1) % in.points.size())});
    detail::PlanarOutput mesh;
    if (!detail::triangulatePlanar(in, &mesh, why)) {
        bsp_sfdel(work);
        return 0;
    }
    std::vector<Vertex> v;
    for (const Point2& p : mesh.points) {
        // The parameters of the surface as given: exchanged back.
        const SsPOINT stored = swapped ? SsPOINT{p[1], p[0], 0} : SsPOINT{p[0], p[1], 0};
        Vertex x = vertexAt(work, p[0], p[1], stored, true);
        // Exchanging u and v reversed the cross product, so the normal is turned back to that of
        // the surface as given. The (1, 1, 1) marker is no direction and stays as it is.
        if (swapped && !(x.normal.x == 1 && x.normal.y == 1 && x.normal.z == 1))
            x.normal = mulvec(-1.0, x.normal);
        v.push_back(x);
    }
    bsp_sfdel(work);
    *out = makeMesh(v, mesh.triangles);
    return *out ? 1 : 0;
}

// Works on a surface whose parameters are rescaled to lengths, so that triangles well shaped in
// the plane stay so in space. Loops become polygons with hole seeds, the planar mesher fills them,
// and the vertices are mapped back to the given parameters. The text in why doubles as the failure
// flag, so it must be empty on entry.
short flatMesher(const TRIMSF* tsf, double tol, bool refine, TRIMMESH** out, std::string* why) {
    SURFACE* sf = nullptr;
    CURVE** loops = nullptr;
    if (!bsp_trimsf_reparam_bylength(tsf, &sf, &loops)) {
        *why = "the loops cannot be measured (a loop without parameter-plane curves?)";
        return 0;
    }
    // own is the range callers know and r the range by length; the vertices are converted from r
    // back to own at the end.
    const Range own = rangeOf(tsf->sf), r = rangeOf(sf);
    detail::PlanarInput in;
    int filled = 0;
    const double size = std::max(r.ub - r.ua, r.vb - r.va);
    const double near = 1e-6 * size;
    for (int i = 0; i < tsf->nloop; ++i) {
        const CURVE* c = loops[i];
        const std::vector<double> params = detail::samplingParams(0, sf, c, tol);
        std::vector<Point2> poly;
        for (double t : params) {
            const SsPOINT p = detail::curveAt(c, t);
            // Points closer than a millionth of the size: a repeat is left
            // out, one further on is moved towards its predecessor.
            bool repeat = false;
            for (size_t j = 0; j < poly.size(); ++j) {
                if (std::fabs(poly[j][0] - p.x) <= near && std::fabs(poly[j][1] - p.y) <= near) {
                    repeat = true;
                    if (j + 1 != poly.size()) {
                        // The point is moved about one hundredth of the way to its predecessor: p
                        // = 2.02 with q = 0 becomes 2. Where a loop touches itself this keeps two
                        // distinct points, while a repeat of the point just added is simply
                        // dropped.
                        const Point2 q = poly.back();
                        poly.push_back({(p.x + 0.01 * q[0]) / 1.01, (p.y + 0.01 * q[1]) / 1.01});
                    }
                    break;
                }
            }
            if (!repeat)
                poly.push_back({p.x, p.y});
        }
        // Too few points are fatal for the outer loop only; an inner loop this small is left out
        // and the face is meshed across it. The break, rather than a return, lets the clean-up
        // below run.
        if (poly.size() < 3) {
            if (i == 0) {
                *why = "the outer loop has fewer than three points";
                break;
            }
            continue;
        }
        // A seed tells the planar mesher which region to empty. Without one the loop's edges still
        // go in, but the region inside them keeps its triangles and is counted for the message
        // below.
        if (i > 0) {
            Point2 seed;
            if (detail::holeSeed(poly, &seed))
                in.holes.push_back(seed);
            else
                ++filled;
        }
        // Segment indices count across all loops, hence the base: a loop of three points after
        // four others adds 4-5, 5-6 and 6-4.
        const int base = static_cast<int>(in.points.size());
        const int n = static_cast<int>(poly.size());
        for (int j = 0; j < n; ++j) {
            in.points.push_back(poly[j]);
            in.segments.push_back({base + j, base + (j + 1) % n});
        }
    }
    for (int i = 0; i < tsf->nloop; ++i)
        bsp_cvdel(loops[i]);
    std::free(loops);
    if (!why->empty()) {
        bsp_sfdel(sf);
        return 0;
    }
    // A triangle is fine when its middle and the middles of its sides lie
    // within tol of the flat triangle, and it spans at most one knot span
    // each way (a surface may bend within a span of the loops' sampling).
    const std::vector<double> uk(sf->uknot + sf->ku, sf->uknot + sf->nu);
    const std::vector<double> vk(sf->vknot + sf->kv, sf->vknot + sf->nv);
    auto spansKnot = [](const std::vector<double>& k, double lo, double hi) {
        // A knot counts only when strictly between lo and hi. With knots 1 and 2, a triangle from
        // 1 to 2 passes, while one from 0.5 to 2 crosses 1 and is split.
        auto it = std::upper_bound(k.begin(), k.end(), lo);
        return it != k.end() && *it < hi;
    };
    // Triangles narrower than this in a direction are no longer split for that direction's knots;
    // otherwise those straddling a knot that no vertex hits would be halved without end.
    const double minSpan = 1e-4 * size;
    // Corners are asked for again with every triangle around them.
    std::map<std::pair<double, double>, SsPOINT> corners;
    // Looked up by exact coordinates, which works because a shared corner is passed with the same
    // values each time. The entries belong to sf, so the map must not outlive it or serve another
    // surface.
    auto corner = [&](const Point2& p) {
        auto it = corners.find({p[0], p[1]});
        if (it == corners.end())
            it = corners.emplace(std::make_pair(p[0], p[1]), detail::surfaceAt(sf, p[0], p[1]))
                     .first;
        return it->second;
    };
    detail::TooCoarse coarse = [&](const Point2& a, const Point2& b, const Point2& c) {
        const SsPOINT A = corner(a), B = corner(b), C = corner(c);
        const Point2 mids[4] = {{(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3},
                                {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2},
                                {(b[0] + c[0]) / 2, (b[1] + c[1]) / 2},
                                {(c[0] + a[0]) / 2, (c[1] + a[1]) / 2}};
        // Points of the flat triangle in the same order as mids: a third of each corner for the
        // middle, half of two corners for a side. Each is compared with the surface at the same
        // parameters, which is at least as strict as the distance to the nearest surface point.
        const SsPOINT flat[4] = {mulvec(1.0 / 3, addvec(addvec(A, B), C)),
                                 mulvec(0.5, addvec(A, B)), mulvec(0.5, addvec(B, C)),
                                 mulvec(0.5, addvec(C, A))};
        for (int m = 0; m < 4; ++m)
            if (dist_ptpt(detail::surfaceAt(sf, mids[m][0], mids[m][1]), flat[m]) > tol)
                return true;
        const double u0 = std::min({a[0], b[0], c[0]}), u1 = std::max({a[0], b[0], c[0]});
        const double v0 = std::min({a[1], b[1], c[1]}), v1 = std::max({a[1], b[1], c[1]});
        return (u1 - u0 > minSpan && spansKnot(uk, u0, u1)) ||
               (v1 - v0 > minSpan && spansKnot(vk, v0, v1));
    };
    detail::PlanarOutput mesh;
    // A planar surface passes refine as false: its flat triangles already lie on it, so the test
    // is not handed over.
    if (!detail::triangulatePlanar(in, &mesh, why, refine ? &coarse : nullptr)) {
        bsp_sfdel(sf);
        return 0;
    }
    if (filled)
        std::printf("> Error : bsp_trimsf_facet: %d hole%s without an inside point meshed filled\n",
                    filled, filled == 1 ? "" : "s");
    if (mesh.crossed)
        std::printf("> Error : bsp_trimsf_facet: the trim loops cross each other; the mesh is not "
                    "refined to the tolerance\n");
    if (mesh.stopped)
        std::printf("> Error : bsp_trimsf_facet: refinement stopped at %zu points, some triangles "
                    "lie farther than the tolerance from the surface\n",
                    mesh.points.size());
    std::vector<Vertex> v;
    for (const Point2& p : mesh.points) {
        // Linear map back to the given range: with r from 0 to 50 and own from 0 to 1, 25 becomes
        // 0.5. Only the stored parameters are converted; the point and normal are evaluated on sf
        // with its own.
        const double u = own.ua + (p[0] - r.ua) * (own.ub - own.ua) / (r.ub - r.ua);
        const double w = own.va + (p[1] - r.va) * (own.vb - own.va) / (r.vb - r.va);
        v.push_back(vertexAt(sf, p[0], p[1], {u, w, 0}, true));
    }
    bsp_sfdel(sf);
    *out = makeMesh(v, mesh.triangles);
    return *out ? 1 : 0;
}

// The control point i along the direction of line j across it.
SsCONTROL& ControlAt(SURFACE* sf, bool inU, int line, int i) {
    return inU ? sf->control[static_cast<long long>(line) * sf->nu + i]
               : sf->control[static_cast<long long>(i) * sf->nu + line];
}

// A surface closed in one direction taken whole from `start` round to
// start + its period: the same points, the seam moved to `start` (a
// parameter anywhere, as a loop across the seam gives it). Null when the
// two ends do not meet in their weights too, or the cut cannot be made.
SURFACE* SeamMoved(const SURFACE* sf, bool inU, double start) {
    const Range r = rangeOf(sf);
    const double lo = inU ? r.ua : r.va, hi = inU ? r.ub : r.vb, period = hi - lo;
    const int n = inU ? sf->nu : sf->nv, k = inU ? sf->ku : sf->kv;
    const int lines = inU ? sf->nv : sf->nu;
    // The cast only lets ControlAt be used for reading; sf itself is not changed.
    auto* self = const_cast<SURFACE*>(sf);
    // The seam's control points are written once for both pieces, so their weights must agree on
    // every line, here to one part in 1e9.
    for (int j = 0; j < lines; ++j)
        if (std::fabs(ControlAt(self, inU, j, 0).w - ControlAt(self, inU, j, n - 1).w) >
            1e-9 * std::fabs(ControlAt(self, inU, j, 0).w))
            return nullptr;
    const double cut = bsp_param_wrap(lo, hi, start);
    SURFACE *first = nullptr, *second = nullptr;
    // A cut at either end of the range leaves nothing to split. The surface is then copied whole
    // with first null, and only its knots are shifted.
    if (cut - lo <= 1e-12 * period || hi - cut <= 1e-12 * period)
        first = nullptr, second = bsp_sfcopy(sf);
    else if (!(inU ? bsp_sfsplit_u(sf, cut, &first, &second)
                   : bsp_sfsplit_v(sf, cut, &first, &second)))
        return nullptr;
    if (!second) {
        bsp_sfdel(first);
        return nullptr;
    }
    // The piece after the cut, then the piece before it one period on,
    // meeting where the seam was (its points written once).
    const int nb = inU ? second->nu : second->nv;
    // With no first piece na is 1, so joined comes to nb and the copying loop from i = 1 does
    // nothing.
    const int na = first ? (inU ? first->nu : first->nv) : 1;
    const int joined = nb + na - 1;
    SURFACE* out =
        inU ? bsp_sfnew(joined, k, sf->nv, sf->kv) : bsp_sfnew(sf->nu, sf->ku, joined, k);
    if (out) {
        double* knots = inU ? out->uknot : out->vknot;
        const double* kb = inU ? second->uknot : second->vknot;
        // Takes the second piece to start and the first to follow it. For the range 0 to 10 and
        // start = -3 the cut is 7 and the shift -10: the piece 7 to 10 becomes -3 to 0, and the
        // piece 0 to 7, one period on, lands on 0 to 7.
        const double shift = start - (first ? cut : lo);
        int at = 0;
        // The last knot of the second piece and the first k of the other are left out, so the
        // seam's knot stands k - 1 times and the curve passes through the shared point. That makes
        // nb + k - 1 + na knots, exactly joined + k.
        for (int i = 0; i < nb + k - 1; ++i)
            knots[at++] = kb[i] + shift;
        if (first) {
            const double* ka = inU ? first->uknot : first->vknot;
            for (int i = k; i < na + k; ++i)
                knots[at++] = ka[i] + period + shift;
        } else {
            knots[at++] = kb[nb + k - 1] + shift;
        }
        const double* other = inU ? sf->vknot : sf->uknot;
        double* otherOut = inU ? out->vknot : out->uknot;
        std::copy(other, other + (inU ? sf->nv + sf->kv : sf->nu + sf->ku), otherOut);
        for (int j = 0; j < lines; ++j) {
            for (int i = 0; i < nb; ++i)
                ControlAt(out, inU, j, i) = ControlAt(second, inU, j, i);
            // Starts at 1 because point 0 of this piece is the last point of the one before it.
            for (int i = 1; i < na; ++i)
                ControlAt(out, inU, j, nb - 1 + i) = ControlAt(first, inU, j, i);
        }
        out->type = sf->type;
        out->uclosed = sf->uclosed;
        out->vclosed = sf->vclosed;
    }
    bsp_sfdel(first);
    bsp_sfdel(second);
    return out;
}

// A closed surface whose loops run across its seam, (u, v) beyond one end
// of its range: the surface taken from where the loops leave off, the seam
// in the middle of what they leave out. Null when the loops lie within the
// range, wholly off it, or run round more than once.
SURFACE* AcrossSeam(const TRIMSF* tsf) {
    SURFACE* work = nullptr;
    // The directions are handled in turn, v on the surface already moved in u, so loops across
    // both seams are covered. The caller owns the result. Each loop and its uvcurves are read
    // unchecked and must have been verified before.
    for (bool inU : {true, false}) {
        const SURFACE* sf = work ? work : tsf->sf;
        if (!(inU ? bsp_sfinq_uclosed(sf) : bsp_sfinq_vclosed(sf)))
            continue;
        const Range r = rangeOf(sf);
        const double lo = inU ? r.ua : r.va, hi = inU ? r.ub : r.vb, period = hi - lo;
        double from = 1e300, to = -1e300;
        for (int i = 0; i < tsf->nloop; ++i) {
            const CVSEQ* uv = tsf->loops[i]->uvcurves;
            for (int j = 0; j < uv->ncurve; ++j) {
                // The control polygon holds the curve.
                const CURVE* c = uv->curves[j];
                for (int m = 0; m < c->n; ++m) {
                    const SsPOINT p = makevec(c->control[m]);
                    from = std::min(from, inU ? p.x : p.y);
                    to = std::max(to, inU ? p.x : p.y);
                }
            }
        }
        // Across the seam: beyond one end and within the range too.
        const double margin = 0.01 * period;
        // For the range 0 to 10, loops from 0 to 10.05 stay put, loops from -2 to 4 are moved, and
        // loops from 11 to 14 are passed over because they lie wholly off it.
        if ((from >= lo - margin && to <= hi + margin) || to - from > period * (1 + 1e-9) ||
            to <= lo || from >= hi)
            continue;
        // The unused part is shared equally between both sides: loops from -2 to 4 on a period of
        // 10 leave 4 free, so the surface starts at -4 and ends at 6.
        SURFACE* moved = SeamMoved(sf, inU, from - 0.5 * (period - (to - from)));
        if (!moved)
            continue;
        bsp_sfdel(work);
        work = moved;
    }
    return work;
}

} // namespace

// Returns 1 with a mesh the caller owns, or 0 with a printed reason and *out null. The checks come
// in a needed order: AcrossSeam and the range test read knots and control points that must have
// been verified by then.
short bsp_trimsf_facet(TRIMSF* tsf, double tol, TRIMMESH** out) {
    *out = nullptr;
    if (!tsf || !tsf->loops || tsf->nloop < 1 || !tsf->loops[0] || !bsp_sfcheck(tsf->sf)) {
        std::printf("> Error : bsp_trimsf_facet: no surface or no outer loop to mesh\n");
        return 0;
    }
    // The test is written as not greater than zero, so that it fails for zero, negative values and
    // NaN alike.
    if (!std::isfinite(tol) || !(tol > 0)) {
        std::printf("> Error : bsp_trimsf_facet: the tolerance %g is no length\n", tol);
        return 0;
    }
    // A loop with a curve missing or broken would be meshed as another loop.
    for (int i = 0; i < tsf->nloop; ++i) {
        const TRIMLOOP* loop = tsf->loops[i];
        const CVSEQ* uv = loop ? loop->uvcurves : nullptr;
        if (!uv || uv->ncurve < 1 || !uv->curves) {
            std::printf("> Error : bsp_trimsf_facet: loop %d of %d has no parameter-plane curves\n",
                        i + 1, tsf->nloop);
            return 0;
        }
        for (int j = 0; j < uv->ncurve; ++j)
            if (!bsp_cvcheck(uv->curves[j])) {
                std::printf("> Error : bsp_trimsf_facet: curve %d of loop %d cannot be evaluated\n",
                            j + 1, i + 1);
                return 0;
            }
    }
    // Loops across the seam of a closed surface are meshed on the surface
    // taken from where they start; the mesh keeps their parameters.
    if (SURFACE* moved = AcrossSeam(tsf)) {
        // A shallow copy that shares the loops with tsf, so only the moved surface is released
        // here. The loops fit within its range, so the inner call goes on to mesh instead of
        // moving it again.
        TRIMSF work = *tsf;
        work.sf = moved;
        work.mesh = nullptr;
        const short made = bsp_trimsf_facet(&work, tol, out);
        bsp_sfdel(moved);
        return made;
    }
    for (int i = 0; i < tsf->nloop; ++i) {
        const CVSEQ* uv = tsf->loops[i]->uvcurves;
        // Loops may run a little past an edge of the parameter rectangle;
        // far off it the surface is extrapolated, no part of the face.
        const Range r = rangeOf(tsf->sf);
        const double mu = 0.01 * (r.ub - r.ua), mv = 0.01 * (r.vb - r.va);
        for (int j = 0; j < uv->ncurve; ++j) {
            const CURVE* c = uv->curves[j];
            const double t0 = c->knot[c->k - 1], t1 = c->knot[c->n];
            // Eleven points per curve, the last at t1 itself to avoid rounding past the end. The
            // negated comparison also turns away NaN coordinates.
            for (int s = 0; s <= 10; ++s) {
                const SsPOINT p = detail::curveAt(c, s == 10 ? t1 : t0 + s * (t1 - t0) / 10);
                if (!(p.x >= r.ua - mu && p.x <= r.ub + mu && p.y >= r.va - mv &&
                      p.y <= r.vb + mv)) {
                    std::printf("> Error : bsp_trimsf_facet: loop %d leaves the surface's "
                                "parameter range\n",
                                i + 1);
                    return 0;
                }
            }
        }
    }
    return detail::Guarded("bsp_trimsf_facet", static_cast<short>(0), [&]() -> short {
        const double size = diagonal(bsp_trimsf_loopbox(tsf));
        // Keeps the tolerance at a millionth of the loops' box diagonal or more: at a size of
        // 1000, a request of 1e-9 becomes 0.001. Without this floor, refinement would chase
        // differences near rounding.
        tol = std::max(tol, 1e-6 * size);
        const short trimmed = bsp_trimsf_istrimmed(tsf);
        const TRIMLOOP* outer = tsf->loops[0];
        std::string why;
        short made = 0;
        // Cheapest method first. The grid needs an untrimmed face bounded by exactly four curves;
        // a planar face goes flat without refinement; an untrimmed cylinder with one loop is
        // ruled; the rest is meshed flat and refined. The order matters, as an untrimmed planar
        // face of four curves would suit the first two.
        if (!trimmed && outer->uvcurves && outer->uvcurves->ncurve == 4)
            made = gridMesher(tsf->sf, tol, out);
        else if (bsp_sfinq_planar(tsf->sf, std::min(0.01, tol)))
            made = flatMesher(tsf, tol, false, out, &why);
        else if (tsf->nloop == 1 && !trimmed && bsp_sfinq_cylindrical(tsf->sf))
            made = ruledMesher(tsf->sf, tol, out, &why);
        else
            made = flatMesher(tsf, tol, true, out, &why);
        if (!made)
            std::printf("> Error : bsp_trimsf_facet: no mesh%s%s\n", why.empty() ? "" : ": ",
                        why.c_str());
        return made;
    });
}

// Meshes the whole surface, trimming aside, on an even grid whose counts come from the surface's
// type, closedness and control points. Unlike bsp_trimsf_facet it stores normals at their raw
// length.
short bsp_sfmesh_facet(const SURFACE* sf, double, TRIMMESH** out) {
    *out = nullptr;
    if (!bsp_sfcheck(sf)) {
        std::printf("> Error : bsp_sfmesh_facet: the surface cannot be evaluated\n");
        return 0;
    }
    auto count = [&](bool inU) {
        const bool closed = inU ? bsp_sfinq_uclosed(sf) : bsp_sfinq_vclosed(sf);
        const int m = inU ? sf->nu : sf->nv;
        switch (sf->type) {
        case 1:
            return 2;
        case 2:
        case 3:
            return closed ? 23 : 2;
        case 4:
            return closed ? 23 : 12;
        case 5:
            return 23;
        default:
            // By control points: 10 gives 20, 50 gives 98, 300 gives 200. No branch returns less
            // than 2, so the divisions by Nu - 1 and Nv - 1 below hold.
            return m > 200 ? 200 : m < 23 ? 20 : 2 * m - 2;
        }
    };
    const int Nu = count(true), Nv = count(false);
    const Range r = rangeOf(sf);
    return detail::Guarded("bsp_sfmesh_facet", static_cast<short>(0), [&]() -> short {
        std::vector<Vertex> v;
        for (int j = 0; j < Nv; ++j)
            for (int i = 0; i < Nu; ++i) {
                // The last value is taken from the range itself, since the computed one could
                // round past the end.
                const double u = i == Nu - 1 ? r.ub : r.ua + i * (r.ub - r.ua) / (Nu - 1);
                const double w = j == Nv - 1 ? r.vb : r.va + j * (r.vb - r.va) / (Nv - 1);
                v.push_back(vertexAt(sf, u, w, {u, w, 0}, false));
            }
        *out = makeMesh(v, gridTriangles(Nu, Nv));
        return static_cast<short>(*out ? 1 : 0);
    });
}

namespace {

// Accepts knots whose first k values agree, whose last k agree, and whose interior values repeat
// fewer than k times, all within 1e-6. With k = 3, 0 0 0 1 2 3 3 3 passes. The array must hold n +
// k values, and the caller must have checked that n is at least k.
bool knotsSound(const double* U, int n, int k) {
    if (!U)
        return false;
    for (int i = 1; i < k; ++i)
        if (std::fabs(U[i] - U[0]) > 1e-6)
            return false;
    for (int i = n + 1; i < n + k; ++i)
        if (std::fabs(U[i] - U[n]) > 1e-6)
            return false;
    // One more knot equal to the start would make it k + 1 fold. With k == n there is no interior
    // knot, as U[k] is already the far end.
    if (std::fabs(U[k - 1] - U[k]) <= 1e-6 && k < n)
        return false;
    if (std::fabs(U[n - 1] - U[n]) <= 1e-6 && n > k)
        return false;
    if (!(U[n] - U[k - 1] > 1e-6))
        return false;
    // Walks the interior in runs of equal knots. With k = 3, the run 1 1 1 in 0 0 0 1 1 1 2 2 2 is
    // refused, because k equal knots let the curve come apart there.
    for (int i = k; i < n;) {
        int run = 1;
        while (i + run < n && std::fabs(U[i + run] - U[i]) <= 1e-6)
            ++run;
        if (run >= k)
            return false;
        i += run;
    }
    return true;
}

// Magnitudes must lie above 1e-6 and at most 1e6, whatever the sign. The negated first test also
// refuses NaN.
bool weightsSound(const SsCONTROL* P, long long count) {
    if (!P)
        return false;
    for (long long i = 0; i < count; ++i)
        if (!(std::fabs(P[i].w) > 1e-6) || std::fabs(P[i].w) > 1e6)
            return false;
    return true;
}

// Faults as a bit set: 16 no curve, 1 bad order, 2 bad point count, 8 missing control points or
// bad weights, 4 bad knots. 0 means sound.
int curveBits(const CURVE* c) {
    if (!c)
        return 16;
    int bits = 0;
    if (c->n <= 0)
        bits |= 2;
    if (c->k <= 0)
        bits |= 1;
    // Stops here because the tests below use n and k as array lengths.
    if (bits)
        return bits;
    if (!c->control || !weightsSound(c->control, c->n))
        bits |= 8;
    if (c->n < c->k || !knotsSound(c->knot, c->n, c->k))
        bits |= 4;
    return bits;
}

// Each curve sampled at every tenth of its range and at its end.
bool seqInBox(const CVSEQ* seq, const BOX& box) {
    const double ex = box.xmax - box.xmin, ey = box.ymax - box.ymin, ez = box.zmax - box.zmin;
    // One hundredth of each side plus 1e-6, so that a box with no thickness, such as the parameter
    // rectangle in z, still allows for rounding.
    const double mx = 1e-6 + 0.01 * ex, my = 1e-6 + 0.01 * ey, mz = 1e-6 + 0.01 * ez;
    for (int i = 0; i < seq->ncurve; ++i) {
        const CURVE* c = seq->curves[i];
        const double t0 = c->knot[c->k - 1], t1 = c->knot[c->n];
        for (int s = 0; s <= 10; ++s) {
            const SsPOINT p = detail::curveAt(c, s == 10 ? t1 : t0 + s * (t1 - t0) / 10);
            if (p.x < box.xmin - mx || p.x > box.xmax + mx || p.y < box.ymin - my ||
                p.y > box.ymax + my || p.z < box.zmin - mz || p.z > box.zmax + mz)
                return false;
        }
    }
    return true;
}

// Follows the curves end to end within a hundredth of their box diagonal. Each may run either way,
// since either end may meet the point reached so far. There must be at least one curve, and each
// must have passed curveBits, as control points are read directly.
bool seqClosedChain(const CVSEQ* seq) {
    const int n = seq->ncurve;
    BOX box{1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
    for (int i = 0; i < n; ++i) {
        const BOX b = minmax_box3d(seq->curves[i]->n, seq->curves[i]->control);
        comparebox(&b, &box);
    }
    const double tol = 0.01 * diagonal(box);
    auto ends = [&](int i, SsPOINT* a, SsPOINT* b) {
        const CURVE* c = seq->curves[i];
        *a = makevec(c->control[0]);
        *b = makevec(c->control[c->n - 1]);
    };
    SsPOINT f0, f1, l0, l1;
    ends(0, &f0, &f1);
    ends(n - 1, &l0, &l1);
    SsPOINT at;
    // Where the last curve meets the first; the walk starts there.
    if (dist_ptpt(l0, f0) <= tol || dist_ptpt(l1, f0) <= tol)
        at = f0;
    else if (dist_ptpt(l0, f1) <= tol || dist_ptpt(l1, f1) <= tol)
        at = f1;
    else
        return false;
    for (int i = 0; i < n; ++i) {
        SsPOINT a, b;
        ends(i, &a, &b);
        if (dist_ptpt(a, at) <= tol)
            at = b;
        else if (dist_ptpt(b, at) <= tol)
            at = a;
        else
            return false;
    }
    return true;
}

} // namespace

// Collects faults as bits, 0 for none. Surface faults are gathered together, but loops are looked
// at only while no bit is set, so the loop walk ends after the first faulty loop. Later loops may
// then hold faults that are not reported.
int bsp_trimsf_err_report(const TRIMSF* tsf) {
    if (!tsf)
        return 0x800000;
    int bits = 0;
    if (tsf->nloop <= 0)
        bits |= 0x1000000;
    if (tsf->nloop == 1 && (!tsf->loops || !tsf->loops[0]))
        bits |= 0x400000;
    const SURFACE* sf = tsf->sf;
    if (!sf) {
        bits |= 0x400;
    } else {
        if (sf->nu <= 0 || sf->nv <= 0)
            bits |= 0x40;
        if (sf->ku <= 0 || sf->kv <= 0)
            bits |= 0x20;
        // Knots and weights are read only when all counts and orders are positive, since these
        // give the array lengths.
        if (!(bits & 0x60)) {
            if (sf->nu < sf->ku || !knotsSound(sf->uknot, sf->nu, sf->ku))
                bits |= 0x80;
            if (sf->nv < sf->kv || !knotsSound(sf->vknot, sf->nv, sf->kv))
                bits |= 0x100;
            if (!weightsSound(sf->control, static_cast<long long>(sf->nu) * sf->nv))
                bits |= 0x200;
        }
    }
    // The box and range are computed only for a sound surface. The empty ones otherwise are never
    // compared with, because any bit set here also keeps the loop walk from starting.
    const bool surfaceSound = bits == 0;
    const BOX box = surfaceSound ? bsp_trimsf_loopbox(tsf) : BOX{};
    const Range r = surfaceSound ? rangeOf(sf) : Range{};
    const BOX rect{r.ua, r.va, 0, r.ub, r.vb, 0};
    for (int i = 0; i < tsf->nloop && tsf->loops && !bits; ++i) {
        const TRIMLOOP* loop = tsf->loops[i];
        if (!loop) {
            bits |= 0x400000;
            break;
        }
        // Tests run from the container inwards, each returning before a later one could read what
        // is missing. A curve with bad knots gives 0x4000 | 4 = 0x4004 and ends the sequence; the
        // box and chain tests evaluate curves and need them all sound.
        auto seqBits = [&](const CVSEQ* seq, int missing, int outside, int open) {
            if (!seq) {
                bits |= missing;
                return;
            }
            if (seq->ncurve <= 0) {
                bits |= 0x800;
                return;
            }
            if (!seq->curves) {
                bits |= 0x1000;
                return;
            }
            for (int j = 0; j < seq->ncurve; ++j)
                if (const int c = curveBits(seq->curves[j])) {
                    bits |= 0x4000 | c;
                    return;
                }
            // Parameter-plane curves are held against the surface's rectangle, space curves
            // against the box of the loops.
            if (!seqInBox(seq, seq == loop->uvcurves ? rect : box))
                bits |= outside;
            if (!seqClosedChain(seq))
                bits |= open;
        };
        seqBits(loop->uvcurves, 0x8000, 0x10000, 0x20000);
        seqBits(loop->xyzcurves, 0x40000, 0x80000, 0x100000);
        if (loop->uvcurves && loop->xyzcurves && loop->uvcurves->ncurve != loop->xyzcurves->ncurve)
            bits |= 0x200000;
    }
    return bits;
}

// Point sets and planar regions -------------------------------------------------

TRIMESH* bsp_trimesh_new(int ntri, int npt) {
    if (ntri < 0 || npt < 0)
        return nullptr;
    auto* m = static_cast<TRIMESH*>(std::calloc(1, sizeof(TRIMESH)));
    if (m) {
        m->ntri = ntri;
        m->npt = npt;
        // The extra element keeps the request above zero, so that null means no memory even for an
        // empty mesh. Widening to size_t first keeps 3 * ntri from overflowing int.
        m->tri = static_cast<int*>(std::calloc(3 * static_cast<size_t>(ntri) + 1, sizeof(int)));
        m->pt = static_cast<double*>(std::calloc(3 * static_cast<size_t>(npt) + 1, sizeof(double)));
        if (m->tri && m->pt)
            return m;
        // calloc left the pointers null, so a half-built mesh can go through the normal deletion.
        bsp_trimesh_del(&m);
    }
    std::printf("> Error : bsp_trimesh_new: no memory\n");
    return nullptr;
}

// Three entries per triangle, all zero until the caller fills them. An earlier array is freed
// first, so after a failure the mesh has none. ntri should match the mesh's own count, which is
// not compared here.
short bsp_trimesh_new_neighbor(TRIMESH* mesh, int ntri) {
    if (!mesh || ntri < 0)
        return 0;
    std::free(mesh->neighbor);
    mesh->neighbor = static_cast<int*>(std::calloc(3 * static_cast<size_t>(ntri) + 1, sizeof(int)));
    return mesh->neighbor ? 1 : 0;
}

short bsp_trimesh_new_boundary(TRIMESH* mesh, int nbound) {
    if (!mesh || nbound < 0)
        return 0;
    std::free(mesh->bound);
    mesh->bound = static_cast<int*>(std::calloc(2 * static_cast<size_t>(nbound) + 1, sizeof(int)));
    // The count follows the array, so a failed allocation leaves no edges to be read through a
    // null pointer.
    mesh->nbound = mesh->bound ? nbound : 0;
    return mesh->bound ? 1 : 0;
}

// Takes the address of the pointer and nulls it, so a second call does nothing.
void bsp_trimesh_del(TRIMESH** mesh) {
    if (!mesh || !*mesh)
        return;
    std::free((*mesh)->tri);
    std::free((*mesh)->pt);
    std::free((*mesh)->neighbor);
    std::free((*mesh)->bound);
    std::free(*mesh);
    *mesh = nullptr;
}

namespace {

// Copies a planar mesh into a newly allocated TRIMESH with neighbours and boundary edges. On
// failure everything made so far is released and *out is left alone; both callers have already set
// it to null.
short fillTrimesh(const detail::PlanarOutput& mesh, const std::vector<double>& z, TRIMESH** out) {
    const int nt = static_cast<int>(mesh.triangles.size()),
              np = static_cast<int>(mesh.points.size());
    TRIMESH* m = bsp_trimesh_new(nt, np);
    if (!m || !bsp_trimesh_new_neighbor(m, nt) ||
        !bsp_trimesh_new_boundary(m, static_cast<int>(mesh.boundary.size()))) {
        bsp_trimesh_del(&m);
        return 0;
    }
    for (int i = 0; i < nt; ++i)
        for (int c = 0; c < 3; ++c) {
            m->tri[3 * i + c] = mesh.triangles[i][c];
            m->neighbor[3 * i + c] = mesh.neighbours[i][c];
        }
    for (int i = 0; i < np; ++i) {
        m->pt[3 * i] = mesh.points[i][0];
        m->pt[3 * i + 1] = mesh.points[i][1];
        // Heights go by index, which relies on the input points keeping their places at the front
        // of mesh.points. Points beyond the list, or all of them when it is empty, get 0.
        m->pt[3 * i + 2] = i < static_cast<int>(z.size()) ? z[i] : 0.0;
    }
    for (size_t i = 0; i < mesh.boundary.size(); ++i) {
        m->bound[2 * i] = mesh.boundary[i][0];
        m->bound[2 * i + 1] = mesh.boundary[i][1];
    }
    *out = m;
    return 1;
}

} // namespace

short bsp_trimesh_terrain(int n, const SsPOINT* points, TRIMESH** out) {
    *out = nullptr;
    if (n < 3 || !points) {
        std::printf("> Error : bsp_trimesh_terrain: %d points make no triangle\n", n < 0 ? 0 : n);
        return 0;
    }
    return detail::Guarded("bsp_trimesh_terrain", static_cast<short>(0), [&]() -> short {
        // Only x and y are triangulated, with no segments given; the heights wait in z and rejoin
        // their points by index.
        detail::PlanarInput in;
        std::vector<double> z;
        for (int i = 0; i < n; ++i) {
            in.points.push_back({points[i].x, points[i].y});
            z.push_back(points[i].z);
        }
        detail::PlanarOutput mesh;
        std::string why;
        if (!detail::triangulatePlanar(in, &mesh, &why)) {
            std::printf("> Error : bsp_trimesh_terrain: %s\n", why.c_str());
            return 0;
        }
        return fillTrimesh(mesh, z, out);
    });
}

// Loop 0 is the outer outline and the others are holes. counts[i] is the number of points in
// loops[i], whose z is ignored; the closing edge is added here. The mesh lies at z = 0 and belongs
// to the caller.
short bsp_trimesh_2d(int nloop, const int* counts, SsPOINT* const* loops, TRIMESH** out) {
    *out = nullptr;
    if (nloop < 1 || !counts || !loops) {
        std::printf("> Error : bsp_trimesh_2d: no outer loop\n");
        return 0;
    }
    return detail::Guarded("bsp_trimesh_2d", static_cast<short>(0), [&]() -> short {
        detail::PlanarInput in;
        int filled = 0;
        for (int i = 0; i < nloop; ++i) {
            if (counts[i] < 3 || !loops[i]) {
                std::printf("> Error : bsp_trimesh_2d: loop %d has fewer than three points\n", i);
                // A bad outline ends the call, while a bad inner loop is reported and skipped,
                // leaving its area meshed.
                if (i == 0)
                    return 0;
                continue;
            }
            std::vector<Point2> poly;
            for (int j = 0; j < counts[i]; ++j)
                poly.push_back({loops[i][j].x, loops[i][j].y});
            if (i > 0) {
                Point2 seed;
                if (detail::holeSeed(poly, &seed))
                    in.holes.push_back(seed);
                else
                    ++filled;
            }
            const int base = static_cast<int>(in.points.size()), m = counts[i];
            for (int j = 0; j < m; ++j) {
                in.points.push_back(poly[j]);
                // The modulo joins the last point to the first: four points at base 5 give 5-6,
                // 6-7, 7-8 and 8-5.
                in.segments.push_back({base + j, base + (j + 1) % m});
            }
        }
        if (filled)
            std::printf(" Error; bsp_trimsf_facet() \n");
        detail::PlanarOutput mesh;
        std::string why;
        if (!detail::triangulatePlanar(in, &mesh, &why)) {
            std::printf("> Error : bsp_trimesh_2d: %s\n", why.c_str());
            return 0;
        }
        return fillTrimesh(mesh, {}, out);
    });
}

} // namespace pncurves

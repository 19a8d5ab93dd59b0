// The closed-surface mesher: model-space loops into the parameter plane, the
// cell stages, and the triangles of the cells' polygons.
#include "curvanta/closed_mesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_map>

#include "curvanta/ear_clipper.h"
#include "curvanta/eval_exports.h"
#include "curvanta/evaluation.h"
#include "curvanta/memory.h"
#include "curvanta/projection.h"
#include "curvanta/record_tests.h"
#include "curvanta/records.h"
#include "curvanta/sampling.h"
#include "curvanta/stop_check.h"
#include "curvanta/tessellate.h"
#include "closed_mesh_internal.h"
#include "record_checks.h"
#include "scratch.h"
#include "surface_window.h"
#include "uv_corrections.h"

namespace curvanta::closed {

namespace {

using detail::CurveUv;
using detail::UvRect;

double gap(const VK_POINT& a, const VK_POINT& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Length of a step in the parameter plane; a step across most of a closed
// direction runs the short way round, over the seam.
double stepLength(const Call& call, const Uv& a, const Uv& b) {
    double du = std::fabs(b.u - a.u), dv = std::fabs(b.v - a.v);
    if (call.closedU && du > 0.75 * call.Lu) {
        du = call.Lu - du;
    }
    if (call.closedV && dv > 0.75 * call.Lv) {
        dv = call.Lv - dv;
    }
    return std::hypot(du, dv);
}

bool seamJump(const Call& call, const Uv& a, const Uv& b) {
    return (call.closedU && std::fabs(b.u - a.u) > 0.75 * call.Lu) ||
           (call.closedV && std::fabs(b.v - a.v) > 0.75 * call.Lv);
}

// The curves' points as one closed polygon: the curves taken in a chain,
// each after the one whose end lies nearest to its start; curves shorter
// than 0.001 of the loop are left out. Where two curves meet, the joint is
// their common point, or the middle of their two ends; ends on the two sides
// of a seam, or at two places of a pole, are both kept (the loop crosses the
// seam there, or runs along the pole).
std::vector<Uv> VK_NURB_JoinLoopUv(const Call& call, const std::vector<CurveUv>& loop,
                                   const UvRect& R) {
    const size_t n = loop.size();
    std::vector<double> len(n, 0.0);
    double T = 0.0;
    for (size_t c = 0; c < n; ++c) {
        for (size_t k = 1; k < loop[c].kept.size(); ++k) {
            len[c] += stepLength(call, loop[c].kept[k - 1], loop[c].kept[k]);
        }
        T += len[c];
    }
    std::vector<size_t> order;
    size_t first = n;
    for (size_t c = 0; c < n && first == n; ++c) {
        if (len[c] > 0.001 * T) {
            first = c;
        }
    }
    if (first == n) {
        return {};
    }
    std::vector<bool> taken(n, false);
    order.push_back(first);
    taken[first] = true;
    for (;;) {
        const Uv end = loop[order.back()].kept.back();
        size_t best = n;
        double bestD = 1e30;
        for (size_t c = first + 1; c < n; ++c) {
            if (taken[c] || len[c] < 0.001 * T) {
                continue;
            }
            const double d = stepLength(call, end, loop[c].kept.front());
            if (d < bestD) {
                bestD = d;
                best = c;
            }
        }
        if (best == n) {
            break;
        }
        // The curve that follows in the loop's own order, where it starts as
        // near: at a seam a curve on the other side starts as near, but the
        // loop goes on along this side.
        const size_t next = order.back() + 1;
        if (best != next && next < n && !taken[next] && len[next] >= 0.001 * T &&
            stepLength(call, end, loop[next].kept.front()) <= bestD + 10.0 * VK_POINT_TOL) {
            best = next;
        }
        order.push_back(best);
        taken[best] = true;
    }
    std::vector<Uv> poly;
    for (size_t i = 0; i < order.size(); ++i) {
        const std::vector<Uv>& pts = loop[order[i]].kept;
        const Uv P = loop[order[(i + order.size() - 1) % order.size()]].kept.back();
        const Uv S = pts.front();
        if (P.u == S.u && P.v == S.v) {
            poly.push_back(S);
        } else if (seamJump(call, P, S) || detail::onSamePole(P, S, R)) {
            poly.push_back(P);
            poly.push_back(S);
        } else {
            poly.push_back({0.5 * (P.u + S.u), 0.5 * (P.v + S.v)});
        }
        for (size_t k = 1; k + 1 < pts.size(); ++k) {
            poly.push_back(pts[k]);
        }
    }
    poly.push_back(poly.front());
    return poly;
}

// 0 counter-clockwise, 1 clockwise, 2 undecided: the signed area of the
// triangles from the origin.
int VK_NURB_UvPolygonOrient(const std::vector<Uv>& p) {
    if (p.size() < 2) {
        return 2;
    }
    double area = 0.0;
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        const Uv& A = p[k];
        const Uv& B = p[k + 1];
        if (!(std::hypot(A.u, A.v) > 1e-24)) {
            continue;
        }
        const double cross = A.u * B.v - A.v * B.u;
        area += 0.5 * cross;
    }
    return area > 1e-6 ? 0 : area < -1e-6 ? 1 : 2;
}

void VK_NURB_ReverseUvPolygon(std::vector<Uv>& p) {
    std::reverse(p.begin(), p.end());
}

// A face's mesh is held within 200000 triangles: a loop of more points than
// that (a curve run far out of the face) cannot be meshed within them.
constexpr size_t kMaxLoopPoints = 200000;

} // namespace

bool PrepareLoops(Call& call, VK_CURVE*** outer, VK_CURVE**** inner, int lastFace,
                  const int* lastOuterCurve, const int* lastInnerLoop, int* const* lastInnerCurve,
                  double chordTol) {
    VK_SURFACE* sf = call.sf;
    double tol, tolU, tolV;
    int flags[4];
    SfCheckBoundary(sf, tol, tolU, tolV, flags);
    // Sides within the projection's reach count as reached: a point of a
    // curve along a seam that the projection leaves a hair inside would
    // otherwise decide the seam's side for the curve (the parameters are
    // model lengths here).
    const double tu = std::max(call.Lu * 1e-12, 10.0 * VK_POINT_TOL);
    const double tv = std::max(call.Lv * 1e-12, 10.0 * VK_POINT_TOL);
    const double snap = 10.0 * VK_POINT_TOL;
    const UvRect R = detail::makeUvRect(sf, flags, tu, tv);
    detail::InquiryGrid grid;
    if (!detail::makeInquiryGrid(sf, 10, grid)) {
        return false;
    }
    const detail::GridView view = grid.view();
    std::vector<VK_POINT> samples;
    detail::ScratchPool scratch;
    for (int f = 0; f <= lastFace; ++f) {
        const int loopsOfFace = 1 + (inner && lastInnerLoop ? lastInnerLoop[f] + 1 : 0);
        for (int l = 0; l < loopsOfFace; ++l) {
            VK_CURVE** curves = l == 0 ? outer[f] : inner[f][l - 1];
            const int last = l == 0 ? lastOuterCurve[f] : lastInnerCurve[f][l - 1];
            if (!curves || last < 0) {
                return false;
            }
            std::vector<CurveUv> loop(last + 1);
            size_t points = 0;
            for (int c = 0; c <= last; ++c) {
                VK_POINT* pts;
                int lastPt;
                if (!detail::curveSizesOk(curves[c]) ||
                    GetSamplingPtsInNurbs(curves[c], chordTol, &pts, &lastPt, 0, scratch) != 0) {
                    return false;
                }
                points += size_t(lastPt) + 1;
                if (points > kMaxLoopPoints) {
                    return false;
                }
                samples.assign(pts, pts + lastPt + 1);
                for (size_t k = 0; k < samples.size(); ++k) {
                    if (k % 1024 == 1023 && StopCheck::Requested()) {
                        return false;
                    }
                    const VK_POINT& P = samples[k];
                    Uv q;
                    // Only projections that converge give points.
                    if (!detail::projectFromGrid(sf, view, P, VK_POINT_TOL, 0.001, &q)) {
                        continue;
                    }
                    if (std::fabs(q.u) <= tu) {
                        q.u = 0.0;
                    } else if (std::fabs(q.u - call.Lu) <= tu) {
                        q.u = call.Lu;
                    }
                    if (std::fabs(q.v - call.Lv) <= tv) {
                        q.v = call.Lv;
                    } else if (std::fabs(q.v) <= tv) {
                        q.v = 0.0;
                    }
                    // On a closed surface, a point whose model point lies on
                    // the seam is a seam point, however far its parameter is
                    // off it (near a pole the parameter along the seam's
                    // circles says little).
                    VK_POINT S;
                    if (call.closedU && q.u != 0.0 && q.u != call.Lu &&
                        VK_NURB_CalcPtNurbSf(sf, 0.0, q.v, 1, 1, &S) == 0 && gap(S, P) <= snap) {
                        q.u = q.u < 0.5 * call.Lu ? 0.0 : call.Lu;
                    }
                    if (call.closedV && q.v != 0.0 && q.v != call.Lv &&
                        VK_NURB_CalcPtNurbSf(sf, q.u, 0.0, 1, 1, &S) == 0 && gap(S, P) <= snap) {
                        q.v = q.v < 0.5 * call.Lv ? 0.0 : call.Lv;
                    }
                    loop[c].raw.push_back(q);
                }
                if (loop[c].raw.empty()) {
                    return false;
                }
            }
            detail::correctLoop(loop, R);
            detail::poleCurves(loop, R);
            Loop out;
            out.pts = VK_NURB_JoinLoopUv(call, loop, R);
            if (out.pts.size() < 4) {
                continue; // a loop without length bounds nothing
            }
            if (!call.closedU && !call.closedV) {
                const int o = VK_NURB_UvPolygonOrient(out.pts);
                if ((l == 0 && o == 1) || (l > 0 && o != 1)) {
                    VK_NURB_ReverseUvPolygon(out.pts);
                }
            }
            for (const Uv& p : out.pts) {
                out.umin = std::min(out.umin, p.u);
                out.umax = std::max(out.umax, p.u);
                out.vmin = std::min(out.vmin, p.v);
                out.vmax = std::max(out.vmax, p.v);
            }
            call.loops.push_back(std::move(out));
        }
    }
    return true;
}

namespace {

struct Output {
    std::vector<double> u, v;
    std::vector<int> t[3];
    std::unordered_map<std::uint64_t, std::vector<int>> index;

    int vertex(const Uv& p) {
        std::uint64_t a, b;
        std::memcpy(&a, &p.u, 8);
        std::memcpy(&b, &p.v, 8);
        const std::uint64_t key = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull);
        std::vector<int>& bucket = index[key];
        for (const int k : bucket) {
            if (u[k] == p.u && v[k] == p.v) {
                return k;
            }
        }
        bucket.push_back(static_cast<int>(u.size()));
        u.push_back(p.u);
        v.push_back(p.v);
        return static_cast<int>(u.size()) - 1;
    }

    void triangle(const Uv& a, const Uv& b, const Uv& c) {
        const int ia = vertex(a), ib = vertex(b), ic = vertex(c);
        t[0].push_back(ia);
        t[1].push_back(ib);
        t[2].push_back(ic);
    }
};

double twice(const Uv& a, const Uv& b, const Uv& c) {
    return (b.u - a.u) * (c.v - a.v) - (c.u - a.u) * (b.v - a.v);
}

// Clipping ears takes time that grows with the square of the points (and
// worse with many reflex ones): the cells' pieces of real faces hold far
// fewer, so one this large comes of a loop far out of the face (a damaged
// point), and is refused rather than clipped for minutes.
constexpr size_t kMaxClipPoints = 10000;

// The triangles of one counter-clockwise polygon: a triangle as it is, a
// quadrilateral by the diagonal that keeps both halves, larger polygons by
// clipping ears (taken clockwise, as the clipper works). False for a
// polygon of more than kMaxClipPoints points or when a stop was requested.
bool triangulate(std::vector<Uv> poly, double eps, Output& out) {
    std::vector<Uv> p;
    for (const Uv& q : poly) {
        if (p.empty() || std::hypot(q.u - p.back().u, q.v - p.back().v) > eps) {
            p.push_back(q);
        }
    }
    while (p.size() > 1 && std::hypot(p.back().u - p.front().u, p.back().v - p.front().v) <= eps) {
        p.pop_back();
    }
    double area = 0.0;
    for (size_t k = 0; k < p.size(); ++k) {
        const Uv& a = p[k];
        const Uv& b = p[(k + 1) % p.size()];
        area += a.u * b.v - b.u * a.v;
    }
    if (p.size() < 3 || !(area > 0.0)) {
        return true;
    }
    if (p.size() == 3) {
        out.triangle(p[0], p[1], p[2]);
        return true;
    }
    if (p.size() == 4) {
        if (twice(p[0], p[1], p[2]) > 0.0 && twice(p[0], p[2], p[3]) > 0.0) {
            out.triangle(p[0], p[1], p[2]);
            out.triangle(p[0], p[2], p[3]);
            return true;
        }
        if (twice(p[1], p[2], p[3]) > 0.0 && twice(p[1], p[3], p[0]) > 0.0) {
            out.triangle(p[1], p[2], p[3]);
            out.triangle(p[1], p[3], p[0]);
            return true;
        }
    }
    if (p.size() > kMaxClipPoints) {
        return false;
    }
    std::vector<double> x, y;
    for (auto it = p.rbegin(); it != p.rend(); ++it) {
        x.push_back(it->u);
        y.push_back(it->v);
    }
    x.push_back(x.front());
    y.push_back(y.front());
    VK_EarClipper ec;
    if (ec.Init(x.data(), y.data(), static_cast<int>(x.size())) != 0) {
        return true;
    }
    // A polygon left without an ear (folded onto itself) keeps the triangles
    // found so far.
    for (unsigned round = 0; ec.n > 3; ++round) {
        if (round % 64 == 63 && StopCheck::Requested()) {
            return false;
        }
        ec.Classify();
        if (ec.ClipOneEar() != 0) {
            break;
        }
    }
    for (const VK_EarTriangle& t : ec.triangles) {
        out.triangle({x[t.x[2]], y[t.y[2]]}, {x[t.x[1]], y[t.y[1]]}, {x[t.x[0]], y[t.y[0]]});
    }
    return true;
}

// The triangles of every polygon of the leaves in list order, outside
// leaves skipped.
short VK_NURB_TriangulateCells(Call& call, double** u, double** v, int* lastVertex, int** tri0,
                               int** tri1, int** tri2, int* lastTriangle, vk_mem* pool) {
    Output out;
    const double eps = 1e-12 * (call.Lu + call.Lv);
    for (const int id : call.leaves) {
        const VK_MeshCell& c = call.cells[id];
        if (c.state == 7) {
            continue;
        }
        if (StopCheck::Requested()) {
            return 1;
        }
        for (const std::vector<Uv>& poly : c.polygons) {
            if (!triangulate(poly, eps, out)) {
                return 1;
            }
        }
    }
    const int nv = static_cast<int>(out.u.size());
    const int nt = static_cast<int>(out.t[0].size());
    // Nothing made, or triangles that lie on one another (an edge used twice
    // the same way), is no mesh of the face.
    if (nt == 0) {
        return 1;
    }
    std::unordered_map<std::uint64_t, char> edges;
    for (int k = 0; k < nt; ++k) {
        for (int e = 0; e < 3; ++e) {
            const auto a = static_cast<std::uint32_t>(out.t[e][k]);
            const auto b = static_cast<std::uint32_t>(out.t[(e + 1) % 3][k]);
            if (!edges.emplace((std::uint64_t{a} << 32) | b, 1).second) {
                return 1;
            }
        }
    }
    double* us = Alloc1DReal(std::max(nv, 1) - 1, pool);
    double* vs = Alloc1DReal(std::max(nv, 1) - 1, pool);
    int* ts[3];
    for (int k = 0; k < 3; ++k) {
        ts[k] = Alloc1DInt(std::max(nt, 1) - 1, pool);
    }
    if (!us || !vs || !ts[0] || !ts[1] || !ts[2]) {
        return 1;
    }
    us[0] = vs[0] = DBL_MAX;
    std::copy(out.u.begin(), out.u.end(), us);
    std::copy(out.v.begin(), out.v.end(), vs);
    for (int k = 0; k < 3; ++k) {
        ts[k][0] = -1;
        std::copy(out.t[k].begin(), out.t[k].end(), ts[k]);
    }
    *u = us;
    *v = vs;
    *lastVertex = nv - 1;
    *tri0 = ts[0];
    *tri1 = ts[1];
    *tri2 = ts[2];
    *lastTriangle = nt - 1;
    return 0;
}

VK_POINT pointAt(const VK_CURVE* cv, double f) {
    const double a = cv->knots->data[cv->degree];
    const double b = cv->knots->data[cv->knots->last - cv->degree];
    VK_POINT P{};
    VK_NURB_CvPoint(cv, a + f * (b - a), f >= 1.0 ? 2 : 1, &P);
    return P;
}

// Whether the loop runs back along a where it runs along b: the two meet
// end to start both ways and a's middle lies on b.
bool runsBack(const VK_CURVE* a, const VK_CURVE* b, double tol) {
    if (!(gap(pointAt(a, 0.0), pointAt(a, 0.5)) > 10.0 * tol) ||
        gap(pointAt(a, 0.0), pointAt(b, 1.0)) > tol ||
        gap(pointAt(a, 1.0), pointAt(b, 0.0)) > tol) {
        return false;
    }
    double t;
    VK_POINT foot;
    short found;
    const VK_POINT M = pointAt(a, 0.5);
    return VK_NURB_ProjectPtCvGlobal(b, M, -1.0, 1e-3 * tol, 1e-12, nullptr, &t, &foot, &found,
                                     nullptr) == 0 &&
           gap(foot, M) <= tol;
}

// A face cut open along a seam of its own (its loop runs along a curve and
// back along it) on a surface closed across it, where the surface's own seam
// lies elsewhere: the surface's range is moved to start at the face's seam,
// as the cell stages expect. Faces of periodic surfaces written by other
// programs come so.
bool alignSeams(VK_SURFACE* sf, VK_CURVE*** outer, VK_CURVE**** inner, int lastFace,
                const int* lastOuterCurve, const int* lastInnerLoop, int* const* lastInnerCurve,
                double tol) {
    const bool closed[2] = {VK_Util_IsSfClosed(sf, 1) == 1, VK_Util_IsSfClosed(sf, 2) == 1};
    if (!closed[0] && !closed[1]) {
        return true;
    }
    double range[4];
    VK_Util_GetSfParamRange(sf, &range[0], &range[1], &range[2], &range[3]);
    // The grid of start values, made once a seam is met.
    detail::InquiryGrid grid;
    bool gridMade = false;
    double seam[2] = {DBL_MAX, DBL_MAX};
    for (int f = 0; f <= lastFace; ++f) {
        const int loopsOfFace = 1 + (inner && lastInnerLoop ? lastInnerLoop[f] + 1 : 0);
        for (int l = 0; l < loopsOfFace; ++l) {
            VK_CURVE** curves = l == 0 ? outer[f] : inner[f][l - 1];
            const int last = l == 0 ? lastOuterCurve[f] : lastInnerCurve[f][l - 1];
            for (int i = 0; curves && i <= last; ++i) {
                for (int j = i + 1; j <= last; ++j) {
                    if (!detail::curveSizesOk(curves[i]) || !detail::curveSizesOk(curves[j]) ||
                        !runsBack(curves[i], curves[j], tol)) {
                        continue;
                    }
                    if (!gridMade && !detail::makeInquiryGrid(sf, 10, grid)) {
                        return false;
                    }
                    gridMade = true;
                    const detail::GridView view = grid.view();
                    // The seam's parameter: the same at three points of it,
                    // away from the ends of the range.
                    detail::Uv q[3];
                    bool projected = true;
                    for (int k = 0; k < 3; ++k) {
                        projected = projected && detail::projectFromGrid(
                                                     sf, view, pointAt(curves[i], 0.25 * (k + 1)),
                                                     VK_POINT_TOL, 0.001, &q[k]);
                    }
                    for (int d = 0; projected && d < 2; ++d) {
                        const double a = range[2 * d], b = range[2 * d + 1], e = 1e-6 * (b - a);
                        const double x[3] = {d == 0 ? q[0].u : q[0].v, d == 0 ? q[1].u : q[1].v,
                                             d == 0 ? q[2].u : q[2].v};
                        if (closed[d] && seam[d] == DBL_MAX && x[1] > a + e && x[1] < b - e &&
                            std::fabs(x[0] - x[1]) <= e && std::fabs(x[2] - x[1]) <= e) {
                            seam[d] = x[1];
                        }
                    }
                }
            }
        }
    }
    for (int d = 0; d < 2; ++d) {
        if (seam[d] != DBL_MAX && !detail::moveSurfaceWindow(sf, d == 0 ? 1 : 2, seam[d])) {
            return false;
        }
    }
    return true;
}

short tessellate(VK_SURFACE* sf, VK_CURVE*** outer, VK_CURVE**** inner, int lastFace,
                 int* lastOuterCurve, int* lastInnerLoop, int** lastInnerCurve, double chordTol,
                 double sideTol, double** u, double** v, int* lastVertex, int** tri0, int** tri1,
                 int** tri2, int* lastTriangle, vk_mem* pool) {
    if (!alignSeams(sf, outer, inner, lastFace, lastOuterCurve, lastInnerLoop, lastInnerCurve,
                    chordTol)) {
        return 1;
    }
    Call call;
    call.sf = sf;
    call.closedU = VK_Util_IsSfClosed(sf, 1) == 1;
    call.closedV = VK_Util_IsSfClosed(sf, 2) == 1;
    double size;
    if (EstiMakeSfArea(sf, &size, &call.Lu, &call.Lv) != 0 || !(call.Lu > 0.0) ||
        !(call.Lv > 0.0)) {
        return 1;
    }
    if (VK_Util_ReparamSfKnots(sf, {0.0, call.Lu, 0.0, call.Lv}, 3) != 0) {
        return 1;
    }
    if (!PrepareLoops(call, outer, inner, lastFace, lastOuterCurve, lastInnerLoop, lastInnerCurve,
                      chordTol)) {
        return 1;
    }
    const short status = VK_NURB_BuildCellTree(call, sideTol, 1e-12);
    if (status != 0) {
        return status;
    }
    VK_NURB_CollectLeafCells(call);
    VK_NURB_ClipLoopsToCells(call);
    for (const int id : call.leaves) {
        if (!call.cells[id].chains.empty()) {
            VK_NURB_AssembleCellPolygons(call, call.cells[id]);
        }
    }
    VK_NURB_ClassifyCells(call);
    return VK_NURB_TriangulateCells(call, u, v, lastVertex, tri0, tri1, tri2, lastTriangle, pool);
}

} // namespace

} // namespace curvanta::closed

short TessTrimClosedNurbSf(VK_SURFACE* surface, VK_CURVE*** outer, VK_CURVE**** inner, int lastFace,
                           int* lastOuterCurve, int* lastInnerLoop, int** lastInnerCurve,
                           double chordTol, double sideTol, double, double** u, double** v,
                           int* lastVertex, int** tri0, int** tri1, int** tri2, int* lastTriangle,
                           vk_mem* pool) {
    using namespace curvanta::detail;
    if (!meshableSurface(surface) || !outer || lastFace < 0 || !lastOuterCurve ||
        !(chordTol > 0.0) || !(sideTol >= 1e-7) || !u || !v || !lastVertex || !tri0 || !tri1 ||
        !tri2 || !lastTriangle) {
        return 1;
    }
    for (int f = 0; f <= lastFace; ++f) {
        if (inner && lastInnerLoop && lastInnerLoop[f] >= 0 &&
            (!inner[f] || !lastInnerCurve || !lastInnerCurve[f])) {
            return 1;
        }
    }
    try {
        return curvanta::closed::tessellate(surface, outer, inner, lastFace, lastOuterCurve,
                                            lastInnerLoop, lastInnerCurve, chordTol, sideTol, u, v,
                                            lastVertex, tri0, tri1, tri2, lastTriangle, pool);
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

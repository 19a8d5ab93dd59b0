// (u, v) curves of a trimming loop from its model-space curves, model-space
// curves from (u, v) curves, and the surface inquiry grid.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "curvanta/evaluation.h"
#include "curvanta/iges_builders.h"
#include "curvanta/interpolation.h"
#include "curvanta/knot_ops.h"
#include "curvanta/memory.h"
#include "curvanta/projection.h"
#include "curvanta/record_exports.h"
#include "curvanta/records.h"
#include "curvanta/sampling.h"
#include "curvanta/tessellate.h"
#include "curvanta/trim_loops.h"
#include "heap_records.h"
#include "point_ops.h"
#include "record_checks.h"
#include "scratch.h"
#include "uv_corrections.h"
#include "uv_projection.h"

using namespace curvanta::detail;

namespace {

// A straight piece from the curve's end to P, joined with a knot of full
// multiplicity: the curve keeps its shape and turns the corner exactly.
short appendStraight(VK_CURVE* cv, VK_POINT P) {
    const int n = cv->cpts->last;
    const int p = cv->degree;
    const int m = cv->knots->last;
    const VK_POINT E = toPoint(cv->cpts->data[n]);
    double* U = cv->knots->data;
    const double a = U[p], b = U[m];
    double poly = 0.0;
    for (int i = 1; i <= n; ++i) {
        poly += distance(toPoint(cv->cpts->data[i]), toPoint(cv->cpts->data[i - 1]));
    }
    const double legLength = distance(P, E);
    const double d = (b - a) * std::max(legLength / std::max(poly, 1e-300), 1e-6);
    if (VK_Util_SetupCv(cv, n + p, p, m + p, nullptr) != 0) {
        return 1;
    }
    U = cv->knots->data;
    // U[0 .. m - 1] stay: b keeps multiplicity p; the new end gets p + 1.
    for (int k = m; k <= m + p; ++k) {
        U[k] = b + d;
    }
    for (int i = 1; i <= p; ++i) {
        const VK_POINT Q = add(E, scale(static_cast<double>(i) / p, sub(P, E)));
        cv->cpts->data[n + i] = {Q.x, Q.y, Q.z, VK_NO_WEIGHT};
    }
    return 0;
}

// The pole side (0 v0, 1 u1, 2 v1, 3 u0) the point lies on, or -1.
int PoleSideAt(const Uv& p, const UvRect& R) {
    for (int s = 0; s < 4; ++s) {
        if (R.flags[s] == 1 && R.beyond(p, s)) {
            return s;
        }
    }
    return -1;
}

// Where a curve passes over a pole between its ends (a great circle through
// both poles of a sphere), its (u, v) image comes in at one place of the
// pole side and leaves at another: the point at the pole is doubled, the
// second at the place the curve leaves by, and the index of the first of
// each such pair is given back. The curve runs along the side between them.
std::vector<size_t> PoleTurns(CurveUv& c, const UvRect& R) {
    std::vector<size_t> turns;
    if (c.poleSide >= 0) {
        return turns;
    }
    for (size_t i = 1; i + 1 < c.kept.size(); ++i) {
        const int side = PoleSideAt(c.kept[i], R);
        if (side < 0 || PoleSideAt(c.kept[i + 1], R) == side) {
            continue;
        }
        const bool uSide = side == 1 || side == 3;
        Uv leave = c.kept[i];
        (uSide ? leave.v : leave.u) = uSide ? c.kept[i + 1].v : c.kept[i + 1].u;
        if (std::fabs(leave.u - c.kept[i].u) < R.eu && std::fabs(leave.v - c.kept[i].v) < R.ev) {
            continue;
        }
        c.kept.insert(c.kept.begin() + long(i) + 1, leave);
        turns.push_back(i);
        ++i;
    }
    return turns;
}

// The (u, v) curve through the points first..last of the kept ones: a line
// for one or two of them, else the local cubic.
VK_CURVE* BuildUvPiece(const CurveUv& c, size_t first, size_t last) {
    VK_CURVE* cv = AllocCvStruct(nullptr);
    if (!cv) {
        return nullptr;
    }
    std::vector<VK_POINT> pts;
    for (size_t k = first; k <= last; ++k) {
        pts.push_back({c.kept[k].u, c.kept[k].v, 0.0});
    }
    short status;
    if (pts.size() <= 2) {
        status = VK_NURB_MakeLineCv(pts.front(), pts.back(), cv, nullptr);
    } else {
        status = VK_NURB_CubicCvIntp(pts.data(), static_cast<int>(pts.size()) - 1, 1, cv, nullptr);
    }
    if (status != 0) {
        deleteHeapCurve(cv);
        return nullptr;
    }
    return cv;
}

// The (u, v) curve through the kept points; where it turns along a pole
// side, the pieces before, along and after the side joined at corners (one
// cubic through the corner would swing out of the parameter range).
VK_CURVE* BuildUvCurve(const CurveUv& c, const std::vector<size_t>& turns) {
    if (turns.empty()) {
        return BuildUvPiece(c, 0, c.kept.size() - 1);
    }
    std::vector<VK_CURVE*> pieces;
    auto release = [&] {
        for (VK_CURVE* p : pieces) {
            deleteHeapCurve(p);
        }
    };
    size_t from = 0;
    for (size_t k = 0; k <= turns.size(); ++k) {
        const size_t to = k < turns.size() ? turns[k] : c.kept.size() - 1;
        if (to > from) {
            pieces.push_back(BuildUvPiece(c, from, to));
        }
        if (k < turns.size()) {
            pieces.push_back(BuildUvPiece(c, turns[k], turns[k] + 1));
            from = turns[k] + 1;
        }
        if (!pieces.back()) {
            pieces.pop_back();
            release();
            return nullptr;
        }
    }
    VK_CURVE* joined = AllocCvStruct(nullptr);
    const bool ok = joined && VK_NURB_MakeCvComposite(static_cast<int>(pieces.size()) - 1,
                                                      pieces.data(), joined, 0.0, 0.0) == 0;
    release();
    if (!ok) {
        deleteHeapCurve(joined);
        return nullptr;
    }
    return joined;
}

// Samples of a model-space curve: the two control points of a straight
// two-point line, else the chord sampler within the curve's tolerance.
short modelSamples(const VK_CURVE* cv, std::vector<VK_POINT>& out, double* tol) {
    if (!curveSizesOk(cv)) {
        return 1;
    }
    const double L = bsp_CvCptLength(cv);
    *tol = L > 0.0 ? CalcCvTolerance(1.0, L) : 0.001;
    if (cv->degree == 1 && cv->cpts->last == 1) {
        out = {toPoint(cv->cpts->data[0]), toPoint(cv->cpts->data[1])};
        return 0;
    }
    ScratchPool scratch;
    VK_POINT* pts;
    int last;
    if (GetSamplingPtsInNurbs(cv, *tol, &pts, &last, 0, scratch) != 0) {
        return 1;
    }
    out.assign(pts, pts + last + 1);
    return 0;
}

// Joins the end of curve a to the start of curve b where their model points
// lie within the tolerance but the projection put them a little apart in
// (u, v) (where the surface is nearly degenerate, a small gap in space is a
// wide one in parameters): on a side of the rectangle when one of the two
// lies on it, else halfway. Pieces on two sides of a seam or at two places
// of a pole are left alone.
void closeGap(VK_CURVE* a, VK_CURVE* b, double tol, const VK_SURFACE* sf, const UvRect& R) {
    VK_CPOINT& E = a->cpts->data[a->cpts->last];
    VK_CPOINT& S = b->cpts->data[0];
    const Uv e{E.x, E.y}, s{S.x, S.y};
    if (!(std::fabs(e.u - s.u) >= R.eu || std::fabs(e.v - s.v) >= R.ev) || onSamePole(e, s, R)) {
        return;
    }
    const bool closedU = R.flags[1] == 3 || R.flags[3] == 3;
    const bool closedV = R.flags[0] == 3 || R.flags[2] == 3;
    if ((closedU && std::fabs(e.u - s.u) > 0.5 * (R.u1 - R.u0)) ||
        (closedV && std::fabs(e.v - s.v) > 0.5 * (R.v1 - R.v0))) {
        return;
    }
    VK_POINT Pe, Ps;
    if (VK_NURB_CalcPtNurbSf(sf, e.u, e.v, 1, 1, &Pe) != 0 ||
        VK_NURB_CalcPtNurbSf(sf, s.u, s.v, 1, 1, &Ps) != 0 || distance(Pe, Ps) > tol) {
        return;
    }
    auto pick = [](double x, double y, double lo, double hi) {
        const bool xs = x == lo || x == hi, ys = y == lo || y == hi;
        return xs && !ys ? x : ys && !xs ? y : 0.5 * (x + y);
    };
    const double u = pick(e.u, s.u, R.u0, R.u1), v = pick(e.v, s.v, R.v0, R.v1);
    E.x = S.x = u;
    E.y = S.y = v;
}

// Where a curve passes close to a pole its (u, v) image turns fast between
// samples that are close enough in space, and the cubic through them swings
// off the surface. Points are added halfway (by the curve's parameter)
// wherever the (u, v) midpoint of two neighbours lies farther than the
// tolerance from the curve, a few halvings deep.
void refineNearPoles(const VK_CURVE* cv, const VK_SURFACE* sf, const GridView& grid, double tol,
                     double eps, const UvRect& R, std::vector<VK_POINT>& samples) {
    if (samples.size() < 2 || !curveSizesOk(cv) || !(tol > 0.0)) {
        return;
    }
    struct Sample {
        VK_POINT P;
        double t;
        Uv q;
        bool ok;
    };
    const double t0 = cv->knots->data[cv->degree];
    const double t1 = cv->knots->data[cv->cpts->last + 1];
    std::vector<Sample> list;
    double t = t0;
    for (const VK_POINT& P : samples) {
        double u = t;
        VK_POINT foot;
        if (VK_NURB_ProjectPtCv(cv, P, t, VK_POINT_TOL, eps, &u, &foot) != 0 ||
            distance(foot, P) > tol || u < t - eps) {
            return; // parameters not found: the samples stay as they are
        }
        t = u;
        Sample s{P, u, {}, false};
        s.ok = projectFromGrid(sf, grid, P, VK_POINT_TOL, eps, &s.q);
        list.push_back(s);
    }
    list.front().t = std::max(list.front().t, t0);
    list.back().t = std::min(list.back().t, t1);
    std::vector<VK_POINT> out{list.front().P};
    const auto needsMid = [&](const Sample& a, const Sample& b) {
        if (!a.ok || !b.ok || !(b.t - a.t > 1e-9 * (t1 - t0)) ||
            std::fabs(a.q.u - b.q.u) > 0.25 * (R.u1 - R.u0) ||
            std::fabs(a.q.v - b.q.v) > 0.25 * (R.v1 - R.v0)) {
            return false;
        }
        VK_POINT S, foot;
        double u = 0.5 * (a.t + b.t);
        return VK_NURB_CalcPtNurbSf(sf, 0.5 * (a.q.u + b.q.u), 0.5 * (a.q.v + b.q.v), 1, 1, &S) ==
                   0 &&
               VK_NURB_ProjectPtCv(cv, S, u, VK_POINT_TOL, eps, &u, &foot) == 0 &&
               distance(S, foot) > tol;
    };
    // Depth-first halving of each interval, at most 6 levels.
    const auto refine = [&](auto&& self, const Sample& a, const Sample& b, int depth) -> void {
        if (depth < 6 && needsMid(a, b)) {
            Sample m{{}, 0.5 * (a.t + b.t), {}, false};
            if (VK_NURB_CvPoint(cv, m.t, 1, &m.P) == 0) {
                m.ok = projectFromGrid(sf, grid, m.P, VK_POINT_TOL, eps, &m.q);
                self(self, a, m, depth + 1);
                self(self, m, b, depth + 1);
                return;
            }
        }
        out.push_back(b.P);
    };
    for (size_t i = 1; i < list.size(); ++i) {
        refine(refine, list[i - 1], list[i], 0);
    }
    samples.swap(out);
}

// Where a curve passes over a pole between two of its samples (a great
// circle through both poles of a sphere sampled on either side of each),
// the pole point is put between them: its (u, v) image turns there along
// the pole side, which samples on either side alone do not tell.
void AddPolePasses(const VK_CURVE* cv, const VK_SURFACE* sf, double tol, double eps,
                   const UvRect& R, std::vector<VK_POINT>& samples) {
    if (samples.size() < 2 || !curveSizesOk(cv) || !(tol > 0.0)) {
        return;
    }
    const double t0 = cv->knots->data[cv->degree];
    const double t1 = cv->knots->data[cv->cpts->last + 1];
    const double mu = 0.5 * (R.u0 + R.u1), mv = 0.5 * (R.v0 + R.v1);
    const double at[4][2] = {{mu, R.v0}, {R.u1, mv}, {mu, R.v1}, {R.u0, mv}};
    for (int s = 0; s < 4; ++s) {
        VK_POINT Q, foot;
        if (R.flags[s] != 1 ||
            VK_NURB_CalcPtNurbSf(sf, at[s][0], at[s][1], s == 1 ? 2 : 1, s == 2 ? 2 : 1, &Q) != 0) {
            continue;
        }
        // Only a curve that comes within a step of its samples of the pole
        // can pass over it between them.
        double nearest = DBL_MAX, step = 0.0;
        for (size_t k = 0; k < samples.size(); ++k) {
            nearest = std::min(nearest, distance(samples[k], Q));
            if (k > 0) {
                step = std::max(step, distance(samples[k], samples[k - 1]));
            }
        }
        if (nearest > step + tol) {
            continue;
        }
        double t = t0;
        short found = 0;
        if (VK_NURB_ProjectPtCvGlobal(cv, Q, tol, VK_POINT_TOL, eps, nullptr, &t, &foot, &found,
                                      nullptr) != 0 ||
            !found || distance(foot, Q) > tol || !(t > t0 + 1e-9 * (t1 - t0)) ||
            !(t < t1 - 1e-9 * (t1 - t0))) {
            continue;
        }
        // Next to the nearest sample, on the side of the neighbour the pole
        // lies on the way to.
        size_t m = 0;
        for (size_t k = 1; k < samples.size(); ++k) {
            if (distance(samples[k], Q) < distance(samples[m], Q)) {
                m = k;
            }
        }
        if (distance(samples[m], Q) <= VK_POINT_TOL) {
            continue;
        }
        auto detour = [&](size_t k) {
            return distance(samples[k], Q) + distance(Q, samples[m]) -
                   distance(samples[k], samples[m]);
        };
        const bool before = m > 0 && (m + 1 == samples.size() || detour(m - 1) < detour(m + 1));
        samples.insert(samples.begin() + long(before ? m : m + 1), Q);
    }
}

void freeLoop(VK_CURVE** loop, int n) {
    if (!loop) {
        return;
    }
    for (int i = 0; i <= n; ++i) {
        deleteHeapCurve(loop[i]);
    }
    std::free(loop);
}

// The model-space curve of one smooth (u, v) piece: its samples on the
// surface interpolated into a new heap curve (a line through two).
VK_CURVE* ModelPiece(VK_SURFACE* sf, const VK_CURVE* uv, double tol) {
    VK_POINT* samples;
    int last;
    if (VK_NURB_ModelLoopSample(sf, uv, tol, &samples, &last) != 0) {
        return nullptr;
    }
    // Points that coincide (a piece along a pole) are kept once.
    std::vector<VK_POINT> pts;
    for (int i = 0; i <= last; ++i) {
        if (pts.empty() || distance(samples[i], pts.back()) > VK_POINT_TOL) {
            pts.push_back(samples[i]);
        }
    }
    Free1DPt(samples);
    VK_CURVE* cv = AllocCvStruct(nullptr);
    const short status =
        !cv ? 1
        : pts.size() >= 3
            ? VK_NURB_CubicCvIntp(pts.data(), static_cast<int>(pts.size()) - 1, 1, cv, nullptr)
            : VK_NURB_MakeLineCv(pts.front(), pts.back(), cv, nullptr);
    if (status != 0) {
        deleteHeapCurve(cv);
        return nullptr;
    }
    return cv;
}

// The model-space curve of a (u, v) curve. A curve with corners (a (u, v)
// polyline) is interpolated piece by piece between them and the pieces
// joined there: one cubic through the corners would swing past them, off
// the face and beyond its box.
bool ModelCurve(VK_SURFACE* sf, VK_CURVE* uv, double tol, VK_CURVE** out) {
    ScratchPool scratch;
    VK_CURVE** pieces = nullptr;
    int lastPiece = 0;
    if (VK_NURB_SplitCvAtBreaks(uv, &pieces, &lastPiece, scratch) != 0 || lastPiece == 0) {
        *out = ModelPiece(sf, uv, tol);
        return *out != nullptr;
    }
    std::vector<VK_CURVE*> made;
    auto release = [&] {
        for (VK_CURVE* c : made) {
            deleteHeapCurve(c);
        }
    };
    for (int i = 0; i <= lastPiece; ++i) {
        VK_CURVE* c = ModelPiece(sf, pieces[i], tol);
        if (!c) {
            release();
            return false;
        }
        made.push_back(c);
    }
    VK_CURVE* joined = AllocCvStruct(nullptr);
    const bool ok =
        joined && VK_NURB_MakeCvComposite(lastPiece, made.data(), joined, 0.0, 0.0) == 0;
    release();
    if (!ok) {
        deleteHeapCurve(joined);
        return false;
    }
    *out = joined;
    return true;
}

short makeUvLoop(int n, VK_CURVE** curves, VK_SURFACE* sf, VK_CURVE*** out, int* flags,
                 const GridView& grid) {
    constexpr double eps = 1e-12;
    const UvRect R = makeUvRect(sf, flags, eps, eps);
    std::vector<CurveUv> loop(n + 1);
    std::vector<double> tols(n + 1);
    std::vector<VK_POINT> samples;
    for (int k = 0; k <= n; ++k) {
        if (modelSamples(curves[k], samples, &tols[k]) != 0) {
            return 1;
        }
        refineNearPoles(curves[k], sf, grid, tols[k], eps, R, samples);
        AddPolePasses(curves[k], sf, tols[k], eps, R, samples);
        for (const VK_POINT& P : samples) {
            Uv q;
            // A projection that does not converge gives no point.
            if (!projectFromGrid(sf, grid, P, VK_POINT_TOL, eps, &q)) {
                continue;
            }
            if (std::fabs(q.u - R.u0) < eps) {
                q.u = R.u0;
            } else if (std::fabs(q.u - R.u1) < eps) {
                q.u = R.u1;
            }
            if (std::fabs(q.v - R.v0) < eps) {
                q.v = R.v0;
            } else if (std::fabs(q.v - R.v1) < eps) {
                q.v = R.v1;
            }
            loop[k].raw.push_back(q);
        }
        if (loop[k].raw.empty()) {
            return 1;
        }
    }
    correctLoop(loop, R);
    poleCurves(loop, R);
    VK_CURVE** result = Alloc2PtCv(n, nullptr);
    if (!result) {
        return 1;
    }
    for (int k = 0; k <= n; ++k) {
        result[k] = nullptr;
    }
    for (int k = 0; k <= n; ++k) {
        result[k] = BuildUvCurve(loop[k], PoleTurns(loop[k], R));
        if (!result[k]) {
            freeLoop(result, n);
            return 1;
        }
    }
    // Where two curves meet at a pole at different places of the pole side,
    // the earlier one runs on along the side.
    for (int k = 0; k <= n; ++k) {
        const Uv a = loop[k].kept.back();
        const Uv b = loop[(k + 1) % (n + 1)].kept.front();
        const bool apart = std::fabs(a.u - b.u) >= R.eu || std::fabs(a.v - b.v) >= R.ev;
        const bool plain = loop[k].poleSide < 0 && loop[(k + 1) % (n + 1)].poleSide < 0;
        if (apart && plain && onSamePole(a, b, R) &&
            appendStraight(result[k], {b.u, b.v, 0.0}) != 0) {
            freeLoop(result, n);
            return 1;
        }
    }
    for (int k = 0; k <= n; ++k) {
        const int next = (k + 1) % (n + 1);
        closeGap(result[k], result[next], std::max(tols[k], tols[next]), sf, R);
    }
    *out = result;
    return 0;
}

} // namespace

VK_CURVE** Alloc2PtCv(int n, vk_mem* pool) {
    return Alloc1DPtCv(n, pool);
}

VK_CURVE*** Alloc3PtCv(int n, vk_mem* pool) {
    return Alloc1DPtPtCv(n, pool);
}

void SfGetPtforUvInq(VK_SURFACE* sf, int k, int* nu, int* nv, double** u, double** v,
                     VK_POINT** grid) {
    *nu = *nv = 0;
    *u = *v = nullptr;
    *grid = nullptr;
    try {
        InquiryGrid g;
        if (!makeInquiryGrid(sf, k, g)) {
            return;
        }
        double* us = static_cast<double*>(std::malloc(g.u.size() * sizeof(double)));
        double* vs = static_cast<double*>(std::malloc(g.v.size() * sizeof(double)));
        VK_POINT* ps = static_cast<VK_POINT*>(std::malloc(g.pts.size() * sizeof(VK_POINT)));
        if (!us || !vs || !ps) {
            std::free(us);
            std::free(vs);
            std::free(ps);
            return;
        }
        std::memcpy(us, g.u.data(), g.u.size() * sizeof(double));
        std::memcpy(vs, g.v.data(), g.v.size() * sizeof(double));
        std::memcpy(ps, g.pts.data(), g.pts.size() * sizeof(VK_POINT));
        *nu = static_cast<int>(g.u.size());
        *nv = static_cast<int>(g.v.size());
        *u = us;
        *v = vs;
        *grid = ps;
    } catch (const std::bad_alloc&) {
    }
}

short MakeUVLoop(int n, VK_CURVE** curves, VK_SURFACE* sf, VK_CURVE*** out, int* flags, int nu,
                 int nv, double* u, double* v, VK_POINT* grid) {
    if (!out) {
        return 1;
    }
    *out = nullptr;
    if (n < 0 || !curves || !flags || !surfaceSizesOk(sf) || nu < 1 || nv < 1 || !u || !v ||
        !grid) {
        return 1;
    }
    try {
        return makeUvLoop(n, curves, sf, out, flags, {nu, nv, u, v, grid});
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

short MakeModelLoop(int n, VK_CURVE** curves, VK_SURFACE* sf, VK_CURVE*** out) {
    if (!out) {
        return 1;
    }
    *out = nullptr;
    VK_TESSSIZE size;
    if (n < 0 || !curves || !surfaceSizesOk(sf) ||
        EstiMakeSfArea(sf, &size.area, &size.lengthU, &size.lengthV) != 0) {
        return 1;
    }
    const double L = std::max(size.lengthU, size.lengthV);
    const double tol = std::max(L > 0.0 ? CalcCvTolerance(1.0, L) : 0.001, VK_POINT_TOL);
    VK_CURVE** result = Alloc2PtCv(n, nullptr);
    if (!result) {
        return 1;
    }
    for (int k = 0; k <= n; ++k) {
        result[k] = nullptr;
    }
    try {
        for (int k = 0; k <= n; ++k) {
            if (!curveSizesOk(curves[k]) || !ModelCurve(sf, curves[k], tol, &result[k])) {
                freeLoop(result, n);
                return 1;
            }
        }
    } catch (const std::bad_alloc&) {
        freeLoop(result, n);
        return 1;
    }
    *out = result;
    return 0;
}

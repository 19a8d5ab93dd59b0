// (u, v) curves of a trimming loop from its model-space curves, model-space
// curves from (u, v) curves, and the surface inquiry grid.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "curvanta/evaluation.h"
#include "curvanta/interpolation.h"
#include "curvanta/memory.h"
#include "curvanta/records.h"
#include "curvanta/tessellate.h"
#include "curvanta/trim_loops.h"
#include "chord_sampling.h"
#include "heap_records.h"
#include "point_ops.h"
#include "record_checks.h"
#include "scratch.h"
#include "uv_projection.h"

using namespace curvanta::detail;

namespace {

// The parameter rectangle and the inner rectangle inside which a point is
// clear of every side.
struct Rect {
    double u0, u1, v0, v1;
    double ul, uh, vl, vh;
    const int* flags;
    double eu, ev;

    bool inside(const Uv& p) const { return ul < p.u && p.u < uh && vl < p.v && p.v < vh; }
    // The side a point lies beyond (0 v0, 1 u1, 2 v1, 3 u0), in the order u
    // then v; -1 inside.
    bool beyond(const Uv& p, int side) const {
        switch (side) {
        case 0:
            return p.v < vl;
        case 1:
            return p.u > uh;
        case 2:
            return p.v > vh;
        default:
            return p.u < ul;
        }
    }
};

Rect makeRect(const VK_SURFACE* sf, const int* flags, double eu, double ev) {
    Rect r;
    r.u0 = sf->knotsU->data[sf->degreeU];
    r.u1 = sf->knotsU->data[sf->net->lastRow + 1];
    r.v0 = sf->knotsV->data[sf->degreeV];
    r.v1 = sf->knotsV->data[sf->net->lastCol + 1];
    r.ul = r.u0 + 1e-9 + (flags[3] ? eu : 0.0);
    r.uh = r.u1 - 1e-9 - (flags[1] ? eu : 0.0);
    r.vl = r.v0 + 1e-9 + (flags[0] ? ev : 0.0);
    r.vh = r.v1 - 1e-9 - (flags[2] ? ev : 0.0);
    r.flags = flags;
    r.eu = eu;
    r.ev = ev;
    return r;
}

// The projected points of one curve and what the loop makes of them.
struct CurveUv {
    std::vector<Uv> raw;
    std::vector<Uv> kept;
    int poleSide = -1; // every point beyond this pole side
};

// Which of a point's two parameters mean nothing (the point is at a pole,
// where every value of the other parameter gives the same model point) or
// are ambiguous (the point is on a seam, which has a value at either end).
struct Doubt {
    bool uPole, uSeam, vPole, vSeam;
};

Doubt doubt(const Uv& p, const Rect& R) {
    const int fu = p.u > R.uh ? R.flags[1] : p.u < R.ul ? R.flags[3] : 0;
    const int fv = p.v > R.vh ? R.flags[2] : p.v < R.vl ? R.flags[0] : 0;
    return {fv == 1, fu == 3, fu == 1, fv == 3};
}

// Seam sides and pole positions of the whole loop, one parameter at a time.
// A doubtful parameter follows its neighbour in the loop, as the points of a
// curve follow the point before them: at a pole it takes the neighbour's
// value, on a seam it goes to the seam side nearer the neighbour's. Each run
// of doubtful points between two clear ones is settled from both ends: from
// the clear point after it for the points that start that point's curve, and
// for the points after a pole, where the loop leaves the pole; from the clear
// point before it for the rest. So a curve lying wholly on a seam continues
// the curve before it, a curve starting on a seam takes the side it runs
// into, and the two curves meeting at a pole keep the places they come from
// and go to.
void correctLoop(std::vector<CurveUv>& loop, const Rect& R) {
    struct Item {
        size_t curve;
        bool first, last; // of its curve
        Uv p;
        Doubt d;
    };
    std::vector<Item> items;
    for (size_t c = 0; c < loop.size(); ++c) {
        const size_t m = loop[c].raw.size();
        for (size_t k = 0; k < m; ++k) {
            items.push_back({c, k == 0, k + 1 == m, loop[c].raw[k], doubt(loop[c].raw[k], R)});
        }
    }
    const size_t N = items.size();
    for (int axis = 0; axis < 2; ++axis) {
        auto isPole = [&](const Item& it) { return axis == 0 ? it.d.uPole : it.d.vPole; };
        auto clear = [&](const Item& it) {
            return axis == 0 ? !it.d.uPole && !it.d.uSeam : !it.d.vPole && !it.d.vSeam;
        };
        auto value = [&](const Item& it) { return axis == 0 ? it.p.u : it.p.v; };
        std::vector<double> fixed(N);
        for (size_t k = 0; k < N; ++k) {
            fixed[k] = value(items[k]);
        }
        auto settle = [&](size_t k, double ref) {
            if (isPole(items[k])) {
                fixed[k] = ref;
            } else if (axis == 0) {
                fixed[k] = R.u1 - ref < ref - R.u0 ? R.u1 : R.u0;
            } else {
                fixed[k] = R.v1 - ref < ref - R.v0 ? R.v1 : R.v0;
            }
        };
        size_t start = N;
        for (size_t k = 0; k < N && start == N; ++k) {
            if (clear(items[k])) {
                start = k;
            }
        }
        if (start == N) {
            continue; // nothing clear to follow
        }
        for (size_t steps = 0; steps < N;) {
            const size_t a = (start + steps) % N;
            std::vector<size_t> run;
            size_t b = (a + 1) % N;
            ++steps;
            while (!clear(items[b])) {
                run.push_back(b);
                b = (b + 1) % N;
                ++steps;
            }
            if (run.empty()) {
                continue;
            }
            // The points from `split` on follow b.
            size_t split = run.size();
            size_t poleEnd = run.size();
            for (size_t j = 0; j < run.size(); ++j) {
                const Item& it = items[run[j]];
                if (isPole(it) && it.last) {
                    poleEnd = j;
                    break;
                }
            }
            if (poleEnd == run.size()) {
                // A pole inside a curve: the points after the first pole group.
                for (size_t j = 0; j < run.size(); ++j) {
                    if (isPole(items[run[j]]) &&
                        (j + 1 == run.size() || !isPole(items[run[j + 1]]))) {
                        poleEnd = j;
                        break;
                    }
                }
            }
            if (poleEnd < run.size()) {
                split = poleEnd + 1;
            } else {
                for (size_t j = 0; j < run.size(); ++j) {
                    if (items[run[j]].first && items[run[j]].curve == items[b].curve) {
                        split = j;
                        break;
                    }
                }
            }
            for (size_t j = 0; j < split; ++j) {
                settle(run[j], j == 0 ? fixed[a] : fixed[run[j - 1]]);
            }
            for (size_t j = run.size(); j-- > split;) {
                settle(run[j], j + 1 == run.size() ? fixed[b] : fixed[run[j + 1]]);
            }
        }
        for (size_t k = 0; k < N; ++k) {
            (axis == 0 ? items[k].p.u : items[k].p.v) = fixed[k];
        }
    }
    for (CurveUv& c : loop) {
        c.kept.clear();
    }
    for (const Item& it : items) {
        std::vector<Uv>& kept = loop[it.curve].kept;
        // A point that does not move off the last one kept is dropped.
        if (kept.empty() || std::fabs(it.p.u - kept.back().u) >= R.eu ||
            std::fabs(it.p.v - kept.back().v) >= R.ev) {
            kept.push_back(it.p);
        }
    }
}

// The pole side every raw point of the curve lies beyond, or -1.
int poleSideOf(const CurveUv& c, const Rect& R) {
    for (int s = 0; s < 4; ++s) {
        if (R.flags[s] != 1) {
            continue;
        }
        bool all = true;
        for (const Uv& p : c.raw) {
            all = all && R.beyond(p, s);
        }
        if (all) {
            return s;
        }
    }
    return -1;
}

// A curve wholly at a pole runs along the pole side from where the previous
// curve ends to where the next one starts; without such neighbours it is the
// whole side, in the side's own direction.
void poleCurves(std::vector<CurveUv>& loop, const Rect& R) {
    const size_t n = loop.size();
    for (size_t k = 0; k < n; ++k) {
        loop[k].poleSide = poleSideOf(loop[k], R);
    }
    const Uv ends[4][2] = {{{R.u0, R.v0}, {R.u1, R.v0}},
                           {{R.u1, R.v0}, {R.u1, R.v1}},
                           {{R.u0, R.v1}, {R.u1, R.v1}},
                           {{R.u0, R.v0}, {R.u0, R.v1}}};
    for (size_t k = 0; k < n; ++k) {
        CurveUv& c = loop[k];
        if (c.poleSide < 0) {
            continue;
        }
        const CurveUv& prev = loop[(k + n - 1) % n];
        const CurveUv& next = loop[(k + 1) % n];
        if (n > 1 && prev.poleSide < 0 && next.poleSide < 0 &&
            R.beyond(prev.kept.back(), c.poleSide) && R.beyond(next.kept.front(), c.poleSide)) {
            c.kept = {prev.kept.back(), next.kept.front()};
        } else {
            c.kept = {ends[c.poleSide][0], ends[c.poleSide][1]};
        }
    }
}

// Both points lie beyond the same pole side.
bool onSamePole(const Uv& a, const Uv& b, const Rect& R) {
    for (int s = 0; s < 4; ++s) {
        if (R.flags[s] == 1 && R.beyond(a, s) && R.beyond(b, s)) {
            return true;
        }
    }
    return false;
}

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

// The (u, v) curve through the kept points: a line for one or two of them,
// else the local cubic.
VK_CURVE* buildUvCurve(const CurveUv& c) {
    VK_CURVE* cv = AllocCvStruct(nullptr);
    if (!cv) {
        return nullptr;
    }
    std::vector<VK_POINT> pts;
    for (const Uv& q : c.kept) {
        pts.push_back({q.u, q.v, 0.0});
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

// Samples of a model-space curve: the two control points of a straight
// two-point line, else the chord sampler within the curve's tolerance.
short modelSamples(const VK_CURVE* cv, std::vector<VK_POINT>& out) {
    if (!curveSizesOk(cv)) {
        return 1;
    }
    if (cv->degree == 1 && cv->cpts->last == 1) {
        out = {toPoint(cv->cpts->data[0]), toPoint(cv->cpts->data[1])};
        return 0;
    }
    double L = 0.0;
    for (int i = 1; i <= cv->cpts->last; ++i) {
        L += distance(toPoint(cv->cpts->data[i]), toPoint(cv->cpts->data[i - 1]));
    }
    const double tol = L > 0.0 ? CalcCvTolerance(1.0, L) : 0.001;
    return sampleByChord(cv, tol, out);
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

short makeUvLoop(int n, VK_CURVE** curves, VK_SURFACE* sf, VK_CURVE*** out, int* flags,
                 const GridView& grid) {
    constexpr double eps = 1e-12;
    const Rect R = makeRect(sf, flags, eps, eps);
    std::vector<CurveUv> loop(n + 1);
    std::vector<VK_POINT> samples;
    for (int k = 0; k <= n; ++k) {
        if (modelSamples(curves[k], samples) != 0) {
            return 1;
        }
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
        result[k] = buildUvCurve(loop[k]);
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
            ScratchPool scratch;
            double *us, *vs;
            int last;
            if (!curveSizesOk(curves[k]) ||
                VK_NURB_SampleTrimCv(&size, sf, curves[k], tol, &us, &vs, &last, scratch) != 0) {
                freeLoop(result, n);
                return 1;
            }
            // Points that coincide (a piece along a pole) are kept once.
            std::vector<VK_POINT> pts;
            for (int i = 0; i <= last; ++i) {
                VK_POINT P;
                if (VK_NURB_CalcPtNurbSf(sf, us[i], vs[i], 1, 1, &P) != 0) {
                    freeLoop(result, n);
                    return 1;
                }
                if (pts.empty() || distance(P, pts.back()) > VK_POINT_TOL) {
                    pts.push_back(P);
                }
            }
            VK_CURVE* cv = AllocCvStruct(nullptr);
            result[k] = cv;
            const short status =
                !cv ? 1
                : pts.size() >= 3
                    ? VK_NURB_CubicCvIntp(pts.data(), static_cast<int>(pts.size()) - 1, 1, cv,
                                          nullptr)
                    : VK_NURB_MakeLineCv(pts.front(), pts.back(), cv, nullptr);
            if (status != 0) {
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

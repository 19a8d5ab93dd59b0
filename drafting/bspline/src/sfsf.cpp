/*
 * Finds the curves in which two surfaces meet, as chains of points with parameters on both, and
 * turns them into B-spline curves on request. AllBody does the work: two flat surfaces are met
 * directly as quads, others are cut into pieces that are paired and traced, and the traced points
 * are settled onto the surfaces. If the trace failed or looks wrong, marching on the surfaces
 * takes over. Then duplicates go, parts are joined and gaps are filled in. A vector of raw
 * pointers owns the chains until a public function hands them on.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "cvsf_detail.h"
#include "guard.h"
#include "pncurves/construction.h"
#include "pncurves/cvsf.h"
#include "pncurves/derivatives.h"
#include "pncurves/interpolation.h"
#include "pncurves/matrix.h"
#include "pncurves/sfsf.h"
#include "sfsf_detail.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

// Releases the copies made in AllBody on early returns and when an exception passes through.
struct SurfaceFree {
    void operator()(SURFACE* s) const { bsp_sfdel(s); }
};
using OwnedSurface = std::unique_ptr<SURFACE, SurfaceFree>;

double Extent(const BOX& b) {
    return std::max({b.xmax - b.xmin, b.ymax - b.ymin, b.zmax - b.zmin});
}

// The corners come in net order, not round the border: q[0] and q[1] at the start of v, q[2] and
// q[3] at its end.
void Corners(const SURFACE* s, SsPOINT q[4]) {
    const int nu = s->nu, nv = s->nv;
    q[0] = contovec(s->control[0]);
    q[1] = contovec(s->control[nu - 1]);
    q[2] = contovec(s->control[nu * (nv - 1)]);
    q[3] = contovec(s->control[nu * nv - 1]);
}

// Whether the net lies within tol of the bilinear patch of its corners: a
// plane with a curved border does not, and its corner quad is not its shape.
bool NearBilinear(const SURFACE* s, double tol) {
    // Both orders must be at least 2, since the sums below are divided by order - 1; AllBody tests
    // that first. With ku = 3 and knots 0 0 0 1 1 1, i = 1 sits at (0 + 1) / 2 = 0.5. The distance
    // test is negated so that a NaN counts as not bilinear.
    SsPOINT q[4];
    Corners(s, q);
    for (int j = 0; j < s->nv; ++j)
        for (int i = 0; i < s->nu; ++i) {
            // The bilinear patch's net at this order sits at the Greville
            // abscissae of the knots.
            double gu = 0.0, gv = 0.0;
            for (int r = 1; r < s->ku; ++r)
                gu += s->uknot[i + r];
            for (int r = 1; r < s->kv; ++r)
                gv += s->vknot[j + r];
            gu /= s->ku - 1;
            gv /= s->kv - 1;
            const double u0 = s->uknot[s->ku - 1], u1 = s->uknot[s->nu];
            const double v0 = s->vknot[s->kv - 1], v1 = s->vknot[s->nv];
            const double u = (gu - u0) / (u1 - u0), v = (gv - v0) / (v1 - v0);
            const SsPOINT b =
                addvec(addvec(mulvec((1 - u) * (1 - v), q[0]), mulvec(u * (1 - v), q[1])),
                       addvec(mulvec((1 - u) * v, q[2]), mulvec(u * v, q[3])));
            if (!(magvec(subvec(contovec(s->control[j * s->nu + i]), b)) <= tol))
                return false;
        }
    return true;
}

bool Same(const SURFACE* a, const SURFACE* b) {
    if (a->nu != b->nu || a->nv != b->nv || a->ku != b->ku || a->kv != b->kv)
        return false;
    return std::equal(a->uknot, a->uknot + a->nu + a->ku, b->uknot) &&
           std::equal(a->vknot, a->vknot + a->nv + a->kv, b->vknot) &&
           std::equal(a->control, a->control + a->nu * a->nv, b->control,
                      [](const SsCONTROL& p, const SsCONTROL& q) {
                          return p.x == q.x && p.y == q.y && p.z == q.z && p.w == q.w;
                      });
}

// Points the refinement could not bring onto both surfaces are no points of
// the intersection; a chain left with fewer than two is none.
void KeepOnBoth(const SURFACE* s1, const SURFACE* s2, double close, std::vector<XCURVE*>* out) {
    for (XCURVE*& c : *out) {
        int m = 0;
        for (int i = 0; i < c->n; ++i) {
            const XPOINT& p = c->point[i];
            SsPOINT D1[20][20], D2[20][20];
            bsp_sfdif(s1, p.ua, p.va, 0, 0, D1);
            bsp_sfdif(s2, p.ub, p.vb, 0, 0, D2);
            // Compacts the chain in place; m never runs ahead of i, so no unread point is
            // overwritten.
            if (magvec(subvec(D1[0][0], D2[0][0])) <= close)
                c->point[m++] = p;
        }
        c->n = m;
        if (m < 2) {
            FreeXcurve(c);
            c = nullptr;
        }
    }
    out->erase(std::remove(out->begin(), out->end(), nullptr), out->end());
}

using detail::SfBounds;
using detail::SfEval;
using Bounds = SfBounds;
using Eval = SfEval;

Eval At(const SURFACE* s, double u, double v) {
    return detail::SfAt(s, u, v);
}
Bounds RangesOf(const SURFACE* s1, const SURFACE* s2) {
    return detail::SfRanges(s1, s2);
}
double Settle(const SURFACE* s1, const SURFACE* s2, const Bounds& r, const SsPOINT* across,
              SsPOINT origin, int pinned, double x[4]) {
    return detail::SfSettle(s1, s2, r, across, origin, pinned, x);
}

// The point moved onto both surfaces: S1 = S2 in the plane through it across
// the curve. A point the tracer left past a border of a surface slides along
// the curve to that border; where the surfaces touch (no direction across)
// it only gets nearer both.
void OntoBoth(const SURFACE* s1, const SURFACE* s2, double close, bool end, XPOINT* p) {
    // The parameters are kept in the order ua, va, ub, vb, the same as in Bounds. A result is
    // taken only if the gap between the surfaces has not grown; otherwise *p stays as it came,
    // without even the clamping below.
    const Bounds r = RangesOf(s1, s2);
    double x[4] = {p->ua, p->va, p->ub, p->vb};
    int pinned = -1;
    for (int i = 0; i < 4; ++i) {
        x[i] = std::clamp(x[i], r.lo[i], r.hi[i]);
        // The end of a curve that reached a border stays on it.
        const double slack = 1e-9 * (r.hi[i] - r.lo[i]);
        if (end && pinned < 0 && (x[i] <= r.lo[i] + slack || x[i] >= r.hi[i] - slack))
            pinned = i;
    }
    if (pinned >= 0) {
        const Eval a = At(s1, x[0], x[1]), b = At(s2, x[2], x[3]);
        const double before = magvec(subvec(a.S, b.S));
        double y[4] = {x[0], x[1], x[2], x[3]};
        // The pinned attempt works on y, a copy, and must end within close as well as no worse
        // than before. If it does not, the free attempt below starts from an unspoilt x.
        if (Settle(s1, s2, r, nullptr, a.S, pinned, y) <= std::min(before, close)) {
            const Eval a2 = At(s1, y[0], y[1]), b2 = At(s2, y[2], y[3]);
            *p = {y[0], y[1], y[2], y[3], mulvec(0.5, addvec(a2.S, b2.S))};
            return;
        }
    }
    const Eval a = At(s1, x[0], x[1]), b = At(s2, x[2], x[3]);
    // The curve runs along the cross product of the two surface normals. Where these are parallel
    // there is no such direction, and a T that is not finite makes the call below go without a
    // plane.
    const SsPOINT T = unitvec(cross(cross(a.Su, a.Sv), cross(b.Su, b.Sv)));
    const SsPOINT origin = mulvec(0.5, addvec(a.S, b.S));
    const double before = magvec(subvec(a.S, b.S));
    double gap = Settle(s1, s2, r, std::isfinite(T.x) ? &T : nullptr, origin, -1, x);
    // The second attempt drops the plane and goes on from where the first one left x.
    if (!(gap <= close))
        gap = Settle(s1, s2, r, nullptr, origin, -1, x);
    if (!(gap <= before))
        return;
    const Eval a2 = At(s1, x[0], x[1]), b2 = At(s2, x[2], x[3]);
    *p = {x[0], x[1], x[2], x[3], mulvec(0.5, addvec(a2.S, b2.S))};
}

// Between neighbouring points of a chain a point of both surfaces: the
// curves made from chains follow the intersection closely.
void Densify(const SURFACE* s1, const SURFACE* s2, double close, XCURVE* c) {
    // A chain of n points grows to at most 2n - 1. The middle point is a starting value that
    // OntoBoth may fail to improve, so AllBody runs KeepOnBoth again afterwards.
    if (c->n < 2)
        return;
    std::vector<XPOINT> out{c->point[0]};
    for (int i = 1; i < c->n; ++i) {
        const XPOINT &a = c->point[i - 1], &b = c->point[i];
        XPOINT m{0.5 * (a.ua + b.ua), 0.5 * (a.va + b.va), 0.5 * (a.ub + b.ub), 0.5 * (a.vb + b.vb),
                 mulvec(0.5, addvec(a.p, b.p))};
        OntoBoth(s1, s2, close, false, &m);
        // Only a point that lies between its neighbours.
        const double ab = magvec(subvec(b.p, a.p));
        if (magvec(subvec(m.p, a.p)) < ab && magvec(subvec(m.p, b.p)) < ab)
            out.push_back(m);
        out.push_back(b);
    }
    auto* grown = static_cast<XPOINT*>(std::malloc(out.size() * sizeof(XPOINT)));
    // The old points are still in place here, so the chain remains whole when this throws.
    if (!grown)
        throw std::bad_alloc();
    std::copy(out.begin(), out.end(), grown);
    std::free(c->point);
    c->point = grown;
    c->n = static_cast<int>(out.size());
}

// Also reports the length of the nearest segment, by which callers scale their tolerance. For the
// segment from (0, 0, 0) to (4, 0, 0) and p = (6, 0, 0) the factor 24 / 16 = 1.5 is clamped to 1
// and the distance is 2. An empty chain gives infinity.
double PolylineDistance(const XCURVE* c, SsPOINT p, double* seg) {
    double best = INFINITY;
    *seg = 0.0;
    for (int i = 0; i + 1 < c->n; ++i) {
        const SsPOINT a = c->point[i].p, b = c->point[i + 1].p, d = subvec(b, a);
        const double l2 = dot(d, d);
        const double t = l2 > 0.0 ? std::clamp(dot(subvec(p, a), d) / l2, 0.0, 1.0) : 0.0;
        const double dist = magvec(subvec(p, addvec(a, mulvec(t, d))));
        if (dist < best) {
            best = dist;
            *seg = std::sqrt(l2);
        }
    }
    if (c->n == 1)
        best = magvec(subvec(p, c->point[0].p));
    return best;
}

// Whether every point of b lies on the chain of a.
bool Within(const XCURVE* b, const XCURVE* a, double close) {
    BOX box{1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
    for (int i = 0; i < a->n; ++i)
        updatebox(&box, &a->point[i].p);
    // No segment of a is longer than the diagonal of its box, so this margin is at least as wide
    // as the tolerance used below. The box test thus refuses nothing that the point-by-point test
    // would accept, and settles distant chains cheaply.
    const double grow =
        close + 0.2 * magvec({box.xmax - box.xmin, box.ymax - box.ymin, box.zmax - box.zmin});
    for (int i = 0; i < b->n; ++i) {
        const SsPOINT& p = b->point[i].p;
        if (p.x < box.xmin - grow || p.x > box.xmax + grow || p.y < box.ymin - grow ||
            p.y > box.ymax + grow || p.z < box.zmin - grow || p.z > box.zmax + grow)
            return false;
    }
    for (int i = 0; i < b->n; ++i) {
        double seg;
        const double d = PolylineDistance(a, b->point[i].p, &seg);
        if (!(d <= std::max(close, 0.2 * seg)))
            return false;
    }
    return true;
}

// Branches traced twice or in parts given once, each as one chain; a
// touching point (a chain that stays in one place) is no curve. Branches
// that meet where they cross (a singular point) stay apart.
void Coalesce(std::vector<XCURVE*>* curves, double close, const std::vector<SsPOINT>& singular) {
    // The passes depend on their order: chains that stay in one place go first, then those covered
    // by another, then ends are joined. A duplicate still present at the join would meet its
    // twin's ends and make a chain that runs back over itself.
    std::vector<XCURVE*>& c = *curves;
    for (size_t i = 0; i < c.size();) {
        bool point = true;
        for (int k = 1; k < c[i]->n && point; ++k)
            point = magvec(subvec(c[i]->point[k].p, c[i]->point[0].p)) <= close;
        if (point) {
            FreeXcurve(c[i]);
            c.erase(c.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < c.size(); ++i)
        for (size_t j = 0; j < c.size(); ++j) {
            if (i == j || !c[i] || !c[j])
                continue;
            // Of two chains with equally many points that cover each other, the one met first
            // stays.
            if (c[j]->n <= c[i]->n && Within(c[j], c[i], close)) {
                FreeXcurve(c[j]);
                c[j] = nullptr;
            }
        }
    c.erase(std::remove(c.begin(), c.end(), nullptr), c.end());
    // Parts that end where another begins are one branch.
    for (bool joined = true; joined;) {
        // A join shifts the indices and moves the ends, so the search starts again after each one.
        joined = false;
        for (size_t i = 0; i < c.size() && !joined; ++i)
            for (size_t j = 0; j < c.size() && !joined; ++j) {
                if (i == j)
                    continue;
                XCURVE *a = c[i], *b = c[j];
                auto near = [&](const XPOINT& p, const XPOINT& q) {
                    if (!(magvec(subvec(p.p, q.p)) <= close))
                        return false;
                    for (const SsPOINT& x : singular)
                        if (magvec(subvec(p.p, x)) <= 10.0 * close)
                            return false;
                    return true;
                };
                const bool aEnd = near(a->point[a->n - 1], b->point[0]) ||
                                  near(a->point[a->n - 1], b->point[b->n - 1]);
                const bool aStart =
                    near(a->point[0], b->point[0]) || near(a->point[0], b->point[b->n - 1]);
                if (!aEnd && !aStart)
                    continue;
                // The reversals bring the four ways of meeting down to one, the end of a against
                // the start of b. The shared point is then appended once: 5 and 4 points make 8.
                if (!aEnd)
                    xcurve_reverse(a);
                if (!near(a->point[a->n - 1], b->point[0]))
                    xcurve_reverse(b);
                for (int k = 1; k < b->n; ++k)
                    if (!xcurve_append(a, &b->point[k]))
                        throw std::bad_alloc();
                FreeXcurve(b);
                c.erase(c.begin() + static_cast<long>(j));
                joined = true;
            }
    }
}

// Null pointers and zero counts from the start let the destructor run at any return. The counts
// stay beside the patches because FreeBezpatches takes their number.
struct Work {
    BEZPATCH *p1 = nullptr, *p2 = nullptr;
    int cu1 = 0, cv1 = 0, cu2 = 0, cv2 = 0;
    PATCHPAIR* pairs = nullptr;
    ~Work() {
        FreeBezpatches(p1, cu1 * cv1);
        FreeBezpatches(p2, cu2 * cv2);
        FreePatchPairs(pairs);
    }
};

// Uses the same slack as OntoBoth, so an end that was pinned to a border there is recognised here.
bool OnBorder(const Bounds& r, const XPOINT& p) {
    const double x[4] = {p.ua, p.va, p.ub, p.vb};
    for (int i = 0; i < 4; ++i) {
        const double slack = 1e-9 * (r.hi[i] - r.lo[i]);
        if (x[i] <= r.lo[i] + slack || x[i] >= r.hi[i] - slack)
            return true;
    }
    return false;
}

// Whether the tracer across flat pieces may have gone astray: a chain
// that turns back on itself, or one that ends inside both surfaces
// without closing (a branch ends on a border or where it began).
bool Astray(const SURFACE* s1, const SURFACE* s2, double close, const std::vector<XCURVE*>& c) {
    const Bounds r = RangesOf(s1, s2);
    for (const XCURVE* x : c) {
        for (int i = 1; i + 1 < x->n; ++i) {
            const SsPOINT d1 = subvec(x->point[i].p, x->point[i - 1].p);
            const SsPOINT d2 = subvec(x->point[i + 1].p, x->point[i].p);
            const double l1 = magvec(d1), l2 = magvec(d2);
            // A cosine below -0.5 is a turn of more than 120 degrees: the steps (1, 0, 0) and (-1,
            // 1, 0) give -1 against a limit of about -0.71. Steps no longer than close are left
            // out, as their direction is mostly rounding.
            if (l1 > close && l2 > close && dot(d1, d2) < -0.5 * l1 * l2)
                return true;
        }
        // Reads the first and last point without a test; KeepOnBoth has already removed chains of
        // fewer than two.
        const XPOINT &first = x->point[0], &last = x->point[x->n - 1];
        if (magvec(subvec(first.p, last.p)) > close && (!OnBorder(r, first) || !OnBorder(r, last)))
            return true;
    }
    return false;
}

// Whether two paired pieces' quads lie in each other's planes somewhere:
// where a curve runs along their edges the tracer finds no start.
bool PiecesInContact(const PATCHPAIR* pairs, int ku1, int kv1, int ku2, int kv2) {
    for (const PATCHPAIR* p = pairs; p; p = p->next) {
        if (!p->a->net || !p->b->net)
            continue;
        SsPOINT qa[4], qb[4];
        const SsCONTROL* na = p->a->net;
        const SsCONTROL* nb = p->b->net;
        qa[0] = contovec(na[0]), qa[1] = contovec(na[ku1 - 1]);
        qa[2] = contovec(na[ku1 * (kv1 - 1)]), qa[3] = contovec(na[ku1 * kv1 - 1]);
        qb[0] = contovec(nb[0]), qb[1] = contovec(nb[ku2 - 1]);
        qb[2] = contovec(nb[ku2 * (kv2 - 1)]), qb[3] = contovec(nb[ku2 * kv2 - 1]);
        XCROSS x[2];
        // The result 2 is the one that AllBody follows up with quad_quad_coplanar.
        if (quad_quad_start(qa, qb, x) == 2)
            return true;
    }
    return false;
}

// Where to march from: the points the tracer found, then the middle of
// every paired pair of pieces.
std::vector<XPOINT> Seeds(const SURFACE* s1, const SURFACE* s2, const std::vector<XCURVE*>& c,
                          const Work& w, int split1, int split2) {
    std::vector<XPOINT> seeds;
    for (const XCURVE* x : c)
        seeds.insert(seeds.end(), x->point, x->point + x->n);
    for (const PATCHPAIR* p = w.pairs; p; p = p->next) {
        double a[4], b[4];
        node_param_rect(p->a, w.p1, split1, &a[0], &a[1], &a[2], &a[3]);
        node_param_rect(p->b, w.p2, split2, &b[0], &b[1], &b[2], &b[3]);
        // The middle of two parameter rectangles is a starting value, not a point of the
        // intersection: the two surface points averaged into x.p may lie apart.
        XPOINT x{0.5 * (a[0] + a[1]),
                 0.5 * (a[2] + a[3]),
                 0.5 * (b[0] + b[1]),
                 0.5 * (b[2] + b[3]),
                 {0, 0, 0}};
        x.p = mulvec(0.5, addvec(At(s1, x.ua, x.va).S, At(s2, x.ub, x.vb).S));
        seeds.push_back(x);
    }
    return seeds;
}

// The runs of the chain's points that lie on none of the branches, each
// of two points or more, as chains of their own.
void RunsOff(const XCURVE* c, const std::vector<XCURVE*>& branches, double close,
             std::vector<XCURVE*>* out) {
    // The points are copied into new chains, so c stays with the caller, who still has to free it.
    // A run of a single point is dropped.
    std::vector<XPOINT> run;
    auto flush = [&] {
        if (run.size() >= 2) {
            auto* x = static_cast<XCURVE*>(std::calloc(1, sizeof(XCURVE)));
            if (x)
                x->point = static_cast<XPOINT*>(std::malloc(run.size() * sizeof(XPOINT)));
            if (!x || !x->point) {
                std::free(x);
                throw std::bad_alloc();
            }
            std::copy(run.begin(), run.end(), x->point);
            x->n = static_cast<int>(run.size());
            out->push_back(x);
        }
        run.clear();
    };
    for (int i = 0; i < c->n; ++i) {
        bool on = false;
        for (const XCURVE* b : branches) {
            double seg;
            if (PolylineDistance(b, c->point[i].p, &seg) <= std::max(20.0 * close, 0.02 * seg)) {
                on = true;
                break;
            }
        }
        if (on)
            flush();
        else
            run.push_back(c->point[i]);
    }
    // The last run has no later point on a branch to end it.
    flush();
}

// Returns 1 with chains in out, 0 when there are none or the input is refused, and 2 when two flat
// surfaces overlap in one plane. Chains enter out as soon as they exist, before points are
// appended, so they still have an owner if an exception interrupts the work.
short AllBody(const SURFACE* s1, const SURFACE* s2, std::vector<XCURVE*>* out) {
    if (!s1 || !s2 || !bsp_sfcheck(s1) || !bsp_sfcheck(s2) || s1->ku < 2 || s1->kv < 2 ||
        s2->ku < 2 || s2->kv < 2) {
        std::printf("> Error : bsp_xintsfsf: a surface cannot be evaluated\n");
        return 0;
    }
    const BOX b1 = minmax_box3d(s1->nu * s1->nv, s1->control);
    const BOX b2 = minmax_box3d(s2->nu * s2->nv, s2->control);
    if (!overlap_box_exact(&b1, &b2))
        return 0;
    BOX all{1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
    comparebox(&b1, &all);
    comparebox(&b2, &all);
    // tol decides what passes as flat, while close further down decides which points agree. An
    // extent of 200 gives 0.2 and 0.00002.
    const double tol = 0.001 * Extent(all);
    if (!(tol > 0.0) || !std::isfinite(tol))
        return 0;
    // Points that agree this closely are one (the tracer's rounding).
    const double close = 1e-7 * Extent(all);
    if (Same(s1, s2)) {
        std::printf("> Error : bsp_xintsfsf: the two surfaces are one; they meet everywhere, in no "
                    "curve\n");
        return 0;
    }
    SsPOINT o1, x1, y1, z1, o2, x2, y2, z2;
    const bool plane1 = sf_plane_frame(s1, tol, &o1, &x1, &y1, &z1) != 0 && NearBilinear(s1, tol);
    const bool plane2 = sf_plane_frame(s2, tol, &o2, &x2, &y2, &z2) != 0 && NearBilinear(s2, tol);
    auto make = [&](const XCROSS& a, const XCROSS& b) {
        auto* c = static_cast<XCURVE*>(std::calloc(1, sizeof(XCURVE)));
        if (!c)
            throw std::bad_alloc();
        out->push_back(c);
        for (const XCROSS& x : {a, b}) {
            // Parameters of the surfaces, not of their corner quads.
            XPOINT p{0, 0, 0, 0, x.p};
            const double u1 = s1->uknot[s1->ku - 1], u2 = s1->uknot[s1->nu];
            const double v1 = s1->vknot[s1->kv - 1], v2 = s1->vknot[s1->nv];
            const double w1 = s2->uknot[s2->ku - 1], w2 = s2->uknot[s2->nu];
            const double t1 = s2->vknot[s2->kv - 1], t2 = s2->vknot[s2->nv];
            // The quad's parameter is scaled as a fraction of the knot range: 0.25 on a range from
            // 2 to 6 gives 3. SurfaceInvert receives this as its starting value for the point x.p.
            p.ua = u1 + (u2 - u1) * x.ua;
            p.va = v1 + (v2 - v1) * x.va;
            p.ub = w1 + (w2 - w1) * x.ub;
            p.vb = t1 + (t2 - t1) * x.vb;
            detail::SurfaceInvert(s1, x.p, &p.ua, &p.va);
            detail::SurfaceInvert(s2, x.p, &p.ub, &p.vb);
            if (!xcurve_append(c, &p))
                throw std::bad_alloc();
        }
    };
    if (plane1 && plane2) {
        SsPOINT qa[4], qb[4];
        Corners(s1, qa);
        Corners(s2, qb);
        XCROSS x[2];
        const short r = quad_quad_start(qa, qb, x);
        if (r == 1) {
            make(x[0], x[1]);
            return 1;
        }
        if (r != 2)
            return 0;
        // Both quads lie in one plane here. Overlap over an area is answered with 2 and no curve;
        // two touching points are the ends of a shared stretch of border, which is a curve.
        int touches = 0;
        const short c = quad_quad_coplanar(qa, qb, tol, x, &touches);
        if (c == 2)
            return 2;
        // Touching at one point makes no curve.
        if (c == 1 && touches == 2) {
            make(x[0], x[1]);
            return 1;
        }
        return 0;
    }
    OwnedSurface a(bsp_sfcopy(s1)), b(bsp_sfcopy(s2));
    if (!a || !b)
        throw std::bad_alloc();
    double toLocal[4][4], toGlobal[4][4];
    // Two flat surfaces were dealt with above, so this means exactly one. The copies of both are
    // moved into the flat one's frame for tracing, while s1 and s2 stay in global space for the
    // settling steps.
    const bool one = plane1 != plane2;
    if (one) {
        if (plane1)
            mat_transform_space(o1, x1, y1, z1, toLocal, toGlobal);
        else
            mat_transform_space(o2, x2, y2, z2, toLocal, toGlobal);
        transform_control(toLocal, a->nu * a->nv, a->control);
        transform_control(toLocal, b->nu * b->nv, b->control);
    }
    Work w;
    int split1 = 0, split2 = 0, ku1, kv1, ku2, kv2;
    if (!bsp_xintsfsf_pairs(a.get(), b.get(), &w.p1, &w.p2, &w.cu1, &w.cv1, &w.cu2, &w.cv2, &split1,
                            &split2, &ku1, &kv1, &ku2, &kv2, &w.pairs,
                            static_cast<short>(one && plane1), static_cast<short>(one && plane2)))
        return 0;
    XCURVE** raw = nullptr;
    int count = 0;
    const short r = bsp_xintsfsf_trace_all(w.p1, w.p2, w.cu1, w.cv1, w.cu2, w.cv2, split1, split2,
                                           ku1, kv1, ku2, kv2, w.pairs, &raw, &count);
    for (int i = 0; i < count; ++i)
        out->push_back(raw[i]);
    std::free(raw);
    for (XCURVE* c : *out)
        for (int i = 0; i < c->n; ++i) {
            // Traced points go back to global space first, because OntoBoth evaluates s1 and s2,
            // which were not moved.
            if (one) {
                SsCONTROL q = makecon(c->point[i].p);
                transform_control(toGlobal, 1, &q);
                c->point[i].p = contovec(q);
            }
            // The tracer's points lie on the pieces' quads; the surfaces
            // themselves are where the curve is.
            OntoBoth(s1, s2, close, i == 0 || i == c->n - 1, &c->point[i]);
        }
    // Has to come before Astray: points off the surfaces would distort its tests, and it relies on
    // chains that are not empty.
    KeepOnBoth(s1, s2, close, out);
    short result = r == BSP_XINT_FAILED ? BSP_XINT_FAILED : 1;
    detail::SfMarched marched;
    if (r == BSP_XINT_FAILED || Astray(s1, s2, close, *out) ||
        (out->empty() && PiecesInContact(w.pairs, ku1, kv1, ku2, kv2))) {
        // March on the surfaces from what the tracer found and from every
        // pair; what the marches do not pass (where the surfaces touch
        // along a curve) is kept as the tracer gave it.
        detail::SfMarch(s1, s2, close, Extent(all), Seeds(s1, s2, *out, w, split1, split2),
                        &marched);
        // A copy of the pointers, so that RunsOff can compare with marched.branches while kept
        // grows. The traced chains are freed once the runs that no branch covers have been copied
        // out.
        std::vector<XCURVE*> kept = marched.branches;
        for (XCURVE* c : *out) {
            RunsOff(c, marched.branches, close, &kept);
            FreeXcurve(c);
        }
        *out = std::move(kept);
        result = 1;
    }
    Coalesce(out, close, marched.singular);
    for (XCURVE* c : *out)
        Densify(s1, s2, close, c);
    KeepOnBoth(s1, s2, close, out);
    if (result == BSP_XINT_FAILED)
        return BSP_XINT_FAILED;
    return out->empty() ? 0 : 1;
}

// The chains record the caller's surfaces, not the copies that were traced. These pointers are
// borrowed, so both surfaces must outlive the chains.
short All(const SURFACE* s1, const SURFACE* s2, std::vector<XCURVE*>* out) {
    const short r = detail::Guarded("bsp_xintsfsf", static_cast<short>(0),
                                    [&] { return AllBody(s1, s2, out); });
    for (XCURVE* c : *out) {
        c->surface1 = s1;
        c->surface2 = s2;
    }
    return r;
}

// Thins xc itself, then chooses by the number of points left: a line for 2, bsp_cvinterpol for 3
// and a cubic for more. A tol that is negative or not finite counts as 0.
CURVE* ToCurve(XCURVE* xc, double tol) {
    bsp_xcvstpadj(xc, std::isfinite(tol) && tol > 0.0 ? tol : 0.0);
    std::vector<SsPOINT> p(xc->n);
    for (int i = 0; i < xc->n; ++i)
        p[i] = xc->point[i].p;
    if (xc->n == 2)
        return bsp_makeline(p[0], p[1]);
    if (xc->n == 3)
        return bsp_cvinterpol(3, 3, p.data());
    return bspcv_cubic_interpol(xc->n, p.data());
}

} // namespace

// Thins the chain in place and keeps its first and last point. For (0, 0), (1, 0.1), (2, 0) the
// middle point lies 0.1 off the chord, so it stays with tol 0.05 and goes with tol 0.2. The result
// 0 means no memory and an unchanged chain; null or up to two points gives 1.
short bsp_xcvstpadj(XCURVE* xc, double tol) {
    if (!xc || xc->n <= 2)
        return 1;
    auto* kept = static_cast<XPOINT*>(std::malloc(xc->n * sizeof(XPOINT)));
    if (!kept)
        return 0;
    int m = 0;
    kept[m++] = xc->point[0];
    // Every point dropped since the last kept one must stay within tol of
    // the chord, not only the latest: dense points of a gentle bend each
    // lie near their own short chord while the bend leaves it far behind.
    int last = 0;
    for (int i = 1; i + 1 < xc->n; ++i) {
        const SsPOINT A = xc->point[last].p, C = xc->point[i + 1].p, d = subvec(C, A);
        const double len = magvec(d);
        bool keep = false;
        // A chord shorter than 0.001 is not measured, which also keeps dot(d, d) away from zero in
        // the division.
        for (int j = last + 1; j <= i && !keep && len >= 0.001; ++j) {
            const SsPOINT B = xc->point[j].p;
            const SsPOINT foot = addvec(A, mulvec(dot(subvec(B, A), d) / dot(d, d), d));
            keep = magvec(subvec(B, foot)) > tol;
        }
        if (keep) {
            kept[m++] = xc->point[i];
            last = i;
        }
    }
    kept[m++] = xc->point[xc->n - 1];
    auto* exact = static_cast<XPOINT*>(std::realloc(kept, m * sizeof(XPOINT)));
    std::free(xc->point);
    xc->point = exact ? exact : kept;
    xc->n = m;
    return 1;
}

// The caller takes over both the array, which comes from malloc, and the chains in it. A result of
// 2 comes with no chains.
short bsp_xintsfsf_all(const SURFACE* s1, const SURFACE* s2, XCURVE*** curves, int* count) {
    *curves = nullptr;
    *count = 0;
    std::vector<XCURVE*> out;
    short r = All(s1, s2, &out);
    if (!out.empty()) {
        *curves = static_cast<XCURVE**>(std::malloc(out.size() * sizeof(XCURVE*)));
        if (!*curves) {
            for (XCURVE* c : out)
                FreeXcurve(c);
            std::printf("> Error : bsp_xintsfsf: no memory\n");
            return 0;
        }
        std::copy(out.begin(), out.end(), *curves);
        *count = static_cast<int>(out.size());
    }
    return r;
}

// xcurve must have BSP_MAX_XCURVES slots. Chains beyond that are freed and reported, while the
// return value still speaks for the whole search.
short bsp_xintsfsf(const SURFACE* s1, const SURFACE* s2, XCURVE** xcurve, int* count) {
    std::vector<XCURVE*> out;
    const short r = All(s1, s2, &out);
    *count = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (i < BSP_MAX_XCURVES) {
            xcurve[i] = out[i];
            ++*count;
        } else {
            FreeXcurve(out[i]);
        }
    }
    if (out.size() > BSP_MAX_XCURVES)
        std::printf("> Error : bsp_xintsfsf: %zu intersection curves; the first %d are given, "
                    "bsp_xintsfsf_all gives all\n",
                    out.size(), BSP_MAX_XCURVES);
    return r;
}

// The result of the search is not passed on, so a count of 0 stands for no intersection as well as
// for an overlap in one plane. Finished curves are packed without gaps, and the caller owns them
// and the array.
void bsp_xintsfsf_curves(const SURFACE* s1, const SURFACE* s2, double tol, int* count,
                         CURVE*** curves) {
    *count = 0;
    *curves = nullptr;
    std::vector<XCURVE*> out;
    All(s1, s2, &out);
    if (out.empty())
        return;
    *curves = static_cast<CURVE**>(std::calloc(out.size(), sizeof(CURVE*)));
    int failed = 0;
    for (XCURVE* xc : out) {
        // Without an array the loop still runs, so that the chains are freed and counted as
        // failed.
        CURVE* c = *curves ? ToCurve(xc, tol) : nullptr;
        FreeXcurve(xc);
        if (c)
            (*curves)[(*count)++] = c;
        else
            ++failed;
    }
    if (failed > 0)
        std::printf("> Error : bsp_xintsfsf: %d of %zu intersection curves could not be made\n",
                    failed, out.size());
}

// Fills a caller's array of BSP_MAX_XCURVES slots and deletes the curves beyond it. At the end the
// array of pointers goes, while the curves handed over belong to the caller.
void bsp_xintsfsf(const SURFACE* s1, const SURFACE* s2, double tol, int* count, CURVE** curve) {
    CURVE** all = nullptr;
    int n = 0;
    bsp_xintsfsf_curves(s1, s2, tol, &n, &all);
    *count = 0;
    for (int i = 0; i < n; ++i) {
        if (i < BSP_MAX_XCURVES)
            curve[(*count)++] = all[i];
        else
            bsp_cvdel(all[i]);
    }
    if (n > BSP_MAX_XCURVES)
        std::printf("> Error : bsp_xintsfsf: %d intersection curves; the first %d are given, "
                    "bsp_xintsfsf_curves gives all\n",
                    n, BSP_MAX_XCURVES);
    std::free(all);
}

} // namespace pncurves

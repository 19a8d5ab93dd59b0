/*
 * Follows the intersection curves of two surfaces through a list of overlapping piece pairs and
 * returns each curve as a chain of points with parameters on both surfaces. TraceAllBody indexes
 * the pairs and calls Trace until no unused pair is left. Trace takes two start crossings from one
 * pair, then alternates SelectRivals, which finds the pairs beyond the border just reached, with
 * NextCrossing, which finds where the curve leaves such a pair. At a surface border it turns round
 * once and follows the other half from the start. The use counts in the pairs are shared by all
 * traces and keep a pair already visited from starting another curve.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "cvsf_detail.h"
#include "guard.h"
#include "pncurves/sfsf.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

// This budget covers all curves of one call together, unlike the limit inside Trace, which holds
// for one curve.
constexpr long kMaxSteps = 50000;

// Gives the corner of the neighbouring piece that coincides with corner q when edge d is crossed.
// Edges 0 and 1 flip the u bit, 2 and 3 the v bit: corner 1 becomes 0 across edge 1 and 3 across
// edge 2.
int Mirror(int q, int d) {
    return d <= 1 ? q ^ 1 : q ^ 2;
}

// A node without a box counts as size 0, so tolerances scaled by it shrink to nothing.
double Diagonal(const BOX* b) {
    return b ? magvec({b->xmax - b->xmin, b->ymax - b->ymin, b->zmax - b->zmin}) : 0.0;
}

struct Rect {
    double u0, u1, v0, v1;
};

// The tracer's view of both surfaces.
struct Context {
    BEZPATCH* patches[2];
    int cu[2], cv[2], split[2], ku[2], kv[2];
    PATCHPAIR* pairs;
    std::map<std::pair<const SUBNODE*, const SUBNODE*>, PATCHPAIR*> index;
    long pairCount = 0;
    // Uses only grow: no pair before this one is free any more.
    PATCHPAIR* cursor = nullptr;
    // Steps of all traces of one call: surfaces that run together offer a
    // path along every piece border.
    long steps = 0;
    bool exhausted = false;

    // Takes the four corner points of the control net, whose rows hold ku[side] points each. The
    // corners come out in the order that the quad functions expect.
    void Quad(int side, const SUBNODE* n, SsPOINT q[4]) const {
        const int a = ku[side], b = kv[side];
        q[0] = contovec(n->net[0]);
        q[1] = contovec(n->net[a - 1]);
        q[2] = contovec(n->net[a * (b - 1)]);
        q[3] = contovec(n->net[a * b - 1]);
    }
    Rect RectOf(int side, const SUBNODE* n) const {
        Rect r;
        node_param_rect(n, patches[side], split[side], &r.u0, &r.u1, &r.v0, &r.v1);
        return r;
    }
    PATCHPAIR* find(const SUBNODE* a, const SUBNODE* b) const {
        const auto it = index.find({a, b});
        return it == index.end() ? nullptr : it->second;
    }
};

// Maps local 0..1 coordinates linearly into each piece's parameter rectangle: with u0 = 0.25 and
// u1 = 0.5, ua = 0.5 becomes 0.375. Pieces differ in their rectangles, so only these global
// parameters can be compared from one pair to the next.
XPOINT ToPoint(const Context& ctx, const XCROSS& x, const SUBNODE* a, const SUBNODE* b) {
    const Rect ra = ctx.RectOf(0, a), rb = ctx.RectOf(1, b);
    return {ra.u0 + (ra.u1 - ra.u0) * x.ua, ra.v0 + (ra.v1 - ra.v0) * x.va,
            rb.u0 + (rb.u1 - rb.u0) * x.ub, rb.v0 + (rb.v1 - rb.v0) * x.vb, x.p};
}

// The neighbours of node where a crossing on its border (code) goes on;
// false at the border of the surface.
bool SideCandidates(const Context& ctx, int side, SUBNODE* node, int code, double s, double t,
                    std::vector<SUBNODE*>* out) {
    const BEZPATCH* p = ctx.patches[side];
    const int cu = ctx.cu[side], cv = ctx.cv[side];
    // An interior crossing has no neighbour to go to, and the caller treats this like the border
    // of the surface.
    if (code < 0)
        return false;
    if (code < 4) {
        SUBNODE* n = edge_neighbour(node, code, p, cu, cv);
        if (!n)
            return false;
        out->push_back(n);
        return true;
    }
    const int c = code - 4;
    // The two edges that meet in corner c: corner 3, for example, has eu = 1 and ev = 3.
    const int ev = c < 2 ? 2 : 3, eu = (c == 0 || c == 2) ? 0 : 1;
    const double dv = c < 2 ? std::fabs(t) : std::fabs(t - 1.0);
    const double du = (c == 0 || c == 2) ? std::fabs(s) : std::fabs(s - 1.0);
    // The order of the candidates matters, because Trace follows the first one that yields a
    // crossing. The diagonal piece comes first, then the piece across the edge nearer to the
    // crossing.
    if (SUBNODE* n = corner_neighbour_leaf(node, c, p, cu, cv))
        out->push_back(n);
    const int first = dv <= du ? eu : ev, second = dv <= du ? ev : eu;
    for (int e : {first, second}) {
        // The neighbour across an edge may be divided further; the descent ends at the leaf that
        // touches the same corner.
        if (SUBNODE* n = edge_neighbour(node, e, p, cu, cv))
            out->push_back(descend_leaf(n, Mirror(c, e)));
    }
    // A corner on the surface's border keeps the neighbours there are.
    return !out->empty();
}

// 1 border, 0 candidates, -123.
short SelectRivals(const Context& ctx, SUBNODE* A, SUBNODE* B, const int on[2], const int code[2],
                   const XCROSS& cur, std::vector<PATCHPAIR*>* out) {
    out->clear();
    std::vector<SUBNODE*> ca, cb;
    // A surface whose border is not reached keeps its piece, while the other one moves on. At
    // least one of the two must change, or the same pair would come up again.
    if (on[0]) {
        if (!SideCandidates(ctx, 0, A, code[0], cur.ua, cur.va, &ca))
            return 1;
    } else {
        ca.push_back(A);
        if (!on[1]) {
            std::printf("Error : next_rival");
            return BSP_XINT_FAILED;
        }
    }
    if (on[1]) {
        if (!SideCandidates(ctx, 1, B, code[1], cur.ub, cur.vb, &cb))
            return 1;
    } else {
        cb.push_back(B);
    }
    // Only combinations in the pair list can carry the curve. Neighbours of different depth may
    // lead to the same leaf, so repeats are dropped; otherwise one pair would be tried and counted
    // twice.
    for (SUBNODE* a : ca)
        for (SUBNODE* b : cb)
            if (PATCHPAIR* p = ctx.find(a, b))
                if (std::find(out->begin(), out->end(), p) == out->end())
                    out->push_back(p);
    if (out->empty()) {
        std::printf("Error : select_in_rival ");
        return BSP_XINT_FAILED;
    }
    return 0;
}

// Edge e of the quad of side `edges` against the quad of the other side:
// the crossing in the local coordinates of both, unless it is the crossing
// the trace stands on (no step ahead).
bool EdgeCross(const Context& ctx, SUBNODE* const node[2], int edges, int e, const XPOINT& cur,
               XCROSS* out) {
    const int cut = 1 - edges;
    SsPOINT qc[4], qe[4];
    ctx.Quad(cut, node[cut], qc);
    ctx.Quad(edges, node[edges], qe);
    const double size = Diagonal(node[cut]->box) + Diagonal(node[edges]->box);
    double s, t, l;
    SsPOINT P;
    // An edge lying in the other quad's plane returns 2 and counts as no crossing, since it gives
    // no single point.
    if (quad_segment_cross(qe[detail::kQuadEdge[e][0]], qe[detail::kQuadEdge[e][1]], qc, 1e-8, 1e-8,
                           &s, &t, &l, &P) != 1)
        return false;
    if (magvec(subvec(P, cur.p)) <= 1e-12 * size)
        return false;
    out->p = P;
    if (edges == 0) {
        detail::QuadEdgeCoords(e, l, &out->ua, &out->va);
        out->ub = s, out->vb = t;
    } else {
        detail::QuadEdgeCoords(e, l, &out->ub, &out->vb);
        out->ua = s, out->va = t;
    }
    return true;
}

// 1 with the next crossing in the local coordinates of (A, B), 0, -123.
short NextCrossing(const Context& ctx, SUBNODE* A, SUBNODE* B, const XPOINT& prev,
                   const XPOINT& cur, const int on[2], XCROSS* out) {
    // Side 0 is the first surface; cut is the side whose quad is cut.
    int cut = on[0] ? 0 : 1;
    SUBNODE* const node[2] = {A, B};
    // The larger quad is cut by the edges of the smaller one when the sizes differ by more than a
    // factor of two, as a small piece is mostly left through its own border.
    if (Diagonal(node[1 - cut]->box) > 2.0 * Diagonal(node[cut]->box))
        cut = 1 - cut;
    bool tried[2][4] = {};
    for (int attempt = 0; attempt < 2; ++attempt, cut = 1 - cut) {
        const int edges = 1 - cut;
        // prev and cur hold global parameters, so the rectangle must be the global one of the
        // piece that supplies the edges.
        const Rect r = ctx.RectOf(edges, node[edges]);
        const double a = edges == 0 ? prev.ua : prev.ub, b = edges == 0 ? prev.va : prev.vb;
        const double c = edges == 0 ? cur.ua : cur.ub, d = edges == 0 ? cur.va : cur.vb;
        int order[4], number = 0;
        if (edge_priority(a, b, c, d, r.u0, r.u1, r.v0, r.v1, order, &number) == BSP_XINT_FAILED)
            return BSP_XINT_FAILED;
        // number widens the search: 0 tries two edges, 1 tries three and 2 tries all four. The
        // rest wait for the last loop, after the other quad's edges have had their turn.
        for (int i = 0; i < std::min(number + 2, 4); ++i) {
            tried[edges][order[i]] = true;
            if (EdgeCross(ctx, node, edges, order[i], cur, out))
                return 1;
        }
    }
    // The line of travel in parameters only guesses where the curve leaves
    // the pieces: past a corner it names the wrong edges. The edges left
    // untried decide; of their crossings the one farthest from where the
    // curve entered is where it leaves.
    double best = -1.0;
    for (int edges = 0; edges < 2; ++edges)
        for (int e = 0; e < 4; ++e) {
            XCROSS x;
            if (tried[edges][e] || !EdgeCross(ctx, node, edges, e, cur, &x))
                continue;
            // EdgeCross has already dropped the point the trace stands on, so each distance here
            // belongs to a real step. Starting best at -1 lets the first crossing found win.
            const double d = magvec(subvec(x.p, cur.p));
            if (d > best) {
                best = d;
                *out = x;
            }
        }
    return best >= 0.0 ? 1 : 0;
}

// Names the side of the rectangle on which both ends of a step lie, or -1. One end on a side is
// not enough: the step then only enters or leaves there.
int SideOf(const Rect& r, double pu, double pv, double cu, double cv) {
    auto is = [](double x, double y) { return std::fabs(x - y) < 1e-10; };
    if (is(pu, r.u0) && is(cu, r.u0))
        return 0;
    if (is(pu, r.u1) && is(cu, r.u1))
        return 1;
    if (is(pv, r.v0) && is(cv, r.v0))
        return 2;
    if (is(pv, r.v1) && is(cv, r.v1))
        return 3;
    return -1;
}

// A step along a shared border is also a step in the pairs on the far side of it. Marking them as
// used keeps the same stretch from being traced again as a curve of its own. When both surfaces
// run along a border, the pair of both neighbours is marked as well.
void MarkSidePairs(const Context& ctx, const XPOINT& prev, const XPOINT& cur, SUBNODE* A,
                   SUBNODE* B) {
    const int sa = SideOf(ctx.RectOf(0, A), prev.ua, prev.va, cur.ua, cur.va);
    const int sb = SideOf(ctx.RectOf(1, B), prev.ub, prev.vb, cur.ub, cur.vb);
    SUBNODE* a2 = sa >= 0 ? edge_neighbour(A, sa, ctx.patches[0], ctx.cu[0], ctx.cv[0]) : nullptr;
    SUBNODE* b2 = sb >= 0 ? edge_neighbour(B, sb, ctx.patches[1], ctx.cu[1], ctx.cv[1]) : nullptr;
    if (a2)
        if (PATCHPAIR* p = ctx.find(a2, B))
            ++p->uses;
    if (b2) {
        if (PATCHPAIR* p = ctx.find(A, b2))
            ++p->uses;
        if (a2)
            if (PATCHPAIR* p = ctx.find(a2, b2))
                ++p->uses;
    }
}

// One curve: 1 stored in *made, 0 no start left, -123.
short Trace(Context& ctx, XCURVE** made) {
    *made = nullptr;
    PATCHPAIR* start = nullptr;
    XCROSS s[2];
    for (PATCHPAIR* p = ctx.cursor; p; p = p->next) {
        ctx.cursor = p;
        if (p->uses != 0)
            continue;
        // The pair is used up even if it starts no curve, so the search moves on and each pair is
        // tested as a start at most once.
        ++p->uses;
        SsPOINT qa[4], qb[4];
        ctx.Quad(0, p->a, qa);
        ctx.Quad(1, p->b, qb);
        // Quads that meet in one point (a touching contact) start no curve.
        if (quad_quad_start(qa, qb, s) == 1 &&
            magvec(subvec(s[1].p, s[0].p)) > 1e-12 * (Diagonal(p->a->box) + Diagonal(p->b->box))) {
            start = p;
            break;
        }
    }
    if (!start)
        return 0;
    std::vector<XPOINT> pts;
    SUBNODE *A0 = start->a, *B0 = start->b, *A = A0, *B = B0;
    PATCHPAIR* startPair = ctx.find(A0, B0);
    const XPOINT P0 = ToPoint(ctx, s[0], A0, B0), P1 = ToPoint(ctx, s[1], A0, B0);
    MarkSidePairs(ctx, P0, P1, A0, B0);
    pts.push_back(P0);
    pts.push_back(P1);
    // The walk begins at the second crossing with the first one behind it. s[0] is kept for the
    // closing test and for the way back.
    XCROSS cur = s[1];
    XPOINT prevP = P0, curP = P1;
    int on[2], code[2], saved[2];
    crossing_codes(&cur, on, code);
    // saved keeps the true border flags while the retries overwrite on.
    saved[0] = on[0], saved[1] = on[1];
    bool turned = false, closed = false;
    int retry = 0;
    // Every step consumes a use of some pair: a trace longer than this goes
    // round without end.
    const long limit = 4 * ctx.pairCount + 16;
    std::vector<PATCHPAIR*> cands;
    // Continues from the other end of the start segment. With the points reversed, P0 is last and
    // new points can again be appended at the back. It works once; a second call returns false,
    // which ends the curve with both directions done.
    auto turnBack = [&]() {
        if (turned)
            return false;
        std::reverse(pts.begin(), pts.end());
        prevP = P1;
        curP = P0;
        cur = s[0];
        A = A0;
        B = B0;
        crossing_codes(&cur, on, code);
        saved[0] = on[0], saved[1] = on[1];
        turned = true;
        retry = 0;
        return true;
    };
    for (long step = 0;; ++step) {
        // The limit spans both directions: 10 pairs allow 56 steps. The points gathered up to then
        // still become a curve.
        if (step > limit) {
            std::printf("> Error : bsp_xintsfsf: a curve did not end after %ld steps; it ends "
                        "there\n",
                        limit);
            break;
        }
        if (++ctx.steps > kMaxSteps) {
            // Trace still stores the points it has; the flag then stops the loop in TraceAllBody,
            // so no further curve is begun.
            ctx.exhausted = true;
            break;
        }
        const short r = SelectRivals(ctx, A, B, on, code, cur, &cands);
        if (r == BSP_XINT_FAILED)
            return BSP_XINT_FAILED;
        if (r == 1) {
            if (!turnBack())
                break;
            continue;
        }
        // The first candidate is the pair the curve started in, so the loop is complete. More than
        // two points are required because the start segment alone cannot be a loop.
        if (cands.front() == startPair && pts.size() > 2) {
            closed = true;
            break;
        }
        PATCHPAIR* chosen = nullptr;
        XCROSS X;
        // All candidates are marked as used, even after one is chosen: they touch the same
        // crossing and could otherwise start this curve again.
        for (PATCHPAIR* c : cands) {
            ++c->uses;
            if (chosen)
                continue;
            const int* flags = retry > 0 ? saved : on;
            const short n = NextCrossing(ctx, c->a, c->b, prevP, curP, flags, &X);
            if (n == BSP_XINT_FAILED)
                return BSP_XINT_FAILED;
            if (n == 1)
                chosen = c;
        }
        if (chosen) {
            // Back where the curve began: closed.
            if (pts.size() > 2 &&
                magvec(subvec(X.p, s[0].p)) <= 1e-12 * (Diagonal(A0->box) + Diagonal(B0->box)) &&
                turned == false) {
                closed = true;
                break;
            }
            // The local coordinates in X belong to the chosen pair, so they must be converted with
            // its pieces and not with the old A and B.
            const XPOINT XP = ToPoint(ctx, X, chosen->a, chosen->b);
            pts.push_back(XP);
            crossing_codes(&X, on, code);
            saved[0] = on[0], saved[1] = on[1];
            prevP = curP;
            curP = XP;
            cur = X;
            A = chosen->a;
            B = chosen->b;
            retry = 0;
            MarkSidePairs(ctx, prevP, curP, A, B);
            continue;
        }
        // No candidate led on, so the choice is repeated with only the second surface moving to
        // its neighbour, then with only the first. This helps when the crossing lies on borders of
        // both surfaces.
        if (retry == 0) {
            on[0] = 0, on[1] = 1;
            retry = 1;
        } else if (retry == 1) {
            on[0] = 1, on[1] = 0;
            retry = 2;
        } else {
            // No way on from here: this direction ends, as at a border.
            std::printf("Error : another ");
            if (!turnBack())
                break;
        }
    }
    // A closed curve ends where it began.
    if (closed)
        pts.push_back(pts.front());
    // The curve and its points come from the C allocator because FreeXcurve releases them with
    // free. A failure result returns before this, so nothing allocated here is lost by it.
    auto* curve = static_cast<XCURVE*>(std::calloc(1, sizeof(XCURVE)));
    if (!curve)
        throw std::bad_alloc();
    curve->point = static_cast<XPOINT*>(std::malloc(pts.size() * sizeof(XPOINT)));
    if (!curve->point) {
        std::free(curve);
        throw std::bad_alloc();
    }
    std::copy(pts.begin(), pts.end(), curve->point);
    curve->n = static_cast<int>(pts.size());
    *made = curve;
    return 1;
}

short TraceAllBody(BEZPATCH* p1, BEZPATCH* p2, int cu1, int cv1, int cu2, int cv2, int split1,
                   int split2, int ku1, int kv1, int ku2, int kv2, PATCHPAIR* pairs,
                   XCURVE*** curves, int* count) {
    *curves = nullptr;
    *count = 0;
    Context ctx{{p1, p2}, {cu1, cu2}, {cv1, cv2}, {split1, split2}, {ku1, ku2}, {kv1, kv2}, pairs,
                {},       0,          pairs};
    for (PATCHPAIR* p = pairs; p; p = p->next) {
        // emplace keeps the first entry if a pair is listed twice, so lookups lead to that one.
        ctx.index.emplace(std::pair{p->a, p->b}, p);
        ++ctx.pairCount;
    }
    std::vector<XCURVE*> made;
    // Passes the curves on in a malloc'd array that the caller must release, along with each curve
    // in it. With no curves, *curves stays null and *count stays 0.
    auto handOut = [&]() {
        if (made.empty())
            return;
        *curves = static_cast<XCURVE**>(std::malloc(made.size() * sizeof(XCURVE*)));
        if (!*curves) {
            for (XCURVE* c : made)
                FreeXcurve(c);
            throw std::bad_alloc();
        }
        std::copy(made.begin(), made.end(), *curves);
        *count = static_cast<int>(made.size());
    };
    try {
        for (;;) {
            bool free = false;
            // Moves the cursor past used pairs so that Trace can begin there. Counts only grow, so
            // the pairs skipped need no second look.
            for (PATCHPAIR* p = ctx.cursor; p && !free; p = p->next) {
                ctx.cursor = p;
                free = p->uses == 0;
            }
            if (!free)
                break;
            XCURVE* c = nullptr;
            const short r = Trace(ctx, &c);
            // Curves finished before the failure are still handed out, so the caller has to free
            // them after BSP_XINT_FAILED too.
            if (r == BSP_XINT_FAILED) {
                handOut();
                return BSP_XINT_FAILED;
            }
            if (r == 0)
                break;
            made.push_back(c);
            if (ctx.exhausted) {
                std::printf("> Error : bsp_xintsfsf: the surfaces run together: tracing stopped "
                            "after %ld steps; the %zu curves traced by then are given\n",
                            kMaxSteps, made.size());
                break;
            }
        }
    } catch (...) {
        for (XCURVE* c : made)
            FreeXcurve(c);
        throw;
    }
    handOut();
    return 1;
}

} // namespace

// The old array is released only after the copy, so a failed allocation returns 0 and leaves the
// curve as it was; p may even point into the curve itself. Each call copies all points, so
// building a long curve this way costs quadratic time.
short xcurve_append(XCURVE* c, const XPOINT* p) {
    auto* grown = static_cast<XPOINT*>(std::malloc((c->n + 1) * sizeof(XPOINT)));
    if (!grown)
        return 0;
    std::copy(c->point, c->point + c->n, grown);
    grown[c->n] = *p;
    std::free(c->point);
    c->point = grown;
    ++c->n;
    return 1;
}

short xcurve_reverse(XCURVE* c) {
    std::reverse(c->point, c->point + c->n);
    return 1;
}

// Accepts null and frees the points before the curve that holds their pointer.
void FreeXcurve(XCURVE* c) {
    if (!c)
        return;
    std::free(c->point);
    std::free(c);
}

// Ranks the four sides of a rectangle by how likely a curve running from (a, b) to (c, d) leaves
// through them. Sides 0 and 1 are umin and umax, 2 and 3 are vmin and vmax. order receives a
// permutation of all four. number says how widely to search, and the caller must preset it, since
// the axis-parallel cases leave it alone.
short edge_priority(double a, double b, double c, double d, double umin, double umax, double vmin,
                    double vmax, int order[4], int* number) {
    const double du = c - a, dv = d - b;
    auto set = [order](int e0, int e1, int e2, int e3) {
        order[0] = e0, order[1] = e1, order[2] = e2, order[3] = e3;
    };
    auto inside = [&](double u, double v) { return umin < u && u < umax && vmin < v && v < vmax; };
    // Travel almost parallel to an axis is settled by its sign: the side ahead first, the side
    // behind last. This also avoids dividing by a tiny difference below.
    if (std::fabs(du) > std::fabs(dv) && std::fabs(dv / du) < 1e-8) {
        du > 0 ? set(1, 2, 3, 0) : set(0, 2, 3, 1);
    } else if (std::fabs(du) < std::fabs(dv) && std::fabs(du / dv) < 1e-8) {
        dv > 0 ? set(3, 0, 1, 2) : set(2, 0, 1, 3);
    } else {
        struct Entry {
            int edge;
            double mu;
            bool valid;
        };
        Entry e[4];
        const double lim = 1e-10;
        for (int k = 0; k < 4; ++k) {
            double mu = NAN;
            bool valid = false;
            if (k < 2 && du != 0.0) {
                // mu is the position along the line where it meets the side: 0 at (a, b), 1 at (c,
                // d), more than 1 ahead. The side is valid only if the line meets it within its
                // own range, give or take lim.
                mu = ((k == 0 ? umin : umax) - a) / du;
                const double v = b + mu * dv;
                valid = v >= vmin - lim && v <= vmax + lim;
            } else if (k >= 2 && dv != 0.0) {
                mu = ((k == 2 ? vmin : vmax) - b) / dv;
                const double u = a + mu * du;
                valid = u >= umin - lim && u <= umax + lim;
            }
            e[k] = {k, mu, valid && std::isfinite(mu)};
        }
        const int valid = e[0].valid + e[1].valid + e[2].valid + e[3].valid;
        if (valid < 2) {
            std::printf("Error : edge_prioty in cross num");
            return BSP_XINT_FAILED;
        }
        // Sorts valid sides to the front with the largest mu first, so the side farthest ahead
        // leads. For the rectangle u 1..2, v 0..1 and a step from (0.5, 0.4) to (1, 0.5), side 1
        // has mu = 3 and side 0 has mu = 1; the others are invalid. The order becomes 1, 2, 3, 0
        // with number 1, so the side of entry comes last.
        for (int i = 0; i < 3; ++i)
            for (int j = i; j < 4; ++j)
                if ((!e[i].valid && e[j].valid) || (e[i].valid && e[j].valid && e[i].mu < e[j].mu))
                    std::swap(e[i], e[j]);
        if (valid == 4) {
            set(e[0].edge, e[1].edge, e[2].edge, e[3].edge);
            *number = 0;
        } else if (valid == 3) {
            // Three valid sides mean the line runs through a corner. If the middle mu is 1, the
            // curve already stands on that side, so the side the line misses is tried before it.
            if (std::fabs(e[1].mu - 1.0) > 1e-8) {
                set(e[0].edge, e[1].edge, e[3].edge, e[2].edge);
                *number = 1;
            } else {
                set(e[0].edge, e[3].edge, e[1].edge, e[2].edge);
                *number = 0;
            }
        } else if (std::fabs(e[0].mu - 1.0) >= 0.0001 || std::fabs(e[1].mu - 1.0) >= 0.0001) {
            set(e[0].edge, e[2].edge, e[3].edge, e[1].edge);
            *number = 1;
        } else {
            set(e[2].edge, e[3].edge, e[1].edge, e[0].edge);
            *number = 0;
        }
    }
    // With an end inside the rectangle the line says little about the exit, so all four sides are
    // to be tried.
    if (inside(a, b) || inside(c, d))
        *number = 2;
    return 1;
}

// Starts curves only from pairs whose use count is 0 and raises the counts as it goes, so they
// must be reset before the same list is traced again. The pair list stays with the caller.
short bsp_xintsfsf_trace_all(BEZPATCH* p1, BEZPATCH* p2, int cu1, int cv1, int cu2, int cv2,
                             int split1, int split2, int ku1, int kv1, int ku2, int kv2,
                             PATCHPAIR* pairs, XCURVE*** curves, int* count) {
    return detail::Guarded("bsp_xintsfsf", BSP_XINT_FAILED, [&] {
        return TraceAllBody(p1, p2, cu1, cv1, cu2, cv2, split1, split2, ku1, kv1, ku2, kv2, pairs,
                            curves, count);
    });
}

} // namespace pncurves

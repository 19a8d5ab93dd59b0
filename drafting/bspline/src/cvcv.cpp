#include <algorithm>

#include "guard.h"
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "cvcv_detail.h"
#include "pncurves/construction.h"
#include "pncurves/derivatives.h"
#include "pncurves/cvcv.h"
#include "pncurves/inquiry.h"
#include "pncurves/knots.h"
#include "pncurves/matrix.h"
#include "pncurves/refine.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

// A relative tolerance below this leaves pieces that are never flat enough.
constexpr double kToleranceFloor = 1e-9;
// Halvings of one Bezier piece before it is solved as it stands: its
// parameter span is then 1e-12 of the piece's.
constexpr int kMaxDepth = 40;
// Pairs of pieces looked at before the search stops: curves that run
// together over a stretch (other than lines and arcs of one circle) pair
// piece with piece all along it.
constexpr long kMaxPairs = 200000;

struct CurveFree {
    void operator()(CURVE* c) const { bsp_cvdel(c); }
};
using Owned = std::unique_ptr<CURVE, CurveFree>;

// One Bezier piece or a part of one; t0, t1 its range on the curve.
struct Node {
    std::vector<SsCONTROL> control;
    BOX box;
    double t0, t1;
    int flat = 0; // 0 not tested, 1 not flat, 2 flat, 3 halved
    int refs = 0;
    int depth = 0;
    int child[2] = {-1, -1};
};

struct Pair {
    int a, b;
};

double Diagonal(const BOX& b) {
    return magvec({b.xmax - b.xmin, b.ymax - b.ymin, b.zmax - b.zmin});
}

// The Bezier pieces of c as nodes, in curve order.
void pieces(const CURVE* c, bool planar, std::vector<Node>* nodes, std::vector<int>* roots) {
    const int n = c->n, k = c->k;
    std::vector<int> mult(n + k);
    int m = 0;
    bsp_knotmul(n, k, c->knot, &m, mult.data());
    std::vector<std::vector<SsCONTROL>> seg(m, std::vector<SsCONTROL>(k));
    std::vector<SsCONTROL*> out(m);
    for (int s = 0; s < m; ++s)
        out[s] = seg[s].data();
    bsp_cvtobez1(c, m, mult.data(), out.data());
    // Piece ranges: the distinct knot values of the range, in order.
    std::vector<double> cuts{c->knot[k - 1]};
    for (int i = k; i <= n; ++i)
        if (c->knot[i] > cuts.back())
            cuts.push_back(c->knot[i]);
    for (int s = 0; s < m && s + 1 < static_cast<int>(cuts.size()); ++s) {
        Node node;
        node.control = seg[s];
        node.box =
            planar ? minmax_box2d(k, node.control.data()) : minmax_box3d(k, node.control.data());
        node.t0 = cuts[s];
        node.t1 = cuts[s + 1];
        roots->push_back(static_cast<int>(nodes->size()));
        nodes->push_back(std::move(node));
    }
}

void ToGlobalPoints(const double toGlobal[4][4], CVCVXP* list) {
    for (CVCVXP* r = list; r; r = r->next) {
        SsCONTROL c = makecon(r->point);
        transform_control(toGlobal, 1, &c);
        r->point = contovec(c);
    }
}

// Two straight curves in closed form; the parameters of a curve whose
// polygon is not evenly spread along it are found on the curve itself.
short StraightPair(const CURVE* c1, const CURVE* c2, double tol, bool planar, int* count,
                   CVCVXP** list) {
    auto ends = [planar](const CURVE* c, SsPOINT* a, SsPOINT* b) {
        *a = makevec(c->control[0]);
        *b = makevec(c->control[c->n - 1]);
        if (planar)
            a->z = b->z = 0.0;
    };
    SsPOINT P1, P2, Q1, Q2;
    ends(c1, &P1, &P2);
    ends(c2, &Q1, &Q2);
    const short r = int3d_lnln(P1, P2, Q1, Q2, tol, list);
    if (r == 0)
        return 0;
    *count = r;
    const double lo1 = c1->knot[c1->k - 1], hi1 = c1->knot[c1->n];
    const double lo2 = c2->knot[c2->k - 1], hi2 = c2->knot[c2->n];
    for (CVCVXP* x = *list; x; x = x->next) {
        x->t1 = lo1 + (hi1 - lo1) * x->t1;
        x->t2 = lo2 + (hi2 - lo2) * x->t2;
        if (c1->n > 2)
            x->t1 = detail::NearestParameter(c1, x->point, x->t1);
        if (c2->n > 2)
            x->t2 = detail::NearestParameter(c2, x->point, x->t2);
        if (planar) {
            SsPOINT a[1], b[1];
            bsp_cvdif(c1, x->t1, 0, a);
            bsp_cvdif(c2, x->t2, 0, b);
            x->point.z = 0.5 * (a[0].z + b[0].z);
        }
    }
    return r;
}

short Intersect(const CURVE* c1, const CURVE* c2, double tol, int* count, CVCVXP** list,
                bool planar) {
    const char* who = planar ? "bsp_int2d_cvcv" : "bsp_int3d_cvcv";
    *count = 0;
    *list = nullptr;
    if (!c1 || !c2 || !bsp_cvcheck(c1) || !bsp_cvcheck(c2) || c1->k < 2 || c2->k < 2) {
        std::printf("> Error : %s: a curve cannot be evaluated\n", who);
        return 0;
    }
    if (!(tol >= kToleranceFloor))
        tol = kToleranceFloor;
    if (bsp_cvinq_line(c1) && bsp_cvinq_line(c2))
        return StraightPair(c1, c2, tol, planar, count, list);

    Owned a(bsp_cvcopy(c1)), b(bsp_cvcopy(c2));
    if (!a || !b)
        return 0;
    SsPOINT origin, X, Y, Z;
    const short coplanar = bsp_cvinq_common_space(c1, c2, &origin, &X, &Y, &Z);
    double toLocal[4][4], toGlobal[4][4];
    // The planar twin ignores the global z: it keeps the global frame.
    if (planar) {
        mat_identity(toLocal);
        mat_identity(toGlobal);
    } else {
        mat_transform_space(origin, X, Y, Z, toLocal, toGlobal);
        transform_control(toLocal, a->n, a->control);
        transform_control(toLocal, b->n, b->control);
    }
    // Arcs of one plane in closed form. The arc routine takes tolerances of
    // 1e-5 to 0.5 only: a finer one would leave every pair of circles
    // without a meeting, so it gets the nearest it takes.
    const bool inPlane = coplanar && (!planar || std::fabs(unitvec(Z).z) > 1.0 - 1e-12);
    if (inPlane && bsp_cvinq_circular(c1) && bsp_cvinq_circular(c2)) {
        const short r =
            arc_arc_intersect(a.get(), b.get(), std::clamp(tol, 1e-5, 0.5), count, list);
        if (r)
            ToGlobalPoints(toGlobal, *list);
        return r;
    }

    std::vector<Node> nodes;
    std::vector<int> rootsA, rootsB;
    pieces(a.get(), planar, &nodes, &rootsA);
    pieces(b.get(), planar, &nodes, &rootsB);
    if (rootsA.empty() || rootsB.empty())
        return 0;
    const int kA = a->k, kB = b->k;
    const double mA = static_cast<double>(rootsA.size()), mB = static_cast<double>(rootsB.size());
    const BOX boxA = planar ? minmax_box2d(a->n, a->control) : minmax_box3d(a->n, a->control);
    const BOX boxB = planar ? minmax_box2d(b->n, b->control) : minmax_box3d(b->n, b->control);
    double epsx = tol * std::min(Diagonal(boxA) / mA, Diagonal(boxB) / mB);
    const double epst = tol * std::min((a->knot[a->n] - a->knot[kA - 1]) / mA,
                                       (b->knot[b->n] - b->knot[kB - 1]) / mB);
    // A curve that is a single point gives no length to measure with: the
    // other's is taken.
    if (!(epsx > 0.0))
        epsx = tol * std::max(Diagonal(boxA) / mA, Diagonal(boxB) / mB);
    if (!(epsx > 0.0))
        return 0;
    auto overlap = [planar, epsx](const BOX& p, const BOX& q) {
        return planar ? overlap_box2d(&p, &q, epsx) : overlap_box3d(&p, &q, epsx);
    };
    if (!overlap(boxA, boxB))
        return 0;

    std::vector<Pair> stack;
    auto push = [&](int x, int y) {
        stack.push_back({x, y});
        ++nodes[x].refs;
        ++nodes[y].refs;
    };
    for (int j : rootsB)
        for (int i : rootsA)
            if (overlap(nodes[i].box, nodes[j].box))
                push(i, j);
    // A flat piece lies within epsx of the stretch of its chord line that
    // its control points cover: a box farther from that stretch than its own
    // half diagonal and two tolerances cannot meet it. This keeps a long
    // flat piece (a line) from pairing with every part of the other curve
    // that its box holds.
    auto apart = [&](const Node& flatNode, const BOX& box) {
        const int k = static_cast<int>(flatNode.control.size());
        if (k < 2)
            return false;
        auto at = [&](int i) {
            SsPOINT q = makevec(flatNode.control[i]);
            if (planar)
                q.z = 0.0;
            return q;
        };
        const SsPOINT p0 = at(0), chord = subvec(at(k - 1), p0);
        const double len = magvec(chord);
        if (!(len > 0.0))
            return false;
        const SsPOINT d = divvec(len, chord);
        double lo = 0.0, hi = 0.0;
        for (int i = 0; i < k; ++i) {
            const double s = dot(subvec(at(i), p0), d);
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
        const SsPOINT c{0.5 * (box.xmin + box.xmax), 0.5 * (box.ymin + box.ymax),
                        planar ? 0.0 : 0.5 * (box.zmin + box.zmax)};
        const double s = std::clamp(dot(subvec(c, p0), d), lo, hi);
        const double r = 0.5 * magvec({box.xmax - box.xmin, box.ymax - box.ymin,
                                       planar ? 0.0 : box.zmax - box.zmin});
        return magvec(subvec(c, addvec(p0, mulvec(s, d)))) > r + 2.0 * epsx;
    };
    auto release = [&](int x) {
        if (nodes[x].refs == 0 && nodes[x].flat == 3) {
            nodes[x].control.clear();
            nodes[x].control.shrink_to_fit();
        }
    };
    // Working curves of one Bezier piece each.
    auto bezier = [](const CURVE* c) {
        Owned w(bsp_cvnew(c->k, c->k));
        for (int i = 0; i < 2 * c->k; ++i)
            w->knot[i] = i < c->k ? 0.0 : 1.0;
        w->form = c->form;
        return w;
    };
    Owned wa = bezier(a.get()), wb = bezier(b.get());
    if (!wa || !wb)
        return 0;
    CVCVXP** tail = list;
    int forced = 0;
    auto test = [&](int x, int k) {
        Node& nd = nodes[x];
        if (nd.flat != 0)
            return;
        nd.flat = cvflattest(k, nd.control.data(), epsx);
        if (nd.flat == 1 && nd.depth >= kMaxDepth) {
            nd.flat = 2;
            ++forced;
        }
        if (nd.flat != 1)
            return;
        std::vector<SsCONTROL> L(k), R(k);
        bsp_bezcvsplit(k, nd.control.data(), 0.5, L.data(), R.data());
        // Children of a node that pending pairs still hold are held by them
        // too: they take its count.
        const double t0 = nd.t0, t1 = nd.t1, m = t0 + (t1 - t0) * 0.5;
        const int depth = nd.depth, refs = nd.refs;
        for (int h = 0; h < 2; ++h) {
            Node c;
            c.control = h == 0 ? L : R;
            c.box = planar ? minmax_box2d(k, c.control.data()) : minmax_box3d(k, c.control.data());
            c.t0 = h == 0 ? t0 : m;
            c.t1 = h == 0 ? m : t1;
            c.depth = depth + 1;
            c.refs = refs;
            nodes.push_back(std::move(c));
            nodes[x].child[h] = static_cast<int>(nodes.size()) - 1;
        }
        nodes[x].flat = 3;
        release(x);
    };
    long looked = 0;
    while (!stack.empty()) {
        if (++looked > kMaxPairs) {
            std::printf("> Error : %s: the curves run together: the search stopped after %ld "
                        "pairs of pieces with %d points found\n",
                        who, kMaxPairs, *count);
            break;
        }
        const Pair p = stack.back();
        stack.pop_back();
        --nodes[p.a].refs;
        --nodes[p.b].refs;
        test(p.a, kA);
        test(p.b, kB);
        const bool halvedA = nodes[p.a].flat == 3, halvedB = nodes[p.b].flat == 3;
        if (halvedA || halvedB) {
            for (int i = 0; i < (halvedA ? 2 : 1); ++i)
                for (int j = 0; j < (halvedB ? 2 : 1); ++j) {
                    const int x = halvedA ? nodes[p.a].child[i] : p.a;
                    const int y = halvedB ? nodes[p.b].child[j] : p.b;
                    if (!overlap(nodes[x].box, nodes[y].box))
                        continue;
                    if ((!halvedA && apart(nodes[x], nodes[y].box)) ||
                        (!halvedB && apart(nodes[y], nodes[x].box)))
                        continue;
                    push(x, y);
                }
            release(p.a);
            release(p.b);
            continue;
        }
        // Both flat: the local solve on the two pieces.
        std::copy(nodes[p.a].control.begin(), nodes[p.a].control.end(), wa->control);
        std::copy(nodes[p.b].control.begin(), nodes[p.b].control.end(), wb->control);
        CVCVXP** first = tail;
        int found = 0;
        detail::PieceSolve(wa.get(), wb.get(), epsx, epst, &found, &tail, planar);
        for (CVCVXP* r = *first; r; r = r->next) {
            r->t1 = nodes[p.a].t0 + (nodes[p.a].t1 - nodes[p.a].t0) * r->t1;
            r->t2 = nodes[p.b].t0 + (nodes[p.b].t1 - nodes[p.b].t0) * r->t2;
        }
        *count += found;
    }
    if (forced > 0)
        std::printf("> Error : %s: %d pieces not flat after %d halvings were solved as they "
                    "stand\n",
                    who, forced, kMaxDepth);
    if (*count > 1)
        MergeCvcvxp(list, epsx, count);
    if (*count == 0)
        return 0;
    ToGlobalPoints(toGlobal, *list);
    return 1;
}

} // namespace

short overlap_box3d(const BOX* a, const BOX* b, double e) {
    return a->xmax + e >= b->xmin && b->xmax + e >= a->xmin && a->ymax + e >= b->ymin &&
                   b->ymax + e >= a->ymin && a->zmax + e >= b->zmin && b->zmax + e >= a->zmin
               ? 1
               : 0;
}

short overlap_box2d(const BOX* a, const BOX* b, double e) {
    return a->xmax + e >= b->xmin && b->xmax + e >= a->xmin && a->ymax + e >= b->ymin &&
                   b->ymax + e >= a->ymin
               ? 1
               : 0;
}

short cvflattest(int k, const SsCONTROL* p, double e) {
    if (k == 2)
        return 2;
    const SsPOINT first = makevec(p[0]), last = makevec(p[k - 1]);
    const bool chord = magvec(subvec(last, first)) > 0.0;
    double worst = -1e30;
    for (int i = 1; i < k - 1; ++i) {
        const SsPOINT q = makevec(p[i]);
        double t;
        SsPOINT foot;
        // A closed piece has no chord: its points are measured from its end.
        const double d = chord ? dist_ptln(q, first, last, &t, &foot) : magvec(subvec(q, first));
        worst = std::max(worst, d);
    }
    return worst <= e ? 2 : 1;
}

namespace {

short bsp_int3d_cvcvBody(const CURVE* c1, const CURVE* c2, double tol, int* count, CVCVXP** list) {
    return Intersect(c1, c2, tol, count, list, false);
}

} // namespace

short bsp_int3d_cvcv(const CURVE* c1, const CURVE* c2, double tol, int* count, CVCVXP** list) {
    return detail::Guarded("bsp_int3d_cvcv", static_cast<short>(0),
                           [&] { return bsp_int3d_cvcvBody(c1, c2, tol, count, list); });
}

namespace {

short bsp_int2d_cvcvBody(const CURVE* c1, const CURVE* c2, double tol, int* count, CVCVXP** list) {
    return Intersect(c1, c2, tol, count, list, true);
}

} // namespace

short bsp_int2d_cvcv(const CURVE* c1, const CURVE* c2, double tol, int* count, CVCVXP** list) {
    return detail::Guarded("bsp_int2d_cvcv", static_cast<short>(0),
                           [&] { return bsp_int2d_cvcvBody(c1, c2, tol, count, list); });
}

} // namespace pncurves

#include <algorithm>

#include "guard.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
constexpr double kToleranceCeiling = 0.5;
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

// A stretch two curves share: the parameters on the first curve at its ends
// (a0 < a1), those on the second at the same ends, and the end points.
struct Stretch {
    double a0, a1, b0, b1;
    SsPOINT p0, p1;
};

SsPOINT PiecePoint(const CURVE* c, double u) {
    SsPOINT D[1];
    bsp_cvdif(c, u, 0, D);
    return D[0];
}

// The distance of p from the flat piece c (knots 0 .. 1) and the parameter
// of its foot, from the nearest of a few samples.
double Foot(const CURVE* c, SsPOINT p, double* u) {
    double best = INFINITY, from = 0.0;
    for (int i = 0; i <= 8; ++i) {
        const double d = magvec(subvec(PiecePoint(c, i / 8.0), p));
        if (d < best) {
            best = d;
            from = i / 8.0;
        }
    }
    *u = detail::NearestParameter(c, p, from);
    return magvec(subvec(PiecePoint(c, *u), p));
}

// Whether the flat pieces pa and pb (knots 0 .. 1) run on one another along
// a stretch, closer than close everywhere: its ends are those of the
// pieces' ends that lie on the other piece, and points between them must lie
// on it too. A touch at one point is no stretch: the local solve takes it.
bool SharedStretch(const CURVE* pa, const CURVE* pb, double close, double reach, Stretch* out) {
    const SsPOINT A0 = PiecePoint(pa, 0.0), A1 = PiecePoint(pa, 1.0);
    const SsPOINT B0 = PiecePoint(pb, 0.0), B1 = PiecePoint(pb, 1.0);
    // Cheap first: pieces on one another have ends near the other's chord.
    auto nearLine = [reach](SsPOINT q, SsPOINT l0, SsPOINT l1) {
        double t;
        SsPOINT foot;
        return magvec(subvec(l1, l0)) > 0.0 ? dist_ptln(q, l0, l1, &t, &foot) < reach
                                            : magvec(subvec(q, l0)) < reach;
    };
    const int near = (nearLine(A0, B0, B1) ? 1 : 0) + (nearLine(A1, B0, B1) ? 1 : 0) +
                     (nearLine(B0, A0, A1) ? 1 : 0) + (nearLine(B1, A0, A1) ? 1 : 0);
    if (near < 2)
        return false;
    struct End {
        double ua, ub;
    };
    std::vector<End> ends;
    double u;
    if (Foot(pb, A0, &u) < close)
        ends.push_back({0.0, u});
    if (Foot(pb, A1, &u) < close)
        ends.push_back({1.0, u});
    if (Foot(pa, B0, &u) < close)
        ends.push_back({u, 0.0});
    if (Foot(pa, B1, &u) < close)
        ends.push_back({u, 1.0});
    if (ends.size() < 2)
        return false;
    const auto [lo, hi] = std::minmax_element(
        ends.begin(), ends.end(), [](const End& x, const End& y) { return x.ua < y.ua; });
    if (!(hi->ua - lo->ua > 1e-9) || !(std::fabs(hi->ub - lo->ub) > 1e-9))
        return false;
    for (double f : {0.25, 0.5, 0.75})
        if (!(Foot(pb, PiecePoint(pa, lo->ua + f * (hi->ua - lo->ua)), &u) < close))
            return false;
    *out = {lo->ua, hi->ua, lo->ub, hi->ub, PiecePoint(pa, lo->ua), PiecePoint(pa, hi->ua)};
    return true;
}

// Stretches joined where one ends at the other's start on both curves
// (parameters within epst), a shared stretch being found pair by pair.
std::vector<Stretch> Joined(std::vector<Stretch> parts, double epst) {
    std::sort(parts.begin(), parts.end(),
              [](const Stretch& x, const Stretch& y) { return x.a0 < y.a0; });
    std::vector<Stretch> chains;
    for (const Stretch& s : parts) {
        bool joined = false;
        for (Stretch& c : chains)
            if (std::fabs(s.a0 - c.a1) <= epst && std::fabs(s.b0 - c.b1) <= epst) {
                c.a1 = s.a1;
                c.b1 = s.b1;
                c.p1 = s.p1;
                joined = true;
                break;
            }
        if (!joined)
            chains.push_back(s);
    }
    return chains;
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
    // Boxes wider than half a piece prove nothing, and an endless one would
    // keep every point apart from every other.
    tol = std::min(tol, kToleranceCeiling);
    if (bsp_cvinq_line(c1) && bsp_cvinq_line(c2))
        return StraightPair(c1, c2, tol, planar, count, list);

    Owned a(bsp_cvcopy(c1)), b(bsp_cvcopy(c2));
    if (!a || !b)
        return 0;
    SsPOINT origin, X, Y, Z;
    short coplanar = bsp_cvinq_common_space(c1, c2, &origin, &X, &Y, &Z);
    // Curves of one plane whose polygons turn opposite ways have opposite
    // normals, which the inquiry does not take for one plane: the second
    // reversed turns the first's way. The arcs then meet in closed form
    // (a circle and itself reversed are one circle, not a cloud of points).
    if (!coplanar && bsp_cvinq_circular(c1) && bsp_cvinq_circular(c2)) {
        SsPOINT o2, X2, Y2, Z2;
        if (Owned r(bsp_cvcopy(c2)); r) {
            bsp_cvreverse(r.get());
            if (bsp_cvinq_common_space(c1, r.get(), &o2, &X2, &Y2, &Z2)) {
                coplanar = 1;
                origin = o2, X = X2, Y = Y2, Z = Z2;
            }
        }
    }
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
    std::vector<Stretch> shared;
    // Curves that share a stretch agree there to their rounding; curves that
    // touch part as the square of the way from the contact. Far below the
    // tolerance the two are told apart.
    double scale = 0.0;
    for (const BOX& x : {boxA, boxB})
        scale = std::max({scale, std::fabs(x.xmin), std::fabs(x.xmax), std::fabs(x.ymin),
                          std::fabs(x.ymax), std::fabs(x.zmin), std::fabs(x.zmax)});
    const double close = std::min(0.01 * epsx, std::max(1e-5 * epsx, 1e-13 * scale));
    Owned fa = bezier(a.get()), fb = bezier(b.get());
    if (!fa || !fb)
        return 0;
    // The planar twin looks for stretches of the xy projections.
    auto flatten = [](const CURVE* w, CURVE* f) {
        for (int i = 0; i < w->n; ++i) {
            f->control[i] = w->control[i];
            f->control[i].z = 0.0;
        }
        return static_cast<const CURVE*>(f);
    };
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
                        "pairs of pieces; what it found by then is given\n",
                        who, kMaxPairs);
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
        const Node &na = nodes[p.a], &nb = nodes[p.b];
        if (Stretch st; SharedStretch(planar ? flatten(wa.get(), fa.get()) : wa.get(),
                                      planar ? flatten(wb.get(), fb.get()) : wb.get(), close,
                                      3.0 * epsx, &st)) {
            // Points of the curves themselves: the planar twin's z too.
            st.p0 = mulvec(0.5, addvec(PiecePoint(wa.get(), st.a0), PiecePoint(wb.get(), st.b0)));
            st.p1 = mulvec(0.5, addvec(PiecePoint(wa.get(), st.a1), PiecePoint(wb.get(), st.b1)));
            st.a0 = na.t0 + (na.t1 - na.t0) * st.a0;
            st.a1 = na.t0 + (na.t1 - na.t0) * st.a1;
            st.b0 = nb.t0 + (nb.t1 - nb.t0) * st.b0;
            st.b1 = nb.t0 + (nb.t1 - nb.t0) * st.b1;
            shared.push_back(st);
            continue;
        }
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
    // Along a shared stretch only its ends are meeting points, as for lines
    // and arcs of one circle: the points found on it go, its ends come.
    const std::vector<Stretch> chains = Joined(std::move(shared), epst);
    if (!chains.empty()) {
        auto inside = [&](const CVCVXP* r) {
            for (const Stretch& c : chains)
                if (r->t1 >= c.a0 - epst && r->t1 <= c.a1 + epst &&
                    r->t2 >= std::min(c.b0, c.b1) - epst && r->t2 <= std::max(c.b0, c.b1) + epst)
                    return true;
            return false;
        };
        for (CVCVXP** link = list; *link;) {
            CVCVXP* r = *link;
            if (inside(r)) {
                *link = r->next;
                std::free(r);
                --*count;
            } else {
                link = &r->next;
            }
        }
        CVCVXP** end = list;
        while (*end)
            end = &(*end)->next;
        for (const Stretch& c : chains) {
            if (!AppendCvcvxp(c.a0, c.b0, c.p0, &end) || !AppendCvcvxp(c.a1, c.b1, c.p1, &end))
                break;
            *count += 2;
        }
    }
    if (*count > 1)
        MergeCvcvxp(list, epsx, count);
    if (*count == 0)
        return 0;
    ToGlobalPoints(toGlobal, *list);
    return chains.empty() ? 1 : 3;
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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "cvcv_detail.h"
#include "cvsf_detail.h"
#include "guard.h"
#include "pncurves/construction.h"
#include "pncurves/cvcv.h"
#include "pncurves/cvsf.h"
#include "pncurves/derivatives.h"
#include "pncurves/inquiry.h"
#include "pncurves/knots.h"
#include "pncurves/matrix.h"
#include "pncurves/patches.h"
#include "pncurves/refine.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

// A relative tolerance below this leaves pieces that are never flat enough;
// above the ceiling the merge takes distinct points for one.
constexpr double kToleranceFloor = 1e-9;
constexpr double kToleranceCeiling = 0.01;
// Halvings of a curve piece and splits of a patch before they are solved as
// they stand (parameter spans of 1e-12 and 1e-9 of the piece's).
constexpr int kMaxCurveDepth = 40;
constexpr int kMaxSurfaceDepth = 30;
// Control points of patch pieces the pairs of one call may hold: a curve
// that runs along a surface pairs piece with piece all along it.
constexpr double kNetBudget = 5e6;
constexpr long kMaxPairs = 200000;

struct CurveFree {
    void operator()(CURVE* c) const { bsp_cvdel(c); }
};
struct SurfaceFree {
    void operator()(SURFACE* s) const { bsp_sfdel(s); }
};
using OwnedCurve = std::unique_ptr<CURVE, CurveFree>;
using OwnedSurface = std::unique_ptr<SURFACE, SurfaceFree>;

struct CvNode {
    std::vector<SsCONTROL> control;
    BOX box;
    double t0, t1;
    int flat = 0; // 0 not tested, 1 not flat, 2 flat
    int mark = 0; // in a pair of the next level
    int depth = 0;
    int child[2] = {-1, -1};
};

struct CsPair {
    int cv;
    SUBNODE* sf;
};

double Diagonal(const BOX& b) {
    return magvec({b.xmax - b.xmin, b.ymax - b.ymin, b.zmax - b.zmin});
}

int Depth(const SUBNODE* n) {
    int d = 0;
    for (; n->parent; n = n->parent)
        ++d;
    return d;
}

void Release(SUBNODE* n) {
    std::free(n->net);
    std::free(n->box);
    n->net = nullptr;
    n->box = nullptr;
}

// Whether the net lies within tol of the bilinear patch of its corners (the
// net that patch has at this order): only then do the corner quad and its
// triangles, on which the local solver looks for starts, cover the piece. A
// plane patch with a curved border lies in its plane but bulges past its
// corner quad.
bool NearBilinear(int ku, int kv, const SsCONTROL* net, double tol) {
    const SsPOINT q[4] = {contovec(net[0]), contovec(net[ku - 1]), contovec(net[ku * (kv - 1)]),
                          contovec(net[ku * kv - 1])};
    for (int j = 0; j < kv; ++j)
        for (int i = 0; i < ku; ++i) {
            const double u = static_cast<double>(i) / (ku - 1),
                         v = static_cast<double>(j) / (kv - 1);
            const SsPOINT b =
                addvec(addvec(mulvec((1 - u) * (1 - v), q[0]), mulvec(u * (1 - v), q[1])),
                       addvec(mulvec((1 - u) * v, q[2]), mulvec(u * v, q[3])));
            if (!(magvec(subvec(contovec(net[j * ku + i]), b)) <= tol))
                return false;
        }
    return true;
}

// Split kind by surface type: quarters, halves in u, halves in v (along the
// curved direction of cylinders and cones: the higher order).
int SplitKind(const SURFACE* s) {
    if (s->type == 2 || s->type == 3)
        return s->ku >= s->kv ? 1 : 2;
    return 0;
}

bool SplitPatch(SUBNODE* node, int kind, int ku, int kv) {
    const int parts = kind == 0 ? 4 : 2;
    for (int q = 0; q < parts; ++q) {
        node->child[q] = subnode_new(node, static_cast<short>(q), ku * kv);
        if (!node->child[q])
            throw std::bad_alloc();
    }
    if (kind == 0)
        bsp_bezsfsplit(ku, kv, node->net, 0.5, 0.5, node->child[0]->net, node->child[1]->net,
                       node->child[2]->net, node->child[3]->net);
    else if (kind == 1)
        bsp_bezsfusplit(ku, kv, node->net, 0.5, node->child[0]->net, node->child[1]->net);
    else
        bsp_bezsfvsplit(ku, kv, node->net, 0.5, node->child[0]->net, node->child[1]->net);
    for (int q = 0; q < parts; ++q)
        *node->child[q]->box = minmax_box3d(ku * kv, node->child[q]->net);
    return true;
}

struct PatchesFree {
    int count = 0;
    void operator()(BEZPATCH* p) const { FreeBezpatches(p, count); }
};

void MapRecords(CVSFXP* from, double t0, double t1, double u0, double u1, double v0, double v1) {
    for (CVSFXP* r = from; r; r = r->next) {
        r->t = t0 + (t1 - t0) * r->t;
        r->u = u0 + (u1 - u0) * r->u;
        r->v = v0 + (v1 - v0) * r->v;
    }
}

// A straight curve against a plane: the segment test on the curve's ends and
// the surface's corners, parameters taken on the records themselves.
short LinePlane(const CURVE* c, const SURFACE* s, double epsx, double epst, int* count,
                CVSFXP** list) {
    const SsPOINT seg[2] = {contovec(c->control[0]), contovec(c->control[c->n - 1])};
    const int nu = s->nu, nv = s->nv;
    const SsPOINT quad[4] = {contovec(s->control[0]), contovec(s->control[nu - 1]),
                             contovec(s->control[nu * (nv - 1)]),
                             contovec(s->control[nu * nv - 1])};
    CVSFXP** tail = list;
    short r = segquad_intersect(seg, quad, epsx, epst, &tail);
    if (r == 2)
        inplane_segquad(seg, quad, epsx, epst, &tail);
    if (r == 0)
        return 0;
    const double t0 = c->knot[c->k - 1], t1 = c->knot[c->n];
    const double u0 = s->uknot[s->ku - 1], u1 = s->uknot[nu];
    const double v0 = s->vknot[s->kv - 1], v1 = s->vknot[nv];
    MapRecords(*list, t0, t1, u0, u1, v0, v1);
    for (CVSFXP* x = *list; x; x = x->next) {
        ++*count;
        // Control points not evenly spread along the line or over the plane
        // do not give linear parameters.
        if (c->n > 2)
            x->t = detail::NearestParameter(c, x->point, x->t);
        if (nu > 2 || nv > 2 || s->ku > 2 || s->kv > 2)
            detail::SurfaceInvert(s, x->point, &x->u, &x->v);
    }
    return r;
}

short XintBody(const CURVE* c, const SURFACE* s, double tol, int* count, CVSFXP** list) {
    *count = 0;
    *list = nullptr;
    if (!c || !s || !bsp_cvcheck(c) || !bsp_sfcheck(s) || c->k < 2 || s->ku < 2 || s->kv < 2) {
        std::printf("> Error : bsp_xintcvsf: the curve or the surface cannot be evaluated\n");
        return 0;
    }
    if (!(tol >= kToleranceFloor))
        tol = kToleranceFloor;
    tol = std::min(tol, kToleranceCeiling);
    const BOX bc = minmax_box3d(c->n, c->control), bs = minmax_box3d(s->nu * s->nv, s->control);
    const double dc = Diagonal(bc), ds = Diagonal(bs);
    double epsx = tol * std::min(dc, ds);
    // A curve or surface shrunk to a point gives no length: the other's.
    if (!(epsx > 0.0))
        epsx = tol * std::max(dc, ds);
    if (!(epsx > 0.0) || !std::isfinite(epsx))
        return 0;
    // Boxes are compared within epsx: a curve touching a surface at a piece's
    // end (a tangent contact where a halving fell) has boxes that meet only
    // to the rounding, either way.
    auto overlap = [epsx](const BOX* x, const BOX* y) { return overlap_box3d(x, y, epsx) != 0; };
    if (!overlap(&bc, &bs))
        return 0;
    int mc = 0, mu = 0, mv = 0;
    {
        std::vector<int> m(c->n + c->k), a(s->nu + s->ku), b(s->nv + s->kv);
        bsp_knotmul(c->n, c->k, c->knot, &mc, m.data());
        bsp_knotmul(s->nu, s->ku, s->uknot, &mu, a.data());
        bsp_knotmul(s->nv, s->kv, s->vknot, &mv, b.data());
    }
    const double epst =
        tol *
        std::min({c->knot[c->n] - c->knot[c->k - 1], s->uknot[s->nu] - s->uknot[s->ku - 1],
                  s->vknot[s->nv] - s->vknot[s->kv - 1]}) /
        std::max({mc, mu, mv, 1});

    SsPOINT co, cx, cy, cz, so, sx, sy, sz;
    const short cp = bsp_cvinq_planar(c, &co, &cx, &cy, &cz);
    const short sp = sf_plane_frame(s, 2.0 * epsx, &so, &sx, &sy, &sz);
    if (cp == 2 && s->type == 1)
        return LinePlane(c, s, epsx, epst, count, list);

    OwnedCurve a(bsp_cvcopy(c));
    OwnedSurface b(bsp_sfcopy(s));
    if (!a || !b)
        throw std::bad_alloc();
    double toLocal[4][4], toGlobal[4][4];
    if (cp == 2 || (cp == 1 && sp == 0))
        mat_transform_space(co, cx, cy, cz, toLocal, toGlobal);
    else
        mat_transform_space(so, sx, sy, sz, toLocal, toGlobal);
    transform_control(toLocal, a->n, a->control);
    transform_control(toLocal, b->nu * b->nv, b->control);

    // Curve pieces.
    const int k = a->k, ku = b->ku, kv = b->kv;
    std::vector<CvNode> cvn;
    std::vector<int> roots;
    {
        std::vector<int> mult(a->n + k);
        int m = 0;
        bsp_knotmul(a->n, k, a->knot, &m, mult.data());
        std::vector<std::vector<SsCONTROL>> seg(m, std::vector<SsCONTROL>(k));
        std::vector<SsCONTROL*> out(m);
        for (int i = 0; i < m; ++i)
            out[i] = seg[i].data();
        bsp_cvtobez1(a.get(), m, mult.data(), out.data());
        std::vector<double> cuts{a->knot[k - 1]};
        for (int i = k; i <= a->n; ++i)
            if (a->knot[i] > cuts.back())
                cuts.push_back(a->knot[i]);
        for (int i = 0; i < m && i + 1 < static_cast<int>(cuts.size()); ++i) {
            CvNode nd;
            nd.control = std::move(seg[i]);
            nd.box = minmax_box3d(k, nd.control.data());
            nd.t0 = cuts[i];
            nd.t1 = cuts[i + 1];
            roots.push_back(static_cast<int>(cvn.size()));
            cvn.push_back(std::move(nd));
        }
    }
    int cu = 0, cv = 0;
    std::unique_ptr<BEZPATCH, PatchesFree> patches(BezierPatches(b.get(), &cu, &cv));
    if (!patches)
        return 0;
    patches.get_deleter().count = cu * cv;
    const int kind = SplitKind(b.get());

    std::vector<CsPair> current, next;
    for (int i = 0; i < cu * cv; ++i)
        for (int r : roots) {
            SUBNODE* sf = patches.get()[i].root;
            if (overlap(&cvn[r].box, sf->box)) {
                current.push_back({r, sf});
                cvn[r].mark = 1;
                sf->paired = 1;
            }
        }
    for (int i = 0; i < cu * cv; ++i) {
        SUBNODE* root = patches.get()[i].root;
        if (!root->paired)
            Release(root);
        root->paired = 0;
    }
    for (int r : roots) {
        if (!cvn[r].mark)
            cvn[r].control.clear();
        cvn[r].mark = 0;
    }

    OwnedCurve wc(bsp_cvnew(k, k));
    OwnedSurface ws(bsp_sfnew(ku, ku, kv, kv));
    if (!wc || !ws)
        throw std::bad_alloc();
    for (int i = 0; i < 2 * k; ++i)
        wc->knot[i] = i < k ? 0.0 : 1.0;
    for (int i = 0; i < 2 * ku; ++i)
        ws->uknot[i] = i < ku ? 0.0 : 1.0;
    for (int i = 0; i < 2 * kv; ++i)
        ws->vknot[i] = i < kv ? 0.0 : 1.0;
    wc->form = a->form;
    ws->type = b->type;

    CVSFXP** tail = list;
    const long budget = std::min<long>(kMaxPairs, static_cast<long>(kNetBudget / (ku * kv)));
    long looked = 0;
    int forced = 0;
    bool stopped = false;
    while (!current.empty() && !stopped) {
        next.clear();
        for (const CsPair& p : current) {
            if (++looked > budget) {
                stopped = true;
                break;
            }
            CvNode& cn = cvn[p.cv];
            SUBNODE* sf = p.sf;
            if (cn.flat == 0) {
                cn.flat = cvflattest(k, cn.control.data(), 2.0 * epsx);
                if (cn.flat == 1 && cn.depth >= kMaxCurveDepth) {
                    cn.flat = 2;
                    ++forced;
                }
            }
            if (sf->split == 0) {
                const bool flat =
                    (b->type == 1 || bsp_net_flatness(ku, kv, sf->net, 2.0 * epsx) == 2) &&
                    NearBilinear(ku, kv, sf->net, 2.0 * epsx);
                sf->split = flat ? 2 : 1;
                if (sf->split == 1 && Depth(sf) >= kMaxSurfaceDepth) {
                    sf->split = 2;
                    ++forced;
                }
            }
            const bool splitC = cvn[p.cv].flat == 1, splitS = sf->split == 1;
            if (splitC && cvn[p.cv].child[0] < 0) {
                std::vector<SsCONTROL> L(k), R(k);
                bsp_bezcvsplit(k, cvn[p.cv].control.data(), 0.5, L.data(), R.data());
                const double t0 = cvn[p.cv].t0, t1 = cvn[p.cv].t1, m = 0.5 * (t0 + t1);
                const int depth = cvn[p.cv].depth + 1;
                for (int h = 0; h < 2; ++h) {
                    CvNode ch;
                    ch.control = h == 0 ? L : R;
                    ch.box = minmax_box3d(k, ch.control.data());
                    ch.t0 = h == 0 ? t0 : m;
                    ch.t1 = h == 0 ? m : t1;
                    ch.depth = depth;
                    cvn.push_back(std::move(ch));
                    cvn[p.cv].child[h] = static_cast<int>(cvn.size()) - 1;
                }
            }
            if (splitS && !sf->child[0])
                SplitPatch(sf, kind, ku, kv);
            if (splitC || splitS) {
                const int nc = splitC ? 2 : 1, ns = splitS ? (kind == 0 ? 4 : 2) : 1;
                for (int i = 0; i < nc; ++i)
                    for (int j = 0; j < ns; ++j) {
                        const int x = splitC ? cvn[p.cv].child[i] : p.cv;
                        SUBNODE* y = splitS ? sf->child[j] : sf;
                        if (!overlap(&cvn[x].box, y->box))
                            continue;
                        next.push_back({x, y});
                        cvn[x].mark = 1;
                        y->paired = 1;
                    }
                continue;
            }
            // Both flat: the local solve.
            std::copy(cn.control.begin(), cn.control.end(), wc->control);
            std::copy(sf->net, sf->net + ku * kv, ws->control);
            CVSFXP** first = tail;
            int found = 0;
            if (cvsf_piece_solve(wc.get(), ws.get(), epsx, epst, &found, &tail)) {
                double u0, u1, v0, v1;
                node_param_rect(sf, patches.get(), kind, &u0, &u1, &v0, &v1);
                MapRecords(*first, cn.t0, cn.t1, u0, u1, v0, v1);
                *count += found;
            }
        }
        // Data of nodes that leave the pair lists goes level by level.
        for (const CsPair& p : current) {
            CvNode& cn = cvn[p.cv];
            if (cn.child[0] >= 0 || !cn.mark) {
                cn.control.clear();
                cn.control.shrink_to_fit();
            }
            for (int h = 0; h < 2; ++h)
                if (cn.child[h] >= 0 && !cvn[cn.child[h]].mark)
                    cvn[cn.child[h]].control.clear();
            SUBNODE* sf = p.sf;
            if (sf->child[0]) {
                for (SUBNODE* ch : sf->child)
                    if (ch && !ch->paired && ch->net)
                        Release(ch);
                if (sf->net)
                    Release(sf);
            } else if (!sf->paired && sf->net) {
                Release(sf);
            }
        }
        for (const CsPair& p : next) {
            cvn[p.cv].mark = 0;
            p.sf->paired = 0;
        }
        current.swap(next);
    }
    if (stopped)
        std::printf("> Error : bsp_xintcvsf: the curve runs along the surface: the search "
                    "stopped after %ld pairs of pieces; what it found by then is given\n",
                    budget);
    if (forced > 0)
        std::printf("> Error : bsp_xintcvsf: %d pieces not flat after %d (curve) or %d "
                    "(surface) splits were solved as they stand\n",
                    forced, kMaxCurveDepth, kMaxSurfaceDepth);
    if (*count > 1)
        cvsfxp_merge(list, count, epsx);
    if (*count == 0)
        return 0;
    // The points from the caller's curve itself: no rounding of the frames.
    for (CVSFXP* r = *list; r; r = r->next) {
        SsPOINT D[1];
        bsp_cvdif(c, std::clamp(r->t, c->knot[c->k - 1], c->knot[c->n]), 0, D);
        r->point = D[0];
    }
    return 1;
}

} // namespace

short sf_plane_frame(const SURFACE* s, double e, SsPOINT* origin, SsPOINT* X, SsPOINT* Y,
                     SsPOINT* Z) {
    const int nu = s->nu, nv = s->nv;
    const SsPOINT P00 = contovec(s->control[0]), P10 = contovec(s->control[nu - 1]),
                  P01 = contovec(s->control[nu * (nv - 1)]),
                  P11 = contovec(s->control[nu * nv - 1]);
    SsPOINT o = P00, x = subvec(P10, P00), y = subvec(P01, P00);
    if (magvec(subvec(P10, P00)) < e) {
        o = P01;
        x = subvec(P11, P01);
        y = subvec(P00, P01);
    } else if (magvec(subvec(P01, P00)) < e) {
        o = P10;
        x = subvec(P00, P10);
        y = subvec(P11, P10);
    }
    x = unitvec(x);
    SsPOINT z = unitvec(cross(x, y));
    // Corners on one line (or one point) span no plane: any frame about them
    // serves, the global one where nothing else is given.
    if (!std::isfinite(x.x) || !std::isfinite(z.x)) {
        if (!std::isfinite(x.x))
            x = {1, 0, 0};
        SsPOINT h = std::fabs(x.z) < 0.9 ? SsPOINT{0, 0, 1} : SsPOINT{1, 0, 0};
        z = unitvec(cross(x, cross(h, x)));
    }
    *origin = o;
    *X = x;
    *Z = z;
    *Y = unitvec(cross(z, x));
    if (s->type == 1)
        return 2;
    return bsp_net_flatness(nu, nv, s->control, e) == 2 ? 1 : 0;
}

short bsp_xintcvsf(const CURVE* c, const SURFACE* s, double tol, int* count, CVSFXP** list) {
    const short r = detail::Guarded("bsp_xintcvsf", static_cast<short>(0),
                                    [&] { return XintBody(c, s, tol, count, list); });
    // Out of memory half way: nothing half made is handed out.
    if (r == 0 && list && *list) {
        del_cvsfxp(*list);
        *list = nullptr;
        *count = 0;
    }
    return r;
}

} // namespace pncurves

/*
 * Cuts two surfaces into Bezier patches and narrows down which pieces of one can meet which pieces
 * of the other. Each patch is the root of a quadtree; pass by pass the pieces are quartered and
 * only pairs with overlapping boxes go on. The patch arrays own the tree nodes while the pair list
 * merely points at them, so the patches must outlive any use of the pairs. The neighbour functions
 * walk the same trees and rely on the numbering of patches and quadrants set up when these are
 * built.
 */
#include "pncurves/patches.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "guard.h"
#include "pncurves/cvsf.h"
#include "pncurves/knots.h"
#include "pncurves/refine.h"
#include "pncurves/vector.h"

namespace pncurves {

namespace {

// Four passes halve a patch up to four times in each direction, so a final piece spans 1/16 of the
// patch in u and in v.
constexpr int kPasses = 4;
// Pairs kept after a pass before the pairing stops splitting: surfaces that
// run together pair piece with piece all along the stretch they share.
constexpr std::size_t kMaxPairs = 400000;

// Bit 0 of a quadrant number means the upper u half, bit 1 the upper v half. Sides are 0 low u, 1
// high u, 2 low v, 3 high v. Quadrant 1 thus touches sides 1 and 2.
bool TouchesSide(int q, int d) {
    switch (d) {
    case 0:
        return (q & 1) == 0;
    case 1:
        return (q & 1) == 1;
    case 2:
        return (q & 2) == 0;
    default:
        return (q & 2) != 0;
    }
}

int Mirror(int q, int d) {
    // Crossing a u side flips bit 0 and crossing a v side flips bit 1: quadrant 1 seen across side
    // 0 or 1 is quadrant 0, across side 2 or 3 it is quadrant 3.
    return d <= 1 ? q ^ 1 : q ^ 2;
}

bool HasChildren(const SUBNODE* n) {
    return n && (n->child[0] || n->child[1] || n->child[2] || n->child[3]);
}

void ReleaseNet(SUBNODE* n) {
    // The node itself stays in the tree, where the neighbour search still needs it. Clearing the
    // pointers keeps a later release of the tree from freeing the arrays twice.
    std::free(n->net);
    std::free(n->box);
    n->net = nullptr;
    n->box = nullptr;
}

// The distinct knots of the range: the pieces' parameter ranges.
std::vector<double> Cuts(int n, int k, const double* U) {
    std::vector<double> cuts{U[k - 1]};
    // Repeated knots are skipped, as they bound no piece. For n = 5, k = 4 and knots 0 0 0 0 0.5 1
    // 1 1 1 the cuts are 0, 0.5 and 1, which makes two pieces.
    for (int i = k; i <= n; ++i)
        if (U[i] > cuts.back())
            cuts.push_back(U[i]);
    return cuts;
}

// Four children of node with nets split at the middle; false when memory
// runs out (the node then keeps no children).
bool Quarter(SUBNODE* node, int ku, int kv) {
    for (int q = 0; q < 4; ++q) {
        node->child[q] = subnode_new(node, static_cast<short>(q), ku * kv);
        if (!node->child[q]) {
            for (int r = 0; r <= q; ++r) {
                FreeSubnodeTree(node->child[r]);
                node->child[r] = nullptr;
            }
            return false;
        }
    }
    // This needs the net of the node itself, so a node must be quartered before ReleaseNet drops
    // it.
    bsp_bezsfsplit(ku, kv, node->net, 0.5, 0.5, node->child[0]->net, node->child[1]->net,
                   node->child[2]->net, node->child[3]->net);
    for (SUBNODE* c : node->child)
        *c->box = minmax_box3d(ku * kv, c->net);
    node->split = 1;
    return true;
}

// One piece from each surface whose boxes overlap. Both pointers are borrowed from the patch
// trees.
struct Work {
    SUBNODE* a;
    SUBNODE* b;
};

// The outputs are cleared first, so after an early return the caller can tell what was made: *p1
// may already hold patches when the second surface fails, and they are the caller's to free. The
// result is 1 when at least one pair remains, otherwise 0.
short PairsBody(const SURFACE* s1, const SURFACE* s2, BEZPATCH** p1, BEZPATCH** p2, int* cu1,
                int* cv1, int* cu2, int* cv2, int* split1, int* split2, int* ku1, int* kv1,
                int* ku2, int* kv2, PATCHPAIR** pairs, short hold1, short hold2) {
    *p1 = *p2 = nullptr;
    *pairs = nullptr;
    *cu1 = *cv1 = *cu2 = *cv2 = 0;
    *split1 = *split2 = 0;
    if (!s1 || !s2)
        return 0;
    *ku1 = s1->ku, *kv1 = s1->kv, *ku2 = s2->ku, *kv2 = s2->kv;
    *p1 = BezierPatches(s1, cu1, cv1);
    if (!*p1)
        return 0;
    *p2 = BezierPatches(s2, cu2, cv2);
    if (!*p2)
        return 0;
    std::deque<Work> current;
    for (int i = 0; i < *cu1 * *cv1; ++i)
        for (int j = 0; j < *cu2 * *cv2; ++j) {
            SUBNODE *a = (*p1)[i].root, *b = (*p2)[j].root;
            if (overlap_box_exact(a->box, b->box)) {
                current.push_front({a, b});
                a->paired = b->paired = 1;
            }
        }
    // A root that met nothing is never split or paired later, so its net and box can go. The node
    // remains because the patch array and the neighbour search still refer to it.
    for (int i = 0; i < *cu1 * *cv1; ++i)
        if (!(*p1)[i].root->paired)
            ReleaseNet((*p1)[i].root);
    for (int j = 0; j < *cu2 * *cv2; ++j)
        if (!(*p2)[j].root->paired)
            ReleaseNet((*p2)[j].root);
    for (int pass = 0; pass < kPasses && !current.empty(); ++pass) {
        std::deque<Work> next;
        std::vector<SUBNODE*> splitNow;
        bool over = false;
        for (const Work& w : current) {
            // The size is tested before each pair, and one pair adds at most 4 * 4 = 16 new ones,
            // so the list can pass kMaxPairs only slightly.
            if (next.size() > kMaxPairs) {
                over = true;
                break;
            }
            // A piece usually stands in several pairs but must be quartered once; later pairs
            // reuse its children. A held surface is not split at all, and its whole patches are
            // paired with the pieces of the other.
            if (!hold1 && !w.a->split) {
                if (!Quarter(w.a, *ku1, *kv1))
                    throw std::bad_alloc();
                splitNow.push_back(w.a);
            }
            if (!hold2 && !w.b->split) {
                if (!Quarter(w.b, *ku2, *kv2))
                    throw std::bad_alloc();
                splitNow.push_back(w.b);
            }
            const int na = hold1 ? 1 : 4, nb = hold2 ? 1 : 4;
            for (int i = 0; i < na; ++i)
                for (int j = 0; j < nb; ++j) {
                    SUBNODE* a = hold1 ? w.a : w.a->child[i];
                    SUBNODE* b = hold2 ? w.b : w.b->child[j];
                    if (overlap_box_exact(a->box, b->box)) {
                        next.push_front({a, b});
                        a->paired = b->paired = 1;
                    }
                }
        }
        if (over) {
            // The pieces of this pass stay whole: the pairs of the last one
            // still hold their nets.
            std::printf("> Error : bsp_xintsfsf_pairs: the surfaces run together: more than %zu "
                        "pairs of pieces in pass %d; the pieces stay at the size before\n",
                        kMaxPairs, pass + 1);
            break;
        }
        // The nets are dropped only after a completed pass, when the new pairs refer to children
        // in place of the split nodes. The box goes with the net, so these nodes can no longer be
        // tested for overlap.
        for (SUBNODE* n : splitNow)
            ReleaseNet(n);
        current.swap(next);
    }
    PATCHPAIR** tail = pairs;
    for (const Work& w : current) {
        auto* p = static_cast<PATCHPAIR*>(std::malloc(sizeof(PATCHPAIR)));
        if (!p)
            throw std::bad_alloc();
        *p = {w.a, w.b, 0, nullptr};
        *tail = p;
        // Appending through the address of the last link keeps the order of current, and the list
        // stays properly ended by null after each step.
        tail = &p->next;
    }
    return *pairs ? 1 : 0;
}

} // namespace

// Returns 2 for a flat net and 1 otherwise, from the greatest distance of a control point to the
// plane through three corners. A 2 by 2 net counts as flat without being measured.
short bsp_net_flatness(int nu, int nv, const SsCONTROL* net, double tol) {
    if (nu == 2 && nv == 2)
        return 2;
    const SsPOINT P0 = contovec(net[0]), P1 = contovec(net[nu - 1]),
                  P2 = contovec(net[nu * (nv - 1)]), P3 = contovec(net[nu * nv - 1]);
    SsPOINT d1 = subvec(P1, P0), d2 = subvec(P2, P0);
    // A side that has shrunk to nearly a point gives no usable direction, so the diagonal to the
    // far corner takes its place when the side is under a thousandth of the other.
    if (magvec(d1) < 0.001 * magvec(d2))
        d1 = subvec(P3, P0);
    if (magvec(d2) < 0.001 * magvec(d1))
        d2 = subvec(P3, P0);
    const SsPOINT c = cross(d1, d2);
    // Corners that span no plane (a net shrunk to a line or a point) are
    // measured from the line or the point: such a net is not flat by
    // accident of a normal that is not a number.
    const bool plane = magvec(c) > 1e-12 * std::max(dot(d1, d1), dot(d2, d2));
    const SsPOINT n = plane ? unitvec(c) : SsPOINT{0, 0, 0};
    const SsPOINT far = magvec(d1) >= magvec(d2) ? addvec(P0, d1) : addvec(P0, d2);
    const bool line = magvec(subvec(far, P0)) > 0.0;
    double m = -1e30;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const int at = j * nu + i;
            // The three corners that normally span the plane are skipped. The fourth is measured,
            // since it may lie off that plane: in a 4 by 4 net, points 0, 3 and 12 are left out
            // and 15 is not.
            if (at == 0 || at == nu - 1 || at == nu * (nv - 1))
                continue;
            const SsPOINT P = contovec(net[at]);
            double d;
            if (plane) {
                d = std::fabs(dot(subvec(P, P0), n));
            } else if (line) {
                double t;
                SsPOINT foot;
                d = dist_ptln(P, P0, far, &t, &foot);
            } else {
                d = magvec(subvec(P, P0));
            }
            // The negated comparison is also true for NaN, which is turned into infinity. One
            // unusable point therefore makes the net not flat instead of slipping through the
            // maximum.
            if (!(d <= m))
                m = std::isnan(d) ? INFINITY : d;
        }
    return m <= tol ? 2 : 1;
}

// The new node has no children and its flags are zero, but net and box are not yet filled. It is
// not hooked into the parent; the caller stores it in child[]. On failure nothing is left
// allocated.
SUBNODE* subnode_new(SUBNODE* parent, short index, int count) {
    auto* n = static_cast<SUBNODE*>(std::calloc(1, sizeof(SUBNODE)));
    if (!n)
        return nullptr;
    n->parent = parent;
    n->index = index;
    n->net = static_cast<SsCONTROL*>(std::malloc(sizeof(SsCONTROL) * std::max(count, 1)));
    n->box = static_cast<BOX*>(std::malloc(sizeof(BOX)));
    if (!n->net || !n->box) {
        ReleaseNet(n);
        std::free(n);
        return nullptr;
    }
    return n;
}

void FreeSubnodeTree(SUBNODE* node) {
    if (!node)
        return;
    // Iterative: a degenerate tree may be deep.
    std::vector<SUBNODE*> stack{node};
    while (!stack.empty()) {
        SUBNODE* n = stack.back();
        stack.pop_back();
        // The children are pushed before the node is freed, since its pointers cannot be read
        // afterwards. The link in the parent is not cleared; whoever frees a part of a tree must
        // do that.
        for (SUBNODE* c : n->child)
            if (c)
                stack.push_back(c);
        ReleaseNet(n);
        std::free(n);
    }
}

void FreeBezpatches(BEZPATCH* patches, int count) {
    if (!patches)
        return;
    // Roots that are still null are allowed, so an array whose filling stopped halfway can be
    // released here as well.
    for (int i = 0; i < count; ++i)
        FreeSubnodeTree(patches[i].root);
    std::free(patches);
}

// Frees the links alone; the nodes in the pairs belong to the patch arrays.
void FreePatchPairs(PATCHPAIR* list) {
    while (list) {
        PATCHPAIR* next = list->next;
        std::free(list);
        list = next;
    }
}

namespace {

BEZPATCH* BezierPatchesBody(const SURFACE* s, int* cu, int* cv) {
    *cu = *cv = 0;
    if (!s || !bsp_sfcheck(s) || s->ku < 2 || s->kv < 2) {
        std::printf("> Error : bsp_xintsfsf: a surface cannot be evaluated\n");
        return nullptr;
    }
    const int ku = s->ku, kv = s->kv;
    std::vector<int> mu(s->nu + ku), mv(s->nv + kv);
    int su = 0, sv = 0;
    bsp_knotmul(s->nu, ku, s->uknot, &su, mu.data());
    bsp_knotmul(s->nv, kv, s->vknot, &sv, mv.data());
    const std::vector<double> uc = Cuts(s->nu, ku, s->uknot), vc = Cuts(s->nv, kv, s->vknot);
    // Three cuts bound two patches, so the count may not exceed the number of cuts less one.
    // Otherwise uc[i + 1] below would read past the end.
    su = std::min(su, static_cast<int>(uc.size()) - 1);
    sv = std::min(sv, static_cast<int>(vc.size()) - 1);
    // The product is formed in 64 bits so that it cannot overflow before it is compared with the
    // limit.
    if (su < 1 || sv < 1 || static_cast<long long>(su) * sv > BSP_MAX_PATCHES) {
        std::printf("> Error : bsp_xintsfsf: %d by %d Bezier patches; at most %d are taken\n", su,
                    sv, BSP_MAX_PATCHES);
        return nullptr;
    }
    const int count = su * sv;
    auto* patches = static_cast<BEZPATCH*>(std::calloc(count, sizeof(BEZPATCH)));
    if (!patches)
        throw std::bad_alloc();
    std::vector<SsCONTROL*> nets(count);
    for (int i = 0; i < count; ++i) {
        // The index of a root is its place in the array, column plus row times su. patch_neighbour
        // takes it apart again in the same way.
        patches[i].root = subnode_new(nullptr, static_cast<short>(i), ku * kv);
        if (!patches[i].root) {
            FreeBezpatches(patches, count);
            throw std::bad_alloc();
        }
        // The kernel writes through these pointers straight into the nets of the roots, so no copy
        // is needed.
        nets[i] = patches[i].root->net;
    }
    bsp_sftobez1(s, su, sv, mu.data(), mv.data(), nets.data());
    for (int j = 0; j < sv; ++j)
        for (int i = 0; i < su; ++i) {
            BEZPATCH& p = patches[i + j * su];
            p.umin = uc[i];
            p.umax = uc[i + 1];
            p.vmin = vc[j];
            p.vmax = vc[j + 1];
            *p.root->box = minmax_box3d(ku * kv, p.root->net);
        }
    *cu = su;
    *cv = sv;
    return patches;
}

} // namespace

BEZPATCH* BezierPatches(const SURFACE* s, int* cu, int* cv) {
    return detail::Guarded("bsp_xintsfsf", static_cast<BEZPATCH*>(nullptr),
                           [&] { return BezierPatchesBody(s, cu, cv); });
}

short bsp_xintsfsf_pairs(const SURFACE* s1, const SURFACE* s2, BEZPATCH** p1, BEZPATCH** p2,
                         int* cu1, int* cv1, int* cu2, int* cv2, int* split1, int* split2, int* ku1,
                         int* kv1, int* ku2, int* kv2, PATCHPAIR** pairs, short hold1,
                         short hold2) {
    return detail::Guarded("bsp_xintsfsf_pairs", static_cast<short>(0), [&] {
        return PairsBody(s1, s2, p1, p2, cu1, cv1, cu2, cv2, split1, split2, ku1, kv1, ku2, kv2,
                         pairs, hold1, hold2);
    });
}

// Valid for nodes split at the middle, as Quarter does, and for the patch array the node belongs
// to. A split of 0 halves both directions, 1 halves u alone and 2 halves v alone.
void node_param_rect(const SUBNODE* node, const BEZPATCH* patches, int split, double* umin,
                     double* umax, double* vmin, double* vmax) {
    std::vector<int> path;
    const SUBNODE* n = node;
    for (; n->parent; n = n->parent)
        path.push_back(n->index);
    const BEZPATCH& p = patches[n->index];
    double u0 = p.umin, u1 = p.umax, v0 = p.vmin, v1 = p.vmax;
    // The path was gathered from the node upwards, so it is replayed backwards, from the patch
    // down. On a patch 0 to 1 in both directions, quadrant 1 and then quadrant 2 give u 0.5 to
    // 0.75 and v 0.25 to 0.5.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const int q = *it;
        const bool splitU = split != 2, splitV = split != 1;
        const bool upperU = split == 0 ? (q & 1) != 0 : q == 1;
        const bool upperV = split == 0 ? (q & 2) != 0 : q == 1;
        if (splitU) {
            const double m = 0.5 * (u0 + u1);
            (upperU ? u0 : u1) = m;
        }
        if (splitV) {
            const double m = 0.5 * (v0 + v1);
            (upperV ? v0 : v1) = m;
        }
    }
    *umin = u0, *umax = u1, *vmin = v0, *vmax = v1;
}

int quadrant_of(const SUBNODE* node) {
    if (!node || !node->parent)
        return 4;
    // Compares the child pointers instead of trusting index. The value 4 stands for a root or a
    // node its parent does not list.
    for (int q = 0; q < 4; ++q)
        if (node->parent->child[q] == node)
            return q;
    return 4;
}

// Takes a root node. Directions 0 to 3 are the sides, 4 to 7 the corners: low u low v, high u low
// v, low u high v, high u high v.
SUBNODE* patch_neighbour(const SUBNODE* root, int dir, const BEZPATCH* patches, int cu, int cv) {
    if (!root || dir < 0 || dir > 7 || cu < 1)
        return nullptr;
    const int index = root->index, c = index % cu, r = index / cu;
    const bool lowU = dir == 0 || dir == 4 || dir == 6, highU = dir == 1 || dir == 5 || dir == 7;
    const bool lowV = dir == 2 || dir == 4 || dir == 5, highV = dir == 3 || dir == 6 || dir == 7;
    // Without this test a step to the left from column 0 would land at the end of the row before.
    // Inside the grid, with cu = 3, patch 4 and direction 6 lead to 4 + 2 = 6, which is column 0
    // of row 2.
    if ((lowU && c == 0) || (highU && c == cu - 1) || (lowV && r == 0) || (highV && r == cv - 1))
        return nullptr;
    const int step[8] = {-1, 1, -cu, cu, -cu - 1, -cu + 1, cu - 1, cu + 1};
    return patches[index + step[dir]].root;
}

SUBNODE* edge_neighbour(const SUBNODE* node, int d, const BEZPATCH* patches, int cu, int cv) {
    if (!node || d < 0 || d > 3)
        return nullptr;
    if (!node->parent)
        return patch_neighbour(node, d, patches, cu, cv);
    const int q = node->index;
    // If the node touches side d of its parent, the neighbour lies under the parent's own
    // neighbour, found by recursion; otherwise it is a sibling. Quadrant 0 towards side 1 gives
    // sibling 1, while quadrant 1 goes through the parent.
    SUBNODE* P =
        TouchesSide(q, d) ? edge_neighbour(node->parent, d, patches, cu, cv) : node->parent;
    // A neighbour that is not split is returned as it is, so the result may be larger than the
    // node. Null means the border of the surface.
    if (!HasChildren(P))
        return P;
    return P->child[Mirror(q, d)];
}

SUBNODE* corner_neighbour(const SUBNODE* node, int c, const BEZPATCH* patches, int cu, int cv) {
    if (!node || c < 0 || c > 3)
        return nullptr;
    if (!node->parent)
        return patch_neighbour(node, c + 4, patches, cu, cv);
    const int q = node->index;
    // Corner numbers use the same two bits as quadrants. Quadrant 0 has its corner 3 in the middle
    // of the parent, where sibling 3 lies opposite.
    if (q == 3 - c)
        return node->parent->child[c];
    if (q == c)
        return corner_neighbour(node->parent, c, patches, cu, cv);
    // The corner lies on one edge of the parent.
    int e = 0;
    // Node and corner share one half of the parent, which tells the edge: quadrant 0 and corner 1
    // are both in the low v half, so e = 2. The default covers quadrants 2 and 3, which share the
    // high v edge.
    switch (q * 4 + c) {
    case 0 * 4 + 1:
    case 1 * 4 + 0:
        e = 2;
        break;
    case 0 * 4 + 2:
    case 2 * 4 + 0:
        e = 0;
        break;
    case 1 * 4 + 3:
    case 3 * 4 + 1:
        e = 1;
        break;
    default:
        e = 3;
        break;
    }
    SUBNODE* R = edge_neighbour(node->parent, e, patches, cu, cv);
    // A neighbour that was never split touches the corner itself.
    if (!R || !HasChildren(R))
        return R;
    // The child opposite corner c across edge e touches the corner: for quadrant 0, c = 1 and e =
    // 2 it is child 3 of the neighbour.
    return R->child[Mirror(c, e)];
}

SUBNODE* corner_neighbour_leaf(const SUBNODE* node, int c, const BEZPATCH* patches, int cu,
                               int cv) {
    SUBNODE* n = corner_neighbour(node, c, patches, cu, cv);
    // The neighbour meets the node at its own opposite corner, so the descent heads for 3 - c:
    // beyond corner 3 the smallest piece is found by taking child 0 each time.
    return n ? descend_leaf(n, 3 - c) : nullptr;
}

SUBNODE* descend_leaf(SUBNODE* node, int q) {
    if (q < 0 || q > 3)
        return node;
    // Stops at the first node without a child q. A quadrant out of range returns the starting node
    // unchanged.
    while (node && node->child[q])
        node = node->child[q];
    return node;
}

} // namespace pncurves

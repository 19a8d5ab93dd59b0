#pragma once
// Surfaces cut into their Bezier patches, each the root of a quadtree of
// ever smaller pieces; the pairs of pieces of two surfaces whose net boxes
// overlap; and the queries the intersection tracer asks of the trees (a
// node's parameter rectangle, its neighbours across edges and corners,
// within its patch or across the patch border).
//
// Quadrants: bit 0 the u half (0 lower), bit 1 the v half. Directions: 0
// lower u, 1 upper u, 2 lower v, 3 upper v; corners 4 (lower u, lower v), 5
// (upper u, lower v), 6 (lower u, upper v), 7 (upper u, upper v).
#include "pncurves/records.h"

namespace pncurves {

struct SUBNODE {
    SUBNODE* parent;   // null at a patch root
    SUBNODE* child[4]; // by quadrant (by half: 0, 1); null until split
    short index;       // a root's patch index, a child's quadrant
    SsCONTROL* net;    // ku * kv points, row by row; null once released
    BOX* box;
    int split;
    int paired;
};

struct BEZPATCH {
    SUBNODE* root;
    double umin, umax;
    double vmin, vmax;
};

struct PATCHPAIR {
    SUBNODE* a; // piece of the first surface
    SUBNODE* b; // piece of the second surface
    int uses;
    PATCHPAIR* next;
};

// Patches of one surface are bounded by the 16-bit index.
constexpr int BSP_MAX_PATCHES = 32767;

// 2 when the net lies within tol of the plane of its corners, else 1.
PNCURVES_EXPORT short bsp_net_flatness(int nu, int nv, const SsCONTROL* net, double tol);

// A new node (malloc) with a net of count points and a box, neither filled;
// null when memory runs out.
PNCURVES_EXPORT SUBNODE* subnode_new(SUBNODE* parent, short index, int count);
// The node, its children, their nets and boxes freed (null allowed).
PNCURVES_EXPORT void FreeSubnodeTree(SUBNODE* node);
// Every root's tree and the array itself (null allowed).
PNCURVES_EXPORT void FreeBezpatches(BEZPATCH* patches, int count);
PNCURVES_EXPORT void FreePatchPairs(PATCHPAIR* list);

// The Bezier patches of s (cu * cv of them, u fastest), each a root node
// with its net and box: the array (malloc), or null with one line
// "> Error : ..." when the surface cannot be evaluated, has more patches
// than the index holds, or memory runs out.
PNCURVES_EXPORT BEZPATCH* BezierPatches(const SURFACE* s, int* cu, int* cv);

// Both surfaces cut into patch trees and their overlapping pieces paired
// over four passes of quadrisection (a held surface is never split): 1 when
// a pair results, else 0. The arrays and the pair list belong to the
// caller (FreeBezpatches, FreePatchPairs), also when the result is 0.
PNCURVES_EXPORT short bsp_xintsfsf_pairs(const SURFACE* s1, const SURFACE* s2, BEZPATCH** p1,
                                         BEZPATCH** p2, int* cu1, int* cv1, int* cu2, int* cv2,
                                         int* split1, int* split2, int* ku1, int* kv1, int* ku2,
                                         int* kv2, PATCHPAIR** pairs, short hold1, short hold2);

// Tree queries ---------------------------------------------------------------

// The node's parameter rectangle: its patch's, halved on the way down
// (split kind 0 quarters, 1 halves in u, 2 halves in v).
PNCURVES_EXPORT void node_param_rect(const SUBNODE* node, const BEZPATCH* patches, int split,
                                     double* umin, double* umax, double* vmin, double* vmax);
// The node's slot among its parent's children, 4 when none.
PNCURVES_EXPORT int quadrant_of(const SUBNODE* node);
PNCURVES_EXPORT SUBNODE* patch_neighbour(const SUBNODE* root, int dir, const BEZPATCH* patches,
                                         int cu, int cv);
// The neighbour across edge d of equal or greater size, or null.
PNCURVES_EXPORT SUBNODE* edge_neighbour(const SUBNODE* node, int d, const BEZPATCH* patches, int cu,
                                        int cv);
// The neighbour across corner c (0 .. 3), or null; the _leaf form descends
// to the leaf that touches the corner.
PNCURVES_EXPORT SUBNODE* corner_neighbour(const SUBNODE* node, int c, const BEZPATCH* patches,
                                          int cu, int cv);
PNCURVES_EXPORT SUBNODE* corner_neighbour_leaf(const SUBNODE* node, int c, const BEZPATCH* patches,
                                               int cu, int cv);
// Down the child in quadrant q while there are children.
PNCURVES_EXPORT SUBNODE* descend_leaf(SUBNODE* node, int q);

} // namespace pncurves

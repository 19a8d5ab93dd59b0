#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tessaline/VcAvlTree.h"
#include "tessaline/VcFin.h"
#include "tessaline/VcTriangle.h"
#include "tessaline/VcVtx.h"

namespace {
VcVtx At(double x, double y, double z) {
    VcPoint3D p(x, y, z);
    return VcVtx(p);
}

// Height of the subtree, checking order, parent links and balances on the way.
int CheckSubtree(VcAvlTree<VcVtx>::Node* n, VcAvlTree<VcVtx>::Node* parent) {
    if (!n)
        return 0;
    EXPECT_EQ(n->parent, parent);
    if (n->left) {
        EXPECT_EQ(n->record->Compare(*n->left->record), 1);
    }
    if (n->right) {
        EXPECT_EQ(n->record->Compare(*n->right->record), -1);
    }
    const int l = CheckSubtree(n->left, n), r = CheckSubtree(n->right, n);
    EXPECT_EQ(n->balance, r - l);
    EXPECT_LE(std::abs(r - l), 1);
    return 1 + std::max(l, r);
}
} // namespace

TEST(MeshRecords, VertexCopiesKeepPositionAndNormalOnly) {
    VcVtx a = At(1, 2, 3);
    a.normal.Set(0, 0, 1);
    a.index = 7;
    VcVtx copy(a);
    EXPECT_EQ(copy.index, 0);
    EXPECT_EQ(copy.position.y, 2.0);
    EXPECT_EQ(copy.normal.z, 1.0);
    VcVtx assigned = At(9, 9, 9);
    assigned.index = 4;
    assigned = a;
    EXPECT_EQ(assigned.index, 4);
    EXPECT_EQ(assigned.position.x, 1.0);
}

TEST(MeshRecords, SnappingCutsTowardZero) {
    struct {
        double in, out;
    } cases[] = {{0.00000019, 0.0000001},
                 {0.00000011, 0.0000001},
                 {-0.00000019, -0.0000001},
                 {2.5, 2.5},
                 {-3.0, -3.0},
                 {12.34567891, 12.3456789}};
    for (const auto& c : cases)
        EXPECT_NEAR(VcVtx::SnapToGrid(c.in), c.out, 1e-15) << c.in;
}

TEST(MeshRecords, VertexOrderIsByGridCell) {
    VcVtx a = At(0.5, 1, 1), b = At(0.50000001, 1, 1), c = At(0.5000003, 0, 0);
    EXPECT_EQ(a.Compare(b), 0); // one cell
    EXPECT_EQ(a.Compare(c), -1);
    EXPECT_EQ(c.Compare(a), 1);
    VcVtx d = At(0.5, 1, 2);
    EXPECT_EQ(a.Compare(d), -1);

    // Not-a-number sorts after every number and meets another not-a-number,
    // so the order stays total.
    VcVtx nan1 = At(std::nan(""), 0, 0), nan2 = At(std::nan(""), 0, 0);
    EXPECT_EQ(nan1.Compare(nan2), 0);
    EXPECT_EQ(nan1.Compare(a), 1);
    EXPECT_EQ(a.Compare(nan1), -1);

    VcVtx i1 = At(1, 0, 0), i2 = At(2, 0, 0);
    i1.index = 3;
    i2.index = 5;
    EXPECT_EQ(i1.Compare1(i2), -1);
    EXPECT_EQ(i2.Compare1(i1), 1);
    EXPECT_EQ(i1.Compare1(i1), 0);
    EXPECT_EQ(a.IsSame(&b, 1e-7, 0), 0);
    EXPECT_EQ(a.IsSame(&c, 1e-7, 0), 32768);
}

TEST(MeshRecords, CloseVerticesMergeTheSameInEveryInsertionOrder) {
    // A tolerant order merges a with c or not depending on the order of
    // insertion (b sits between them by x, apart from both by y). Cells
    // give the same vertices in every order.
    std::vector<VcPoint3D> points = {
        {0, 0, 0}, {0.00000005, 1, 0}, {0.00000009, 0, 0}, {0.00000015, 0, 0}, {0, 1, 0}};
    std::vector<int> order = {0, 1, 2, 3, 4};
    int expected = -1;
    do {
        VcAvlTree<VcVtx> tree;
        std::vector<VcVtx*> kept;
        for (int i : order) {
            auto* r = new VcVtx(points[i]);
            if (tree.Insert(r)->inserted)
                kept.push_back(r);
            else
                delete r;
        }
        if (expected < 0)
            expected = tree.Count();
        EXPECT_EQ(tree.Count(), expected);
        for (VcPoint3D& p : points) {
            VcVtx key(p);
            EXPECT_NE(tree.Find(key), nullptr);
        }
        tree.DeleteRecords();
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(expected, 3);
}

TEST(MeshRecords, TreeStaysBalancedAndOrdered) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coord(0, 40);
    VcAvlTree<VcVtx> tree;
    int distinct = 0;
    for (int i = 0; i < 3000; ++i) {
        VcPoint3D p(coord(random), coord(random), i % 3);
        auto* r = new VcVtx(p);
        auto* node = tree.Insert(r);
        if (node->inserted) {
            r->index = distinct++;
        } else {
            EXPECT_NE(node->record, r);
            delete r;
        }
    }
    EXPECT_EQ(tree.Count(), distinct);
    CheckSubtree(tree.root, nullptr);
    // In-order walk: ascending, every node once.
    int walked = 0;
    VcVtx* previous = nullptr;
    for (auto* n = tree.First(); n; n = tree.Next(n), ++walked) {
        if (previous) {
            EXPECT_EQ(previous->Compare(*n->record), -1);
        }
        previous = n->record;
    }
    EXPECT_EQ(walked, distinct);
    tree.DeleteRecords();
}

TEST(MeshRecords, RotationsWithoutTheNeededChildDoNothing) {
    VcAvlTree<VcVtx>::Node lone;
    EXPECT_FALSE(VcAvlTree<VcVtx>::RotateRight(&lone));
    EXPECT_FALSE(VcAvlTree<VcVtx>::RotateLeft(&lone));
    EXPECT_FALSE(VcAvlTree<VcVtx>::RotateLeftRight(&lone));
    EXPECT_FALSE(VcAvlTree<VcVtx>::RotateRightLeft(&lone));
}

TEST(MeshRecords, TriangleAndFinComparisons) {
    VcTriangle t1, t2;
    t1.number = 1;
    t2.number = 2;
    EXPECT_EQ(t1.Compare(t2), -1);
    EXPECT_EQ(t2.Compare(t1), 1);
    EXPECT_EQ(t1.Compare(t1), 0);
    EXPECT_EQ(t1.Compare1(t1), -1);
    EXPECT_EQ(t2.Compare1(t1), 1);
    EXPECT_EQ(t1.state, 0);

    VcFin f, g;
    EXPECT_EQ(f.lowIndex, -1);
    EXPECT_EQ(f.backwardTriangle, -1);
    f.lowIndex = 1;
    f.highIndex = 4;
    g.lowIndex = 1;
    g.highIndex = 5;
    EXPECT_EQ(f.Compare(f), -1);
    EXPECT_EQ(f.Compare1(f), 0);
    EXPECT_EQ(g.Compare(f), 1);
    EXPECT_EQ(f < g, 1);
    EXPECT_EQ(f == g, 0);

    VcTriangleByFin a, b;
    a.key = 3;
    b.key = 5;
    EXPECT_EQ(a.Compare(b), -1);
    EXPECT_EQ(b.Compare1(a), 1);
    EXPECT_EQ(a.Compare1(a), 0);

    f.setData(VcPoint3D(1, 1, 1), VcPoint3D(1, 4, 5));
    EXPECT_DOUBLE_EQ(f.length, 5.0);
    EXPECT_DOUBLE_EQ(f.direction.y, 0.6);
    f.setData(VcPoint3D(1, 1, 1), VcPoint3D(1, 1, 1));
    EXPECT_EQ(f.length, 0.0);
    EXPECT_EQ(f.direction.x, 0.0);
}

TEST(MeshRecords, FinSortsPairEdgesAndRestoreIds) {
    // Fins of a tetrahedron, in triangle order.
    const int tri[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};
    std::vector<VcFin> fins(12);
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 3; ++k) {
            const int a = tri[t][k], b = tri[t][(k + 1) % 3];
            VcFin& f = fins[3 * t + k];
            f.lowIndex = std::min(a, b);
            f.highIndex = std::max(a, b);
            (a < b ? f.forwardTriangle : f.backwardTriangle) = t;
            f.direction.Set(a, b, 0);
            f.id = 3 * t + k;
        }
    VcFin::quickSortFin(0, 11, fins.data());
    for (int i = 0; i < 12; i += 2) {
        ASSERT_EQ(fins[i] == fins[i + 1], 1);
        // One half runs the edge up, the other down.
        EXPECT_NE(fins[i].forwardTriangle >= 0, fins[i + 1].forwardTriangle >= 0);
        EXPECT_NE(fins[i].backwardTriangle >= 0, fins[i + 1].backwardTriangle >= 0);
        if (i + 2 < 12) {
            EXPECT_EQ(fins[i + 1] < fins[i + 2], 1);
        }
    }
    VcFin::quickSortFinById(0, 11, fins.data());
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(fins[i].id, i);
        const int t = i / 3, k = i % 3;
        EXPECT_EQ(fins[i].direction.x, tri[t][k]); // the data moved with the fin
    }

    // A single fin and an empty range are left alone; two fins come out ascending.
    std::vector<VcFin> two(2);
    two[0].lowIndex = 5;
    two[1].lowIndex = 2;
    VcFin::quickSortFin(1, 1, two.data());
    VcFin::quickSortFin(1, 0, two.data());
    EXPECT_EQ(two[0].lowIndex, 5);
    VcFin::quickSortFin(0, 1, two.data());
    EXPECT_EQ(two[0].lowIndex, 2);
    VcFin::quickSortFin(0, 1, two.data());
    EXPECT_EQ(two[0].lowIndex, 2);
}

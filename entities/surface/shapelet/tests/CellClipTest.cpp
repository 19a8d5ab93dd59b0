#include <gtest/gtest.h>

#include "WorkCellUV.h"
#include "TestSupport.h"

namespace {

WorkCellUV UnitCell() {
    return WorkCellUV(0, 1, 1, 0);
}

} // namespace

TEST(WorkCellUV, ZonesRunCounterClockwiseFromTheRight) {
    const WorkCellUV cell = UnitCell();
    struct Case {
        Pt p;
        int zone;
    };
    const Case cases[] = {
        {{0.5, 0.5}, 0},
        {{1.0000005, -0.0000005}, 0}, // the 1e-6 band counts as inside
        {{2, 0.5}, 1},
        {{2, 2}, 2},
        {{0.5, 2}, 3},
        {{-1, 2}, 4},
        {{-1, 0.5}, 5},
        {{-1, -1}, 6},
        {{0.5, -1}, 7},
        {{2, -1}, 8},
        {{1.000002, 1}, 1},
        {{1, 1.000002}, 3},
        {{1.000002, 1.000002}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cell.getZone(WorkPointUV(c.p[0], c.p[1])), c.zone) << c.p[0] << ", " << c.p[1];
        EXPECT_EQ(cell.contains(WorkPointUV(c.p[0], c.p[1])), c.zone == 0);
    }
    EXPECT_TRUE(cell.isOnEdgeLine(WorkPointUV(5, 1)));
    EXPECT_TRUE(cell.isOnEdgeLine(WorkPointUV(0.0000005, -3)));
    EXPECT_FALSE(cell.isOnEdgeLine(WorkPointUV(0.5, 0.5)));
}

// Every way a segment can meet the unit cell: both ends inside, leaving,
// entering, and every pair of outside zones, with the runs along edge lines.
TEST(WorkCellUV, ClipSegment) {
    const WorkCellUV cell = UnitCell();
    struct Case {
        Pt a, b;
        int result;
        Pt out1, out2;
    };
    const Case cases[] = {
        // Inside, and leaving the cell.
        {{0.5, 0.5}, {0.7, 0.2}, 1, {}, {}},
        {{0.5, 0.5}, {0.5, 1.0000005}, 1, {}, {}},
        {{0.5, 0.5}, {2, 0.5}, 2, {1, 0.5}, {}},
        {{1, 0.5}, {2, 0.5}, 0, {}, {}},
        {{0.5, 0.5}, {2, 3}, 2, {0.8, 1}, {}},
        {{0.5, 0.5}, {0.5, 2}, 2, {0.5, 1}, {}},
        {{0.5, 1}, {0.5, 2}, 0, {}, {}},
        {{0.5, 0.5}, {0.5, -2}, 2, {0.5, 0}, {}},
        {{0.5, 0}, {0.5, -2}, 0, {}, {}},
        {{0.5, 0.5}, {2, -2}, 2, {0.8, 0}, {}},
        {{0.5, 1}, {2, 2}, 0, {}, {}},
        {{0.5, 0.5}, {-1, 1.25}, 2, {0, 0.75}, {}},
        {{0, 0.5}, {-1, 1.25}, 0, {}, {}},
        {{0.5, 0}, {-1, -1}, 0, {}, {}},
        // Entering it.
        {{-1, 0.5}, {0.5, 0.5}, 3, {0, 0.5}, {}},
        {{0.5, 2}, {0.5, 0.5}, 3, {0.5, 1}, {}},
        {{0.5, 2}, {0.5, 1}, 0, {}, {}},
        {{2, -2}, {0.5, 0.5}, 3, {0.8, 0}, {}},
        {{2, 0.5}, {1, 0.5}, 0, {}, {}},
        // Both ends outside, zone pair by zone pair.
        {{1.5, 0.25}, {0.25, 1.5}, 4, {1, 0.75}, {0.75, 1}},         // 1 to 3
        {{1.5, 0.75}, {0.25, -0.5}, 4, {1, 0.25}, {0.75, 0}},        // 1 to 7
        {{1.5, 0.25}, {-0.5, 1.5}, 4, {1, 0.5625}, {0.3, 1}},        // 1 to 4
        {{2, 0.5}, {-1, 0.5}, 4, {1, 0.5}, {0, 0.5}},                // 1 to 5
        {{1.5, 0.75}, {-0.5, -0.5}, 4, {1, 0.4375}, {0.3, 0}},       // 1 to 6
        {{2, 0.9}, {0.5, 2}, 0, {}, {}},                             // 1 to 3, above
        {{2, 0.5}, {2, 2}, 0, {}, {}},                               // 1 with 2
        {{1.5, 1.5}, {-0.5, 0.5}, 4, {0.5, 1}, {0, 0.75}},           // 2 to 5
        {{1.5, 1.5}, {-0.5, 1}, 0, {}, {}},                          // 2 to 5, above
        {{2, 2}, {-1, -1}, 4, {1, 1}, {0, 0}},                       // 2 to 6
        {{1.5, 1.25}, {-0.5, -0.75}, 4, {1, 0.75}, {0.25, 0}},       // 2 to 6
        {{1.25, 1.5}, {0.5, -0.75}, 4, {1, 0.75}, {0.75, 0}},        // 2 to 7
        {{2, 2}, {0.5, 2}, 0, {}, {}},                               // 2 with 3
        {{0.25, 1.5}, {1.5, 0.25}, 4, {0.75, 1}, {1, 0.75}},         // 3 to 1
        {{0.75, 1.5}, {-0.5, 0.25}, 4, {0.25, 1}, {0, 0.75}},        // 3 to 5
        {{0.75, 1.5}, {-1, -0.25}, 4, {0.25, 1}, {0, 0.75}},         // 3 to 6
        {{0.5, 3}, {0.5, -2}, 4, {0.5, 1}, {0.5, 0}},                // 3 to 7
        {{0.25, 1.5}, {2, -0.25}, 4, {0.75, 1}, {1, 0.75}},          // 3 to 8
        {{-0.5, 1.5}, {1.5, 0.5}, 4, {0.5, 1}, {1, 0.75}},           // 4 to 1
        {{-0.5, 1.1}, {1.5, 0.1}, 4, {0, 0.85}, {1, 0.35}},          // 4 to 1, by the left
        {{-0.5, 1.5}, {0.5, -0.5}, 4, {0, 0.5}, {0.25, 0}},          // 4 to 7
        {{-0.25, 1.5}, {1.5, -0.25}, 4, {0.25, 1}, {1, 0.25}},       // 4 to 8
        {{-0.5, 1.5}, {1.5, -0.5}, 4, {0, 1}, {1, 0}},               // 4 to 8, corner to corner
        {{-0.25, 0.5}, {0.75, 1.5}, 4, {0, 0.75}, {0.25, 1}},        // 5 to 3
        {{-0.25, 0.5}, {0.75, -0.5}, 4, {0, 0.25}, {0.25, 0}},       // 5 to 7
        {{-1, 0.5}, {2, 0.5}, 4, {0, 0.5}, {1, 0.5}},                // 5 to 1
        {{-0.5, 0.75}, {1.5, -0.5}, 4, {0, 0.4375}, {0.7, 0}},       // 5 to 8
        {{-0.5, 0.25}, {1.5, 1.5}, 4, {0, 0.5625}, {0.7, 1}},        // 5 to 2
        {{-0.5, 0.5}, {-2, 2}, 0, {}, {}},                           // 5 with 4
        {{-0.5, -0.5}, {1.5, 0.5}, 4, {0.5, 0}, {1, 0.25}},          // 6 to 1
        {{-0.5, -0.1}, {1.5, 0.9}, 4, {0, 0.15}, {1, 0.65}},         // 6 to 1, by the left
        {{-0.2, -0.6}, {1.3, 2.4}, 4, {0.1, 0}, {0.6, 1}},           // 6 to 2
        {{-0.5, -0.5}, {0.5, 1.5}, 4, {0, 0.5}, {0.25, 1}},          // 6 to 3
        {{-1, -1}, {-2, 0.5}, 0, {}, {}},                            // 6 with 5
        {{0.25, -0.5}, {1.5, 0.75}, 4, {0.75, 0}, {1, 0.25}},        // 7 to 1
        {{0.75, -0.5}, {-0.5, 0.75}, 4, {0.25, 0}, {0, 0.25}},       // 7 to 5
        {{0.25, -0.5}, {1.75, 1.5}, 4, {0.625, 0}, {1, 0.5}},        // 7 to 2
        {{0.5, -1}, {0.5, 2}, 4, {0.5, 0}, {0.5, 1}},                // 7 to 3
        {{0.75, -0.5}, {-0.75, 1.5}, 4, {0.375, 0}, {0, 0.5}},       // 7 to 4
        {{0.5, -1}, {2, -1}, 0, {}, {}},                             // 7 with 8
        {{1.5, -0.5}, {0.5, 1.5}, 4, {1, 0.5}, {0.75, 1}},           // 8 to 3
        {{1.5, -3}, {0.5, 2}, 4, {0.9, 0}, {0.7, 1}},                // 8 to 3, by the bottom
        {{1.25, -0.5}, {-0.5, 1.25}, 4, {0.75, 0}, {0, 0.75}},       // 8 to 4
        {{1.5, -0.25}, {-0.5, 0.5}, 4, {5.0 / 6.0, 0}, {0, 0.3125}}, // 8 to 5
        {{2, -1}, {2, 0.5}, 0, {}, {}},                              // 8 with 1
        // Crossings that only touch a corner or pass beside the cell.
        {{3, 0.5}, {0.5, 3}, 0, {}, {}},
        {{2, -1}, {0.5, 2}, 0, {}, {}},
        {{-0.5, -3}, {3, 0.5}, 0, {}, {}},
        {{1.5, -1}, {0, 2}, 4, {1, 0}, {0.5, 1}},
        {{-0.5, 1.5}, {2, 0.25}, 4, {0.5, 1}, {1, 0.75}},
        {{-0.5, -0.5}, {2, 0.75}, 4, {0.5, 0}, {1, 0.25}},
        {{-0.5, 0.25}, {1.5, 2.25}, 4, {0, 0.75}, {0.25, 1}},
        // Runs along an edge line take the whole edge in the direction of travel.
        {{2, 0}, {-1, 0}, 4, {1, 0}, {0, 0}},
        {{2, 1}, {-1, 1}, 4, {1, 1}, {0, 1}},
        {{-1, 0}, {2, 0}, 4, {0, 0}, {1, 0}},
        {{-1, 1}, {2, 1}, 4, {0, 1}, {1, 1}},
        {{0, 3}, {0, -2}, 4, {0, 1}, {0, 0}},
        {{1, 3}, {1, -2}, 4, {1, 1}, {1, 0}},
        {{0, -2}, {0, 3}, 0, {}, {}},
        // Up the right edge is counter-clockwise round the cell: a face to
        // its left fills the cell, so the run is kept.
        {{1, -2}, {1, 3}, 4, {1, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        WorkPointUV out1(-99, -99), out2(-99, -99);
        const int r =
            cell.clipSegment(WorkPointUV(c.a[0], c.a[1]), WorkPointUV(c.b[0], c.b[1]), out1, out2);
        SCOPED_TRACE(testing::Message() << "(" << c.a[0] << ", " << c.a[1] << ") to (" << c.b[0]
                                        << ", " << c.b[1] << ")");
        EXPECT_EQ(r, c.result);
        if (r != c.result || r < 2)
            continue;
        EXPECT_NEAR(out1.u, c.out1[0], 1e-12);
        EXPECT_NEAR(out1.v, c.out1[1], 1e-12);
        if (r == 4) {
            EXPECT_NEAR(out2.u, c.out2[0], 1e-12);
            EXPECT_NEAR(out2.v, c.out2[1], 1e-12);
        }
    }
}

TEST(WorkCellUV, ClipLoopsCutsLoopsIntoPieces) {
    struct Case {
        const char* what;
        Ring loop;
        std::vector<Ring> pieces;
    };
    const Case cases[] = {
        {"inside", Rect(0.2, 0.2, 0.8, 0.8), {Rect(0.2, 0.2, 0.8, 0.8)}},
        {"around", Rect(-1, -1, 2, 2), {}},
        {"corner out",
         {{0.5, 0.5}, {2, 0.5}, {2, 2}, {0.5, 2}, {0.5, 0.5}},
         {{{0.5, 0.5}, {1, 0.5}}, {{0.5, 1}, {0.5, 0.5}}}},
        {"across", {{-1, 0.5}, {2, 0.5}, {2, 3}, {-1, 3}, {-1, 0.5}}, {{{0, 0.5}, {1, 0.5}}}},
        {"along bottom", {{2, 0}, {-1, 0}, {-1, -1}, {2, -1}, {2, 0}}, {{{1, 0}, {0, 0}}}},
        {"down the left edge",
         {{0, 0.7}, {0, 0.2}, {-1, 0.2}, {-1, 0.7}, {0, 0.7}},
         {{{0, 0.7}, {0, 0.2}}}},
        {"up the left edge", {{0, 0.2}, {0, 0.7}, {-1, 0.7}, {-1, 0.2}, {0, 0.2}}, {}},
        {"in and out twice",
         {{-1, 0.2}, {2, 0.2}, {2, 0.4}, {-1, 0.4}, {-1, 0.6}, {2, 0.6}, {2, 0.8}, {-1, 0.8}},
         {{{0, 0.2}, {1, 0.2}}, {{1, 0.4}, {0, 0.4}}, {{0, 0.6}, {1, 0.6}}, {{1, 0.8}, {0, 0.8}}}},
        {"vertex inside",
         {{-1, 0.5}, {0.5, 0.5}, {0.5, -1}, {-1, -1}, {-1, 0.5}},
         {{{0, 0.5}, {0.5, 0.5}, {0.5, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkCellUV cell = UnitCell();
        VcSObjList loops;
        loops.setAutoDelete(1);
        loops.add(UVLine(c.loop), false);
        cell.clipLoops(&loops);
        EXPECT_EQ(Rings(cell.pieces), c.pieces);
        cell.clipLoops(&loops);
        EXPECT_EQ(Rings(cell.pieces), c.pieces) << "a second clip rebuilds the pieces";
    }
}

TEST(WorkCellUV, EdgePiecesAgainstTheCellSense) {
    const WorkCellUV cell = UnitCell();
    struct Case {
        Pt a, b;
        bool clockwise;
    };
    const Case cases[] = {
        {{0, 0.2}, {0, 0.7}, true},  {{0, 0.7}, {0, 0.2}, false}, {{1, 0.7}, {1, 0.2}, true},
        {{1, 0.2}, {1, 0.7}, false}, {{0.7, 0}, {0.2, 0}, true},  {{0.2, 0}, {0.7, 0}, false},
        {{0.2, 1}, {0.7, 1}, true},  {{0.7, 1}, {0.2, 1}, false}, {{0.2, 0.5}, {0.7, 0.5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            cell.isClockwiseEdgePiece(WorkPointUV(c.a[0], c.a[1]), WorkPointUV(c.b[0], c.b[1])),
            c.clockwise);
}

TEST(WorkCellUV, OutlineRunsCounterClockwiseFromTopLeft) {
    WorkCellUV cell(1, 3, 5, 2);
    cell.addOutline();
    ASSERT_EQ(cell.boundaries.size(), 1);
    const Ring expected = {{1, 5}, {1, 2}, {3, 2}, {3, 5}, {1, 5}};
    EXPECT_EQ(Points(*static_cast<WorkPolylineUV*>(cell.boundaries.firstElement())), expected);
}

#include <gtest/gtest.h>

#include "WorkTriangulator.h"
#include "TestSupport.h"

namespace {

void AddPiece(WorkCellUV& cell, const Ring& r) {
    cell.pieces.add(UVLine(r), false);
}

} // namespace

TEST(WorkTriangulator, WalkDistanceAlongTheOutline) {
    FlatFacetter plane = FlatFacetter::Plane();
    WorkTriangulator engine(&plane);
    WorkCellUV cell(0, 1, 1, 0);
    struct Case {
        Pt a, b;
        double distance;
        short code;
    };
    const Case cases[] = {
        {{0, 0.5}, {0.5, 0}, 1.0, 1},
        {{0, 0.5}, {0, 0.2}, 0.3, 0},
        {{0, 0.5}, {0, 0.8}, 3.7, 4},
        {{0.5, 0.5}, {0.5, 0.50005}, 0.00005, 0},
        {{0.5, 0.5}, {0.9, 0.9}, 10000000.0, 0},
        {{0, 0.5}, {0.5, 0.5}, 1000000.0, 0},
        {{0.3, 0.3}, {0.3, 0.3}, 0.0, 0},
        {{0, 0.5}, {1, 0.5}, 2.0, 2},
        {{0, 0.5}, {0.5, 1}, 3.0, 3},
        {{0.5, 0}, {1, 0.5}, 1.0, 5},
        {{0.5, 0}, {0.5, 1}, 2.0, 6},
        {{0.5, 0}, {0, 0.5}, 3.0, 7},
        {{0.5, 0}, {0.2, 0}, 3.7, 8},
        {{1, 0.5}, {0.5, 1}, 1.0, 9},
        {{1, 0.5}, {0, 0.5}, 2.0, 10},
        {{1, 0.5}, {0.5, 0}, 3.0, 11},
        {{1, 0.5}, {1, 0.2}, 3.7, 12},
        {{0.5, 1}, {0, 0.5}, 1.0, 13},
        {{0.5, 1}, {0.5, 0}, 2.0, 14},
        {{0.5, 1}, {1, 0.5}, 3.0, 15},
        {{0.5, 1}, {0.8, 1}, 3.7, 16},
        {{0.5, 1}, {0.2, 1}, 0.3, 0},
        // A corner lies on two edges: the walk starts on the first of left,
        // bottom, right, top.
        {{0, 0}, {1, 0.5}, 1.5, 2},
    };
    for (const Case& c : cases) {
        double d = -1;
        const short code = engine.walkDistance(WorkPointUV(c.a[0], c.a[1]),
                                               WorkPointUV(c.b[0], c.b[1]), &cell, &d);
        SCOPED_TRACE(testing::Message() << "(" << c.a[0] << ", " << c.a[1] << ") to (" << c.b[0]
                                        << ", " << c.b[1] << ")");
        EXPECT_NEAR(d, c.distance, 1e-12);
        EXPECT_EQ(code, c.code);
    }
}

TEST(WorkTriangulator, CornerCodes) {
    FlatFacetter plane = FlatFacetter::Plane();
    WorkTriangulator engine(&plane);
    WorkCellUV cell(0, 1, 1, 0);
    const Pt BL{0, 0}, BR{1, 0}, TR{1, 1}, TL{0, 1};
    const Ring expected[17] = {
        {},
        {BL},
        {BL, BR},
        {BL, BR, TR},
        {BL, BR, TR, TL},
        {BR},
        {BR, TR},
        {BR, TR, TL},
        {BR, TR, TL, BL},
        {TR},
        {TR, TL},
        {TR, TL, BL},
        {TR, TL, BL, BR},
        {TL},
        {TL, BL},
        {TL, BL, BR},
        {TL, BL, BR, TR},
    };
    for (short code = -1; code <= 17; ++code) {
        WorkPolylineUV polygon;
        engine.addCorners(&polygon, code, &cell);
        const Ring none;
        EXPECT_EQ(Points(polygon), code >= 0 && code <= 16 ? expected[code] : none) << code;
    }
}

TEST(WorkTriangulator, PiecesJoinAlongTheOutline) {
    FlatFacetter plane = FlatFacetter::Plane();
    WorkTriangulator engine(&plane);
    struct Case {
        const char* what;
        std::vector<Ring> pieces;
        std::vector<Ring> polygons;
    };
    const Case cases[] = {
        {"a run across, closed through BL and BR",
         {{{1, 0.3}, {0.5, 0.35}, {0, 0.4}}},
         {{{1, 0.3}, {0.5, 0.35}, {0, 0.4}, {0, 0}, {1, 0}, {1, 0.3}}}},
        {"a closed loop stays itself", {Rect(0.2, 0.2, 0.8, 0.8)}, {Rect(0.2, 0.2, 0.8, 0.8)}},
        {"two runs of one region",
         {{{0.5, 0}, {0.5, 0.5}, {1, 0.5}}, {{0.5, 1}, {0.5, 0.6}, {0, 0.6}}},
         {{{0.5, 0},
           {0.5, 0.5},
           {1, 0.5},
           {1, 1},
           {0.5, 1},
           {0.5, 0.6},
           {0, 0.6},
           {0, 0},
           {0.5, 0}}}},
        {"two runs, two regions",
         {{{0.4, 0}, {0.2, 0.2}, {0, 0.4}}, {{0.6, 1}, {0.8, 0.8}, {1, 0.6}}},
         {{{0.4, 0}, {0.2, 0.2}, {0, 0.4}, {0, 0}, {0.4, 0}},
          {{0.6, 1}, {0.8, 0.8}, {1, 0.6}, {1, 1}, {0.6, 1}}}},
        {"a loop starting inside the cell is joined at its start",
         {{{0.5, 0.5}, {1, 0.5}}, {{0.5, 1}, {0.5, 0.5}}},
         {{{0.5, 0.5}, {1, 0.5}, {1, 1}, {0.5, 1}, {0.5, 0.5}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkCellUV cell(0, 1, 1, 0);
        for (const Ring& r : c.pieces)
            AddPiece(cell, r);
        engine.makeBoundaries(&cell);
        EXPECT_EQ(Rings(cell.boundaries), c.polygons);
    }
    EXPECT_EQ(engine.unmeshed, 0);
}

// Where loops touch, two exits can reach the same entry first. The links
// are then matched one by one, shortest walk first, so every piece is used
// once and the walk ends.
TEST(WorkTriangulator, SharedSuccessorsAreMatchedIntoCycles) {
    FlatFacetter plane = FlatFacetter::Plane();
    WorkTriangulator engine(&plane);
    WorkCellUV cell(0, 1, 1, 0);
    AddPiece(cell, {{0.2, 0}, {0.3, 0.5}, {0.4, 0}});
    AddPiece(cell, {{0.6, 0}, {0.7, 0.5}, {0.45, 0.0000001}});
    AddPiece(cell, {{0.5, 0}, {0.5, 0.2}, {0.55, 0}});
    engine.makeBoundaries(&cell);
    const std::vector<Ring> expected = {
        {{0.2, 0}, {0.3, 0.5}, {0.4, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0.2, 0}},
        {{0.6, 0}, {0.7, 0.5}, {0.45, 0.0000001}, {0.5, 0}, {0.5, 0.2}, {0.55, 0}, {0.6, 0}},
    };
    EXPECT_EQ(Rings(cell.boundaries), expected);
}

// Many pieces in one cell: the successor tables grow with the cell. Teeth
// walked from right to left each bound a region of their own; walked the
// other way they cut into one region.
TEST(WorkTriangulator, ManyPiecesInOneCell) {
    FlatFacetter plane = FlatFacetter::Plane();
    WorkTriangulator engine(&plane);
    const int teeth = 150;
    for (bool inward : {true, false}) {
        WorkCellUV cell(0, 1, 1, 0);
        for (int k = 0; k < teeth; ++k) {
            double u0 = (k + 0.25) / teeth, u1 = (k + 0.75) / teeth;
            if (inward)
                std::swap(u0, u1);
            AddPiece(cell, {{u0, 0}, {(u0 + u1) / 2, 0.5}, {u1, 0}});
        }
        engine.makeBoundaries(&cell);
        if (inward) {
            EXPECT_EQ(cell.boundaries.size(), teeth);
            for (auto* n = cell.boundaries.head; n; n = n->next)
                EXPECT_EQ(static_cast<WorkPolylineUV*>(n->element)->size(), 4);
        } else {
            ASSERT_EQ(cell.boundaries.size(), 1);
            EXPECT_EQ(static_cast<WorkPolylineUV*>(cell.boundaries.firstElement())->size(),
                      3 * teeth + 5);
        }
    }
    EXPECT_EQ(engine.unmeshed, 0);
}

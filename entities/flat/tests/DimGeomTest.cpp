// The building blocks of dimension line work: arrowheads, the text block
// against a line, positions on a segment, and the set-up functions the
// readers call.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flatwork/FwDimGeom.h"

namespace {

using P = VcPoint2D;

// Calls the dimension geometry functions directly with small hand-worked figures and checks the
// numbers and return codes they give back. Line work is gathered in an FW_DIM_LIST, whose counts
// the arrowhead function advances as it appends to the arrays. Expected lines are held as start
// and end pairs and compared in order, so a reversed line or a changed drawing order fails too.
// The other tests pass plain points, directions and out parameters, and often reuse one output
// variable between calls, so the order of their checks matters.
struct Seg {
    P a, b;
};

void ExpectLines(const FW_DIM_LIST& list, const std::vector<Seg>& want, const char* name) {
    // A wrong count leaves this helper before the loop can index past the end of want, but the
    // calling test still carries on.
    ASSERT_EQ(list.nLines, int(want.size())) << name;
    for (int i = 0; i < list.nLines; ++i) {
        EXPECT_NEAR(list.lines[i].start.x, want[size_t(i)].a.x, 1e-9) << name << " line " << i;
        EXPECT_NEAR(list.lines[i].start.y, want[size_t(i)].a.y, 1e-9) << name << " line " << i;
        EXPECT_NEAR(list.lines[i].end.x, want[size_t(i)].b.x, 1e-9) << name << " line " << i;
        EXPECT_NEAR(list.lines[i].end.y, want[size_t(i)].b.y, 1e-9) << name << " line " << i;
    }
}

TEST(DimGeom, ArrowheadsByKind) {
    // From (0, 0) to the tip (10, 0), 3 long: the sides stand 0.500001 off.
    const double k = 0.166667 * 3, t = 0.5773502692 * 3, r = 1.5 * std::sqrt(0.5);
    struct Case {
        const char* name;
        short kind;
        std::vector<Seg> lines;
        int arcs;
    };
    // The tick is 3 long in all and centred on the tip, so each end lies 1.5 away at 45 degrees,
    // about 1.06 along each axis. The triangle has its point at x = 7 and its base through the
    // tip, with half width 3 * tan(30°), about 1.73. Kinds 0, 6 and -1 must add nothing.
    const std::vector<Case> cases = {
        {"open", 1, {{P(10, 0), P(7, k)}, {P(10, 0), P(7, -k)}}, 0},
        {"tick", 2, {{P(10 + r, r), P(10 - r, -r)}}, 0},
        {"dot", 3, {}, 1},
        {"closed", 4, {{P(7, k), P(7, -k)}, {P(10, 0), P(7, k)}, {P(10, 0), P(7, -k)}}, 0},
        {"triangle", 5, {{P(7, 0), P(10, t)}, {P(10, t), P(10, -t)}, {P(10, -t), P(7, 0)}}, 0},
        {"none", 0, {}, 0},
        {"unknown", 6, {}, 0},
        {"negative", -1, {}, 0},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, because the counts carry on from call to call.
        FW_DIM_LIST list;
        G_DimArrowHead(P(0, 0), P(10, 0), c.kind, 3.0, 7, &list.nLines, &list.nArcs, list.lines,
                       list.arcs);
        ExpectLines(list, c.lines, c.name);
        ASSERT_EQ(list.nArcs, c.arcs) << c.name;
        if (c.arcs) {
            EXPECT_EQ(list.arcs[0].center.x, 10);
            EXPECT_EQ(list.arcs[0].radius, k);
            EXPECT_EQ(list.arcs[0].startAngle, 0);
            EXPECT_EQ(list.arcs[0].endAngle, 360);
            EXPECT_EQ(list.arcs[0].kind, 3);
        }
    }
    // Points only 1e-8 apart give no usable direction, so no lines are added.
    FW_DIM_LIST list;
    G_DimArrowHead(P(4, 4), P(4, 4 + 1e-8), 1, 3.0, 0, &list.nLines, &list.nArcs, list.lines,
                   list.arcs);
    EXPECT_EQ(list.nLines, 0);
}

TEST(DimGeom, ListsNeverOverflow) {
    FW_DIM_LIST list;
    // Thirty closed heads of three lines offer 90 lines; the count must stop exactly at the
    // capacity.
    for (int i = 0; i < 30; ++i)
        G_DimArrowHead(P(0, 0), P(10, 0), 4, 3.0, 0, &list.nLines, &list.nArcs, list.lines,
                       list.arcs);
    EXPECT_EQ(list.nLines, FW_DIM_MAX_LINES);
    for (int i = 0; i < 30; ++i)
        G_DimArrowHead(P(0, 0), P(10, 0), 3, 3.0, 0, &list.nLines, &list.nArcs, list.lines,
                       list.arcs);
    EXPECT_EQ(list.nArcs, FW_DIM_MAX_ARCS);
    // A negative count is refused as well, before it can serve as an index.
    int bad = -1;
    EXPECT_FALSE(G_DimAddLine(P(), P(), &bad, list.lines));
}

TEST(DimGeom, TextBlockAgainstALine) {
    P nearFoot, farFoot;
    // A corner exactly on the line does not cross it.
    const P touching[4] = {P(2, 0), P(6, 0), P(6, 2), P(2, 2)};
    EXPECT_EQ(G_DimTextBoxOnLine(P(0, 0), P(1, 0), touching, &nearFoot, &farFoot), 1);
    EXPECT_EQ(nearFoot.x, 2);
    EXPECT_EQ(farFoot.x, 6);
    // Crossing: the feet are pushed one unit outward.
    const P across[4] = {P(2, -1), P(6, -1), P(6, 1), P(2, 1)};
    // The result 0 reports a crossing. The block spans x = 2 to 6, so the feet move to 1 and 7,
    // still on the line at y = 0.
    EXPECT_EQ(G_DimTextBoxOnLine(P(0, 0), P(1, 0), across, &nearFoot, &farFoot), 0);
    EXPECT_EQ(nearFoot.x, 1);
    EXPECT_EQ(farFoot.x, 7);
    EXPECT_EQ(nearFoot.y, 0);
    // A turned block is projected on the line.
    const P turned[4] = {P(5, 1), P(7, 3), P(6, 4), P(4, 2)};
    // Along the y direction the corners project to 1, 3, 4 and 2, so the feet take the extremes 1
    // and 4.
    EXPECT_EQ(G_DimTextBoxOnLine(P(0, 0), P(0, 1), turned, &nearFoot, &farFoot), 1);
    EXPECT_EQ(nearFoot.y, 1);
    EXPECT_EQ(farFoot.y, 4);
    EXPECT_EQ(farFoot.x, 0);
}

TEST(DimGeom, PositionsAndOffsets) {
    // -1 means before the start, 1 past the end and 0 within, end points included.
    EXPECT_EQ(G_PointOnSegment(P(-1, 0), P(0, 0), P(10, 0)), -1);
    EXPECT_EQ(G_PointOnSegment(P(11, 0), P(0, 0), P(10, 0)), 1);
    EXPECT_EQ(G_PointOnSegment(P(5, 0), P(0, 0), P(10, 0)), 0);
    EXPECT_EQ(G_PointOnSegment(P(0, 0), P(0, 0), P(10, 0)), 0);

    P n;
    double d;
    // The line runs through (0, 5) along x and the measured point is (3, 0), so the normal points
    // up. From (3, 10) it points down, while the distance stays a positive 5.
    EXPECT_EQ(G_DimOffsetOfPoint(P(0, 5), P(1, 0), P(3, 0), &n, &d), 1);
    EXPECT_EQ(n.y, 1);
    EXPECT_EQ(d, 5);
    G_DimOffsetOfPoint(P(0, 5), P(1, 0), P(3, 10), &n, &d);
    EXPECT_EQ(n.y, -1); // always toward the line
    EXPECT_EQ(d, 5);

    const P q = G_RotatePoint45(P(2, 1), P(1, 1));
    EXPECT_NEAR(q.x, 1 + std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(q.y, 1 + std::sqrt(0.5), 1e-15);
}

TEST(DimGeom, DirectionsLengthsAndAngles) {
    P out(9, 9);
    EXPECT_EQ(VgVecInclined(P(), P(0, 0), P(3, 4), 1, &out, 0), 1);
    EXPECT_NEAR(out.x, 0.6, 1e-15);
    // Code 2 keeps only the sign along x, so (-3, 4) gives -1; code 3 does the same along y. With
    // no extent on that axis the result is 0.
    EXPECT_EQ(VgVecInclined(P(), P(0, 0), P(-3, 4), 2, &out, 0), 1);
    EXPECT_EQ(out.x, -1);
    // Marks the output with a value no unit vector has, so a write on the failing call would show.
    out.Set(9, 9);
    EXPECT_EQ(VgVecInclined(P(), P(2, 0), P(2, 4), 2, &out, 0), 0);
    EXPECT_EQ(out.x, 9); // untouched
    EXPECT_EQ(VgVecInclined(P(), P(2, 4), P(7, 4), 3, &out, 0), 0);
    EXPECT_EQ(VgVecInclined(P(), P(2, 4), P(7, 1), 3, &out, 0), 1);
    EXPECT_EQ(out.y, -1);
    // With the last argument 1 the first vector serves as reference: for (0, 2), code 5 gives x =
    // 1, across it, and code 6 gives y = 1, along it.
    EXPECT_EQ(VgVecInclined(P(0, 2), P(), P(), 5, &out, 1), 1);
    EXPECT_EQ(out.x, 1);
    EXPECT_EQ(VgVecInclined(P(0, 2), P(), P(), 6, &out, 1), 1);
    EXPECT_EQ(out.y, 1);
    out.Set(3, 4);
    EXPECT_EQ(VgVecInclined(P(0, 2), P(), P(), 4, &out, 0), 1); // no reference: made unit only
    EXPECT_NEAR(out.x, 0.6, 1e-15);

    double length = -1;
    EXPECT_EQ(VgDimCalLength(P(1, 1), P(1, 1), P(1, 0), &length), 0);
    EXPECT_EQ(length, 0);
    // The length is measured along the given direction and has no sign: (-3, 4) along x gives 3,
    // not 5.
    EXPECT_EQ(VgDimCalLength(P(0, 0), P(-3, 4), P(1, 0), &length), 1);
    EXPECT_EQ(length, 3);
    // An overlong dimension returns 0 yet still stores its length, so callers have to look at the
    // result.
    EXPECT_EQ(VgDimCalLength(P(0, 0), P(2e9, 0), P(1, 0), &length), 0);
    EXPECT_EQ(length, 2e9);

    double a = 0;
    // Text angles are folded to stay readable: (-1, -1) gives 45 instead of 225.
    VgDimTextAngleFromVec(P(-1, -1), &a);
    EXPECT_NEAR(a, 45, 1e-12);
    // A nearly vertical direction snaps to exactly 90; unsnapped it would be about 89.997.
    VgDimTextAngleFromVec(P(0.00005, 1), &a);
    EXPECT_EQ(a, 90);
    VgDimTextAngle(P(5, 5), P(0, 0), &a);
    EXPECT_NEAR(a, 45, 1e-12);
    VgDimTextAngle(P(0, 5), P(10, 0), &a);
    EXPECT_NEAR(a, -26.565051177077986, 1e-12);
    VgDimTextAngle(P(1, 0), P(1.00005, 7), &a);
    EXPECT_EQ(a, 90);
    // The same upward direction gives 90 for 201 but 0 for 205, so the angle depends on the
    // dimension kind.
    EXPECT_NEAR(VgGetDimAngle(P(0, 1), 201), 90, 1e-12);
    EXPECT_NEAR(VgGetDimAngle(P(0, 1), 205), 0, 1e-12);
    EXPECT_NEAR(VgGetDimAngle(P(-1, 0), 201), 0, 1e-12);
}

TEST(DimGeom, LineIntersections) {
    VcPoint2D p;
    VS_LINE a{P(0, 0), P(2, 2), 151}, b{P(0, 2), P(2, 0), 151};
    ASSERT_EQ(G_Point_of_TwoLines(&a, &b, &p), 1);
    EXPECT_NEAR(p.x, 1, 1e-15);
    EXPECT_NEAR(p.y, 1, 1e-15);
    // Infinite lines: they meet beyond the segments too.
    VS_LINE c{P(0, 0), P(1, 0), 151}, d{P(5, 1), P(5, 2), 151};
    ASSERT_EQ(G_Point_of_TwoLines(&c, &d, &p), 1);
    EXPECT_NEAR(p.x, 5, 1e-15);
    // Collinear segments meeting end to start give their common point.
    VS_LINE e{P(1, 0), P(2, 0), 151};
    ASSERT_EQ(G_Point_of_TwoLines(&c, &e, &p), 1);
    EXPECT_EQ(p.x, 1);
    // Parallel to c, one unit above it, so there is no common point.
    VS_LINE f{P(3, 1), P(4, 1), 151};
    EXPECT_EQ(G_Point_of_TwoLines(&c, &f, &p), 0);
    double A, B, C;
    // The coefficients satisfy A*x + B*y + C = 0 and are not normalised: at y = 1, -2 * 1 + 2 = 0,
    // with B scaled by the length 2.
    G_LineCoefOf2Pts(P(0, 1), P(2, 1), &A, &B, &C);
    EXPECT_EQ(A, 0);
    EXPECT_EQ(B, -2);
    EXPECT_EQ(C, 2);
}

} // namespace

#include <gtest/gtest.h>

#include "TestSupport.h"

TEST(WorkPointUV, EqualWithinAMillionth) {
    EXPECT_TRUE(WorkPointUV(1, 2) == WorkPointUV(1 + 1e-6, 2 - 1e-6));
    EXPECT_TRUE(WorkPointUV(1, 2) != WorkPointUV(1 + 2e-6, 2));
    WorkPointUV p(3, 4);
    p[0] = 5;
    EXPECT_EQ(p.u, 5);
    EXPECT_EQ(p[1], 4);
}

TEST(WorkPointUVArray, GrowsByDoublingAndZeroFills) {
    WorkPointUVArray a;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.add(WorkPointUV(i, -i)), i);
    EXPECT_EQ(a.capacity, 16);
    a.add(WorkPointUV(16, -16));
    EXPECT_EQ(a.capacity, 32);
    EXPECT_EQ(a[3].u, 3);
    EXPECT_EQ(a[16].v, -16);

    a.setAtGrow(40, WorkPointUV(7, 7));
    EXPECT_EQ(a.count, 41);
    EXPECT_EQ(a.capacity, 64);
    EXPECT_EQ(a[39].u, 0);
    EXPECT_EQ(a[39].v, 0);
    EXPECT_EQ(a[40].u, 7);
}

TEST(WorkPolylineUV, AddMergesCollinearOnlyWhenAsked) {
    struct Case {
        int keepCollinear;
        Ring added;
        Ring kept;
    };
    const Case cases[] = {
        {0, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {2, 0}}},
        {0, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}, {{0, 0}, {2, 0}, {2, 1}}},
        // A repeat of the last vertex changes nothing.
        {0, {{0, 0}, {1, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}},
        {0, {{0, 0}, {1, 0}, {2, 1e-3}}, {{0, 0}, {2, 1e-3}}},
        {0, {{0, 0}, {1, 0}, {2, 0.01}}, {{0, 0}, {1, 0}, {2, 0.01}}},
        {1, {{0, 0}, {0, 0.0000005}, {1, 0}}, {{0, 0}, {1, 0}}},
        {1, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<WorkPolylineUV> line(UVLine(c.added, c.keepCollinear));
        EXPECT_EQ(Points(*line), c.kept);
    }
}

TEST(WorkPolylineUV, OrientationOfClosedLoops) {
    std::unique_ptr<WorkPolylineUV> ccw(UVLine(Rect(0, 0, 1, 1)));
    std::unique_ptr<WorkPolylineUV> cw(UVLine(Rect(0, 0, 1, 1, true)));
    std::unique_ptr<WorkPolylineUV> disc(UVLine(RegularRing(5, 5, 2, 40, true)));
    EXPECT_EQ(ccw->calcOrientation(), 1);
    EXPECT_EQ(cw->calcOrientation(), 0);
    EXPECT_EQ(cw->ccw, 0);
    EXPECT_EQ(disc->calcOrientation(), 0);

    WorkPolylineUV single;
    single.add(WorkPointUV(1, 1));
    single.ccw = 7;
    EXPECT_EQ(single.calcOrientation(), 1);
    EXPECT_EQ(single.ccw, 7);
}

TEST(WorkPolylineUV, ClosedLoopNeedsAreaAndAClosingPoint) {
    struct Case {
        Ring ring;
        bool closed;
    };
    const Case cases[] = {
        {Rect(0, 0, 1, 1), true},
        {{{0, 0}, {1, 0}, {1, 1}}, false},                // not closed
        {{{0, 0}, {0, 1}, {0, 2}, {0, 0}}, false},        // all on u = 0
        {{{0, 0}, {1, 5e-7}, {2, 0}, {0, 0}}, false},     // flat in v
        {{{0, 0}, {0, 0.5}}, false},                      // too short
        {{{0, 0}, {1, 0}, {1, 1}, {0, 0.0000005}}, true}, // closes within 1e-6
    };
    for (const Case& c : cases) {
        std::unique_ptr<WorkPolylineUV> line(UVLine(c.ring));
        EXPECT_EQ(line->isClosedLoop(), c.closed);
    }
    std::unique_ptr<WorkPolylineUV> box(UVLine(Rect(-1, 2, 3, 5)));
    box->isClosedLoop();
    EXPECT_EQ(box->umin, -1);
    EXPECT_EQ(box->umax, 3);
    EXPECT_EQ(box->vmin, 2);
    EXPECT_EQ(box->vmax, 5);
}

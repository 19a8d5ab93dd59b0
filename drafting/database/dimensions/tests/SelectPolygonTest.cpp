// Polygon selection: the containment tests on concave shapes, holes and
// edges, and what polygons select on a drawing of every kind against the
// covered points, in both modes, with the filter, and on hostile input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SelectFixture.h"

namespace {

using pntest::P;

// An L with a notch, and a square with a square hole reached by a slit.
const std::vector<PnGePoint> kNotchedL = {P(0, 0), P(10, 0), P(10, 4), P(6, 4),
                                          P(6, 2), P(4, 2),  P(4, 10), P(0, 10)};
const std::vector<PnGePoint> kKeyhole = {P(0, 0), P(10, 0), P(10, 10), P(5, 10),
                                         P(5, 7), P(7, 7),  P(7, 3),   P(3, 3),
                                         P(3, 7), P(5, 7),  P(5, 10),  P(0, 10)};

TEST(PolygonContainment, PointsInConcaveShapesHolesAndOnEdges) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const std::vector<PnGePoint>* poly;
        PnGePoint p;
        int want;
    };
    const Case cases[] = {
        {&kNotchedL, P(2, 8), 1},  {&kNotchedL, P(8, 3), 1},    {&kNotchedL, P(5, 3), 2},
        {&kNotchedL, P(8, 8), 2},  {&kNotchedL, P(5, 2), 1},  // on an inner edge
        {&kNotchedL, P(6, 4), 1},                             // on a reflex vertex
        {&kNotchedL, P(-1, 4), 2}, {&kNotchedL, P(2, 4), 1},  // the ray runs along an edge
        {&kNotchedL, P(0, 0), 1},  {&kNotchedL, P(10, 2), 1}, // corner, box edge
        {&kNotchedL, P(11, 2), 2}, {&kNotchedL, P(nan, 2), 2},  {&kKeyhole, P(1, 1), 1},
        {&kKeyhole, P(5, 5), 2},                            // in the hole
        {&kKeyhole, P(8, 5), 1},   {&kKeyhole, P(3, 5), 1}, // the hole's edge
        {&kKeyhole, P(5, 8.5), 1}, {&kKeyhole, P(4.9, 8.5), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PnPickList::GfPolygonInOut(static_cast<int>(c.poly->size()), c.poly->data(), c.p),
                  c.want)
            << c.p.x << "," << c.p.y;
    // Too few points contain nothing.
    EXPECT_EQ(PnPickList::GfPolygonInOut(2, kNotchedL.data(), P(1, 1)), 2);
    EXPECT_EQ(PnPickList::GfPolygonInOut(0, nullptr, P(1, 1)), 2);
}

TEST(PolygonContainment, BoxesEdgesAndSelfIntersection) {
    PnGePoint lo;
    PnGePoint hi;
    PnPickList::GfGetMinMax(static_cast<int>(kNotchedL.size()), kNotchedL.data(), lo, hi);
    EXPECT_TRUE(lo == P(0, 0) && hi == P(10, 10));
    PnPickList::GfGetMinMax(0, nullptr, lo, hi);
    EXPECT_GT(lo.x, hi.x); // an empty box stays inverted
    // Touching boxes overlap; apart ones do not.
    EXPECT_EQ(PnPickList::GfOverlapTest(P(0, 0), P(1, 1), P(1, 0), P(2, 1)), 1);
    EXPECT_EQ(PnPickList::GfOverlapTest(P(0, 0), P(1, 1), P(1.01, 0), P(2, 1)), 0);
    // A line crossing the notch is cut by the closing edge too.
    const PnGeLine through(P(-1, 9), P(11, 9), kPeSegment);
    EXPECT_EQ(PnPickList::IntersectWithPolygon(8, kNotchedL.data(), &through), 1);
    const PnGeLine inner(P(1, 1), P(3, 8), kPeSegment);
    EXPECT_EQ(PnPickList::IntersectWithPolygon(8, kNotchedL.data(), &inner), 0);
    EXPECT_EQ(PnPickList::GfPolygonInOut(8, kNotchedL.data(), 1, &inner), 1);
    EXPECT_EQ(PnPickList::GfPolygonInOut(8, kNotchedL.data(), 1, &through), 0);
    EXPECT_EQ(PnPickList::GfPolygonInOut(8, kNotchedL.data(), 2, &through), 1);
    // A circle in the keyhole's hole is outside; one around the hole
    // crosses the slit.
    const PnGeArc inHole(P(5, 5), 1.0, kPeCircle);
    EXPECT_EQ(PnPickList::GfPolygonInOut(12, kKeyhole.data(), 2, &inHole), 0);
    const PnGeArc aroundHole(P(5, 5), 3.5, kPeCircle);
    EXPECT_EQ(PnPickList::GfPolygonInOut(12, kKeyhole.data(), 1, &aroundHole), 0);
    EXPECT_EQ(PnPickList::GfPolygonInOut(12, kKeyhole.data(), 2, &aroundHole), 1);
    // The edge being entered against the earlier ones, not the last.
    const PnGePoint path[4] = {P(0, 0), P(10, 0), P(10, 10), P(5, -5)};
    EXPECT_EQ(PnPickList::SelfIntersect(3, path, P(10, 10), P(0, 5)), 0);
    EXPECT_EQ(PnPickList::SelfIntersect(3, path, P(10, 10), P(5, -5)), 1);
    EXPECT_EQ(PnPickList::SelfIntersect(2, path, P(10, 0), P(0, 0)), 0);
}

// A million vertices: the point test stays exact; a pick refuses it.
TEST(PolygonContainment, HugeAndHostilePolygons) {
    const int n = 1000000;
    std::vector<PnGePoint> ring(n);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        ring[i] = P(100 * std::cos(a), 100 * std::sin(a));
    }
    EXPECT_EQ(PnPickList::GfPolygonInOut(n, ring.data(), P(99.9, 0.01)), 1);
    EXPECT_EQ(PnPickList::GfPolygonInOut(n, ring.data(), P(70.8, 70.8)), 2);
    pntest::TestModel t;
    EXPECT_EQ(gpPickList->PolygonPickEntity(n, ring.data(), 1), 0);
    EXPECT_EQ(gpPickList->PolygonPickEntity(2, ring.data(), 1), 0);
    EXPECT_EQ(gpPickList->PolygonPickEntity(0, nullptr, 1), 0);
    std::vector<PnGePoint> bad = kNotchedL;
    bad[3].x = std::numeric_limits<double>::infinity();
    EXPECT_EQ(gpPickList->PolygonPickEntity(8, bad.data(), 2), 0);
    EXPECT_EQ(gpPickList->GetCount(), 0);
}

class SelectPolygon : public pntest::SelectTest {};

// Concave polygons over the drawing, both modes, in add and then in remove
// mode: exactly what the covered points say.
TEST_F(SelectPolygon, SelectsWhatTheCoveredPointsSay) {
    FillAll();
    DrawModel();
    const std::vector<std::vector<PnGePoint>> polygons = {
        // A comb whose teeth cut through rows of cells.
        {P(-5, -5), P(205, -5), P(205, 83), P(181, 83), P(181, 18.5), P(142, 18.5), P(142, 83),
         P(101, 83), P(101, 31), P(63.5, 31), P(63.5, 83), P(-5, 83)},
        // A frame around the middle row with a hole in it.
        {P(-3, 36), P(204, 36), P(204, 124), P(96.5, 124), P(96.5, 110), P(150, 110), P(150, 52),
         P(43, 52), P(43, 110), P(96.5, 110), P(96.5, 124), P(-3, 124)},
        // A slanted triangle over everything, the hidden grids too.
        {P(-20, -20), P(900, 15), P(60, 140)},
    };
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const auto& poly = polygons[i];
        // Each polygon cuts through entities: the window takes fewer.
        EXPECT_LT(Expected(poly, 1).size(), Expected(poly, 2).size());
        for (int mode : {1, 2}) {
            gpPickList->ClearPickList(0, -9);
            gpPickList->SetPickAddOption(0);
            EXPECT_EQ(
                gpPickList->PolygonPickEntity(static_cast<int>(poly.size()), poly.data(), mode), 1);
            const auto want = Expected(poly, mode);
            EXPECT_EQ(Picked(), want) << "polygon " << i << " mode " << mode;
            EXPECT_FALSE(want.empty());
            // The same polygon in remove mode takes them all out again.
            gpPickList->SetPickAddOption(1);
            gpPickList->PolygonPickEntity(static_cast<int>(poly.size()), poly.data(), mode);
            EXPECT_EQ(gpPickList->GetCount(), 0) << "polygon " << i << " mode " << mode;
        }
    }
    // The crossing selection holds every kind of the grid at least once.
    gpPickList->SetPickAddOption(0);
    const PnGePoint grid[4] = {P(0, 0), P(200, 0), P(200, 120), P(0, 120)};
    gpPickList->PolygonPickEntity(4, grid, 2);
    std::set<int> kinds;
    for (PnDbEntity* e : Picked())
        kinds.insert(static_cast<int>(e->EntType()));
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15}));
}

TEST_F(SelectPolygon, TheFilterHolds) {
    FillAll();
    gpPickList->Filter().AddFilter(PeFilterType::Kind, "LINE", "");
    gpPickList->SetFilterFlag(1);
    const std::vector<PnGePoint> all = {P(-10, -10), P(900, -10), P(900, 200), P(-10, 200)};
    gpPickList->PolygonPickEntity(4, all.data(), 1);
    const auto want =
        Expected(all, 1, [](PnDbEntity* e) { return static_cast<int>(e->EntType()) == 1; });
    EXPECT_EQ(Picked(), want);
    EXPECT_EQ(want.size(), 2u); // layer 0's and the frozen layer's
}

// What the selection draws is the highlight; clearing it gives the view
// back as it was.
TEST_F(SelectPolygon, TheViewIsDrawnBack) {
    Fill(0.3, 0.7, zero);
    DrawModel();
    const auto before = wnd.Pixels();
    std::vector<std::uint32_t> shown;
    DrawOnGdi(gl, wnd.pic, [&](PnGL& g) {
        gp->m_pCurGL = &g;
        const std::vector<PnGePoint> poly = {P(-5, -5), P(205, -5), P(205, 83), P(-5, 83)};
        gpPickList->PolygonPickEntity(4, poly.data(), 2);
        ASSERT_GT(gpPickList->GetCount(), 5);
    });
    gp->m_pCurGL = &gl;
    EXPECT_NE(wnd.Pixels(), before);
    DrawOnGdi(gl, wnd.pic, [&](PnGL& g) {
        gp->m_pCurGL = &g;
        gpPickList->ClearPickList(0, -9);
    });
    gp->m_pCurGL = &gl;
    EXPECT_EQ(wnd.Pixels(), before);
}

} // namespace

// The glyph pool and the operations on geometry lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pnstore/PnGlyphPool.h"

// The pool is shared by the whole process, so an earlier test may have left more than two blocks
// behind; hence the maximum with the count before. In a fresh pool 101 lines must fill one block
// and start a second.
TEST(GlyphPool, BlocksAreMadeOnceAndReused) {
    gvGlyphPool.Reset();
    const int before = gvGlyphPool.Blocks(0);
    for (int i = 0; i < 101; ++i)
        gvGlyphPool.NewLine();
    EXPECT_EQ(gvGlyphPool.Blocks(0), std::max(before, 2));
    PnGeLine* first = nullptr;
    gvGlyphPool.Reset();
    for (int i = 0; i < 101; ++i) {
        PnGeLine* l = gvGlyphPool.NewLine();
        if (i == 0)
            first = l;
    }
    EXPECT_EQ(gvGlyphPool.Blocks(0), std::max(before, 2)) << "no new block after a reset";
    gvGlyphPool.Reset();
    // A reset hands out the same objects again from the first, so a pointer taken before it must
    // not be used afterwards.
    EXPECT_EQ(gvGlyphPool.NewLine(), first);
    gvGlyphPool.Reset();
}

TEST(GlyphPool, OverflowObjectsGoAtTheReset) {
    gvGlyphPool.Reset();
    const int limit = PnGeGlyphPool::kBlockSize * PnGeGlyphPool::kMaxBlocks;
    PnGlyphArc* last = nullptr;
    // Three arcs more than the blocks can hold: the pool still returns objects, but counts those
    // three as overflow, and the reset brings that count back to zero.
    for (int i = 0; i < limit + 3; ++i)
        last = gvGlyphPool.NewArc();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(gvGlyphPool.Overflow(), 3u);
    EXPECT_EQ(gvGlyphPool.Blocks(1), PnGeGlyphPool::kMaxBlocks);
    gvGlyphPool.Reset();
    EXPECT_EQ(gvGlyphPool.Overflow(), 0u);
    EXPECT_EQ(gvGlyphPool.InUse(1), 0);
}

TEST(GlyphPool, ListsTransformAroundTheirMarkers) {
    PnGlyphPoolScope scope;
    PnGeoEntList list;
    PnGlyphArc* arc = gvGlyphPool.NewArc();
    // A quarter circle of radius 1 about the origin, counter-clockwise from (1, 0) to (0, 1).
    arc->Set(PnGePoint(0, 0, 0), 1.0, 0.0, 90.0, kPeArc);
    PnGeLine* line = gvGlyphPool.NewLine();
    line->Set(PnGePoint(0, 0, 0), PnGePoint(1, 1, 0), kPeSegment);
    list.AddTail(GfGeoMarker(kGeoFillGlyph));
    list.AddTail(arc);
    list.AddTail(GfGeoMarker(kGeoEndContour));
    list.AddTail(line);
    list.AddTail(GfGeoMarker(kGeoEndGlyph));

    // A uniform scale keeps the arc; the markers stay where they were.
    GfXformGeoList(&list, PnGeMatrix::Scaling(2.0, PnGePoint(0, 0, 0)));
    POSITION p = list.GetHeadPosition();
    EXPECT_EQ(list.GetNext(p), GfGeoMarker(kGeoFillGlyph));
    EXPECT_EQ(list.GetNext(p), arc);
    EXPECT_NEAR(arc->Radius(), 2.0, 1e-12);
    EXPECT_EQ(list.GetNext(p), GfGeoMarker(kGeoEndContour));

    // Mirroring turns the arc round.
    PnGeMatrix mirror(-1, 0, 0, 0, 1, 0);
    GfXformGeoList(&list, mirror);
    EXPECT_EQ(arc->m_direction, -1);
    // x by 2, y by 1: the arc becomes a spline through the same ends.
    const PnGePoint s0 = arc->StartPt(), e0 = arc->EndPt();
    GfXformGeoList(&list, PnGeMatrix(2, 0, 0, 0, 1, 0));
    p = list.GetHeadPosition();
    list.GetNext(p);
    const PnGeEntity* e = list.GetNext(p);
    // The list now holds a new entity in the arc's place, so its type is asserted before the cast
    // below relies on it.
    ASSERT_EQ(e->EntType(), kPeSplineEnt);
    const auto* s = static_cast<const PnGeSpline*>(e);
    // Walked the arc's way: clockwise, from its end to its start.
    EXPECT_NEAR(s->StartPt().x, 2 * e0.x, 1e-9);
    EXPECT_NEAR(s->StartPt().y, e0.y, 1e-9);
    EXPECT_NEAR(s->EndPt().x, 2 * s0.x, 1e-9);

    PnGePoint lo, hi;
    GfGeoListExtents(&list, lo, hi);
    // The first scaling raised the arc's top from 1 to 2; the mirror and the stretch in x leave y
    // alone.
    EXPECT_NEAR(hi.y, 2.0, 1e-9);
}

TEST(GlyphPool, SlantShearsByHeight) {
    PnGlyphPoolScope scope;
    PnGeoEntList list;
    PnGeLine* line = gvGlyphPool.NewLine();
    line->Set(PnGePoint(0, 5, 0), PnGePoint(0, 6, 0), kPeSegment);
    PnGlyphArc* arc = gvGlyphPool.NewArc();
    arc->Set(PnGePoint(3, 5, 0), 1.0, kPeCircle);
    list.AddTail(line);
    list.AddTail(arc);
    // A zero slant must leave the entities as they are: the circle is still the same object, not a
    // spline.
    GfSlantGeoList(&list, 0.0, PnGePoint(0, 5, 0));
    EXPECT_EQ(line->EndPt().x, 0.0);
    EXPECT_EQ(list.GetTail(), arc);
    // Shearing about y = 5 moves a point by its height above that line times tan 15°. The end at y
    // = 6 moves by about 0.268 and the start at y = 5 stays. The circle becomes an ellipse, which
    // an arc cannot hold, so it turns into a spline.
    GfSlantGeoList(&list, 15.0, PnGePoint(0, 5, 0));
    EXPECT_NEAR(line->EndPt().x, std::tan(15.0 * std::numbers::pi / 180.0), 1e-12);
    EXPECT_NEAR(line->StartPt().x, 0.0, 1e-12);
    ASSERT_EQ(list.GetTail()->EntType(), kPeSplineEnt);
    PnGePoint lo, hi;
    GfGeoListExtents(&list, lo, hi);
    EXPECT_NEAR(hi.y, 6.0, 1e-9);
    // Scaling by 1/2 about a centre.
    GfScaleGeoList(&list, 2.0, PnGePoint(0, 5, 0));
    // The factor divides: with 2.0 the end at y = 6, one above the centre, comes to 5 + 1/2 = 5.5.
    EXPECT_NEAR(line->EndPt().y, 5.5, 1e-12);
}

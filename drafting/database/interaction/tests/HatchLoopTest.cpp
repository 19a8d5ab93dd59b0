/*
 * Checks boundary loops of hatches as data, without drawing any lines: editing the ring of edges,
 * orientation and closure, conversion to a polyline, cutting curves into scan pieces, linking
 * loops in a hatch, and recognising solids. Small builders return loops on the heap, which the
 * tests hold in a unique_ptr or pass on to HatchOf. Edge ids stand in for geometry where only ring
 * order matters. Several tests change one loop or hatch step by step, so later expectations depend
 * on the calls before them.
 */
#include <gtest/gtest.h>

#include "HatchFixture.h"

using namespace hatchtest;

namespace {

// A loop of unit lines along x whose edges carry the ids.
HATCH_LOOP* WithIds(const std::vector<std::uint32_t>& ids) {
    auto* l = new HATCH_LOOP;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The id can only be set through the returned edge, after the curve has been added. Edge i
        // runs from (i, 0) to (i + 1, 0), so the chain is connected but never closes.
        HATCH_EDGE* e = l->AddEntityToHatchEdge(
            new PnGeLine(P(static_cast<double>(i), 0), P(i + 1.0, 0), kPeSegment), 1);
        e->id = ids[i];
    }
    return l;
}

// Lists the ids in stored order, head first, so a comparison checks both which edges are left and
// which one is now the head.
std::vector<std::uint32_t> IdsOf(const HATCH_LOOP& l) {
    std::vector<std::uint32_t> out;
    for (const auto& e : l.edges)
        out.push_back(e->id);
    return out;
}

// A slot of length 30 with half circles of radius 5 at its ends, walked counter-clockwise from (0,
// -5). The caller owns the loop.
HATCH_LOOP* SlotLoop() {
    auto* l = new HATCH_LOOP;
    l->AddEntityToHatchEdge(new PnGeLine(P(0, -5), P(30, -5), kPeSegment), 1);
    l->AddEntityToHatchEdge(new PnGeArc(P(30, 0), 5, 270, 90, kPeArc), 1);
    // Stored left to right but walked backwards (direction -1), from (30, 5) to (0, 5). With
    // direction 1 the edges would not meet at their ends.
    l->AddEntityToHatchEdge(new PnGeLine(P(0, 5), P(30, 5), kPeSegment), -1);
    l->AddEntityToHatchEdge(new PnGeArc(P(0, 0), 5, 90, 270, kPeArc), 1);
    return l;
}

} // namespace

// Deleting an edge makes its predecessor the head; spurs (equal ids in a
// row) go in pairs, except after a full circle.
TEST(HatchLoops, DeletingAndSpurs) {
    std::unique_ptr<HATCH_LOOP> l(WithIds({1, 2, 3, 4}));
    // Removes id 3. Its predecessor 2 becomes the head, so the ring reads 2, 4, 1. Deleting 2 then
    // makes its predecessor 1 the head, leaving 1, 4.
    l->DelHatchEdge(l->edges[2].get());
    EXPECT_EQ(IdsOf(*l), (std::vector<std::uint32_t>{2, 4, 1}));
    l->DelHatchEdge(l->Head());
    EXPECT_EQ(IdsOf(*l), (std::vector<std::uint32_t>{1, 4}));
    l->DelHatchEdge(l->Head());
    l->DelHatchEdge(l->Head());
    EXPECT_TRUE(l->edges.empty());
    // A null edge must be accepted, even on a loop that is already empty.
    l->DelHatchEdge(nullptr);

    struct Case {
        std::vector<std::uint32_t> ids;
        std::size_t left;
    };
    // Pairs are found in the middle, at the end of the ring, and one after another: 1, 5, 5, 6, 6,
    // 2 loses both pairs and keeps 1 and 2. A loop that is nothing but a pair ends up empty.
    for (const Case& c : std::vector<Case>{{{1, 2, 2, 3}, 2},
                                           {{1, 2, 3, 3}, 2},
                                           {{7, 7}, 0},
                                           {{1, 2, 3}, 3},
                                           {{1, 5, 5, 6, 6, 2}, 2}}) {
        std::unique_ptr<HATCH_LOOP> spur(WithIds(c.ids));
        spur->PackingLoop();
        EXPECT_EQ(spur->edges.size(), c.left) << ::testing::PrintToString(c.ids);
    }
    // A full circle closes on itself, so an equal id after it does not mean the path runs back.
    // Both circles stay although they share id 3.
    auto circle = std::unique_ptr<HATCH_LOOP>(CircleLoop(0, 0, 1));
    circle->Head()->id = 3;
    circle->AddEntityToHatchEdge(new PnGeArc(P(5, 0), 1, 0, 360, kPeCircle), 1)->id = 3;
    circle->PackingLoop();
    EXPECT_EQ(circle->edges.size(), 2u);
}

// Orientation, closedness and the loop as one polyline.
TEST(HatchLoops, OrientationClosureAndPolyline) {
    std::unique_ptr<HATCH_LOOP> ccw(RectLoop(0, 0, 4, 3));
    std::unique_ptr<HATCH_LOOP> cw(PolygonLoop({P(0, 0), P(0, 3), P(4, 3), P(4, 0)}));
    std::unique_ptr<HATCH_LOOP> slot(SlotLoop());
    EXPECT_EQ(ccw->IsDirCCW(), 1);
    EXPECT_EQ(cw->IsDirCCW(), 0);
    EXPECT_EQ(slot->IsDirCCW(), 1);
    EXPECT_EQ(slot->CheckLoopClosed(), 1);

    // The two lines meet at (1, 0), which is enough for LoopConnected, but the end (1, 1) does not
    // return to (0, 0), so the loop is not closed.
    HATCH_LOOP open;
    open.AddEntityToHatchEdge(new PnGeLine(P(0, 0), P(1, 0), kPeSegment), 1);
    open.AddEntityToHatchEdge(new PnGeLine(P(1, 0), P(1, 1), kPeSegment), 1);
    EXPECT_EQ(open.LoopConnected(), 1);
    EXPECT_EQ(open.CheckLoopClosed(), 0);

    PnGePolyline* poly = nullptr;
    ASSERT_EQ(slot->MakePolyLine(&poly), 1);
    std::unique_ptr<PnGePolyline> own(poly);
    EXPECT_EQ(poly->GetCount(), 4);
    // The rectangle of 30 by 10 gives 300, and the two half circles together give a full circle of
    // radius 5, 25 pi.
    EXPECT_NEAR(poly->Area(nullptr, nullptr, 1, 1.0), 300 + 25 * kPi, 1e-9);
    for (short dir : {short(1), short(-1)}) {
        HATCH_LOOP c;
        c.AddEntityToHatchEdge(new PnGeArc(P(2, 2), 1, 0, 360, kPeCircle), dir);
        ASSERT_EQ(c.MakePolyLine(&poly), 1);
        std::unique_ptr<PnGePolyline> circle(poly);
        ASSERT_EQ(poly->GetCount(), 2);
        // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle and two of
        // them make the whole. The bulges are the same for both directions.
        EXPECT_EQ(poly->GetBulgeAt(0), 1.0);
        EXPECT_EQ(poly->GetBulgeAt(1), 1.0);
        EXPECT_NEAR(std::fabs(poly->Area(nullptr, nullptr, 1, 1.0)), kPi, 1e-12);
        c.MakeLoopByPoly();
        ASSERT_EQ(c.edges.size(), 1u);
        EXPECT_EQ(c.Head()->curve->EntType(), kPePolylineEnt);
    }
    HATCH_LOOP curved;
    curved.AddEntityToHatchEdge(new PnGeSpline(pntest::Cubic({P(0, 0), P(1, 2), P(3, 2), P(4, 0)})),
                                1);
    curved.AddEntityToHatchEdge(new PnGeLine(P(4, 0), P(0, 0), kPeSegment), 1);
    // A spline cannot be put into the polyline. The pointer still holds the address from the loop
    // above, already freed, so the null check proves that a failed call resets it.
    EXPECT_EQ(curved.MakePolyLine(&poly), 0);
    EXPECT_EQ(poly, nullptr);
    // Without a polyline the loop has to keep its own two edges.
    curved.MakeLoopByPoly();
    EXPECT_EQ(curved.edges.size(), 2u);
}

// Scan pieces: splines are cut into 50 segments or twice their control
// points; a polyline into its segments, one of a single clockwise arc
// becomes that arc walked the other way. Moving the edge moves the pieces.
TEST(HatchLoops, ScanPieces) {
    // Fifty control points still give 50 pieces, not 100; doubling shows at 60, which gives 120.
    for (const auto& [controls, pieces] :
         std::vector<std::pair<int, int>>{{10, 50}, {50, 50}, {60, 120}}) {
        std::vector<PnGePoint> pts;
        for (int i = 0; i < controls; ++i)
            pts.push_back(P(i, (i % 2) * 3.0));
        HATCH_LOOP l;
        HATCH_EDGE* e = l.AddEntityToHatchEdge(new PnGeSpline(pntest::Cubic(pts)), 1);
        ASSERT_EQ(e->PieceCount(), pieces);
        EXPECT_TRUE(e->Piece(0)->StartPt().IsEqualTo(e->curve->StartPt(), 1e-12));
        EXPECT_TRUE(e->Piece(pieces - 1)->EndPt().IsEqualTo(e->curve->EndPt(), 1e-12));
        // Copied before the move, so that the piece can be compared with its old place afterwards.
        const PnGePoint mid = e->Piece(pieces / 2)->StartPt();
        e->Xform(PnGeMatrix::Translation(PnGeVector(5, 1, 0)));
        EXPECT_TRUE(e->Piece(pieces / 2)->StartPt().IsEqualTo(P(mid.x + 5, mid.y + 1), 1e-12));
    }
    HATCH_LOOP l;
    HATCH_EDGE* three = l.AddEntityToHatchEdge(
        new PnGePolyline(pntest::Poly({P(0, 0), P(2, 0), P(2, 2), P(0, 2)}, {0, 0.5, 0})), 1);
    EXPECT_EQ(three->PieceCount(), 3);
    EXPECT_EQ(three->curve->EntType(), kPePolylineEnt);
    // The edge goes in with direction 1, and its bulge of -1 is a clockwise half circle. Once the
    // curve is an arc the direction is -1, which keeps the beginning at (0, 0).
    HATCH_EDGE* arc =
        l.AddEntityToHatchEdge(new PnGePolyline(pntest::Poly({P(0, 0), P(2, 0)}, {-1.0})), 1);
    EXPECT_EQ(arc->PieceCount(), 1);
    EXPECT_EQ(arc->curve->EntType(), kPeArcEnt);
    EXPECT_EQ(arc->direction, -1);
    EXPECT_TRUE(arc->Begin().IsEqualTo(P(0, 0), 1e-9));
}

// Loops of a hatch: unlinking each kind of loop, copies that run through
// the same curves, the box of peer loops.
TEST(HatchLoops, ChainCopiesAndBoxes) {
    HATCH_LOOP* a = RectLoop(1, 1, 2, 2);
    HATCH_LOOP* b = RectLoop(3, 3, 4, 4);
    HATCH_LOOP* c = RectLoop(5, 5, 6, 6);
    // HatchOf puts the islands in from last to first, so the chain runs a, b, c. Unlinking b joins
    // a to c; unlinking a then makes c follow the outer loop.
    std::unique_ptr<HATCH> h(HatchOf(RectLoop(0, 0, 10, 10), {a, b, c}));
    HATCH_LOOP foreign;
    EXPECT_EQ(h->ReturnLoopOf(&foreign), 0);
    EXPECT_EQ(h->ReturnLoopOf(b), 1);
    EXPECT_EQ(h->innerLoops, a);
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(h->ReturnLoopOf(a), 1);
    EXPECT_EQ(h->outerLoop->next, c);
    std::unique_ptr<HATCH> copy(h->Copy());
    EXPECT_EQ(copy->outerLoop->IsSameLoop(h->outerLoop), 1);
    EXPECT_EQ(copy->innerLoops->IsSameLoop(h->outerLoop), 0);
    // The same square begun at another corner, so the comparison must not depend on which edge is
    // the head.
    std::unique_ptr<HATCH_LOOP> turned(PolygonLoop({P(10, 0), P(10, 10), P(0, 10), P(0, 0)}));
    EXPECT_EQ(turned->IsSameLoop(h->outerLoop), 1);
    EXPECT_EQ(h->ReturnLoopOf(h->outerLoop), 1);
    EXPECT_EQ(h->outerLoop, nullptr);
    EXPECT_EQ(h->innerLoops, c);

    // With outerBounded 0 the box must cover both loops: the low y of -2 and the high x of 6 come
    // from the second one.
    std::unique_ptr<HATCH> peers(HatchOf(RectLoop(0, 0, 1, 1), {RectLoop(5, -2, 6, 3)}, 0));
    PnGePoint lo, hi;
    peers->GetMBox(lo, hi);
    EXPECT_EQ(lo.y, -2);
    EXPECT_EQ(hi.x, 6);
}

// One straight triangle or quadrilateral without islands is a solid.
TEST(HatchLoops, SolidsAndTheirCorners) {
    struct Case {
        const char* name;
        std::function<HATCH*()> make;
        short solid;
    };
    // The corner checks below pick cases 0 and 6 by index, so a case inserted before them shifts
    // which shapes they test.
    const std::vector<Case> cases = {
        {"three lines",
         [] {
             return HatchOf(PolygonLoop({P(0, 0), P(4, 0), P(0, 3)}));
         },
         1},
        {"four lines", [] { return HatchOf(RectLoop(0, 0, 4, 3)); }, 1},
        {"two lines",
         [] {
             auto* l = new HATCH_LOOP;
             l->AddEntityToHatchEdge(new PnGeLine(P(0, 0), P(1, 0), kPeSegment), 1);
             l->AddEntityToHatchEdge(new PnGeLine(P(1, 0), P(0, 0), kPeSegment), 1);
             return HatchOf(l);
         },
         0},
        {"five lines",
         [] {
             return HatchOf(PolygonLoop({P(0, 0), P(4, 0), P(5, 2), P(2, 4), P(0, 2)}));
         },
         0},
        {"with an island", [] { return HatchOf(RectLoop(0, 0, 4, 3), {RectLoop(1, 1, 2, 2)}); }, 0},
        {"an arc edge",
         [] {
             // With the arc the loop has four edges, as many as a quadrilateral, so counting edges
             // alone would wrongly accept it.
             auto* l = PolygonLoop({P(0, 0), P(4, 0), P(0, 3)});
             l->AddEntityToHatchEdge(new PnGeArc(P(0, 0), 1, 0, 90, kPeArc), 1);
             return HatchOf(l);
         },
         0},
        {"closed polyline of four",
         [] {
             auto* l = new HATCH_LOOP;
             l->AddEntityToHatchEdge(
                 new PnGePolyline(pntest::Poly({P(0, 0), P(4, 0), P(4, 3), P(0, 3)}, {}, 1)), 1);
             return HatchOf(l);
         },
         1},
        {"bulged polyline",
         [] {
             auto* l = new HATCH_LOOP;
             l->AddEntityToHatchEdge(new PnGePolyline(pntest::Poly(
                                         {P(0, 0), P(4, 0), P(4, 3), P(0, 3)}, {0, 0.3, 0, 0}, 1)),
                                     1);
             return HatchOf(l);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<HATCH> h(c.make());
        EXPECT_EQ(h->IsSolid(1.0), c.solid);
        h->scale = 2.0;
        // The argument must agree with the hatch's scale: at scale 2 even the plain triangle is no
        // solid for 1.0.
        EXPECT_EQ(h->IsSolid(1.0), 0);
    }
    PnGePoint pts[4];
    std::unique_ptr<HATCH> tri(cases[0].make());
    tri->GetSolidPts(pts);
    // A triangle still fills four points, the last corner being repeated.
    EXPECT_TRUE(pts[3].IsEqualTo(P(0, 3), 1e-12));
    EXPECT_TRUE(pts[2].IsEqualTo(P(0, 3), 1e-12));
    std::unique_ptr<HATCH> poly(cases[6].make());
    poly->GetSolidPts(pts);
    EXPECT_TRUE(pts[1].IsEqualTo(P(4, 0), 1e-12));
    EXPECT_TRUE(pts[3].IsEqualTo(P(0, 3), 1e-12));
}

// Edges inserted after and before others keep the ring order; a hatch from
// a list of curves holds moved copies, or the curves themselves.
TEST(HatchLoops, InsertingAndHatchesFromCurves) {
    HATCH_LOOP l;
    HATCH_EDGE* a =
        l.InsertEntityAfterHatchEdge(nullptr, new PnGeLine(P(0, 0), P(1, 0), kPeSegment), 1);
    HATCH_EDGE* b = l.InsertEntityAfterHatchEdge(a, new PnGeLine(P(1, 1), P(0, 1), kPeSegment), 1);
    HATCH_EDGE* c = l.InsertEntityBeforeHatchEdge(b, new PnGeLine(P(1, 0), P(1, 1), kPeSegment), 1);
    // Inserting before the head does not move the head. The new edge goes to the end of the ring,
    // which then runs a, c, b, d.
    HATCH_EDGE* d = l.InsertEntityBeforeHatchEdge(a, new PnGeLine(P(0, 1), P(0, 0), kPeSegment), 1);
    ASSERT_EQ(l.edges.size(), 4u);
    EXPECT_EQ(l.Head(), a);
    EXPECT_EQ(l.NextOf(a), c);
    EXPECT_EQ(l.NextOf(c), b);
    EXPECT_EQ(l.NextOf(b), d);
    EXPECT_EQ(l.PrevOf(a), d);
    EXPECT_EQ(l.CheckLoopClosed(), 1);

    PnGeLine l0(P(0, 0), P(2, 0), kPeSegment), l1(P(2, 0), P(0, 2), kPeSegment),
        l2(P(0, 2), P(0, 0), kPeSegment);
    PnListTemplate<void*> curves;
    for (PnGeLine* x : {&l0, &l1, &l2})
        curves.AddTail(x);
    // The lines live on the stack, and this call has to leave them alone: the head starts at (5,
    // 0) while l0 still starts at (0, 0).
    std::unique_ptr<HATCH> h(HATCH::GetHatchFromList(
        &curves, PnGeMatrix::Translation(PnGeVector(5, 0, 0)), 30, 2, nullptr, 1));
    ASSERT_TRUE(h->outerLoop);
    ASSERT_EQ(h->outerLoop->edges.size(), 3u);
    EXPECT_TRUE(h->outerLoop->Head()->curve->StartPt().IsEqualTo(P(5, 0), 1e-12));
    EXPECT_TRUE(l0.StartPt().IsEqualTo(P(0, 0), 1e-12));
    EXPECT_EQ(h->outerLoop->CheckLoopClosed(), 1);
    EXPECT_EQ(h->IsSolid(2.0), 1);
    EXPECT_DOUBLE_EQ(h->angle, 30);
}

// Snaps on a drawing of lines and arcs: every mode, the automatic mode, the
// grid, the two-pick intersection and running object snaps, against the
// points the geometry gives; the candidate list and its upkeep.
#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <string>

#include "SnapFixture.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnObList.h"
#include "pnstore/PnSnap.h"

namespace {

using pntest::P;

// Within 1e-12 of the drawing's extent (200 units).
constexpr double kTol = 200 * 1e-12;

class Snap : public pntest::InteractionTest {
protected:
    void SetUp() override {
        InteractionTest::SetUp();
        a = Line(P(0, 0), P(100, 100));
        b = Line(P(0, 100), P(100, 0));
        c = Arc(P(150, 50), 20, 0, 360);
        d = Arc(P(50, 150), 30, 0, 90);
        e = Line(P(120, 120), P(180, 120));
        f = Arc(P(150, 170), 20, 10, 80);
        g = Line(P(130, 40), P(190, 40));
        auto* pl = new PnDbPolyline(
            new PnGePolyline(pntest::Poly({P(5, 195), P(45, 195), P(45, 185)}, {0.0, 1.0, 0.0})),
            nullptr, 3, nullptr, 0, 1, zero, nullptr, nullptr, 0.0, 0.0);
        t.model.AddEntity(pl);
    }
    void Grid(double spacing, PnGePoint origin, int on) {
        gl.SetGridX(spacing);
        gl.SetGridY(spacing);
        gl.m_gridBase = origin;
        gl.m_bGridSnap = on;
    }
    // The candidates near a display point.
    int Search(PnGePoint p) {
        snap.m_nCand = 0;
        snap.m_nDim = 0;
        return snap._FindSnapEntity(t.model.TopPart(), PnGeMatrix(), p, 2, gl.GlobalAperture());
    }
    short Run(short mode, PnGePoint& p) {
        snap.m_nMode = mode;
        return snap._SnapInput(p, mode, gl.GlobalAperture());
    }
    // One running snap at the cursor gives the point and kind; its answer
    // and point go back for the caller's own checks.
    int ExpectOsnap(int osnap, PnGePoint cursor, PnGePoint point, short kind, PnGePoint& result) {
        snap.m_nOsnap = osnap;
        PnGePoint pts[2] = {cursor, PnGePoint()};
        result = cursor;
        const int answer = snap._OsnapInput(pts, gl.GlobalAperture(), result);
        EXPECT_NEAR(result.x, point.x, kTol);
        EXPECT_NEAR(result.y, point.y, kTol);
        EXPECT_EQ(snap.m_nKind, kind);
        return answer;
    }
    // A symbol definition of the entities, origin (0, 0).
    static std::unique_ptr<PnDbSymDefTableRecord>
    Definition(const char* name, std::initializer_list<PnDbEntity*> es) {
        PnObList list;
        for (PnDbEntity* e : es)
            list.AddTail(e);
        auto def =
            std::make_unique<PnDbSymDefTableRecord>(nullptr, name, P(0, 0), std::string(), &list);
        list.RemoveAll();
        return def;
    }
    PnSnap snap;
    PnDbLine* a = nullptr;
    PnDbLine* b = nullptr;
    PnDbArc* c = nullptr;
    PnDbArc* d = nullptr;
    PnDbLine* e = nullptr;
    PnDbArc* f = nullptr;
    PnDbLine* g = nullptr;
};

struct Case {
    const char* what;
    short mode;
    PnGePoint cursor;
    short result;
    PnGePoint point;
    short kind;
    int osnap = 0;
    PnGePoint last{};
    bool grid = false;
    short gridOnly = 0;
};

TEST_F(Snap, EveryModeGivesThePointOfTheGeometry) {
    const double sq = std::sqrt(400.0 - 100.0);
    // Tangents from (150, 0) to the circle about (150, 50) of radius 20.
    const double dist = 50.0;
    const double len = std::sqrt(dist * dist - 400.0);
    const double phi = std::atan2(20.0, len);
    const PnGePoint tangent(150 + len * std::sin(phi), len * std::cos(phi), 0);
    const Case cases[] = {
        {"nearest projects the cursor", 2, P(20, 21), 1, P(20.5, 20.5), 6},
        {"end point past the middle", 4, P(90, 91), 1, P(100, 100), 1},
        {"end point at the middle is the end", 4, P(150, 121), 1, P(180, 120), 1},
        {"end point before the middle", 4, P(125, 119), 1, P(120, 120), 0},
        {"centre of a circle", 8, P(170.5, 50), 1, P(150, 50), 2},
        {"centre without arcs: the middle", 8, P(130, 121), 1, P(150, 120), 3},
        {"intersection of two lines", 16, P(50.5, 50), 1, P(50, 50), 5},
        {"middle of a line", 32, P(130, 121), 1, P(150, 120), 3},
        {"free takes the cursor", 64, P(7, 3), 1, P(7, 3), 8},
        {"quadrant of a circle", 256, P(170.5, 51), 1, P(170, 50), 10},
        {"quadrant at 0 degrees of an arc", 256, P(80.5, 151), 1, P(80, 150), 10},
        {"quadrant at 90 degrees of an arc", 256, P(51, 180.5), 1, P(50, 180), 11},
        {"perpendicular foot on a circle", 512, P(150.3, 70.5), 1, P(150, 70), 17, 0x1000,
         P(150, 100)},
        {"perpendicular foot on a polyline", 512, P(32, 195.5), 1, P(30, 195), 17, 0x1000,
         P(30, 150)},
        {"middle of a polyline segment", 32, P(32, 195.5), 1, P(25, 195), 3},
        {"middle of a polyline arc segment", 32, P(40.4, 190.2), 1, P(40, 190), 3},
        {"perpendicular foot", 512, P(130, 121), 1, P(150, 120), 17, 0x1000, P(150, 100)},
        {"tangent point", 1024, tangent + PnGeVector(0.3, 0.2, 0), 1, tangent, 16, 0x1000,
         P(150, 0)},
        {"automatic: end point", 22, P(100.5, 100.3), 1, P(100, 100), 1},
        {"automatic: intersection", 22, P(50.5, 50), 1, P(50, 50), 5},
        {"automatic: nearest", 22, P(140, 120.5), 1, P(140, 120), 6},
        {"automatic: intersection of a line and a circle", 22, P(150 + sq + 0.4, 40.3), 1,
         P(150 + sq, 40), 5},
        {"automatic: grid point", 22, P(14, 0.5), 1, P(13, 0), 4, 0, {}, true},
        {"automatic: nothing caught", 22, P(14, 0.5), 1, P(14, 0.5), 8},
        {"automatic: grid point beyond the aperture",
         22,
         P(16, 0.5),
         1,
         P(16, 0.5),
         8,
         0,
         {},
         true},
        {"automatic: grid snap only", 22, P(16, 0.5), 1, P(13, 0), 4, 0, {}, true, 1},
        {"grid however far", 1, P(-4, 0), 1, P(-7, 0), 4, 0, {}, true},
        {"grid to the right", 1, P(14, 0), 1, P(13, 0), 4, 0, {}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Grid(10.0, P(3, 0), k.grid ? 1 : 0);
        gl.SetGridSnapOnly(k.gridOnly);
        snap.m_nOsnap = k.osnap;
        snap.m_ptLast = k.last;
        PnGePoint p = k.cursor;
        EXPECT_EQ(Run(k.mode, p), k.result);
        EXPECT_NEAR(p.x, k.point.x, kTol);
        EXPECT_NEAR(p.y, k.point.y, kTol);
        EXPECT_EQ(snap.m_nKind, k.kind);
    }
}

TEST_F(Snap, ChoicesReorderTheCandidates) {
    const double sq = std::sqrt(300.0);
    // A line and a circle under the cursor: the circle's centre, the circle
    // first.
    PnGePoint p = P(150 + sq + 0.4, 40.3);
    EXPECT_EQ(Run(8, p), 1);
    EXPECT_EQ(snap.m_pCandEnt[0], c);
    EXPECT_EQ(p.x, 150);
    // Nearest brings the nearer candidate first with its data.
    p = P(150 + sq + 0.4, 40.3);
    EXPECT_EQ(Run(2, p), 1);
    EXPECT_EQ(snap.m_nKind, 6);
    EXPECT_NEAR(snap.m_ptCand[0].DistanceToIn2D(P(150 + sq + 0.4, 40.3)),
                p.DistanceToIn2D(P(150 + sq + 0.4, 40.3)), kTol);
    // Dimension points are held in display coordinates like the cursor.
    snap.m_nCand = 0;
    snap.m_nDim = 2;
    snap.m_ptDim[0] = P(10, 10);
    snap.m_ptDim[1] = P(12, 11);
    p = P(12.5, 11);
    EXPECT_EQ(snap.SnapDentVertex(p), 1);
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(snap.m_nKind, 8);
}

TEST_F(Snap, ChoicesThatFindNothingLeaveTheCursor) {
    const struct {
        const char* what;
        short mode;
        PnGePoint cursor;
        int osnap;
    } cases[] = {
        {"nothing under the cursor", 4, P(14, 0.5), 0},
        {"an arc without quadrant points", 256,
         P(150 + 20 * std::cos(0.7), 170 + 20 * std::sin(0.7)), 0},
        {"perpendicular without a previous point", 512, P(130, 121), 0},
        {"tangent without a previous point", 1024, P(170.5, 50), 0},
        {"overlapping lines do not intersect", 16, P(20, 21), 0},
    };
    Line(P(10, 10), P(40, 40));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        snap.m_nOsnap = k.osnap;
        PnGePoint p = k.cursor;
        EXPECT_EQ(Run(k.mode, p), 0);
        EXPECT_EQ(p.x, k.cursor.x);
        EXPECT_EQ(p.y, k.cursor.y);
    }
    // A failed perpendicular empties the list.
    PnGePoint p = P(130, 121);
    Run(512, p);
    EXPECT_EQ(snap.m_nCand, 0);
}

TEST_F(Snap, SearchCollectsCandidatesWithTheirVertexKinds) {
    EXPECT_EQ(Search(P(0.3, 0.2)), 1);
    EXPECT_EQ(snap.m_pCandEnt[0], a);
    EXPECT_EQ(snap.m_nVertexKind[0], 0);
    EXPECT_NEAR(snap.m_ptCand[0].x, 0.0, kTol);
    // Eleven more lines through one point: the search stops at ten.
    for (int i = 0; i < 11; ++i)
        Line(P(0, 60 + i), P(100, 60 - i));
    EXPECT_EQ(Search(P(50, 60)), 10);
    EXPECT_EQ(snap.m_nCand, 10);
    // A point entity on a line wins at once and stores no candidate.
    t.model.AddEntity(new PnDbPosition(nullptr, 3, nullptr, 0, 1, zero, P(30, 30), 0));
    PnGePoint p = P(30.4, 30.2);
    EXPECT_EQ(Run(4, p), 1);
    EXPECT_EQ(snap.m_nKind, 7);
    EXPECT_EQ(snap.m_nCand, 0);
    EXPECT_EQ(p.x, 30);
    // ... and does not count for the next request that catches nothing.
    p = P(14, 0.5);
    EXPECT_EQ(Run(4, p), 0);
}

TEST_F(Snap, RemovingAnEntityCompactsTheList) {
    EXPECT_EQ(Search(P(50.5, 50)), 2);
    const PnGePoint onB = snap.m_ptCand[1];
    EXPECT_EQ(snap.SubGentFromSnapList(a), 1);
    EXPECT_EQ(snap.m_nCand, 1);
    EXPECT_EQ(snap.m_pCandEnt[0], b);
    EXPECT_EQ(snap.m_ptCand[0].x, onB.x);
    EXPECT_EQ(snap.SubGentFromSnapList(a), 0);
    // The choices run on what is left.
    PnGePoint p = P(50.5, 50);
    EXPECT_EQ(snap.SnapIntersect(p, 2.0), 0);
    EXPECT_EQ(snap.SnapEntity(p), 1);
    EXPECT_NEAR(p.x + p.y, 100.0, kTol);
    // Entries nulled by others are never read.
    snap.m_nCand = 2;
    snap.m_pCandEnt[0] = nullptr;
    snap.m_pCandEnt[1] = nullptr;
    p = P(1, 2);
    for (short (PnSnap::*choice)(PnGePoint&) :
         {&PnSnap::SnapVertex, &PnSnap::SnapCenter, &PnSnap::SnapMiddle, &PnSnap::SnapExtreme,
          &PnSnap::SnapCalcIntersect})
        EXPECT_EQ((snap.*choice)(p), 0);
    EXPECT_EQ(snap.SnapIntersect(p, 2.0), 0);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
}

TEST_F(Snap, FreedEntitiesAndPartsLeaveTheGlobalList) {
    PnSnap* saved = gpSnap;
    gpSnap = &snap;
    auto* doomed = new PnDbLine(nullptr, 3, nullptr, 0, 1, zero, P(0, 0), P(1, 1));
    auto* part = new PnDbPart(nullptr, "doomed");
    PnSnap& s = snap;
    s.m_nCand = 4;
    PnDbEntity* ents[4] = {doomed, a, b, e};
    PnDbPart* parts[4] = {nullptr, nullptr, part, nullptr};
    for (int i = 0; i < 4; ++i) {
        s.m_pCandEnt[i] = ents[i];
        s.m_pCandPart[i] = parts[i];
        s.m_ptCand[i] = P(i, 0);
    }
    s.m_pLastEnt = doomed;
    delete doomed;
    EXPECT_EQ(s.m_nCand, 3);
    EXPECT_EQ(s.m_pCandEnt[0], a);
    EXPECT_EQ(s.m_ptCand[0].x, 1);
    EXPECT_EQ(s.m_pLastEnt, nullptr);
    delete part;
    ASSERT_EQ(s.m_nCand, 2);
    EXPECT_EQ(s.m_pCandEnt[1], e);
    EXPECT_EQ(s.m_ptCand[1].x, 3);
    gpSnap = saved;
}

TEST_F(Snap, CandidatesInASubPartAreMeasuredInOneFrame) {
    PnGeMatrix shift;
    shift(0, 2) = 100.0;
    auto* part = new PnDbPart(nullptr, "shifted", shift);
    t.model.AddEntity(part);
    PnDbLine* vertical = Line(P(0, 0), P(0, 60), part);
    (void)vertical;
    // The previous point is in model coordinates; the foot lies on the line
    // where it is shown, at x 100.
    snap.m_nOsnap = 0x1000;
    snap.m_ptLast = P(60, 30);
    PnGePoint p = P(100.5, 20);
    EXPECT_EQ(Run(512, p), 1);
    EXPECT_NEAR(p.x, 100.0, kTol);
    EXPECT_NEAR(p.y, 30.0, kTol);
    p = P(100.5, 50);
    EXPECT_EQ(Run(4, p), 1);
    EXPECT_NEAR(p.x, 100.0, kTol);
    EXPECT_NEAR(p.y, 60.0, kTol);
}

// While a part is edited alone the search keeps to it, at the placement the
// view shows it in: shared content is not placed twice over (the outer
// part's content is not shared: its matrix places nothing).
TEST_F(Snap, TheEditedPartIsSearchedWhereItIsShown) {
    PnGeMatrix up;
    up(1, 2) = 50.0;
    auto* outer = new PnDbPart(nullptr, "outer", up);
    t.model.AddEntity(outer);
    PnGeMatrix shift;
    shift(0, 2) = 100.0;
    auto* inner = new PnDbPart(nullptr, "inner", shift);
    t.model.AddEntity(inner, outer);
    inner->DeclareShare();
    Line(P(0, 0), P(0, 60), inner);
    ASSERT_EQ(t.model.SetCurPart(inner, 1), 1);
    const std::int16_t scope = gp->m_nPartEditScope;
    gp->m_nPartEditScope = 1;
    PnGePoint p = P(100.5, 59);
    EXPECT_EQ(Run(4, p), 1);
    EXPECT_NEAR(p.x, 100.0, kTol);
    EXPECT_NEAR(p.y, 60.0, kTol);
    // The top's own line is not the edited part's.
    Line(P(0, 100), P(40, 100));
    p = P(38, 100.5);
    EXPECT_EQ(Run(4, p), 0);
    gp->m_nPartEditScope = scope;
    t.model.SetCurPart(t.model.TopPart(), 1);
}

TEST_F(Snap, TwoPickIntersection) {
    const double sq = std::sqrt(300.0);
    snap.m_nMode = 2;
    gp->m_nSnapMode = 2;
    snap.TwoPointSnap(Device(P(185, 40)), 1);
    ASSERT_EQ(snap.m_pPickEnt, g);
    EXPECT_EQ(snap.m_nMode, 128);
    ASSERT_FALSE(t.messages.shown.empty());
    EXPECT_EQ(t.messages.shown.back(), gp->GetString(49));
    // The second pick on the circle, away from the line.
    const PnGePoint onCircle(150 + 20 * std::cos(-std::numbers::pi / 3),
                             50 + 20 * std::sin(-std::numbers::pi / 3), 0);
    PnGePoint result;
    const PnDevPoint dev = Device(onCircle);
    EXPECT_EQ(snap.SnapInput(dev, result, 1), 1);
    EXPECT_EQ(snap.m_nKind, 9);
    EXPECT_NEAR(result.x, 150 + sq, kTol);
    EXPECT_NEAR(result.y, 40, kTol);
    EXPECT_EQ(snap.m_nMode, 2);
    // A first pick on nothing says so and keeps the mode.
    snap.TwoPointSnap(Device(P(5, 190)), 1);
    EXPECT_EQ(t.messages.shown.back(), gp->GetString(79));
    EXPECT_EQ(snap.m_nMode, 2);
}

TEST_F(Snap, InputFromTheDeviceEndsInModelCoordinates) {
    // The view shows the model scaled by 2 about the origin.
    PnGeMatrix twice;
    twice(0, 0) = 2.0;
    twice(1, 1) = 2.0;
    t.model.TopPart()->SetMatrix(twice);
    // Made current again, the top part's placement becomes the view's.
    t.model.SetCurPart(t.model.TopPart(), 2);
    t.model.SetCurPart(t.model.TopPart(), 1);
    ASSERT_TRUE(t.model.CurMatrix() == twice);
    PnGePoint result;
    gp->m_nSnapMode = 4;
    snap.m_nMode = 4;
    const PnDevPoint dev = Device(P(2 * 90, 2 * 91));
    EXPECT_EQ(snap.SnapInput(dev, result, 1), 1);
    EXPECT_NEAR(result.x, 100, kTol);
    EXPECT_NEAR(result.y, 100, kTol);
    EXPECT_EQ(gp->m_lastInputPt.x, result.x);
    // Snapping off takes the point as it comes.
    snap.m_bSnapOn = 0;
    const PnDevPoint dev2 = Device(P(20, 22));
    EXPECT_EQ(snap.SnapInput(dev2, result, 1), 1);
    PnGePoint local;
    gl.GetLocalPoint(dev2, local);
    EXPECT_EQ(result.x, local.x);
}

TEST_F(Snap, RunningObjectSnaps) {
    snap.m_nMode = 22;
    const struct {
        const char* what;
        int osnap;
        PnGePoint cursor;
        PnGePoint point;
        short kind;
    } cases[] = {
        {"end point", 0x0001, P(99.5, 99.3), P(100, 100), 1},
        {"middle point", 0x0002, P(150.5, 120.3), P(150, 120), 3},
        {"intersection of two curves", 0x0020, P(50.5, 50), P(50, 50), 5},
        {"nearest", 0x0200, P(140, 120.5), P(140, 120), 6},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        PnGePoint result;
        EXPECT_GE(ExpectOsnap(k.osnap, k.cursor, k.point, k.kind, result), 1);
        EXPECT_EQ(snap.m_pOsnapFirst, nullptr);
    }
    // Nothing near: the result stays the cursor.
    snap.m_nOsnap = 0x0001;
    PnGePoint pts[2] = {P(14, 0.5), PnGePoint()};
    PnGePoint result = pts[0];
    EXPECT_EQ(snap._OsnapInput(pts, gl.GlobalAperture(), result), 0);
    EXPECT_EQ(result.x, 14);
}

} // namespace

namespace {

// Snaps look into a symbol instance's definition through its placement;
// a search only answers the instance's origin and collects nothing.
TEST_F(Snap, SymbolInstancesOfferTheirDefinitionsCurves) {
    auto def =
        Definition("TICK", {new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, P(0, 0), P(10, 0))});
    auto* tick = new PnDbSymEnt(nullptr, 1, nullptr, 0, 1, zero, def.get(), P(300, 300), 0.0, 2, 2);
    t.model.AddEntity(tick);
    EXPECT_EQ(Search(P(310.3, 300.2)), 1);
    EXPECT_EQ(snap.m_pCandEnt[0], def->EntListPtr()->GetHead());
    EXPECT_NEAR(snap.m_ptCand[0].x, 310.3, kTol);
    EXPECT_NEAR(snap.m_ptCand[0].y, 300.0, kTol);
    EXPECT_TRUE(snap.m_matCand[0] == tick->Matrix());
    PnGePoint p = P(319.8, 300.1);
    EXPECT_EQ(Run(4, p), 1);
    EXPECT_NEAR(p.x, 320.0, kTol);
    EXPECT_NEAR(p.y, 300.0, kTol);
    // Search only: the origin, kind 15, no candidate.
    snap.m_nCand = 0;
    p = P(305, 300.1);
    EXPECT_EQ(snap._FindSnapEntity(t.model.TopPart(), PnGeMatrix(), p, PnSnap::kSearchOnly,
                                   gl.GlobalAperture()),
              1);
    EXPECT_EQ(snap.m_nKind, PnSnap::kKindOrigin);
    EXPECT_EQ(snap.m_nCand, 0);
    EXPECT_TRUE(p == P(300, 300));
    // Nothing near the instance: nothing from it.
    EXPECT_EQ(Search(P(310, 330)), 0);
    // A plain line across the instance's: their intersection.
    Line(P(305, 290), P(305, 310));
    p = P(305.3, 300.4);
    EXPECT_EQ(Run(PnSnap::kIntersect, p), 1);
    EXPECT_EQ(snap.m_nKind, PnSnap::kKindIntersect);
    EXPECT_NEAR(p.x, 305.0, kTol);
    EXPECT_NEAR(p.y, 300.0, kTol);
    t.model.SubFreeEntity(tick, nullptr);
}

} // namespace

namespace {

// Running snaps answer from symbol instances, nested ones and ones placed in
// a sub-part too, with the instance as the candidate.
TEST_F(Snap, RunningSnapsAnswerFromSymbolInstances) {
    auto inner =
        Definition("STEM", {new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, P(0, 0), P(0, 4))});
    auto def = Definition(
        "TICK",
        {new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, P(0, 0), P(10, 0)),
         new PnDbSymEnt(nullptr, 1, nullptr, 0, 1, nullptr, inner.get(), P(5, 0), 0.0, 1, 1)});
    auto* tick = new PnDbSymEnt(nullptr, 1, nullptr, 0, 1, zero, def.get(), P(300, 300), 0.0, 2, 2);
    t.model.AddEntity(tick);
    auto* sub = new PnDbPart(nullptr, "sub", PnGeMatrix::Translation(PnGeVector(0, -100, 0)));
    t.model.AddEntity(sub);
    auto* low = new PnDbSymEnt(nullptr, 1, nullptr, 0, 1, zero, def.get(), P(300, 300), 0.0, 2, 2);
    sub->PartData()->AddEntity(low);
    snap.m_nMode = 22;
    const struct {
        const char* what;
        int osnap;
        PnGePoint cursor;
        PnGePoint point;
        short kind;
        PnDbSymEnt* by;
    } cases[] = {
        {"end of the definition's line", 0x0001, P(319.6, 300.2), P(320, 300), 1, tick},
        {"end of the nested instance's line", 0x0001, P(310.2, 307.7), P(310, 308), 1, tick},
        {"middle", 0x0002, P(309.6, 300.3), P(310, 300), 3, tick},
        {"insertion point", 0x0040, P(304, 300.2), P(300, 300), 15, tick},
        {"in the sub-part", 0x0001, P(319.6, 200.2), P(320, 200), 1, low},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        PnGePoint result;
        EXPECT_EQ(ExpectOsnap(k.osnap, k.cursor, k.point, k.kind, result), 1);
        EXPECT_EQ(snap.m_nCand, 1);
        EXPECT_EQ(snap.m_pCandEnt[0], k.by);
        EXPECT_EQ(snap.m_pLastEnt, k.by);
        EXPECT_TRUE(snap.m_ptCand[0] == result);
    }
    // Nothing of the instance near: no answer.
    snap.m_nOsnap = 0x0001;
    PnGePoint pts[2] = {P(340, 340), PnGePoint()};
    PnGePoint result = pts[0];
    EXPECT_EQ(snap._OsnapInput(pts, gl.GlobalAperture(), result), 0);
    t.model.SubFreeEntity(tick, nullptr);
    t.model.SubFreeEntity(sub, nullptr);
}

} // namespace

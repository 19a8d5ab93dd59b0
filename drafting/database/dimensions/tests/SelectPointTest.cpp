// Point and area selection: the two-state machine, windows and crossing
// windows against the covered points, fences, the keywords and option
// buttons, global picks through shared parts, the twisted window, the
// rubber band drawn back, and hostile input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SelectFixture.h"
#include "pnstore/PnRubberband.h"

namespace {

using pntest::P;

class Handler : public PnEhBase {
public:
    void Message(int message, long argument) override {
        messages.push_back(message);
        arguments.push_back(argument);
    }
    std::vector<int> messages;
    std::vector<long> arguments;
};

class SelectPoint : public pntest::SelectTest {
protected:
    void SetUp() override {
        SelectTest::SetUp();
        gp->m_nSelectState = 1;
        gp->m_nWinCrossPref = 3;
        gpPickList->Initialize(&handler, 0x7fff, 0x30, 1);
    }
    void TearDown() override {
        gpPickList->Initialize(nullptr, 0x7fff, 0, 0);
        gp->m_nSelectState = 1;
        gp->m_bNoPick = 0;
        gp->m_nOrthoMode = 0;
        gp->m_bSelectFinished = 0;
        SelectTest::TearDown();
    }
    int Click(PnGePoint p, int button = 1) { return gpPickList->SelectAreaCore(p, button, 0.5); }
    Handler handler;
};

// Click on an entity: picked, still waiting for a first point. Click on
// nothing: an area opens and the next click closes it.
TEST_F(SelectPoint, ClicksPickOrOpenAnArea) {
    Fill(0.3, 0.7, zero);
    PnDbEntity* line = all[0];
    EXPECT_EQ(Click(P(15.3, 12.7)), 0); // on the line (3,4)-(27,21) of cell 0
    EXPECT_EQ(Picked(), std::set<PnDbEntity*>{line});
    EXPECT_EQ(gp->m_nSelectState, 1);
    EXPECT_EQ(Click(P(50, 35)), 0);
    EXPECT_EQ(gp->m_nSelectState, 2);
    EXPECT_EQ(gpPickList->AreaKind(), 1);
    // A corner in line with the first one is ignored.
    EXPECT_EQ(Click(P(50, 90)), 0);
    EXPECT_EQ(gp->m_nSelectState, 2);
    EXPECT_EQ(Click(P(50, 35)), 0);
    EXPECT_EQ(Click(P(-1, -1)), 0); // right to left: crossing
    EXPECT_EQ(gp->m_nSelectState, 1);
    const std::vector<PnGePoint> box = {P(-1, -1), P(50, -1), P(50, 35), P(-1, 35)};
    EXPECT_EQ(Picked(), Expected(box, 2));
    EXPECT_GT(Picked().size(), Expected(box, 1).size());
    // The end button finishes: the handler is told, the selection kept.
    EXPECT_EQ(Click(P(0, 0), 3), -1);
    EXPECT_EQ(handler.messages, std::vector<int>{201});
    EXPECT_EQ(gp->m_bSelectFinished, 1);
    EXPECT_EQ(gpPickList->PrevPickCount(), Picked().size());
}

// Windows and crossing windows over the drawing of every kind: what the
// covered points say, whatever the drag direction when the keyword fixes it.
TEST_F(SelectPoint, AreasSelectWhatTheCoveredPointsSay) {
    FillAll();
    struct Case {
        const char* keyword;
        PnGePoint a;
        PnGePoint b;
        int mode; // 1 window, 2 crossing
    };
    const Case cases[] = {
        {"", P(-2, -2), P(121.5, 95.5), 1},  {"", P(121.5, 95.5), P(-2, -2), 2},
        {"w", P(121.5, 95.5), P(-2, -2), 1}, {"c", P(-2, -2), P(121.5, 95.5), 2},
        {"", P(13, 17), P(187, 108), 1},     {"", P(187, 108), P(13, 17), 2},
        {"", P(900, 10), P(205, 125), 2},    {"w", P(900, 130), P(170, -3), 1},
    };
    for (const Case& c : cases) {
        gpPickList->ClearPickList(0, -9);
        if (*c.keyword) {
            EXPECT_EQ(gpPickList->ProcessToken(c.keyword, 'A'), 1);
        }
        Click(c.a);
        ASSERT_EQ(gp->m_nSelectState, 2) << c.keyword;
        Click(c.b);
        EXPECT_EQ(gpPickList->ModeChar(), 'n');
        const std::vector<PnGePoint> box = {c.a, P(c.b.x, c.a.y), c.b, P(c.a.x, c.b.y)};
        // The entities' area test takes an ellipse only when it lies wholly
        // inside, crossing or not.
        auto want = Expected(box, c.mode);
        if (c.mode == 2)
            std::erase_if(want, [&](PnDbEntity* e) {
                return static_cast<int>(e->EntType()) == 5 && !Expected(box, 1).contains(e);
            });
        EXPECT_EQ(Picked(), want) << c.keyword << " " << c.a.x << "," << c.a.y << " " << c.b.x
                                  << "," << c.b.y;
    }
}

// With the area bits decided per area, the crossing button starts a fence;
// each further crossing click adds a line, a point click ends it.
TEST_F(SelectPoint, FencesChainLines) {
    Fill(0.3, 0.7, zero);
    EXPECT_EQ(Click(P(-5, 20), 2), 0);
    EXPECT_EQ(gpPickList->AreaKind(), 2);
    EXPECT_EQ(Click(P(70, 20), 2), 0); // through the line and the arc
    EXPECT_EQ(gp->m_nSelectState, 2);
    EXPECT_TRUE(gp->m_selFirst == P(70, 20));
    EXPECT_EQ(Click(P(70, 60), 1), 0); // the last line meets nothing
    EXPECT_EQ(gp->m_nSelectState, 1);
    std::set<int> kinds;
    for (PnDbEntity* e : Picked())
        kinds.insert(static_cast<int>(e->EntType()));
    EXPECT_EQ(kinds, (std::set<int>{1, 2}));
    // In orthogonal mode the fence line runs along the nearer axis.
    gpPickList->ClearPickList(0, -9);
    gp->m_nOrthoMode = 1;
    Click(P(60, -5), 2);
    Click(P(75, 80), 1);
    EXPECT_NEAR(gp->m_selSecond.x, 60, 1e-12);
    EXPECT_EQ(Picked(), std::set<PnDbEntity*>{all[1]}); // the arc of cell 1
}

TEST_F(SelectPoint, KeywordsAndOptionButtons) {
    // The last entity: none in an empty drawing.
    EXPECT_EQ(gpPickList->ProcessToken("l", 'A'), 1);
    EXPECT_EQ(t.messages.shown.back(), gp->GetString(100));
    Fill(0.3, 0.7, zero);
    // The last entity is the part instance; a mask without parts refuses it.
    gpPickList->SetEntityMask(0x1);
    EXPECT_EQ(gpPickList->ProcessToken("l", 'S'), 1);
    EXPECT_EQ(t.messages.shown.back(), gp->GetString(100));
    gpPickList->SetEntityMask(0x100);
    gpPickList->SetPickFlag(0x800);
    EXPECT_EQ(gpPickList->ProcessToken("l", 'S'), 1);
    EXPECT_EQ(t.messages.shown.back(), gp->GetString(99));
    EXPECT_EQ(Picked(), std::set<PnDbEntity*>{all.back()});
    EXPECT_EQ(handler.messages.size(), 1u);
    // Unknown tokens and kinds go back to the host.
    EXPECT_EQ(gpPickList->ProcessToken("x", 'A'), 0);
    EXPECT_EQ(gpPickList->ProcessToken("w", 'X'), 0);
    EXPECT_EQ(gpPickList->ProcessToken("W", 'A'), 0);
    // Options: remove, back to add, global and local.
    gpPickList->SetPickFlag(0);
    EXPECT_EQ(gpPickList->ProcessToken("s", 'I'), 1);
    EXPECT_EQ(gpPickList->CurrentPickFlag() & 3, 1);
    EXPECT_EQ(gpPickList->ProcessToken("global", 'I'), 1);
    EXPECT_EQ(gpPickList->CurrentPickFlag() & 0x103, 0x100);
    EXPECT_EQ(gpPickList->ProcessToken("a", 'I'), 1);
    EXPECT_EQ(gpPickList->IsLocalPick(), 0);
    EXPECT_EQ(gpPickList->ProcessToken("local", 'I'), 1);
    EXPECT_EQ(gpPickList->IsLocalPick(), 1);
    // Without the local/global option those two are not the pick list's.
    gpPickList->Initialize(&handler, 0x7fff, 0, 0);
    EXPECT_EQ(gpPickList->ProcessToken("global", 'I'), 0);
    EXPECT_EQ(gpPickList->IsLocalPick(), 1);
    gpPickList->InitMsg();
    EXPECT_EQ(gpPickList->OptionLabel(1), gp->GetString(74));
}

// Fences over the drawing of every kind take what their lines cross: the
// covered points, piece by piece, straddle a fence line within its ends.
TEST_F(SelectPoint, FencesTakeWhatTheirLinesCross) {
    FillAll();
    const auto crosses = [](PnGePoint a, PnGePoint b, PnGePoint c, PnGePoint d) {
        const auto turn = [](PnGePoint p, PnGePoint q, PnGePoint r) {
            return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        };
        return (turn(a, b, c) > 0) != (turn(a, b, d) > 0) &&
               (turn(c, d, a) > 0) != (turn(c, d, b) > 0);
    };
    const struct {
        PnGePoint a, b;
    } fences[] = {
        {P(-5, 13), P(205, 13)},   {P(-5, 52), P(205, 61)},  {P(17, -5), P(23, 125)},
        {P(95, -5), P(135, 125)},  {P(-5, 125), P(205, -5)}, {P(230, 13), P(880, 17)},
        {P(143, 95), P(151, 117)}, {P(80, 44), P(92, 56)},   {P(162, 95.7), P(186, 95.7)},
    };
    std::set<int> kinds;
    for (const auto& f : fences) {
        SCOPED_TRACE(testing::Message() << f.a.x << "," << f.a.y << " " << f.b.x << "," << f.b.y);
        gpPickList->ClearPickList(0, -9);
        gpPickList->Initialize(&handler, 0x7fff, 0x20, 0);
        std::set<PnDbEntity*> want;
        for (PnDbEntity* e : all) {
            // A point is judged by its marker as drawn; the ellipse's area
            // test takes only ellipses wholly inside.
            const int kind = static_cast<int>(e->EntType());
            if (hidden.contains(e) || kind == 0 || kind == 5)
                continue;
            std::vector<PnGePoint> pts;
            if (kind == 8) {
                for (const auto& edge : static_cast<PnDbHatch*>(e)->Hatch()->outerLoop->edges)
                    for (int i = 0; i <= 400; ++i)
                        pts.push_back(edge->curve->PointAtParam(i / 400.0));
            } else {
                pts = Covered(e);
            }
            for (std::size_t i = 1; i < pts.size(); ++i) {
                // Far apart: the next piece begins.
                if ((pts[i] - pts[i - 1]).Length() < 1.0 && crosses(f.a, f.b, pts[i - 1], pts[i])) {
                    want.insert(e);
                    break;
                }
            }
        }
        Click(f.a);
        ASSERT_EQ(gp->m_nSelectState, 2);
        Click(f.b);
        std::set<PnDbEntity*> got = Picked();
        std::erase_if(got, [](PnDbEntity* e) {
            const int kind = static_cast<int>(e->EntType());
            return kind == 0 || kind == 5;
        });
        EXPECT_EQ(got, want);
        for (PnDbEntity* e : want)
            kinds.insert(static_cast<int>(e->EntType()));
    }
    // Every kind with an outline was crossed by some fence.
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 4, 6, 7, 8, 10, 11, 13, 14, 15}));
}

// A global pick at a point takes the nearest of all parts, with the
// occurrence it was seen through; a window collects through every part.
TEST_F(SelectPoint, GlobalPicksThroughSharedParts) {
    auto* door = new PnDbPart(nullptr, "door", PnGeMatrix::Translation(PnGeVector(50, 0, 0)));
    t.model.AddEntity(door);
    door->DeclareShare();
    auto* leaf = new PnDbLine(nullptr, 1, nullptr, 0, 1, zero, P(0, 0), P(0, 20));
    door->PartData()->AddEntity(leaf);
    auto* turned = new PnDbPart(nullptr, door->PartData(),
                                PnGeMatrix::Translation(PnGeVector(100, 0, 0)) *
                                    PnGeMatrix::Rotation(90, P(0, 0)));
    t.model.AddEntity(turned);
    auto* near = new PnDbLine(nullptr, 1, nullptr, 0, 1, zero, P(40, 0), P(40, 20));
    t.model.AddEntity(near);
    gpPickList->Initialize(&handler, 0x7fff, 0x100, 1);
    // At (50.2, 10): the door's leaf in its first occurrence, not the line.
    PnGePoint p = P(50.2, 10);
    EXPECT_EQ(gpPickList->PickEntity(p, p, 0x100, 0.5), 1);
    ASSERT_EQ(gpPickList->GetCount(), 1);
    const PsPickEnt* pick = gpPickList->Records().GetHead();
    EXPECT_EQ(pick->m_pEntity, leaf);
    EXPECT_EQ(pick->m_pPart, door);
    EXPECT_TRUE(pick->m_matrix == door->Matrix());
    // The turned door: its leaf runs from (100, 0) to (80, 0). A shared
    // entity holds one record, so the first goes.
    gpPickList->ClearPickList(0, -9);
    p = P(90, 0.2);
    EXPECT_EQ(gpPickList->PickEntity(p, p, 0x100, 0.5), 1);
    EXPECT_EQ(gpPickList->Records().GetTail()->m_pPart, turned);
    // A window around everything takes each line once per occurrence...
    gpPickList->ClearPickList(0, -9);
    PnGePoint a = P(30, -30);
    PnGePoint b = P(120, 30);
    gpPickList->PickEntity(a, b, 0x104, 0.5);
    EXPECT_EQ(gpPickList->GetCount(), 2); // a shared entity holds one record
    EXPECT_TRUE(Picked().contains(near));
    // The part pick answers for the instance under the point.
    gpPickList->ClearPickList(0, -9);
    p = P(90, 0.1);
    EXPECT_EQ(gpPickList->GlobalPickPart(0, &p, nullptr, 0.5), 1);
    EXPECT_EQ(Picked(), std::set<PnDbEntity*>{turned});
    EXPECT_EQ(gpPickList->GlobalPickPart(1, &p, nullptr, 0.5), 1);
    EXPECT_EQ(gpPickList->GetCount(), 0);
    // Into a shared part's frame; a singular matrix refuses.
    PnGeMatrix m = PnGeMatrix::Scaling(2, P(0, 0));
    PnGePoint q = P(4, 6);
    double ap = 1.0;
    EXPECT_EQ(PnPickList::GfToSharedPartPoint(door, &m, &q, &ap), 1);
    EXPECT_TRUE(q == P(2, 3));
    EXPECT_NEAR(ap, 0.5, 1e-15);
    PnGeMatrix flat(1, 2, 0, 2, 4, 0);
    EXPECT_EQ(PnPickList::GfToSharedPartPoint(door, &flat, &q, &ap), 0);
    EXPECT_TRUE(q == P(2, 3));
    t.model.SubFreeEntity(turned, nullptr);
    t.model.SubFreeEntity(door, nullptr);
}

// Picks ask the kinds in the drawing's own pick order, locally and through
// the parts alike: a point standing on a line is met before the line.
TEST_F(SelectPoint, KindsAreAskedInTheDrawingsPickOrder) {
    auto* line = new PnDbLine(nullptr, 1, nullptr, 0, 1, zero, P(0, 50), P(40, 50));
    t.model.AddEntity(line);
    auto* dot = new PnDbPosition(nullptr, 2, nullptr, 0, 1, zero, P(20, 50), 0);
    t.model.AddEntity(dot);
    for (const int global : {0, 0x100}) {
        gpPickList->Initialize(&handler, 0x401, global, 1);
        PnGePoint p = P(20, 50);
        EXPECT_EQ(gpPickList->PickEntity(p, p, global, 0.5), 1) << global;
        EXPECT_EQ(Picked(), std::set<PnDbEntity*>{dot}) << global;
        gpPickList->ClearPickList(0, -9);
    }
}

// A twisted model picks the rotated rectangle as a polygon.
TEST_F(SelectPoint, TwistedModelsPickTheTurnedWindow) {
    Fill(0.3, 0.7, zero);
    t.model.SetTwistTheta(M_PI / 6);
    ASSERT_TRUE(t.model.IsTwisted());
    const PnGePoint a = P(-10, -10);
    const PnGePoint b = P(41.6, 100.6);
    Click(a);
    Click(b);
    const double c = std::cos(M_PI / 6);
    const double s = std::sin(M_PI / 6);
    const PnGeVector v = b - a;
    const double along = v.x * c + v.y * s;
    const double across = -v.x * s + v.y * c;
    const std::vector<PnGePoint> turned = {a, P(a.x - across * s, a.y + across * c), b,
                                           P(a.x + along * c, a.y + along * s)};
    EXPECT_EQ(Picked(), Expected(turned, 1));
    EXPECT_FALSE(Picked().empty());
    t.model.SetTwistTheta(0.0);
}

// The rubber band follows the pointer on the overlay and is gone once the
// area closes; the view shows the drawing as before.
TEST_F(SelectPoint, TheRubberBandGoesAgain) {
    Fill(0.3, 0.7, zero);
    DrawModel();
    PnRubberband band;
    PnRubberband* saved = gpRubberband;
    gpRubberband = &band;
    const auto before = wnd.Pixels();
    const int flags = 0x30;
    EXPECT_EQ(gpPickList->SelectArea(Device(P(190, 190)), 1, flags, 0x7fff), 0);
    EXPECT_EQ(gp->m_nSelectState, 2);
    gpPickList->SelectArea(Device(P(150, 150)), 0, flags, 0x7fff);
    EXPECT_NE(wnd.Pixels(), before);
    gpPickList->SelectArea(Device(P(130, 170)), 0, flags, 0x7fff);
    gpPickList->SelectArea(Device(P(140, 160)), 1, flags, 0x7fff);
    EXPECT_EQ(gp->m_nSelectState, 1);
    EXPECT_EQ(wnd.Pixels(), before);
    EXPECT_EQ(wnd.taken, 0);
    gpRubberband = saved;
}

TEST_F(SelectPoint, RefusalsAndHostileInput) {
    Fill(0.3, 0.7, zero);
    const int n = gpPickList->GetCount();
    // Buttons out of range change nothing.
    EXPECT_EQ(gpPickList->SelectArea(Device(P(15, 12)), 7, 0x30, 0x7fff), 0);
    EXPECT_EQ(gpPickList->SelectArea(Device(P(15, 12)), -1, 0x30, 0x7fff), 0);
    EXPECT_EQ(gp->m_nSelectState, 1);
    // Points that are not numbers are ignored in either state.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Click(P(nan, 3)), 0);
    EXPECT_EQ(gp->m_nSelectState, 1);
    Click(P(35, 35));
    EXPECT_EQ(Click(P(std::numeric_limits<double>::infinity(), 0)), 0);
    EXPECT_EQ(gp->m_nSelectState, 2);
    Click(P(35, 35), 3);
    // No picks while the host forbids them, nor in a hidden part.
    gp->m_bNoPick = 1;
    PnGePoint p = P(15.3, 12.7);
    EXPECT_EQ(gpPickList->PickEntity(p, p, 0, 0.5), 0);
    gp->m_bNoPick = 0;
    t.model.CurPart()->SetDisp(0);
    EXPECT_EQ(gpPickList->PickEntity(p, p, 0, 0.5), 0);
    t.model.CurPart()->SetDisp(1);
    EXPECT_EQ(gpPickList->GetCount(), n);
    // A single pick ends the selection at once.
    gpPickList->Initialize(&handler, 0x7fff, 0x800, 0);
    EXPECT_EQ(Click(p), -1);
    EXPECT_EQ(gpPickList->GetCount(), 1);
}

// A hundred thousand short lines: a window and a polygon take exactly the
// ones their corners say.
TEST_F(SelectPoint, AHundredThousandEntities) {
    PnDbPartData* top = t.Top();
    std::vector<PnDbLine*> lines;
    for (int i = 0; i < 100000; ++i) {
        const double x = 2 * (i % 1000);
        const double y = 2 * (i / 1000);
        auto* l = new PnDbLine(nullptr, 1, nullptr, 0, 1, zero, P(x, y), P(x + 0.5, y + 0.25));
        top->_AddEntity(l);
        l->SetMBox();
        lines.push_back(l);
    }
    gpPickList->Initialize(&handler, 0x7fff, 0, 0);
    Click(P(-0.7, -0.7));
    Click(P(999.3, 99.3));
    std::set<PnDbEntity*> want;
    for (PnDbLine* l : lines) {
        PnGePoint lo, hi;
        l->GetMBox(lo, hi);
        if (lo.x > -0.7 && lo.y > -0.7 && hi.x < 999.3 && hi.y < 99.3)
            want.insert(l);
    }
    EXPECT_EQ(want.size(), 500u * 50u);
    EXPECT_TRUE(Picked() == want);
    gpPickList->ClearPickList(0, -9);
    const std::vector<PnGePoint> tri = {P(-1, -1), P(2001, -1), P(-1, 201)};
    gpPickList->PolygonPickEntity(3, tri.data(), 1);
    want.clear();
    for (PnDbLine* l : lines)
        if (Inside(tri, l->StartPt()) && Inside(tri, l->EndPt()))
            want.insert(l);
    EXPECT_GT(want.size(), 40000u);
    EXPECT_TRUE(Picked() == want);
}

} // namespace

// Symbols and their instances: placing, drawing (also from two threads at
// once), colours by block, aborting, picking, tests and ownership.
#include "flatwork/VcSymbol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dvplatform/DvEvent.h"
#include "flatwork/FwSpline.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcHatch.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcSpline.h"
#include "EntityTestUtil.h"
#include "dvtestkit/DrawScene.h"

namespace {

using P = VcPoint2D;
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

VcPolyline* Square(double x0, double y0, double size, uint32_t colour) {
    std::vector<P> pts{P(x0, y0), P(x0 + size, y0), P(x0 + size, y0 + size), P(x0, y0 + size),
                       P(x0, y0)};
    auto* p = new VcPolyline(int(pts.size()), pts.data(), 0);
    p->SetAttrib(0, 0.0, colour);
    return p;
}

// The unit-free test symbol: a square of side 10 at the origin by block, and
// a green line of its own colour.
VcSymbol* TestSymbol() {
    auto* s = new VcSymbol();
    s->AddEntity(Square(0, 0, 10, VD_COLOR_BY_BLOCK));
    auto* line = new VcLine(P(0, 0), P(10, 10));
    line->SetAttrib(0, 0.0, kGreen);
    s->AddEntity(line);
    s->SetMBox();
    return s;
}

TEST(SymbolDraw, TwoPlacementsDrawBothAndLeaveTheMembers) {
    for (short backEnd : {short(2), short(1)}) {
        kd::Scene s(backEnd);
        VcSymbol* symbol = TestSymbol();
        auto* square = static_cast<VcPolyline*>(symbol->GetList()->GetHead());
        const std::vector<P> before(square->polyline.points, square->polyline.points + 5);
        // Turned by 90 degrees and scaled by 2 at (60, 10); moved to (10, 40).
        auto* turned = s.Add(new VcGroup2D(9, "turned", symbol, P(60, 10), 90, 2, 2));
        auto* moved = s.Add(new VcGroup2D(9, "moved", symbol, P(10, 40), 0, 1, 1));
        turned->SetAttrib(0, 0.0, kRed);
        moved->SetAttrib(0, 0.0, kBlue);
        s.Draw();
        s.gl.WaitUntilDrawThread();
        const std::string b = backEnd == 2 ? "GDI" : "OpenGL";
        // The turned square spans x 40..60, y 10..30, in red (by block).
        EXPECT_TRUE(s.Near(40, 20, kRed)) << b;
        EXPECT_TRUE(s.Near(50, 30, kRed)) << b;
        EXPECT_TRUE(s.Near(60, 20, kRed)) << b;
        EXPECT_FALSE(s.Near(50, 20, kRed, 1)) << b;
        // Its diagonal keeps its own green: from (60, 10) to (40, 30).
        EXPECT_TRUE(s.Near(50, 20, kGreen)) << b;
        // The moved one, in blue.
        EXPECT_TRUE(s.Near(15, 40, kBlue)) << b;
        EXPECT_TRUE(s.Near(20, 45, kBlue)) << b;
        EXPECT_TRUE(s.Near(15, 45, kGreen)) << b;
        EXPECT_FALSE(s.Near(5, 5, kBlue)) << b; // nothing where the symbol lies
        EXPECT_EQ(std::memcmp(before.data(), square->polyline.points, sizeof(P) * 5), 0) << b;
        EXPECT_EQ(square->attrib.color, VD_COLOR_BY_BLOCK) << b;
        EXPECT_NEAR(turned->minPt.x, 40, 1e-12);
        EXPECT_NEAR(turned->maxPt.y, 30, 1e-12);
    }
}

// A member that tells the view to stop drawing.
struct Stopper : Vc2DEntity {
    Stopper() : Vc2DEntity(150) {}
    short Draw(VcGL* gl) override {
        ++draws;
        dvp::DvSetEvent(gl->abortEvent);
        return 0;
    }
    int draws = 0;
};

TEST(SymbolDraw, AbortStopsBeforeTheNextMember) {
    kd::Scene s(2);
    VcSymbol symbol;
    auto* stopper = new Stopper();
    auto* line = new kd::Line(0, 0, 10, 10, kRed);
    symbol.AddEntity(stopper);
    symbol.AddEntity(line);
    kd::Pass(s, [&] { symbol.Draw(&s.gl); });
    dvp::DvResetEvent(s.gl.abortEvent);
    EXPECT_EQ(stopper->draws, 1);
    EXPECT_EQ(line->draws, 0);
    kd::Pass(s, [&] { symbol.Draw(&s.gl); });
    dvp::DvResetEvent(s.gl.abortEvent);
    EXPECT_EQ(stopper->draws, 2);
}

// Two views drawing instances of one symbol at the same moment: the symbol
// is read, never moved, so both pictures are right and it is unchanged.
TEST(SymbolDraw, TwoThreadsAtOnceChangeNothing) {
    auto* symbol = new VcSymbol();
    symbol->AddEntity(Square(0, 0, 10, VD_COLOR_BY_BLOCK));
    symbol->AddEntity(new VcArc(2, P(5, 5), 4, 10, 200));
    VS_SPLINE* arch = VgNewCurve(3, 3);
    const double knots[6] = {0, 0, 0, 1, 1, 1}, q[9] = {0, 0, 1, 5, 12, 1, 10, 0, 1};
    std::copy(knots, knots + 6, arch->knots);
    std::copy(q, q + 9, arch->ctrlPts);
    symbol->AddEntity(new VcSpline(arch));
    _HATCH* h = NewHatch(P(0, 0), 45, 1, 0);
    _HATCH_LOOP* loop = GetHatchLoop();
    AddEntityToHatchEdge(loop, new VcArc(3, P(5, 5), 3, 0, 360), 0);
    AddLoopAt(h, 1, loop);
    auto* hatch = new VcHatch(h);
    hatch->SetAttrib(0, 0, VD_COLOR_BY_BLOCK);
    symbol->AddEntity(hatch);
    symbol->SetMBox();
    // A snapshot of everything the members hold.
    auto snapshot = [symbol] {
        std::vector<double> v;
        unsigned int* pos = symbol->GetList()->GetHeadPosition();
        while (pos) {
            auto* e = static_cast<Vc2DEntity*>(symbol->GetList()->GetNext(pos));
            v.insert(v.end(), {e->minPt.x, e->minPt.y, e->maxPt.x, e->maxPt.y, e->attrib.width,
                               double(e->attrib.color)});
            if (auto* p = dynamic_cast<VcPolyline*>(e))
                for (int i = 0; i < p->polyline.count; ++i)
                    v.insert(v.end(), {p->polyline.points[i].x, p->polyline.points[i].y});
            if (auto* a = dynamic_cast<VcArc*>(e))
                v.insert(v.end(), {a->arc.center.x, a->arc.center.y, a->arc.radius,
                                   a->arc.startAngle, a->arc.endAngle});
            if (auto* s = dynamic_cast<VcSpline*>(e))
                v.insert(v.end(), s->spline->ctrlPts, s->spline->ctrlPts + 9);
            if (auto* hh = dynamic_cast<VcHatch*>(e)) {
                auto* ring = dynamic_cast<VcArc*>(HatchLoopEdges(hh->GetHatch()->outer)->entity);
                v.insert(v.end(), {ring->arc.center.x, ring->arc.center.y, ring->arc.radius});
            }
        }
        return v;
    };
    const std::vector<double> before = snapshot();
    kd::Scene a(2), b(2);
    for (int i = 0; i < 3; ++i) {
        a.Add(new VcGroup2D(9, "a", symbol, P(10 + 30 * i, 10), 30 * i, 1.5, 1.5))
            ->SetAttrib(0, 0, kRed);
        b.Add(new VcGroup2D(9, "b", symbol, P(20 + 25 * i, 40), -45 * i, 1, 2))
            ->SetAttrib(0, 0, kBlue);
    }
    a.Draw();
    a.gl.WaitUntilDrawThread();
    b.Draw();
    b.gl.WaitUntilDrawThread();
    const int redAlone = a.Count(kRed), blueAlone = b.Count(kBlue);
    ASSERT_GT(redAlone, 100);
    ASSERT_GT(blueAlone, 100);
    int redTogether = 0, blueTogether = 0;
    std::thread ta([&] {
        for (int i = 0; i < 15; ++i) {
            a.Draw();
            a.gl.WaitUntilDrawThread();
        }
        redTogether = a.Count(kRed);
    });
    std::thread tb([&] {
        for (int i = 0; i < 15; ++i) {
            b.Draw();
            b.gl.WaitUntilDrawThread();
        }
        blueTogether = b.Count(kBlue);
    });
    ta.join();
    tb.join();
    EXPECT_EQ(redTogether, redAlone);
    EXPECT_EQ(blueTogether, blueAlone);
    const std::vector<double> after = snapshot();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::memcmp(after.data(), before.data(), sizeof(double) * before.size()), 0);
}

TEST(SymbolInstance, SharedSymbolsAreFreedOnceByTheLastInstance) {
    VcSymbol* symbol = TestSymbol();
    auto* first = new VcGroup2D(9, "g", symbol, P(0, 0), 0, 1, 1);
    double shift[3][3] = {{1, 0, 5}, {0, 1, 0}, {0, 0, 1}};
    std::unique_ptr<Vc2DEntity> copy(first->Copy(shift));
    auto* group = dynamic_cast<VcGroup2D*>(copy.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetSymbol(), symbol);
    EXPECT_EQ(group->GetEntType(), 9);
    delete first;
    // The copy still places the symbol (the sanitizer run tells a freed one).
    EXPECT_NEAR(group->maxPt.x, 15, 1e-12);
    double best = 1e30;
    EXPECT_EQ(fwtest::PointTest(*group, 15, 5, 0.1, &best), FW_HIT);
    EXPECT_EQ(fwtest::PointTest(*group, 10, 2, 0.1, &best), FW_MISS);
    // One symbol handed to two instances by a reader.
    VcSymbol* shared = TestSymbol();
    auto* g1 = new VcGroup2D(9, "1", shared, P(0, 0), 0, 1, 1);
    auto* g2 = new VcGroup2D(9, "2", shared, P(50, 0), 0, 1, 1);
    delete g1;
    EXPECT_NEAR(g2->maxPt.x, 60, 1e-12);
    delete g2;
    // A symbol someone else owns (m_Loop negative) is left to its owner.
    VcSymbol* owned = TestSymbol();
    owned->m_Loop = -1;
    delete new VcGroup2D(9, "o", owned, P(0, 0), 0, 1, 1);
    EXPECT_EQ(owned->GetList()->GetSize(), 2);
    delete owned;
}

TEST(SymbolInstance, SingularPlacementsAreRefused) {
    kd::Scene s(2);
    VcSymbol* symbol = TestSymbol();
    double flat[3][3] = {{2, 0, 10}, {1, 0, 10}, {0, 0, 1}};
    auto* g = s.Add(new VcGroup2D(9, "flat", symbol, flat));
    g->SetAttrib(0, 0, kRed);
    EXPECT_FALSE(g->IsPlaced());
    EXPECT_GT(g->minPt.x, g->maxPt.x);
    double best = 1e30;
    EXPECT_EQ(fwtest::PointTest(*g, 10, 10, 1, &best), FW_MISS);
    s.Draw();
    s.gl.WaitUntilDrawThread();
    EXPECT_EQ(s.Count(kRed), 0);
    EXPECT_TRUE(fwtest::ExportIges(*g).dir.empty());
    // Small placements are placements all the same.
    double small[3][3] = {{1e-4, 0, 0}, {0, 1e-4, 0}, {0, 0, 1}};
    g->SetMatrix(small);
    EXPECT_TRUE(g->IsPlaced());
}

TEST(SymbolInstance, PointsAreTestedInSymbolCoordinates) {
    VcSymbol* symbol = TestSymbol();
    VcGroup2D g(9, "g", symbol, P(100, 0), 90, 2, 2);
    double best = 1e30;
    // The square's side x = 10 of the symbol lies at y = 20 once placed.
    EXPECT_EQ(fwtest::PointTest(g, 90, 20, 0.1, &best), FW_HIT);
    best = 1e30;
    EXPECT_EQ(fwtest::PointTest(g, 90, 14, 0.1, &best), FW_MISS);
    // The group moves by its matrix alone.
    g.Move(fwtest::kRotate90);
    double m[3][3];
    g.GetMatrix(m);
    EXPECT_NEAR(m[0][2], 2, 1e-12);
    EXPECT_NEAR(m[1][2], 100, 1e-12);
    EXPECT_EQ(static_cast<VcLine*>(symbol->GetList()->GetTail())->end.x, 10.0);
    // IGES: the placed members.
    const fwtest::IgesRecord r = fwtest::ExportIges(g);
    ASSERT_FALSE(r.param.empty());
    EXPECT_EQ(r.result, 0u);
}

TEST(SymbolInstance, NamesAndProperties) {
    VcGroup2D g(9, "", TestSymbol(), P(0, 0), 0, 1, 1);
    VcString text;
    g.GetProperty(nullptr, &text);
    EXPECT_STREQ(text.GetString(), "\r\nEntity Type: GROUP\r\nName: Undefined\r\n");
    EXPECT_STREQ(g.GetName().GetString(), "Undefined");
    const std::string longName(500, 'n');
    g.SetName(longName.c_str());
    VcString more;
    g.GetProperty(nullptr, &more);
    EXPECT_EQ(std::string(more.GetString()),
              "\r\nEntity Type: GROUP\r\nName: " + longName + "\r\n");
    VcSymbol symbol;
    symbol.minPt.Set(1, 2);
    symbol.maxPt.Set(3, 4);
    symbol.SetMBox();
    EXPECT_EQ(symbol.minPt.x, 1.0); // no members: the box stays
    symbol.m_Org.Set(1.5, -2);
    VcString props;
    symbol.GetProperty(nullptr, &props);
    EXPECT_STREQ(props.GetString(),
                 "\r\nEntity Type: SYMBOL\r\nOrigin Point: 1.500000, -2.000000\r\n");
}

TEST(SymbolLoops, ALoopSymbolIsAContainmentTest) {
    // A chain: a line, an arc and a polyline round the unit square's upper
    // part, closed by the chain's ends.
    VcSymbol loop;
    loop.AddEntity(new VcLine(P(0, 0), P(4, 0)));
    loop.AddEntity(new VcArc(2, P(4, 2), 2, 270, 90));
    std::vector<P> back{P(4, 4), P(0, 4), P(0, 0)};
    loop.AddEntity(new VcPolyline(int(back.size()), back.data(), 0));
    loop.SetMBox();
    loop.m_Loop = 1;
    double best = 1e30;
    EXPECT_EQ(fwtest::PointTest(loop, 2, 2, 0, &best), FW_HIT);
    EXPECT_EQ(fwtest::PointTest(loop, 5.5, 2, 0, &best), FW_HIT); // inside the arc's bulge
    EXPECT_EQ(fwtest::PointTest(loop, 6.5, 2, 0, &best), FW_MISS);
    EXPECT_EQ(fwtest::PointTest(loop, 2, 5, 0, &best), FW_MISS);
    EXPECT_EQ(loop.Draw(nullptr), 1);
    // As members the same entities are found one by one.
    loop.m_Loop = 0;
    best = 1e30;
    EXPECT_EQ(fwtest::PointTest(loop, 2, 2, 0.1, &best), FW_MISS);
    EXPECT_EQ(fwtest::PointTest(loop, 2, 0.05, 0.1, &best), FW_HIT);
    EXPECT_NEAR(best, 0.05, 1e-12);
    EXPECT_EQ(fwtest::Region(loop, fwtest::kWindow, -1, -1, 7, 5), FW_MISS); // the polyline
    EXPECT_EQ(fwtest::Region(loop, fwtest::kCrossing, 3, -1, 5, 1), FW_HIT);
}

TEST(SymbolPick, ThroughAnInstance) {
    kd::Scene s(2);
    VcSymbol* symbol = TestSymbol();
    auto* g = s.Add(new VcGroup2D(9, "g", symbol, P(30, 20), 0, 2, 2));
    s.Draw();
    VcPoint2D d = s.Device(50, 30);
    VcPoint3D out[3];
    ASSERT_EQ(g->Pick(&s.gl, 1, &d, out), 0);
    EXPECT_NEAR(out[0].x, 50, 0.6);
    EXPECT_NEAR(out[0].y, 30, 0.6);
    VcPoint2D far = s.Device(90, 70);
    EXPECT_EQ(g->Pick(&s.gl, 1, &far, out), 1);
    // A copy of the symbol holds copies of the members and its attributes.
    symbol->SetAttrib(1, 0.5, kRed);
    VcSymbol copy(symbol);
    EXPECT_EQ(copy.GetList()->GetSize(), 2);
    EXPECT_NE(copy.GetList()->GetHead(), symbol->GetList()->GetHead());
    EXPECT_EQ(copy.attrib.color, kRed);
    EXPECT_EQ(copy.minPt.x, 0.0);
}

} // namespace

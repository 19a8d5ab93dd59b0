// Rubber band previews on the view window's overlay: every kind shows and
// goes again, the drawing stays as it was, buffers hold 500, and what the
// rubber band takes over it frees (and what it cannot take stays the
// caller's).
#include <memory>

#include "SnapFixture.h"
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnDbMline.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnRubberband.h"

namespace {

using pntest::P;

class Rubberband : public pntest::InteractionTest {
protected:
    void SetUp() override {
        InteractionTest::SetUp();
        Line(P(10, 100), P(190, 100));
        Arc(P(100, 100), 50, 0, 360);
        DrawModel();
        before = wnd.Pixels();
        m_saved = gpRubberband;
        gpRubberband = rb.get();
    }
    void TearDown() override {
        gpRubberband = m_saved;
        InteractionTest::TearDown();
    }
    int Changed() const {
        const auto now = wnd.Pixels();
        int n = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            n += now[i] != before[i];
        return n;
    }
    PnDbPolyline* Polyline(std::vector<PnGePoint> pts, bool closed) {
        auto* e =
            new PnDbPolyline(new PnGePolyline(pntest::Poly(std::move(pts), {}, closed ? 1 : 0)),
                             nullptr, 3, nullptr, 0, 1, zero, nullptr, nullptr, 0.0, 0.0);
        t.model.AddEntity(e);
        return e;
    }
    std::unique_ptr<PnRubberband> rb = std::make_unique<PnRubberband>();
    std::vector<std::uint32_t> before;

private:
    PnRubberband* m_saved = nullptr;
};

TEST_F(Rubberband, EveryKindPreviewsAndGoesAgain) {
    PnDbLine* dragged = Line(P(30, 30), P(60, 40));
    PnDbPolyline* pl = Polyline({P(20, 150), P(60, 170), P(90, 150)}, true);
    const struct {
        const char* what;
        std::function<void(PnRubberband&)> add;
    } cases[] = {
        {"line",
         [](PnRubberband& r) {
             PnGeLine l(P(20, 20), P(150, 60), kPeSegment);
             EXPECT_EQ(r.AddRubberband(static_cast<PnGeCurve&>(l)), 1);
         }},
        {"arc",
         [](PnRubberband& r) {
             PnGeArc a(P(60, 60), 25, 10, 200, kPeArc);
             EXPECT_EQ(r.AddRubberband(static_cast<PnGeCurve&>(a)), 1);
         }},
        {"ellipse",
         [](PnRubberband& r) {
             PnGeEllipse e(P(120, 60), 0.3, 40, 15, 0, 360);
             r.AddRubberband(static_cast<PnGeCurve&>(e));
         }},
        {"polyline",
         [](PnRubberband& r) {
             PnGePolyline p = pntest::Poly({P(10, 10), P(50, 80), P(90, 20)});
             r.AddRubberband(static_cast<PnGeCurve&>(p));
         }},
        {"spline",
         [](PnRubberband& r) {
             auto* s =
                 new PnGeSpline(pntest::Cubic({P(10, 180), P(60, 120), P(120, 190), P(180, 130)}));
             EXPECT_EQ(r.AddRubberband(*static_cast<PnGeCurve*>(s)), 1);
         }},
        {"multi-line", [](PnRubberband& r) { EXPECT_EQ(r.AddRubberband(*new PnDbMline), 1); }},
        {"cross", [](PnRubberband& r) { r.AddRubberband(P(140, 150)); }},
        {"box", [](PnRubberband& r) { r.AddRubberband(P(30, 30), P(170, 80)); }},
        {"chain",
         [](PnRubberband& r) {
             PnArrayTemplate<PnGePoint> pts;
             for (PnGePoint p : {P(5, 5), P(80, 40), P(150, 10)})
                 pts.Add(p);
             r.AddRubberband(pts);
         }},
        {"entity", [&](PnRubberband& r) { r.AddRubberband(static_cast<PnDbEntity*>(pl)); }},
        {"dragged entity",
         [&](PnRubberband& r) {
             r.AddRubberband(dragged, PnGeMatrix());
             PnGeMatrix shift;
             shift(0, 2) = 40.0;
             r.AddRubberXform(shift);
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        rb->InitRubberband(1);
        k.add(*rb);
        rb->DrawRubberband(0);
        if (std::string(k.what) != "multi-line") {
            EXPECT_GT(Changed(), 0);
        }
        rb->DrawRubberband(0);
        EXPECT_EQ(wnd.Pixels(), before);
        // Shown, then taken away by a draw with nothing new.
        rb->DrawRubberband(1);
        rb->DrawRubberband(1);
        EXPECT_EQ(wnd.Pixels(), before);
    }
    rb->InitRubberband(1);
    EXPECT_EQ(wnd.Pixels(), before);
    EXPECT_EQ(wnd.taken, 0);
}

TEST_F(Rubberband, AdvancingMovesThePreview) {
    PnGeLine first(P(20, 20), P(150, 60), kPeSegment);
    rb->AddRubberband(static_cast<PnGeCurve&>(first));
    rb->DrawRubberband(1);
    const auto shownFirst = wnd.Pixels();
    PnGeLine second(P(20, 180), P(150, 140), kPeSegment);
    rb->AddRubberband(static_cast<PnGeCurve&>(second));
    rb->DrawRubberband(1);
    EXPECT_NE(wnd.Pixels(), shownFirst);
    // Only the second is on the screen.
    EXPECT_EQ(rb->m_line.count[rb->m_line.Shown()], 1);
    EXPECT_EQ(rb->m_line.count[rb->m_line.current], 0);
    rb->InitRubberband(1);
    EXPECT_EQ(wnd.Pixels(), before);
    // Held back while a command level is set without permission, and with
    // no view window nothing is drawn or reset.
    gp->m_nCmdLevel = 1;
    gp->m_nRubberPermit = 0;
    rb->AddRubberband(static_cast<PnGeCurve&>(first));
    rb->DrawRubberband(1);
    EXPECT_EQ(wnd.Pixels(), before);
    gp->m_pViewWnd = nullptr;
    rb->InitRubberband(1);
    EXPECT_EQ(rb->m_line.count[rb->m_line.current], 1);
}

TEST_F(Rubberband, BuffersHoldFiveHundredAndOwnershipIsTold) {
    PnGeLine l(P(1, 1), P(2, 2), kPeSegment);
    for (int i = 0; i < 501; ++i)
        rb->AddRubberband(static_cast<PnGeCurve&>(l));
    EXPECT_EQ(rb->m_line.count[rb->m_line.current], 500);
    EXPECT_EQ(rb->AddRubberband(static_cast<PnGeCurve&>(l)), 0);
    // A full spline buffer leaves the spline with the caller.
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(rb->AddRubberband(*static_cast<PnGeCurve*>(
                      new PnGeSpline(pntest::Cubic({P(0, 0), P(1, 2), P(2, 0), P(3, 1)})))),
                  1);
    auto kept = std::make_unique<PnGeSpline>(pntest::Cubic({P(0, 0), P(1, 2), P(2, 0), P(3, 1)}));
    EXPECT_EQ(rb->AddRubberband(*static_cast<PnGeCurve*>(kept.get())), 0);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(rb->AddRubberband(*new PnDbMline), 1);
    auto mline = std::make_unique<PnDbMline>();
    EXPECT_EQ(rb->AddRubberband(*mline), 0);
    // A kind it does not hold stays the caller's too.
    PnGeCurve plain;
    EXPECT_EQ(rb->AddRubberband(plain), 0);
    // What it owns goes with an advance and with the rubber band itself.
    rb->DrawRubberband(1);
    rb->DrawRubberband(1);
    EXPECT_EQ(rb->m_spline.elements[0][0], nullptr);
    EXPECT_EQ(rb->m_spline.elements[1][0], nullptr);
    for (int i = 0; i < 3; ++i)
        rb->AddRubberband(*static_cast<PnGeCurve*>(
            new PnGeSpline(pntest::Cubic({P(0, 0), P(1, 2), P(2, 0), P(3, 1)}))));
}

TEST_F(Rubberband, EntitiesPreviewUnderTheDragMatrix) {
    PnDbArc* circle = Arc(P(40, 40), 10, 0, 360);
    PnDbArc* arc = Arc(P(40, 40), 10, 30, 120);
    PnDbPolyline* pl = Polyline({P(0, 0), P(10, 0), P(10, 10), P(0, 10)}, true);
    // A rotation by 90 degrees about the origin.
    PnGeMatrix rot;
    rot(0, 0) = 0.0, rot(0, 1) = -1.0, rot(1, 0) = 1.0, rot(1, 1) = 0.0;
    gp->m_dragMatrix = rot;
    rb->AddRubberband(static_cast<PnDbEntity*>(circle));
    const PnGeArc& moved = rb->m_arc.elements[0][0];
    EXPECT_NEAR(moved.CenterPt().x, -40, 1e-12);
    EXPECT_NEAR(moved.CenterPt().y, 40, 1e-12);
    EXPECT_EQ(moved.ArcType(), kPeCircle);
    // A mirror about the x axis: start a - end, end a - start.
    PnGeMatrix mirror;
    mirror(1, 1) = -1.0;
    gp->m_dragMatrix = mirror;
    rb->AddRubberband(static_cast<PnDbEntity*>(arc));
    const PnGeArc& flipped = rb->m_arc.elements[0][1];
    EXPECT_NEAR(flipped.StartAngle(), 240, 1e-9);
    EXPECT_NEAR(flipped.EndAngle(), 330, 1e-9);
    EXPECT_NEAR(flipped.CenterPt().y, -40, 1e-12);
    // A scale operation previews the arc by its box.
    gp->m_nXformOp = 4;
    const int lines = rb->m_line.count[0];
    rb->AddRubberband(static_cast<PnDbEntity*>(arc));
    EXPECT_EQ(rb->m_line.count[0], lines + 4);
    EXPECT_EQ(rb->m_arc.count[0], 2);
    // A closed polyline without its closing segment.
    gp->m_nXformOp = 0;
    gp->m_dragMatrix = PnGeMatrix();
    rb->AddRubberband(static_cast<PnDbEntity*>(pl));
    EXPECT_EQ(rb->m_line.count[0], lines + 4 + 3);
    // A long list as one box, a short one entity by entity.
    PnListTemplate<void*> many;
    for (int i = 0; i < 501; ++i)
        many.AddTail(static_cast<PnDbEntity*>(circle));
    rb->InitRubberband(0);
    rb->AddRubberband(many);
    EXPECT_EQ(rb->m_line.count[0], 4);
    EXPECT_EQ(rb->m_arc.count[0], 0);
    many.RemoveHead();
    rb->InitRubberband(0);
    rb->AddRubberband(many);
    EXPECT_EQ(rb->m_arc.count[0], 500);
    // Resetting without erasing leaves the screen as it is.
    rb->DrawRubberband(1);
    const auto shown = wnd.Pixels();
    rb->InitRubberband(0);
    EXPECT_EQ(rb->m_polyline.count[0] + rb->m_polyline.count[1], 0);
    EXPECT_EQ(wnd.Pixels(), shown);
}

} // namespace

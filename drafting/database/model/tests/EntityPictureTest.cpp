// A table of lines, arcs, ellipses, points, hatch lines, polylines and
// splines drawn by their
// own Draw on the painting layer, by OpenGL and as HP-GL that hp2xx draws:
// the pictures agree, and bands, tilted arcs and hatch lines fall where the
// geometry puts them.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PnDisplayFixture.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbEllipse.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbMline.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSpline.h"

namespace {

using pntest::InkMask;
using pntest::NoGL;
using pntest::Picture;

// Window 80 × 60 on 400 × 300 pixels: 5 pixels a unit.
constexpr int kW = 400;
constexpr int kH = 300;
constexpr double kPx = 5.0;

PnGePoint P(double x, double y, double z = 0) {
    return {x, y, z};
}

class EntityPicture : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        gvDisplay.m_bAbsLtScale = 1;
        gvDisplay.m_dPlotLtFactor = 1.0;
        dashed = Linetype("DASHED", {4, -2});
        pattern = Linetype("HATCH", {3, -2});
        pattern->SetAsciiDescription("HatchPattern");
        Layer0 = model.Layer0();
    }

    template <class T, class... A> T* Make(A&&... a) {
        auto* e = new T(nullptr, std::forward<A>(a)...);
        table.emplace_back(e);
        return e;
    }

    // The table; rays are not plotted and hp2xx draws no zero-length
    // HP-GL/2 stroke, so plots may leave them out.
    void BuildTable(bool withRays, bool withDots) {
        table.clear();
        const PeLineType kinds[] = {kPeSegmentNoEqual, kPeSegment, kPeEndBoundedRay,
                                    kPeStartBoundedRay, kPeInfiniteLine};
        for (int i = 0; i < 5; ++i) {
            if (!withRays && i >= 2)
                continue;
            Make<PnDbLine>(1, i == 1 ? dashed : nullptr, 0.0, 1.0, Layer0, P(5, 5 + 3 * i),
                           P(30, 6 + 3 * i), kinds[i]);
        }
        // Cut at the left and the bottom edge.
        Make<PnDbLine>(1, nullptr, 0.0, 1.0, Layer0, P(-10, 20), P(20, 22), kPeSegment);
        Make<PnDbLine>(1, nullptr, 0.0, 1.0, Layer0, P(55, -10), P(57, 10), kPeSegment);
        Make<PnDbArc>(2, nullptr, 0.0, 1.0, Layer0, kPeArc, P(45, 30), 8, 20, 250);
        Make<PnDbArc>(2, nullptr, 0.0, 1.0, Layer0, kPeCircle, P(65, 45), 6, 0, 360);
        Make<PnDbArc>(2, dashed, 0.0, 1.0, Layer0, kPeArcOther, P(65, 20), 7, 300, 60);
        Make<PnDbEllipse>(3, nullptr, 0.0, 1.0, Layer0, P(40, 50), 20, 12, 5, 0, 360);
        Make<PnDbEllipse>(3, nullptr, 0.0, 1.0, Layer0, P(20, 45), -30, 8, 4, 30, 200);
        for (PePointType s = 0; s <= 4; ++s)
            if (withDots || s != 1)
                Make<PnDbPosition>(4, nullptr, 0.0, 1.0, Layer0, P(8 + 6 * s, 57), s);
        Make<PnDbHatchLine>(5, pattern, 0.0, 1.0, Layer0, P(40, 4), P(75, 4), kPeSegment, 1.0);
        // Polylines: thin with bulges both ways, wide and closed, dashed.
        Poly({{5, 35, 0.5}, {15, 38, -0.8}, {25, 33, 0}, {30, 40, 0}}, false, 0.0, nullptr);
        Poly({{48, 8, 0}, {56, 8, 0.4}, {56, 14, 0}, {48, 14, 0}}, true, 1.0, nullptr);
        Poly({{70, 30, 0}, {78, 30, 0}, {78, 38, 0}}, false, 0.0, dashed);
        // A multi-line with square and round caps and a gap.
        {
            PnArrayTemplate<PnGePoint> pts;
            for (const PnGePoint& p : {P(48, 22), P(60, 22), P(60, 32), P(50, 38)})
                pts.Add(p);
            auto* ml = new PnDbMline(nullptr, 1, nullptr, 0.0, 1.0, Layer0, 1, 1.0, 0, 3, &pts,
                                     MlineStyle(16 | 1024 | 2 | 1));
            ml->CutOnSameSegment(1, 0, 3, 6);
            table.emplace_back(ml);
        }
        // A spline: a sheared circle.
        PnDbArc circle(nullptr, 6, nullptr, 0.0, 1.0, Layer0, kPeCircle, P(12, 27), 3, 0, 360);
        table.emplace_back(circle._XformCopy(PnGeMatrix(1, 0.5, -13.5, 0, 1, 0)));
    }

    // A private style of three elements (1, 0, -1) in colours 1 to 3.
    static PnDbMlineStyleTableRecord* MlineStyle(int flags) {
        auto* s = new PnDbMlineStyleTableRecord(nullptr, "");
        for (int i = 0; i < 3; ++i) {
            auto* e = new PsDbMlineElement;
            e->offset = 1.0 - i;
            e->color = static_cast<std::int16_t>(i + 1);
            s->AddElement(e);
        }
        s->SetNoElement(3);
        s->SetFlags(flags);
        s->SetFillColor(3);
        return s;
    }

    struct V {
        double x, y, bulge;
    };
    PnDbPolyline* Poly(const std::vector<V>& v, bool closed, double width,
                       PnDbLinetypeTableRecord* lt) {
        PnArrayTemplate<PnGePoint> pts;
        PnArrayTemplate<double> bulges, none;
        for (const V& x : v) {
            pts.Add(P(x.x, x.y));
            bulges.Add(x.bulge);
        }
        PnGePolyline g(pts, bulges, closed ? 1 : 0);
        auto* e = new PnDbPolyline(g, none, none, nullptr, 6, lt, 0.0, 1.0, Layer0, width, width);
        table.emplace_back(e);
        return e;
    }

    void DrawTable(PnGL& gl) {
        for (const auto& e : table)
            e->Draw(&gl);
    }
    void DrawGdi(PnGL& gl, Picture& pic) {
        pntest::DrawOnGdi(gl, pic, [this](PnGL& g) { DrawTable(g); });
    }
    bool DrawGL(PnGL& gl, Picture& pic) {
        return pntest::DrawOnGL(gl, pic, [this](PnGL& g) { DrawTable(g); });
    }

    pntest::TestModel model;
    PnDbLayerTableRecord* Layer0 = nullptr;
    PnDbLinetypeTableRecord* dashed = nullptr;
    PnDbLinetypeTableRecord* pattern = nullptr;
    std::vector<std::unique_ptr<PnDbEntity>> table;
};

bool InkNear(const InkMask& m, double x, double y, int tol = 1) {
    const int px = static_cast<int>(x * kPx), py = kH - static_cast<int>(y * kPx);
    for (int j = -tol; j <= tol; ++j)
        for (int i = -tol; i <= tol; ++i)
            if (m.At(px + i, py + j))
                return true;
    return false;
}

TEST_F(EntityPicture, PaintingLayerAndOpenGLDrawTheSameTable) {
    BuildTable(true, true);
    PnGL gdiView(0, 0, 80, 60, kW, kH);
    Picture gdi(kW, kH);
    DrawGdi(gdiView, gdi);
    const InkMask a = InkMask::Of(gdi.image, false);
    ASSERT_GT(a.Count(), 2000);
    // Every entity left ink where its geometry runs.
    for (const auto& e : table) {
        auto* c = dynamic_cast<PnDbCurve*>(e.get());
        if (!c)
            continue;
        for (double t : {0.1, 0.5, 0.9}) {
            const PnGePoint p = c->PointAtParam(t);
            if (p.x > 0.5 && p.x < 79.5 && p.y > 0.5 && p.y < 59.5 && !c->LineType()) {
                EXPECT_TRUE(InkNear(a, p.x, p.y))
                    << e->GetRuntimeClass()->m_lpszClassName << " " << t;
            }
        }
    }
    // The multi-line's fill covers the band between its outer elements.
    EXPECT_TRUE(InkNear(a, 54, 22.5, 0));
    EXPECT_TRUE(InkNear(a, 59.4, 27, 0));
    // A wide polyline is a band: ink half its width off its outline.
    EXPECT_TRUE(InkNear(a, 52, 7.6, 0));
    EXPECT_TRUE(InkNear(a, 52, 8.4, 0));
    PnGL glView(0, 0, 80, 60, kW, kH);
    Picture gl(kW, kH);
    if (!DrawGL(glView, gl))
        return NoGL();
    const InkMask b = InkMask::Of(gl.image, false);
    EXPECT_GE(pntest::Within(a, b, 2), 0.99);
    EXPECT_GE(pntest::Within(b, a, 2), 0.99);
}

TEST_F(EntityPicture, BandsTiltedArcsAndHatchLines) {
    PnGL view(0, 0, 80, 60, kW, kH);
    const auto draw = [&](PnDbEntity& e) {
        Picture pic(kW, kH);
        view.OpenDisplay(pic.dc, 1);
        e.Draw(&view);
        view.CloseDisplay(pic.dc, 1);
        return InkMask::Of(pic.image, false);
    };
    // A thick line along +Z draws one segment; along a tilted extrusion
    // also its far edge and the two connectors.
    PnDbLine band(nullptr, 1, nullptr, 0.0, 1.0, Layer0, P(10, 10), P(40, 10));
    band.SetThickness(4);
    const InkMask flat = draw(band);
    EXPECT_FALSE(InkNear(flat, 25, 12.4));
    band.SetExtrusion(PnGeVector(0, 0.6, 0.8));
    const InkMask tall = draw(band);
    EXPECT_TRUE(InkNear(tall, 25, 10));
    EXPECT_TRUE(InkNear(tall, 25, 12.4));
    EXPECT_TRUE(InkNear(tall, 10, 11.2));
    EXPECT_TRUE(InkNear(tall, 40, 11.2));
    // A circle in the plane x = 0 (extrusion +X) is seen edge on: a stroke
    // along y at the plane; off the plane's origin (centre z 5) it stands
    // at x = 5.
    PnDbArc edge(nullptr, 2, nullptr, 0.0, 1.0, Layer0, kPeCircle, P(30, 0), 6, 0, 360);
    edge.SetExtrusion(PnGeVector(1, 0, 0));
    const InkMask seen = draw(edge);
    EXPECT_TRUE(InkNear(seen, 0.2, 30));
    EXPECT_FALSE(InkNear(seen, 5, 30));
    edge.SetCenterPt(P(30, 0, 5), 0);
    edge.SetMBox();
    const InkMask raised = draw(edge);
    EXPECT_TRUE(InkNear(raised, 5, 30));
    EXPECT_TRUE(InkNear(raised, 5, 35));
    // A hatch line draws its pattern from the offset: [3, -2] from 1 puts
    // dashes at 0-2, 4-7, 9-12 ...; with another description it is a line.
    PnDbHatchLine hatch(nullptr, 5, pattern, 0.0, 1.0, Layer0, P(10, 30), P(30, 30), kPeSegment,
                        1.0);
    const InkMask h = draw(hatch);
    const int row = kH - static_cast<int>(30 * kPx);
    int y = pntest::RowRuns(h, row, 0, kW - 1).empty() ? row - 1 : row;
    const auto runs = pntest::RowRuns(h, y, 0, kW - 1);
    ASSERT_GE(runs.size(), 3u);
    EXPECT_NEAR(runs[0].second + 1, 12 * kPx, 1.0);
    EXPECT_NEAR(runs[1].first, 14 * kPx, 1.0);
    EXPECT_NEAR(runs[1].second + 1, 17 * kPx, 1.0);
    pattern->SetAsciiDescription("plain");
    PnDbLine plain(nullptr, 5, pattern, 0.0, 1.0, Layer0, P(10, 30), P(30, 30));
    EXPECT_EQ(draw(hatch).on, draw(plain).on);
    // A zero-length line sets one pixel.
    PnDbLine dot(nullptr, 1, nullptr, 0.0, 1.0, Layer0, P(20, 20), P(20, 20));
    EXPECT_EQ(draw(dot).Count(), 1);
}

TEST_F(EntityPicture, WipeoutsThicknessAndLonePoints) {
    PnGL view(0, 0, 80, 60, kW, kH);
    const auto draw = [&](const std::vector<PnDbEntity*>& es) {
        Picture pic(kW, kH);
        view.OpenDisplay(pic.dc, 1);
        for (PnDbEntity* e : es)
            e->Draw(&view);
        view.CloseDisplay(pic.dc, 1);
        return InkMask::Of(pic.image, false);
    };
    // A wipeout over the middle of a line masks it there; its outline is
    // drawn when it is visible.
    PnDbLine line(nullptr, 1, nullptr, 0.0, 1.0, Layer0, P(5, 30), P(75, 30));
    PnDbPolyline* mask =
        Poly({{30, 20, 0}, {50, 20, 0}, {50, 40, 0}, {30, 40, 0}}, true, 0, nullptr);
    PnUdList ud;
    ud.AddTail(PsUdItem::MakeAppName(PnDbPolyline::kWipeoutApp));
    mask->SetPnUdBuf(ud);
    PnDbObject::FreePnUdBuf(ud);
    ASSERT_TRUE(mask->IsWipeout());
    mask->SetVisible(0);
    const InkMask hidden = draw({&line, mask});
    EXPECT_TRUE(InkNear(hidden, 10, 30));
    EXPECT_FALSE(InkNear(hidden, 40, 30, 2));
    EXPECT_FALSE(InkNear(hidden, 40, 20, 0));
    mask->SetVisible(1);
    const InkMask shown = draw({&line, mask});
    EXPECT_FALSE(InkNear(shown, 40, 30, 2));
    EXPECT_TRUE(InkNear(shown, 40, 20));
    // Thickness along a tilted extrusion: the top outline and the edges at
    // the vertices; a first arc segment gets them too. The extrusion's
    // system maps (x, y) to (-x, -0.8 y); the thickness moves by (0, 3).
    PnDbPolyline* thick = Poly({{-10, -10, 1}, {-20, -10, 0}, {-20, -15, 0}}, false, 0, nullptr);
    thick->SetExtrusion(PnGeVector(0, 0.6, 0.8));
    thick->SetEntFlags(static_cast<std::uint8_t>(thick->EntFlags() & ~PnDbEntity::kNotExtruded &
                                                 ~PnDbEntity::kNoThickness));
    thick->SetThickness(5);
    thick->SetMBox();
    const InkMask band = draw({thick});
    EXPECT_TRUE(InkNear(band, 15, 4));
    EXPECT_TRUE(InkNear(band, 15, 7));
    EXPECT_TRUE(InkNear(band, 10, 9.5));
    EXPECT_TRUE(InkNear(band, 20, 13.5));
    EXPECT_FALSE(InkNear(band, 15, 9.5));
    // One vertex: nothing.
    PnDbPolyline* lone = Poly({{5, 5, 0}}, false, 0, nullptr);
    Picture pic(kW, kH);
    view.OpenDisplay(pic.dc, 1);
    EXPECT_EQ(lone->Draw(&view), 0);
    view.CloseDisplay(pic.dc, 1);
}

// A thin polyline wholly in view goes straight to the painting layer, its
// points in runs of at most 1023: a spiral of more than 2000 arc segments
// leaves ink at the middle of every one of them.
TEST_F(EntityPicture, LongThinPolylinesReachThePaintingLayerWhole) {
    std::vector<V> spiral;
    for (double t = 0; spiral.size() < 2300; t += 0.05) {
        const double r = 2 + 26 * t / (2 * 3.14159265358979 * 17);
        spiral.push_back({40 + r * std::cos(t), 30 + r * std::sin(t), 0.05});
    }
    PnDbPolyline* p = Poly(spiral, false, 0.0, nullptr);
    PnGL view(0, 0, 80, 60, kW, kH);
    Picture pic(kW, kH);
    view.OpenDisplay(pic.dc, 1);
    EXPECT_EQ(p->Draw(&view), 1);
    view.CloseDisplay(pic.dc, 1);
    const InkMask ink = InkMask::Of(pic.image, false);
    int missed = 0;
    for (std::size_t i = 0; i + 1 < spiral.size(); ++i)
        missed +=
            InkNear(ink, (spiral[i].x + spiral[i + 1].x) / 2, (spiral[i].y + spiral[i + 1].y) / 2)
                ? 0
                : 1;
    EXPECT_EQ(missed, 0);
}

// A rotated, scaled and mirrored multi-line draws where the same one drawn
// through that matrix does: its points, vectors and distances moved along.
TEST_F(EntityPicture, TransformedMultiLinesDrawWhereTheirMatrixPutsThem) {
    PnGL view(0, 0, 80, 60, kW, kH);
    const auto draw = [&](PnDbEntity& e, const PnGeMatrix* m) {
        Picture pic(kW, kH);
        view.OpenDisplay(pic.dc, 1);
        if (m) {
            view.m_matrix = *m;
            view.m_nFlag = static_cast<std::int16_t>(view.m_nFlag | PnGL::kMatrixOn);
        }
        e.Draw(&view);
        view.m_nFlag = static_cast<std::int16_t>(view.m_nFlag & ~PnGL::kMatrixOn);
        view.m_matrix = PnGeMatrix();
        view.CloseDisplay(pic.dc, 1);
        return InkMask::Of(pic.image, false);
    };
    const PnGeMatrix rows[] = {
        PnGeMatrix::Rotation(30, P(40, 30)),
        PnGeMatrix(1.5, 0, -10, 0, 1.5, -8),
        PnGeMatrix(-1, 0, 70, 0, 1, 0),
        PnGeMatrix::Rotation(-50, P(30, 30)) * PnGeMatrix(-1.2, 0, 60, 0, 1.2, -5),
    };
    for (const PnGeMatrix& m : rows) {
        PnArrayTemplate<PnGePoint> pts;
        for (const PnGePoint& p : {P(20, 20), P(40, 20), P(45, 35), P(30, 42)})
            pts.Add(p);
        // Round caps at the start, square at the end, miter lines and a gap.
        PnDbMline ml(nullptr, 1, nullptr, 0.0, 1.0, Layer0, 0, 1.5, 0, 3, &pts,
                     MlineStyle(64 | 256 | 2));
        ml.CutOnSameSegment(0, 1, 4, 9);
        const InkMask through = draw(ml, &m);
        ASSERT_GT(through.Count(), 300);
        ml._Xform(m);
        const InkMask moved = draw(ml, nullptr);
        EXPECT_GE(pntest::Within(through, moved, 1), 0.99);
        EXPECT_GE(pntest::Within(moved, through, 1), 0.99);
    }
}

TEST_F(EntityPicture, PlotsDrawnByHp2xxOverlapTheScreen) {
    DV_NEED_PEER(dvtest::HavePeer("hp2xx"), "hp2xx");
    PnGL view(0, 0, 80, 60, kW, kH);
    for (short dialect : {1, 2}) {
        SCOPED_TRACE(dialect == 1 ? "HP-GL" : "HP-GL/2");
        BuildTable(false, dialect == 1);
        Picture screen(kW, kH);
        DrawGdi(view, screen);
        const InkMask want = InkMask::Of(screen.image, false);
        const InkMask cut =
            pntest::PlottedByHp2xx("entities", dialect, kW, kH, "IN;", [&] { DrawTable(view); });
        ASSERT_GT(cut.Count(), 1000);
        EXPECT_GE(pntest::Overlap(want, cut, 1), 0.97);
    }
}

} // namespace

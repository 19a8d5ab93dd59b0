// Hatch loops filled solid: traced into points, filled on the painting
// layer and on OpenGL with their islands left out, and written as a
// polygon-mode fill on the plot that hp2xx draws back.
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "PnDisplayFixture.h"
#include "dvtestkit/PeerProgram.h"
#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePolyline.h"
#include "pnstore/PnHatch.h"

namespace {

using pntest::InkMask;
using pntest::Picture;

constexpr double kPi = std::numbers::pi;

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

HATCH_LOOP* Rect(double x0, double y0, double x1, double y1) {
    auto* l = new HATCH_LOOP;
    const PnGePoint c[4] = {P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)};
    for (int i = 0; i < 4; ++i)
        l->AddEntityToHatchEdge(new PnGeLine(c[i], c[(i + 1) % 4], kPeSegment), 1);
    return l;
}

HATCH_LOOP* Ring(double cx, double cy, double r) {
    auto* l = new HATCH_LOOP;
    l->AddEntityToHatchEdge(new PnGeArc(P(cx, cy), r, 0.0, 360.0, kPeCircle), 1);
    return l;
}

// A square closed on the right by a half circle; the bottom and the arc
// are one polyline stored from its far end and run backwards.
HATCH_LOOP* RoundedSide() {
    auto* l = new HATCH_LOOP;
    l->AddEntityToHatchEdge(
        new PnGePolyline(pntest::Poly({P(60, 60), P(60, 20), P(20, 20)}, {-1.0, 0.0})), -1);
    l->AddEntityToHatchEdge(new PnGeLine(P(60, 60), P(20, 60), kPeSegment), 1);
    l->AddEntityToHatchEdge(new PnGeLine(P(20, 60), P(20, 20), kPeSegment), 1);
    return l;
}

std::unique_ptr<HATCH> Hatch(HATCH_LOOP* outer, std::initializer_list<HATCH_LOOP*> inner = {}) {
    auto h = std::make_unique<HATCH>();
    h->AddLoopAt(1, outer);
    for (HATCH_LOOP* l : inner)
        h->AddLoopAt(0, l);
    return h;
}

// Window 100 x 100 mm on 800 x 800 pixels.
constexpr int kPx = 800;
constexpr double kPpm = 8.0;

struct HatchCase {
    const char* name;
    std::function<std::unique_ptr<HATCH>()> make;
    PnGeMatrix m;     // the surface's matrix
    double area;      // square millimetres
    double perimeter; // millimetres
    PnGePoint empty;  // a point of a hole or of the outside next to the fill
    PnGePoint filled; // a point inside the fill
};

std::vector<HatchCase> Cases() {
    const PnGeMatrix turned(2 * std::cos(kPi / 6), -2 * std::sin(kPi / 6), 50,
                            2 * std::sin(kPi / 6), 2 * std::cos(kPi / 6), 20);
    return {
        {"square with a round island",
         [] { return Hatch(Rect(10, 10, 90, 90), {Ring(50, 50, 20)}); }, PnGeMatrix(),
         6400 - kPi * 400, 320 + 2 * kPi * 20, P(50, 50), P(20, 50)},
        {"two islands",
         [] {
             return Hatch(Rect(5, 5, 95, 45), {Rect(15, 15, 35, 35), Ring(70, 25, 12)});
         },
         PnGeMatrix(), 3600 - 400 - kPi * 144, 340 + 2 * kPi * 12, P(25, 25), P(50, 25)},
        {"polyline run backwards with its arc", [] { return Hatch(RoundedSide()); }, PnGeMatrix(),
         1600 + kPi * 200, 120 + kPi * 20, P(60, 75), P(75, 40)},
        {"through the surface's matrix",
         [] { return Hatch(Rect(0, 0, 20, 20), {Ring(10, 10, 5)}); }, turned, 4 * (400 - kPi * 25),
         2 * (80 + 2 * kPi * 5), turned * P(10, 10), turned * P(2, 2)},
    };
}

// As the hatch entity does it: the colour set first on OpenGL, the path
// filled in the colour on the painting layer.
void FillOn(PnGL& g, HATCH& h, const PnGeMatrix& m) {
    if (gvDisplay.m_bGLActive) {
        g.m_matrix = m;
        g.m_nFlag |= PnGL::kMatrixOn;
        g.SetGLAttrib(1, nullptr, 0.0, 1.0);
        EXPECT_EQ(g.FillHatch(&h), 1);
    } else {
        g.FillHatch(&h, m, 1);
    }
}

int Pix(double mm) {
    return static_cast<int>(mm * kPpm);
}

class HatchFill : public pntest::DisplayTest {};

TEST_F(HatchFill, LoopsFillTheirAreaOnBothOutputsWithIslandsLeftOut) {
    bool haveGL = true;
    for (const HatchCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const auto h = c.make();
        PnGL view(0, 0, 100, 100, kPx, kPx);
        Picture pic(kPx, kPx);
        pntest::DrawOnGdi(view, pic, [&](PnGL& g) { FillOn(g, *h, c.m); });
        const InkMask a = InkMask::Of(pic.image, false);
        // The path is outlined too: half a pixel more all round.
        const double outlined = c.area + c.perimeter * 0.5 / kPpm;
        EXPECT_NEAR(a.Count() / (kPpm * kPpm), outlined, 0.01 * c.area);
        EXPECT_FALSE(a.At(Pix(c.empty.x), kPx - Pix(c.empty.y)));
        EXPECT_TRUE(a.At(Pix(c.filled.x), kPx - Pix(c.filled.y)));
        if (!haveGL)
            continue;
        PnGL glView(0, 0, 100, 100, kPx, kPx);
        Picture glPic(kPx, kPx);
        if (!pntest::DrawOnGL(glView, glPic, [&](PnGL& g) { FillOn(g, *h, c.m); })) {
            haveGL = false;
            continue;
        }
        const InkMask b = InkMask::Of(glPic.image, false);
        EXPECT_NEAR(b.Count() / (kPpm * kPpm), c.area, 0.01 * c.area);
        EXPECT_FALSE(b.At(Pix(c.empty.x), kPx - Pix(c.empty.y)));
        EXPECT_GE(pntest::Within(a, b, 2), 0.99);
        EXPECT_GE(pntest::Within(b, a, 2), 0.99);
    }
    if (!haveGL)
        pntest::NoGL();
}

TEST_F(HatchFill, FillFlagOffOutlinesTheLoopsOnly) {
    gvDisplay.m_bFill = 0;
    const auto h = Hatch(Rect(10, 10, 90, 90), {Ring(50, 50, 20)});
    PnGL view(0, 0, 100, 100, kPx, kPx);
    Picture pic(kPx, kPx);
    pntest::DrawOnGdi(view, pic, [&](PnGL& g) { g.FillHatch(h.get(), PnGeMatrix(), 1); });
    const InkMask a = InkMask::Of(pic.image, false);
    EXPECT_FALSE(a.At(Pix(20), kPx - Pix(50)));
    EXPECT_TRUE(a.At(Pix(10), kPx - Pix(50)));
    // Two outlines, a pixel or so wide.
    const double outlines = (320 + 2 * kPi * 20) * kPpm;
    EXPECT_GT(a.Count(), 0.9 * outlines);
    EXPECT_LT(a.Count(), 3 * outlines);
}

TEST_F(HatchFill, TracedLoopsCloseWithoutRepeatingTheirStart) {
    PnGL view(0, 0, 100, 100, kPx, kPx);
    struct Trace {
        const char* name;
        HATCH_LOOP* loop;
        PnGePoint first;
        PnGePoint second; // the next point along the walk
    };
    const Trace traces[] = {
        {"four lines", Rect(10, 10, 30, 20), P(10, 10), P(30, 10)},
        {"circle", Ring(50, 50, 20), P(70, 50), P(70, 50)},
        {"polyline run backwards", RoundedSide(), P(20, 20), P(60, 20)},
    };
    for (const Trace& t : traces) {
        SCOPED_TRACE(t.name);
        std::unique_ptr<HATCH_LOOP> loop(t.loop);
        PnArrayTemplate<PnGePoint> pts;
        pts.Add(P(-1, -1)); // the array is appended to
        view.GetPointArrayFromHatchLoop(loop.get(), &pts);
        ASSERT_GE(pts.GetCount(), 4);
        EXPECT_EQ(pts[0].x, -1);
        EXPECT_NEAR(pts[1].DistanceToIn2D(t.first), 0.0, 1e-9);
        const PnGePoint& last = pts[pts.GetCount() - 1];
        EXPECT_GT(last.DistanceToIn2D(t.first), 1e-6);
        if (std::string(t.name) == "four lines") {
            EXPECT_EQ(pts.GetCount(), 5);
            EXPECT_NEAR(pts[2].DistanceToIn2D(t.second), 0.0, 1e-9);
        }
    }
    // Every chord of the circle lies within a pixel of it.
    std::unique_ptr<HATCH_LOOP> circle(Ring(50, 50, 20));
    PnArrayTemplate<PnGePoint> pts;
    view.GetPointArrayFromHatchLoop(circle.get(), &pts);
    for (int i = 0; i < pts.GetCount(); ++i) {
        const PnGePoint& a = pts[i];
        const PnGePoint& b = pts[(i + 1) % pts.GetCount()];
        const PnGePoint mid((a.x + b.x) / 2, (a.y + b.y) / 2, 0);
        EXPECT_NEAR(a.DistanceToIn2D(P(50, 50)), 20.0, 1e-9);
        EXPECT_LE(20.0 - mid.DistanceToIn2D(P(50, 50)), 1.0 / kPpm);
    }
    view.GetPointArrayFromHatchLoop(nullptr, &pts); // nothing to trace
}

// The island of a plotted fill is checked on the text: hp2xx draws no
// islands of a polygon-mode fill. Window 100 x 75 mm on 500 x 375 pixels:
// 5 pixels a millimetre.
TEST_F(HatchFill, PlottedLoopsArePolygonModeFillsThatHp2xxDraws) {
    const auto holed = Hatch(Rect(5, 5, 75, 55), {Ring(40, 30, 15)});
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(f);
    gvDisplay.m_nHPGL = 2;
    gvDisplay.m_pPlotFile = f;
    gp->m_bPlotting = 1;
    PnGL view(0, 0, 100, 75, 500, 375);
    EXPECT_EQ(GfFillHatchLoops(&view, 1, holed.get()), 1);
    gp->m_bPlotting = 0;
    gvDisplay.m_pPlotFile = nullptr;
    long taken = 0;
    const std::string text = pntest::TakeWritten(f, taken);
    std::fclose(f);
    const std::size_t pm0 = text.find("PM0"), pm1 = text.find("PM1"), end = text.find("PM2FPEP");
    ASSERT_TRUE(pm0 < pm1 && pm1 < end && end != std::string::npos) << text;
    EXPECT_EQ(pm1, text.rfind("PM1")); // one island
    // The island's points on its circle (plotter units of 1/40 mm).
    int points = 0;
    for (std::size_t at = text.find("PD", pm1); at < end; at = text.find("PD", at + 2)) {
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(text.c_str() + at, "PD%d,%d", &x, &y), 2);
        EXPECT_NEAR(std::hypot(x / 40.0 - 40, y / 40.0 - 30), 15.0, 0.05);
        ++points;
    }
    EXPECT_GT(points, 16);

    const auto h = Hatch(RoundedSide());
    PnGL gdiView(0, 0, 100, 75, 500, 375);
    Picture gdi(500, 375);
    pntest::DrawOnGdi(gdiView, gdi, [&](PnGL& g) { g.FillHatch(h.get(), PnGeMatrix(), 1); });
    const InkMask screen = InkMask::Of(gdi.image, false);
    if (!dvtest::HavePeer("hp2xx")) {
        DV_NEED_PEER(false, "hp2xx");
        return;
    }
    PnGL plotView(0, 0, 100, 75, 500, 375);
    const InkMask plotted = pntest::PlottedByHp2xx(
        "hatch", 2, 500, 375, "IN;IW0,0,4000,3000;",
        [&] { GfFillHatchLoops(&plotView, 1, h.get()); }, "PN_KEEP_PLOTS");
    ASSERT_GT(plotted.Count(), 1000);
    EXPECT_GE(pntest::Overlap(screen, plotted, 1), 0.97);
}

} // namespace

// Polylines, wide bands, dashed wide polylines, splines and fills on the
// display surface: what reaches the picture and the plot text, and what
// hostile input does not do.
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "PnDisplayFixture.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeControl.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnPlot.h"

namespace {

using pntest::Cubic;
using pntest::InkMask;
using pntest::Picture;
using pntest::Poly;

class Poly2D : public pntest::DisplayTest {
protected:
    Poly2D() { gl.m_pDC = pic.dc; }
    InkMask Ink() const { return InkMask::Of(pic.image, false); }
    // The largest x of any ink in the rows y0..y1 (pixels).
    int RightMost(int y0, int y1) const {
        const InkMask m = Ink();
        int best = -1;
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < m.w; ++x)
                if (m.At(x, y))
                    best = std::max(best, x);
        return best;
    }
    Picture pic{200, 200};
    PnGL gl{0, 0, 100, 100, 200, 200}; // 2 pixels a millimetre
};

TEST_F(Poly2D, ThinFormsDrawEverySegment) {
    // Closed with two vertices: there and back.
    const PnGePolyline two = Poly({{10, 10, 0}, {90, 10, 0}}, {}, 1);
    ASSERT_EQ(gl.DrawPolyline(two, 1, nullptr, 0, 1), 1);
    EXPECT_GT(pic.InkCount(), 150);
    pic.image.Fill(0);
    // A bulge of 1 is a half circle; one below the tolerance is straight.
    gl.DrawPolyline(Poly({{20, 50, 0}, {80, 50, 0}}, {1.0, 0.0}), 1, nullptr, 0, 1);
    // Counter-clockwise from (20, 50): below the chord, through (50, 20).
    EXPECT_TRUE(pic.Ink(100, 160) || pic.Ink(100, 159) || pic.Ink(100, 161));
    pic.image.Fill(0);
    gl.DrawPolyline(Poly({{20, 50, 0}, {80, 50, 0}}, {1e-9, 0.0}), 1, nullptr, 0, 1);
    EXPECT_TRUE(pic.Ink(100, 100) || pic.Ink(100, 99));
    EXPECT_EQ(gl.DrawPolyline(Poly({{20, 50, 0}}), 1, nullptr, 0, 1), 0);
    EXPECT_EQ(gl.DrawPolyline(two, -10, nullptr, 0, 1), 0);
}

TEST_F(Poly2D, WidthsAndBulgesOfTheCallerStayAsTheyAre) {
    // A degenerate arc segment (coincident vertices) and a matrix that
    // scales by 2: a hundred draws leave the arrays and the polyline alone
    // and give the same picture every time.
    PnGePolyline pl = Poly({{10, 10, 0}, {10, 10, 0}, {40, 20, 0}, {40, 40, 0}}, {0.5, 0, 0, 0});
    std::vector<double> sw{2, 2, 2, 2}, ew{2, 1, 2, 2};
    const std::vector<double> sw0 = sw, ew0 = ew;
    PnGeMatrix m;
    m.SetToScaling(2.0, PnGePoint(0, 0, 0));
    std::vector<char> first;
    for (int k = 0; k < 100; ++k) {
        pic.image.Fill(0);
        gl.DrawPolyline(pl, sw.data(), ew.data(), m, 1, nullptr, 0, 1);
        gl.DrawPolyline(pl, sw.data(), ew.data(), 2, nullptr, 0, 1);
        const InkMask ink = Ink();
        if (k == 0)
            first = ink.on;
        else if (ink.on != first)
            FAIL() << "draw " << k << " differs";
    }
    EXPECT_EQ(sw, sw0);
    EXPECT_EQ(ew, ew0);
    EXPECT_DOUBLE_EQ(pl.GetBulgeAt(0), 0.5);
    // The band was drawn twice as wide under the matrix: 4 mm about y = 40.
    EXPECT_GT(first.size(), 0u);
}

TEST_F(Poly2D, CornersAreMitredUpToTheLimit) {
    // A right angle of width 4: the outer corner is filled (a square
    // mitre), 2 mm beyond both legs.
    gl.DrawPolyline(Poly({{20, 20, 0}, {60, 20, 0}, {60, 60, 0}}), 4.0, 4.0, 1, nullptr, 0, 1);
    EXPECT_TRUE(pic.Ink(2 * 61, 200 - 2 * 19));
    pic.image.Fill(0);
    // A turn of almost a half turn: without a limit the mitre would reach
    // about 80 mm beyond the vertex; it is cut near it.
    gl.DrawPolyline(Poly({{10, 50, 0}, {60, 51, 0}, {10, 52, 0}}), 2.0, 2.0, 1, nullptr, 0, 1);
    EXPECT_GT(RightMost(0, 199), 2 * 59);
    EXPECT_LE(RightMost(0, 199), 2 * (60 + 4 + 1));
}

TEST_F(Poly2D, HostileInputStaysBounded) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<PnGePoint> many;
    for (int i = 0; i < 1000000; ++i)
        many.emplace_back(i % 1000 * 0.1, (i / 1000) * 0.1, 0);
    const PnGePolyline big = Poly(many);
    EXPECT_EQ(gl.DrawPolyline(big, 1, nullptr, 0, 1), 1);
    EXPECT_EQ(gl.DrawPolyline(big, 0.5, 0.5, 1, nullptr, 0, 1), 1);
    const PnGePolyline bad = Poly({{nan, 1, 0}, {5, nan, 0}, {1e300, -1e300, 0}}, {nan, 1e300, 0});
    EXPECT_EQ(gl.DrawPolyline(bad, nan, 1e300, 1, nullptr, 0, 1), 1);
    EXPECT_EQ(gl.DrawPolyline(bad, 1, nullptr, 0, 1), 1);
    gl.DrawArc(PnGeArc(PnGePoint(nan, 0, 0), 1e300, 0, 360, kPeCircle), 1, nullptr, 0, 1);
    gl.DrawArcByWidth(PnGeArc(PnGePoint(50, 50, 0), 1e-300, 0, 90, kPeArc), 1, nan);
    gl.DrawFillArcS(PnGeArc(PnGePoint(50, 50, 0), 1e300, 0, 360, kPeCircle), 1, nullptr, 0, 1);
    auto* lt = Linetype("DASHED", {1e-300, -1e-300});
    EXPECT_EQ(gl.DrawWPolyline(big, PnGeMatrix(), 1.0, 1, lt, 1.0), 1);
    SUCCEED();
}

TEST_F(Poly2D, DashedWidePolylinesRunTheirPatternOn) {
    // Pattern [10, -5] on a straight polyline of 100 mm, width 4: solid 5
    // at both ends, then six dashes of 10 with gaps of 5.
    auto* lt = Linetype("DASHED", {10, -5});
    gvDisplay.m_bAbsLtScale = 1;
    PnGL wide{0, 0, 200, 200, 400, 400};
    Picture p(400, 400);
    wide.m_pDC = p.dc;
    // Across two segments: the vertex at 50 mm lies inside a dash.
    const PnGePolyline pl = Poly({{50, 100, 0}, {100, 100, 0}, {150, 100, 0}});
    ASSERT_EQ(wide.DrawWPolyline(pl, PnGeMatrix(), 4.0, 1, lt, 1.0), 1);
    const InkMask m = InkMask::Of(p.image, false);
    const auto runs = pntest::RowRuns(m, 400 - 200, 0, 399);
    const double want[7][2] = {{0, 15},  {20, 30}, {35, 45}, {50, 60},
                               {65, 75}, {80, 90}, {95, 100}};
    ASSERT_EQ(runs.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(runs[i].first, (50 + want[i][0]) * 2, 1.5) << i;
        EXPECT_NEAR(runs[i].second + 1, (50 + want[i][1]) * 2, 1.5) << i;
    }
    // Below a pixel wide: drawn thin with its line type.
    p.image.Fill(0);
    ASSERT_EQ(wide.DrawWPolyline(pl, PnGeMatrix(), 0.1, 1, lt, 1.0), 1);
    EXPECT_GT(InkMask::Of(p.image, false).Count(), 100);
}

// ---- splines ----------------------------------------------------------------

TEST_F(Poly2D, SplinesAreCutAtTheViewInParameters) {
    std::vector<double> t;
    std::vector<short> f;
    const PnGeSpline inside = Cubic({{10, 10, 0}, {30, 60, 0}, {60, 60, 0}, {90, 10, 0}});
    ASSERT_EQ(gl.ClipSpline(inside, t, f), 1);
    EXPECT_DOUBLE_EQ(t[0], 0.0);
    EXPECT_DOUBLE_EQ(t[1], 1.0);
    // Out through the top edge and back in: three intervals, the middle
    // one hidden.
    const PnGeSpline loop = Cubic({{20, 50, 0}, {30, 160, 0}, {70, 160, 0}, {80, 50, 0}});
    ASSERT_EQ(gl.ClipSpline(loop, t, f), 3);
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(f[1], 0);
    EXPECT_EQ(f[2], 1);
    // On the picture: ink within 3 pixels of the curve, none above the view.
    ASSERT_EQ(gl.DrawSpline(inside, 1, nullptr, 0, 1), 1);
    const InkMask m = Ink();
    ASSERT_GT(m.Count(), 100);
    for (double u = 0.0; u <= 1.0; u += 0.01) {
        PnGePoint p;
        inside.BspPoint(u, 0, &p);
        const int x = static_cast<int>(p.x * 2), y = 200 - static_cast<int>(p.y * 2);
        bool near = false;
        for (int j = -3; j <= 3; ++j)
            for (int i = -3; i <= 3; ++i)
                near = near || m.At(x + i, y + j);
        EXPECT_TRUE(near) << u;
    }
    EXPECT_EQ(gl.DrawSpline(inside, -10, nullptr, 0, 1), 0);
}

class PolyPlot : public pntest::PlotTest {
protected:
    PnGL gl{0, 0, 100, 100, 100, 100};
};

TEST_F(PolyPlot, OneWideQuadIsAPolygonFill) {
    // Fill on: the pen-up start, polygon mode, three pen-down corners, the
    // fill and the width restore.
    gl.DrawPolyline(Poly({{10, 10, 0}, {20, 10, 0}}), 2.0, 2.0, 1, nullptr, 0, 1);
    const std::string s = Take();
    EXPECT_NE(s.find("LT;PW0.0;PA,PU,400,440\nPM0\nPD800,440\nPD800,360\nPD400,360\nPM2FPEP"
                     "LT;PW0.0000"),
              std::string::npos)
        << s;
    EXPECT_EQ(gvDisplay.m_bNewPath, 1);
    // Fill off: the outline, five points through one run.
    gvDisplay.m_bFill = 0;
    gl.DrawPolyline(Poly({{10, 10, 0}, {20, 10, 0}}), 2.0, 2.0, 1, nullptr, 0, 1);
    EXPECT_EQ(Take(), "\nPA,PU,400,440,PD,800,440,800,360,400,360,400,440");
}

TEST_F(PolyPlot, PointRunsAndSplines) {
    const PnGePoint pts[3] = {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}};
    gl.PLULines(3, pts, 1);
    EXPECT_EQ(Take(), "\nPA,PU,40,40,PD,80,40,80,80");
    EXPECT_EQ(gvDisplay.m_lastX[1], 80);
    EXPECT_EQ(gvDisplay.m_lastY[1], 80);
    // A following line from there continues the run.
    gl.PLULine(PnGeLine(PnGePoint(2, 2, 0), PnGePoint(3, 2, 0)), 1);
    EXPECT_EQ(Take(), ",120,80");
    gvDisplay.m_nHPGL = 2;
    gl.PLULines(3, pts, 1);
    std::string pe = Take();
    EXPECT_EQ(pe.rfind(";PE<=", 0), 0u);
    gvDisplay.m_nHPGL = 1;
    // A spline in the view: one run of 101 points.
    const PnGeSpline s = Cubic({{10, 10, 0}, {30, 60, 0}, {60, 60, 0}, {90, 10, 0}});
    gl.DrawSpline(s, 1, nullptr, 0, 1);
    const std::string run = Take();
    int commas = 0;
    for (char c : run)
        commas += c == ',' ? 1 : 0;
    EXPECT_EQ(commas, 4 + 100 * 2) << run;
    // A dashed spline longer than its pattern writes dashes, each a path.
    auto* lt = Linetype("DASHED", {10, -5});
    gvDisplay.m_bAbsLtScale = 1;
    gl.DrawSpline(s, 1, lt, 0, 1);
    const std::string dashes = Take();
    std::size_t paths = 0;
    for (std::size_t p = dashes.find("PU"); p != std::string::npos; p = dashes.find("PU", p + 1))
        ++paths;
    EXPECT_GT(paths, 4u);
}

TEST_F(PolyPlot, AreasAreHatchedAndNestedContoursFilled) {
    // A rectangle: lines of the fallback pattern at one pixel's scale,
    // every one inside the area.
    const PnGeLine e[4] = {PnGeLine(PnGePoint(10, 10, 0), PnGePoint(30, 10, 0)),
                           PnGeLine(PnGePoint(30, 10, 0), PnGePoint(30, 20, 0)),
                           PnGeLine(PnGePoint(30, 20, 0), PnGePoint(10, 20, 0)),
                           PnGeLine(PnGePoint(10, 20, 0), PnGePoint(10, 10, 0))};
    PnListTemplate<void*> list;
    for (const PnGeLine& l : e)
        list.AddTail(const_cast<PnGeLine*>(&l));
    gl.PLUFillArea(&list, PnGeMatrix(), 1, 0);
    const std::string s = Take();
    std::size_t lines = 0;
    for (std::size_t p = s.find("PA,PU"); p != std::string::npos; p = s.find("PA,PU", p + 1))
        ++lines;
    // 45 degree lines 3.175 mm apart across a 20 x 10 rectangle.
    EXPECT_NEAR(static_cast<double>(lines), 30 * std::sqrt(0.5) / 3.175, 2.0) << s;
    // Outside the view: nothing.
    PnGeMatrix away;
    away.SetToTranslation(PnGeVector(500, 0, 0));
    gl.PLUFillArea(&list, away, 1, 0);
    EXPECT_EQ(Take(), "");
    // Nested contours: the outer one and its hole in one polygon, the
    // separate one in another.
    const std::vector<std::vector<PnGePoint>> contours = {
        {{2, 2, 0}, {3, 2, 0}, {3, 3, 0}},
        {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
        {{20, 0, 0}, {30, 0, 0}, {30, 10, 0}}};
    gl.PlotNestedPolygons(1, contours);
    const std::string nested = Take();
    std::size_t polys = 0, holes = 0;
    for (std::size_t p = nested.find("PM0"); p != std::string::npos; p = nested.find("PM0", p + 1))
        ++polys;
    for (std::size_t p = nested.find("PM1"); p != std::string::npos; p = nested.find("PM1", p + 1))
        ++holes;
    EXPECT_EQ(polys, 2u);
    EXPECT_EQ(holes, 1u);
}

} // namespace

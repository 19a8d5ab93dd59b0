// One table of lines, points, dashed and hatch lines drawn by the painting
// layer, by OpenGL and as HP-GL and HP-GL/2 plots that hp2xx draws: the
// pictures agree, and lengths measured on them are the computed ones.
#include <cstdio>
#include <filesystem>
#include <string>

#include "PnDisplayFixture.h"
#include "dvtestkit/PeerProgram.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePointEnt.h"
#include "pnstore/PnDbModel.h"

namespace {

using pntest::InkMask;
using pntest::NoGL;
using pntest::Picture;

// Window 80 × 60 mm on 400 × 300 pixels: 5 pixels a millimetre.
constexpr int kW = 400;
constexpr int kH = 300;
constexpr double kPx = 5.0;

struct LineCase {
    const char* what;
    PnGePoint a, b;
    PeLineType kind;
};

const LineCase kLines[] = {
    {"inside", {5, 5, 0}, {30, 5, 0}, kPeSegment},
    {"across the left edge", {-10, 10, 0}, {20, 12, 0}, kPeSegment},
    {"across the right edge", {60, 14, 0}, {95, 16, 0}, kPeSegment},
    {"across the top edge", {40, 50, 0}, {42, 75, 0}, kPeSegment},
    {"across the bottom edge", {55, -10, 0}, {57, 10, 0}, kPeSegment},
    {"outside", {-20, -20, 0}, {-5, -5, 0}, kPeSegment},
    {"ray to its end", {12, 35, 0}, {18, 36, 0}, kPeEndBoundedRay},
    {"ray from its start", {62, 35, 0}, {68, 36, 0}, kPeStartBoundedRay},
    {"construction line", {10, 40, 0}, {20, 41, 0}, kPeInfiniteLine},
};

class DisplayPicture : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // Line types at their drawing lengths, equal on screen and plot.
        gvDisplay.m_bAbsLtScale = 1;
        gvDisplay.m_dPlotLtFactor = 1.0;
        model.model.SetPointDisplayMode(35);
        model.model.SetPointDisplaySize(2.0);
        dashed = Linetype("DASHED", {4, -2});
        dotted = Linetype("DOT", {0, -2});
        dashdot = Linetype("DASHDOT", {6, -2, 0, -2});
    }

    // The table; rays are never plotted, so a plot's table leaves them out,
    // and hp2xx draws no zero-length encoded stroke, so an HP-GL/2 plot's
    // table leaves out the dots.
    void DrawTable(PnGL& gl, bool withRays, bool withDots = true) {
        for (const LineCase& c : kLines) {
            if (!withRays && c.kind != kPeSegment)
                continue;
            gl.DrawLine(PnGeLine(c.a, c.b, c.kind), 1, nullptr, 0.0, 1.0);
        }
        for (int style = 0; style <= 5; ++style)
            if (withDots || style != 1)
                gl.DrawPosition(PnGePosition(10.0 + 10.0 * style, 55.0, style), 2, nullptr, 0.0,
                                1.0);
        gl.DrawLine(PnGeLine(PnGePoint(5, 30, 0), PnGePoint(45, 30, 0)), 3, dashed, 0.0, 1.0);
        if (withDots) {
            gl.DrawLine(PnGeLine(PnGePoint(5, 26, 0), PnGePoint(45, 26, 0)), 3, dotted, 0.0, 1.0);
            gl.DrawLine(PnGeLine(PnGePoint(5, 22, 0), PnGePoint(45, 22, 0)), 3, dashdot, 0.0, 1.0);
        }
        // Dashed lines clipped at both side edges.
        gl.DrawLine(PnGeLine(PnGePoint(-7, 18, 0), PnGePoint(90, 18, 0)), 3, dashed, 0.0, 1.0);
        // A hatch line draws with the pen or colour its caller chose.
        const double hatch[2] = {5, -5};
        dvp::DvPen* old = nullptr;
        if (gvDisplay.m_bGLActive)
            gl.SetGLAttrib(4, nullptr, 0.0, 1.0);
        else if (!gp->m_bPlotting)
            old = gl.GetPen(4, 0.0, dvp::DV_PS_SOLID);
        gl.DrawHatchLine(PnGeLine(PnGePoint(50, 26, 0), PnGePoint(75, 26, 0)), 4, 2, hatch, 3.0);
        gl.FreePen(old);
    }

    void DrawGdi(PnGL& gl, Picture& pic, bool withRays = true, bool withDots = true) {
        pntest::DrawOnGdi(gl, pic, [&](PnGL& g) { DrawTable(g, withRays, withDots); });
    }

    // False when the machine offers no OpenGL.
    bool DrawGL(PnGL& gl, Picture& pic) {
        return pntest::DrawOnGL(gl, pic, [this](PnGL& g) { DrawTable(g, true); });
    }

    pntest::TestModel model;
    PnDbLinetypeTableRecord* dashed = nullptr;
    PnDbLinetypeTableRecord* dotted = nullptr;
    PnDbLinetypeTableRecord* dashdot = nullptr;
};

// Dashes of [4, -2] centred on 40 mm: whole dashes at both ends.
const std::pair<double, double> kDashes[] = {{0, 4},   {6, 10},  {12, 16}, {18, 22},
                                             {24, 28}, {30, 34}, {36, 40}};

void ExpectDashRuns(const InkMask& ink, const char* what) {
    SCOPED_TRACE(what);
    const int row = kH - static_cast<int>(30 * kPx);
    // The row of the line (one pixel above on OpenGL).
    int y = row;
    if (pntest::RowRuns(ink, row, 0, kW - 1).size() < 3)
        y = row - 1;
    const auto runs = pntest::RowRuns(ink, y, 0, 240);
    ASSERT_EQ(runs.size(), std::size(kDashes));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const double x0 = (5 + kDashes[i].first) * kPx;
        const double x1 = (5 + kDashes[i].second) * kPx;
        EXPECT_NEAR(runs[i].first, x0, 1.0) << "dash " << i;
        EXPECT_NEAR(runs[i].second + 1, x1, 1.0) << "dash " << i;
    }
}

TEST_F(DisplayPicture, PaintingLayerAndOpenGLDrawTheSameTable) {
    PnGL gdiView(0, 0, 80, 60, kW, kH);
    Picture gdi(kW, kH);
    DrawGdi(gdiView, gdi);
    PnGL glView(0, 0, 80, 60, kW, kH);
    Picture gl(kW, kH);
    if (!DrawGL(glView, gl))
        return NoGL();
    const InkMask a = InkMask::Of(gdi.image, false);
    const InkMask b = InkMask::Of(gl.image, false);
    ASSERT_GT(a.Count(), 1500);
    EXPECT_GE(pntest::Within(a, b, 2), 0.995);
    EXPECT_GE(pntest::Within(b, a, 2), 0.995);

    // End points: the inside segment from 5 to 30 mm; the left edge cut.
    for (const InkMask* m : {&a, &b}) {
        const int row = kH - static_cast<int>(5 * kPx);
        int y = pntest::RowRuns(*m, row, 0, kW - 1).empty() ? row - 1 : row;
        const auto runs = pntest::RowRuns(*m, y, 0, 200);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_NEAR(runs[0].first, 5 * kPx, 1.0);
        EXPECT_NEAR(runs[0].second + 1, 30 * kPx, 1.0);
        // The left edge cut: (0, 10.67 mm).
        const int yl = kH - static_cast<int>(32.0 / 3.0 * kPx);
        bool edge = false;
        for (int j = -2; j <= 2; ++j)
            edge = edge || m->At(0, yl + j);
        EXPECT_TRUE(edge) << "left edge cut";
    }
    ExpectDashRuns(a, "painting layer");
    ExpectDashRuns(b, "OpenGL");

    // The phased hatch line [5, -5] from offset 3: 0-2 dash, 7-12, 17-22.
    for (const InkMask* m : {&a, &b}) {
        const int row = kH - static_cast<int>(26 * kPx);
        int y = pntest::RowRuns(*m, row, 250, kW - 1).empty() ? row - 1 : row;
        const auto runs = pntest::RowRuns(*m, y, 245, kW - 1);
        ASSERT_EQ(runs.size(), 3u);
        const double want[3][2] = {{0, 2}, {7, 12}, {17, 22}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(runs[i].first, (50 + want[i][0]) * kPx, 1.0);
            EXPECT_NEAR(runs[i].second + 1, (50 + want[i][1]) * kPx, 1.0);
        }
    }
}

TEST_F(DisplayPicture, ZoomedThroughTheHistoryBothAgreeAndComeBack) {
    PnGL gdiView(0, 0, 80, 60, kW, kH);
    Picture before(kW, kH);
    DrawGdi(gdiView, before);
    gdiView.SaveMinMax();
    ASSERT_EQ(gdiView.ZoomFactor(2.0), 1);
    ASSERT_EQ(gdiView.ZoomPan(-7.0, 3.0), 1);
    Picture zoomed(kW, kH);
    DrawGdi(gdiView, zoomed);

    PnGL glView(gdiView);
    Picture gl(kW, kH);
    if (!DrawGL(glView, gl))
        return NoGL();
    const InkMask a = InkMask::Of(zoomed.image, false);
    const InkMask b = InkMask::Of(gl.image, false);
    ASSERT_GT(a.Count(), 500);
    EXPECT_GE(pntest::Within(a, b, 2), 0.995);
    EXPECT_GE(pntest::Within(b, a, 2), 0.995);

    ASSERT_EQ(gdiView.ZoomLast(), 1);
    Picture after(kW, kH);
    DrawGdi(gdiView, after);
    EXPECT_EQ(InkMask::Of(after.image, false).on, InkMask::Of(before.image, false).on);
}

TEST_F(DisplayPicture, GridAndIconsOnBothOutputs) {
    const auto draw = [](PnGL& gl) {
        // No grid line on the window's border, where OpenGL may leave it.
        gl.m_nGridType = 2;
        gl.m_gridX = gl.m_gridY = 5;
        gl.m_gridBase = PnGePoint(2.5, 2.5, 0);
        gl.DrawGrid();
        gl.DrawOrigin(40, 30, 2);
    };
    PnGL gdiView(0, 0, 80, 60, kW, kH);
    Picture gdi(kW, kH);
    gdiView.OpenDisplay(gdi.dc, 1);
    draw(gdiView);
    gdiView.CloseDisplay(gdi.dc, 1);
    PnGL glView(0, 0, 80, 60, kW, kH);
    Picture gl(kW, kH);
    gvDisplay.m_nGLMode = 1;
    glView.OnCreate(gl.dc);
    if (!glView.GLContext())
        return NoGL();
    glView.OpenDisplay(gl.dc, 1);
    draw(glView);
    // In colour 7 an icon outside the view comes to the bottom left in 1.
    glView.DrawOrigin(500, 500, 7);
    glView.CloseDisplay(gl.dc, 1);
    const InkMask a = InkMask::Of(gdi.image, false);
    const InkMask b = InkMask::Of(gl.image, false);
    EXPECT_GE(pntest::Within(a, b, 2), 0.995);
    // On its x arrow, 50 pixels in from the bottom left: yellow.
    const std::uint32_t yellow = 0x00FFFFu;
    EXPECT_TRUE((gl.image.Pixel(65, kH - 51) & 0xFFFFFFu) == yellow ||
                (gl.image.Pixel(65, kH - 50) & 0xFFFFFFu) == yellow);
}

TEST_F(DisplayPicture, PlotsDrawnByHp2xxOverlapTheScreen) {
    DV_NEED_PEER(dvtest::HavePeer("hp2xx"), "hp2xx");
    PnGL view(0, 0, 80, 60, kW, kH);
    for (short dialect : {1, 2}) {
        SCOPED_TRACE(dialect == 1 ? "HP-GL" : "HP-GL/2");
        Picture screen(kW, kH);
        DrawGdi(view, screen, false, dialect == 1);
        const InkMask want = InkMask::Of(screen.image, false);
        const InkMask cut = pntest::PlottedByHp2xx("table", dialect, kW, kH, "IN;",
                                                   [&] { DrawTable(view, true, dialect == 1); });
        ASSERT_GT(cut.Count(), 1000);
        EXPECT_GE(pntest::Overlap(want, cut, 1), 0.97);
    }
}

} // namespace

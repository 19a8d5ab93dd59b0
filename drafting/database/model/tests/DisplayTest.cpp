// The display surface's parts one by one: window and zoom history, clipping,
// pens and scales, the dash and hatch walks, plot output, points, colours
// and the device lifecycle.
#include <GL/gl.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include "PnDisplayFixture.h"
#include "PnGLWalk.h"
#include "dvgl/DvGLContext.h"
#include "dvtestkit/PeerProgram.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePointEnt.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnPlot.h"
#include "pnstore/PnPlotPcl.h"

namespace {

using pntest::Picture;

PnGeLine Seg(const PnGePoint& a, const PnGePoint& b, PeLineType kind = kPeSegment) {
    return PnGeLine(a, b, kind);
}

class Display : public pntest::DisplayTest {};

// Compares the visible window's two corners in drawing units. The small tolerance is there because
// the window is computed from ratios and need not come out exact.
void ExpectWindow(const PnGL& gl, double x1, double y1, double x2, double y2) {
    EXPECT_NEAR(gl.m_vdcMin.x, x1, 1e-9);
    EXPECT_NEAR(gl.m_vdcMin.y, y1, 1e-9);
    EXPECT_NEAR(gl.m_vdcMax.x, x2, 1e-9);
    EXPECT_NEAR(gl.m_vdcMax.y, y2, 1e-9);
}

// ---- window, conversions, zoom ------------------------------------------

TEST_F(Display, WindowTakesTheDeviceAspectAndRefusesDegenerateOnes) {
    pntest::TestModel t;
    PnGL gl(0, 0, 100, 100, 1000, 500);
    // The device is twice as wide as high, so a window 100 wide has to be 50 high. The requested
    // height of 10 grows about its centre y = 5, which gives -20 to 30, and 1000 pixels over 100
    // units make the ratio 10.
    ASSERT_EQ(gl.VDCExtent(0, 0, 100, 10), 1);
    ExpectWindow(gl, 0, -20, 100, 30);
    EXPECT_EQ(gl.m_bExtentChanged, 1);
    EXPECT_NEAR(gl.m_screenRatio, 10.0, 1e-12);

    // With the interactive flag set a refused window also leaves a message in the model's list.
    // The refusal must leave the last good window in place.
    gvDisplay.m_bInteractive = 1;
    EXPECT_EQ(gl.VDCExtent(5, 5, 5, 5), 0);
    EXPECT_EQ(t.messages.shown.size(), 1u);
    ExpectWindow(gl, 0, -20, 100, 30);

    // Zoom factors: 2 halves about the centre; 0 and NaN refused silently;
    // absurd factors refused with a warning.
    ASSERT_EQ(gl.ZoomFactor(2.0), 1);
    // The centre is (50, 5). Half of 100 by 50 is 50 by 25, so x runs from 25 to 75 and y from
    // -7.5 to 17.5.
    ExpectWindow(gl, 25, -7.5, 75, 17.5);
    EXPECT_EQ(gl.ZoomFactor(0.0), 0);
    // The count is still the one from the degenerate window, so the zero factor added no message.
    EXPECT_EQ(t.messages.shown.size(), 1u);
    for (double f : {1e300, 1e-300, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()})
        EXPECT_EQ(gl.ZoomFactor(f), 0) << f;
    // This must stop the test on failure, because the loop below reads the messages by position.
    ASSERT_EQ(t.messages.shown.size(), 3u);
    ExpectWindow(gl, 25, -7.5, 75, 17.5);
    // The user reads why: the degenerate window, then zooming in too far
    // (1e300 and infinity; 1e-300 is below the smallest factor, refused
    // silently like 0).
    const int said[] = {35, 37, 37};
    for (std::size_t i = 0; i < std::size(said); ++i) {
        // Without this check a missing text would compare equal to an empty message and the next
        // line would pass.
        EXPECT_FALSE(gp->GetString(said[i]).empty()) << said[i];
        EXPECT_EQ(t.messages.shown[i], gp->GetString(said[i])) << said[i];
    }
}

TEST_F(Display, ConversionsRoundAndTruncateAsStated) {
    // Ten pixels a unit in both directions, so the expected pixels below are the drawing values
    // times ten.
    PnGL gl(0, 0, 100, 50, 1000, 500);
    long px = 0;
    gl.VDLtoDL(0.25, px);
    EXPECT_EQ(px, 3); // 2.5 pixels
    gl.VDLtoDL(0.24, px);
    EXPECT_EQ(px, 2); // 2.4 pixels
    long x = 0, y = 0;
    // Positions are truncated where lengths are rounded: 10.05 gives 100.5 and becomes 100, not
    // 101. Device rows count downwards, so y = 20.05 becomes 500 - 200 = 300.
    gl.VDCtoDC(PnGePoint(10.05, 20.05, 0), x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 500 - 200);
    PnGePoint p;
    // The way back flips the rows again: (500 - 300) / 10 = 20.
    gl.DCtoVDC(100, 300, p);
    EXPECT_NEAR(p.x, 10.0, 1e-12);
    EXPECT_NEAR(p.y, 20.0, 1e-12);
    // A point far away cannot overflow the pixel conversion.
    gl.VDCtoDC(PnGePoint(1e300, -1e300, 0), x, y);
    // An overflowed conversion could come out negative, so the test asks that the sign of the huge
    // x survives.
    EXPECT_GT(x, 0);

    // The clip window is the device rectangle widened by 2 pixels on each side. The lower corner
    // comes from the bottom row, 60 + 2 = 62, and the upper one from 10 - 2 = 8, because rows
    // count downwards. In drawing units that is (0.8, 43.8) to (11.2, 49.2).
    gl.SetClipRegion(PnDevRect{10, 10, 110, 60});
    PnGePoint lo, hi;
    gl.DCtoVDC(8, 62, lo);
    gl.DCtoVDC(112, 8, hi);
    EXPECT_NEAR(gl.m_clipMin.x, lo.x, 1e-12);
    EXPECT_NEAR(gl.m_clipMin.y, lo.y, 1e-12);
    EXPECT_NEAR(gl.m_clipMax.x, hi.x, 1e-12);
    EXPECT_NEAR(gl.m_clipMax.y, hi.y, 1e-12);
}

TEST_F(Display, ZoomHistoryStepsBackAndForth) {
    PnGL gl(0, 0, 100, 100, 100, 100);
    // Stepping back in an empty history is refused, and the current index of -1 stands for no
    // entry.
    EXPECT_EQ(gl.ZoomLast(), 0);
    EXPECT_EQ(gl.m_nZoomCur, -1);
    for (int i = 1; i <= 3; ++i) { // W1, W2, W3 saved
        // Window and device are both square here, so the shape of the device cannot alter the
        // stored numbers.
        gl._VDCExtent(i, i, i + 10, i + 10);
        gl.SaveMinMax();
    }
    gl._VDCExtent(4, 4, 14, 14); // W4 shown
    // W4 was shown without SaveMinMax, yet the last ZoomNext below must return to it. The first
    // step back from the newest end therefore has to keep the shown window before it leaves it.
    ASSERT_EQ(gl.ZoomLast(), 1);
    ExpectWindow(gl, 3, 3, 13, 13);
    ASSERT_EQ(gl.ZoomLast(), 1);
    ExpectWindow(gl, 2, 2, 12, 12);
    ASSERT_EQ(gl.ZoomNext(), 1);
    ExpectWindow(gl, 3, 3, 13, 13);
    ASSERT_EQ(gl.ZoomNext(), 1);
    ExpectWindow(gl, 4, 4, 14, 14);
    // W4 is the newest window, so there is nothing further to step to.
    EXPECT_EQ(gl.ZoomNext(), 0);

    PnGL full(0, 0, 100, 100, 100, 100);
    for (int i = 0; i < 11; ++i) {
        full._VDCExtent(i, 0, i + 10, 10);
        full.SaveMinMax();
    }
    // Ten entries are held. The eleventh save moves the others down by one, so slot 0 holds the
    // window that began at x = 1 and slot 9 the one that began at x = 10.
    EXPECT_EQ(full.m_nZoomCount, 10);
    EXPECT_EQ(full.m_nZoomCur, 9);
    EXPECT_NEAR(full.m_zoomMin[0].x, 1.0, 1e-12); // the oldest is gone
    EXPECT_NEAR(full.m_zoomMin[9].x, 10.0, 1e-12);
}

// ---- clipping ------------------------------------------------------------

struct ClipCase {
    const char* what;
    PnGePoint a, b;
    PeLineType kind;
    long result;
    PnGePoint outA, outB;
};

TEST_F(Display, ClipsEveryLineKind) {
    // One pixel a unit, so the drawing coordinates in the table and the pixel coordinates given to
    // DDAClip further down describe the same window.
    PnGL gl(0, 0, 100, 100, 100, 100);
    const ClipCase cases[] = {
        {"inside", {10, 10, 0}, {20, 30, 0}, kPeSegment, 2, {10, 10, 0}, {20, 30, 0}},
        {"across the right edge",
         {50, 50, 0},
         {150, 50, 0},
         kPeSegment,
         1,
         {50, 50, 0},
         {100, 50, 0}},
        {"left of the window", {-20, 10, 0}, {-10, 20, 0}, kPeSegment, 0, {}, {}},
        {"on the left border", {0, 10, 0}, {0, 90, 0}, kPeSegment, 2, {0, 10, 0}, {0, 90, 0}},
        {"construction line",
         {40, 50, 0},
         {60, 50, 0},
         kPeInfiniteLine,
         1,
         {0, 50, 0},
         {100, 50, 0}},
        {"ray from inside",
         {40, 50, 0},
         {60, 50, 0},
         kPeStartBoundedRay,
         1,
         {40, 50, 0},
         {100, 50, 0}},
        {"ray to inside", {40, 50, 0}, {60, 50, 0}, kPeEndBoundedRay, 1, {0, 50, 0}, {60, 50, 0}},
        {"ray pointing away", {40, 150, 0}, {40, 160, 0}, kPeStartBoundedRay, 0, {}, {}},
        {"a point inside", {30, 30, 0}, {30, 30, 0}, kPeSegment, 2, {30, 30, 0}, {30, 30, 0}},
        {"a point outside", {130, 30, 0}, {130, 30, 0}, kPeSegment, 0, {}, {}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.what);
        PnGeLine out;
        ASSERT_EQ(gl.ClipRectangle(PnGeLine(c.a, c.b, c.kind), out), c.result);
        if (!c.result)
            continue;
        // A clipped ray or construction line comes back as a bounded segment, so code that draws
        // the result need not know the original kind.
        EXPECT_EQ(out.LineType(), kPeSegment);
        // Start is compared with start and end with end, so clipping must also keep the direction
        // of the line.
        EXPECT_NEAR(out.StartPt().DistanceTo(c.outA), 0.0, 1e-9);
        EXPECT_NEAR(out.EndPt().DistanceTo(c.outB), 0.0, 1e-9);
    }
    // The same segment gave 0 in the table above. In 3D mode it passes as wholly inside, so the
    // window does not clip it.
    gl.m_n3DMode = 1;
    PnGeLine out;
    EXPECT_EQ(gl.ClipRectangle(Seg({-20, 10, 0}, {-10, 20, 0}), out), 2);
    // Back to the flat view, so that the mode cannot influence the checks that follow.
    gl.m_n3DMode = 0;

    PnDevPoint s, e;
    // The result reads as bits: 1 for visible, plus 4 when the end was moved, which makes 5.
    // Moving the start as well gives 7 in the next call, an untouched visible line gives 1 and a
    // hidden one 0.
    EXPECT_EQ(gl.DDAClip(50L, 50L, 150L, 50L, s, e), 5);
    EXPECT_EQ(e.x, 100);
    EXPECT_EQ(gl.DDAClip(-50L, 50L, 150L, 50L, s, e), 7);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(gl.DDAClip(20L, 20L, 30L, 30L, s, e), 1);
    EXPECT_EQ(gl.DDAClip(-50L, -50L, -30L, -30L, s, e), 0);

    EXPECT_EQ(gl._CoarseMinMaxTest({90, 90, 0}, {120, 120, 0}), 1);
    EXPECT_EQ(gl._CoarseMinMaxTest({100, 100, 0}, {120, 120, 0}), 1); // touching
    // The box starts one unit to the right of the window. Compare the line above, where a shared
    // corner at (100, 100) still counts as an overlap.
    EXPECT_EQ(gl._CoarseMinMaxTest({101, 0, 0}, {120, 120, 0}), 0);
    // The two calls differ in the last point alone: (5, 5) lies on the line from (0, 5) to (20,
    // 5), while (5, 10) lies 5 above it.
    EXPECT_EQ(PnGL::ClipRectangle3Pts({0, 0, 0}, {10, 10, 0}, {0, 5, 0}, {20, 5, 0}, {5, 5, 0}), 1);
    EXPECT_EQ(PnGL::ClipRectangle3Pts({0, 0, 0}, {10, 10, 0}, {0, 5, 0}, {20, 5, 0}, {5, 10, 0}),
              0);
}

// ---- pens and scales -------------------------------------------------------

TEST_F(Display, PensFollowTheColourRules) {
    Picture pic(50, 50);
    PnGL gl(0, 0, 50, 50, 50, 50);
    gl.m_pDC = pic.dc;
    dvp::DvPen* before = pic.dc->GetPen();
    // A refused colour yields null and selects nothing. FreePen must accept that null and leave
    // the current pen alone, so callers can pair the two calls without a test of their own.
    EXPECT_EQ(gl.GetPen(-5, 0.0, dvp::DV_PS_SOLID), nullptr);
    gl.FreePen(nullptr);
    EXPECT_EQ(pic.dc->GetPen(), before);

    // Colour 10 is the background (black): drawn inverted.
    EXPECT_EQ(gl.NdxToColor(10) & 0xFFFFFFu, 0xFFFFFFu);
    dvp::DvPen* old = gl.GetPen(10, 0.0, dvp::DV_PS_SOLID);
    EXPECT_EQ(pic.dc->GetPen()->color & 0xFFFFFFu, 0xFFFFFFu);
    gl.FreePen(old);

    // Ready-made pens: a second request for the selected one selects nothing.
    gp->m_nPenMode = 1;
    old = gl.GetPen(1, 0.0, dvp::DV_PS_SOLID);
    // Null here means that the wanted pen is already selected, not that the request failed. The
    // pen to restore is still the one returned by the first request.
    EXPECT_EQ(gl.GetPen(1, 0.0, dvp::DV_PS_SOLID), nullptr);
    gl.FreePen(old);
    EXPECT_EQ(gl.m_pPen, nullptr);

    // Printing a 0.35 mm pen on 600 dots an inch: 8 pixels.
    const std::string pdf = pntest::TempPath("pen.pdf");
    std::unique_ptr<dvp::DvDC> printer(dvp::DvDC::CreatePdf(pdf.c_str(), 50, 50, 600));
    ASSERT_TRUE(printer);
    gl.m_pDC = printer.get();
    gl.m_bPrinting = 1;
    old = gl.GetPen(1, 0.35, dvp::DV_PS_SOLID);
    ASSERT_TRUE(printer->GetPen());
    // 0.35 / 25.4 × 600 is 8.27 dots, which becomes a whole 8.
    EXPECT_EQ(printer->GetPen()->width, 8);
    gl.FreePen(old);
    // The surface lets go of the printer context before it is destroyed, so that no dangling
    // pointer is left in it. The pen was given back earlier, while the context still existed, and
    // the file is removed once the printer is closed.
    gl.m_pDC = nullptr;
    printer.reset();
    std::filesystem::remove(pdf);
}

TEST_F(Display, LinetypeScaleSharesThePatternOutByPixels) {
    PnGL gl(0, 0, 100, 100, 200, 200); // half a unit a pixel
    PnDbLinetypeTableRecord* lt = Linetype("DASHDOT", {10, -5, 0, -5});
    double scale = 1.0;
    // The pattern is 10 + 5 + 0 + 5 = 20 units, or 40 pixels at two pixels a unit. Fitting it into
    // 13 pixels turns the scale from 1 into 0.325, and the dash of 10 becomes 10 × 0.325 × 2 = 6.5
    // pixels.
    gl.GetScale(lt, scale);
    // 13 pixels a pattern: a 6.5-pixel dash.
    EXPECT_NEAR(10 * scale * 2.0, 6.5, 1e-12);
    double plot = 1.0;
    int count = 0;
    std::vector<double> values;
    // The plot array uses the same scale of 0.325. Gaps keep their negative sign: the first two
    // values are 0.1625 and -0.08125. The dots count as elements too, hence four.
    gl.SetHPGLDashArray(lt, plot, count, values);
    ASSERT_EQ(count, 4);
    EXPECT_NEAR(values[0], 10 * scale * 0.05, 1e-12);
    EXPECT_NEAR(values[1], -5 * scale * 0.05, 1e-12);
}

// ---- dash and hatch walks --------------------------------------------------

struct Piece {
    pngl::PieceKind kind;
    double at;
};

// Stands in for a drawing target and keeps the pieces a walk emits, so that a test can compare
// them without any picture or plot text.
class Recorder : public pngl::DashSink {
public:
    explicit Recorder(PnGePoint s) : m_s(s) {}
    void Begin(const PnGePoint&) override {}
    void Piece(pngl::PieceKind kind, const PnGePoint& p, const PsComplexLinetype*) override {
        // The straight distance from the start serves as position because the walked lines are
        // straight. It would not tell a point behind the start from one ahead of it.
        pieces.push_back({kind, p.DistanceTo(m_s)});
    }
    void End() override {}
    // The qualified name is needed because the member function of the same name hides the struct
    // inside this class.
    std::vector<::Piece> pieces;

private:
    PnGePoint m_s;
};

using K = pngl::PieceKind;

struct WalkCase {
    const char* what;
    std::vector<double> pattern;
    double length;
    pngl::WalkKind kind;
    std::vector<Piece> pieces;
};

TEST_F(Display, DashWalkCentresThePattern) {
    PnGL gl(0, 0, 200, 200, 200, 200); // a unit a pixel
    const auto gdi = pngl::WalkKind::GdiSimple;
    // The end pieces share what whole patterns leave over. On 100 units, six patterns of 15 leave
    // 10; with the first dash of 10 that is 20, or 10 at each end. With the leading gap, two
    // patterns of 12 leave 6, plus 4 makes 10, or 5 at each end. In the simple [10, -20] walk the
    // last gap is shortened from 20 to 10 so that the end dash can start at 90.
    const WalkCase cases[] = {
        {"[10, -5] on 100",
         {10, -5},
         100,
         gdi,
         {{K::First, 10},
          {K::Gap, 15},
          {K::Dash, 25},
          {K::Gap, 30},
          {K::Dash, 40},
          {K::Gap, 45},
          {K::Dash, 55},
          {K::Gap, 60},
          {K::Dash, 70},
          {K::Gap, 75},
          {K::Dash, 85},
          {K::Gap, 90},
          {K::EndDash, 100}}},
        {"[10, -20] resumes with the first dash",
         {10, -20},
         100,
         gdi,
         {{K::First, 10},
          {K::Dash, 20},
          {K::Gap, 40},
          {K::Dash, 50},
          {K::Gap, 70},
          {K::Dash, 80},
          {K::Gap, 90},
          {K::EndDash, 100}}},
        {"[10, -20] complex resumes with the gap",
         {10, -20},
         100,
         pngl::WalkKind::GdiComplex,
         {{K::First, 10},
          {K::Gap, 30},
          {K::Dash, 40},
          {K::Gap, 60},
          {K::Dash, 70},
          {K::Gap, 90},
          {K::EndDash, 100}}},
        {"shorter than a pattern", {10, -5}, 12, gdi, {{K::Solid, 12}}},
        {"longer than 10000 patterns", {5, -5}, 200000, gdi, {{K::Solid, 200000}}},
        {"dots",
         {0, -4},
         8,
         pngl::WalkKind::OpenGL,
         {{K::FirstDot, 0}, {K::Dot, 0}, {K::Gap, 4}, {K::Dot, 4}, {K::Gap, 8}, {K::EndDot, 8}}},
        {"a leading gap still starts with a piece",
         {-4, 8},
         30,
         gdi,
         {{K::First, 5}, {K::Dash, 13}, {K::Gap, 17}, {K::Dash, 25}, {K::EndDash, 30}}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting away from the origin makes sure that the positions are measured from the line's
        // start and not taken from its coordinates.
        const PnGePoint s(10, 10, 0);
        Recorder r(s);
        pngl::DashWalk(gl, PnGeLine(s, PnGePoint(10 + c.length, 10, 0)), c.pattern, nullptr, c.kind,
                       r);
        ASSERT_EQ(r.pieces.size(), c.pieces.size());
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(r.pieces[i].kind, c.pieces[i].kind) << "piece " << i;
            EXPECT_NEAR(r.pieces[i].at, c.pieces[i].at, 1e-9) << "piece " << i;
        }
    }
    // A pattern of 3 pixels in 4 elements: solid on screen, dashed plotted.
    PnGL coarse(0, 0, 200, 200, 20, 20);
    // At a tenth of a pixel a unit, the 30 units of this pattern are the 3 pixels named above.
    const std::vector<double> fine = {10, -10, 5, -5};
    for (auto kind : {pngl::WalkKind::GdiSimple, pngl::WalkKind::OpenGL, pngl::WalkKind::Plot}) {
        Recorder r(PnGePoint(0, 0, 0));
        pngl::DashWalk(coarse, Seg({0, 0, 0}, {100, 0, 0}), fine, nullptr, kind, r);
        // Checks both directions at once: the two screen kinds must give exactly one piece, and
        // the plot kind must not.
        EXPECT_EQ(r.pieces.size() == 1, kind != pngl::WalkKind::Plot);
    }
}

TEST_F(Display, HatchLinesKeepTheirPhase) {
    const double pattern[2] = {5, -5};
    // The offset says how far into the pattern the line begins. With 3, the first dash has 2 of
    // its 5 units left. With -3, the line begins 3 units before the pattern, which shows as a gap.
    // With -10, a whole pattern before, an empty gap comes first and then the full dash. The last
    // piece is cut at the line's length of 12.
    const struct {
        double offset;
        std::vector<Piece> pieces;
    } cases[] = {
        {0, {{K::Dash, 5}, {K::Gap, 10}, {K::Dash, 12}}},
        {3, {{K::Dash, 2}, {K::Gap, 7}, {K::Dash, 12}}},
        {-3, {{K::Gap, 3}, {K::Dash, 8}, {K::Gap, 12}}},
        {-10, {{K::Gap, 0}, {K::Dash, 5}, {K::Gap, 10}, {K::Dash, 12}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        Recorder r(PnGePoint(0, 0, 0));
        pngl::HatchWalk(Seg({0, 0, 0}, {12, 0, 0}), 2, pattern, c.offset, false, r);
        ASSERT_EQ(r.pieces.size(), c.pieces.size());
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(r.pieces[i].kind, c.pieces[i].kind) << i;
            EXPECT_NEAR(r.pieces[i].at, c.pieces[i].at, 1e-9) << i;
        }
    }
    // No gap: solid on screen, consecutive dashes on the plotter.
    const double dashes[2] = {5, 5};
    Recorder screen(PnGePoint(0, 0, 0)), plot(PnGePoint(0, 0, 0));
    pngl::HatchWalk(Seg({0, 0, 0}, {12, 0, 0}), 2, dashes, 0, false, screen);
    // The fifth argument selects the plotter's way. The dashes then end at 5, 10 and 12, which
    // makes three pieces.
    pngl::HatchWalk(Seg({0, 0, 0}, {12, 0, 0}), 2, dashes, 0, true, plot);
    EXPECT_EQ(screen.pieces.size(), 1u);
    EXPECT_EQ(plot.pieces.size(), 3u);
}

TEST_F(Display, HostilePatternsStayBounded) {
    Picture pic(100, 100);
    PnGL gl(0, 0, 1e6, 1e6, 100, 100);
    gl.m_pDC = pic.dc;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<double>> patterns = {
        {0, 0},    {1e-300, -1e-300}, {1e300, -1e300},
        {nan, -1}, {1e-9, -1e-9},     std::vector<double>(500, 1e-3)};
    const PnGeLine line = Seg({0, 0, 0}, {1e6, 1e6, 0});
    for (const auto& p : patterns) {
        // Zero, tiny, huge and NaN patterns must still count as drawn and must not loop without
        // end.
        EXPECT_EQ(gl.DrawLineWithLtype(line, static_cast<short>(p.size()), p.data(), 0), 1);
        EXPECT_EQ(gl.DrawHatchLine(line, 1, static_cast<short>(p.size()), p.data(), 1e300), 1);
        Recorder r(PnGePoint(0, 0, 0));
        pngl::DashWalk(gl, line, p, nullptr, pngl::WalkKind::Plot, r);
        // Without the limit, the pattern of 1e-9 on this line of about 1.4 million units would
        // need some 1.4e15 pieces.
        EXPECT_LE(r.pieces.size(), static_cast<std::size_t>(PnGL::kMaxDashPieces));
    }
    // The pointer is valid here, so it is the count of zero that is refused. The next call has a
    // proper count and a null pattern.
    EXPECT_EQ(gl.DrawLineWithLtype(line, 0, patterns[0].data(), 0), 0);
    EXPECT_EQ(gl.DrawLineWithLtype(line, 2, static_cast<const double*>(nullptr), 0), 0);
}

// ---- plot output -----------------------------------------------------------

class Plot : public pntest::DisplayTest {
protected:
    // Sends plot output to an unnamed temporary file, which disappears when it is closed, and
    // switches plotting to HP-GL.
    void SetUp() override {
        DisplayTest::SetUp();
        file = std::tmpfile();
        ASSERT_TRUE(file);
        gvDisplay.m_pPlotFile = file;
        gvDisplay.m_nHPGL = 1;
        gp->m_bPlotting = 1;
    }
    void TearDown() override {
        // The global pointer is cleared before the file is closed, so that it never refers to a
        // closed file.
        gvDisplay.m_pPlotFile = nullptr;
        std::fclose(file);
        DisplayTest::TearDown();
    }
    // What was written since the last call.
    std::string Take() { return pntest::TakeWritten(file, taken); }
    std::FILE* file = nullptr;
    long taken = 0;
    PnGL gl{0, 0, 100, 100, 100, 100};
};

// Pen 1 is given its palette colour as it is selected.
std::string Pen1() {
    const std::uint32_t c = gpDbSystem->Color(1);
    return ";\n\nPC1," + std::to_string(c & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," +
           std::to_string((c >> 16) & 0xFF) + ";\nSP1;LT";
}

TEST_F(Plot, SegmentsJoinIntoPaths) {
    // The plot has 40 units a millimetre, so (1, 1) is written as 40,40 and (2, 1) as 80,40.
    gl.PLULine(Seg({1, 1, 0}, {2, 1, 0}), 1);
    EXPECT_EQ(Take(), Pen1() + "\nPA,PU,40,40,PD,80,40");
    gl.PLULine(Seg({2, 1, 0}, {2, 2, 0}), 1); // continues
    EXPECT_EQ(Take(), ",80,80");
    // The pen stands at 80,80, which is this segment's end. The segment is therefore drawn in
    // reverse, and just its far point has to be written.
    gl.PLULine(Seg({3, 3, 0}, {2, 2, 0}), 1); // backwards
    EXPECT_EQ(Take(), ",120,120");
    // A plotter line type is written before the stroke, which then states
    // where it starts.
    const PnPlotterSettings saved = gvPlotter;
    gvPlotter.m_nLineType = 2;
    gvPlotter.m_p2 = PnGePoint(4000, 3000, 0);
    gvDisplay.m_patternParam[0] = 80.0;
    gvDisplay.m_patternParam[1] = 320.0 / 3.0;
    // The pen already stands at 120,120, so without a line type this stroke would simply add
    // ",160,120" to the path.
    gl.PLULine(Seg({3, 3, 0}, {4, 3, 0}), 1);
    // 40 units in one pattern, 0.8 % of the 5000 units' diagonal.
    EXPECT_EQ(Take(), "\nLT2,0.800000\nPA120,120,160,120");
    // With the saved settings back, the dot below first writes LT without a number, which returns
    // the plotter to solid lines.
    gvPlotter = saved;
    gl.PLULine(Seg({5, 5, 0}, {5, 5.0 + gvGeoTol / 2, 0}), 1); // a dot
    EXPECT_EQ(Take(), "\nLT\nPU200,200;PD;PU");

    // Truncated, not rounded.
    int x = 0, y = 0;
    const PnGePoint p(0.0299, -0.0299, 0);
    // 0.0299 × 40 is 1.196. Truncation goes towards zero on both sides, so the negative value
    // becomes -1 where rounding down would give -2.
    GfVDCtoPLU(&p, &x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, -1);

    // Another dialect writes no coordinates, yet keeps the pen's position.
    gvDisplay.m_nHPGL = 0;
    gl.PLULine(Seg({7, 7, 0}, {8, 7, 0}), 1);
    EXPECT_EQ(Take().find(','), std::string::npos);
    // 8 × 40 = 320, the end of the segment that was not written.
    EXPECT_EQ(gvDisplay.m_lastX[1], 320);
    EXPECT_EQ(gvDisplay.m_bNewPath, 0);
}

TEST_F(Plot, EncodedNumbersAndPoints) {
    const struct {
        int value;
        std::string code;
    } numbers[] = {{0, "\xBF"}, {1, "\xC1"}, {-1, "\xC2"}, {100, "G\xC2"}, {-40, "P\xC0"}};
    // The sign goes into the lowest bit, so n becomes 2n, or 2|n| + 1 when negative. Base 64
    // digits follow, lowest first: 63 is added to each digit but the last, which gets 191. 100
    // becomes 200 = 8 + 3 × 64, giving 71 ("G") and 194 (0xC2). -40 becomes 81 = 17 + 64, giving
    // 80 ("P") and 192 (0xC0).
    for (const auto& n : numbers) {
        GfWriteByPE(file, n.value);
        EXPECT_EQ(Take(), n.code) << n.value;
    }
    gl.PLUPoint(PnGePoint(10, 20, 0), 1, 1);
    EXPECT_EQ(Take(), Pen1() + "\nPU400,800;PD;PU");
    gl.PLUPoint(PnGePoint(10, 20, 0), 2, 1);
    // The circle starts 25 plot units right of and above the centre and runs a full 360 degrees
    // about 400,800, so its radius is 25√2, about 35. The pen then returns to the centre for the
    // dot.
    EXPECT_EQ(Take(), "\nPA,PU,425,825,PD;AA400,800,360.000000;PU;PA,PU,400,800,PD,PU");
    // Other dialects: no pen commands.
    gvDisplay.m_nHPGL = 0;
    gl.PLUPoint(PnGePoint(10, 20, 0), 0, 2);
    EXPECT_EQ(Take(), "");

    // Rays and construction lines are never plotted.
    gvDisplay.m_nHPGL = 1;
    EXPECT_EQ(gl.DrawLine(Seg({1, 1, 0}, {2, 2, 0}, kPeInfiniteLine), 1, nullptr, 0, 1), 0);
    EXPECT_EQ(gl.DrawLine(Seg({1, 1, 0}, {2, 2, 0}, kPeStartBoundedRay), 1, nullptr, 0, 1), 0);
    EXPECT_EQ(Take(), "");
}

// ---- points, lines and colours on the painting layer --------------------

TEST_F(Display, PointsAndLinesOnThePaintingLayer) {
    pntest::TestModel t;
    Picture pic(100, 100);
    PnGL gl(0, 0, 100, 100, 100, 100);
    gl.m_pDC = pic.dc;
    EXPECT_EQ(gl.DrawPosition(PnGePosition(101, 50, 0), 1, nullptr, 0, 1), 0);
    EXPECT_EQ(pic.InkCount(), 0);
    // The result tells that the point lies in the window, not that anything was painted.
    EXPECT_EQ(gl.DrawPosition(PnGePosition(100, 50, 7), 1, nullptr, 0, 1), 1); // draws nothing
    EXPECT_EQ(pic.InkCount(), 0);
    EXPECT_EQ(gl.DrawPosition(PnGePosition(100, 50, 0), 1, nullptr, 0, 1), 1); // on the border
    EXPECT_GT(pic.InkCount(), 0);

    // A zero-length line sets one pixel, left of and above the point.
    Picture one(100, 100);
    gl.m_pDC = one.dc;
    ASSERT_EQ(gl.DrawLine(Seg({50.5, 50.5, 0}, {50.5, 50.5, 0}), 1, nullptr, 0, 1), 1);
    EXPECT_EQ(one.InkCount(), 1);
    // 50.5 truncates to column 50 and row 100 - 50 = 50, and the pixel set is one less in both.
    EXPECT_TRUE(one.Ink(49, 49));

    // Colour -10 draws nothing; 300 draws in entry 0.
    EXPECT_EQ(gl.DrawLine(Seg({10, 10, 0}, {90, 10, 0}), -10, nullptr, 0, 1), 0);
    PnArrayTemplate<PnGePoint> pts;
    pts.Add(PnGePoint(10, 20, 0));
    EXPECT_EQ(gl.DrawLines(pts, -10, nullptr, 0, 1), 0);
    // A single point forms no segment, so the call succeeds without painting. The count below
    // still finds just the pixel of the zero-length line.
    EXPECT_EQ(gl.DrawLines(pts, 1, nullptr, 0, 1), 1);
    EXPECT_EQ(gl.DrawPosition(PnGePosition(10, 10, 0), -10, nullptr, 0, 1), 0);
    EXPECT_EQ(one.InkCount(), 1);
    gl.DrawLine(Seg({10, 30, 0}, {90, 30, 0}), 300, nullptr, 0, 1);
    EXPECT_EQ(one.image.Pixel(50, 70) & 0xFFFFFFu, 0x00FF00u); // entry 0, green

    // Inverting drawing of a dashed line is solid.
    PnDbLinetypeTableRecord* dashed = Linetype("DASHED", {4, -2});
    Picture inv(100, 100);
    gl.m_pDC = inv.dc;
    inv.dc->SetROP2(dvp::DV_R2_NOT);
    gl.DrawLine(Seg({10, 50, 0}, {90, 50, 0}), 1, dashed, 0, 1);
    const auto runs = pntest::RowRuns(pntest::InkMask::Of(inv.image, false), 50, 0, 99);
    EXPECT_EQ(runs.size(), 1u);
    // inv was declared after gl and is destroyed before it, so the surface must not keep pointing
    // at its context.
    gl.m_pDC = nullptr;
}

TEST_F(Display, PointModesTakeTheirSizeFromTheWindow) {
    pntest::TestModel t;
    PnGL gl(0, 0, 600, 400, 600, 400);
    // A positive size is taken as it stands, in drawing units. Zero and negative sizes follow the
    // window: here -10 gives 10, and zero gives half of that.
    t.model.SetPointDisplaySize(0);
    EXPECT_NEAR(GfPointAcadSize(gl), 5.0, 1e-12);
    t.model.SetPointDisplaySize(-10);
    EXPECT_NEAR(GfPointAcadSize(gl), 10.0, 1e-12);
    t.model.SetPointDisplaySize(3);
    EXPECT_NEAR(GfPointAcadSize(gl), 3.0, 1e-12);
}

// ---- surface, copies and the lifecycle -----------------------------------

TEST_F(Display, CopiesOwnTheirMasksAndMatricesCompose) {
    PnGL a;
    a.SetDisplayMask(3, 0x5);
    {
        PnGL b(a);
        EXPECT_EQ(b.DisplayMask(3), 0x5u);
        b.SetDisplayMask(3, 0x7);
        PnGL c;
        c = b;
        EXPECT_EQ(c.DisplayMask(3), 0x7u);
    }
    // Both copies have been changed and destroyed by now. Had they shared the mask storage, this
    // would read a changed value or freed memory.
    EXPECT_EQ(a.DisplayMask(3), 0x5u);

    PnGeMatrix m;
    m.FillFromFactor(1, 0, 2, 2, 0);
    a.SetMatrixColorByDepend(m, 4);
    EXPECT_EQ(a.m_nFlag & (PnGL::kMatrixOn | PnGL::kDependentColor), 3);
    EXPECT_EQ(a.m_nOwnerColor, 4);
    a.SetMatrixColorByDepend(m, 5);
    // The matrix maps x to 2x + 1. Applied twice it gives 2(2x + 1) + 1 = 4x + 3, hence the scale
    // of 4 and the shift of 3. The owner colour is replaced, not combined.
    EXPECT_NEAR(a.m_matrix(0, 0), 4.0, 1e-12);
    EXPECT_NEAR(a.m_matrix(0, 2), 3.0, 1e-12);
    a.SetColor(nullptr, -9);
    // Both flags are cleared, while the last owner colour stays stored.
    EXPECT_EQ(a.m_nFlag, 0);
    EXPECT_EQ(a.m_nOwnerColor, 5);
}

TEST_F(Display, DisplayStatesAndTheFallbackToThePaintingLayer) {
    Picture pic(64, 48);
    std::vector<std::string> traced;
    // The trace hook is a plain function pointer, so the lambda cannot capture the local list. It
    // reaches it through this static pointer instead.
    static std::vector<std::string>* sink = nullptr;
    sink = &traced;
    const PnTraceFuncType saved = gfTraceFunc;
    gfTraceFunc = [](const char* text) { sink->push_back(text); };

    PnGL gl(0, 0, 64, 48, 64, 48);
    EXPECT_EQ(gl.m_nDisplayState, PnGL::kNeverOpened);
    gl.OpenDisplay(pic.dc, 1);
    EXPECT_EQ(gl.m_nDisplayState, PnGL::kGdiOpen);
    gl.CloseDisplay(pic.dc, 1);
    EXPECT_EQ(gl.m_nDisplayState, PnGL::kGdiClosed);

    // OpenGL asked for, without a context: the painting layer, traced.
    gvDisplay.m_nGLMode = 1;
    gl.OpenDisplay(pic.dc, 1);
    EXPECT_EQ(gl.m_nDisplayState, PnGL::kGdiOpen);
    // m_nGLMode is what was asked for, m_bGLActive what the open really gave. After the fallback
    // they differ.
    EXPECT_EQ(gvDisplay.m_bGLActive, 0);
    EXPECT_FALSE(traced.empty());
    // Closing it in OpenGL mode keeps the state.
    gl.CloseDisplay(pic.dc, 1);
    EXPECT_EQ(gl.m_nDisplayState, PnGL::kGdiOpen);

    gl.OnCreate(pic.dc);
    if (gl.GLContext()) {
        // Opening again closes the open display first.
        gl.OpenDisplay(pic.dc, 1);
        EXPECT_EQ(gl.m_nDisplayState, PnGL::kGLOpen);
        EXPECT_EQ(gvDisplay.m_bGLActive, 1);
        gl.OpenDisplay(pic.dc, 0);
        EXPECT_EQ(gl.m_nDisplayState, PnGL::kGLOpen);
        gl.CloseDisplay(pic.dc, 1);
        EXPECT_EQ(gl.m_nDisplayState, PnGL::kGLClosed);
        EXPECT_EQ(gvDisplay.m_bGLActive, 0);
        // A printout never reaches OpenGL.
        gl.m_bPrinting = 1;
        gl.OpenDisplay(pic.dc, 1);
        EXPECT_EQ(gl.m_nDisplayState, PnGL::kGdiOpen);
        gl.CloseDisplay(pic.dc, 1);
        // OpenGL mode is still asked for, so closing leaves the state as it did after the fallback
        // above.
        EXPECT_EQ(gl.m_nDisplayState, PnGL::kGdiOpen);
        gl.m_bPrinting = 0;
        gl.OnSize(30, 20);
        // glGetIntegerv reads from the current context, so this surface's context has to be made
        // current first.
        ASSERT_TRUE(gl.GLContext()->MakeCurrent());
        GLint vp[4] = {};
        glGetIntegerv(GL_VIEWPORT, vp);
        // The viewport does not shrink to the 30 by 20 given to OnSize; it reads 500 on both
        // sides.
        EXPECT_EQ(vp[2], 500);
        EXPECT_EQ(vp[3], 500);
        // The context is released from the thread before the surface destroys it.
        dvp::DvGLContext::Release();
        gl.DestroyGL();
        EXPECT_EQ(gl.GLContext(), nullptr);
    } else if (dvtest::PeersRequired()) {
        // A machine without OpenGL skips the checks above quietly, unless the run demands its
        // peers.
        ADD_FAILURE() << "no OpenGL context";
    }
    // The hook writes into a list that ends with this function, so the earlier hook has to be back
    // before then.
    gfTraceFunc = saved;
}

} // namespace

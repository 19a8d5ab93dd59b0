// Arcs on the display surface: which arcs are seen and where they are cut,
// their chords on the painting layer, their dashes, and the plotter's
// vertex runs read back from the plot text.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "PnDisplayFixture.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnPlot.h"

namespace {

using pntest::InkMask;
using pntest::Picture;

constexpr double kPi = std::numbers::pi;

PnGeArc Arc(double cx, double cy, double r, double s, double e) {
    return PnGeArc(PnGePoint(cx, cy, 0), r, s, e, kPeArc);
}
PnGeArc Circle(double cx, double cy, double r) {
    return PnGeArc(PnGePoint(cx, cy, 0), r, 0, 360, kPeCircle);
}

class ArcClip : public pntest::DisplayTest {
protected:
    // Clip rectangle 0..100 both ways; the grown box is -10..110.
    PnGL gl{0, 0, 100, 100, 100, 100};
};

TEST_F(ArcClip, VisibilityOfArcsAgainstTheGrownBox) {
    struct Case {
        const char* what;
        PnGeArc arc;
        long want;
    };
    const Case cases[] = {
        {"inside without a side test", Circle(50, 50, 30), 2},
        {"far outside", Circle(300, 50, 10), 0},
        // Encloses the whole view; its curve stays outside the grown box.
        {"enclosing the view", Circle(50, 50, 200), 0},
        // Encloses the clip rectangle, passes through the margin.
        {"through the margin", Circle(50, 50, 75), 1},
        // Not rejected by the box test: the top side meets it.
        {"touching from outside", Circle(50, 120, 10), 1},
        // Below the box, its circle meets the bottom line twice within the
        // span, neither crossing on the arc.
        {"below the box", Arc(50, -20, 15, 200, 340), 0},
        // Starts inside, leaves through the right side, ends beyond the
        // bottom and the right lines: only the right side is crossed.
        {"out through the right", Arc(100, 30, 60, 150, 330), 1},
        {"crossing the left edge", Arc(0, 50, 20, 90, 270), 1},
        {"right half beside the left edge", Arc(0, 50, 20, 270, 90), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gl.ArcClipRectangle(c.arc), c.want) << c.what;
    EXPECT_EQ(gl.ArcClipRectangle(Circle(std::nan(""), 0, 1)), 0);
    gl.m_n3DMode = 1;
    EXPECT_EQ(gl.ArcClipRectangle(Circle(300, 50, 10)), 2);
}

TEST_F(ArcClip, PiecesInsideTheView) {
    double angles[10];
    short flags[10];
    // A circle crossing all four sides: five pieces from 0 to 360, the two
    // at the ends alike.
    PnGeArc c = Circle(50, 50, 60);
    const int n = gl.ClipArc(c, angles, flags);
    ASSERT_EQ(n, 9);
    EXPECT_DOUBLE_EQ(angles[0], 0.0);
    EXPECT_DOUBLE_EQ(angles[n], 360.0);
    EXPECT_EQ(flags[0], flags[n - 1]);
    EXPECT_EQ(c.ArcType(), kPeArc);
    int visible = 0;
    for (int i = 0; i < n; ++i) {
        visible += flags[i];
        EXPECT_LE(angles[i], angles[i + 1]);
    }
    EXPECT_EQ(visible, 4);

    PnGeArc inside = Circle(50, 50, 10);
    EXPECT_EQ(gl.ClipArc(inside, angles, flags), 1);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(inside.ArcType(), kPeCircle);

    // The view inside the disc: nothing.
    PnGeArc around = Circle(50, 50, 75);
    EXPECT_EQ(gl.ClipArc(around, angles, flags), 0);
    // Two opposite corners inside the disc do not make the view inside:
    // this one still crosses it.
    PnGeArc skew = Circle(-80, 180, 205);
    EXPECT_GT(gl.ArcClipRectangle(skew), 0);
    EXPECT_GT(gl.ClipArc(skew, angles, flags), 0);

    // An arc from 330 to 30 degrees over the left edge: the angles after
    // the start are unwound.
    PnGeArc wrap = Arc(-18, 50, 20, 330, 30);
    const int m = gl.ClipArc(wrap, angles, flags);
    ASSERT_EQ(m, 3);
    const double cut = std::acos(18.0 / 20.0) * 180 / kPi;
    EXPECT_DOUBLE_EQ(angles[0], 330.0);
    EXPECT_NEAR(angles[1], 360 - cut, 1e-6);
    EXPECT_NEAR(angles[2], 360 + cut, 1e-6);
    EXPECT_DOUBLE_EQ(angles[3], 390.0);
    EXPECT_EQ(flags[0] + 2 * flags[1] + 4 * flags[2], 2);
}

TEST_F(ArcClip, RangeFacingTheView) {
    double s[1], e[1];
    int count = 0;
    EXPECT_EQ(gl.RangeOptimize(Circle(50, 50, 200), s, e, count), 0);
    // Centre left of the box and between its y limits: from the direction
    // of the lower left corner to that of the upper left corner.
    ASSERT_EQ(gl.RangeOptimize(Circle(-50, 50, 200), s, e, count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(s[0], 2 * kPi - std::atan2(50, 50), 1e-12);
    EXPECT_NEAR(e[0], 2 * kPi + std::atan2(50, 50), 1e-12);
    // An open arc facing away keeps its own range.
    ASSERT_EQ(gl.RangeOptimize(Arc(-50, 50, 200, 100, 200), s, e, count), 1);
    EXPECT_NEAR(s[0], 100 * kPi / 180, 1e-12);
    EXPECT_NEAR(e[0], 200 * kPi / 180, 1e-12);
}

// ---- the painting layer ----------------------------------------------------

class ArcPicture : public pntest::DisplayTest {
protected:
    ArcPicture() { gl.m_pDC = pic.dc; }
    // Farthest ink pixel from the circle, and the largest angular hole in
    // the ink along it (degrees).
    void Measure(const PnGePoint& c, double r, double& far, double& hole) const {
        const InkMask m = InkMask::Of(pic.image, false);
        far = 0.0;
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x)
                if (m.At(x, y))
                    far = std::max(far, std::fabs(std::hypot(x - c.x, (m.h - y) - c.y) - r));
        hole = 0.0;
        double run = 0.0;
        for (int k = 0; k < 3600; ++k) {
            const double a = k * kPi / 1800;
            const int x = static_cast<int>(std::lround(c.x + r * std::cos(a)));
            const int y = m.h - static_cast<int>(std::lround(c.y + r * std::sin(a)));
            bool ink = false;
            for (int j = -1; j <= 1 && !ink; ++j)
                for (int i = -1; i <= 1 && !ink; ++i)
                    ink = m.At(x + i, y + j);
            run = ink ? 0.0 : run + 0.1;
            hole = std::max(hole, run);
        }
    }
    Picture pic{200, 200};
    PnGL gl{0, 0, 200, 200, 200, 200};
};

TEST_F(ArcPicture, CirclesInChordsOfOnePixel) {
    struct Case {
        const char* what;
        PnGeArc arc;
        short options;
    };
    const Case cases[] = {
        {"inside", Circle(100, 100, 60), 0},
        {"cut by the left and top edges", Circle(20, 170, 60), 0},
        {"large, centre outside", Circle(-300, 100, 380), 0},
        {"split into pieces", Circle(20, 170, 60), PnGL::kOptSplitArcs},
        {"huge radius", Circle(100, -1e6 + 100, 1e6), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pic.image.Fill(0);
        gl.m_nOptions = c.options;
        ASSERT_EQ(gl.DrawArc(c.arc, 1, nullptr, 0, 1), 1);
        double far = 0, hole = 0;
        Measure(c.arc.CenterPt(), c.arc.Radius(), far, hole);
        EXPECT_LE(far, 2.0);
        // Only the part in the view has ink; there it has no hole.
        if (c.arc.Radius() < 100 && c.arc.CenterPt().x == 100) {
            EXPECT_EQ(hole, 0.0);
        }
        EXPECT_GT(pic.InkCount(), 50);
    }
}

TEST_F(ArcPicture, TinyAndShortArcs) {
    // Under a pixel: one pixel at the centre.
    ASSERT_EQ(gl.DrawArc(Circle(50.2, 50.2, 0.3), 1, nullptr, 0, 1), 1);
    EXPECT_EQ(pic.InkCount(), 1);
    EXPECT_TRUE(pic.Ink(49, 149));
    pic.image.Fill(0);
    dvp::DvPen* old = gl.GetPen(1, 0, dvp::DV_PS_SOLID);
    // Ends within 4 pixels: a straight line, never a whole circle.
    gl.DrawArcSystem(Arc(100, 100, 50, 89, 91));
    EXPECT_LE(pic.InkCount(), 4);
    EXPECT_GT(pic.InkCount(), 0);
    pic.image.Fill(0);
    gl.DrawArcSystem(Arc(100, 100, 50, 0, 180));
    EXPECT_GT(pic.InkCount(), 120);
    gl.FreePen(old);
    // Nothing drawn for colour -10 or an arc out of sight.
    pic.image.Fill(0);
    EXPECT_EQ(gl.DrawArc(Circle(100, 100, 10), -10, nullptr, 0, 1), 0);
    EXPECT_EQ(gl.DrawArc(Circle(900, 100, 10), 1, nullptr, 0, 1), 0);
    EXPECT_EQ(pic.InkCount(), 0);
}

TEST_F(ArcPicture, DashedArcsAndTheirExceptions) {
    auto* dashed = Linetype("DASHED", {10, -5});
    gvDisplay.m_bAbsLtScale = 1;
    // Half a circle of radius 100/pi: length 100, dashes [10, -5] centred
    // as on a line: 0-10, 15-25, ... 90-100.
    const double r = 100.0 / kPi;
    const PnGeArc half = Arc(100, 100, r, 0, 180);
    ASSERT_EQ(gl.DrawArc(half, 1, dashed, 0, 1), 1);
    const InkMask m = InkMask::Of(pic.image, false);
    auto inkAt = [&](double pos) {
        const double a = pos / r;
        const int x = static_cast<int>(std::lround(100 + r * std::cos(a)));
        const int y = 200 - static_cast<int>(std::lround(100 + r * std::sin(a)));
        bool ink = false;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i)
                ink = ink || m.At(x + i, y + j);
        return ink;
    };
    for (double pos : {1.0, 5.0, 9.0, 16.0, 50.0, 84.0, 91.0, 99.0})
        EXPECT_TRUE(inkAt(pos)) << pos;
    for (double pos : {12.5, 27.5, 42.5, 57.5, 72.5, 87.5})
        EXPECT_FALSE(inkAt(pos)) << pos;

    // Shorter than one pattern: solid.
    pic.image.Fill(0);
    gl.DrawArc(Arc(100, 100, r, 0, 18), 1, dashed, 0, 1);
    const int solid = pic.InkCount();
    pic.image.Fill(0);
    gl.DrawArc(Arc(100, 100, r, 0, 18), 1, nullptr, 0, 1);
    EXPECT_NEAR(solid, pic.InkCount(), 2);

    // In R2_NOT mode the pen draws, not the walk.
    pic.image.Fill(0);
    pic.dc->SetROP2(dvp::DV_R2_NOT);
    gl.DrawArc(half, 1, dashed, 0, 1);
    pic.dc->SetROP2(dvp::DV_R2_COPYPEN);
    EXPECT_GT(pic.InkCount(), 0);

    // A clipped dashed circle restarts its pattern in every piece: each
    // piece starts with ink at the view's edge.
    pic.image.Fill(0);
    gl.DrawArc(Circle(0, 100, 50), 1, dashed, 0, 1);
    const InkMask cut = InkMask::Of(pic.image, false);
    EXPECT_TRUE(cut.At(0, 50) || cut.At(1, 50) || cut.At(0, 51) || cut.At(1, 51));
    EXPECT_TRUE(cut.At(0, 150) || cut.At(1, 150) || cut.At(0, 149) || cut.At(1, 149));
}

TEST_F(ArcPicture, ThroughMatrices) {
    PnGeMatrix mirror;
    mirror.SetToMirroring(PnGeLine(PnGePoint(100, 0, 0), PnGePoint(100, 1, 0)));
    // A quarter arc right of the mirror comes out left of it.
    ASSERT_EQ(gl.DrawArc(Arc(150, 100, 30, 0, 90), mirror, 1, nullptr, 0, 1), 1);
    EXPECT_TRUE(pic.Ink(20, 100) || pic.Ink(20, 99) || pic.Ink(20, 101));
    EXPECT_FALSE(pic.Ink(180, 100));
    pic.image.Fill(0);
    PnGeEllipse e(PnGePoint(100, 100, 0), 0.0, 60, 30, 0, 360);
    ASSERT_EQ(gl.DrawEllipse(e, 1, nullptr, 0, 1), 1);
    EXPECT_TRUE(pic.Ink(160, 100) || pic.Ink(159, 100));
    EXPECT_TRUE(pic.Ink(100, 70) || pic.Ink(100, 69) || pic.Ink(100, 71));
    EXPECT_EQ(gl.DrawEllipse(e, -10, nullptr, 0, 1), 0);
}

// ---- the plotter ------------------------------------------------------------

class ArcPlot : public pntest::PlotTest {
protected:
    PnGL gl{-50, -50, 50, 50, 100, 100};
};

// The integers of a text in order.
std::vector<int> Numbers(const std::string& s) {
    std::vector<int> v;
    for (std::size_t i = 0; i < s.size();) {
        if (std::isdigit(static_cast<unsigned char>(s[i])) ||
            (s[i] == '-' && i + 1 < s.size() &&
             std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            std::size_t used = 0;
            v.push_back(std::stoi(s.substr(i), &used));
            i += used;
        } else {
            ++i;
        }
    }
    return v;
}

TEST_F(ArcPlot, QuarterAndFullCircles) {
    ASSERT_EQ(gl.PLUArc(Arc(0, 0, 10, 0, 90), 1), 1);
    const std::string q = Take();
    const std::size_t at = q.find("\nPU400,0;PD;PA");
    ASSERT_NE(at, std::string::npos);
    const std::vector<int> v = Numbers(q.substr(at));
    // Sixteen chords: rounded to fifteen, the chords would leave the
    // tolerance.
    ASSERT_EQ(v.size(), 2u + 16u * 2u);
    EXPECT_EQ(v[v.size() - 2], 0);
    EXPECT_EQ(v.back(), 400);
    EXPECT_EQ(gvDisplay.m_lastX[1], 0);
    EXPECT_EQ(gvDisplay.m_lastY[1], 400);
    EXPECT_EQ(gvDisplay.m_bNewPath, 0);

    gl.PLUArc(Circle(0, 0, 10), 1);
    const std::string full = Take();
    std::vector<std::size_t> breaks;
    for (std::size_t p = full.find("\nPA"); p != std::string::npos; p = full.find("\nPA", p + 1))
        breaks.push_back(p);
    ASSERT_EQ(breaks.size(), 2u);
    EXPECT_EQ(Numbers(full.substr(0, breaks[0])).size(), 2u + 24u * 2u);
    EXPECT_EQ(Numbers(full).size(), 2u + 61u * 2u);

    // 350 to 10 degrees: a sweep of 20.
    gl.PLUArc(Arc(0, 0, 10, 350, 10), 1);
    EXPECT_EQ(Numbers(Take()).size(), 2u + 4u * 2u);

    // A degenerate circle is a dot at its centre.
    EXPECT_EQ(gl.PLUArc(Circle(1, 1, 0.0001), 1), 0);
    EXPECT_EQ(Take(), "\nPA,PU,40,40,PD,PU");

    // Colour -10 writes nothing but sets the pen width.
    EXPECT_EQ(gl.DrawArc(Circle(0, 0, 5), -10, nullptr, 0.7, 1), 1);
    EXPECT_EQ(Take(), "");
    EXPECT_DOUBLE_EQ(gvDisplay.m_dCurEntWidth, 0.7);
}

TEST_F(ArcPlot, ChordsStayWithinThePlotterTolerance) {
    // Every vertex lies on the arc to a plotter unit (truncation), and the
    // steps are fine enough that each exact chord stays within 0.0135 mm.
    const PnGeArc arcs[] = {Arc(3.3, -2.1, 37.7, 12, 300), Circle(0, 0, 0.05),
                            Arc(-20, 10, 4.2, 200, 100)};
    for (short dialect : {1, 2}) {
        gvDisplay.m_nHPGL = dialect;
        for (const PnGeArc& a : arcs) {
            gl.PLUArc(a, 1);
            const std::string s = Take();
            if (dialect == 2) {
                EXPECT_EQ(s.rfind(";PE<=", 0) == 0 || s.find(";PE<=") != std::string::npos, true);
                continue;
            }
            const std::vector<int> v = Numbers(s.substr(s.find("\nPU")));
            ASSERT_GE(v.size(), 4u);
            const double r = a.Radius();
            const std::size_t chords = v.size() / 2 - 1;
            const double step = a.Sweep() * kPi / 180 / static_cast<double>(chords);
            EXPECT_LE(r * (1 - std::cos(step / 2)), 0.0135 + 1e-9) << r;
            for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
                const double x = v[i] / 40.0 - a.CenterPt().x;
                const double y = v[i + 1] / 40.0 - a.CenterPt().y;
                EXPECT_NEAR(std::hypot(x, y), r, 0.025 * std::sqrt(2.0) + 1e-9);
            }
        }
    }
}

TEST_F(ArcPlot, DashedArcsRestartInEveryPiece) {
    auto* dashed = Linetype("DASHED", {10, -5});
    gvDisplay.m_bAbsLtScale = 1;
    gvDisplay.m_dPlotLtFactor = 1.0;
    // Half a circle of length 100 inside the view: seven dashes, each a
    // path of its own.
    const double r = 100.0 / kPi;
    PnGL big{-100, -100, 100, 100, 100, 100};
    big.PLUArc(Arc(0, 0, r, 0, 180), 1, dashed, 0, 1);
    const std::string s = Take();
    std::size_t paths = 0;
    for (std::size_t p = s.find("PU"); p != std::string::npos; p = s.find("PU", p + 1))
        ++paths;
    EXPECT_EQ(paths, 7u);
    // Cut by the view's left edge into the quarters from 0 and from 270
    // degrees: each starts its pattern with a dash at its own start.
    big.PLUArc(Circle(-100, 0, 50), 1, dashed, 0, 1);
    const std::string cut = Take();
    EXPECT_NE(cut.find("PU,-2000,0,PD"), std::string::npos) << cut;
    EXPECT_NE(cut.find("PU,-4000,-2000,PD"), std::string::npos) << cut;
}

} // namespace

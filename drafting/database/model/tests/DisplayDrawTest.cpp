// Grid and icons, drawing by kind and through matrices with the state put
// back, and geometry lists on the plotter.
#include <cstdio>
#include <limits>
#include <string>

#include "PnDisplayFixture.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeBezier.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePointEnt.h"
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbModel.h"

namespace {

using pntest::InkMask;
using pntest::Picture;

class Draw : public pntest::DisplayTest {};

// Columns of a row holding grid ink, with the colour of each.
std::vector<std::pair<int, std::uint32_t>> InkColumns(const Picture& pic, int y) {
    std::vector<std::pair<int, std::uint32_t>> cols;
    for (int x = 0; x < pic.image.Width(); ++x)
        if (pic.Ink(x, y))
            cols.emplace_back(x, pic.image.Pixel(x, y) & 0xFFFFFFu);
    return cols;
}

TEST_F(Draw, GridLinesLineUpWithTheirBase) {
    Picture pic(100, 100);
    // 0.4 pixels a unit: lines 10 units apart are 4 pixels apart, hidden.
    PnGL coarse(0, 0, 250, 250, 100, 100);
    coarse.m_pDC = pic.dc;
    coarse.SetGridType(2);
    coarse.SetGridX(10);
    coarse.SetGridY(10);
    coarse.DrawGrid();
    EXPECT_EQ(pic.InkCount(), 0);

    // 0.5 pixels a unit with the base far left of the window.
    PnGL gl(0, 0, 200, 200, 100, 100);
    gl.m_pDC = pic.dc;
    gl.SetGridType(2);
    gl.SetGridX(10);
    gl.SetGridY(10);
    gl.SetGridColor(0x02C5B5FF);
    gl.m_gridBase = PnGePoint(-1003, 7, 0);
    gl.DrawGrid();
    const auto cols = InkColumns(pic, 51); // between two horizontal lines
    ASSERT_EQ(cols.size(), 20u);
    // x = -1003 + 101 × 10 = 7 is the first inside, at pixel 3.
    EXPECT_EQ(cols[0].first, 3);
    // Line k of the base is accented when k is a multiple of five.
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const std::size_t k = 101 + i;
        EXPECT_EQ(cols[i].second, k % 5 == 0 ? 0x00FFFFu : 0xC5B5FFu) << "line " << k;
    }
}

TEST_F(Draw, HostileGridsAreBounded) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double step;
        PnGePoint base;
    } cases[] = {
        {1e-12, {0, 0, 0}},       {0, {0, 0, 0}},    {nan, {0, 0, 0}},           {-5, {0, 0, 0}},
        {10, {1e300, -1e300, 0}}, {10, {nan, 0, 0}}, {1e-300, {1e300, 1e300, 0}}};
    for (int type : {0, 2}) {
        for (const auto& c : cases) {
            Picture pic(64, 64);
            PnGL gl(0, 0, 64, 64, 64, 64);
            gl.m_pDC = pic.dc;
            gl.m_nGridType = type;
            gl.m_gridX = gl.m_gridY = c.step;
            gl.m_gridBase = c.base;
            gl.DrawGrid();
            EXPECT_LE(pic.InkCount(), 64 * 64);
        }
    }
    // A window of huge extent with a spacing the pixel test lets through:
    // at most the bounded number of lines each way.
    Picture pic(64, 64);
    PnGL gl(0, 0, 1e9, 1e9, 64, 64);
    gl.m_pDC = pic.dc;
    gl.m_nGridType = 2;
    gl.m_gridX = gl.m_gridY = 1e9 / 64 * 5;
    gl.DrawGrid();
    EXPECT_GT(pic.InkCount(), 0);
}

TEST_F(Draw, GridDotsAndTheOriginIcon) {
    Picture pic(100, 100);
    PnGL gl(0, 0, 100, 100, 100, 100);
    gl.m_pDC = pic.dc;
    gl.m_nGridType = 0;
    gl.m_gridX = gl.m_gridY = 10;
    gl.m_gridColor = 0x02FFFFFF;
    gl.DrawGrid();
    // Dots at (i × 10, j × 10); those with i, j multiples of 5 are 2 × 2.
    EXPECT_TRUE(pic.Ink(10, 90));
    EXPECT_FALSE(pic.Ink(11, 90));
    EXPECT_TRUE(pic.Ink(49, 49) && pic.Ink(50, 50) && pic.Ink(49, 50) && pic.Ink(50, 49));

    // The origin icon: 30-pixel arrows from the point.
    Picture icon(100, 100);
    gl.m_pDC = icon.dc;
    gl.DrawOrigin(20, 20, 1);
    EXPECT_TRUE(icon.Ink(35, 80)); // on the x arrow
    EXPECT_TRUE(icon.Ink(20, 65)); // on the y arrow
    EXPECT_FALSE(icon.Ink(35, 65));
}

// An entity that notes the surface's state while it draws.
class Probe : public PnDbEntity {
public:
    short Draw(PnGL* gl) override {
        flag = gl->m_nFlag;
        owner = gl->m_nOwnerColor;
        matrix = gl->m_matrix;
        // An owner of its own, for the ones it draws.
        gl->SetOwnerAttrib(PsAttrib{8, nullptr, 0.5, 3.0});
        if (inner)
            gl->DrawEntity(inner, gl->m_matrix, 6);
        return 1;
    }
    std::int16_t flag = -1;
    short owner = -1;
    PnGeMatrix matrix;
    PnDbEntity* inner = nullptr;
};

TEST_F(Draw, EntitiesDrawInTheOwnerColourAndTheStateComesBack) {
    PnGL gl;
    gl.m_nFlag = 4;
    auto* dashed = Linetype("DASHED", {4, -2});
    gl.SetOwnerAttrib(PsAttrib{-9, dashed, 0.35, 2.0});
    PnGeMatrix m;
    m.FillFromFactor(5, 0, 2, 2, 0);
    Probe inner;
    Probe outer;
    outer.inner = &inner;
    EXPECT_EQ(gl.DrawEntity(&outer, m, 3), 1);
    EXPECT_EQ(outer.flag, 4 | PnGL::kMatrixOn | PnGL::kDependentColor);
    EXPECT_EQ(outer.owner, 3);
    EXPECT_NEAR(inner.matrix(0, 0), 4.0, 1e-12); // nested: multiplied on
    EXPECT_EQ(inner.owner, 6);
    EXPECT_EQ(gl.m_nFlag, 4);
    // The whole owner record comes back.
    const PsAttrib back = gl.OwnerAttrib();
    EXPECT_EQ(back.color, -9);
    EXPECT_EQ(back.linetype, dashed);
    EXPECT_EQ(back.width, 0.35);
    EXPECT_EQ(back.scale, 2.0);
    EXPECT_NEAR(gl.m_matrix(0, 0), 1.0, 1e-12);
    const PnGL copy(gl);
    EXPECT_EQ(copy.OwnerAttrib().linetype, dashed);

    gl.m_nFlag = PnGL::kMatrixOn;
    EXPECT_EQ(gl.DrawEntity(&outer, 5), 1);
    EXPECT_EQ(outer.flag, PnGL::kDependentColor);
    EXPECT_EQ(outer.owner, 5);
    EXPECT_EQ(gl.m_nFlag, PnGL::kMatrixOn);
    EXPECT_EQ(gl.DrawEntity(&outer, -10), 0);
}

TEST_F(Draw, GeometryByKindAndThroughMatrices) {
    PnGL gl(0, 0, 100, 100, 100, 100);
    const PnGeBezier bezier;
    EXPECT_EQ(gl.DrawEntity(bezier, 1, nullptr, 0, 1), 0);
    EXPECT_EQ(gl.DrawEntity(&bezier, PnGeMatrix(), 1, nullptr, 0, 1), 1);
    EXPECT_EQ(gl.DrawEntity(&bezier, PnGeMatrix(), -10, nullptr, 0, 1), 0);

    // Widths scale with the matrix (the plotter keeps the width it drew).
    std::FILE* f = std::tmpfile();
    gvDisplay.m_pPlotFile = f;
    gp->m_bPlotting = 1;
    PnGeMatrix twice;
    twice.FillFromFactor(0, 0, 2, 2, 0);
    const PnGeLine line(PnGePoint(1, 1, 0), PnGePoint(5, 1, 0));
    EXPECT_EQ(gl.DrawEntity(&line, twice, 1, nullptr, 0.5, 1), 1);
    EXPECT_NEAR(gvDisplay.m_dCurEntWidth, 1.0, 1e-12);
    PnGeMatrix tiny;
    tiny.FillFromFactor(0, 0, 1e-9, 1e-9, 0);
    gl.DrawLine(line, tiny, 1, nullptr, 0.5, 1);
    EXPECT_EQ(gvDisplay.m_dCurEntWidth, 0.0);
    gp->m_bPlotting = 0;
    gvDisplay.m_pPlotFile = nullptr;
    std::fclose(f);

    // A closed outline through three points.
    Picture pic(100, 100);
    gl.m_pDC = pic.dc;
    const PnGePoint tri[3] = {{10, 10, 0}, {90, 10, 0}, {50, 80, 0}};
    EXPECT_EQ(gl.DrawLines(3, tri, PnGeMatrix(), 1, nullptr, 0, 1), 1);
    EXPECT_TRUE(pic.Ink(30, 100 - 45) || pic.Ink(31, 100 - 45) || pic.Ink(29, 100 - 45));
    EXPECT_TRUE(pic.Ink(50, 90) || pic.Ink(50, 89));
}

class ListPlot : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        file = std::tmpfile();
        gvDisplay.m_pPlotFile = file;
        gvDisplay.m_nHPGL = 1;
        gvDisplay.m_nCurPen = 1;
        gvDisplay.m_bNewPath = 0;
        gp->m_bPlotting = 1;
    }
    void TearDown() override {
        gvDisplay.m_pPlotFile = nullptr;
        std::fclose(file);
        for (PnGeEntity* e : owned)
            delete e;
        DisplayTest::TearDown();
    }
    std::string Plot(std::initializer_list<PnGeEntity*> items) {
        PnGeoEntList list;
        for (PnGeEntity* e : items) {
            list.AddTail(e);
            owned.push_back(e);
        }
        const long from = std::ftell(file);
        gl.DrawGeoEntList(&list);
        std::fflush(file);
        std::string s(static_cast<std::size_t>(std::ftell(file) - from), '\0');
        std::fseek(file, from, SEEK_SET);
        std::fread(s.data(), 1, s.size(), file);
        return s;
    }
    void PenAt(int x, int y) {
        gvDisplay.m_lastX[1] = x;
        gvDisplay.m_lastY[1] = y;
    }
    static PnGeLine* L(double x1, double y1, double x2, double y2) {
        return new PnGeLine(PnGePoint(x1, y1, 0), PnGePoint(x2, y2, 0));
    }
    std::FILE* file = nullptr;
    std::vector<PnGeEntity*> owned;
    PnGL gl{0, 0, 100, 100, 100, 100};
};

TEST_F(ListPlot, StrokesContinueWhereThePenStopped) {
    PenAt(40, 40); // A = (1, 1) mm
    EXPECT_EQ(Plot({L(1, 1, 2, 1), L(2, 1, 2, 2)}), ",80,40,80,80");
    PenAt(0, 0);
    EXPECT_EQ(Plot({L(1, 1, 2, 1), L(2, 1, 2, 2)}), "\nPA,PU,40,40,PD,80,40\nPA,PU,80,40,PD,80,80");
    PenAt(0, 0);
    EXPECT_EQ(Plot({L(1, 1, 2, 1), L(3, 1, 2, 1), L(3, 1, 4, 1)}),
              "\nPA,PU,40,40,PD,80,40,120,40,160,40");
    EXPECT_EQ(Plot({}), "");
    EXPECT_EQ(Plot({new PnGeBezier()}), "");
    EXPECT_EQ(gvDisplay.m_bNewPath, 0);
}

TEST_F(ListPlot, ArcsInChordsOfThePlotterTolerance) {
    const std::string circle = Plot({new PnGeArc(PnGePoint(10, 10, 0), 1.0, 0, 360, kPeCircle)});
    // 19 chords after the start point.
    int pairs = 0;
    for (char c : circle)
        pairs += c == ',' ? 1 : 0;
    EXPECT_EQ(circle.rfind("\nPU440,400;PD;PA", 0), 0u);
    EXPECT_EQ(pairs, 1 + 19 * 2);
    const std::string tiny = Plot({new PnGeArc(PnGePoint(10, 10, 0), 0.005, 0, 360, kPeCircle)});
    int tinyPairs = 0;
    for (char c : tiny)
        tinyPairs += c == ',' ? 1 : 0;
    EXPECT_EQ(tinyPairs, 1 + 16 * 2); // chords of pi / 8

    // Bezier curves are not plotted.
    std::fflush(file);
    const long end = std::ftell(file);
    const PnGeBezier bezier;
    gl.DrawBezier(&bezier, 0.1);
    std::fflush(file);
    EXPECT_EQ(std::ftell(file), end);
}

TEST_F(ListPlot, SplinesBreakTheirLineEvery25thPoint) {
    PnArrayTemplate<double> knots;
    for (double k : {0.0, 0.0, 1.0, 1.0})
        knots.Add(k);
    PnArrayTemplate<PnGeControl> controls;
    controls.Add(PnGeControl(PnGePoint(0, 0, 0), 1.0));
    controls.Add(PnGeControl(PnGePoint(10, 0, 0), 1.0));
    const std::string s = Plot({new PnGeSpline(2, 2, knots, controls, 0)});
    // 101 points: before the 25th, 50th, 75th and 100th a new absolute run.
    std::vector<std::size_t> breaks;
    for (std::size_t at = s.find("\nPA"); at != std::string::npos; at = s.find("\nPA", at + 1))
        breaks.push_back(at);
    ASSERT_EQ(breaks.size(), 4u);
    int commas = 0;
    for (char c : s.substr(0, breaks[0]))
        commas += c == ',' ? 1 : 0;
    EXPECT_EQ(commas, 24 * 2);
    EXPECT_EQ(s.substr(breaks[0], 10), "\nPA96,0,10");
    EXPECT_EQ(s.substr(s.size() - 6), ",400,0");
}

} // namespace

// A geometry list on the painting layer draws its arcs and splines as the
// arc and spline routines draw them, with the pen the caller selected; an
// ellipse in the list draws nothing.
TEST_F(Draw, GeometryListsDrawCurvesAsTheirOwnRoutines) {
    PnGL gl(0, 0, 80, 60, 400, 300);
    const PnGeArc arc(PnGePoint(30, 30, 0), 12, 20, 250, kPeArc);
    const PnGeSpline spline = pntest::Cubic(
        {PnGePoint(45, 10, 0), PnGePoint(55, 50, 0), PnGePoint(65, 5, 0), PnGePoint(75, 40, 0)});
    pntest::Picture direct(400, 300), listed(400, 300);
    pntest::DrawOnGdi(gl, direct, [&](PnGL& g) {
        g.DrawArc(arc, 3, nullptr, 0.0, 1.0);
        g.DrawSpline(spline, 3, nullptr, 0.0, 1.0);
    });
    pntest::DrawOnGdi(gl, listed, [&](PnGL& g) {
        PnGeoEntList list;
        PnGeArc a = arc;
        PnGeSpline s = spline;
        PnGeEllipse e(PnGePoint(20, 20, 0), 0.0, 10, 5, 0, 360);
        list.AddTail(&a);
        list.AddTail(&s);
        list.AddTail(&e);
        dvp::DvPen* old = g.GetPen(3, 0.0, 0);
        g.DrawGeoEntList(&list);
        g.FreePen(old);
    });
    const pntest::InkMask want = pntest::InkMask::Of(direct.image, false);
    const pntest::InkMask got = pntest::InkMask::Of(listed.image, false);
    ASSERT_GT(want.Count(), 200);
    EXPECT_GE(pntest::Overlap(want, got, 1), 0.99);
}

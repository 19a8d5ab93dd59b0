// Curves and filled shapes drawn by the painting layer, by OpenGL and as
// plots that hp2xx draws: the pictures agree with each other, the filled
// areas are the computed ones, and the same shapes built by GEOS cover the
// same pixels.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>

#include "PnDisplayFixture.h"
#include "dvtestkit/PeerProgram.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnstore/PnDbModel.h"

namespace {

using pntest::Cubic;
using pntest::InkMask;
using pntest::NoGL;
using pntest::Picture;
using pntest::Poly;
using pntest::TempPath;

constexpr double kPi = std::numbers::pi;

// Angles are in degrees and run counter-clockwise from s to e, so Arc(15, 15, 10, 90, 270) is the
// left half of its circle.
PnGeArc Arc(double cx, double cy, double r, double s, double e) {
    return PnGeArc(PnGePoint(cx, cy, 0), r, s, e, kPeArc);
}
PnGeArc Circle(double cx, double cy, double r) {
    return PnGeArc(PnGePoint(cx, cy, 0), r, 0, 360, kPeCircle);
}

// The same callable is handed to each of the three outputs, so a difference between the pictures
// comes from the output and not from the calls.
class CurvePicture : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        gvDisplay.m_bAbsLtScale = 1;
        gvDisplay.m_dPlotLtFactor = 1.0;
        // Dashes of 4 mm and gaps of 2 mm at the scale of 1 set above; on the 5 pixels a
        // millimetre of the thin table that is 20 pixels of ink and 10 without.
        dashed = Linetype("DASHED", {4, -2});
    }

    void Draw(PnGL& gl, Picture& pic, const std::function<void(PnGL&)>& table) {
        pntest::DrawOnGdi(gl, pic, table);
    }
    // False means that there is no OpenGL picture to compare; the callers then skip those checks
    // and go on with the rest.
    bool DrawGL(PnGL& gl, Picture& pic, const std::function<void(PnGL&)>& table) {
        return pntest::DrawOnGL(gl, pic, table);
    }
    // The table plotted in a dialect and drawn by hp2xx at 5 pixels a
    // millimetre, cut to w x h pixels.
    InkMask Plotted(PnGL& view, short dialect, int w, int h,
                    const std::function<void(PnGL&)>& table) {
        // The plot is cut to the window as the screen is: arcs reach the
        // plotter whole.
        const std::string head =
            "IN;IW0,0," + std::to_string(w * 8) + "," + std::to_string(h * 8) + ";";
        // The window in head is in plotter units, 40 to the millimetre, hence 8 to a pixel at 5
        // pixels a millimetre: 400 x 300 pixels give IW0,0,3200,2400, which is 80 x 60 mm. Another
        // scale needs another factor.
        return pntest::PlottedByHp2xx(
            "curves", dialect, w, h, head, [&] { table(view); }, "PN_KEEP_PLOTS");
    }
    PnDbLinetypeTableRecord* dashed = nullptr;
};

// Window 80 x 60 mm on 400 x 300 pixels: 5 pixels a millimetre.
constexpr int kW = 400;
constexpr int kH = 300;

// The thin table: arcs cut at every edge, tiny and huge radii, a dashed
// arc, ellipses, and small filled dots, arrow heads and a wide arc.
void ThinTable(PnGL& gl, PnDbLinetypeTableRecord* dashed) {
    gl.DrawArc(Arc(20, 30, 12, 20, 160), 1, nullptr, 0, 1);
    gl.DrawArc(Circle(0, 30, 10), 1, nullptr, 0, 1);   // left edge
    gl.DrawArc(Circle(80, 30, 10), 1, nullptr, 0, 1);  // right edge
    gl.DrawArc(Circle(40, 60, 8), 1, nullptr, 0, 1);   // top edge
    gl.DrawArc(Circle(40, 0, 8), 1, nullptr, 0, 1);    // bottom edge
    gl.DrawArc(Circle(60, 50, 0.1), 1, nullptr, 0, 1); // under a pixel
    // The centre is at y = -9988, so the arc peaks at y = 12 and spans about 1736 mm to each side
    // of x = 40. Within the view it sinks by only 40 * 40 / 20000 = 0.08 mm, less than half a
    // pixel.
    gl.DrawArc(Arc(40, -1e4 + 12, 1e4, 80, 100), 1, nullptr, 0, 1);
    gl.DrawArc(Arc(55, 30, 10, 0, 270), 3, dashed, 0, 1);
    gl.DrawEllipse(PnGeEllipse(PnGePoint(20, 48, 0), 20.0, 12, 5, 0, 360), 2, nullptr, 0, 1);
    gl.DrawEllipse(PnGeEllipse(PnGePoint(66, 12, 0), 0.0, 10, 4, 0, 200), 2, nullptr, 0, 1);
    gl.DrawFillArcS(Circle(8, 8, 2), 5, nullptr, 0, 1);
    gl.DrawFillTriangleS(PnGePoint(14, 4, 0), PnGePoint(20, 4, 0), PnGePoint(17, 10, 0), 5, nullptr,
                         0, 1);
    // The width lies half on each side of the arc: radius 6 and width 2 fill the band from 5 to 7.
    gl.DrawArcByWidth(Arc(40, 20, 6, 0, 180), 4, 2.0);
    // A spline out through the top edge and back, a dashed one, a wide
    // polyline with an arc and over the right edge, a dashed wide one.
    gl.DrawSpline(Cubic({{2, 40, 0}, {6, 75, 0}, {14, 75, 0}, {18, 40, 0}}), 6, nullptr, 0, 1);
    gl.DrawSpline(Cubic({{25, 2, 0}, {30, 12, 0}, {36, 0, 0}, {44, 10, 0}, {50, 2, 0}}), 6, dashed,
                  0, 1);
    gl.DrawPolyline(Poly({{58, 40, 0}, {70, 44, 0}, {78, 40, 0}, {90, 50, 0}}, {0, 0.4, 0, 0}), 1.5,
                    1.5, 1, nullptr, 0, 1);
    gl.DrawWPolyline(Poly({{30, 54, 0}, {50, 54, 0}, {58, 58, 0}}), PnGeMatrix(), 1.0, 3, dashed,
                     1.0);
    gl.DrawPolyline(Poly({{2, 56, 0}, {26, 58, 0}}), 3, dashed, 0, 1);
}

TEST_F(CurvePicture, ThinTableOnEveryOutput) {
    const auto table = [&](PnGL& gl) { ThinTable(gl, dashed); };
    PnGL gdiView(0, 0, 80, 60, kW, kH);
    Picture gdi(kW, kH);
    Draw(gdiView, gdi, table);
    const InkMask a = InkMask::Of(gdi.image, false);
    // Ends the test if the reference picture is nearly blank, since blank pictures would agree
    // with each other and prove nothing.
    ASSERT_GT(a.Count(), 1500);
    PnGL glView(0, 0, 80, 60, kW, kH);
    Picture gl(kW, kH);
    if (DrawGL(glView, gl, table)) {
        const InkMask b = InkMask::Of(gl.image, false);
        // Asked in both orders, so the outcome does not hinge on which picture comes first.
        EXPECT_GE(pntest::Within(a, b, 2), 0.99);
        EXPECT_GE(pntest::Within(b, a, 2), 0.99);
    } else {
        NoGL();
    }
    // Placed after the OpenGL comparison, so that one still runs on a machine without hp2xx.
    if (!dvtest::HavePeer("hp2xx")) {
        DV_NEED_PEER(false, "hp2xx");
        return;
    }
    for (short dialect : {1, 2}) {
        SCOPED_TRACE(dialect == 1 ? "HP-GL" : "HP-GL/2");
        PnGL view(0, 0, 80, 60, kW, kH);
        const InkMask got = Plotted(view, dialect, kW, kH, table);
        ASSERT_GT(got.Count(), 1000);
        EXPECT_GE(pntest::Overlap(a, got, 1), 0.97);
    }
}

// ---- filled shapes: areas and GEOS --------------------------------------

// Window 100 x 100 mm on 800 x 800 pixels.
constexpr int kAreaPx = 800;
// Must stay kAreaPx divided by the 100 mm window. One square millimetre is then 64 pixels, and the
// peer gets the same scale in its input.
constexpr double kPpm = 8.0;

// draw, area and geos describe one shape three times and have to be changed together.
struct FillCase {
    const char* name;
    std::function<void(PnGL&)> draw;
    // Only the part inside the view counts: the disc at x = 0 is entered with half its area.
    double area;      // square millimetres
    const char* geos; // the same shape for the peer
};

std::vector<FillCase> FillCases() {
    // Circular segment, r * r / 2 * (t - sin t), with r = 20 and t = 250 - 30 = 220 degrees: about
    // 896.5. The sine is negative here, so the area exceeds the half disc's 628.3.
    const double seg = 0.5 * 400 * (220 * kPi / 180 - std::sin(220 * kPi / 180));
    return {
        {"disc", [](PnGL& g) { g.DrawFillArcS(Circle(30, 70, 20), 1, nullptr, 0, 1); }, kPi * 400,
         "disc 30 70 20"},
        {"segment", [](PnGL& g) { g.DrawFillArcS(Arc(70, 70, 20, 30, 250), 1, nullptr, 0, 1); },
         seg, "segment 70 70 20 30 250"},
        {"disc cut by the left edge",
         [](PnGL& g) { g.DrawFillArcS(Circle(0, 30, 15), 1, nullptr, 0, 1); }, kPi * 225 / 2,
         "disc 0 30 15"},
        {"triangle",
         [](PnGL& g) {
             g.DrawFillTriangleS(PnGePoint(40, 5, 0), PnGePoint(80, 5, 0), PnGePoint(60, 40, 0), 1,
                                 nullptr, 0, 1);
         },
         700, "poly 40 5 80 5 60 40"},
        {"wide arc", [](PnGL& g) { g.DrawArcByWidth(Arc(50, 35, 20, 0, 180), 1, 20.0); },
         kPi / 2 * (900 - 100), "band 50 35 20 0 180 20"},
        {"mitred wide polyline",
         [](PnGL& g) {
             // At the right-angled corner the mitre adds outside what the two legs share inside,
             // so the area is simply width times length, 1600. Without the mitre a 10 x 10 corner
             // would be missing, far more than the 1% allowed.
             g.DrawPolyline(Poly({{10, 60, 0}, {60, 60, 0}, {60, 90, 0}}), 20.0, 20.0, 1, nullptr,
                            0, 1);
         },
         20 * (50 + 30), "wide 20 10 60 60 60 60 90"},
        {"polygon cut by the right edge",
         [](PnGL& g) {
             PnArrayTemplate<PnGePoint> pts;
             for (const PnGePoint& p : {PnGePoint(80, 10, 0), PnGePoint(120, 10, 0),
                                        PnGePoint(120, 30, 0), PnGePoint(80, 30, 0)})
                 pts.Add(p);
             g.DrawClippedPolyW(pts, 0, 1);
         },
         400, "poly 80 10 120 10 120 30 80 30"},
        {"polygon with a hole",
         [](PnGL& g) {
             PnArrayTemplate<PnGePoint> pts;
             // One ring holds both outlines. It leaves the outer square at (10, 30), crosses to
             // (20, 30), runs round the hole the opposite way and returns along the same bridge,
             // which therefore encloses nothing: 1600 - 400 = 1200.
             const double ring[][2] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 30}, {20, 30},
                                       {20, 40}, {40, 40}, {40, 20}, {20, 20}, {20, 30}, {10, 30}};
             for (const auto& q : ring)
                 pts.Add(PnGePoint(q[0], q[1], 0));
             g.DrawClippedPolyW(pts, 0, 1);
         },
         1200, "poly 10 10 50 10 50 50 10 50\nhole 20 20 40 20 40 40 20 40"},
        {"area of curves",
         [](PnGL& g) {
             const PnGeLine e[3] = {PnGeLine(PnGePoint(15, 5, 0), PnGePoint(55, 5, 0)),
                                    PnGeLine(PnGePoint(55, 5, 0), PnGePoint(55, 25, 0)),
                                    PnGeLine(PnGePoint(55, 25, 0), PnGePoint(15, 25, 0))};
             // Closes the outline: it starts at (15, 25), where the last line ends, and comes back
             // to (15, 5), where the first begins.
             const PnGeArc a(PnGePoint(15, 15, 0), 10, 90, 270, kPeArc);
             // The entries point at the locals e and a, so the list must not be used after this
             // lambda returns.
             PnListTemplate<void*> list;
             for (const PnGeLine& l : e)
                 list.AddTail(const_cast<PnGeLine*>(&l));
             list.AddTail(const_cast<PnGeArc*>(&a));
             g.FillArea(&list, 1, 0);
         },
         // Twenty points on the half circle: the polygon's own area.
         800 + 0.5 * 100 * 20 * std::sin(kPi / 20),
         "poly 15 5 55 5 55 25 15 25\nsegment 15 15 10 90 270"},
    };
}

TEST_F(CurvePicture, FilledAreasAreTheComputedOnesAndGEOSAgrees) {
    const std::vector<FillCase> cases = FillCases();
    std::vector<InkMask> gdi, gl;
    // Once OpenGL fails it is not tried again, so gl holds the masks of the first cases without
    // gaps and gl[i] belongs to cases[i].
    bool haveGL = true;
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        PnGL view(0, 0, 100, 100, kAreaPx, kAreaPx);
        Picture pic(kAreaPx, kAreaPx);
        Draw(view, pic, c.draw);
        gdi.push_back(InkMask::Of(pic.image, false));
        // For the triangle of 700 square millimetres, 44800 pixels are expected, give or take 448.
        EXPECT_NEAR(gdi.back().Count() / (kPpm * kPpm), c.area, 0.01 * c.area);
        PnGL glView(0, 0, 100, 100, kAreaPx, kAreaPx);
        Picture glPic(kAreaPx, kAreaPx);
        if (haveGL && DrawGL(glView, glPic, c.draw)) {
            gl.push_back(InkMask::Of(glPic.image, false));
            EXPECT_NEAR(gl.back().Count() / (kPpm * kPpm), c.area, 0.01 * c.area);
        } else {
            haveGL = false;
        }
    }
    if (!haveGL)
        NoGL();

    DV_NEED_PEER(dvtest::HavePythonModule("shapely"), "shapely");
    const std::string in = TempPath("fills.txt"), out = TempPath("fills.masks");
    {
        // The enclosing block closes the stream, so the whole text is on disk before the peer
        // opens it.
        std::ofstream f(in);
        f << "view 100 100 " << kPpm << "\n";
        for (const FillCase& c : cases)
            f << "case c" << (&c - cases.data()) << "\n" << c.geos << "\n";
    }
    const dvtest::PeerResult peer = dvtest::RunPeer(
        {"/usr/bin/python3", DV_SOURCE_DIR "/drafting/database/model/tests/fill_peer.py", in, out});
    ASSERT_TRUE(peer.ran && peer.status == 0);
    std::ifstream f(out);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::string name, row;
        // The name is read only to step past it; masks are matched to cases by position, so the
        // peer has to answer in input order.
        ASSERT_TRUE(f >> name);
        InkMask geos;
        geos.w = geos.h = kAreaPx;
        for (int y = 0; y < kAreaPx; ++y) {
            ASSERT_TRUE(f >> row);
            // A short or long row would shift all later pixels against the drawn masks, which are
            // compared index by index.
            ASSERT_EQ(row.size(), static_cast<std::size_t>(kAreaPx));
            for (char ch : row)
                geos.on.push_back(ch == '1');
        }
        // Shared pixels over pixels set in either mask: 98 shared of 100 gives 0.98, and two empty
        // masks give 1. Unlike the area check, this also catches a shape of the right size in the
        // wrong place.
        auto iou = [&](const InkMask& m) {
            int both = 0, any = 0;
            for (std::size_t k = 0; k < m.on.size(); ++k) {
                both += m.on[k] && geos.on[k];
                any += m.on[k] || geos.on[k];
            }
            return any ? static_cast<double>(both) / any : 1.0;
        };
        EXPECT_GE(iou(gdi[i]), 0.98);
        if (i < gl.size()) {
            EXPECT_GE(iou(gl[i]), 0.98);
        }
    }
    // Reached only if no ASSERT above has returned early; after such a failure both files stay for
    // inspection.
    std::filesystem::remove(in);
    std::filesystem::remove(out);
}

} // namespace

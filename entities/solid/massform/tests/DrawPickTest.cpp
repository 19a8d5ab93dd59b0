// Every entity kind of massform drawn headless through both back ends of
// the rendering context (GDI-like painting and OpenGL through EGL), picked
// at its curve and beside it, and found by the view's selection pass.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "massform/Vc3DArc.h"
#include "massform/Vc3DCircle.h"
#include "massform/Vc3DDim.h"
#include "massform/Vc3DEllipse.h"
#include "massform/Vc3DLeader.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DPolyline.h"
#include "massform/Vc3DText.h"
#include "MassformTestUtil.h"
#include "dvtestkit/DrawScene.h"

// Mesa's driver leaks the selection stage of every context that picked,
// and fontconfig keeps its caches to the end of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:_dri.so\n";
}

namespace {

constexpr uint32_t kRed = 0x0000FF;
constexpr double kPi = 3.14159265358979323846;
const VS_ATTRIB kAttrib{0, 0.0, kRed};

struct Probe {
    double x, y;
    bool red; // a red pixel lies within two pixels
};

struct DrawCase {
    const char* name;
    std::function<Vc3DEntity*()> make;
    std::vector<Probe> probes;
    // Degenerate entities draw at most this many pixels (-1: no bound).
    int mostPixels = -1;
};

VcPoint3D P(double x, double y, double z = 0) {
    return VcPoint3D(x, y, z);
}

const std::vector<DrawCase>& Cases() {
    static const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
    static const std::vector<DrawCase> cases = {
        {"line",
         [] {
             VcPoint3D a = P(10, 10), b = P(90, 60, 4);
             return new Vc3DLine(a, b, kAttrib);
         },
         {{50, 35, true}, {10, 10, true}, {50, 60, false}}},
        {"zero-length line",
         [] {
             VcPoint3D a = P(50, 40);
             return new Vc3DLine(a, a, kAttrib);
         },
         {{60, 40, false}, {50, 50, false}},
         9},
        {"quarter arc",
         [] {
             return new Vc3DArc(VS_3DARC{20, 0, kPi / 2, P(50, 37), P(1, 0, 0), P(0, 1, 0)},
                                kAttrib, 0);
         },
         {{50 + 20 * std::cos(kPi / 4), 37 + 20 * std::sin(kPi / 4), true},
          {30, 37, false},
          {50, 17, false}}},
        {"zero-radius arc",
         [] {
             return new Vc3DArc(VS_3DARC{0, 0, kPi, P(30, 30), P(1, 0, 0), P(0, 1, 0)}, kAttrib, 0);
         },
         {{40, 30, false}},
         9},
        {"circle",
         [] {
             return new Vc3DCircle(VS_3DCIRCLE{20, P(50, 37), P(1, 0, 0), P(0, 1, 0)}, kAttrib);
         },
         {{70, 37, true}, {30, 37, true}, {50, 57, true}, {50, 37, false}}},
        {"circle seen edge on",
         [] {
             return new Vc3DCircle(VS_3DCIRCLE{20, P(50, 37), P(1, 0, 0), P(0, 0, 1)}, kAttrib);
         },
         {{50, 37, true}, {35, 37, true}, {50, 57, false}, {80, 37, false}}},
        {"turned ellipse",
         [] {
             return new Vc3DEllipse(
                 VS_3DELLIPSE{30, 12, 0, 0, P(50, 37), P(c30, s30, 0), P(-s30, c30, 0)}, kAttrib);
         },
         {{50 + 30 * c30, 37 + 30 * s30, true},
          {50 - 12 * s30, 37 + 12 * c30, true},
          {50, 37, false}}},
        {"polyline",
         [] {
             VcPoint3D pts[3] = {P(10, 10), P(50, 60, 3), P(90, 10)};
             return new Vc3DPolyline(VS_3DPOLYLINE{3, pts}, kAttrib);
         },
         {{30, 35, true}, {70, 35, true}, {50, 10, false}}},
        {"polygon",
         [] {
             VcPoint3D pts[3] = {P(10, 10), P(50, 60), P(90, 10)};
             return new Vc3DPolygon(VS_3DPOLYLINE{3, pts}, kAttrib);
         },
         {{30, 35, true}, {50, 10, true}, {50, 70, false}}},
        {"stroke text",
         [] {
             return new Vc3DText("A", 20.0, 1.0, P(40, 30), kPi / 2, 0, 0, 0, 0, nullptr, nullptr,
                                 kRed, 0, 0, 0);
         },
         {{40, 40, true}, {52, 40, true}, {46, 30, true}, {46, 40, false}, {70, 40, false}}},
        {"leader",
         [] {
             VcPoint3D pts[2] = {P(20, 20), P(80, 20)};
             return new Vc3DLeader(2, 8, 6, VS_3DPOLYLINE{2, pts}, kAttrib, nullptr);
         },
         {{50, 20, true}, {28, 23, true}, {28, 17, true}, {50, 30, false}}},
        {"linear dimension",
         [] {
             VS_DIM_LIN_3D d{};
             d.dimLinePoint = P(50, 50);
             d.firstPoint = P(20, 10);
             d.secondPoint = P(80, 10);
             d.firstWitnessEnd = P(20, 55);
             d.secondWitnessEnd = P(80, 55);
             d.firstArrowTip = P(20, 50);
             d.secondArrowTip = P(80, 50);
             d.arrowHeight = 4;
             d.color = kRed;
             return new Vc3DDimLinear(&d, nullptr, kRed, 0, 1);
         },
         {{20, 30, true}, {80, 30, true}, {35, 50, true}, {50, 30, false}}},
    };
    return cases;
}

class DrawEntities : public ::testing::TestWithParam<short> {
protected:
    std::string Backend() const { return GetParam() == 2 ? "GDI" : "OpenGL"; }
    mft::FontScope font;
};

TEST_P(DrawEntities, PixelsLieWhereTheEntityLies) {
    for (const DrawCase& c : Cases()) {
        kd::Scene s(GetParam(), 200, 150, 4);
        s.Add(c.make());
        s.doc->SetMBox();
        s.Draw();
        s.gl.WaitUntilDrawThread();
        for (const Probe& p : c.probes)
            EXPECT_EQ(s.Near(p.x, p.y, kRed), p.red)
                << c.name << " at " << p.x << "," << p.y << " (" << Backend() << ")";
        if (c.mostPixels >= 0)
            EXPECT_LE(s.Count(kRed), c.mostPixels) << c.name << " (" << Backend() << ")";
        else
            EXPECT_GT(s.Count(kRed), 0) << c.name << " (" << Backend() << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, DrawEntities, ::testing::Values(short(2), short(1)),
                         [](const auto& info) { return info.param == 2 ? "Gdi" : "OpenGL"; });

// Picks through the fitted view of a 200 x 150 window over (0, 0)-(100, 75).
class Picking : public ::testing::Test {
protected:
    void SetUp() override { scene.Draw(); }
    short Pick(VcEntity& e, short mode, double x, double y, double dx = 0, double dy = 0) {
        VcPoint2D d = scene.Device(x, y);
        d.Set(d.x + dx, d.y + dy);
        for (VcPoint3D& o : out)
            o.Set(-1, -1, -1);
        return e.Pick(&scene.gl, mode, &d, out);
    }
    double Pixel() {
        double length = 0;
        scene.gl.view.DL2VDL(1, &length);
        return length;
    }
    kd::Scene scene{1, 200, 150, 4};
    VcPoint3D out[3];
};

TEST_F(Picking, CurvesPickAtTheirCurveAndNotBesideIt) {
    struct Row {
        const char* name;
        std::function<VcEntity*()> make;
        double x, y;       // a point of the curve
        double offX, offY; // a point ten model units (twenty pixels) from it
    };
    const double a = kPi / 3;
    const std::vector<Row> rows = {
        {"line",
         [] {
             VcPoint3D a = P(10, 10), b = P(90, 10);
             return new Vc3DLine(a, b, 0u);
         },
         30, 10, 30, 20},
        {"zero-length line",
         [] {
             VcPoint3D a = P(40, 40);
             return new Vc3DLine(a, a, 0u);
         },
         40, 40, 50, 40},
        {"arc",
         [] {
             return new Vc3DArc(VS_3DARC{20, 0, kPi / 2, P(50, 37), P(1, 0, 0), P(0, 1, 0)}, 0u, 0);
         },
         50 + 20 * std::cos(a), 37 + 20 * std::sin(a), 50 + 10 * std::cos(a),
         37 + 10 * std::sin(a)},
        {"zero-radius arc",
         [] {
             return new Vc3DArc(VS_3DARC{0, 0, 1, P(30, 30), P(1, 0, 0), P(0, 1, 0)}, 0u, 0);
         },
         30, 30, 30, 40},
        {"circle",
         [] {
             return new Vc3DCircle(VS_3DCIRCLE{20, P(50, 37), P(1, 0, 0), P(0, 1, 0)}, 0u);
         },
         30, 37, 40, 37},
        {"ellipse",
         [] {
             return new Vc3DEllipse(VS_3DELLIPSE{30, 12, 0, 0, P(50, 37), P(1, 0, 0), P(0, 1, 0)},
                                    0u);
         },
         50, 49, 50, 39},
        {"polyline",
         [] {
             VcPoint3D pts[3] = {P(10, 10), P(50, 60), P(90, 10)};
             return new Vc3DPolyline(3, pts, 0u);
         },
         70, 35, 62, 29},
        {"polygon's closing edge",
         [] {
             VcPoint3D pts[3] = {P(10, 10), P(50, 60), P(90, 10)};
             return new Vc3DPolygon(3, pts, 0u);
         },
         50, 10, 50, 20},
    };
    for (const Row& r : rows) {
        std::unique_ptr<VcEntity> e(r.make());
        ASSERT_EQ(Pick(*e, 1, r.x, r.y, 2, 2), 0) << r.name;
        // Within the pick aperture of the cursor, on the curve's polyline.
        const VcPoint3D cursor = P(r.x + 2 * Pixel(), r.y - 2 * Pixel());
        EXPECT_LE((out[0] - cursor).GetLength(), scene.gl.pickAperture * Pixel()) << r.name;
        EXPECT_NEAR(out[0].z, 0.0, 1e-9) << r.name;
        EXPECT_EQ(Pick(*e, 1, r.offX, r.offY), 1) << r.name << " beside its curve";
    }
}

TEST_F(Picking, ModesOfTheConicCurves) {
    Vc3DArc arc(VS_3DARC{20, 0, kPi / 2, P(50, 37), P(1, 0, 0), P(0, 1, 0)}, 0u, 0);
    const double x = 50 + 20 * std::cos(kPi / 3), y = 37 + 20 * std::sin(kPi / 3);
    // Mode 4: the centre, wherever the cursor is.
    ASSERT_EQ(Pick(arc, 4, 0, 0), 0);
    EXPECT_TRUE(mft::Near(out[0], P(50, 37), 0));
    // Mode 2: the nearer end of the polyline.
    ASSERT_EQ(Pick(arc, 2, x, y), 0);
    EXPECT_TRUE(mft::Near(out[0], P(50, 57), 1e-9));
    // Modes 1 to 3 answer what the pick found: nothing off the curve.
    for (short mode : {1, 2, 3})
        EXPECT_EQ(Pick(arc, mode, 90, 70), 1) << mode;
    for (short mode : {0, 5, -1})
        EXPECT_EQ(Pick(arc, mode, x, y), 1) << mode;
    VcPoint3D a = P(10, 10), b = P(90, 10);
    Vc3DLine line(a, b, 0u);
    ASSERT_EQ(Pick(line, 2, 30, 10), 0);
    EXPECT_TRUE(mft::Near(out[0], a, 1e-9));
}

TEST_F(Picking, SelectionFindsTextLeadersAndDimensions) {
    mft::FontScope font;
    auto* text = scene.Add(new Vc3DText("A", 20.0, 1.0, P(10, 30), kPi / 2, 0, 0, 0, 0, nullptr,
                                        nullptr, kRed, 0, 0, 0));
    VcPoint3D pts[2] = {P(40, 60), P(90, 60)};
    auto* leader = scene.Add(new Vc3DLeader(1, 6, 4, VS_3DPOLYLINE{2, pts}, kAttrib, nullptr));
    VS_DIM_RAD_3D rd{};
    rd.center = P(60, 20);
    rd.arrowTip = P(80, 20);
    rd.leaderEnd = P(95, 35);
    rd.normal = P(0, 0, 1);
    rd.arrowHeight = 3;
    rd.color = kRed;
    auto* dim = scene.Add(new Vc3DDimRad(&rd, nullptr, kRed, 0, 1));
    scene.doc->SetMBox();
    scene.Draw();
    std::vector<unsigned> buffer(512);
    auto at = [&](double x, double y) {
        VcPoint2D p = scene.Device(x, y);
        const int hits =
            scene.model.DrawForPicking(&scene.gl, int(buffer.size()), buffer.data(), p, p);
        return scene.gl.GetZMinParentIDfromSelBuf(hits, buffer.data());
    };
    EXPECT_EQ(at(10, 40), text->GetID());
    EXPECT_EQ(at(16, 40), 0u) << "inside the glyph's box, off its strokes";
    EXPECT_EQ(at(65, 60), leader->GetID());
    EXPECT_EQ(at(70, 20), dim->GetID());
    EXPECT_EQ(at(70, 45), 0u);
}

} // namespace

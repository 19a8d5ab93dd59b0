// The NURBS curve entity: measures on a table of curves with known values
// (through the view's picks for the curvature), its property text, its
// comparison, transform and copies.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <string>

#include "dvtestkit/DrawScene.h"
#include "NurbsTestSupport.h"

using nt::P;

namespace {

[[maybe_unused]] ::testing::Environment* const kSettings =
    ::testing::AddGlobalTestEnvironment(new nt::Settings);

std::string Text(VcEntity& e) {
    VcString t;
    e.GetProperty(nullptr, &t);
    return t.GetString();
}

// A curve of the table: its record, and the curvature and length it has.
struct Known {
    const char* name;
    VK_CURVE* (*make)();
    double curvature;
    double length;
    bool line;
};

// Seen from above, every curve runs through (70, 37) inside the scene's
// frame.
const Known kCurves[] = {
    {"line", [] { return bsp_makeline(P(30, 37, 0), P(70, 37, 5)); }, 0.0, std::sqrt(1625.0), true},
    {"circle", [] { return bsp_makecircle(P(50, 37, 1), P(1, 0, 0), P(0, 1, 0), 20.0); },
     1.0 / 20.0, 2 * M_PI * 20.0, false},
    {"helix",
     [] {
         VK_CURVE* cv = nt::Helix(20.0, 2.0, 1.5);
         TransformCv(cv, P(50, 37, 0));
         return cv;
     },
     20.0 / (400.0 + 4.0), 3 * M_PI* std::sqrt(404.0), false},
};

} // namespace

TEST(NurbCv, MeasuresOfLineCircleAndHelixAreTheAnalyticValues) {
    for (const Known& k : kCurves) {
        SCOPED_TRACE(k.name);
        kd::Scene scene(1, 200, 150, 4);
        VcNurbCv* e = scene.Add(nt::Curve(k.make()));
        ASSERT_TRUE(e->IsPolyExist());
        scene.Draw();
        scene.gl.WaitUntilDrawThread();
        EXPECT_TRUE(scene.Near(70, 37, pt::kRed));

        double length = 0;
        ASSERT_EQ(e->CalcLength(1e-9, length), 0u);
        EXPECT_NEAR(length, k.length, 1e-6 * k.length);

        // Through the view: the curve point under the cursor, then its
        // curvature there.
        VcPoint2D at = scene.Device(70, 37);
        double curvature = -1;
        const short status = e->GetCurvature(&scene.gl, at, &curvature);
        EXPECT_NEAR(curvature, k.curvature, 1e-4 * k.curvature);
        EXPECT_EQ(status, k.line ? 1 : 0); // a line has no centre

        VcPoint3D out[3];
        at = scene.Device(70, 37);
        if (k.line) {
            EXPECT_EQ(e->Pick(&scene.gl, 4, &at, out), 1);
            VcPoint3D a, b;
            ASSERT_EQ(e->Get3DLine(&a, &b), 0);
            EXPECT_TRUE(a == VcPoint3D(30, 37, 0) && b == VcPoint3D(70, 37, 5));
        } else {
            ASSERT_EQ(e->Pick(&scene.gl, 4, &at, out), 0);
            EXPECT_NEAR(at.x, 1.0 / k.curvature, 1e-4 / k.curvature);
            EXPECT_EQ(at.y, -1.0);
            // The centre of curvature lies towards the axis: on it for the
            // circle, c^2 / r beyond it for the helix.
            EXPECT_NEAR(std::hypot(out[0].x - 50.0, out[0].y - 37.0), 1.0 / k.curvature - 20.0,
                        1e-3);
            VcPoint3D a, b;
            EXPECT_EQ(e->Get3DLine(&a, &b), 1);
        }
        for (short mode : {0, 5})
            EXPECT_EQ(e->Pick(&scene.gl, mode, &at, out), 1);
    }
}

TEST(NurbCv, PropertyTextListsTheRecordInAnyLocale) {
    const std::string kept = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    VcNurbCv line(bsp_makeline(P(0, 0.5, 0), P(2, 1.25, -3)), 0, 0, 1.0);
    VcNurbCv uv(bsp_makeline(nt::UV(0.5, 0), nt::UV(1, 0.25)), 0, 0, 1.0);
    const std::string lineText = Text(line), uvText = Text(uv);
    std::setlocale(LC_NUMERIC, kept.c_str());
    EXPECT_EQ(lineText,
              "\r\nEntity Type: NURB Curve\r\nEntity ID: " + std::to_string(line.GetID()) +
                  " \r\n    DEGREE (U) :  1 \r\n"
                  "    Number of Points (Control, U Knot) :    2, 4\r\n"
                  "    Control Points\r\n"
                  "      0: (0.000,0.500,0.000,0.000)\r\n"
                  "      1: (2.000,1.250,-3.000,0.000)\r\n"
                  "    U Knot Points\r\n"
                  "      0: 0.000\r\n      1: 0.000\r\n      2: 1.000\r\n      3: 1.000\r\n");
    // A (u, v) point has no z: it reads 0.
    EXPECT_NE(uvText.find("      1: (1.000,0.250,0.000,0.000)\r\n"), std::string::npos);

    VcNurbCv circle(bsp_makecircle(P(0, 0), P(1, 0, 0), P(0, 1, 0), 1.0), 0, 0, 1.0);
    const std::string c = Text(circle);
    EXPECT_NE(c.find("Number of Points (Control, U Knot) :    9, 12\r\n"), std::string::npos);
    EXPECT_NE(c.find("      1: (0.707,0.707,0.000,0.707)\r\n"), std::string::npos) << c;

    VcNurbCv none;
    VcString t;
    EXPECT_EQ(none.GetProperty(nullptr, &t), 1);
    EXPECT_EQ(t.GetLength(), 0u);
}

TEST(NurbCv, ComparisonQuickAndDetailed) {
    auto cubic = [](double dy, int last = 3) {
        VK_CURVE* cv = bsp_cvnew(last + 1, 4);
        for (int i = 0; i <= last; ++i)
            cv->cpts->data[i] = {double(i), i == 1 ? 1.0 + dy : 0.0, 0.0, VK_NO_WEIGHT};
        for (int k = 0; k <= cv->knots->last; ++k)
            cv->knots->data[k] = k < 4 ? 0.0 : (k > last ? 1.0 : 0.5);
        return new VcNurbCv(cv, 0, 0, 1.0);
    };
    std::unique_ptr<VcNurbCv> a(cubic(0)), same(cubic(0.005)), moved(cubic(0.1)), more(cubic(0, 4));
    EXPECT_EQ(a->IsSame(same.get(), nullptr, 0.01, 0), 0);
    EXPECT_EQ(a->IsSame(moved.get(), nullptr, 0.01, 0), 1);
    EXPECT_EQ(a->IsSame(moved.get(), nullptr, 0.01, 1), 2097152);
    // Other counts: the points are not compared, the knot count shows too.
    EXPECT_EQ(a->IsSame(more.get(), nullptr, 0.01, 1), 2097152 | 524288);
    EXPECT_EQ(a->IsSame(more.get(), nullptr, 0.01, 0), 1);

    std::unique_ptr<VcNurbCv> knots(cubic(0));
    knots->curve->knots->data[4] = 1.0; // the end run raised: same counts
    knots->curve->knots->data[7] = 1.2;
    EXPECT_EQ(a->IsSame(knots.get(), nullptr, 0.01, 1), 1048576);

    std::unique_ptr<VcNurbCv> weighted(cubic(0));
    weighted->curve->cpts->data[2].w = 1.0; // a weight where there was none
    EXPECT_EQ(a->IsSame(weighted.get(), nullptr, 0.01, 1), 2097152);

    VcNurbCv empty;
    Vc3DLine line;
    EXPECT_EQ(a->IsSame(&empty, nullptr, 0.01, 0), 1);
    EXPECT_EQ(a->IsSame(&line, nullptr, 0.01, 0), 1);
    EXPECT_EQ(empty.IsSame(a.get(), nullptr, 0.01, 0), 1);
}

TEST(NurbCv, TransformThenInverseGivesTheCurveAndBoxBack) {
    VcNurbCv e(nt::Helix(3.0, 0.5, 1.0), 0, 0, 1.0);
    e.curve->cpts->data[5].w = 2.0; // weighted points are moved as points
    e.curve->cpts->data[5].x *= 2.0;
    e.curve->cpts->data[5].y *= 2.0;
    e.curve->cpts->data[5].z *= 2.0;
    e.MakeAproxPoly(0.0);
    e.SetMBox();
    const VcMinMax box = e.mbox;
    std::unique_ptr<VK_CURVE, short (*)(VK_CURVE*)> before(bsp_cvcopy(e.curve), bsp_cvdel);

    VcTMat m;
    VcPoint3D centre(1, 2, 3), axis(1, 1, 0.5);
    m.Rotate(centre, axis, 0.7);
    VcTMat s;
    s.Scale(centre, 2, 2, 2);
    VcTMat t;
    t.Translate(10, -4, 7);
    const VcTMat all = m * s * t;
    VcTMat forward = all;
    forward.m[15] = 3.0; // not part of an affine map: ignored, as by the points
    ASSERT_EQ(e.Transform(forward), 0);
    // The box is that of the moved curve.
    VK_POINT p0;
    GetCptToPt(before->cpts->data[0], p0);
    VcPoint3D q0 = MakeClassPt(p0);
    all.TransformPoint(&q0);
    EXPECT_TRUE(e.mbox.min.x <= q0.x + 1e-9 && q0.x <= e.mbox.max.x + 1e-9);
    EXPECT_GT(e.mbox.max.x - e.mbox.min.x, 1.9 * (box.max.x - box.min.x) * 0.5);

    VcTMat back = all.Inverse();
    ASSERT_EQ(e.Transform(back), 0);
    VcNurbCv original(bsp_cvcopy(before.get()), 0, 0, 1.0);
    EXPECT_EQ(e.IsSame(&original, nullptr, 1e-9, 1), 0);
    EXPECT_NEAR(e.mbox.min.x, box.min.x, 1e-6);
    EXPECT_NEAR(e.mbox.max.y, box.max.y, 1e-6);
    EXPECT_NEAR(e.mbox.max.z, box.max.z, 1e-6);
}

TEST(NurbCv, CopiesOwnTheirRecords) {
    auto* e = new VcNurbCv(nt::Helix(3.0, 0.5, 1.0), 0, pt::kRed, 1.0);
    VcNurbCv copy(*e);
    EXPECT_NE(copy.curve, e->curve);
    EXPECT_NE(copy.poly.points, e->poly.points);
    EXPECT_EQ(copy.IsSame(e, nullptr, 0, 1), 0);
    VcNurbCv assigned(bsp_makeline(P(0, 0), P(1, 1)), 0, 0, 1.0);
    assigned = *e;
    assigned = assigned;
    delete e; // the copies keep theirs
    EXPECT_EQ(copy.IsSame(&assigned, nullptr, 0, 1), 0);
    double length = 0;
    copy.CalcLength(1e-9, length);
    EXPECT_NEAR(length, 2 * M_PI * std::sqrt(9.25), 1e-5);
    VcNurbCv emptyCopy{VcNurbCv()};
    EXPECT_EQ(emptyCopy.curve, nullptr);
}

// A host that never loaded the settings (a reader's own tests, a tool on
// the kernel) still samples curves at the settings' default step.
TEST(NurbCv, AHostWithoutSettingsStillHasTheOutlineAndBox) {
    const double loaded = vgGVariable.angularStep;
    vgGVariable.angularStep = VS_GVARIABLE{}.angularStep;
    VcNurbCv circle(bsp_makecircle(P(0, 0), P(1, 0, 0), P(0, 1, 0), 10.0), 0, 0, 1.0);
    vgGVariable.angularStep = loaded;
    EXPECT_TRUE(circle.IsPolyExist());
    EXPECT_NEAR(circle.mbox.min.x, -10.0, 0.1);
    EXPECT_NEAR(circle.mbox.max.y, 10.0, 0.1);
}

TEST(NurbCv, PolylineAndBoxFromTheRecord) {
    // A control polygon shorter than 1e-5 still samples (at 0.001).
    VcNurbCv tiny(bsp_makeline(P(0, 0), P(1e-6, 0)), 0, 0, 1.0);
    EXPECT_TRUE(tiny.IsPolyExist());
    EXPECT_NEAR(tiny.mbox.max.x, 1e-6, 1e-12);

    VcNurbCv circle(bsp_makecircle(P(0, 0), P(1, 0, 0), P(0, 1, 0), 10.0), 0, 0, 1.0);
    const int coarse = circle.poly.count;
    ASSERT_EQ(circle.MakeAproxPoly(0.001), 0);
    EXPECT_GT(circle.poly.count, coarse);
    for (int i = 0; i < circle.poly.count; ++i)
        ASSERT_NEAR(circle.poly.points[i].GetLength(), 10.0, 1e-9);
    EXPECT_NEAR(circle.mbox.min.x, -10.0, 0.01);
    EXPECT_NEAR(circle.mbox.max.y, 10.0, 0.01);

    // The box is the curve's own to rounding, not its polyline's: also for
    // a plane curve whose z is left unset, as the IGES reader makes them.
    VK_CURVE* flat = bsp_makecircle(P(0, 0), P(1, 0, 0), P(0, 1, 0), 10.0);
    for (int i = 0; i <= flat->cpts->last; ++i)
        flat->cpts->data[i].z = VK_NO_Z;
    VcNurbCv plane(flat, 0, 0, 1.0);
    plane.MakeAproxPoly(1.0);
    plane.SetMBox();
    EXPECT_NEAR(plane.mbox.min.x, -10.0, 1e-9);
    EXPECT_NEAR(plane.mbox.max.y, 10.0, 1e-9);
    EXPECT_NEAR(plane.mbox.min.y, -10.0, 1e-9);

    // Without a record: no polyline, nothing drawn, an empty box.
    VcNurbCv none;
    EXPECT_EQ(none.MakeAproxPoly(0.0), 1);
    EXPECT_EQ(none.SetMBox(), 0);
    EXPECT_FALSE(none.IsPolyExist());
    double length = -1;
    EXPECT_EQ(none.CalcLength(-1, length), 0u);
    EXPECT_EQ(length, 0.0);
    kd::Scene scene(1);
    EXPECT_EQ(none.Draw(&scene.gl), 1);

    // Nothing of a curve goes to a mesh file.
    int n = 7;
    EXPECT_EQ(circle.SaveAs3DS(nullptr, 42, n), 42);
    EXPECT_EQ(circle.SaveAs3DSMat(nullptr, 43, n), 43);
    EXPECT_EQ(circle.SaveAsSTLB(-1, n), 0);
    EXPECT_EQ(n, 7);
}

// The box is the curve's, not its polyline's: a coarse polyline misses the
// bulges between its points, the box does not.
TEST(NurbCv, BoxHoldsTheCurvesExtremesBetweenPolylinePoints) {
    // z = 3t(1-t)(2t-1): extremes -/+ sqrt(3)/6 at t = 1/2 -/+ sqrt(3)/6.
    VK_CURVE* wave = bsp_cvnew(4, 4);
    for (int i = 0; i <= 3; ++i)
        wave->cpts->data[i] = {double(i), 0.0, i == 1 ? -1.0 : (i == 2 ? 1.0 : 0.0), VK_NO_WEIGHT};
    for (int k = 0; k <= wave->knots->last; ++k)
        wave->knots->data[k] = k < 4 ? 0.0 : 1.0;
    const double bulge = std::sqrt(3.0) / 6.0;
    VK_CURVE* deeper = bsp_cvcopy(wave);
    struct Case {
        const char* name;
        VcNurbCv* curve;
        double min[3], max[3];
    } cases[] = {
        {"cubic wave", new VcNurbCv(wave, 0, 0, 1.0), {0, 0, -bulge}, {3, 0, bulge}},
        {"rational circle",
         new VcNurbCv(bsp_makecircle(P(1, 2), P(1, 0, 0), P(0, 1, 0), 10.0), 0, 0, 1.0),
         {-9, -8, 0},
         {11, 12, 0}},
    };
    for (Case& c : cases) {
        std::unique_ptr<VcNurbCv> owned(c.curve);
        ASSERT_EQ(c.curve->MakeAproxPoly(0.5), 0) << c.name; // a few points only
        c.curve->SetMBox();
        const VcMinMax& b = c.curve->mbox;
        const double got[6] = {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(got[k], c.min[k], 1e-9) << c.name << " coordinate " << k;
            EXPECT_NEAR(got[k + 3], c.max[k], 1e-9) << c.name << " coordinate " << k + 3;
        }
    }
    // A record changed in place is boxed anew, never by its former shape.
    VcNurbCv held(deeper, 0, 0, 1.0);
    held.SetMBox();
    for (int i = 0; i <= 3; ++i)
        held.curve->cpts->data[i].z *= 2.0;
    held.MakeAproxPoly(0.5);
    held.SetMBox();
    EXPECT_NEAR(held.mbox.min.z, -2 * bulge, 1e-9);
    EXPECT_NEAR(held.mbox.max.z, 2 * bulge, 1e-9);
}

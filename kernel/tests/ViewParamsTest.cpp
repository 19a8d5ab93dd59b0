// View parameters: fitting, conversions, zoom, pan and rotation, and the
// work planes that turn pixels into model points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "corvane/VcEntity.h"
#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VcPlane.h"
#include "corvane/VcWindowControl.h"

namespace {

VcMinMax Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    VcMinMax b;
    b.AddToMinMax(x0, y0, z0);
    b.AddToMinMax(x1, y1, z1);
    return b;
}

VcWindowControl Window(int w, int h, const VcMinMax& box) {
    VcWindowControl v;
    v.WIDTH = w;
    v.HEIGHT = h;
    v.InitData(box);
    return v;
}

void ExpectNear(const VcPoint3D& a, const VcPoint3D& b, double tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Screen axes of a camera must stay an orthonormal frame with the view
// direction.
void ExpectOrthonormal(VcWindowControl& v) {
    VcPoint3D u, w;
    v.GetUvUnitVec(&u, &w);
    VcPoint3D n = (v.EYE - v.ORG).UnitVec();
    EXPECT_NEAR(v.UPVEC.GetLength(), 1.0, 1e-9);
    EXPECT_NEAR(u * w, 0.0, 1e-9);
    EXPECT_NEAR(u * n, 0.0, 1e-9);
    EXPECT_NEAR(v.UPVEC * n, 0.0, 1e-6);
}

} // namespace

TEST(ViewParams, InitDataFitsTheBoxWithAMargin) {
    VcWindowControl v = Window(400, 200, Box(0, 0, 0, 100, 50, 0));
    VcPoint3D centre(50, 25, 0);
    VcPoint2D d = v.GC2DC(centre);
    EXPECT_NEAR(d.x, 200.0, 1e-9);
    EXPECT_NEAR(d.y, 100.0, 1e-9);
    VcPoint3D left(0, 25, 0), right(100, 25, 0);
    double width = v.GC2DC(right).x - v.GC2DC(left).x;
    EXPECT_NEAR(width, 400.0 / 1.05, 1e-6);
    EXPECT_NEAR(v.FITSCALE, 0.8 * v.SCALE, 1e-12);
    EXPECT_NEAR(v.CLIPDIST, std::sqrt(100.0 * 100 + 50 * 50), 1e-9);
    // The model's y axis points up on the screen.
    VcPoint3D top(50, 50, 0);
    EXPECT_LT(v.GC2DC(top).y, d.y);
}

TEST(ViewParams, TargetMapsToTheWindowCentreForEveryCamera) {
    VcWindowControl v = Window(300, 180, Box(-10, -20, -5, 40, 30, 25));
    for (int view = 1; view <= 8; ++view) {
        ASSERT_EQ(v.SetDefaultView(view), 0);
        VcPoint2D o = v.GC2DC(v.ORG);
        EXPECT_NEAR(o.x, 150.0, 1e-9) << view;
        EXPECT_NEAR(o.y, 90.0, 1e-9) << view;
        EXPECT_NEAR((v.EYE - v.ORG).GetLength(), v.EYEFACTOR * v.CLIPDIST, 1e-9);
    }
    EXPECT_EQ(v.SetDefaultView(0), 1);
    EXPECT_EQ(v.SetDefaultView(9), 1);
}

TEST(ViewParams, StandardViewsLookAlongTheirAxes) {
    struct Row {
        int view;
        VcPoint3D dir;
        VcPoint3D up;
    };
    const double k = 1.0 / std::sqrt(3.0);
    const Row rows[] = {{1, {0, 0, 1}, {0, 1, 0}},  {2, {0, 0, -1}, {0, 1, 0}},
                        {3, {1, 0, 0}, {0, 1, 0}},  {4, {-1, 0, 0}, {0, 1, 0}},
                        {5, {0, 1, 0}, {0, 0, -1}}, {6, {0, -1, 0}, {0, 0, 1}},
                        {7, {k, k, k}, {0, 1, 0}},  {8, {-k, -k, -k}, {0, 1, 0}}};
    VcWindowControl v = Window(100, 100, Box(0, 0, 0, 10, 10, 10));
    for (const Row& r : rows) {
        v.SetDefaultView(r.view);
        ExpectNear((v.EYE - v.ORG).UnitVec(), r.dir, 1e-12);
        ExpectNear(v.UPVEC, r.up, 0);
    }
}

// Fit, zoom, pan and rotate, then device -> model -> device returns the
// starting pixels.
TEST(ViewParams, ConversionsRoundTripAfterEveryViewChange) {
    VcWindowControl v = Window(640, 480, Box(-50, -30, -20, 70, 90, 40));
    auto roundTrip = [&](const char* step) {
        for (int x : {0, 17, 320, 639})
            for (int y : {0, 240, 479}) {
                VcPoint3D m = v.DC2GC(x, y);
                VcPoint2D d = v.GC2DC(m);
                EXPECT_NEAR(d.x, x, 1e-6) << step;
                EXPECT_NEAR(d.y, y, 1e-6) << step;
                int ix, iy;
                v.GC2DC(m, &ix, &iy);
                EXPECT_EQ(ix, x) << step;
                EXPECT_EQ(iy, y) << step;
            }
    };
    roundTrip("fit");
    EXPECT_EQ(v.Zoom(1100), 0);
    roundTrip("zoom");
    EXPECT_EQ(v.Translate(37, -12), 0);
    roundTrip("pan");
    EXPECT_EQ(v.Rotate(120, 45, nullptr), 0);
    roundTrip("rotate");
    VcPoint3D pivot(10, 10, 10);
    EXPECT_EQ(v.Rotate(-3, 7, &pivot), 0);
    roundTrip("rotate about a point");
    EXPECT_EQ(v.Rotate(30), 0);
    roundTrip("spin");
    EXPECT_EQ(v.ZoomWindow(100, 100, 300, 250), 0);
    roundTrip("zoom window");
    ExpectOrthonormal(v);
}

TEST(ViewParams, ModelPointsOnTheTargetPlaneComeBack) {
    VcWindowControl v = Window(500, 400, Box(0, 0, 0, 100, 100, 100));
    v.SetDefaultView(7);
    VcPoint3D n = (v.EYE - v.ORG).UnitVec();
    VcPoint3D u, w;
    v.GetUvUnitVec(&u, &w);
    VcPoint3D p = v.ORG + u * 12.5 + w * -7.25; // in the plane through ORG
    VcPoint2D d = v.GC2DC(p);
    ExpectNear(v.DC2GC(d), p, 1e-9);
    EXPECT_NEAR((v.DC2GC(d) - v.ORG) * n, 0.0, 1e-9);
}

TEST(ViewParams, PanFollowsTheMouse) {
    VcWindowControl v = Window(200, 200, Box(0, 0, 0, 10, 10, 0));
    VcPoint3D p(3, 4, 0);
    VcPoint2D before = v.GC2DC(p);
    v.Translate(15, -20);
    VcPoint2D after = v.GC2DC(p);
    EXPECT_NEAR(after.x - before.x, 15.0, 1e-9);
    EXPECT_NEAR(after.y - before.y, -20.0, 1e-9);
    EXPECT_EQ(v.Translate(0, 0), 1);
}

TEST(ViewParams, ZoomSteps) {
    VcWindowControl v;
    v.SCALE = 10.0;
    EXPECT_EQ(v.Zoom(1000), 0);
    EXPECT_DOUBLE_EQ(v.SCALE, 10.0);
    v.Zoom(1100);
    const double in = v.SCALE;
    EXPECT_NEAR(in, 10.0 / 1.1, 1e-12);
    v.SCALE = 10.0;
    v.Zoom(-1100);
    EXPECT_DOUBLE_EQ(v.SCALE, in);
    EXPECT_EQ(v.Zoom(0), 1);
    EXPECT_DOUBLE_EQ(v.SCALE, in);
}

TEST(ViewParams, ZoomWindowFillsTheWindowAndStopsAtTheFinestZoom) {
    VcWindowControl v = Window(400, 300, Box(0, 0, 0, 400, 300, 0));
    VcPoint3D a = v.DC2GC(100, 100), b = v.DC2GC(200, 150);
    v.ZoomWindow(100, 100, 200, 150);
    VcPoint2D da = v.GC2DC(a), db = v.GC2DC(b);
    EXPECT_NEAR(db.x - da.x, 400.0, 1e-6); // the wider side fills the width
    EXPECT_NEAR((da.x + db.x) / 2, 200.0, 1.0);
    EXPECT_NEAR((da.y + db.y) / 2, 150.0, 1.0);

    double scale = v.SCALE;
    v.ZoomWindow(10, 10, 10, 10); // a click: no extent, no zoom
    EXPECT_DOUBLE_EQ(v.SCALE, scale);
    v.SCALE = 1e-21;
    EXPECT_EQ(v.ZoomWindow(0, 0, 50, 50), 1);
}

TEST(ViewParams, ZoomFitRefusesEmptyBoxes) {
    VcWindowControl v = Window(200, 100, Box(0, 0, 0, 10, 10, 0));
    const double scale = v.SCALE;
    VcMinMax empty;
    v.SetVCFromMinMaxBox(&empty);
    EXPECT_EQ(v.ZoomFit(0), 1);
    EXPECT_DOUBLE_EQ(v.SCALE, scale);
}

// A box of one point, a line seen end on or a drawing seen edge on has no
// extent on the screen: it is fitted with the least extent, so the eye stays
// off the target, the pixel keeps a size and the next fit still works.
TEST(ViewParams, BoxesWithoutExtentAreFittedWithTheLeastOne) {
    struct Case {
        const char* name;
        VcMinMax box;
        int view;
    } cases[] = {
        {"a point", Box(5, 5, 5, 5, 5, 5), 1},
        {"a point far out", Box(1e6, -3e6, 7, 1e6, -3e6, 7), 1},
        {"a line seen end on", Box(2, 3, 0, 2, 3, 40), 1},
        {"a drawing seen edge on", Box(0, 0, 0, 0, 80, 0), 3},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        VcWindowControl v = Window(200, 100, c.box);
        v.SetDefaultView(c.view);
        v.SetVCFromMinMaxBox(&c.box);
        EXPECT_EQ(v.ZoomFit(0), 0);
        EXPECT_GT(v.SCALE, 0.0);
        EXPECT_TRUE(std::isfinite(v.SCALE));
        EXPECT_GT((v.EYE - v.ORG).GetLength(), 0.0) << "the eye sits on the target";
        ExpectOrthonormal(v);
        VcPoint3D centre = c.box.GetCenter();
        VcPoint2D d = v.GC2DC(centre);
        EXPECT_NEAR(d.x, 100.0, 1e-6);
        EXPECT_NEAR(d.y, 50.0, 1e-6);
        // The next box is fitted as usual.
        VcMinMax next = Box(0, 0, 0, 10, 10, 0);
        v.SetDefaultView(1);
        v.SetVCFromMinMaxBox(&next);
        ASSERT_EQ(v.ZoomFit(0), 0);
        VcPoint3D a(0, 0, 0), b(10, 10, 0);
        EXPECT_NEAR(v.GC2DC(a).y - v.GC2DC(b).y, 100.0 / 1.05, 1e-6);
    }
}

// A model far smaller than a unit (a part in metres, a PCB feature in
// millimetres) fills the window as a large one does.
TEST(ViewParams, SmallModelsFillTheWindowLikeLargeOnes) {
    for (double size : {1e-4, 0.12, 1.0, 1e5}) {
        SCOPED_TRACE(size);
        VcMinMax box = Box(-0.4 * size, -0.5 * size, 0, 0.4 * size, 0.5 * size, 0.25 * size);
        VcWindowControl v = Window(200, 100, box);
        v.SetVCFromMinMaxBox(&box);
        ASSERT_EQ(v.ZoomFit(0), 0);
        VcPoint3D bottom(0, -0.5 * size, 0), top(0, 0.5 * size, 0);
        EXPECT_NEAR(v.GC2DC(bottom).y - v.GC2DC(top).y, 100.0 / 1.05, 1e-6);
        EXPECT_GT((v.EYE - v.ORG).GetLength(), 0.0);
    }
}

// A model far out is fitted like one at the origin: centred and filling
// the window (its coordinates past 2^32 included).
TEST(ViewParams, FarModelsAreFittedLikeNearOnes) {
    for (double far : {0.0, 3e9, 3e10, -3e11}) {
        SCOPED_TRACE(far);
        VcMinMax box = Box(far, 0, 0, far, 1000, 0);
        VcWindowControl v = Window(200, 100, box);
        VcPoint3D bottom(far, 0, 0), top(far, 1000, 0), middle(far, 500, 0);
        EXPECT_NEAR(v.GC2DC(middle).x, 100.0, 1e-3);
        EXPECT_NEAR(v.GC2DC(middle).y, 50.0, 1e-3);
        EXPECT_NEAR(v.GC2DC(bottom).y - v.GC2DC(top).y, 100.0 / 1.05, 1e-3);
    }
}

// What a picture can make of a box: far out for its size is coarse; not
// finite, empty, or wider than a view takes is nothing.
TEST(ViewParams, BoxDrawability) {
    struct Case {
        VcMinMax box;
        VdDrawability expected;
        const char* says;
    };
    VcMinMax notFinite = Box(0, 0, 0, 1, 1, 1);
    notFinite.AddToMinMax(NAN, 0, 0);
    const Case cases[] = {
        {Box(0, 0, 0, 100, 50, 0), VdDrawability::Drawable, ""},
        {Box(3e9, 0, 0, 3e9, 1e4, 0), VdDrawability::Drawable, ""},
        {Box(5, 5, 5, 5, 5, 5), VdDrawability::Drawable, ""},
        {Box(3e10, 0, 0, 3e10, 1000, 0), VdDrawability::Coarse,
         "lies 3e+10 from the origin but is only 1000 across"},
        {Box(0, 0, 0, 1e302, 1, 0), VdDrawability::NotDrawable, "is 1e+302 across"},
        {notFinite, VdDrawability::NotDrawable, "not finite numbers"},
        {VcMinMax(), VdDrawability::NotDrawable, "holds nothing to draw"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(VgBoxDrawability(c.box, &why), c.expected) << c.says;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

// A coordinate that is not finite never reaches the camera.
TEST(ViewParams, BoxesWithCoordinatesThatAreNotFiniteAreRefused) {
    VcWindowControl v = Window(200, 100, Box(0, 0, 0, 10, 10, 0));
    const VcWindowControl before = v;
    for (double bad : {INFINITY, -INFINITY, NAN}) {
        VcMinMax box = Box(0, 0, 0, 10, 10, 0);
        box.AddToMinMax(1, bad, 2);
        EXPECT_FALSE(box.IsFinite());
        EXPECT_EQ(v.SetVCFromMinMaxBox(&box), 1);
        v.InitData(box);
        EXPECT_TRUE(std::isfinite(v.SCALE));
        EXPECT_TRUE(std::isfinite(v.EYE.x) && std::isfinite(v.ORG.y) && std::isfinite(v.CLIPDIST));
    }
    EXPECT_EQ(v.BOXMIN == before.BOXMIN, 1);
}

TEST(ViewParams, FitWidthPutsThePageTopAtTheWindowTop) {
    VcWindowControl v = Window(200, 100, Box(0, 0, 0, 100, 300, 0));
    VcMinMax page = Box(0, 0, 0, 100, 300, 0);
    v.SetVCFromMinMaxBox(&page);
    ASSERT_EQ(v.ZoomFit(1), 0);
    VcPoint3D left(0, 150, 0), right(100, 150, 0), top(50, 300, 0);
    EXPECT_NEAR(v.GC2DC(right).x - v.GC2DC(left).x, 200.0 / 1.05, 1e-6);
    EXPECT_NEAR(v.GC2DC(top).y, 0.0, 10.0);
}

// Model points and lengths far outside any window, or not numbers at all,
// become device integers held within the device range instead of
// overflowing the conversion.
TEST(ViewParams, DeviceIntegersAreClampedToTheDeviceRange) {
    VcWindowControl v = Window(200, 100, Box(0, 0, 0, 10, 10, 0));
    struct Case {
        double x, y;
        int dx, dy; // expected, 0 standing for "not checked"
    } cases[] = {
        {1e300, -1e300, 100000000, 100000000},
        {-1e300, 1e300, -100000000, -100000000},
        {INFINITY, 5, 100000000, 0},
        {NAN, NAN, 0, 0},
    };
    for (const Case& c : cases) {
        VcPoint3D p(c.x, c.y, 0);
        int x = 1, y = 1;
        v.GC2DC(p, &x, &y);
        EXPECT_GE(x, -100000000);
        EXPECT_LE(x, 100000000);
        EXPECT_GE(y, -100000000);
        EXPECT_LE(y, 100000000);
        if (c.dx) {
            EXPECT_EQ(x, c.dx) << c.x;
        }
        if (c.dy) {
            EXPECT_EQ(y, c.dy) << c.y;
        }
    }
    int pixels = 0;
    v.VDL2DL(1e300, &pixels);
    EXPECT_EQ(pixels, 100000000);
    v.VDL2DL(-1e300, &pixels);
    EXPECT_EQ(pixels, -100000000);
    v.VDL2DL(NAN, &pixels);
    EXPECT_EQ(pixels, 0);

    // A placement far off the page moves the view by the most a device can.
    VcWindowControl print = v;
    EXPECT_EQ(print.SetForPrinting(VcPoint3D(1e300, 1e300, 0), 10, 10, 1.0, 800, 600), 0);
    EXPECT_EQ(print.WIDTH, 800);
    EXPECT_TRUE(std::isfinite(print.ORG.x) && std::isfinite(print.ORG.y));
}

TEST(ViewParams, LengthConversionsRound) {
    VcWindowControl v;
    v.SCALE = 3.0;
    v.INITSCALE = 2.0; // 1.5 model units per pixel
    int pixels = 0;
    v.VDL2DL(2.9 * 1.5, &pixels);
    EXPECT_EQ(pixels, 3);
    v.VDL2DL(2.4 * 1.5, &pixels);
    EXPECT_EQ(pixels, 2);
    double length = 0;
    v.DL2VDL(4, &length);
    EXPECT_DOUBLE_EQ(length, 6.0);
}

TEST(ViewParams, RotationEdgeCases) {
    VcWindowControl v = Window(100, 100, Box(0, 0, 0, 10, 10, 10));
    VcWindowControl before = v;
    EXPECT_EQ(v.Rotate(0, 0, nullptr), 1);
    EXPECT_TRUE(v == before);
    // A 600-pixel drag turns by half a turn.
    v.Rotate(600, 0, nullptr);
    ExpectNear((v.EYE - v.ORG).UnitVec(), VcPoint3D(0, 0, -1), 1e-6);
}

// Thousands of small mouse steps use the linearised rotation: it must stay
// a rotation, so the camera keeps its distance and an orthonormal frame.
TEST(ViewParams, SmallRotationsStayOrthonormal) {
    VcWindowControl v = Window(800, 600, Box(-100, -100, -100, 100, 100, 100));
    for (int i = 0; i < 5000; ++i) {
        VcPoint3D c(10, 0, 0);
        v.Rotate(1 + i % 3, 2 - i % 5, i % 2 ? &c : nullptr);
    }
    ExpectOrthonormal(v);
    EXPECT_NEAR((v.EYE - v.ORG).GetLength(), v.EYEFACTOR * v.CLIPDIST, 1e-6);
    VcPoint3D out;
    VcPoint3D axisPoint(0, 0, 0), axis(0.3, -0.4, 0.5);
    VcPoint3D p(7, -3, 2);
    v.RotatePointAboutArbitraryAxis(p, axisPoint, axis, 0.05, &out);
    EXPECT_NEAR(out.GetLength(), p.GetLength(), 1e-12);
}

TEST(ViewParams, ExactRotationAboutAnAxis) {
    VcWindowControl v;
    VcPoint3D out;
    v.RotatePointAboutArbitraryAxis(VcPoint3D(2, 1, 0), VcPoint3D(1, 1, 0), VcPoint3D(0, 0, 5),
                                    M_PI / 2, &out);
    ExpectNear(out, VcPoint3D(1, 2, 0), 1e-12);
}

TEST(ViewParams, ComparisonToleratesTinyDifferences) {
    VcWindowControl a = Window(100, 80, Box(0, 0, 0, 1, 2, 3));
    VcWindowControl b = a;
    b.EYE.x += 1e-9;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    b.SCALE += 1e-3;
    EXPECT_TRUE(a != b);
    VcWindowControl c(&a);
    EXPECT_TRUE(c == a);
}

TEST(ViewParams, RayOntoAPlane) {
    VcWindowControl v = Window(200, 200, Box(0, 0, 0, 10, 10, 10));
    VcPoint3D out;
    ASSERT_EQ(v.DC2GC(100, 100, VcPoint3D(0, 0, 2), 4.0, &out), 0);
    EXPECT_NEAR(out.z, 4.0, 1e-9); // the normal is made a unit vector
    EXPECT_NEAR(out.x, v.ORG.x, 1e-9);
    v.SetDefaultView(3);
    EXPECT_EQ(v.DC2GC(100, 100, VcPoint3D(0, 0, 1), 0.0, &out), 1);
}

TEST(ViewParams, SmallHelpers) {
    VcWindowControl v;
    VcPoint3D p(5, 6, 7);
    VcPoint2D uv = v.GC2UV(p, VcPoint3D(1, 1, 1), VcPoint3D(1, 0, 0), VcPoint3D(0, 0, 1));
    EXPECT_DOUBLE_EQ(uv.x, 4.0);
    EXPECT_DOUBLE_EQ(uv.y, 6.0);
    VcPoint3D q;
    v.ProjectPointToPlane(p, 0, 0, 1, 2, &q);
    ExpectNear(q, VcPoint3D(5, 6, 2), 0);
    double du, dv;
    v.DC2VDC(60, 40, &du, &dv); // 1 unit per pixel, origin at the centre
    EXPECT_DOUBLE_EQ(du, 10.0);
    EXPECT_DOUBLE_EQ(dv, -10.0);
    EXPECT_EQ(v.PrintData(nullptr), 0);
}

TEST(ViewParams, OutputOnAnotherDevicePlacesThePoint) {
    VcWindowControl v = Window(400, 300, Box(0, 0, 0, 100, 75, 0));
    VcPoint3D p(50, 37.5, 0);
    VcWindowControl print = v;
    print.SetForPrinting(p, 1000, 700, 2.0, 2000, 1400);
    VcPoint2D d = print.GC2DC(p);
    EXPECT_NEAR(d.x, 1000, 1e-6);
    EXPECT_NEAR(d.y, 700, 1e-6);
    VcWindowControl fitted = print;
    fitted.ZoomFit(0);
    EXPECT_NEAR(print.SCALE, fitted.SCALE / 2.0, 1e-9);

    VcWindowControl image = v;
    image.SetForImageSave(p, 10, 20, 4.0, 800, 600);
    EXPECT_NEAR(image.SCALE, v.SCALE / 4.0, 1e-12);
    EXPECT_NEAR(image.GC2DC(p).x, 10, 1e-6);
    EXPECT_NEAR(image.GC2DC(p).y, 20, 1e-6);
}

// ---- planes and work planes ----

TEST(WorkPlane, FreshContextTakesTheCentrePixelOntoZZero) {
    VcGL gl;
    gl.ReSize(300, 200);
    gl.view.InitData(Box(10, 20, -5, 30, 60, 5));
    VcPoint3D out;
    ASSERT_EQ(gl.GetVDCPointOnWorkPlane(150, 100, &out), 0);
    EXPECT_NEAR(out.x, gl.view.ORG.x, 1e-9);
    EXPECT_NEAR(out.y, gl.view.ORG.y, 1e-9);
    EXPECT_NEAR(out.z, 0.0, 1e-9);
    gl.view.SetDefaultView(3); // a side view runs parallel to z = 0
    EXPECT_EQ(gl.GetVDCPointOnWorkPlane(150, 100, &out), 1);
}

TEST(WorkPlane, ParallelToTheScreenThroughAPoint) {
    VcGL gl;
    gl.view.InitData(Box(0, 0, 0, 10, 10, 10));
    gl.view.SetDefaultView(7);
    VcPoint3D p(1, 2, 3);
    gl.SetParallWorkPlaneByPoint(p);
    VcPoint3D e = (gl.view.EYE - gl.view.ORG).UnitVec(), u, v;
    gl.view.GetUvUnitVec(&u, &v);
    ASSERT_TRUE(gl.workPlane);
    ExpectNear(VcPoint3D(gl.workPlane->a, gl.workPlane->b, gl.workPlane->c), e, 1e-12);
    EXPECT_NEAR(gl.workPlane->d, e * p, 1e-12);
    ExpectNear(gl.workPlane->AXIS, u, 1e-9);
    VcPoint3D out;
    ASSERT_EQ(gl.GetVDCPointOnWorkPlane(20, 30, &out), 0);
    EXPECT_NEAR(e * out, e * p, 1e-9);
}

TEST(WorkPlane, ThroughThreePointsAndOnTopOfABox) {
    VcWorkPlane w;
    w.Set(VcPoint3D(0, 0, 2), VcPoint3D(4, 0, 2), VcPoint3D(0, 4, 2));
    EXPECT_DOUBLE_EQ(w.c, 1.0);
    EXPECT_DOUBLE_EQ(w.d, 2.0);
    ExpectNear(w.ORIGIN, VcPoint3D(4.0 / 3, 4.0 / 3, 2), 1e-12);
    ExpectNear(w.AXIS, VcPoint3D(1, 0, 0), 0);

    VcMinMax b = Box(0, 0, 0, 10, 20, 30);
    w.RegenWorkPlane(&b);
    EXPECT_DOUBLE_EQ(w.d, 30.0);
    ExpectNear(w.ORIGIN, VcPoint3D(5, 10, 30), 0);
    EXPECT_DOUBLE_EQ(w.SIZE, 0.55 * std::sqrt(1400.0));

    VcWorkPlane copy(w);
    EXPECT_DOUBLE_EQ(copy.SIZE, w.SIZE);
    EXPECT_TRUE(copy.entities.IsEmpty());
    VcPlane plain;
    EXPECT_EQ(plain.Save(nullptr, 0), 1);
}

TEST(WorkPlane, DestroyingItDeletesItsEntities) {
    struct Counted : Vc3DEntity {
        explicit Counted(int* n) : count(n) {}
        ~Counted() override { ++*count; }
        int* count;
    };
    int deleted = 0;
    {
        VcWorkPlane w;
        w.entities.AddTail(new Counted(&deleted));
        w.entities.AddTail(new Counted(&deleted));
    }
    EXPECT_EQ(deleted, 2);
}

TEST(WorkPlane, FarPointsComeOntoTheViewPlane) {
    VcGL gl;
    gl.ReSize(100, 100);
    gl.view.InitData(Box(0, 0, 0, 10, 10, 0)); // CLIPDIST = sqrt(200)
    VcPoint3D near(5, 5, 1), far(5, 5, 100), out(-1, -1, -1);
    EXPECT_EQ(gl.GetCenterFromOutBoundedPoint(VcPoint2D(50, 50), &near, &out), 1);
    EXPECT_DOUBLE_EQ(out.x, -1);
    EXPECT_EQ(gl.GetCenterFromOutBoundedPoint(VcPoint2D(50, 50), &far, &out), 0);
    ExpectNear(out, gl.view.ORG, 1e-9);
}

// The 3D camera and its working planes: standard views, fit, mouse
// rotations and pans against cameras computed here, refusals of windows
// and zoom rectangles without size, and long runs of small drags.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "PnTestModel.h"
#include "pnstore/PnDatumPlane.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnWindowControl.h"
#include "pnstore/PsFace.h"

namespace {

using P = PnGePoint;

// A tolerance of 0 demands equal coordinates; what names the failing case in the output.
void ExpectNear(const P& got, const P& want, double tol, const char* what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// The products are spelled out by coordinate, so the expected values do not lean on the point
// class's own ^ and * between points.
P Cross(const P& a, const P& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const P& a, const P& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
P Unit(const P& a) {
    return a * (1.0 / std::sqrt(Dot(a, a)));
}
double Dist(const P& a, const P& b) {
    return std::sqrt(Dot(P(a - b), P(a - b)));
}

// p turned by angle about the line through a along unit n (Rodrigues).
P Turned(const P& p, const P& a, const P& n, double angle) {
    const P r(p - a);
    // Sine and cosine at every angle, with no small-angle branch. Where the camera takes that
    // branch, the caller must pass atan(angle).
    const double c = std::cos(angle), s = std::sin(angle);
    return a + r * c + Cross(n, r) * s + n * (Dot(n, r) * (1 - c));
}

// The camera after InitData without a model: box ±200 seen along +z.
PnWindowControl Fitted() {
    PnWindowControl c;
    c.InitData(nullptr);
    return c;
}

TEST(Camera3D, InitialisedCameraFitsTheDefaultBox) {
    // The camera is 3D with the geometry engine's 3D switch off too.
    const short saved = PnGePoint::m_b3DMode;
    // The switch is static and shared with other tests, so it is off only while the camera is
    // built and restored before the first check.
    PnGePoint::m_b3DMode = 0;
    const PnWindowControl c = Fitted();
    PnGePoint::m_b3DMode = saved;
    // The space diagonal of a cube with edge 400, about 692.8; the eye stands 1.5 times that away,
    // at about 1039.2.
    const double diagonal = 400.0 * std::sqrt(3.0);
    EXPECT_DOUBLE_EQ(c.m_boxDiagonal, diagonal);
    ExpectNear(c.m_org, P(0, 0, 0), 1e-12, "target");
    ExpectNear(c.m_eyePt, P(0, 0, 1.5 * diagonal), 1e-9, "eye");
    // 400 units on 500 pixels with a margin of 5 %.
    EXPECT_DOUBLE_EQ(c.m_pixelSize, 500.0);
    EXPECT_NEAR(c.m_viewSize, 420.0, 1e-9);
    // ZoomFit stores 0.8 of the view size: 420 * 0.8 = 336.
    EXPECT_NEAR(c.m_fitSize, 336.0, 1e-9);
    double x = 0, y = 0;
    c.VDCToDC(P(200, 200, 0), &x, &y);
    // The scale is 420 / 500 = 0.84 units per pixel, so 200 units are about 238.1 pixels from the
    // centre at 250. The same distance is subtracted for y, which grows downwards.
    EXPECT_NEAR(x, 250 + 200 / 0.84, 1e-9);
    EXPECT_NEAR(y, 250 - 200 / 0.84, 1e-9);
    P back;
    // The round trip can restore the point only because it lies in the plane through the target, z
    // = 0; another depth would be lost.
    c.DCToVDC(x, y, back);
    ExpectNear(back, P(200, 200, 0), 1e-9, "back on the view plane");
}

TEST(Camera3D, StandardViewsPutTheEyeOnTheirAxes) {
    const double k = 1 / std::sqrt(3.0);
    struct Row {
        int view;
        P dir;
        P up;
    } rows[] = {
        {1, {0, 0, 1}, {0, 1, 0}},  {2, {0, 0, -1}, {0, 1, 0}},   {3, {1, 0, 0}, {0, 1, 0}},
        {4, {-1, 0, 0}, {0, 1, 0}}, {5, {0, 1, 0}, {0, 0, -1}},   {6, {0, -1, 0}, {0, 0, 1}},
        {7, {k, k, k}, {0, 1, 0}},  {8, {-k, -k, -k}, {0, 1, 0}},
    };
    for (const Row& r : rows) {
        PnWindowControl c = Fitted();
        // Moves the target away from the box centre, so a view that placed the eye around that
        // centre would show up.
        c.Translate(40, -25);
        const P org = c.m_org;
        c.SetDefaultView(r.view);
        const std::string what = "view " + std::to_string(r.view);
        ExpectNear(c.m_org, org, 0, what.c_str());
        ExpectNear(c.m_eyePt, org + r.dir * (1.5 * c.m_boxDiagonal), 1e-9, what.c_str());
        ExpectNear(c.m_upVec, r.up, 0, what.c_str());
        // The screen basis stays square and right-handed.
        P u, v;
        c.GetUvUnitVec(&u, &v);
        EXPECT_NEAR(Dot(u, v), 0, 1e-12) << what;
        // Right crossed with up must point from the target to the eye. A mirrored basis would give
        // the opposite sign.
        ExpectNear(Cross(u, v), r.dir, 1e-12, what.c_str());
    }
    PnWindowControl c = Fitted();
    const PnWindowControl before = c;
    // The numbers just outside 1 to 8, and a negative one.
    for (int view : {0, 9, -1}) {
        c.SetDefaultView(view);
        ExpectNear(c.m_eyePt, before.m_eyePt, 0, "no such view");
        ExpectNear(c.m_upVec, before.m_upVec, 0, "no such view");
    }
}

TEST(Camera3D, FitCentresTheBoxAndTakesTheLongerSpan) {
    PnWindowControl c;
    c.m_width = 800;
    c.m_height = 400;
    c.InitData(nullptr);
    // The box is replaced after InitData, so the old centring and scale are wrong for it and the
    // fit has real work to do.
    c.m_minMaxBox = {P(10, 20, 0), P(110, 40, 5)};
    c.SetDefaultView(7);
    // Pushes the camera off centre, so the next checks cannot pass unless ZoomFit shifts it back.
    c.Translate(-33, 17);
    ASSERT_EQ(c.ZoomFit(), 1);
    // The box centre is at the window centre and its corners, seen along
    // the view, span the window's width or height with 5 % to spare.
    P u, v;
    c.GetUvUnitVec(&u, &v);
    // The corners are projected here again with the fitted camera's basis; its target has already
    // moved.
    double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
    for (int i = 0; i < 8; ++i) {
        const P corner(i & 1 ? 110 : 10, i & 2 ? 40 : 20, i & 4 ? 5 : 0);
        const double a = Dot(u, P(corner - c.m_org)), b = Dot(v, P(corner - c.m_org));
        minA = std::min(minA, a), maxA = std::max(maxA, a);
        minB = std::min(minB, b), maxB = std::max(maxB, b);
    }
    // Spans centred on the target have opposite ends, so each pair sums to zero.
    EXPECT_NEAR(minA + maxA, 0, 1e-9);
    EXPECT_NEAR(minB + maxB, 0, 1e-9);
    // Units per pixel needed by each side; the larger one wins, plus 5 %.
    const double wantScale = std::max((maxA - minA) / 800, (maxB - minB) / 400) * 1.05;
    EXPECT_NEAR(c.Scale(), wantScale, 1e-12);
}

TEST(Camera3D, RotationsTurnAboutTheBoxCentreAsComputed) {
    // The same float constant widened to double as in Rotate. A plain -1/300 in double would turn
    // long drags by a slightly different angle and miss the 1e-9 tolerance.
    const double f = std::numbers::pi * static_cast<double>(-0.0033333334f);
    // The drags cover both branches: (3, 0) and (2, -1) stay under the 8.3 pixel limit, while (7,
    // 7) is about 9.9 pixels long and lies just past it.
    struct Row {
        int dx, dy;
    } rows[] = {{300, 0}, {0, 120}, {-45, 60}, {3, 0}, {2, -1}, {7, 7}};
    for (const Row& r : rows) {
        PnWindowControl c = Fitted();
        c.SetDefaultView(7);
        // Separates the target from the box centre, so that the turn has to carry it along too.
        c.Translate(30, 10);
        const PnWindowControl before = c;
        P u, v;
        c.GetUvUnitVec(&u, &v);
        // Must come from the camera before the turn, since Rotate changes the basis. Turned needs
        // a unit axis, unlike the function under test.
        const P axis = Unit(u * r.dy + v * r.dx);
        double angle = std::hypot(r.dx, r.dy) * f;
        // Small turns take the first-order matrix made a rotation again.
        if (std::fabs(angle) <= std::numbers::pi / 36)
            angle = std::atan(angle);
        c.Rotate(r.dx, r.dy);
        const std::string what = std::to_string(r.dx) + ", " + std::to_string(r.dy);
        const P org = Turned(before.m_org, before.m_center, axis, angle);
        const P eye = Turned(before.m_eyePt, before.m_center, axis, angle);
        ExpectNear(c.m_org, org, 1e-9, what.c_str());
        // Rotate takes only the direction from the turned eye and sets the distance anew.
        ExpectNear(c.m_eyePt, org + Unit(P(eye - org)) * (1.5 * c.m_boxDiagonal), 1e-9,
                   what.c_str());
        ExpectNear(c.m_upVec, Unit(Turned(before.m_upVec, P(), axis, angle)), 1e-9, what.c_str());
    }
    // 300 pixels to the right turn the eye about half a turn.
    PnWindowControl c = Fitted();
    c.Rotate(300, 0);
    // The eye starts at +1.5 diagonals on z and ends near the opposite point.
    EXPECT_NEAR(c.m_eyePt.z, -1.5 * c.m_boxDiagonal, 1e-4 * c.m_boxDiagonal);
}

TEST(Camera3D, SmallTurnsAtTheLimitAndJustPast) {
    // The same product as in the rotation, so the first call sits exactly on the limit, which
    // still counts as small.
    const double limit = std::numbers::pi * 0.02777777777777778;
    const P n(0, 0, 1);
    P at;
    // The axis has length 2 to show that it is normalised.
    GfRotatePointAboutArbitraryAxis(P(10, 0, 3), P(), P(0, 0, 2), limit, &at);
    // atan(limit) is about 0.00022 rad less than the limit. At radius 10 that is about 0.0022
    // units, far above the tolerance, so the wrong branch would fail.
    ExpectNear(at, Turned(P(10, 0, 3), P(), n, std::atan(limit)), 1e-12, "at the limit");
    GfRotatePointAboutArbitraryAxis(P(10, 0, 3), P(), n, limit * (1 + 1e-9), &at);
    ExpectNear(at, Turned(P(10, 0, 3), P(), n, limit * (1 + 1e-9)), 1e-12, "past it");
    // The output may be the point turned.
    P p(1, 2, 3);
    // Works because the function receives its points by value.
    GfRotatePointAboutArbitraryAxis(p, P(1, 0, 0), P(0, 1, 0), 1.0, &p);
    ExpectNear(p, Turned(P(1, 2, 3), P(1, 0, 0), P(0, 1, 0), 1.0), 1e-12, "in place");
}

TEST(Camera3D, ThousandsOfSmallDragsDoNotDrift) {
    PnWindowControl c = Fitted();
    c.SetDefaultView(7);
    c.Translate(120, -80);
    // The pan of 120 by 80 pixels at 0.84 units each puts the target about 121 units from the
    // centre. Without such a distance the drift check would prove nothing.
    const double radius = Dist(c.m_org, c.m_center);
    ASSERT_GT(radius, 10.0);
    // In view 7 the up vector leans towards the eye, with a product of about 0.577. Eye and up
    // take the same turns, so this value must survive.
    const double tilt = Dot(c.m_upVec, Unit(P(c.m_eyePt - c.m_org)));
    // Steps run from 3 to 7 pixels across and -3 to 3 down, at most about 7.6 long, so every turn
    // uses the small-angle branch.
    for (int i = 0; i < 5000; ++i)
        c.Rotate(3 + i % 5, (i % 7) - 3);
    // An unscaled first-order matrix would lengthen the radius a little with each turn and spiral
    // outwards over 5000 of them.
    EXPECT_NEAR(Dist(c.m_org, c.m_center), radius, 1e-9 * radius);
    EXPECT_NEAR(Dist(c.m_eyePt, c.m_org), 1.5 * c.m_boxDiagonal, 1e-9 * c.m_boxDiagonal);
    const P dir = Unit(P(c.m_eyePt - c.m_org));
    EXPECT_NEAR(Dot(c.m_upVec, c.m_upVec), 1, 1e-12);
    EXPECT_NEAR(Dot(c.m_upVec, dir), tilt, 1e-9);
}

TEST(Camera3D, ZoomsAndPans) {
    PnWindowControl c = Fitted();
    const PnWindowControl before = c;
    // Zero input must return early, so the checks below ask for equality without tolerance.
    c.Rotate(0, 0);
    c.Translate(0, 0);
    c.Zoom(0);
    ExpectNear(c.m_eyePt, before.m_eyePt, 0, "nothing moved");
    ExpectNear(c.m_org, before.m_org, 0, "nothing moved");
    EXPECT_EQ(c.m_viewSize, before.m_viewSize);
    c.Zoom(1);
    EXPECT_DOUBLE_EQ(c.m_viewSize, before.m_viewSize / 1.005);
    c.Zoom(-1);
    // One step out multiplies by the 1.005 that one step in divided by.
    EXPECT_DOUBLE_EQ(c.m_viewSize, before.m_viewSize);
    // The model follows the mouse: the point under a pixel moves with it.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    c.VDCToDC(P(50, 60, 0), &x0, &y0);
    c.Translate(17, -9);
    c.VDCToDC(P(50, 60, 0), &x1, &y1);
    EXPECT_NEAR(x1 - x0, 17, 1e-9);
    // A negative dy is up the screen, in the same downward sense as y from VDCToDC.
    EXPECT_NEAR(y1 - y0, -9, 1e-9);
}

TEST(Camera3D, ZoomWindowTakesTheRelativelyLargerSide) {
    PnWindowControl c;
    c.m_width = 600;
    c.m_height = 300;
    c.InitData(nullptr);
    // Read before zooming, which changes it. The fit of 400 units on the 300 pixel height gives
    // 1.4.
    const double s = c.Scale();
    // 120 by 20 pixels: relative to the window the width is the larger.
    ASSERT_EQ(c.ZoomWindow(100, 50, 220, 70), 1);
    // The width takes 120 / 600 = 0.2 of the window, the height only 20 / 300. The view size
    // becomes 300 * 120 * 1.4 / 600 = 84.
    EXPECT_NEAR(c.m_viewSize, c.m_pixelSize * 120 * s / 600, 1e-9);
    // The rectangle's centre came to the window's centre.
    PnWindowControl d;
    d.m_width = 600;
    d.m_height = 300;
    d.InitData(nullptr);
    P mid;
    // This camera has not zoomed, so it tells which model point lay under the rectangle's centre,
    // (160, 60).
    d.DCToVDC(160, 60, mid);
    double x = 0, y = 0;
    c.VDCToDC(mid, &x, &y);
    EXPECT_NEAR(x, 300, 1e-9);
    EXPECT_NEAR(y, 150, 1e-9);
    // 10 by 100 pixels: the height.
    ASSERT_EQ(d.ZoomWindow(0, 0, 10, 100), 1);
    // Here 100 / 300 exceeds 10 / 600, and the view size becomes 100 * 1.4 * 300 / 300 = 140.
    EXPECT_NEAR(d.m_viewSize, 100 * s * d.m_pixelSize / 300, 1e-9);
}

TEST(Camera3D, WindowsAndRectanglesWithoutSizeAreRefused) {
    PnWindowControl c = Fitted();
    const PnWindowControl before = c;
    // Equal corners are refused before the pan, which is why the target must be unmoved as well.
    EXPECT_EQ(c.ZoomWindow(40, 40, 40, 40), 0);
    EXPECT_EQ(c.m_viewSize, before.m_viewSize);
    ExpectNear(c.m_org, before.m_org, 0, "a point rectangle moves nothing");
    for (auto [w, h] : {std::pair{0, 300}, std::pair{300, 0}, std::pair{0, 0}}) {
        PnWindowControl z = Fitted();
        // The window loses its size after a good fit, so usable pixel and view sizes are still in
        // place.
        z.m_width = w;
        z.m_height = h;
        EXPECT_EQ(z.ZoomWindow(0, 0, 10, 10), 0);
        EXPECT_EQ(z.ZoomFit(), 0);
        // Without a window InitData leaves those sizes alone and ZoomFit returns before dividing,
        // so the scale survives.
        z.InitData(nullptr);
        EXPECT_TRUE(std::isfinite(z.Scale()) && z.Scale() > 0) << w << " x " << h;
    }
    // A box seen end-on has no span: the scale stays.
    PnWindowControl e = Fitted();
    // The box extends only along z, the line of sight, so all its corners project to one point.
    e.m_minMaxBox = {P(5, 5, -10), P(5, 5, 10)};
    const double s = e.Scale();
    EXPECT_EQ(e.ZoomFit(), 0);
    EXPECT_EQ(e.Scale(), s);
}

TEST(Camera3D, ModelBoxesFlatOrEmpty) {
    pntest::TestModel m;
    PnWindowControl c;
    // An empty model falls back to the default box.
    c.SetMinMaxBox(&m.model);
    ExpectNear(c.m_minMaxBox.m_minPt, P(-200, -200, -200), 0, "empty model");
    auto* face = new PsFace3D;
    face->m_pt[0] = P(0, 0, 0);
    face->m_pt[1] = P(30, 0, 0);
    face->m_pt[2] = P(30, 10, 0);
    face->m_pt[3] = P(0, 10, 0);
    m.Top()->AddEntity(new PnDbSurf(nullptr, 3, nullptr, 0.0, 1.0, m.Layer0(), face));
    c.SetMinMaxBox(&m.model);
    // The extent in x and y is enough; zero depth does not bring the default box back.
    ExpectNear(c.m_minMaxBox.m_minPt, P(0, 0, 0), 1e-12, "flat in z kept");
    ExpectNear(c.m_minMaxBox.m_maxPt, P(30, 10, 0), 1e-12, "flat in z kept");
    ExpectNear(c.m_center, P(15, 5, 0), 1e-12, "centre");
    c.SetVCFromMinMaxBox();
    // Only the offset along the view must vanish. The target stays at the origin, (-15, -5, 0)
    // from the centre, because it is moved in depth alone.
    EXPECT_NEAR(Dot(P(c.m_org - c.m_center), Unit(P(c.m_eyePt - c.m_org))), 0, 1e-9);
}

TEST(Camera3D, PrintedDataKeepsPointsInAnyLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the returned string may be overwritten by the next setlocale call.
    const std::string saved = old ? old : "C";
    // A locale with a decimal comma. Where it is not installed the call changes nothing and the
    // test runs in the current locale.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    PnWindowControl c;
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(f);
    c.PrintData(f);
    std::rewind(f);
    char buf[256] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    std::setlocale(LC_NUMERIC, saved.c_str());
    // A camera before InitData: eye 100 units up z, numbers padded to 8 characters.
    EXPECT_EQ(std::string(buf, n), "m_eyePt =    0.000,    0.000,  100.000\n"
                                   "m_org   =    0.000,    0.000,    0.000\n"
                                   "Eye-Org =    0.000,    0.000,  100.000\n"
                                   "m_upVec =    0.000,    1.000,    0.000\n");
}

TEST(DatumPlane, KindsAxesAndCoordinates) {
    EXPECT_TRUE(PnDatumPlane(7).Up() == PnGeVector(1, 0, 0));
    EXPECT_TRUE(PnDatumPlane(1).Normal() == PnGeVector(1, 0, 0));
    EXPECT_TRUE(PnDatumPlane(2).Normal() == PnGeVector(0, 1, 0));
    PnDatumPlane stretched(P(0, 0, 0), {1, 0, 0}, {0, 2, 0}, 10, 20, P(1, 1, 1));
    // The normal is the plain cross product of the two axes, so an axis of length 2 gives length
    // 2.
    EXPECT_TRUE(stretched.Normal() == PnGeVector(0, 0, 2));
    double w = 0, h = 0;
    stretched.Size(&w, &h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 20);

    PnDatumPlane yz(1);
    yz.SetOrigin(P(5, 6, 7));
    P p(1, 2, 3);
    // Converts p in place. The local third coordinate runs along the normal, here x: 5 + 3, 6 + 1,
    // 7 + 2 gives (8, 7, 9).
    yz.UCSToWCS(p);
    ExpectNear(p, P(5 + 3, 6 + 1, 7 + 2), 1e-12, "plane to model");
    ExpectNear(yz.WCSToUCS(p), P(1, 2, 3), 1e-12, "and back");

    PnDatumPlane xy;
    xy.SetOrigin(P(5, 5, 0));
    // The angle is in degrees: a quarter turn takes u from +x to +y and v from +y to -x.
    xy.SetRotAngle(90);
    PnGeVector u, v;
    xy.GetUVVec(u, v);
    ExpectNear(P(u), P(0, 1, 0), 1e-12, "u turned");
    ExpectNear(P(v), P(-1, 0, 0), 1e-12, "v turned");
}

TEST(DatumPlane, LinesMeetThePlaneUnlessParallel) {
    PnDatumPlane xy;
    xy.SetOrigin(P(0, 0, 4));
    P out;
    // From z = 10 with a step of -3 the plane z = 4 is met at parameter 2; the direction need not
    // have unit length.
    EXPECT_EQ(xy.GetIntPtWithLine(P(1, 2, 10), {0, 0, -3}, out), 1);
    ExpectNear(out, P(1, 2, 4), 1e-12, "down the z axis");
    EXPECT_EQ(xy.GetIntPtWithLine(P(0, 0, 0), {1, 1, 1}, out), 1);
    ExpectNear(out, P(4, 4, 4), 1e-12, "slanted");
    // A parallel line returns 0 and still writes out, with the point it was given.
    EXPECT_EQ(xy.GetIntPtWithLine(P(1, 2, 10), {1, 0, 0}, out), 0);
    ExpectNear(out, P(1, 2, 10), 0, "parallel: the line's own point");
}

TEST(DatumPlane, ColoursAndCopies) {
    PnDatumPlane a(2);
    ExpectNear(a.m_color, P(0.35, 0.3, 0.86), 0, "normal colour");
    // Only the first component changes when the plane becomes active.
    a.SetActiveColor();
    ExpectNear(a.m_color, P(0.6, 0.3, 0.86), 0, "active colour");
    // Size and colour differ from a fresh plane before copying, so a member left out of a copy
    // would be noticed.
    a.SetSize(3, 4);
    const PnDatumPlane b(a);
    PnDatumPlane c;
    c = a;
    // The cast gives both pointers one type, which the braced list needs. b checks the copy
    // constructor, c the assignment.
    for (const PnDatumPlane* x : {&b, static_cast<const PnDatumPlane*>(&c)}) {
        ExpectNear(x->m_color, a.m_color, 0, "copied colour");
        EXPECT_TRUE(x->Up() == a.Up());
        EXPECT_EQ(x->m_width, 3);
        EXPECT_EQ(x->m_height, 4);
    }
}

} // namespace

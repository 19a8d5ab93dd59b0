// The 3D view of a model of 3D faces: standard views, fit and rotations
// give the cameras worked out here and pictures whose faces lie where that
// camera puts them; picks by pixel find the face under it; the working
// planes, modes and projections.
#include <GL/gl.h>

#include <numbers>
#include <string>

#include "View3DFixture.h"
#include "dvgl/DvGLContext.h"
#include "pnstore/PnDbLine.h"

namespace {

using pntest::Cross3;
using pntest::Dot3;
using pntest::InkNear;
using pntest::Project;
using pntest::Unit3;
using P = PnGePoint;

void ExpectNear(const P& got, const P& want, double tol, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// Turns p by angle radians about the axis through a along n, by Rodrigues' formula. n must have
// unit length, or the result is distorted as well as turned. The turn is right-handed: with a at
// the origin, n = (0, 0, 1) and an angle of π/2, the point (1, 0, 0) goes to (0, 1, 0).
P Turned(const P& p, const P& a, const P& n, double angle) {
    const P r(p - a);
    const double c = std::cos(angle), s = std::sin(angle);
    return a + r * c + Cross3(n, r) * s + n * (Dot3(n, r) * (1 - c));
}

class View3D : public pntest::View3DTest {};

// The expected eye, up vector and view size are worked out here without the view's help. The
// picture is then checked through the camera just compared, so ink in the wrong place means the
// drawing is off.
TEST_F(View3D, ViewsFitsAndTurnsGiveTheCamerasWorkedOut) {
    if (!Open())
        return pntest::NoGL();
    // The box of the fixture's three faces: the upright one reaches x = 60 and z = 20, the tilted
    // one y = 70. Its centre is (30, 35, 10) and its diagonal √8900, about 94.34.
    const P lo(0, 0, 0), hi(60, 70, 20);
    const P centre = (lo + hi) * 0.5;
    const double diagonal = std::sqrt(Dot3(P(hi - lo), P(hi - lo)));
    const PnWindowControl& c = view->m_windowControl;
    ExpectNear(c.m_center, centre, 1e-12, "box centre");
    EXPECT_NEAR(c.m_boxDiagonal, diagonal, 1e-12);
    const double k = 1 / std::sqrt(3.0);
    // dir points from the target to the eye; dx, dy is a drag in pixels, none when both are 0. In
    // the rows for views 7 and 8 up isn't perpendicular to dir, and the camera is expected to keep
    // it as it is.
    struct Row {
        int view;
        P dir, up;
        int dx, dy;
    } rows[] = {
        {1, {0, 0, 1}, {0, 1, 0}, 0, 0},     {3, {1, 0, 0}, {0, 1, 0}, 0, 0},
        {5, {0, 1, 0}, {0, 0, -1}, 0, 0},    {7, {k, k, k}, {0, 1, 0}, 0, 0},
        {7, {k, k, k}, {0, 1, 0}, 40, -25},  {2, {0, 0, -1}, {0, 1, 0}, -120, 0},
        {8, {-k, -k, -k}, {0, 1, 0}, 0, 90},
    };
    for (const Row& r : rows) {
        const std::string what = "view " + std::to_string(r.view) + " turned " +
                                 std::to_string(r.dx) + ", " + std::to_string(r.dy);
        // The fit measures the box along the current view direction, so it has to follow the
        // choice of view. The drag comes after both, because the expected size is that of the
        // undragged view.
        view->SetDefaultView(r.view);
        view->ZoomFit();
        // Fit: the box's corners seen along the view span the window with
        // 5 % to spare.
        P eye = centre + r.dir * (1.5 * diagonal);
        P up = r.up;
        const P u = Unit3(Cross3(up, r.dir)), v = Cross3(r.dir, u);
        double wa = 0, wb = 0;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                // The three low bits of the index choose low or high on x, y and z, so 5 gives
                // (60, 0, 20). Taking each pair in both orders makes the largest signed difference
                // the full extent.
                const P a(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
                const P b(j & 1 ? hi.x : lo.x, j & 2 ? hi.y : lo.y, j & 4 ? hi.z : lo.z);
                wa = std::max(wa, Dot3(u, P(a - b)));
                wb = std::max(wb, Dot3(v, P(a - b)));
            }
        // The tighter direction decides, expressed as model units over the window's height. From
        // above the box is 60 by 70: 60 / 400 = 0.15 and 70 / 300 = 0.2333, so the height wins and
        // the size is 70 · 1.05 = 73.5.
        const double size = std::max(wa / kW, wb / kH) * 1.05 * kH;
        if (r.dx || r.dy) {
            // A drag of 300 pixels is half a turn, so 120 pixels give 72°. The factor is a float
            // widened to double, because its rounding is large enough to show against the 1e-9
            // tolerance.
            const double angle =
                std::hypot(r.dx, r.dy) * std::numbers::pi * static_cast<double>(-0.0033333334f);
            // The axis lies in the screen plane: a sideways drag turns about v, a vertical one
            // about u. The eye goes round the box's centre, while up is a direction and is turned
            // about the origin.
            const P axis = Unit3(u * r.dy + v * r.dx);
            eye = Turned(eye, centre, axis, angle);
            up = Turned(up, P(), axis, angle);
            view->Rotate(r.dx, r.dy);
        }
        ExpectNear(c.m_org, centre, 1e-9, what);
        ExpectNear(c.m_eyePt, eye, 1e-9, what);
        ExpectNear(c.m_upVec, up, 1e-9, what);
        EXPECT_NEAR(c.m_viewSize, size, 1e-9) << what;
        // The picture has each face where the camera puts it; the window's
        // corners stay empty.
        Draw();
        const PnGePoint eyeDir = Unit3(P(c.m_eyePt - c.m_org));
        for (const auto& f : faces) {
            // The normal comes from the two edges at the first corner. Below 0.2 the face is
            // within about 11.5° of edge-on, too thin to look for ink. The tilted face has an x
            // part of about 0.24, so view 3, along x, still checks it.
            const P n = Unit3(Cross3(P(f[1] - f[0]), P(f[3] - f[0])));
            if (std::fabs(Dot3(n, eyeDir)) < 0.2)
                continue; // seen edge-on
            const PnGePoint2D at = Project(c, Centre(f));
            EXPECT_TRUE(InkNear(picture->image, at.x, at.y))
                << what << " at " << at.x << ", " << at.y;
        }
        for (auto [x, y] : {std::pair{2, 2}, std::pair{kW - 3, 2}, std::pair{kW - 3, kH - 3}})
            EXPECT_FALSE(InkNear(picture->image, x, y)) << what;
    }
}

// The middle of the flat face must be background while the middle of its edge along y = 0 has ink.
// The inked edge also shows that the empty spot isn't due to a wrong projection.
TEST_F(View3D, WireframeDrawsEdgesOnly) {
    if (!Open())
        return pntest::NoGL();
    view->SetDefaultView(1);
    view->ZoomFit();
    view->SetDisplayMode(1);
    Draw();
    const PnWindowControl& c = view->m_windowControl;
    const PnGePoint2D inside = Project(c, Centre(faces[0]));
    const PnGePoint2D edge = Project(c, P(20, 0, 0));
    EXPECT_FALSE(InkNear(picture->image, inside.x, inside.y));
    EXPECT_TRUE(InkNear(picture->image, edge.x, edge.y));
}

TEST_F(View3D, ShadedModeLightsRaisedLines) {
    auto* line = new PnDbLine(nullptr, 2, nullptr, 0, 1, model.Layer0(), P(80, 0, 0), P(80, 60, 0));
    line->SetThickness(15);
    model.Top()->AddEntity(line);
    if (!Open())
        return pntest::NoGL();
    view->SetDefaultView(7);
    view->ZoomFit();
    const PnGePoint2D at = Project(view->m_windowControl, P(80, 30, 7.5));
    pntest::Rgb colour[2];
    // Entry 0 is the picture in mode 4, entry 1 the one in mode 3. Both are read at the middle of
    // the wall that the line's thickness raises from z = 0 to 15.
    for (int i : {0, 1}) {
        view->SetDisplayMode(i == 0 ? 4 : 3);
        Draw();
        colour[i] = pntest::At(picture->image, static_cast<int>(at.x), static_cast<int>(at.y));
    }
    // Filled: the colour as it is; shaded: lit by the two lights.
    EXPECT_GT(colour[0].r + colour[0].g + colour[0].b, 60);
    EXPECT_GT(colour[1].r + colour[1].g + colour[1].b, 30);
    EXPECT_TRUE(colour[0].r != colour[1].r || colour[0].g != colour[1].g ||
                colour[0].b != colour[1].b);
}

TEST_F(View3D, PicksFindTheFaceUnderThePixel) {
    if (!Open())
        return pntest::NoGL();
    view->SetDefaultView(1);
    view->ZoomFit();
    Draw();
    // Goes from a model point to its pixel and back to the view's own coordinates, which the pick
    // calls take. Dropping the pixel's fraction shifts the point by less than one pixel.
    auto pointAt = [&](const P& model) {
        const PnGePoint2D d = Project(view->m_windowControl, model);
        P p;
        view->DCtoVDC(static_cast<long>(d.x), static_cast<long>(d.y), p);
        return p;
    };
    PnDbPart* top = model.model.TopPart();
    // From above, (50, 40) lies in a gap: the flat face ends at x = 40 and y = 30, the tilted one
    // starts at y = 50, and the upright one is edge-on at x = 60. A null want means nothing may be
    // hit.
    struct Row {
        P at;
        PnDbEntity* want;
    } rows[] = {{Centre(faces[0]), flat}, {Centre(faces[2]), tilted}, {P(50, 40, 0), nullptr}};
    for (const Row& r : rows) {
        gpPickList->ClearPickList(0, -9);
        const P p = pointAt(r.at);
        const int hits = view->PickEntity(0, 0, top, 1, PnGeMatrix(), p, p, 0);
        ASSERT_EQ(hits > 0, r.want != nullptr) << r.at.x << ", " << r.at.y;
        ASSERT_EQ(gpPickList->GetCount(), r.want ? 1 : 0);
        if (r.want) {
            EXPECT_EQ(gpPickList->Records().GetHead()->m_pEntity, r.want);
        }
    }
    // A window over both lying faces takes both; mode 1 takes one away.
    gpPickList->ClearPickList(0, -9);
    // The window spans x from -5 to 45 and y from -5 to 75, which holds the flat and tilted faces
    // whole and stops short of the upright one at x = 60.
    P a = pointAt(P(-5, -5, 0)), b = pointAt(P(45, 75, 0));
    EXPECT_GT(view->GlobalPickEntity(0, 0, &a, &b, 0), 0);
    EXPECT_EQ(gpPickList->GetCount(), 2);
    const P q = pointAt(Centre(faces[0]));
    // The list isn't cleared first, because mode 1 works on what the window pick left. Taking a
    // face off still counts as a hit, so the result is above 0 while the list shrinks from 2 to 1.
    EXPECT_GT(view->PickEntity(1, 0, top, 1, PnGeMatrix(), q, q, 0), 0);
    ASSERT_EQ(gpPickList->GetCount(), 1);
    EXPECT_EQ(gpPickList->Records().GetHead()->m_pEntity, tilted);
    // The pick left the view's picture as it was drawn.
    const PnGePoint2D at = Project(view->m_windowControl, Centre(faces[0]));
    EXPECT_TRUE(InkNear(picture->image, at.x, at.y));
}

TEST_F(View3D, PointsLandOnTheActivePlane) {
    if (!Open())
        return pntest::NoGL();
    view->SetDefaultView(7);
    view->ZoomFit();
    for (int kind : {0, 1, 2}) {
        view->SetActiveDatumPlane(kind);
        // Choosing a plane can move the camera, as kind 1 does in the test of the working planes,
        // so the diagonal view is set again. It looks along (1, 1, 1), which isn't edge-on to a
        // coordinate plane; edge-on, a pixel would have no single point on it.
        view->SetDefaultView(7);
        const PnDatumPlane* plane = view->GetActiveDatumPlane();
        P p;
        view->DCtoVDC(123, 77, p);
        const PnGeVector n = plane->Normal();
        EXPECT_NEAR(n.DotProduct(PnGeVector(p)), 0, 1e-9) << "kind " << kind;
        long x = 0, y = 0;
        view->VDCtoDC(p, x, y);
        EXPECT_NEAR(x, 123, 1) << "kind " << kind;
        EXPECT_NEAR(y, 77, 1) << "kind " << kind;
    }
    // The view's window corners lie on the active plane too.
    view->SetActiveDatumPlane(0);
    view->SetDefaultView(1);
    view->ZoomFit();
    // From above, the fitted size of 73.5 over 300 pixels makes the window 98 units wide, centred
    // on x = 30. It runs from -19 to 79, beyond the box's 0 to 60.
    EXPECT_NEAR(view->m_vdcMin.z, 0, 1e-9);
    EXPECT_LT(view->m_vdcMin.x, 0);
    EXPECT_GT(view->m_vdcMax.x, 60);
}

TEST_F(View3D, WorkingPlanesCamerasAndColours) {
    if (!Open())
        return pntest::NoGL();
    const PnWindowControl& c = view->m_windowControl;
    view->SetActiveDatumPlane(1);
    ExpectNear(c.m_eyePt, c.m_center + P(1, 0, 0) * c.m_boxDiagonal, 1e-9, "eye on +x");
    ExpectNear(c.m_upVec, P(0, 0, 1), 0, "up z");
    int index = 0;
    for (POSITION p = view->m_datumPlanes.GetHeadPosition(); p; ++index) {
        const PnDatumPlane* plane = view->m_datumPlanes.GetNext(p);
        const double red = index == 1 ? 0.6 : 0.35;
        EXPECT_EQ(plane->m_color.x, red) << index;
    }
    // Another plane object: the old one goes back to the normal colour,
    // making it active twice changes nothing.
    PnDatumPlane* a = view->GetActiveDatumPlane();
    PnDatumPlane* b = view->m_datumPlanes.GetHead();
    view->SetActiveDatumPlane(b);
    // In the repeated call b is both the old plane and the new one, so putting the old colour back
    // after setting the new one would leave b at 0.35.
    view->SetActiveDatumPlane(b);
    EXPECT_EQ(a->m_color.x, 0.35);
    EXPECT_EQ(b->m_color.x, 0.6);
    // A kind that names no plane keeps the active one.
    view->SetActiveDatumPlane(7);
    EXPECT_EQ(view->GetActiveDatumPlane(), b);
    auto* extra = new PnDatumPlane(2);
    view->AddDatumPlane(extra);
    EXPECT_EQ(view->m_datumPlanes.GetCount(), 4);

    // A rectangle completed on the active plane from two corners.
    view->SetActiveDatumPlane(1);
    P p3, p4;
    // This plane's normal is along x, its u along y and its v along z. The diagonal to (3, 4, 5)
    // splits into 4 along u and 5 along v, and the 3 across the plane drops out.
    view->GetOtherRectanglePts(P(0, 0, 0), P(3, 4, 5), p3, p4);
    ExpectNear(p3, P(0, 4, 0), 0, "along the plane's u");
    ExpectNear(p4, P(0, 0, 5), 0, "along its v");
    // A roll turns the up vector the other way about z.
    view->SetDefaultView(1);
    view->RotateByTheta(std::numbers::pi / 2);
    ExpectNear(c.m_upVec, P(1, 0, 0), 1e-12, "rolled");

    // The direction need not have unit length. With no up vector given, the default along z would
    // be parallel to this view and fix no screen axes, so y is expected instead.
    view->SetViewDir(PnGeVector(0, 0, 5), nullptr);
    ExpectNear(c.m_upVec, P(0, 1, 0), 0, "up across a view along the default up");
    EXPECT_EQ(view->IsDatumPlaneXY(), 1);
    const PnGeVector up(0, 0, 1);
    view->SetViewDir(PnGeVector(1, 1, 0), &up);
    EXPECT_EQ(view->IsDatumPlaneXY(), 0);
    view->m_displayListsValid = 1;
    view->SetDisplayMode(view->GetDisplayMode());
    EXPECT_EQ(view->m_displayListsValid, 0);
    EXPECT_DOUBLE_EQ(view->GetCurWinDrawTol(), c.m_viewSize / c.m_pixelSize);
}

TEST_F(View3D, PlanesShowOnlyTheActiveOneFromAbove) {
    if (!Open())
        return pntest::NoGL();
    view->SetArrowFlag(1);
    // Counts pixels within 2 of a colour in every channel. The active plane's red of 0.6 becomes
    // 153 of 255 and the normal 0.35 becomes 89, so the margin can't mix them up.
    auto count = [&](int r, int g, int b) {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const pntest::Rgb p = pntest::At(picture->image, x, y);
                n += std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2;
            }
        return n;
    };
    view->SetDisplayMode(1);
    view->m_windowControl.m_viewSize *= 4; // the planes reach out of the box
    // No fit may follow here, as it would set the size again and undo the enlargement. From above,
    // the two planes that aren't active are edge-on, so their colour must be missing; view 7 shows
    // both.
    view->SetDefaultView(1);
    Draw();
    EXPECT_GT(count(153, 77, 219), 100);
    EXPECT_EQ(count(89, 77, 219), 0);
    view->SetDefaultView(7);
    Draw();
    EXPECT_GT(count(153, 77, 219), 100);
    EXPECT_GT(count(89, 77, 219), 100);
    view->SetArrowFlag(0);
    Draw();
    EXPECT_EQ(count(153, 77, 219) + count(89, 77, 219), 0);
}

TEST_F(View3D, TheAxisTriadSitsInTheLowerLeftCorner) {
    if (!Open())
        return pntest::NoGL();
    view->SetArrowFlag(1);
    view->m_showDatumPlanes = 0;
    view->SetDisplayMode(1);
    view->SetDefaultView(7);
    view->ZoomFit();
    view->m_windowControl.m_viewSize *= 3; // the model keeps to the middle
    // Counts exact colours in the 150 by 150 pixels at the lower left; y runs downwards, so its
    // rows start at 150.
    auto corner = [&](int r, int g, int b) {
        int n = 0;
        for (int y = kH - 150; y < kH; ++y)
            for (int x = 0; x < 150; ++x) {
                const pntest::Rgb p = pntest::At(picture->image, x, y);
                n += p.r == r && p.g == g && p.b == b;
            }
        return n;
    };
    Draw();
    EXPECT_GT(corner(255, 0, 0), 20);
    EXPECT_GT(corner(0, 255, 0), 20);
    EXPECT_GT(corner(0, 0, 255), 20);
    view->m_showAxes = 0;
    Draw();
    EXPECT_EQ(corner(255, 0, 0) + corner(0, 255, 0) + corner(0, 0, 255), 0);
}

TEST_F(View3D, OrthographicAndPerspectiveBoxes) {
    if (!Open())
        return pntest::NoGL();
    const PnWindowControl& c = view->m_windowControl;
    const double W = c.m_viewSize / c.m_pixelSize * c.m_width;
    for (int mode : {2, 1}) {
        view->SetViewMode(mode);
        view->OpenDisplay(picture->dc, 1);
        double m[16] = {};
        glGetDoublev(GL_PROJECTION_MATRIX, m);
        view->CloseDisplay(picture->dc, 0);
        // Orthographic: the window's width; perspective: half widths of a
        // sixth of it at the near plane, half a diagonal away.
        const double want = mode == 2 ? 2 / W : 0.5 * c.m_boxDiagonal / (W / 6);
        // The frustum's x scale is the near distance over the half width there. With a W of 98 the
        // orthographic value is 2 / 98, about 0.0204, and the perspective one 47.17 / 16.33, about
        // 2.89, so the tolerance is relative.
        EXPECT_NEAR(m[0], want, 1e-6 * want) << "view mode " << mode;
    }
}

TEST_F(View3D, ZoomsRefuseWhatWouldLeaveNoView) {
    if (!Open())
        return pntest::NoGL();
    const double size = view->m_windowControl.m_viewSize;
    EXPECT_EQ(view->ZoomFactor(0.0), 0);
    EXPECT_EQ(view->ZoomFactor(-2.0), 0);
    EXPECT_EQ(view->ZoomWindow(10, 10, 10, 10), 0);
    EXPECT_EQ(view->m_windowControl.m_viewSize, size);
    view->ZoomNew(P(5, 5, 0), P(5, 5, 0));
    EXPECT_EQ(view->m_windowControl.m_viewSize, size);
    view->OnSize(0, 0);
    EXPECT_EQ(view->m_windowControl.m_width, kW);
    EXPECT_EQ(view->ZoomIn(), 1);
    EXPECT_DOUBLE_EQ(view->m_windowControl.m_viewSize, size / 2);
    // A pan by model lengths moves the picture by as many pixels (up for
    // a positive y).
    const PnGePoint2D before = Project(view->m_windowControl, P(10, 10, 0));
    // Read after the zoom in, which halved the units per pixel; the earlier value would make the
    // pan 40 by 20 pixels.
    const double s = view->GetCurWinDrawTol();
    EXPECT_EQ(view->ZoomPan(20 * s, 10 * s), 1);
    const PnGePoint2D after = Project(view->m_windowControl, P(10, 10, 0));
    EXPECT_NEAR(after.x - before.x, 20, 1e-6);
    EXPECT_NEAR(after.y - before.y, -10, 1e-6);
}

TEST_F(View3D, BoxOnlyAndDisplayListFrames) {
    if (!Open())
        return pntest::NoGL();
    view->SetDefaultView(7);
    view->ZoomFit();
    const PnGePoint2D at = Project(view->m_windowControl, Centre(faces[0]));
    auto blue = [&] {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const pntest::Rgb c = pntest::At(picture->image, x, y);
                n += c.r == 0 && c.g == 0 && c.b == 255;
            }
        return n;
    };
    // The box alone: its blue edges, no faces.
    view->m_drawMode = 2;
    view->Display(&model.model);
    EXPECT_GT(blue(), 200);
    EXPECT_FALSE(InkNear(picture->image, at.x, at.y));
    view->m_drawMode = 0;
    // Display lists: the preparatory pass once, then frames; filled mode 4
    // draws the frame without the model.
    view->m_useDisplayLists = 1;
    // Setting the mode drops the display lists, so the Display that follows has to build them
    // again to leave the flag at 1.
    view->SetDisplayMode(4);
    view->Display(&model.model);
    EXPECT_EQ(view->m_displayListsValid, 1);
    EXPECT_FALSE(InkNear(picture->image, at.x, at.y));
    view->SetDisplayMode(3);
    view->Display(&model.model);
    EXPECT_TRUE(InkNear(picture->image, at.x, at.y));
    EXPECT_EQ(blue(), 0);
}

TEST_F(View3D, OneEntityDrawnPutsTheSurfaceBack) {
    if (!Open())
        return pntest::NoGL();
    view->m_nOwnerColor = 7;
    view->m_nFlag = 0;
    const PnGeMatrix m = PnGeMatrix::Scaling(2.0, P(0, 0, 0));
    EXPECT_EQ(view->DrawEntity3D(flat, m, -10), 0);
    ASSERT_TRUE(view->GLContext()->MakeCurrent());
    EXPECT_EQ(view->DrawEntity3D(flat, m, 3), 1);
    dvp::DvGLContext::Release();
    EXPECT_EQ(view->m_nOwnerColor, 7);
    EXPECT_EQ(view->m_nFlag, 0);
    // Unlike the owner colour and the flag, the matrix isn't put back: the one passed in stays on
    // the view.
    EXPECT_TRUE(view->m_matrix.IsEqualTo(m, 0.0));
}

TEST_F(View3D, ColoursOfIndexesAgainstTheBackground) {
    if (!Open())
        return pntest::NoGL();
    ASSERT_TRUE(view->GLContext()->MakeCurrent());
    auto current = [] {
        float c[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, c);
        return pntest::Rgb{static_cast<int>(std::lround(c[0] * 255)),
                           static_cast<int>(std::lround(c[1] * 255)),
                           static_cast<int>(std::lround(c[2] * 255))};
    };
    auto palette = [](int i) {
        const std::uint32_t v = gpDbSystem->ColorTable()->NdxToColor(static_cast<std::int16_t>(i));
        return pntest::Rgb{static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                           static_cast<int>((v >> 16) & 0xFF)};
    };
    auto same = [](pntest::Rgb a, pntest::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    const std::int16_t bk = model.model.BkColor();
    // 300 and -7 take entry 0, while -3 and -4 take entries 257 and 258. The background's own
    // index becomes white so that it shows. That row has to be last, because the check of -5
    // expects the white it leaves.
    struct Row {
        short index;
        pntest::Rgb want;
    } rows[] = {
        {3, palette(3)},    {300, palette(0)},  {-7, palette(0)},
        {-3, palette(257)}, {-4, palette(258)}, {bk, {255, 255, 255}},
    };
    for (const Row& r : rows) {
        view->SetGLAttrib(r.index, nullptr, 0, 1);
        EXPECT_TRUE(same(current(), r.want)) << r.index;
    }
    // -5 changes nothing; 9 and 255 on their own background are black.
    view->SetGLAttrib(-5, nullptr, 0, 1);
    EXPECT_TRUE(same(current(), {255, 255, 255}));
    model.model.SetBkColor(9);
    view->SetGLAttrib(9, nullptr, 0, 1);
    EXPECT_TRUE(same(current(), {0, 0, 0}));
    model.model.SetBkColor(bk);
    dvp::DvGLContext::Release();
}

TEST_F(View3D, LightNumbersOutsideTheThreeAreRefused) {
    if (!Open())
        return pntest::NoGL();
    const std::size_t shown = model.messages.shown.size();
    ASSERT_TRUE(view->GLContext()->MakeCurrent());
    view->m_light0.Apply(3);
    view->m_light0.SetPosition(-1);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
    dvp::DvGLContext::Release();
    EXPECT_EQ(model.messages.shown.size(), shown + 2);
}

} // namespace

namespace {

// Looks at the shared view as start-up leaves it, with no model. The second create call must keep
// that view, or pointers taken earlier would no longer be to the shared one.
TEST(View3DShared, StartUpMakesOneViewWithItsDefaults) {
    GfInitGlobalPointers();
    Pn3DGL* view = GfShared3DGL();
    ASSERT_TRUE(view);
    GfCreateShared3DGL();
    EXPECT_EQ(GfShared3DGL(), view);
    EXPECT_EQ(view->m_datumPlanes.GetCount(), 3);
    EXPECT_EQ(view->GetActiveDatumPlane(), view->m_datumPlanes.GetHead());
    EXPECT_EQ(view->GetActiveDatumPlane()->m_color.x, 0.6);
    EXPECT_EQ(view->m_light1.m_position[0], -1000000.0f);
    EXPECT_EQ(view->m_light1.m_position[1], -1000000.0f);
    EXPECT_EQ(view->m_light1.m_position[2], 1000000.0f);
    EXPECT_EQ(view->m_material.m_shininess, 10.0f);
    EXPECT_EQ(view->m_viewMode, 2);
    EXPECT_EQ(view->m_displayMode, 1);
    EXPECT_EQ(view->m_nWidth, 1280);
    // Before any model box the camera's depth range is the default box's.
    EXPECT_NEAR(view->m_windowControl.m_boxDiagonal, 400 * std::sqrt(3.0), 1e-9);
    // Without the 3D flag the view maps as the flat surface does.
    PnGL flat(-100, -100, 100, 100, 1280, 1024);
    PnGePoint a, b;
    view->DCtoVDC(320, 200, a);
    flat.DCtoVDC(320, 200, b);
    EXPECT_TRUE(a == b);
}

} // namespace

// The rendering context: its state, view commands, reports and draw-thread
// events, the OpenGL back end headless, and printing through a bitmap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "KernelTestSupport.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "dvgl/DvGLContext.h"
#include "dvtestkit/DrawScene.h"
#include "dvtestkit/Poppler.h"

namespace {

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0;

using kd::Pass;

} // namespace

TEST(GLState, ConstructionAndDisplayFlags) {
    kd::ColourSettings colours;
    // The global background is set before the context is built, because the constructor is
    // expected to take it over into gl.backColor.
    vgGVariable.backColor = 0x123456;
    VcGL gl;
    EXPECT_EQ(gl.displayType, 2);
    EXPECT_EQ(gl.renderMode, 1);
    EXPECT_EQ(gl.outputKind, 1);
    EXPECT_EQ(gl.drawBuffer, VD_GL_BACK);
    EXPECT_EQ(gl.backColor, 0x123456u);
    EXPECT_FLOAT_EQ(gl.alpha, 1.0f);
    EXPECT_FLOAT_EQ(gl.lights[1].position[0], -gl.lights[0].position[0]);
    ASSERT_TRUE(gl.workPlane);
    EXPECT_DOUBLE_EQ(gl.workPlane->c, 1.0);
    // "done" is set and "abort" clear while nothing draws.
    EXPECT_EQ(dvp::DvWaitForEvent(gl.doneEvent, 0), dvp::DV_WAIT_OBJECT_0);
    // A wait of 0 only polls the event, so DV_WAIT_TIMEOUT here means "not signalled", not that
    // time was lost waiting.
    EXPECT_EQ(dvp::DvWaitForEvent(gl.abortEvent, 0), dvp::DV_WAIT_TIMEOUT);
    // With no pass running, both calls have to come back at once and leave the abort event clear.
    gl.KillDrawThread();
    gl.WaitUntilDrawThread();
    EXPECT_EQ(dvp::DvWaitForEvent(gl.abortEvent, 0), dvp::DV_WAIT_TIMEOUT);

    // A value other than the default, so the 1 read after InitDisplayFlag shows a real reset. The
    // work plane goes through the same cycle: ExitGL drops it and InitDisplayFlag makes it again.
    gl.renderMode = 3;
    gl.ExitGL();
    EXPECT_EQ(gl.workPlane, nullptr);
    gl.InitDisplayFlag();
    EXPECT_EQ(gl.renderMode, 1);
    EXPECT_TRUE(gl.workPlane);
}

TEST(GLState, ResizeAndMissingEvents) {
    VcGL gl;
    // An empty window is raised to 10 by 10, which keeps zero out of the view's width and height.
    gl.ReSize(0, 0);
    EXPECT_EQ(gl.view.WIDTH, 10);
    EXPECT_EQ(gl.view.HEIGHT, 10);
    // Set by hand, since nothing has been drawn here; the resize then has a valid picture to
    // invalidate.
    gl.imageValid = 1;
    gl.ReSize(640, 480);
    EXPECT_EQ(gl.view.WIDTH, 640);
    EXPECT_EQ(gl.imageValid, 0);

    // The handles are kept in locals while the members are null and put back afterwards, so the
    // context ends the test holding its own events again.
    dvp::DvEvent abort = gl.abortEvent, done = gl.doneEvent;
    gl.abortEvent = gl.doneEvent = nullptr;
    EXPECT_EQ(gl.KillDrawThread(), 0); // returns without waiting
    gl.abortEvent = abort;
    gl.doneEvent = done;
}

TEST(GLState, SpinAboutTheViewingDirection) {
    VcGL gl;
    gl.view.InitData(VcMinMax());
    VcWindowControl before = gl.view;
    // 45 degrees is refused with 1 and leaves the view untouched, while 180 returns 0. The
    // accepted turns below are paired to make a full circle, 180 + 180 and 90 + 270, and each pair
    // must give back the starting view.
    EXPECT_EQ(gl.Rotate(45), 1);
    EXPECT_TRUE(gl.view == before);
    EXPECT_EQ(gl.Rotate(180), 0);
    EXPECT_NEAR(gl.view.UPVEC.y, -1.0, 1e-12);
    gl.Rotate(180);
    EXPECT_TRUE(gl.view == before);
    gl.Rotate(90);
    // The product is a dot product: zero means the up vector is still perpendicular to the viewing
    // direction after the quarter turn.
    EXPECT_NEAR(gl.view.UPVEC * (gl.view.EYE - gl.view.ORG), 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(gl.view.UPVEC.x), 1.0, 1e-12);
    gl.Rotate(270);
    EXPECT_TRUE(gl.view == before);
}

TEST(GLState, ViewCommandsAndTolerances) {
    kd::Scene s(2);
    s.gl.SetHDC(s.dc.get());
    s.gl.ZoomFit(0);
    EXPECT_NEAR(s.Device(50, 37.5).x, 100.0, 1e-9);
    EXPECT_DOUBLE_EQ(s.gl.GetCurWinDrawTol(), s.gl.view.SCALE / s.gl.view.INITSCALE);
    EXPECT_DOUBLE_EQ(s.gl.GetRefOfLOD(), 1.25);
    // The level-of-detail reference halves with this zoom, 1.25 / 2 = 0.625. The centre has to
    // stay at device x 100, because the next check expects exactly 100 + 10 after the move.
    s.gl.Zoom(2000, 0);
    EXPECT_DOUBLE_EQ(s.gl.GetRefOfLOD(), 0.625);
    // The shift is in device pixels, not model units: the centre goes from 100 to 110.
    s.gl.Translate(10, 0, 0);
    EXPECT_NEAR(s.Device(50, 37.5).x, 110.0, 1e-9);
    s.gl.ZoomWindow(0, 0, 200, 150, 0);
    s.gl.SetViewMode(1);
    EXPECT_EQ(s.gl.perspective, 1);
    s.gl.SetDefaultView(3, 0);
    EXPECT_NEAR((s.gl.view.EYE - s.gl.view.ORG).UnitVec().x, 1.0, 1e-12);

    // The box is 100 wide, 50 high and flat in z. One per cent of each extent is added on both
    // sides: x becomes -101 to 1 and y starts at -0.5. One per cent of the flat z extent would be
    // no margin at all, so z takes its margin from another measure, and its top ends near 10.141.
    s.gl.box.min.Set(-100, 0, 10);
    s.gl.box.max.Set(0, 50, 10);
    s.gl.CalcOffset();
    EXPECT_DOUBLE_EQ(s.gl.box.min.x, -101);
    EXPECT_DOUBLE_EQ(s.gl.box.max.x, 1);
    EXPECT_DOUBLE_EQ(s.gl.box.min.y, -0.5);
    EXPECT_NEAR(s.gl.box.max.z, 10 + std::sqrt(200.0) * 0.01, 1e-12);
}

namespace {
// Counts the calls of each kind and keeps the last text and number received, so a report can be
// checked for arriving once and with its arguments in place.
struct Reports {
    int title = 0, progress = 0, output = 0, status = 0;
    std::string text;
    int32_t last = 0;
};
// The callbacks capture nothing and reach the record through this pointer. It has to be set before
// a report is sent and cleared before the local record it points to goes away.
Reports* gReports = nullptr;
} // namespace

TEST(GLState, ReportsGoToTheHostsCallbacks) {
    VcGL gl;
    VcString text("step");
    // With no callbacks set, each report returns 1; the same calls return 0 once a callback has
    // taken them.
    EXPECT_EQ(gl.PrintTitleOnProgressDlg(text, 1), 1);
    EXPECT_EQ(gl.PrintOnProgressDlg(1, 2, 3, 4, 5), 1);
    EXPECT_EQ(gl.PrintOnStatusBar(3, text), 1);
    EXPECT_EQ(gl.PrintOnOutPutWnd(text, 0, 0, 0, nullptr, nullptr), 1);

    Reports r;
    gReports = &r;
    // These integers only lend their addresses as non-null host handles; their values are not
    // read.
    int progressHost = 0, statusHost = 0, outputHost = 0;
    gl.PrintpWndSet(&progressHost, &statusHost, &outputHost);
    gl.titleCallback = [](void* h, VcString& t, int32_t v) {
        EXPECT_NE(h, nullptr);
        gReports->title++;
        gReports->text = t.GetString();
        gReports->last = v;
    };
    gl.progressCallback = [](void*, short mode, int32_t a, int32_t, int32_t, int32_t d) {
        gReports->progress++;
        // Mixes three arguments into one number. The call with 1, 2, 3, 4, 5 gives mode 1, a 2 and
        // d 5, so 1 * 100 + 2 + 5 = 107.
        gReports->last = mode * 100 + a + d;
    };
    gl.statusCallback = [](int pane, const char* t, void* h) {
        EXPECT_NE(h, nullptr);
        gReports->status++;
        gReports->text = t;
        gReports->last = pane;
    };
    gl.outputCallback = [](void*, VcString& t, short, int32_t, int32_t, const char*, const char*) {
        gReports->output++;
        gReports->text = t.GetString();
    };
    EXPECT_EQ(gl.PrintTitleOnProgressDlg(text, 7), 0);
    EXPECT_EQ(r.text, "step");
    EXPECT_EQ(r.last, 7);
    EXPECT_EQ(gl.PrintOnProgressDlg(1, 2, 3, 4, 5), 0);
    EXPECT_EQ(r.last, 107);
    // A text different from "step", so the value left by the title report cannot pass for this
    // one.
    VcString pane("pane text");
    EXPECT_EQ(gl.PrintOnStatusBar(3, pane), 0);
    EXPECT_EQ(r.text, "pane text");
    EXPECT_EQ(r.last, 3);
    EXPECT_EQ(gl.PrintOnOutPutWnd(text, 0, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(r.title + r.progress + r.status + r.output, 4);
    gReports = nullptr;
}

TEST(GLState, SectionPolylinesAreFreedWithTheContext) {
    VcGL gl;
    // The context takes ownership of the structure and of its point array, so both are allocated
    // here and neither is deleted by the test.
    gl.sectionPolyDev = new VS_POLYLINE{3, new VcPoint2D[3]};
    gl.sectionPolyModel = new VS_3DPOLYLINE{2, new VcPoint3D[2]};
    gl.ExitGL();
    EXPECT_EQ(gl.sectionPolyDev, nullptr);
    EXPECT_EQ(gl.sectionPolyModel, nullptr);
    // Stays attached when the test ends, which leaves it to the context's destructor. Nothing
    // asserts this, so a leak would show only under a leak checker.
    gl.sectionPolyDev = new VS_POLYLINE{1, new VcPoint2D[1]};
}

// ---- OpenGL headless ----

TEST(GLDraw, TheContextIsMadeOnlyForOpenGL) {
    kd::Scene s(2);
    // The call returns 0 for GDI too, so the return value does not tell whether a context exists;
    // glReady does.
    EXPECT_EQ(s.gl.InitOpenGL(), 0);
    EXPECT_EQ(s.gl.glReady, 0);
    EXPECT_EQ(s.gl.SwapImageBuffer(), 1);
    s.gl.displayType = 1;
    ASSERT_EQ(s.gl.InitOpenGL(), 0);
    EXPECT_EQ(s.gl.glReady, 1);
    EXPECT_TRUE(s.gl.hglrc);
}

TEST(GLDraw, ThePerspectiveNearPlaneStaysInFrontOfTheEye) {
    for (double eyeFactor : {1.5, 1.0, 0.5}) {
        kd::Scene s(1);
        s.gl.perspective = 1;
        s.gl.view.EYEFACTOR = eyeFactor;
        s.Add(new kd::Line(10, 40, 90, 40, kRed));
        s.Draw();
        // The target's plane shows as wide as the orthographic view.
        EXPECT_TRUE(s.Near(50, 40, kRed)) << eyeFactor;
        // A point far from the centre is needed here: a wrong perspective scale leaves the middle
        // of the line in place but moves or cuts its ends.
        EXPECT_TRUE(s.Near(15, 40, kRed)) << eyeFactor;
    }
}

TEST(GLDraw, ArcsEndExactlyAtTheirEndAngle) {
    kd::Scene s(1);
    // A quarter circle of radius 30 about (50, 37.5), running from (80, 37.5) to (50, 67.5). The
    // checks take both ends and the middle at 45 degrees, then the points at 135 and 180 degrees,
    // which would light up if the arc ran past its end.
    s.Add(new kd::Arc(50, 37.5, 30, 0, 90, kRed));
    s.Draw();
    EXPECT_TRUE(s.Near(80, 37.5, kRed));
    EXPECT_TRUE(s.Near(50, 67.5, kRed));
    EXPECT_TRUE(s.Near(50 + 30 * std::cos(M_PI / 4), 37.5 + 30 * std::sin(M_PI / 4), kRed));
    EXPECT_FALSE(s.Near(50 - 30 * std::cos(M_PI / 4), 37.5 + 30 * std::sin(M_PI / 4), kRed, 3));
    EXPECT_FALSE(s.Near(20, 37.5, kRed, 3));
}

TEST(GLDraw, PenUpPointsStartANewStrip) {
    kd::Scene s(1);
    s.Draw();
    Pass(s, [&] {
        s.gl.SettingPen(0, 1, kRed);
        // The third value is the pen flag, and 0 moves to the point without drawing. The strips
        // are 10 to 40 and 60 to 90, with a gap between 40 and 60.
        VS_FLOAT_PNT pts[4] = {{10, 40, 1}, {40, 40, 1}, {60, 40, 0}, {90, 40, 1}};
        s.gl.DrawFloatPolyline(pts, 4);
    });
    EXPECT_TRUE(s.Near(25, 40, kRed));
    EXPECT_FALSE(s.Near(50, 40, kRed, 1));
    EXPECT_TRUE(s.Near(75, 40, kRed));
}

TEST(GLDraw, ViewFontTextStandsOnItsPosition) {
    kd::Scene s(1);
    s.Draw();
    Pass(s, [&] {
        s.gl.SettingPen(0, 1, kWhite);
        s.gl.DrawTextA(const_cast<char*>("WWW"), VcPoint3D(40, 40, 0));
    });
    // The characters sit right of and above the position.
    int lit = 0;
    // Device y grows downwards, so "above" the position means smaller y: the scan takes 14 rows up
    // and 40 columns to the right.
    VcPoint2D d = s.Device(40, 40);
    for (int y = int(d.y) - 14; y <= int(d.y); ++y)
        for (int x = int(d.x); x < int(d.x) + 40; ++x)
            lit += kd::Scene::Like(s.image.Pixel(x, y), kWhite);
    // Needed beside the next check, which an empty picture would also meet with 0 equal to 0.
    // Together they say that text was drawn and that no white pixel lies outside the scanned area.
    EXPECT_GT(lit, 20);
    EXPECT_EQ(s.Count(kWhite), lit);
}

TEST(GLDraw, HiddenLineFillCoversWhatLiesBehindAndKeepsThePen) {
    kd::Scene s(1, 200, 150, 4);
    s.gl.renderMode = 6;
    s.Draw();
    kd::Mesh mesh(kRed);
    // Two triangles form a rectangle from (20, 20) to (80, 60) at z 10, in front of the lines
    // drawn later at z 0.
    mesh.AddTriangle({20, 20, 10}, {80, 20, 10}, {80, 60, 10});
    mesh.AddTriangle({20, 20, 10}, {80, 60, 10}, {20, 60, 10});
    // The hidden-line fill takes the context's background colour, so a pixel inside the mesh must
    // read this grey and not the mesh's red.
    s.gl.backColor = 0x303030;
    Pass(s, [&] {
        s.gl.SettingPen(0, 1, kRed);
        VS_FACET_LIST list{&mesh};
        EXPECT_EQ(s.gl.DrawFacet(list), 0);   // mode 3 in render mode 6
        VcPoint3D a(0, 40, 0), b(100, 40, 0); // behind the mesh
        // Visible at x 10, left of the mesh, and hidden at x 50 behind it. Both lines are drawn
        // after the facets without setting the pen again, so their red also shows that the fill
        // gave the pen back.
        s.gl.DrawLine(a, b);
        VcPoint3D c(0, 70, 0), d(100, 70, 0); // beside it
        s.gl.DrawLine(c, d);
        EXPECT_EQ(s.gl.DrawFacet(list, 7), 0);
    });
    EXPECT_EQ(s.At(50, 30), 0x303030u);
    EXPECT_FALSE(s.Near(50, 40, kRed, 1));
    EXPECT_TRUE(s.Near(10, 40, kRed));
    EXPECT_TRUE(s.Near(50, 70, kRed));
}

TEST(GLDraw, MarkedFacetOutlinesAndTheOwnColourAfterThem) {
    kd::Scene s(1, 200, 150, 4);
    s.Draw();
    kd::Mesh mesh(kRed);
    // The last argument, 2, marks this facet: its outline must come out red although the pen is
    // green. The next facet has 0 and must be green again, so the marked colour may not carry
    // over.
    mesh.AddTriangle({10, 10, 0}, {40, 10, 0}, {10, 40, 0}, 2);
    mesh.AddTriangle({60, 10, 0}, {90, 10, 0}, {60, 40, 0}, 0);
    mesh.AddTriangle({10, 50, 0}, {40, 50, 0}, {10, 70, 99}); // corner 2 lies out of the set
    // The index is spoilt after AddTriangle has stored the facet. The whole facet must be left
    // out: even the edge from (10, 50) to (40, 50), whose two corners are valid, may not appear.
    mesh.facets.back().corners[2] = 1000;
    Pass(s, [&] {
        s.gl.SettingPen(0, 1, 0x00FF00);
        VS_FACET_LIST list{&mesh};
        s.gl.DrawFacet(list);
    });
    EXPECT_TRUE(s.Near(25, 10, 0x0000FF));
    EXPECT_TRUE(s.Near(75, 10, 0x00FF00));
    EXPECT_FALSE(s.Near(25, 50, 0x00FF00, 2));
}

TEST(GLDraw, AxesOnlyOnTheScreen) {
    kd::Scene s(1);
    s.gl.showAxes = 1;
    s.Draw();
    // DC2GC turns the device position (75, 95) into model coordinates, because Near expects those;
    // the point looked at is therefore fixed on the screen, whatever the view.
    EXPECT_TRUE(s.Near(s.gl.view.DC2GC(75, 95).x, s.gl.view.DC2GC(75, 95).y, 0x0000FF));
    s.gl.outputKind = 3;
    s.Draw();
    EXPECT_EQ(s.Count(0x0000FF), 0);
    s.gl.SetHDC(s.dc.get());
    s.gl.InitDisplay();
    EXPECT_EQ(s.gl.DrawCoordinates(), 0);
    s.gl.EndDisplay();
}

TEST(GLDraw, TransparentDocumentsBlend) {
    kd::Scene s(1);
    s.doc->transparent = 1;
    s.doc->opacity = 0.5f;
    // The blend is asked for on both sides, the document above and the line below. Full red at
    // opacity 0.5 over black gives 255 * 0.5, about 128.
    auto* line = s.Add(new kd::Line(10, 40, 90, 40, kRed));
    line->transparent = 1;
    s.Draw();
    dvp::DvColorRef c = s.At(50, 40);
    EXPECT_NEAR(int(dvp::DvRed(c)), 128, 30) << std::hex << c;
    EXPECT_LT(dvp::DvGreen(c), 10u);
}

namespace {
int gPresented = 0;
}

TEST(GLDraw, TheFinishedPictureIsHandedToTheView) {
    kd::Scene s(1);
    // The counter is global and outlives a run of the test, so it starts from zero here.
    gPresented = 0;
    s.dc->SetPresentHook([](void*) { ++gPresented; }, nullptr);
    s.Add(new kd::Line(10, 40, 90, 40, kRed));
    s.Draw();
    EXPECT_EQ(gPresented, 1);
    s.gl.SetHDC(s.dc.get());
    // The image is wiped and nothing is drawn again, so red found afterwards can only have come
    // from the second handover of the finished picture.
    s.image.Fill(0);
    EXPECT_EQ(s.gl.SwapImageBuffer(), 0);
    EXPECT_EQ(gPresented, 2);
    EXPECT_TRUE(s.Near(50, 40, kRed)); // handed over again
}

// The draw thread makes the context current on itself; the user-interface
// thread uses it again afterwards.
TEST(GLDraw, PassesOnAnotherThreadAndBack) {
    kd::Scene s(1);
    s.Add(new kd::Line(10, 40, 90, 40, kRed));
    s.Draw();
    // Grey wipes out the line of the earlier draw, so the red looked for must come from the
    // worker's pass. The same is done before the pass back on this thread.
    s.image.Fill(0x808080);
    s.gl.SetHDC(s.dc.get());
    std::thread worker([&] { s.gl.Zoom(1000, 1); });
    // The join has to come before the next pass: an OpenGL context can be current on only one
    // thread at a time.
    worker.join();
    EXPECT_TRUE(s.Near(50, 40, kRed));
    s.image.Fill(0x808080);
    s.gl.SetHDC(s.dc.get());
    s.gl.Zoom(1000, 1);
    EXPECT_TRUE(s.Near(50, 40, kRed));
}

TEST(GLDraw, ResizingGivesTheTargetTheNewSize) {
    kd::Scene s(1);
    s.Add(new kd::Line(10, 40, 90, 40, kRed));
    s.Draw();
    dvp::DvImage small(120, 90);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&small));
    // The size changes before the fit, so that both the view and the drawing target are made for
    // 120 by 90.
    s.gl.ReSize(120, 90);
    s.gl.SetHDC(dc.get());
    s.gl.ZoomFit(1);
    VcPoint2D d = s.Device(50, 40);
    bool found = false;
    for (int dy = -2; dy <= 2; ++dy)
        found = found || kd::Scene::Like(small.Pixel(int(d.x), int(d.y) + dy), kRed);
    EXPECT_TRUE(found);
    // The device context was created after the scene and is destroyed before it, so the context
    // must let go of it here or be left with a dangling pointer.
    s.gl.SetHDC(nullptr);
}

TEST(GLDraw, CapturingThePicture) {
    kd::Scene s(1);
    s.Add(new kd::Line(10, 40, 90, 40, kRed));
    s.Draw();
    s.gl.SetHDC(s.dc.get());
    ASSERT_EQ(s.gl.WriteCurrentToDIB(200, 150), 0);
    ASSERT_TRUE(s.gl.dibBitmap);
    EXPECT_EQ(s.gl.memDC, nullptr); // the context still draws on its window
    VcPoint2D d = s.Device(50, 40);
    // The capture has the window's size, so the same coordinates name the same pixel in both
    // pictures.
    EXPECT_EQ(s.gl.dibBitmap->Pixel(int(d.x), int(d.y)), s.image.Pixel(int(d.x), int(d.y)));
    ASSERT_EQ(s.gl.WriteCurrentToDIB(50, 50), 0); // replaces the first copy
    EXPECT_EQ(s.gl.dibBitmap->Width(), 50);
    s.gl.SetHDC(nullptr);
    // Without a device context there is nothing to capture, and the call reports 1.
    EXPECT_EQ(s.gl.WriteCurrentToDIB(10, 10), 1);
}

// ---- printing through a bitmap ----

namespace {

// A shaded square printed on a PDF page through the off-screen bitmap.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = kt::TestDir();
        auto* mesh = s.Add(new kd::Mesh(kRed));
        mesh->AddTriangle({20, 20, 0}, {80, 20, 0}, {80, 60, 0});
        mesh->AddTriangle({20, 20, 0}, {80, 60, 0}, {20, 60, 0});
        // The document's box is taken after the mesh is complete.
        s.doc->SetMBox();
        s.gl.renderMode = 3;
        s.Draw();
    }
    // Prints one page and renders it back at 30 dpi.
    std::unique_ptr<dvp::DvImage> PrintPage(short option) {
        std::string pdf = (dir_ / "page.pdf").string();
        std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreatePdf(pdf.c_str(), 150.0, 100.0, 150));
        EXPECT_TRUE(dc);
        if (!dc)
            return nullptr;
        // SetForPrinting rearranges the view for the page, so the screen's view is saved first and
        // put back after PrintEnd.
        s.gl.savedView = s.gl.view;
        s.gl.outputKind = 2;
        VcPoint3D centre = s.gl.view.BOXCENTER;
        s.gl.view.SetForPrinting(centre, dc->Width() / 2, dc->Height() / 2, 1.0, dc->Width(),
                                 dc->Height());
        s.gl.PrintBegin(dc.get());
        EXPECT_TRUE(s.gl.memDC);
        // The bitmap has a third of the page's resolution: 150 mm at 150 dpi is about 886 dots,
        // which gives a bitmap about 295 wide.
        EXPECT_EQ(s.gl.dibBitmap->Width(), dc->Width() / 3);
        dvp::DvDC* own = s.gl.GetHDC();
        EXPECT_TRUE(s.gl.Print(dc.get(), option)) << (s.gl.printProblem ? s.gl.printProblem : "");
        EXPECT_EQ(s.gl.GetHDC(), own); // never left on the printing DC
        s.gl.PrintEnd();
        EXPECT_EQ(s.gl.memDC, nullptr);
        EXPECT_EQ(s.gl.printRC, nullptr);
        s.gl.view = s.gl.savedView;
        s.gl.outputKind = 1;
        // The document is ended and its device context destroyed before the file is rendered, so
        // that the PDF is complete when it is read.
        EXPECT_EQ(dc->EndDoc(), 0);
        dc.reset();
        EXPECT_TRUE(dvtest::PdfPageToPng(pdf, (dir_ / "page").string(), 30));
        return std::unique_ptr<dvp::DvImage>(
            dvp::DvImage::LoadPng((dir_ / "page.png").string().c_str()));
    }
    kd::Scene s{1, 300, 200, 4};
    std::filesystem::path dir_;
};

} // namespace

TEST_F(PrintTest, ThePdfPageShowsTheShadedDrawingOnWhite) {
    std::unique_ptr<dvp::DvImage> page = PrintPage(0);
    ASSERT_TRUE(page);
    EXPECT_NEAR(page->Width(), 177, 2); // 150 mm at 30 dpi
    dvp::DvColorRef centre = page->Pixel(page->Width() / 2, page->Height() / 2);
    // Lighting changes the strength of the red, so the centre is held to limits rather than to an
    // exact colour.
    EXPECT_GT(dvp::DvRed(centre), 70u) << std::hex << centre;
    EXPECT_LT(dvp::DvGreen(centre), 60u) << std::hex << centre;
    EXPECT_EQ(page->Pixel(3, 3), kWhite);
    // The screen's background comes back after printing.
    EXPECT_EQ(s.gl.backColor, kBlack);
}

// A picture that could not be drawn is no page: the print says why and
// puts nothing on the paper, whatever kept the model off the picture. A
// face that fills the picture is a picture.
TEST_F(PrintTest, APictureThatCouldNotBeDrawnFailsWithItsReason) {
    // The fields also steer the loop: the name is compared to pick the branch for the shifted
    // model, and a null reason picks the filling face. Renaming a case therefore changes what it
    // runs.
    struct Case {
        const char* name;
        const char* reason; // a word of the reason given; null: it prints
    };
    for (const Case& c : {Case{"context current on another thread", "current"},
                          Case{"model beside the picture", "blank"},
                          Case{"one face filling the picture", nullptr}}) {
        SCOPED_TRACE(c.name);
        std::string pdf = (dir_ / "failed.pdf").string();
        std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreatePdf(pdf.c_str(), 100.0, 100.0, 90));
        ASSERT_TRUE(dc);
        s.gl.outputKind = 2;
        s.gl.savedView = s.gl.view;
        VcPoint3D centre = s.gl.view.BOXCENTER;
        s.gl.view.SetForPrinting(centre, dc->Width() / 2, dc->Height() / 2, 1.0, dc->Width(),
                                 dc->Height());
        s.gl.PrintBegin(dc.get());
        ASSERT_TRUE(s.gl.printRC);
        bool printed = true;
        if (std::string(c.name) == "model beside the picture") {
            // A shift of a hundred page widths puts the whole model outside the picture.
            s.gl.view.Translate(100 * dc->Width(), 0);
            printed = s.gl.Print(dc.get(), 0);
        } else if (!c.reason) {
            // The face now covers the bitmap in a nearly even colour, which must not be mistaken
            // for a blank picture.
            s.gl.view.SCALE *= 0.01;
            printed = s.gl.Print(dc.get(), 0);
        } else {
            // A handshake between two threads: the holder makes the context current and sets 1,
            // this thread prints meanwhile and then sets 2, and the holder lets go. Without the
            // first wait the print could run before the context was taken.
            std::atomic<int> step{0};
            std::thread holder([&] {
                s.gl.hglrc->MakeCurrent();
                step = 1;
                while (step != 2)
                    std::this_thread::yield();
                // Released on the thread that holds it, as a context cannot be taken away from
                // another thread; PrintEnd and the next case need it free.
                dvp::DvGLContext::Release();
            });
            while (step != 1)
                std::this_thread::yield();
            printed = s.gl.Print(dc.get(), 0);
            step = 2;
            holder.join();
        }
        s.gl.PrintEnd();
        s.gl.view = s.gl.savedView;
        s.gl.outputKind = 1;
        EXPECT_EQ(dc->EndDoc(), 0);
        dc.reset();
        ASSERT_TRUE(dvtest::PdfPageToPng(pdf, (dir_ / "failed").string(), 30));
        std::unique_ptr<dvp::DvImage> page(
            dvp::DvImage::LoadPng((dir_ / "failed.png").string().c_str()));
        ASSERT_TRUE(page);
        const dvp::DvColorRef middle = page->Pixel(page->Width() / 2, page->Height() / 2);
        if (!c.reason) {
            EXPECT_TRUE(printed) << (s.gl.printProblem ? s.gl.printProblem : "");
            EXPECT_GT(dvp::DvRed(middle), 70u) << std::hex << middle;
            continue;
        }
        EXPECT_FALSE(printed);
        // Checked with ASSERT because the next line builds a string from the pointer, which must
        // not be null.
        ASSERT_TRUE(s.gl.printProblem);
        EXPECT_NE(std::string(s.gl.printProblem).find(c.reason), std::string::npos)
            << s.gl.printProblem;
        EXPECT_EQ(middle, kWhite) << "a failed picture went on the paper";
    }
}

// The markup of a shaded model is drawn on the page with the model, not on
// the screen's picture; with option 1 it stays in the bitmap with it.
TEST_F(PrintTest, MarkupReachesThePrintTarget) {
    constexpr uint32_t kGreen = 0x00FF00;
    auto* file = new VcMarkupFile;
    file->shown = 1;
    file->document = s.doc;
    auto* layer = new VcMarkupLayer;
    // Lies at y 70, above the square's upper edge at 60, so its green does not mix with the shaded
    // red.
    auto* mark = new kd::Line(0, 70, 100, 70, kGreen);
    mark->attrib.width = 3.0;
    layer->AddEntity(mark);
    file->AddLayer(layer);
    s.model.markup->AddTail(file);
    s.gl.markupMode = 1;
    auto greenPixels = [](const dvp::DvImage& image) {
        int n = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                const dvp::DvColorRef c = image.Pixel(x, y);
                // White has high red and blue and the shaded square has little green, so neither
                // is counted, while the limits still leave room for blended edges of the line.
                n += dvp::DvGreen(c) > 150 && dvp::DvRed(c) < 120 && dvp::DvBlue(c) < 120;
            }
        return n;
    };

    // The screen draw in SetUp came before the mark existed, but the count is still compared with
    // its value just before printing and not with zero.
    const int drawsBefore = mark->draws;
    std::unique_ptr<dvp::DvImage> page = PrintPage(0);
    ASSERT_TRUE(page);
    EXPECT_GT(mark->draws, drawsBefore);
    EXPECT_GT(greenPixels(*page), 10) << "the markup is missing from the page";

    std::string pdf = (dir_ / "bitmap.pdf").string();
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreatePdf(pdf.c_str(), 100.0, 100.0, 90));
    ASSERT_TRUE(dc);
    s.gl.PrintBegin(dc.get());
    ASSERT_TRUE(s.gl.dibBitmap);
    s.gl.Print(dc.get(), 1);
    // The bitmap has to be read before PrintEnd, which discards it.
    EXPECT_GT(greenPixels(*s.gl.dibBitmap), 10) << "the markup is missing from the bitmap";
    s.gl.PrintEnd();
}

TEST_F(PrintTest, OptionOneLeavesThePictureInTheBitmap) {
    std::string pdf = (dir_ / "keep.pdf").string();
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreatePdf(pdf.c_str(), 100.0, 100.0, 90));
    ASSERT_TRUE(dc);
    s.gl.PrintBegin(dc.get()); // on the screen: the bitmap has the window's size
    ASSERT_TRUE(s.gl.dibBitmap);
    EXPECT_EQ(s.gl.dibBitmap->Width(), 300);
    dvp::DvDC* own = s.gl.GetHDC();
    s.gl.Print(dc.get(), 1);
    EXPECT_EQ(s.gl.GetHDC(), own);
    // The view has not been changed for a page and the bitmap has the window's size, so the
    // scene's device coordinates also hold in the bitmap.
    VcPoint2D d = s.Device(50, 40);
    dvp::DvColorRef c = s.gl.dibBitmap->Pixel(int(d.x), int(d.y));
    EXPECT_GT(dvp::DvRed(c), 70u) << std::hex << c;
    s.gl.PrintEnd();
    EXPECT_EQ(s.gl.dibBitmap, nullptr);
    // Outlines print directly: no bitmap is made.
    s.gl.renderMode = 1;
    s.gl.PrintBegin(dc.get());
    EXPECT_EQ(s.gl.memDC, nullptr);
}

// Outlines go to paper through GDI, whatever the screen uses.
TEST_F(PrintTest, OutlinesPrintByGdiAndTheScreenKeepsOpenGL) {
    std::string pdf = (dir_ / "gdi.pdf").string();
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreatePdf(pdf.c_str(), 150.0, 100.0, 150));
    ASSERT_TRUE(dc);
    s.Add(new kd::Line(0, 37.5, 100, 37.5, kRed)); // through the page's centre
    s.gl.renderMode = 1;
    s.gl.savedView = s.gl.view;
    s.gl.outputKind = 2;
    s.gl.view.SetForPrinting(s.gl.view.BOXCENTER, dc->Width() / 2, dc->Height() / 2, 1.0,
                             dc->Width(), dc->Height());
    s.gl.SetHDC(dc.get());
    // Draws straight onto the page set by SetHDC, without PrintBegin and its bitmap. The check
    // after it makes sure that printing by GDI did not change the screen's own display type.
    s.gl.Zoom(1000, 1);
    EXPECT_EQ(s.gl.displayType, 1);
    // The context lets go of the page before the page's device context is destroyed below.
    s.gl.SetHDC(nullptr);
    s.gl.view = s.gl.savedView;
    s.gl.outputKind = 1;
    ASSERT_EQ(dc->EndDoc(), 0);
    dc.reset();
    // At the printing resolution, so the one-dot line stays a whole pixel.
    ASSERT_TRUE(dvtest::PdfPageToPng(pdf, (dir_ / "gdi").string(), 150));
    std::unique_ptr<dvp::DvImage> page(dvp::DvImage::LoadPng((dir_ / "gdi.png").string().c_str()));
    ASSERT_TRUE(page);
    // The red line across the middle of a white page.
    int red = 0;
    const int y = page->Height() / 2;
    // Seven rows are searched, because rounding in the print and in the rendering can move a
    // one-dot line off the exact middle row.
    for (int dy = -3; dy <= 3; ++dy)
        red += kd::Scene::Like(page->Pixel(page->Width() / 2, y + dy), kRed, 80);
    EXPECT_GT(red, 0);
    EXPECT_EQ(page->Pixel(3, 3), kWhite);
}

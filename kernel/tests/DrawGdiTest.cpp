// The GDI back end: device-space clipping, the pen and brush caches, and the
// primitives whose GDI form has rules of its own.
#include <gtest/gtest.h>

#include "dvtestkit/DrawScene.h"

namespace {

// Checks the GDI drawing path at three levels: the clipping arithmetic on plain coordinates, the
// choice of pen and brush, and the pixels that drawing calls leave in a scene's image. The
// clipping tests need only a sized VcGL. The pen tests attach a device context, request a pen and
// read back what is selected there. The drawing tests run the scene's Draw first, then call
// primitives directly and probe the result. Colours hold red in the low byte, so 0x0000FF is red
// and 0xFFFF00 is cyan.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;

// A 100 x 80 window: the clipping window runs from -1 to 101 and -1 to 81.
class Clip : public ::testing::Test {
protected:
    void SetUp() override { gl.ReSize(100, 80); }
    VcGL gl;
};

void ExpectSegment(const VS_LINE& l, double x0, double y0, double x1, double y1) {
    EXPECT_NEAR(l.start.x, x0, 1e-9);
    EXPECT_NEAR(l.start.y, y0, 1e-9);
    EXPECT_NEAR(l.end.x, x1, 1e-9);
    EXPECT_NEAR(l.end.y, y1, 1e-9);
}

} // namespace

TEST_F(Clip, LinesCrossingEveryEdgeAreCutAtTheWidenedWindow) {
    struct Row {
        const char* what;
        VcPoint2D a, b;
        double x0, y0, x1, y1;
    };
    const Row rows[] = {
        {"left", {-50, 40}, {50, 40}, -1, 40, 50, 40},
        {"right", {50, 40}, {150, 40}, 50, 40, 101, 40},
        {"top", {30, -20}, {30, 20}, 30, -1, 30, 20},
        {"bottom", {30, 60}, {30, 200}, 30, 60, 30, 81},
        {"through", {-99, 40}, {201, 40}, -1, 40, 101, 40},
        {"diagonal", {-11, -11}, {111, 111}, -1, -1, 81, 81},
        {"inside", {10, 10}, {20, 30}, 10, 10, 20, 30},
        {"reversed", {150, 40}, {50, 40}, 101, 40, 50, 40},
    };
    for (const Row& r : rows) {
        // ClipRectangle gets copies, so the Clipping call below still sees the uncut ends.
        VcPoint2D a = r.a, b = r.b;
        VS_LINE out;
        // The two calls report in opposite senses: ClipRectangle returns 0 for a segment it keeps,
        // while Clipping returns 1 for one to draw.
        ASSERT_EQ(gl.ClipRectangle(&a, &b, &out), 0) << r.what;
        ExpectSegment(out, r.x0, r.y0, r.x1, r.y1);
        EXPECT_EQ(gl.Clipping(r.a, r.b, 0), 1) << r.what;
    }
}

TEST_F(Clip, SegmentsOutsideAreRejected) {
    // The row from (-50, 60) to (20, 130) is the hard one: no single edge has both of its ends
    // outside. It follows y = x + 110, so at x = -1 it is already at y = 109, past 81, and misses
    // the corner.
    const VcPoint2D rows[][2] = {{{-50, 10}, {-2, 70}},  {{102, 0}, {300, 80}},
                                 {{0, -5}, {100, -30}},  {{0, 82}, {100, 90}},
                                 {{-50, 60}, {20, 130}}, {{120, -30}, {90, -80}}};
    for (const auto& r : rows) {
        VcPoint2D a = r[0], b = r[1];
        VS_LINE out;
        // A non-zero start makes the check below prove that the rejecting call wrote to the
        // output.
        out.start.Set(7, 7);
        EXPECT_EQ(gl.ClipRectangle(&a, &b, &out), 1);
        ExpectSegment(out, 0, 0, 0, 0); // zeroed
    }
}

TEST_F(Clip, QuickTestsAndTheLineTest) {
    // Both ends beyond one corner: rejected without the line test.
    EXPECT_EQ(gl.Clipping({200, 200}, {300, 100}, 0), 0);
    EXPECT_EQ(gl.Clipping({-5, -5}, {-10, -10}, 1), 0);
    // Undecided by the quick tests: the flag says whether to look closer.
    VcPoint2D a(-10, 300), b(300, 400); // beside the window, missing it
    EXPECT_EQ(gl.LineClipping(a, b), 0);
    EXPECT_EQ(gl.Clipping(a, b, 0), 0);
    // With the flag at 1 an undecided segment is reported as drawable without the closer look, so
    // this 1 does not mean that the segment meets the window. With 0 the answer is the line
    // test's.
    EXPECT_EQ(gl.Clipping(a, b, 1), 1);
    EXPECT_EQ(gl.LineClipping({-10, -10}, {200, 100}), 1);
    // t0 and t1 bound the part of the segment still inside, and each call may narrow them, so the
    // order matters. A return of 1 rejects: a zero first argument means parallel to the edge, and
    // -1 puts it outside. Next, -1 / -2 = 0.5 raises t0. The last call would leave at 0.25, before
    // that entry.
    double t0 = 0, t1 = 1;
    EXPECT_EQ(gl.TestClipping(0, -1, &t0, &t1), 1);
    EXPECT_EQ(gl.TestClipping(-2, -1, &t0, &t1), 0);
    EXPECT_DOUBLE_EQ(t0, 0.5);
    EXPECT_EQ(gl.TestClipping(2, 0.5, &t0, &t1), 1); // r = 0.25 < t0
}

TEST(GdiPens, ASecondPenOfTheSameKeyMakesNoObject) {
    // The 2 selects the GDI back end; 1 is OpenGL.
    kd::Scene s(2);
    s.gl.SetHDC(s.dc.get());
    s.gl.SettingPen(0, 1, kRed);
    dvp::DvPen* first = s.gl.pen;
    ASSERT_TRUE(first);
    EXPECT_EQ(s.dc->GetPen(), first);
    // The counter belongs to the class, not to this scene, so only differences between readings
    // mean anything.
    const auto made = dvp::DvGdiObject::CreatedCount();
    s.gl.SettingPen(0, 1, kRed);
    EXPECT_EQ(dvp::DvGdiObject::CreatedCount(), made);
    EXPECT_EQ(s.gl.pen, first);
    s.gl.SettingPen(0, 2, kRed);
    EXPECT_EQ(dvp::DvGdiObject::CreatedCount(), made + 1);
    EXPECT_EQ(s.dc->GetPen()->width, 2);

    s.gl.SettingBrush(kRed);
    const auto brushes = dvp::DvGdiObject::CreatedCount();
    s.gl.SettingBrush(kRed);
    EXPECT_EQ(dvp::DvGdiObject::CreatedCount(), brushes);
    EXPECT_EQ(s.dc->GetBrush()->color, kRed);
}

TEST(GdiPens, LineTypesAndGeometricPens) {
    kd::Scene s(2);
    s.gl.SetHDC(s.dc.get());
    s.gl.SettingPen(3, 1, kRed);
    EXPECT_EQ(s.dc->GetPen()->style, dvp::DV_PS_DASHDOT);
    s.gl.SettingPen(101, 5, kRed);
    EXPECT_TRUE(s.dc->GetPen()->geometric);
    EXPECT_EQ(s.dc->GetPen()->cap, dvp::DvEndCap::Round);
    s.gl.SettingPen(102, 5, kRed);
    EXPECT_EQ(s.dc->GetPen()->cap, dvp::DvEndCap::Square);
    EXPECT_EQ(s.gl.GetOpenglLT(1), 0x0F0F);
    EXPECT_EQ(s.gl.GetOpenglLT(4), 0x57FF);
    EXPECT_EQ(s.gl.GetOpenglLT(101), 0xFFFF);
}

TEST(GdiPens, TheHighlightLockKeepsThePen) {
    kd::Scene s(2);
    s.gl.SetHDC(s.dc.get());
    s.gl.SettingHighLightPen();
    s.gl.highlightLock = 1;
    // The highlight pen is already selected when the lock goes on. Requests with and without the
    // fourth argument must then leave both its colour and its width alone.
    s.gl.SettingPen(0, 3, kRed);
    s.gl.SettingPen(0, 3, kRed, 0.5f);
    EXPECT_EQ(s.dc->GetPen()->color, 0x00FFFFu);
    EXPECT_EQ(s.dc->GetPen()->width, 1);
}

TEST(GdiPens, PenColourRules) {
    struct Row {
        const char* what;
        short output;
        short blackWhite;
        short printBlack;
        uint32_t back;
        uint32_t colour;
        uint32_t expected;
    };
    // Colour 101 stands for the background rather than a colour of its own, and it is resolved
    // before white-pen mode applies. Output 1 is the screen; 2 and 3 count as paper. White turns
    // black on paper even with printBlack off.
    const Row rows[] = {
        {"background pen on the screen", 1, 2, 0, 0x112233, 101, 0x112233},
        {"background pen on paper", 2, 2, 0, 0x112233, 101, kWhite},
        {"background pen in white-pen mode", 1, 0, 0, 0x112233, 101, 0x112233},
        {"white-pen mode", 1, 0, 0, 0x112233, kRed, kWhite},
        {"white on paper prints black", 2, 2, 0, 0x112233, kWhite, 0},
        {"print black on paper", 3, 2, 1, 0x112233, kRed, 0},
        {"print black on the screen", 1, 2, 1, 0x112233, kRed, kRed},
        {"the background colour in a 2D drawing", 1, 2, 0, 0x112233, 0x112233, 0},
    };
    for (const Row& r : rows) {
        kd::Scene s(2);
        s.gl.SetHDC(s.dc.get());
        s.gl.outputKind = r.output;
        s.gl.backColor = r.back;
        // These globals are shared by all scenes, so each row sets both, and does so before
        // SettingPen, which works out the final colour.
        vgGVariable.blackWhite = r.blackWhite;
        vgGVariable.printBlack = r.printBlack;
        s.gl.SettingPen(0, 1, r.colour);
        EXPECT_EQ(s.dc->GetPen()->color, r.expected) << r.what;
    }
}

TEST(GdiPens, TheDocumentsOverrideColourWins) {
    kd::Scene s(2);
    s.gl.SetHDC(s.dc.get());
    s.doc->colorOverride = 1;
    s.doc->overrideColor = 0x00FF00;
    s.gl.curFile = s.doc;
    s.gl.SettingPen(0, 1, kRed);
    EXPECT_EQ(s.dc->GetPen()->color, 0x00FF00u);
    s.gl.SettingBrush(kRed);
    EXPECT_EQ(s.dc->GetBrush()->color, 0x00FF00u);
    // Leaves gl with no pointer to the document when the scene is torn down.
    s.gl.curFile = nullptr;
}

TEST(GdiPens, PrintPenWidthsComeFromThePenTable) {
    kd::Scene s(2);
    s.gl.SetHDC(s.dc.get());
    s.gl.outputKind = 2;
    vgGVariable.printPensOn = 1;
    // The mask keeps the index into the pen width table within 0 to 255.
    const int id = GetColorID(kRed) & 0xFF;
    const double keptWidth = vgGVariable.printPenWidth[id];
    const double keptPixels = vgGVariable.printerPixelsPerMM;
    vgGVariable.printPenWidth[id] = 0.35;
    vgGVariable.printerPixelsPerMM = 11.8;
    s.gl.SettingPen(0, 1, kRed);
    // The product is 4.13, which gives 4 whole pixels. An EXPECT lets the test run on after a
    // failure and restore the globals below; an ASSERT would return before that.
    EXPECT_EQ(s.dc->GetPen()->width, 4); // 0.35 mm at 11.8 pixels per mm
    vgGVariable.printPenWidth[id] = keptWidth;
    vgGVariable.printerPixelsPerMM = keptPixels;
}

// An entity width from a file may be anything: the pen it gives stays within
// what a device can draw, and one that is not a number draws one pixel wide.
TEST(GdiPens, WidthsBeyondAnyDeviceAreHeld) {
    kd::Scene s(2);
    s.gl.SetHDC(s.dc.get());
    VcEntity e(311);
    // Widths are held to 10000 in either direction with the sign kept. NaN needs a row of its own
    // because every ordered comparison with it is false, so range checks alone may not catch it.
    const struct {
        double width;
        int pen;
    } rows[] = {{1e300, 10000}, {-1e300, -10000}, {NAN, 1}, {INFINITY, 10000}};
    for (const auto& r : rows) {
        e.attrib.width = r.width;
        // No real colour equals -1, so a row cannot match the pen left by the row before.
        s.gl.penColor = -1;
        s.doc->SettingPen(&s.gl, &e);
        EXPECT_EQ(s.gl.penWidth, r.pen) << r.width;
    }
}

TEST(GdiDraw, SegmentsOutsideTheWindowDrawNothing) {
    kd::Scene s(2);
    s.gl.SetHDC(s.dc.get());
    s.Draw();
    const int before = s.Count(kRed, 0);
    s.gl.SettingPen(0, 1, kRed);
    VcPoint2D a(-500, -500), b(-400, 300); // left of the window
    s.gl.DrawLine(a, b);
    VcPoint2D c(-500, 40), d(500, 40); // across it: cut at the window
    s.gl.DrawLine(c, d);
    // A level line one pixel thick lights one pixel per column, so 200 is the second segment alone
    // and the first added nothing.
    EXPECT_EQ(s.Count(kRed, 0) - before, 200);
}

TEST(GdiDraw, PolylinesAndPenUpPoints) {
    kd::Scene s(2);
    s.Draw();
    s.gl.SettingPen(0, 1, kRed);
    // The third value tells whether the pen is down on the way to that point: 0 at (60, 40) moves
    // there without drawing.
    VS_FLOAT_PNT pts[4] = {{10, 40, 1}, {40, 40, 1}, {60, 40, 0}, {90, 40, 1}};
    EXPECT_EQ(s.gl.DrawFloatPolyline(pts, 1), 1);
    EXPECT_EQ(s.gl.DrawFloatPolyline(pts, 4), 0);
    EXPECT_TRUE(s.Near(25, 40, kRed, 1, 0));
    EXPECT_FALSE(s.Near(50, 40, kRed, 1, 0)); // the gap before the pen-up point
    EXPECT_TRUE(s.Near(75, 40, kRed, 1, 0));

    VcPoint2D one[1] = {{0, 0}};
    VS_POLYLINE shortLine{1, one};
    EXPECT_EQ(s.gl.DrawPolyline(&shortLine, 0), 1);
    VcPoint2D strip[4] = {{10, 10}, {50, 10}, {10, 30}, {50, 30}};
    VS_POLYLINE filled{4, strip};
    EXPECT_EQ(s.gl.DrawPolyline(&filled, 1), 0);
    // The first triangle is (10, 10), (50, 10), (10, 30). The probe lies a quarter of the way
    // along each leg, and 0.25 + 0.25 is below 1, so it is inside.
    EXPECT_EQ(s.At(20, 15), kRed); // inside the first triangle of the strip
}

TEST(GdiDraw, ArcsDotsAndChords) {
    kd::Scene s(2);
    s.Draw();
    s.gl.SettingPen(0, 1, kRed);
    VcPoint2D lo(40, 30), hi(60, 50), p(50.001, 40.001);
    // Equal start and end pixels with the dot check: one pixel.
    const int before = s.Count(kRed, 0);
    // GDI takes equal start and end points as a request for the whole ellipse, so without the dot
    // check a tiny arc could come out as a full circle.
    s.gl.DrawArc(lo, hi, p, p, 0, 1);
    EXPECT_EQ(s.Count(kRed, 0) - before, 1);
    // A filled half disc.
    VcPoint2D right(60, 40), left(40, 40);
    // The arc runs counter-clockwise from right to left, over the top. Swapping the two points
    // would fill the lower half instead.
    s.gl.DrawArc(lo, hi, right, left, 1, 0);
    EXPECT_EQ(s.At(50, 45), kRed);
    EXPECT_NE(s.At(50, 35), kRed);
    // OpenGL has no such arc.
    s.gl.displayType = 1;
    EXPECT_EQ(s.gl.DrawArc(lo, hi, right, left, 0, 0), 1);
}

TEST(GdiDraw, TextNeedsCharactersAndBoxesItsMarkupLabel) {
    kd::Scene s(2);
    // Set before Draw, which paints the background. On grey, neither the yellow of the box nor the
    // black of the letters can be matched by the background itself.
    s.gl.backColor = 0x808080;
    s.Draw();
    dvp::DvLogFont font;
    font.lfHeight = -14;
    VcPoint3D at(50, 40, 0);
    // A count of 0 or a null string is refused with 1; 0 means the text was drawn.
    EXPECT_EQ(s.gl.DrawTTFText(&font, &at, const_cast<char*>("A"), 0, 0), 1);
    EXPECT_EQ(s.gl.DrawTTFText(&font, &at, nullptr, 3, 0), 1);
    EXPECT_EQ(s.gl.DrawTTFText(&font, &at, const_cast<char*>("MARK"), 4, 1), 0);
    // A light yellow box centred on the point, black letters inside.
    EXPECT_TRUE(s.Near(50, 40, 0x80FFFF, 12, 0));
    EXPECT_TRUE(s.Near(50, 40, 0, 8, 20));
}

TEST(GdiDraw, PolygonsPointsAndTheViewBox) {
    kd::Scene s(2);
    s.Draw();
    s.gl.SettingPen(0, 1, kRed);
    VcPoint3D tri[3] = {{10, 10, 0}, {40, 10, 0}, {10, 40, 0}};
    VS_3DPOLYLINE poly{3, tri};
    s.gl.Draw3DPolygon(poly, 1);
    EXPECT_EQ(s.At(15, 15), kRed);
    VcPoint2D p(70, 60);
    s.gl.DrawPoint(p);
    // The point comes out cyan although the selected pen is red, so DrawPoint does not use the
    // pen's colour.
    EXPECT_EQ(s.At(70, 60), 0xFFFF00u);
    s.gl.DrawMinMaxBox();
    // The magenta sides at x = 0 and x = 100 show that the box was drawn with a different pen,
    // which makes the restored pen below worth checking.
    EXPECT_TRUE(s.Near(0, 30, 0xFF00FF, 1, 0));
    EXPECT_TRUE(s.Near(100, 30, 0xFF00FF, 1, 0));
    EXPECT_EQ(s.dc->GetPen(), s.gl.pen); // the pen before the box is back
}

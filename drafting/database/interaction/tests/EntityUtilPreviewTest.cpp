// The previews: hatch pattern lines at a fifth of the width apart,
// the frame along the edge, patterns the preview cannot show, and the
// sample text fitted and centred in its window.
#include <cmath>
#include <vector>

#include "PnDisplayFixture.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnObList.h"
#include "pnstore/PnPreview.h"
#include "pnstore/PnVectorFont.h"

namespace {

using pntest::Picture;

// A pattern of n lines at the angle, spacing dy, each with the dashes.
std::unique_ptr<PnDbHatchPatternTableRecord> Pattern(int n, double angle, double dy,
                                                     const std::vector<double>& dashes) {
    auto* angles = new double[n];
    auto* origins = new PnGePoint[n];
    auto* dx = new double[n];
    auto* dys = new double[n];
    auto** lists = new PnArrayTemplate<double>*[n];
    for (int i = 0; i < n; ++i) {
        angles[i] = angle;
        origins[i] = PnGePoint(0.1 * i, 0, 0);
        dx[i] = 0;
        dys[i] = dy;
        lists[i] = new PnArrayTemplate<double>;
        for (double d : dashes)
            lists[i]->Add(d);
    }
    return std::make_unique<PnDbHatchPatternTableRecord>(nullptr, "P", n, angles, origins, dx, dys,
                                                         lists);
}

// Ink runs along a row of the picture.
int Runs(const Picture& pic, int y) {
    int runs = 0;
    for (int x = 0; x < pic.image.Width(); ++x)
        if (pic.Ink(x, y) && (x == 0 || !pic.Ink(x - 1, y)))
            ++runs;
    return runs;
}

class Preview : public pntest::DisplayTest {};

TEST_F(Preview, LinesAFifthOfTheWidthApartAndTheFrame) {
    const auto pattern = Pattern(1, 45, 3.0, {});
    Picture pic(200, 100);
    GfDrawHatchPattern(pattern.get(), pic.dc, 0, 0, 7, 4, 200, 100);
    ASSERT_GT(pic.InkCount(), 200);
    // Lines 40 pixels apart at 45 degrees cross a row every 56.6 pixels.
    for (int y : {20, 50, 80}) {
        EXPECT_GE(Runs(pic, y), 3) << y;
        EXPECT_LE(Runs(pic, y), 4) << y;
    }
    EXPECT_FALSE(pic.Ink(1, 50) && pic.Ink(1, 10) && pic.Ink(1, 90));
    Picture framed(200, 100);
    GfDrawHatchPattern(pattern.get(), framed.dc, 0, 1, 7, 4, 200, 100);
    for (int y = 5; y < 95; y += 10)
        EXPECT_TRUE(framed.Ink(1, y) && framed.Ink(198, y)) << y;
}

TEST_F(Preview, DashedAndLargePatternsAndNothingToShow) {
    // More pattern lines and dashes than the old fixed tables held.
    std::vector<double> dashes;
    for (int i = 0; i < 30; ++i)
        dashes.push_back(i % 2 ? -0.5 : 1.0);
    const auto large = Pattern(150, 0, 3.0, dashes);
    Picture pic(200, 100);
    GfDrawHatchPattern(large.get(), pic.dc, 0, 0, 7, 1, 200, 100);
    EXPECT_GT(pic.InkCount(), 100);
    // Dashed lines leave gaps a solid one does not.
    const auto solid = Pattern(1, 0, 3.0, {});
    const auto dashed = Pattern(1, 0, 3.0, {2.0, -2.0});
    Picture a(200, 100), b(200, 100);
    GfDrawHatchPattern(solid.get(), a.dc, 0, 0, 7, 1, 200, 100);
    GfDrawHatchPattern(dashed.get(), b.dc, 0, 0, 7, 1, 200, 100);
    EXPECT_GT(a.InkCount(), 0);
    EXPECT_LT(b.InkCount(), a.InkCount() * 3 / 4);
    EXPECT_GT(b.InkCount(), a.InkCount() / 4);
    // No pattern, no spacing, no size: nothing drawn.
    const auto flat = Pattern(1, 0, 0.0, {});
    Picture none(200, 100);
    GfDrawHatchPattern(nullptr, none.dc, 0, 1, 7, 4, 200, 100);
    GfDrawHatchPattern(flat.get(), none.dc, 0, 1, 7, 4, 200, 100);
    GfDrawHatchPattern(solid.get(), none.dc, 0, 1, 7, 4, 0, 100);
    EXPECT_EQ(none.InkCount(), 0);
}

// A window over a picture.
class Window : public PnPreviewWindow {
public:
    Window(int w, int h) : pic(w, h) {}
    bool IsWindow() const override { return alive; }
    void ClientSize(int& w, int& h) const override {
        w = pic.image.Width();
        h = pic.image.Height();
    }
    void Repaint() override { ++repainted; }
    dvp::DvDC* GetDC() override { return pic.dc; }
    void ReleaseDC(dvp::DvDC*) override { ++released; }
    Picture pic;
    bool alive = true;
    int repainted = 0;
    int released = 0;
};

TEST_F(Preview, TheWindowFormPaintsTheWindowFirst) {
    const auto pattern = Pattern(1, 45, 3.0, {});
    Window wnd(200, 100);
    GfDrawHatchPattern(pattern.get(), &wnd, 0, 0, 7, 1);
    EXPECT_EQ(wnd.repainted, 1);
    EXPECT_EQ(wnd.released, 1);
    EXPECT_GT(wnd.pic.InkCount(), 200);
    Window gone(200, 100);
    gone.alive = false;
    GfDrawHatchPattern(pattern.get(), &gone, 0, 0, 7, 1);
    GfDrawHatchPattern(pattern.get(), static_cast<PnPreviewWindow*>(nullptr), 0, 0, 7, 1);
    EXPECT_EQ(gone.pic.InkCount(), 0);
}

TEST_F(Preview, SampleTextFitsAndIsCentred) {
    const struct {
        const char* text;
        int w, h;
        double size;
    } sizes[] = {{"ABCDEFGHIJ", 400, 100, 40},
                 {"AB\nCD", 400, 100, 50},
                 {"", 30, 20, 20},
                 {"A\n\nLONGER", 70, 90, 11}};
    for (const auto& c : sizes)
        EXPECT_EQ(GfSampleTextSize(c.text, c.w, c.h, 1.0), c.size) << c.text;
    GfEnterVectorFont("fastV.vf", 0);
    GfEnterVectorFont("KORdansun.vf", 1);
    Window wnd(400, 100);
    GfDrawTextOnWnd(&wnd, const_cast<char*>("ABCDE"), "fastV.vf", "KORdansun.vf", 7, 0);
    // Ink: what differs from the background the sample filled in.
    const std::uint32_t bk = wnd.pic.image.Pixel(0, 0) & 0xFFFFFFu;
    int x0 = 400, x1 = -1, y0 = 100, y1 = -1, ink = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x)
            if ((wnd.pic.image.Pixel(x, y) & 0xFFFFFFu) != bk) {
                ++ink;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    ASSERT_GT(ink, 100);
    EXPECT_EQ(bk, gpDbSystem->Color(0) & 0xFFFFFFu);
    EXPECT_NEAR((x0 + x1) / 2.0, 200, 20);
    EXPECT_NEAR((y0 + y1) / 2.0, 50, 15);
    EXPECT_LE(y1 - y0, 82);
    Window none(100, 50);
    GfDrawTextOnWnd(&none, nullptr, "fastV.vf", "KORdansun.vf", 7, 0);
    EXPECT_EQ(none.pic.InkCount(), 0);
    EXPECT_EQ(none.released, 0);
}

// A definition shown on black fitted to the window: its line spans the
// widened box, its base point is marked, and the definition keeps the
// preview's attribute.
TEST_F(Preview, SymbolDefinitionsAreFittedOnBlackWithTheirBasePoint) {
    PnObList list;
    list.AddTail(new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, PnGePoint(10, 10, 0),
                              PnGePoint(30, 10, 0)));
    PnDbSymDefTableRecord def(nullptr, "VALVE", PnGePoint(), std::string(), &list);
    list.RemoveAll();
    Window wnd(200, 100);
    GfDrawSymDefOnWnd(&def, &wnd, 0.1, 0, 7, 1);
    EXPECT_EQ(wnd.repainted, 1);
    EXPECT_EQ(wnd.released, 1);
    const auto at = [&](int x, int y) { return wnd.pic.image.Pixel(x, y) & 0xFFFFFFu; };
    EXPECT_EQ(at(199, 0), 0u);
    // The box (0, 0)-(30, 10) widened by a tenth: the line's row and ends.
    int x0 = 200, x1 = -1, y = -1;
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 200; ++c)
            if (at(c, r) != 0 && c > 40) {
                x0 = std::min(x0, c);
                x1 = std::max(x1, c);
                y = r;
            }
    ASSERT_GE(x1, 0);
    EXPECT_LT(y, 40) << "the line lies in the upper part";
    // 36 units of width over 200 pixels: the 20-unit line is 111 pixels.
    EXPECT_NEAR(x1 - x0, 200.0 * 20.0 / 36.0, 4);
    // The base point's mark near the lower left corner of the box.
    bool mark = false;
    for (int r = 60; r < 100; ++r)
        for (int c = 0; c < 60; ++c)
            mark = mark || at(c, r) != 0;
    EXPECT_TRUE(mark);
    PsAttrib a;
    def.GetAttrib(a);
    EXPECT_EQ(a.color, 0);
    // No definition: black only; a gone window: nothing.
    Window blank(50, 50);
    GfDrawSymDefOnWnd(nullptr, &blank, 0.1, 1, 7, 2);
    EXPECT_EQ(blank.pic.image.Pixel(25, 25) & 0xFFFFFFu, 0u);
    Window gone(50, 50);
    gone.alive = false;
    GfDrawSymDefOnWnd(&def, &gone, 0.1, 1, 7, 2);
    EXPECT_EQ(gone.released, 0);
}

} // namespace

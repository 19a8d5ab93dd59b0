// Printing the 3D view to PDF: poppler's pdftoppm draws the page, which
// shows what the view renders off screen for the same page; the view is
// left as it was; a page OpenGL cannot render is reported, not printed.
#include <filesystem>
#include <memory>
#include <string>

#include "View3DFixture.h"
#include "dvtestkit/PeerProgram.h"

namespace {

using pntest::InkMask;
using P = PnGePoint;

class Print3D : public pntest::View3DTest {};

TEST(Print3DBitmap, ThePageProportionsWithAThousandOnTheShorterSide) {
    struct Row {
        int w, h, bw, bh;
    } rows[] = {{4800, 6600, 1000, 1375}, {6600, 4800, 1375, 1000}, {500, 500, 1000, 1000}};
    for (const Row& r : rows) {
        int w = 0, h = 0;
        PnPrintOpenGL::BitmapSize(r.w, r.h, &w, &h);
        EXPECT_EQ(w, r.bw) << r.w << " x " << r.h;
        EXPECT_EQ(h, r.bh) << r.w << " x " << r.h;
    }
}

// The mask scaled to w x h by its nearest pixels.
InkMask Scaled(const InkMask& a, int w, int h) {
    InkMask m;
    m.w = w;
    m.h = h;
    m.on.assign(static_cast<std::size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.on[static_cast<std::size_t>(y * w + x)] =
                a.At(static_cast<int>((x + 0.5) * a.w / w), static_cast<int>((y + 0.5) * a.h / h));
    return m;
}

TEST_F(Print3D, ThePdfPageShowsTheView) {
    DV_NEED_PEER(dvtest::HavePeer("pdftoppm"), "pdftoppm");
    // A page of 80 x 60 mm at 150 dots an inch, about 472 x 354 pixels.
    constexpr int kDpi = 150;
    const std::string pdf = pntest::TempPath("view3d.pdf");
    std::unique_ptr<dvp::DvDC> page(dvp::DvDC::CreatePdf(pdf.c_str(), 80, 60, kDpi));
    ASSERT_TRUE(page);
    const int pw = page->Width(), ph = page->Height();
    int bw = 0, bh = 0;
    PnPrintOpenGL::BitmapSize(pw, ph, &bw, &bh);
    ASSERT_EQ(bh, 1000);
    if (!Open(bw, bh))
        return pntest::NoGL();
    view->SetDefaultView(7);
    view->ZoomFit();
    view->Rotate(30, -10);
    const PnWindowControl camera = view->m_windowControl;
    const int buffer = view->m_drawingBuffer;
    const P lo(0, 0, 0), hi(60, 70, 20);
    {
        PnPrintOpenGL printer(page.get());
        ASSERT_EQ(printer.BitmapWidth(), bw);
        ASSERT_EQ(printer.BitmapHeight(), bh);
        ASSERT_EQ(printer.Print(&model.model, view.get(), lo, hi), 1) << printer.Problem();
    }
    // The view is as it was.
    const PnWindowControl& now = view->m_windowControl;
    EXPECT_EQ(now.m_width, camera.m_width);
    EXPECT_EQ(now.m_viewSize, camera.m_viewSize);
    EXPECT_TRUE(now.m_eyePt == camera.m_eyePt && now.m_org == camera.m_org &&
                now.m_upVec == camera.m_upVec);
    EXPECT_TRUE(now.m_minMaxBox.m_maxPt == camera.m_minMaxBox.m_maxPt);
    EXPECT_EQ(view->m_drawingBuffer, buffer);
    EXPECT_EQ(view->m_showAxes, 1);
    page.reset();

    // The same page rendered on screen: the camera the print takes.
    view->InitPrint(lo, hi, bw, bh, -1.0, 0);
    Draw();
    const InkMask screen = Scaled(InkMask::Of(picture->image, false), pw, ph);
    ASSERT_GT(screen.Count(), pw * ph / 20);

    const std::string png = pntest::TempPath("view3d");
    const dvtest::PeerResult r =
        dvtest::RunPeer({"pdftoppm", "-r", std::to_string(kDpi), "-png", "-singlefile", pdf, png});
    ASSERT_TRUE(r.ran && r.status == 0);
    std::unique_ptr<dvp::DvImage> drawn(dvp::DvImage::LoadPng((png + ".png").c_str()));
    ASSERT_TRUE(drawn);
    const InkMask printed = Scaled(InkMask::Of(*drawn, false), pw, ph);
    EXPECT_GE(pntest::Overlap(screen, printed, 2), 0.97);
    std::error_code ec;
    std::filesystem::remove(pdf, ec);
    std::filesystem::remove(png + ".png", ec);
}

TEST_F(Print3D, APageOpenGLCannotRenderIsReportedNotPrinted) {
    if (!Open())
        return pntest::NoGL();
    // Without a printer: nothing to print on.
    {
        PnPrintOpenGL empty;
        EXPECT_EQ(empty.Print(&model.model, view.get(), P(0, 0, 0), P(60, 70, 20)), 0);
    }
    ASSERT_FALSE(model.messages.shown.empty());
    EXPECT_NE(model.messages.shown.back().find("nothing printed"), std::string::npos);
    // A strip of paper 2 mm wide and 4 m long needs a bitmap of 1000 by
    // about two million pixels: no off-screen picture takes it.
    const std::string pdf = pntest::TempPath("strip.pdf");
    std::unique_ptr<dvp::DvDC> page(dvp::DvDC::CreatePdf(pdf.c_str(), 2, 4000, 300));
    ASSERT_TRUE(page);
    const std::size_t shown = model.messages.shown.size();
    PnPrintOpenGL printer(page.get());
    EXPECT_FALSE(printer.Problem().empty());
    EXPECT_EQ(printer.Print(&model.model, view.get(), P(0, 0, 0), P(60, 70, 20)), 0);
    EXPECT_EQ(printer.Bitmap(), nullptr);
    ASSERT_EQ(model.messages.shown.size(), shown + 1);
    EXPECT_NE(model.messages.shown.back().find("OpenGL cannot render"), std::string::npos)
        << model.messages.shown.back();
    page.reset();
    std::error_code ec;
    std::filesystem::remove(pdf, ec);
}

} // namespace

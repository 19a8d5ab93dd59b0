// The print preview shows the pages its painter draws, drawn again when
// the paper turns; the print dialogs keep their answers to the user.
#include <gtest/gtest.h>

#include <memory>

#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPrinter.h"
#include "dvplatform/DvMessageBox.h"

#include "dvui/DvApp.h"
#include "dvui/DvPrint.h"
#include "UiTestSupport.h"

namespace {

// Page n holds a black bar n tenths of the page wide along its top.
void PaintBars(dvp::DvPrinter& printer, int pages) {
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreatePrinterDC(&printer));
    ASSERT_GT(dc->StartDoc("bars", nullptr), 0) << dc->JobError();
    dvp::DvBrush* black = dvp::DvCreateSolidBrush(0);
    for (int n = 1; n <= pages; ++n) {
        dc->StartPage();
        dc->FillRect(0, 0, dc->Width() * n / 10, dc->Height() / 10, black);
        dc->EndPage();
    }
    EXPECT_EQ(dc->EndDoc(), 0);
    dvp::DvDeleteObject(black);
}

// The width of the black run along the image's row, as a share of it.
double BarShare(const dvp::DvImage& page) {
    const int y = page.Height() / 20;
    int n = 0;
    for (int x = 0; x < page.Width(); ++x)
        n += dvp::DvRed(page.Pixel(x, y)) < 100;
    return double(n) / page.Width();
}

} // namespace

TEST(Print, ThePreviewShowsThePagesItsPainterDrawsAndDrawsThemAgainTurned) {
    dvp::DvPrinter printer;
    printer.SelectPdf();
    printer.SetPaper(210, 297);
    int painted = 0;
    bool seen = false;
    dvui::DvSetPrintPreviewHook([&](dvui::DvPreviewPages& pages) {
        seen = true;
        ASSERT_EQ(pages.PageCount(), 3);
        for (int i = 0; i < 3; ++i) {
            std::unique_ptr<dvp::DvImage> page = pages.RenderPage(i, 300);
            ASSERT_TRUE(page);
            EXPECT_NEAR(double(page->Height()) / page->Width(), 297.0 / 210.0, 0.02);
            EXPECT_NEAR(BarShare(*page), (i + 1) / 10.0, 0.02) << "page " << i + 1;
        }
        EXPECT_FALSE(pages.RenderPage(3, 300));
        const int before = painted;
        pages.SetLandscape(true);
        EXPECT_GT(painted, before) << "drawn again";
        EXPECT_TRUE(pages.Landscape());
        std::unique_ptr<dvp::DvImage> wide = pages.RenderPage(0, 300);
        ASSERT_TRUE(wide);
        EXPECT_NEAR(double(wide->Width()) / wide->Height(), 297.0 / 210.0, 0.02);
        pages.Close();
    });
    dvui::DvPrintPreview(nullptr, printer, [&](dvp::DvPrinter& preview) {
        EXPECT_TRUE(preview.IsPreview());
        ++painted;
        PaintBars(preview, 3);
    });
    dvui::DvSetPrintPreviewHook(nullptr);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(printer.IsPreview());

    // Nobody to close it: no preview at all.
    painted = 0;
    dvui::DvPrintPreview(nullptr, printer, [&](dvp::DvPrinter&) { ++painted; });
    EXPECT_EQ(painted, 0);
}

TEST(Print, WithoutAUserTheDialogsCancel) {
    dvp::DvPrinter printer;
    dvui::DvPrintDlgData data;
    EXPECT_EQ(dvui::DvPrintDialog(nullptr, printer, data, "x.pdf"), dvp::IDCANCEL);
    EXPECT_EQ(dvui::DvPageSetupDialog(nullptr, printer), dvp::IDCANCEL);
    dvui::DvSetPrintDialogHook([](dvp::DvPrinter& p, dvui::DvPrintDlgData& d) {
        p.SetOutputFile("chosen.pdf");
        d.flags |= dvui::PD_PAGENUMS;
        return dvp::IDOK;
    });
    EXPECT_EQ(dvui::DvPrintDialog(nullptr, printer, data, "x.pdf"), dvp::IDOK);
    EXPECT_EQ(printer.OutputFile(), "chosen.pdf");
    EXPECT_TRUE(data.flags & dvui::PD_PAGENUMS);
    dvui::DvSetPrintDialogHook(nullptr);
}

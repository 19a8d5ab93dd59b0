// Printing as users meet it: a drawing printed at a scale measures true on
// the paper; a print larger than a sheet takes the sheets it needs, each
// with its header, footer and overlays; the preview shows the pages the
// print gives; batch printing gives the same file; a job that fails or is
// cancelled leaves nothing under its name.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPrinter.h"
#include "dvplatform/DvMessageBox.h"

#include "corvane/VcFile.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcLine.h"

#include "dvui/DvPrint.h"
#include "ViewFixture.h"
#include "PrintTestSupport.h"
#include "dravelin_view/VcPrinter.h"
#include "dravelin_view/VcView.h"

namespace {

using at::fs::path;
using namespace pt;

// ---- the drawings ----

constexpr const char* kEmptyDrawing = "type 9\ngdi\n";
// A frame of 400 by 300 millimetres around the origin's quarter.
constexpr const char* kBigDrawing = "type 9\ngdi\nline 0 0 0 400 0 0\nline 0 0 0 0 300 0\n"
                                    "line 0 300 0 400 300 0\nline 400 0 0 400 300 0\n";

class Printing : public at::ViewFixture {
protected:
    // A drawing of flatwork entities: a 100 mm line along y = 0 and a circle
    // of 50 mm about (50, 60).
    VcView* MeasuredDrawing() {
        VcView* v = OpenView(kEmptyDrawing, "measure.igs");
        if (!v)
            return nullptr;
        auto* doc = static_cast<VcFile*>(v->model.files.GetHead());
        doc->AddEntity(new VcLine(VcPoint2D(0, 0), VcPoint2D(100, 0)));
        doc->AddEntity(new VcArc(VD_ARC_CIRCLE, VcPoint2D(50, 60), 25.0, 0.0, 360.0));
        doc->SetMBox();
        v->model.SetMBox();
        v->gl.view.InitData(v->model.mbox);
        return v;
    }
    // A direct print into the file; the command's result.
    short PrintTo(VcView* v, const path& pdf) {
        std::snprintf(v->printOutputPath, sizeof v->printOutputPath, "%s", pdf.c_str());
        HostOf(v)->printResult = -1;
        v->SendCommand(dvui::ID_FILE_PRINT_DIRECT);
        return HostOf(v)->printResult;
    }
    std::vector<std::string> Left(const path& folder) {
        std::vector<std::string> names;
        for (const auto& e : at::fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

TEST_F(Printing, ADrawingAtAScaleMeasuresTrueOnThePaper) {
    VcView* v = MeasuredDrawing();
    ASSERT_NE(v, nullptr);
    constexpr int kDpi = 600;
    struct Row {
        Paper paper;
        short orientation;
        double scale;
    } rows[] = {
        {kA4, 1, 1.0}, {kA4, 2, 1.0}, {kA3, 1, 1.0}, {kA3, 2, 1.0}, {kA4, 1, 0.5}, {kA4, 2, 0.5},
        {kA3, 1, 0.5}, {kA3, 2, 0.5}, {kA4, 1, 2.0}, {kA4, 2, 2.0}, {kA3, 1, 2.0}, {kA3, 2, 2.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.paper.name) + (r.orientation == 2 ? " landscape" : " portrait") +
                     " at " + std::to_string(r.scale));
        v->printPaper = r.paper.code;
        v->printOrientation = r.orientation;
        v->printScale = r.scale;
        const path pdf = dir_ / "measure.pdf";
        ASSERT_EQ(PrintTo(v, pdf), 0) << (at::Boxes::Seen().empty() ? "" : at::Boxes::Seen()[0]);
        EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
        const double pw = r.orientation == 2 ? r.paper.h : r.paper.w;
        const double ph = r.orientation == 2 ? r.paper.w : r.paper.h;
        // The drawing's box (0..100, 0..85) sits in the middle of the paper.
        const double lineY = ph / 2 + 42.5 * r.scale;
        const double circleY = ph / 2 - 17.5 * r.scale;
        Gray line = Render(pdf, 1, kDpi, 0, lineY - 3, pw, 6);
        Gray circle = Render(pdf, 1, kDpi, 0, circleY - 3, pw, 6);
        ASSERT_GT(line.width, 0);
        EXPECT_NEAR(WidestRow(line, kDpi), 100.0 * r.scale, 0.1) << "the line";
        EXPECT_NEAR(WidestRow(circle, kDpi), 50.0 * r.scale, 0.1) << "the circle's diameter";
    }
}

TEST_F(Printing, APrintLargerThanASheetTakesTheSheetsItNeedsEachAnnotated) {
    VcView* v = OpenView(kBigDrawing, "frame.igs");
    ASSERT_NE(v, nullptr);
    v->printPaper = 9;
    v->printOrientation = 1;
    v->printScale = 1.0;
    v->headerFooter = new VcHeaderFooter;
    v->headerFooter->headerText = "&f sheet &p";
    v->headerFooter->footerText = "printed &t";
    v->headerFooter->footerAlign = 3;
    v->overlayLines = new VS_BATCH_LINE{30, 10, 80, 10, nullptr};
    v->overlayTexts = new VS_BATCH_TEXT{20, 40, 5, 0, 100, "Overlay", nullptr};
    const path pdf = dir_ / "sheets.pdf";
    ASSERT_EQ(PrintTo(v, pdf), 0);

    // 400 by 300 mm at 1:1 on A4 portrait: two sheets across, two down.
    ASSERT_EQ(PdfInfo(pdf, "Pages"), "4");
    const std::string file = (dir_ / "frame.igs").string();
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE("sheet " + std::to_string(page));
        const std::vector<Word> words = Words(pdf, page);
        const std::string text = PageText(pdf, page);
        EXPECT_NE(text.find(file + " sheet " + std::to_string(page)), std::string::npos) << text;
        // The footer's date: "HH : MMxM, Day, Mon DD, YYYY", at the right.
        EXPECT_TRUE(std::regex_search(text, std::regex("printed \\d\\d : \\d\\d[AP]M, \\w{3}, "
                                                       "\\w{3} \\d\\d, \\d{4}")))
            << text;
        const Word* printed = Find(words, "printed");
        ASSERT_TRUE(printed);
        EXPECT_GT(printed->y0 * kPt, kA4.h - 8) << "at the bottom";
        EXPECT_GT(printed->x0 * kPt, kA4.w / 2) << "aligned right";
        const Word* head = Find(words, file);
        ASSERT_TRUE(head);
        EXPECT_LT(head->y1 * kPt, 8) << "at the top";
        EXPECT_LT(head->x0 * kPt, 2) << "aligned left";
        // The text overlay 20 mm from the left and 40 mm from the bottom
        // (its top there), and the line overlay 10 mm up from 30 to 80 mm.
        const Word* overlay = Find(words, "Overlay");
        ASSERT_TRUE(overlay);
        EXPECT_NEAR(overlay->x0 * kPt, 20.0, 1.0);
        EXPECT_NEAR(kA4.h - overlay->y0 * kPt, 40.0, 1.5);
        Gray band = Render(pdf, page, 300, 29.5, kA4.h - 10 - 1, 100, 2);
        EXPECT_NEAR(WidestRow(band, 300), 50.0, 0.3);
        EXPECT_EQ(DarkCount(Render(pdf, page, 300, 20, kA4.h - 10 - 1, 9.5, 2)), 0)
            << "the line begins 30 mm in";
    }
    // The sheets show the frame's quarters: its left edge on the left
    // sheets, 10 mm in (420 mm of sheets for 400 of frame).
    for (int page : {1, 3}) {
        Gray edge = Render(pdf, page, 300, 8, 60, 4, 100);
        EXPECT_GT(DarkCount(edge), 100) << page;
    }
    for (int page : {2, 4}) {
        Gray edge = Render(pdf, page, 300, kA4.w - 12, 60, 4, 100);
        EXPECT_GT(DarkCount(edge), 100) << page;
    }
}

TEST_F(Printing, ThePreviewShowsThePagesThePrintGives) {
    VcView* v = OpenView(kBigDrawing, "frame.igs");
    ASSERT_NE(v, nullptr);
    v->printPaper = 9;
    v->printScale = 1.0;
    v->headerFooter = new VcHeaderFooter;
    v->headerFooter->headerText = "sheet &p";
    const path pdf = dir_ / "printed.pdf";
    ASSERT_EQ(PrintTo(v, pdf), 0);
    const VcWindowControl before = v->gl.view;

    // The pages as the print has them: ink by cells of 5 mm.
    constexpr int kCols = 42, kRows = 59;
    auto cells = [&](auto dark, int width, int height) {
        std::vector<bool> out(kCols * kRows, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (dark(x, y))
                    out[size_t(std::min(kRows - 1, y * kRows / height) * kCols +
                               std::min(kCols - 1, x * kCols / width))] = true;
        return out;
    };
    int shown = -1;
    std::vector<int> agreement;
    dvui::DvSetPrintPreviewHook([&](dvui::DvPreviewPages& pages) {
        shown = pages.PageCount();
        for (int i = 0; i < pages.PageCount(); ++i) {
            std::unique_ptr<dvp::DvImage> page = pages.RenderPage(i, 420);
            Gray printed = Render(pdf, i + 1, 50, 0, 0, kA4.w, kA4.h);
            if (!page || printed.width == 0)
                continue;
            auto a = cells(
                [&](int x, int y) {
                    dvp::DvColorRef c = page->Pixel(x, y);
                    // Hairlines are faint at the preview's scale.
                    return dvp::DvRed(c) + dvp::DvGreen(c) + dvp::DvBlue(c) < 3 * 245;
                },
                page->Width(), page->Height());
            auto b = cells([&](int x, int y) { return printed.Dark(x, y); }, printed.width,
                           printed.height);
            int same = 0, inked = 0;
            for (size_t k = 0; k < a.size(); ++k) {
                inked += a[k] || b[k];
                same += a[k] && b[k];
            }
            agreement.push_back(inked ? 100 * same / inked : 0);
        }
    });
    v->SendCommand(dvui::ID_FILE_PRINT_PREVIEW);
    dvui::DvSetPrintPreviewHook(nullptr);
    EXPECT_EQ(shown, 4) << "the four sheets of the print";
    ASSERT_EQ(agreement.size(), 4u);
    for (int a : agreement)
        EXPECT_GE(a, 90) << "the preview's page shows what the printed one does";
    EXPECT_TRUE(v->gl.view == before) << "the view is as it was";
    EXPECT_EQ(v->gl.outputKind, 1);
}

TEST_F(Printing, AJobCancelledOrFailingHalfWayLeavesNothingUnderItsName) {
    VcView* v = OpenView(kBigDrawing, "frame.igs");
    ASSERT_NE(v, nullptr);
    v->printPaper = 9;
    v->printScale = 1.0;
    const path out = dir_ / "out";
    at::fs::create_directories(out);
    const path pdf = out / "kept.pdf";
    at::Write(pdf, "the earlier print");

    // The status dialog's Cancel while the first sheet is spooled.
    bool clicked = false;
    QTimer::singleShot(0, [&] {
        if (VcPrintingDlg* status = VcPrintingDlg::Current())
            if (QWidget* w = dvui::DvFrameWidget(status))
                if (auto* buttons = w->findChild<QDialogButtonBox*>()) {
                    buttons->button(QDialogButtonBox::Cancel)->click();
                    clicked = true;
                }
    });
    EXPECT_EQ(PrintTo(v, pdf), 1);
    EXPECT_TRUE(clicked);
    ASSERT_FALSE(at::Boxes::Seen().empty());
    EXPECT_NE(at::Boxes::Seen().back().find("cancelled"), std::string::npos)
        << at::Boxes::Seen().back();
    EXPECT_EQ(at::Read(pdf), "the earlier print");
    EXPECT_EQ(Left(out), std::vector<std::string>{"kept.pdf"});
    EXPECT_EQ(VcPrintingDlg::Current(), nullptr) << "the status dialog is gone";
    EXPECT_TRUE(HostOf(v)->IsWindowEnabled());

    // A disk that fills up half-way (a file size limit stands for it).
    v->printScale = 10.0; // a couple of hundred sheets
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 40000;
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    const short result = PrintTo(v, pdf);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, 1);
    EXPECT_NE(at::Boxes::Seen().back().find("failed"), std::string::npos)
        << at::Boxes::Seen().back();
    EXPECT_EQ(at::Read(pdf), "the earlier print");
    EXPECT_EQ(Left(out), std::vector<std::string>{"kept.pdf"});

    // The same job with room enough: one file, whole.
    EXPECT_EQ(PrintTo(v, pdf), 0);
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "220");
}

TEST_F(Printing, ThePrintDialogOffersThePagesAndKeepsTheChoice) {
    struct Seen {
        unsigned flags = 0;
        int minPage = 0, maxPage = 0, fromPage = 0, toPage = 0;
    } seen;
    const path chosen = dir_ / "chosen.pdf";
    int from = 0, to = 0;
    dvui::DvSetPrintDialogHook([&](dvp::DvPrinter& printer, dvui::DvPrintDlgData& d) {
        seen = {d.flags, d.minPage, d.maxPage, d.fromPage, d.toPage};
        printer.SelectPdf();
        printer.SetOutputFile(chosen.string());
        if (from) {
            d.flags |= dvui::PD_PAGENUMS;
            d.fromPage = from;
            d.toPage = to;
        }
        return dvp::IDOK;
    });
    // A document of five pages: they are offered, and pages 2 to 4 print.
    VcView* paged = OpenView("type 33\npages 5\nline 0 0 0 10 10 0\n", "pages.igs");
    ASSERT_NE(paged, nullptr);
    from = 2;
    to = 4;
    paged->SendCommand(dvui::ID_FILE_PRINT);
    EXPECT_EQ(HostOf(paged)->printResult, 0);
    EXPECT_FALSE(seen.flags & dvui::PD_NOPAGENUMS);
    EXPECT_TRUE(seen.flags & dvui::PD_HIDEPRINTTOFILE);
    EXPECT_EQ(seen.minPage, 1);
    EXPECT_EQ(seen.maxPage, 5);
    EXPECT_EQ(PdfInfo(chosen, "Pages"), "3");

    // One page: no page range, pages 1 to 1. The settings' output file
    // wins over the file chosen in the dialog.
    VcView* single = OpenView("line 0 0 0 10 10 0\n", std::string(40, 't') + ".igs");
    ASSERT_NE(single, nullptr);
    from = 0;
    const path settings = dir_ / "settings.pdf";
    at::fs::remove(chosen);
    std::snprintf(single->printOutputPath, sizeof single->printOutputPath, "%s", settings.c_str());
    single->SendCommand(dvui::ID_FILE_PRINT);
    dvui::DvSetPrintDialogHook(nullptr);
    EXPECT_EQ(HostOf(single)->printResult, 0);
    EXPECT_TRUE(seen.flags & dvui::PD_NOPAGENUMS);
    EXPECT_EQ(seen.minPage, 1);
    EXPECT_EQ(seen.maxPage, 1);
    EXPECT_EQ(seen.toPage, 1);
    EXPECT_FALSE(at::fs::exists(chosen));
    EXPECT_EQ(PdfInfo(settings, "Pages"), "1");
    EXPECT_EQ(PdfInfo(settings, "Title"), std::string(31, 't')) << "the title cut to 31";

    // Nobody to answer the dialog: nothing printed.
    single->printOutputPath[0] = 0;
    single->SendCommand(dvui::ID_FILE_PRINT);
    EXPECT_EQ(HostOf(single)->printResult, 1);
}

TEST(PrintSettings, PaperCodesAndOrientationsOfTheSettings) {
    struct Row {
        short paper, orientation;
        bool landscape;
        double w, h;
    } rows[] = {
        {0, 0, false, 210, 297},    // both left as they are
        {8, 0, false, 297, 420},    // A3
        {9, 1, false, 210, 297},    // A4 portrait
        {9, 2, true, 210, 297},     // landscape
        {9, 5, true, 210, 297},     // any other value too
        {1, 2, true, 215.9, 279.4}, // Letter
        {99, 0, false, 210, 297},   // no such paper: unchanged
    };
    for (const Row& r : rows) {
        dvp::DvPrinter printer;
        printer.SelectPdf();
        printer.SetPaper(210, 297);
        printer.SetLandscape(false);
        VgApplyPaperSettings(printer, r.paper, r.orientation);
        double w = 0, h = 0;
        printer.GetPaper(&w, &h);
        SCOPED_TRACE(std::to_string(r.paper) + " " + std::to_string(r.orientation));
        EXPECT_EQ(printer.IsLandscape(), r.landscape);
        EXPECT_NEAR(w, r.w, 0.5);
        EXPECT_NEAR(h, r.h, 0.5);
    }
    // A document page's own orientation, by whole millimetres.
    EXPECT_TRUE(VgPageIsLandscape(297 * 1440 / 25.4 + 1440, 210 * 1440 / 25.4));
    EXPECT_FALSE(VgPageIsLandscape(210 * 1440 / 25.4, 297 * 1440 / 25.4));
    EXPECT_FALSE(VgPageIsLandscape(14400, 14400)) << "square";
    EXPECT_FALSE(VgPageIsLandscape(1439, 1)) << "0 by 0";
}

TEST_F(Printing, TheGoToPageDialogTakesOnlyPagesOfTheDocument) {
    at::TestHost owner;
    ASSERT_TRUE(owner.Create());
    std::vector<std::string> typed = {"0", "6", "three", "3"};
    dvui::DvSetModalHook([&](dvui::DvDialog* d) {
        auto* dialog = static_cast<VcPageRangeDlg*>(d);
        auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(d));
        auto* ok = w ? w->findChild<QDialogButtonBox*>() : nullptr;
        if (!ok)
            return false;
        for (const std::string& t : typed) {
            dialog->SetPageText(t);
            ok->button(QDialogButtonBox::Ok)->click();
        }
        return true;
    });
    VcPageRangeDlg dialog(&owner);
    dialog.SetPageRange(1, 5);
    EXPECT_EQ(dialog.DoModal(), dvp::IDOK);
    dvui::DvSetModalHook(nullptr);
    int current = 0, count = 0;
    dialog.GetPageRange(&current, &count);
    EXPECT_EQ(current, 3);
    EXPECT_EQ(count, 5);
    // Each refused entry said why, and the dialog stayed for the next one.
    ASSERT_EQ(at::Boxes::Seen().size(), 3u);
    for (const std::string& box : at::Boxes::Seen())
        EXPECT_EQ(box, "Page : [1<= Page <=5]");
}

TEST_F(Printing, AShadedModelPrintsItsPictureWithItsAnnotations) {
    VcView* v = OpenView("line -50 -30 -10 50 30 10\nline -50 30 0 50 -30 0\n", "solid.igs");
    ASSERT_NE(v, nullptr);
    v->gl.renderMode = 3;
    v->headerFooter = new VcHeaderFooter;
    v->headerFooter->headerText = "SHADED";
    v->printPaper = 9;
    const path pdf = dir_ / "shaded.pdf";
    ASSERT_EQ(PrintTo(v, pdf), 0);
    EXPECT_TRUE(Find(Words(pdf, 1), "SHADED"));
    Gray page = Render(pdf, 1, 30, 0, 20, kA4.w, kA4.h - 40);
    EXPECT_GT(DarkCount(page), 20) << "the model's picture";
    EXPECT_EQ(v->gl.renderMode, 3);
    EXPECT_EQ(v->gl.outputKind, 1);
}

// The program's printing: the application's print set-up chooses the
// printer the views' print dialogs start from, and a batch print of the
// command line prints what the view's own print does, or says why not.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvPaths.h"
#include "dvpaint/DvPrinter.h"

#include "dvui/DvPrint.h"
#include "dravelin_view/VcHeaderFooter.h"
#include "dravelin_view/VcView.h"
#include "AppFixture.h"
#include "PrintTestSupport.h"

namespace {

using at::fs::path;
using namespace pt;

// A frame of 400 by 300 millimetres around the origin's quarter.
constexpr const char* kBigDrawing = "type 9\ngdi\nline 0 0 0 400 0 0\nline 0 0 0 0 300 0\n"
                                    "line 0 300 0 400 300 0\nline 400 0 0 400 300 0\n";

class Printing : public at::AppFixture {
protected:
    // A direct print into the file; the command's result.
    short PrintTo(VcView* v, const path& pdf) {
        std::snprintf(v->printOutputPath, sizeof v->printOutputPath, "%s", pdf.c_str());
        app_->printResult = -1;
        v->SendCommand(dvui::ID_FILE_PRINT_DIRECT);
        return app_->printResult;
    }
};

TEST_F(Printing, BatchPrintingGivesTheSameFile) {
    VcView* v = OpenView(kBigDrawing, "frame.igs");
    ASSERT_NE(v, nullptr);
    v->printPaper = 9;
    v->printScale = 1.5;
    v->headerFooter = new VcHeaderFooter;
    v->headerFooter->headerText = "&f sheet &p";
    v->overlayTexts = new VS_BATCH_TEXT{20, 40, 5, 0, 100, "Overlay", nullptr};
    const path here = dir_ / "here.pdf";
    ASSERT_EQ(PrintTo(v, here), 0);

    // The program in batch, under a locale that writes numbers with
    // commas, into a folder and file with blanks in their names.
    const path batch = dir_ / "out dir" / "batch 1.pdf";
    at::fs::create_directories(batch.parent_path());
    at::Run r = at::RunProgram(
        at::WithReader({"-p", "-s1.5", "-aA4", "-h&f sheet &p", "-w20 40 5 0 100 Overlay",
                        "-t" + batch.string(), (dir_ / "frame.igs").string()}),
        dir_, {{"XDG_CONFIG_HOME", (dir_ / "batch-config").string()}, {"LC_ALL", "de_DE.UTF-8"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // 600 by 450 mm: three sheets across, two down.
    ASSERT_EQ(PdfInfo(here, "Pages"), "6");
    ASSERT_EQ(PdfInfo(batch, "Pages"), "6");
    for (int page = 1; page <= 6; ++page) {
        Gray a = Render(here, page, 40, 0, 0, kA4.w, kA4.h);
        Gray b = Render(batch, page, 40, 0, 0, kA4.w, kA4.h);
        ASSERT_GT(a.width, 0);
        EXPECT_EQ(a.px, b.px) << "page " << page;
    }
}

// File > Print Without Asking writes the document's name as a PDF in the
// current folder; a file of that name stays as it is, the print takes the
// next free name and says which.
TEST_F(Printing, PrintWithoutAskingKeepsAFileOfItsName) {
    VcView* v = OpenView("line 0 0 0 10 10 0\n", "kept.igs");
    ASSERT_NE(v, nullptr);
    dvp::CurrentDirectoryGuard back;
    ASSERT_TRUE(dvp::ChangeDirectory(dir_.string()));
    at::Write(dir_ / "kept.pdf", "old");
    for (const char* next : {"kept-2.pdf", "kept-3.pdf"}) {
        at::Boxes::Seen().clear();
        app_->printResult = -1;
        app_->MainFrame()->SendCommand(dvui::ID_FILE_PRINT_DIRECT);
        EXPECT_EQ(app_->printResult, 0) << next;
        EXPECT_EQ(at::Read(dir_ / "kept.pdf"), "old") << next;
        EXPECT_EQ(PdfInfo(dir_ / next, "Pages"), "1") << next;
        const std::string said = ::testing::PrintToString(at::Boxes::Seen());
        EXPECT_NE(said.find((dir_ / next).string()), std::string::npos) << said;
        EXPECT_NE(said.find("kept.pdf already exists"), std::string::npos) << said;
    }
}

TEST_F(Printing, DialogPrintsStartFromThePrintSetup) {
    VcView* v = OpenView("line 0 0 0 10 10 0\n", "setup.igs");
    ASSERT_NE(v, nullptr);
    dvui::DvCmdUI ui(dvui::ID_FILE_PRINT_SETUP);
    ASSERT_TRUE(app_->MainFrame()->OnCmdMsg(dvui::ID_FILE_PRINT_SETUP, &ui) ||
                v->OnCmdMsg(dvui::ID_FILE_PRINT_SETUP, &ui));
    EXPECT_TRUE(ui.enabled) << "print set-up is there";
    dvui::DvSetPageSetupHook([](dvp::DvPrinter& printer) {
        printer.SelectPdf();
        printer.SetPaper(297, 420);
        printer.SetLandscape(true);
        return dvp::IDOK;
    });
    app_->MainFrame()->SendCommand(dvui::ID_FILE_PRINT_SETUP);
    dvui::DvSetPageSetupHook(nullptr);
    const path pdf = dir_ / "setup.pdf";
    dvui::DvSetPrintDialogHook([&](dvp::DvPrinter& printer, dvui::DvPrintDlgData&) {
        printer.SetOutputFile(pdf.string());
        return dvp::IDOK;
    });
    v->SendCommand(dvui::ID_FILE_PRINT);
    dvui::DvSetPrintDialogHook(nullptr);
    EXPECT_EQ(app_->printResult, 0);
    const std::string size = PdfInfo(pdf, "Page size");
    EXPECT_NE(size.find("1191 x 842"), std::string::npos) << size;
}

TEST_F(Printing, ABadScaleIsRefusedWithAMessage) {
    const std::string model = Model("s.igs", "line 0 0 0 10 10 0\n");
    const path pdf = dir_ / "s.pdf";
    at::Run r = at::RunProgram(at::WithReader({"-p", "-s-2", "-t" + pdf.string(), model}), dir_,
                               {{"XDG_CONFIG_HOME", (dir_ / "config").string()}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("-s-2 is no print scale"), std::string::npos) << r.err;
    EXPECT_FALSE(at::fs::exists(pdf));
}

TEST_F(Printing, APrintToAPrinterThatIsNotThereSaysSo) {
    const std::string model = Model("m.igs", "line 0 0 0 10 10 0\n");
    at::Run r = at::RunProgram(at::WithReader({"-pt", "Nowhere", "winspool", "LPT1:", model}), dir_,
                               {{"XDG_CONFIG_HOME", (dir_ / "config").string()}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.crashed);
    EXPECT_NE(r.err.find("The printer Nowhere cannot be found"), std::string::npos) << r.err;
    EXPECT_FALSE(at::fs::exists(dir_ / "m.pdf"));
}

} // namespace

// Office documents through LibreOffice: a word-processor file and a PDF,
// both written in the test by LibreOffice from text, open as pages that
// turn and print; a conversion over its time is given up.
#include <fstream>

#include "../WebletApp.h"
#include "corvane/VcPluginContract.h"
#include "dvbrowser/DvBrowser.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/Poppler.h"
#include "dvtestkit/TraceCapture.h"
#include "weblet/VcHTML.h"

namespace {

namespace fs = std::filesystem;

[[maybe_unused]] auto* gApp = ::testing::AddGlobalTestEnvironment(new webtest::App);

// A text of several pages, converted by LibreOffice into `to` beside it.
fs::path Convert(const fs::path& dir, const char* to) {
    // LibreOffice keeps the base name and changes the extension, so letter.txt becomes letter.docx
    // or letter.pdf.
    const fs::path text = dir / "letter.txt";
    std::ofstream out(text);
    // Enough lines to run past one page, which the page turning below needs.
    for (int i = 1; i <= 160; ++i)
        out << "Line " << i << " of a letter written for the document view.\n";
    // Closed before LibreOffice starts, or lines still in the buffer would be missing from its
    // input.
    out.close();
    // A profile inside the test's folder keeps the run apart from the user's settings and from a
    // LibreOffice already open, which would otherwise take over the job.
    const dvtest::PeerResult r =
        dvtest::RunPeer({"soffice", "--headless", "--norestore", "--nologo",
                         "-env:UserInstallation=file://" + (dir / "profile").string(),
                         "--convert-to", to, "--outdir", dir.string(), text.string()});
    // Only notes a failure; the caller stops if the returned file does not exist.
    EXPECT_TRUE(r.ran && r.status == 0) << r.out;
    return dir / (std::string("letter.") + to);
}

TEST(WebletOffice, WordFilesAndPdfFilesPageAndPrint) {
    if (!dvtest::PeerAtHand(!dvb::OfficeConverter().empty(), "soffice"))
        return;
    const fs::path dir = fs::path(DV_TEST_TMP) / "weblet-office";
    fs::remove_all(dir);
    fs::create_directories(dir);
    QWidget window;
    window.resize(640, 480);
    window.show();
    // The docx file has to be converted on loading, while the PDF can be shown as it is; both must
    // then behave alike.
    for (const char* kind : {"docx", "pdf"}) {
        const fs::path file = Convert(dir, kind);
        ASSERT_TRUE(fs::exists(file)) << kind;
        VcFile* out = nullptr;
        dvtest::TraceCapture traces;
        ASSERT_EQ(::LoadHTML(&window, &out, file.c_str(), nullptr), 0) << kind;
        std::unique_ptr<VcHTML> doc(dynamic_cast<VcHTML*>(out));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->kindText, VcString(kind == std::string("pdf") ? "Acrobat" : "MS Word"));
        // Stops here if there is a single page, since the steps below turn to page 2.
        ASSERT_GE(doc->pageCount, 2) << kind;
        EXPECT_EQ(doc->SetPage(2), 0);
        EXPECT_EQ(doc->view->CurrentPage(), 2);
        // In a paged document undo and redo turn pages: from 2 back to 1, then to 2 again.
        doc->OnEditUndo();
        EXPECT_EQ(doc->view->CurrentPage(), 1);
        doc->OnEditRedo();
        // Read from the document this time, not the view, so the two must agree on the page.
        EXPECT_EQ(doc->curPage, 2);
        const fs::path printed = webtest::Artefacts() / (std::string("letter-") + kind + ".pdf");
        ASSERT_TRUE(doc->view->PrintToPdf(printed.string(), 120000));
        // Page 2 is current when printing starts, so equal counts show that the whole document was
        // printed.
        EXPECT_EQ(dvtest::PdfInfoValue(printed.string(), "Pages"), std::to_string(doc->pageCount));
        EXPECT_TRUE(doc->view->SavePicture(
            (webtest::Artefacts() / (std::string("letter-") + kind + ".png")).string()));
        // The converted copy goes with the document.
        const std::string scratch = doc->scratch;
        // The path was copied out first, because the member goes with the document.
        doc.reset();
        if (!scratch.empty()) {
            EXPECT_FALSE(fs::exists(scratch));
        }
    }
}

TEST(WebletOffice, AConversionOverItsTimeIsGivenUp) {
    if (!dvtest::PeerAtHand(!dvb::OfficeConverter().empty(), "soffice"))
        return;
    const fs::path dir = fs::path(DV_TEST_TMP) / "weblet-office-time";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "a.rtf") << "{\\rtf1 text}";
    // The limit of 1 is under a second, as the 0 whole seconds in the message show, too short for
    // LibreOffice to start and convert.
    const dvb::DvConversion c = dvb::ConvertOfficeToPdf((dir / "a.rtf").string(), dir.string(), 1);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.why, "LibreOffice did not finish converting within 0 seconds");
}

} // namespace

// The print members: the settings they store in the shown view, a direct
// print to PDF that carries header, footer, watermarks and overlays, the
// folders and files such a print may write, and the watermark plug-in's
// road for office documents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "dravelin_control/VcControlFilesPrint.h"
#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvModule.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvui/DvMessageBox.h"
#include "MembersFixture.h"
#include "PrintTestSupport.h"

namespace {

namespace fs = std::filesystem;

const std::string kDgn = std::string(DV_DATA_DIR) + "/dgn/gdal_lines_2d.dgn";

class PrintMembers : public at::MembersFixture {
protected:
    void SetUp() override {
        MembersFixture::SetUp();
        ASSERT_EQ(Ask("LoadFile", 16, {DvVariant(kDgn)}), I2(0));
        ASSERT_NE(View(), nullptr);
    }
    // A direct print of the shown view on A4 portrait into the file.
    DvVariant PrintTo(const fs::path& pdf) {
        EXPECT_EQ(Ask("SetDPrintAsFile", 48, {DvVariant(pdf.string())}), DvVariant(true));
        Ask("SetDPrintPaper", 49, {DvVariant("a4")});
        Ask("SetDPaperOrientation", 52, {I2(1)});
        return Ask("DirectPrint", 47);
    }
};

TEST(PaperNames, NumbersOfTheNamesWithoutRegardToCase) {
    const std::pair<const char*, short> rows[] = {{"a4", 9},
                                                  {"A4", 9},
                                                  {"LETTER", 1},
                                                  {"LETTERSMAL", 2},
                                                  {"lettersmall", 0},
                                                  {"A6", 0},
                                                  {"", 0},
                                                  {"Env_Dl", 27},
                                                  {"11x17", 17},
                                                  {"ESHEET", 26},
                                                  {"FANFOLD_LGL_GERMAN", 41}};
    for (const auto& [name, number] : rows)
        EXPECT_EQ(VgPaperNumber(name), number) << name;
}

TEST_F(PrintMembers, SettersStoreWhatTheirRowsSay) {
    VcView* v = View();
    EXPECT_EQ(Ask("SetFooterHeight", 39, {I2(0)}), DvVariant(true));
    EXPECT_EQ(v->headerFontHeight, 1);
    Ask("SetFooterHeight", 39, {I2(-5)});
    EXPECT_EQ(v->headerFontHeight, 1);
    EXPECT_EQ(x_->filesAndPrint.footerHeightUnit, 0);
    EXPECT_EQ(Ask("SetFooterHeightByMM", 60, {I2(12)}), I2(1));
    EXPECT_EQ(v->headerFontHeight, 12);
    EXPECT_EQ(x_->filesAndPrint.footerHeightUnit, 1);
    // A scale too small or not a number changes nothing.
    EXPECT_EQ(Ask("SetPrintScale", 38, {DvVariant(true), DvVariant(0.5)}), DvVariant(true));
    for (double bad : {0.0, 1e-7, -2.0, std::nan("")})
        EXPECT_EQ(Ask("SetPrintScale", 38, {DvVariant(true), DvVariant(bad)}), DvVariant(false));
    EXPECT_EQ(v->printScale, 0.5);
    EXPECT_EQ(v->printScaleValue, 0.5);
    // The fax printer sets fax mode, and it stays set.
    EXPECT_EQ(Ask("SetDPrinter", 50, {DvVariant("Telvex Manager Printer")}), DvVariant(true));
    EXPECT_EQ(v->faxMode, 1);
    Ask("SetDPrinter", 50, {DvVariant("office")});
    EXPECT_EQ(v->faxMode, 1);
    EXPECT_STREQ(v->printerName, "office");
    Ask("SetDFaxNumber", 53, {DvVariant("0123")});
    Ask("SetDFaxServer", 54, {DvVariant("fax.example")});
    EXPECT_STREQ(v->faxNumber, "0123");
    EXPECT_STREQ(v->faxName, "fax.example");
    Ask("SetPrintOffset", 51, {DvVariant(1.5), DvVariant(-2.0)});
    EXPECT_EQ(v->printOffsetX, 1.5);
    EXPECT_EQ(v->printOffsetY, -2.0);
    Ask("SetDPrintPaper", 49, {DvVariant("A6")});
    EXPECT_EQ(v->printPaper, 0);
    // Texts longer than their settings hold are refused whole, never cut,
    // and the caller's texts stay as they were.
    std::vector<DvVariant> face{DvVariant(std::string(31, 'f'))};
    EXPECT_EQ(Ask("SetFooterFont", 40, face), DvVariant(true));
    EXPECT_EQ(face[0], DvVariant(std::string(31, 'f')));
    EXPECT_EQ(Ask("SetFooterFont", 40, {DvVariant(std::string(32, 'g'))}), DvVariant(false));
    EXPECT_EQ(Ask("SetFooterFont", 40, {DvVariant("")}), DvVariant(false));
    EXPECT_EQ(std::string(v->headerFontFace), std::string(31, 'f'));
    EXPECT_EQ(Ask("SetDPrinter", 50, {DvVariant(std::string(100000, 'p'))}), DvVariant(false));
    EXPECT_STREQ(v->printerName, "office");
    const std::vector<DvVariant> mark{DvVariant(1.0), DvVariant(2.0), DvVariant(3.0),
                                      DvVariant(4.0), DvVariant(5.0)};
    auto watermark = [&](const std::string& text) {
        std::vector<DvVariant> args = mark;
        args.emplace_back(text);
        return Ask("AddWaterMark", 56, args);
    };
    EXPECT_EQ(watermark(std::string(256, 'w')), I2(0));
    EXPECT_EQ(v->overlayTexts, nullptr);
    EXPECT_EQ(watermark(std::string(255, 'w')), I2(1));
    EXPECT_EQ(watermark("second"), I2(1));
    ASSERT_NE(v->overlayTexts, nullptr);
    EXPECT_STREQ(v->overlayTexts->text, "second") << "newest first";
    EXPECT_EQ(v->overlayTexts->shade, 5.0);
    EXPECT_EQ(Ask("RemoveAllWaterMark", 57), I2(1));
    EXPECT_EQ(v->overlayTexts, nullptr);
    EXPECT_EQ(Ask("RemoveAllWaterMark", 57), I2(1)) << "an empty list too";
    EXPECT_EQ(Ask("AddWaterImage", 58,
                  {DvVariant(1.0), DvVariant(2.0), DvVariant(3.0), DvVariant(4.0),
                   DvVariant(std::string(260, 'i'))}),
              I2(0));
    EXPECT_EQ(Ask("RemoveAllWaterImage", 59), I2(1));
    // Special watermarks: slot, size and shade in range, a text; "\n"
    // breaks the line, a second call replaces the first.
    struct Special {
        int slot, first, second;
        const char* text;
        int answer;
    } specials[] = {{9, 50, 50, "x", 0},    {-1, 50, 50, "x", 0}, {0, 101, 0, "x", 0},
                    {0, 0, -1, "x", 0},     {0, 50, 50, "", 0},   {0, 50, 50, "one\\ntwo", 1},
                    {0, 20, 80, "three", 1}};
    for (const Special& s : specials)
        EXPECT_EQ(Ask("AddSpecialWaterMark", 103,
                      {I2(s.slot), I2(s.first), I2(s.second), DvVariant(s.text)}),
                  I2(s.answer))
            << s.slot << " " << s.first << " " << s.second;
    EXPECT_EQ(v->gridTexts[0].text, "three");
    EXPECT_EQ(v->gridTexts[0].size, 20.0);
    EXPECT_EQ(v->gridTexts[0].shade, 80.0);
    Ask("AddSpecialWaterMark", 103, {I2(8), I2(5), I2(5), DvVariant("a\\nb\\n")});
    EXPECT_EQ(v->gridTexts[8].text, "a\nb\n");
    // SetPrintingArea stores nothing; positions need a header record.
    EXPECT_EQ(Ask("SetPrintingArea", 65, {DvVariant(1), DvVariant(2), DvVariant(3), DvVariant(4)}),
              I2(1));
    Ask("SetHeaderFooterPos", 145, {I2(2), I2(3)});
    EXPECT_EQ(v->headerFooter, nullptr);
    Ask("SetFooter", 37, {DvVariant("foot")});
    Ask("SetHeaderFooterPos", 145, {I2(2), I2(3)});
    ASSERT_NE(v->headerFooter, nullptr);
    EXPECT_EQ(v->headerFooter->headerAlign, 2);
    EXPECT_EQ(v->headerFooter->footerAlign, 3);
    EXPECT_STREQ(v->headerFooter->footerText.GetString(), "foot");
}

TEST_F(PrintMembers, ADirectPrintCarriesHeaderFooterWatermarksAndOverlays) {
    DV_NEED_PEER(dvtest::HavePeer("pdftotext"), "pdftotext");
    DV_NEED_PEER(dvtest::HavePeer("pdftoppm"), "pdftoppm");
    Ask("SetHeader", 29, {DvVariant("HEADERLINE")});
    Ask("SetFooter", 37, {DvVariant("FOOTERLINE")});
    Ask("SetHeaderFooterPos", 145, {I2(1), I2(3)});
    Ask("AddWaterMark", 56,
        {DvVariant(30.0), DvVariant(200.0), DvVariant(8.0), DvVariant(0.0), DvVariant(100.0),
         DvVariant("WATERMARKED")});
    Ask("AddSpecialWaterMark", 103, {I2(4), I2(3), I2(100), DvVariant("GRIDMARK")});
    const fs::path plain = dir_ / "plain.pdf";
    ASSERT_EQ(PrintTo(plain), DvVariant(true));
    // The overlays, in millimetres from the paper's lower left.
    Ask("AddLine", 61, {DvVariant(10.0), DvVariant(8.0), DvVariant(200.0), DvVariant(8.0)});
    Ask("AddArc", 62,
        {DvVariant(105.0), DvVariant(60.0), DvVariant(30.0), DvVariant(0.0), DvVariant(360.0)});
    const fs::path drawn = dir_ / "overlays.pdf";
    ASSERT_EQ(PrintTo(drawn), DvVariant(true));

    for (const fs::path& pdf : {plain, drawn}) {
        SCOPED_TRACE(pdf.filename().string());
        const std::vector<pt::Word> words = pt::Words(pdf, 1);
        const pt::Word* header = pt::Find(words, "HEADERLINE");
        const pt::Word* footer = pt::Find(words, "FOOTERLINE");
        const pt::Word* mark = pt::Find(words, "WATERMARKED");
        ASSERT_NE(header, nullptr) << pt::PageText(pdf, 1);
        ASSERT_NE(footer, nullptr);
        ASSERT_NE(mark, nullptr);
        ASSERT_NE(pt::Find(words, "GRIDMARK"), nullptr);
        const double width = 595, height = 842; // A4 in points
        EXPECT_LT(header->y1, height * 0.1) << "at the top";
        EXPECT_LT(header->x0, width * 0.3) << "on the left";
        EXPECT_GT(footer->y0, height * 0.9) << "at the bottom";
        EXPECT_GT(footer->x1, width * 0.7) << "on the right";
        // 30 mm from the left, hanging from 200 mm up the paper.
        EXPECT_NEAR(mark->x0 * pt::kPt, 30.0, 3.0);
        EXPECT_NEAR(297.0 - mark->y0 * pt::kPt, 200.0, 3.0);
    }
    // The line runs 190 mm along the strip 8 mm above the bottom; the arc
    // is a full circle of 30 mm around (105, 60): ink on the ring, none
    // there in the print without overlays.
    const int dpi = 100;
    auto strip = [&](const fs::path& pdf) { return pt::Render(pdf, 1, dpi, 0, 287, 210, 4); };
    EXPECT_NEAR(pt::WidestRow(strip(drawn), dpi), 190.0, 2.0);
    EXPECT_LT(pt::WidestRow(strip(plain), dpi), 150.0);
    const double ringTop = 297.0 - 60.0;
    for (const auto& [x, y] : {std::pair{75.0, ringTop},
                               {135.0, ringTop},
                               {105.0, ringTop - 30},
                               {105.0, ringTop + 30}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_GT(pt::DarkCount(pt::Render(drawn, 1, dpi, x - 1.5, y - 1.5, 3, 3)),
                  pt::DarkCount(pt::Render(plain, 1, dpi, x - 1.5, y - 1.5, 3, 3)));
    }
}

TEST_F(PrintMembers, HostileNumbersStillPrintOnePage) {
    DV_NEED_PEER(dvtest::HavePeer("pdfinfo"), "pdfinfo");
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    Ask("AddLine", 61, {DvVariant(1e308), DvVariant(-1e308), DvVariant(inf), DvVariant(nan)});
    Ask("AddArc", 62,
        {DvVariant(nan), DvVariant(0.0), DvVariant(1e300), DvVariant(0.0), DvVariant(360.0)});
    Ask("AddArc", 62,
        {DvVariant(50.0), DvVariant(50.0), DvVariant(0.0), DvVariant(-1e9), DvVariant(1e9)});
    Ask("SetPrintOffset", 51, {DvVariant(inf), DvVariant(nan)});
    Ask("AddSpecialWaterMark", 103, {I2(2), I2(100), I2(0), DvVariant(std::string(5000, 'W'))});
    EXPECT_EQ(Ask("SetPrintScale", 38, {DvVariant(true), DvVariant(1e6)}), DvVariant(true));
    const fs::path pdf = dir_ / "hostile.pdf";
    ASSERT_EQ(PrintTo(pdf), DvVariant(true));
    EXPECT_EQ(pt::PdfInfo(pdf, "Pages"), "1") << "a scale past a thousand sheets prints one";
    // A watermark text whose height is no number: the print says so and
    // still gives its page.
    Ask("AddWaterMark", 56,
        {DvVariant(10.0), DvVariant(10.0), DvVariant(nan), DvVariant(0.0), DvVariant(100.0),
         DvVariant("tall")});
    at::Boxes::Seen().clear();
    ASSERT_EQ(PrintTo(dir_ / "nan.pdf"), DvVariant(true));
    EXPECT_EQ(x_->lastPrintNotices, "TTF Creation failed !\n");
    EXPECT_EQ(at::Boxes::Seen(), std::vector<std::string>{}) << "the caller sees no box";
}

// A host's call waits on no box its caller cannot see: a failed print
// answers false, tells why in its notices and logs "PF".
TEST_F(PrintMembers, AFailedDirectPrintAnswersFalseWithoutABox) {
    std::vector<std::string> logged;
    x_->Advise([&](int dispid, const std::vector<DvVariant>&) {
        if (dispid == 10)
            logged.push_back(x_->props.failLogName);
    });
    x_->filesAndPrint.ApproveFolder(dir_.string());
    // A folder the print cannot be written into; then a default file that
    // is there already.
    const fs::path missing = dir_ / "no-such-folder" / "out.pdf";
    at::Boxes::Seen().clear();
    EXPECT_EQ(PrintTo(missing), DvVariant(false));
    EXPECT_EQ(at::Boxes::Seen(), std::vector<std::string>{});
    EXPECT_NE(x_->lastPrintNotices.find("no-such-folder"), std::string::npos)
        << x_->lastPrintNotices;
    EXPECT_EQ(logged, (std::vector<std::string>{"P", "PF"}));
    EXPECT_FALSE(fs::exists(missing));
    // A print that works clears them.
    EXPECT_EQ(PrintTo(dir_ / "fine.pdf"), DvVariant(true));
    EXPECT_EQ(x_->lastPrintNotices, "");
    EXPECT_EQ(x_->props.failLogName, "P");
}

// A model loaded while a page shows is what the next print takes, not the
// page before it.
TEST_F(PrintMembers, AModelLoadedWhileAPageShowsIsWhatThePrintTakes) {
    const std::string page = at::Write(dir_ / "page.html", "line 0 0 0 10 10 0\n");
    const std::string model = Copy(kDgn, "lines.dgn");
    {
        // The tests' reader stands in for the web page's engine.
        dvtest::ServedBy web(VD_PLUGIN_WEBLET,
                             (std::string(DV_TEST_MODULE_DIR) + "/dvtest_reader.dll").c_str());
        x_->CurrentFrame()->CloseAllFiles();
        ASSERT_EQ(Ask("LoadFile", 16, {DvVariant(page)}), I2(0));
        ASSERT_EQ(View()->model.fileType, VD_DOC_HTML);
        ASSERT_EQ(Ask("LoadFile", 16, {DvVariant(model)}), I2(0));
    }
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(Paths(), std::vector<std::string>{model});
    EXPECT_NE(View()->model.fileType, VD_DOC_HTML);
    const fs::path pdf = dir_ / "model.pdf";
    EXPECT_EQ(PrintTo(pdf), DvVariant(true)) << x_->lastPrintNotices;
    EXPECT_TRUE(fs::exists(pdf));
}

int gAnswer = dvp::IDNO;
int Answer(const char* text, unsigned type) {
    at::Boxes::Hook(text, type);
    return gAnswer;
}

TEST_F(PrintMembers, APrintWritesOnlyWhereTheHostAllowsAndReplacesOnlyWhenAsked) {
    const fs::path pdf = dir_ / "out.pdf";
    ASSERT_EQ(PrintTo(pdf), DvVariant(true));
    const auto written = fs::last_write_time(pdf);
    // An existing file: the default answer is No, and nothing is written.
    at::Boxes::Seen().clear();
    EXPECT_EQ(Ask("DirectPrint", 47), DvVariant(false));
    ASSERT_EQ(at::Boxes::Seen().size(), 1u);
    EXPECT_NE(at::Boxes::Seen()[0].find("already exists"), std::string::npos);
    EXPECT_EQ(fs::last_write_time(pdf), written);
    gAnswer = dvp::IDYES;
    dvui::DvSetMessageBoxHook(Answer);
    fs::last_write_time(pdf, written - std::chrono::hours(1));
    EXPECT_EQ(Ask("DirectPrint", 47), DvVariant(true));
    EXPECT_GT(fs::last_write_time(pdf), written - std::chrono::hours(1));
    dvui::DvSetMessageBoxHook(at::Boxes::Hook);
    // Outside the host's folders neither a print file nor a printer that
    // names a file is taken.
    const fs::path elsewhere = at::Folder("print-elsewhere") / "x.pdf";
    for (const auto& [name, dispid] : {std::pair{"SetDPrintAsFile", 48}, {"SetDPrinter", 50}}) {
        EXPECT_EQ(Ask(name, dispid, {DvVariant(elsewhere.string())}), DvVariant(false)) << name;
        EXPECT_EQ(
            Ask(name, dispid, {DvVariant((dir_ / ".." / "print-elsewhere" / "x.pdf").string())}),
            DvVariant(false))
            << name;
    }
    EXPECT_STREQ(View()->printOutputPath, pdf.c_str());
    // A printer that names a file inside is written like a print file.
    Ask("SetDPrintAsFile", 48, {DvVariant("")});
    const fs::path named = dir_ / "named.pdf";
    EXPECT_EQ(Ask("SetDPrinter", 50, {DvVariant(named.string())}), DvVariant(true));
    EXPECT_EQ(Ask("DirectPrint", 47), DvVariant(true));
    EXPECT_TRUE(fs::exists(named));
    EXPECT_FALSE(fs::exists(elsewhere));
}

// The watermark plug-in of id 40 from the module given; a module loaded
// before goes first.
void UseStampModule(const char* name) {
    if (VcDLL* dll = vgGVariable.library.FindDLL(VD_PLUGIN_STAMPPORT); dll && dll->module) {
        dvp::FreeModule(dll->module);
        dll->module = nullptr;
    }
    std::string path = std::string(DV_TEST_MODULE_DIR) + "/" + name;
    vgGVariable.library.AddDLL(VD_PLUGIN_STAMPPORT, path.data());
}

TEST_F(PrintMembers, OfficeDocumentsPrintThroughTheWatermarkPlugin) {
    const std::string log = (dir_ / "stamp.log").string();
    setenv("DV_STAMP_LOG", log.c_str(), 1);
    const std::string doc = at::Write(dir_ / "letter.gul", "letter");
    std::vector<std::string> failures;
    auto print = [&]() {
        x_ = MakeControl();
        EXPECT_NE(x_, nullptr);
        x_->Advise([&](int dispid, const std::vector<DvVariant>&) {
            if (dispid == 10)
                failures.push_back(x_->props.failLogName);
        });
        x_->filesAndPrint.ApproveFolder(dir_.string());
        EXPECT_EQ(Ask("LoadFile", 16, {DvVariant(doc)}), I2(0));
        EXPECT_EQ(View()->model.fileType, VD_DOC_WATERMARK);
        for (const char* text : {"first", "second"})
            Ask("AddWaterMark", 56,
                {DvVariant(1.0), DvVariant(2.0), DvVariant(3.0), DvVariant(4.0), DvVariant(5.0),
                 DvVariant(text)});
        Ask("AddWaterImage", 58,
            {DvVariant(6.0), DvVariant(7.0), DvVariant(8.0), DvVariant(9.0), DvVariant("s.png")});
        Ask("SetHeader", 29, {DvVariant("HEAD &p")});
        Ask("SetFooter", 37, {DvVariant("FOOT")});
        return Ask("DirectPrint", 47);
    };
    x_.reset();
    UseStampModule("dravelin_control_test_stamp.dll");
    EXPECT_EQ(print(), DvVariant(true));
    EXPECT_EQ(at::Read(log), "page 1 HEAD 1\npage 1 FOOT\ntext 1 2 3 4 5 second\n"
                             "text 1 2 3 4 5 first\nimage 6 7 8 9 s.png\nprint 1\nremove\n");
    // A plug-in without its print road: the print fails, says so, and the
    // host hears of it.
    x_.reset();
    fs::remove(log);
    UseStampModule("dravelin_control_test_stamp_bare.dll");
    failures.clear();
    at::Boxes::Seen().clear();
    EXPECT_EQ(print(), DvVariant(false));
    EXPECT_EQ(failures, (std::vector<std::string>{"P", "PF"}));
    EXPECT_FALSE(fs::exists(log));
    EXPECT_EQ(x_->lastPrintNotices,
              "The watermark plug-in has no entry WmkAddWaterMark; nothing was printed.\n");
    EXPECT_EQ(at::Boxes::Seen(), std::vector<std::string>{});
    x_.reset();
    UseStampModule("dravelin_control_test_stamp.dll");
    unsetenv("DV_STAMP_LOG");
}

} // namespace

// Printer DCs: the sizes a job draws with, its pages in the file, and jobs
// that end badly leaving nothing behind; clipping and text in rectangles.
#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPrinter.h"
#include "dvtestkit/Poppler.h"
#include "dvtestkit/PeerNumbers.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace dvp;
namespace fs = std::filesystem;

namespace {

// Gives an empty directory named after the test and the process, so that a file found in it later
// was written by this run.
std::string FreshDir(const std::string& name) {
    fs::path dir = fs::path(DV_TEST_TMP) / ("dvprinter-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// Paper sizes are in millimetres and given upright; landscape is a separate setting that turns the
// sheet. No output file is set here, so a job has to name one.
DvPrinter PdfPrinter(double w, double h, bool landscape) {
    DvPrinter p;
    p.SelectPdf();
    p.SetPaper(w, h);
    p.SetLandscape(landscape);
    return p;
}

// Black ink of an image: the bounding box of pixels darker than mid-grey.
struct Ink {
    // Starts as an empty box, so the first dark pixel sets all four sides through min and max. The
    // sides are inclusive, and right stays at -1 while nothing is found.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Any() const { return right >= 0; }
};
Ink InkOf(const DvImage& image) {
    Ink ink;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            DvColorRef c = image.Pixel(x, y);
            // The three channels together must stay under 384: a grey of 127 sums to 381 and is
            // ink, one of 128 is not. The pale edges of smoothed text are left out this way.
            if (DvRed(c) + DvGreen(c) + DvBlue(c) < 3 * 128) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    return ink;
}

} // namespace

TEST(Printer, APdfJobHasThePaperItWasGivenPageByPage) {
    struct Row {
        double w, h;
        bool landscape;
        const char* name; // pdfinfo's paper name
    } rows[] = {
        {210, 297, false, "(A4)"},
        {210, 297, true, "(A4)"},
        {297, 420, true, "(A3)"},
    };
    const std::string dir = FreshDir("pages");
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + (r.landscape ? " landscape" : ""));
        DvPrinter printer = PdfPrinter(r.w, r.h, r.landscape);
        std::unique_ptr<DvDC> dc(DvDC::CreatePrinterDC(&printer));
        ASSERT_TRUE(dc);
        EXPECT_TRUE(dc->IsPrinting());
        // The sides swap for landscape: A3 given as 297 by 420 is 420 wide and 297 high.
        const double wide = r.landscape ? r.h : r.w, high = r.landscape ? r.w : r.h;
        const int dpi = dc->GetDeviceCaps(DV_LOGPIXELSX);
        EXPECT_EQ(dpi, 600);
        // Standard papers have whole points as their sizes (A3 is 842 by
        // 1191 points): within 0.2 mm.
        EXPECT_NEAR(dc->GetDeviceCaps(DV_HORZRES), wide / 25.4 * dpi, 5.0);
        EXPECT_NEAR(dc->GetDeviceCaps(DV_VERTRES), high / 25.4 * dpi, 5.0);
        // These are the millimetres that were asked for. A4 rounded to 595 points is 209.9 mm,
        // whose whole part would be 209.
        EXPECT_EQ(dc->GetDeviceCaps(DV_HORZSIZE), int(wide));
        EXPECT_EQ(dc->GetDeviceCaps(DV_VERTSIZE), int(high));
        EXPECT_EQ(dc->GetDeviceCaps(DV_PHYSICALOFFSETX), 0) << "a file has no margins";
        EXPECT_EQ(dc->Width(), dc->GetDeviceCaps(DV_HORZRES));

        const std::string pdf = dir + "/job.pdf";
        // StartDoc gives a positive number on success, and JobError holds the reason otherwise.
        // The same file name serves each row, so a job replaces the one before.
        ASSERT_GT(dc->StartDoc("job", pdf.c_str()), 0) << dc->JobError();
        // Each page is opened and closed on its own, and EndDoc comes after the last one is
        // closed.
        for (int page = 0; page < 3; ++page) {
            ASSERT_GT(dc->StartPage(), 0);
            dc->MoveTo(0, 0);
            dc->LineTo(dc->Width(), dc->Height());
            ASSERT_GT(dc->EndPage(), 0);
        }
        // Unlike the calls before it, EndDoc reports success as 0.
        ASSERT_EQ(dc->EndDoc(), 0) << dc->JobError();
        EXPECT_EQ(dvtest::PdfInfoValue(pdf, "Pages"), "3");
        const std::string size = dvtest::PdfInfoValue(pdf, "Page size");
        EXPECT_NE(size.find(r.name), std::string::npos) << size;
        const std::vector<double> wh = dvtest::NumbersIn(size);
        ASSERT_GE(wh.size(), 1u) << size;
        // The first number in the text is the width; the height is the one that follows the " x ".
        const double pw = wh[0], ph = dvtest::NumberAfter(size, " x ");
        // A4 comes to 595.3 by 841.9 points, so whole points are within the tolerance.
        EXPECT_NEAR(pw, wide / 25.4 * 72, 1.0);
        EXPECT_NEAR(ph, high / 25.4 * 72, 1.0);
    }
}

TEST(Printer, AJobThatEndsBadlyLeavesNoFile) {
    const std::string dir = FreshDir("abort");
    DvPrinter printer = PdfPrinter(210, 297, false);

    // Cancelled half-way, or its DC gone mid-job.
    for (bool destroy : {false, true}) {
        const std::string pdf = dir + (destroy ? "/gone.pdf" : "/aborted.pdf");
        std::unique_ptr<DvDC> dc(DvDC::CreatePrinterDC(&printer));
        ASSERT_GT(dc->StartDoc("job", pdf.c_str()), 0);
        dc->StartPage();
        dc->LineTo(100, 100);
        dc->EndPage();
        dc->StartPage();
        if (destroy)
            dc.reset();
        else
            EXPECT_GT(dc->AbortDoc(), 0);
        EXPECT_FALSE(fs::exists(pdf)) << pdf;
    }

    // A file that cannot be made, and a PDF printer without a file.
    std::unique_ptr<DvDC> dc(DvDC::CreatePrinterDC(&printer));
    EXPECT_LE(dc->StartDoc("job", "/nonexistent-dir/x.pdf"), 0);
    // The message must name the file, so that a user can tell which path failed.
    EXPECT_NE(dc->JobError().find("/nonexistent-dir/x.pdf"), std::string::npos) << dc->JobError();
    EXPECT_LE(dc->StartPage(), 0) << "no job, no page";
    // The same DC may try again after a failed start. The printer has no output file of its own,
    // so null leaves the job without one.
    EXPECT_LE(dc->StartDoc("job", nullptr), 0);
    EXPECT_FALSE(dc->JobError().empty());

    // A disk that fills up under the job: the file is cut short, the job
    // fails and the part written goes (a child process with a file size
    // limit stands for the full disk).
    const std::string cut = dir + "/cut.pdf";
    // The limit and the signal setting would last for the rest of the process, so they are made in
    // a child and the parent's other tests keep theirs.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the file size limit raises SIGXFSZ, which ends the process by default.
        // Ignored, it lets the write fail with an error that the job can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{20000, 20000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::unique_ptr<DvDC> big(DvDC::CreatePrinterDC(&printer));
        // Exit code 2 tells a job that never started from one that ended wrongly, which gives 1.
        // _exit skips the exit handlers and static destructors that the child shares with the test
        // program.
        if (big->StartDoc("big", cut.c_str()) <= 0)
            ::_exit(2);
        // 16,000 lines in all, to get well past the 20,000 bytes allowed. The page calls go
        // unchecked, since the failure is looked for at EndDoc.
        for (int page = 0; page < 40; ++page) {
            big->StartPage();
            for (int i = 0; i < 400; ++i) {
                big->MoveTo(i * 7, 0);
                big->LineTo(4000 - i * 3, 6000 + i);
            }
            big->EndPage();
        }
        // A failed job gives 1 here. The child passes if, besides that, the file is gone and an
        // error is recorded.
        const int ended = big->EndDoc();
        ::_exit(ended == 1 && !fs::exists(cut) && !big->JobError().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended by itself and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut job failed and left nothing";
}

TEST(Printer, ACopyKeepsTheSettingsAndResetTakesNewOnes) {
    DvPrinter printer = PdfPrinter(297, 420, true);
    printer.SetOutputFile("/tmp/x.pdf");
    DvPrinter copy(printer);
    double w = 0, h = 0;
    copy.GetPaper(&w, &h);
    EXPECT_NEAR(w, 297, 0.01);
    // Landscape does not swap the stored sizes: the paper is still 297 by 420 as it was set.
    EXPECT_NEAR(h, 420, 0.01);
    EXPECT_TRUE(copy.IsLandscape());
    EXPECT_TRUE(copy.IsPdf());
    EXPECT_EQ(copy.OutputFile(), "/tmp/x.pdf");

    // The DC stays tied to this printer object: changes made to copy later reach it through
    // ResetDC.
    std::unique_ptr<DvDC> dc(DvDC::CreatePrinterDC(&copy));
    const int wide = dc->Width();
    copy.SetLandscape(false);
    EXPECT_EQ(dc->Width(), wide) << "the DC keeps its sizes until reset";
    EXPECT_TRUE(dc->ResetDC());
    // The sheet has turned, so the long side that was the width is now the height.
    EXPECT_EQ(dc->Height(), wide);

    // Between the pages of a job: the next page turns.
    const std::string pdf = FreshDir("reset") + "/turned.pdf";
    // The file named here is the one written and read back below, although the printer has an
    // output file set.
    ASSERT_GT(dc->StartDoc("turned", pdf.c_str()), 0);
    dc->StartPage();
    copy.SetLandscape(true);
    // A page has one size from start to end, so the turn is refused until EndPage and works right
    // after it.
    EXPECT_FALSE(dc->ResetDC()) << "not while a page is open";
    dc->EndPage();
    EXPECT_TRUE(dc->ResetDC());
    dc->StartPage();
    EXPECT_EQ(dc->Width(), wide);
    dc->EndPage();
    ASSERT_EQ(dc->EndDoc(), 0);
    const std::string sizes = dvtest::PdfInfo(pdf, {"-f", "1", "-l", "2"});
    // Matches pdfinfo's text including its spacing. Page 1 was opened upright and page 2 after the
    // turn.
    EXPECT_NE(sizes.find("Page    1 size:  842 x 1191"), std::string::npos) << sizes;
    EXPECT_NE(sizes.find("Page    2 size:  1191 x 842"), std::string::npos) << sizes;
}

TEST(Printer, ClippingAndTextInRectangles) {
    DvImage image(200, 100);
    image.Fill(0xFFFFFF);
    std::unique_ptr<DvDC> dc(DvDC::CreateForImage(&image));
    // Clips add up by intersection: the first limits x to 50 to 150 and the second y to 20 to 80,
    // and what they share is the box read below.
    dc->IntersectClipRect(50, 0, 150, 100);
    dc->IntersectClipRect(0, 20, 200, 80);
    int l, t, r, b;
    dc->GetClipBox(&l, &t, &r, &b);
    EXPECT_EQ(l, 50);
    EXPECT_EQ(t, 20);
    EXPECT_EQ(r, 150);
    EXPECT_EQ(b, 80);
    // Both lines run past the clip at either end, so the ends of the ink come from the clip. Its
    // right and bottom sides are exclusive, hence 149 and 79.
    dc->MoveTo(0, 50);
    dc->LineTo(200, 50);
    dc->MoveTo(100, 0);
    dc->LineTo(100, 100);
    Ink ink = InkOf(image);
    EXPECT_EQ(ink.left, 50);
    EXPECT_EQ(ink.right, 149);
    EXPECT_EQ(ink.top, 20);
    EXPECT_EQ(ink.bottom, 79);
    dc->ResetClip();
    // (5, 5) lay outside the old clip, so the pixel can appear only if the clip is really gone.
    dc->SetPixel(5, 5, 0);
    EXPECT_EQ(image.Pixel(5, 5), 0u);

    // One line per alignment, and line feeds giving lines from the top.
    DvLogFont lf;
    lf.lfHeight = 20;
    DvFont* font = DvCreateFontIndirect(&lf);
    dc->SelectFont(font);
    struct Row {
        unsigned format;
        int expectLeft, expectRight; // where the ink must lie, roughly
    } rows[] = {{DV_DT_LEFT, 10, 100}, {DV_DT_CENTER, 55, 145}, {DV_DT_RIGHT, 100, 190}};
    for (const Row& row : rows) {
        // Clears the text of the row before, whose ink would widen the box.
        image.Fill(0xFFFFFF);
        const int h = dc->DrawText("WWW", 3, 10, 10, 190, 90, row.format | DV_DT_SINGLELINE);
        EXPECT_GT(h, 10);
        Ink text = InkOf(image);
        ASSERT_TRUE(text.Any());
        EXPECT_GE(text.left, row.expectLeft) << row.format;
        EXPECT_LE(text.right, row.expectRight) << row.format;
        EXPECT_LT(text.top, 35) << "at the top of the rectangle";
    }
    image.Fill(0xFFFFFF);
    // A length of -1 means the text ends at its null character. The single line gets an empty
    // rectangle because just its returned height is wanted.
    EXPECT_EQ(dc->DrawText("A\nB\nC", -1, 0, 0, 200, 100, DV_DT_LEFT),
              3 * dc->DrawText("A", 1, 0, 0, 0, 0, DV_DT_LEFT));
    Ink lines = InkOf(image);
    // From the top of the first letter to the foot of the third is two line steps of about 20 plus
    // a letter, so two lines would fall short.
    EXPECT_GT(lines.bottom - lines.top, 40) << "three lines";
    image.Fill(0xFFFFFF);
    // Fifteen wide letters cannot fit into 40 pixels. The right side, 60, is exclusive, so column
    // 59 is the last that may hold ink.
    dc->DrawText("WWWWWWWWWWWWWWW", -1, 20, 20, 60, 40, DV_DT_LEFT | DV_DT_SINGLELINE);
    Ink cut = InkOf(image);
    EXPECT_LE(cut.right, 59) << "cut at the rectangle";
    dc->SelectFont(nullptr);
    DvDeleteObject(font);
}

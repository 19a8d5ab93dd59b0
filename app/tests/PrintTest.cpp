// Printing as users meet it: a drawing printed at a scale measures true on
// the paper; a print larger than a sheet takes the sheets it needs, each
// with its header, footer and overlays; the preview shows the pages the
// print gives; batch printing gives the same file; a job that fails or is
// cancelled leaves nothing under its name.
#include <gtest/gtest.h>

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

#include "corvane/VcFile.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcLine.h"

#include "dvui/DvPrint.h"
#include "AppFixture.h"
#include "VcPrinter.h"
#include "VcView.h"

namespace {

using at::fs::path;

// ---- reading the PDF back ----

std::string Shell(const std::string& cmd) {
    std::string out;
    if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

std::string PdfInfo(const path& pdf, const std::string& key) {
    std::smatch m;
    std::string info = Shell("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    if (std::regex_search(info, m, std::regex(key + ":[ ]*([^\n]*)")))
        return m[1];
    return {};
}

// A grey picture of part of a page: rows top first, 0 black.
struct Gray {
    int width = 0, height = 0;
    std::vector<unsigned char> px;
    bool Dark(int x, int y) const { return px[size_t(y) * width + x] < 240; }
};

// The rectangle (x, y, w, h millimetres from the page's top left) of page
// `page` at `dpi`, drawn without smoothing.
Gray Render(const path& pdf, int page, int dpi, double x, double y, double w, double h) {
    const path out = pdf.parent_path() / "strip";
    auto px = [dpi](double mm) { return std::to_string(int(mm / 25.4 * dpi)); };
    std::string cmd = "pdftoppm -gray -aa no -aaVector no -singlefile -r " + std::to_string(dpi) +
                      " -f " + std::to_string(page) + " -l " + std::to_string(page) + " -x " +
                      px(x) + " -y " + px(y) + " -W " + px(w) + " -H " + px(h) + " '" +
                      pdf.string() + "' '" + out.string() + "' 2>/dev/null";
    Gray g;
    if (std::system(cmd.c_str()) != 0)
        return g;
    std::string data = at::Read(out.string() + ".pgm");
    int maxv = 0, used = 0;
    if (std::sscanf(data.c_str(), "P5 %d %d %d%n", &g.width, &g.height, &maxv, &used) != 3)
        return {};
    g.px.assign(data.begin() + used + 1, data.end());
    g.px.resize(size_t(g.width) * g.height, 255);
    return g;
}

// The widest run of ink along any row of the picture: from its first to its
// last dark pixel, in millimetres.
double WidestRow(const Gray& g, int dpi) {
    int best = 0;
    for (int y = 0; y < g.height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < g.width; ++x)
            if (g.Dark(x, y)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first >= 0)
            best = std::max(best, last - first + 1);
    }
    return best * 25.4 / dpi;
}

int DarkCount(const Gray& g) {
    return int(std::count_if(g.px.begin(), g.px.end(), [](unsigned char c) { return c < 240; }));
}

// The words of a page with their boxes (points, from the top left).
struct Word {
    std::string text;
    double x0, y0, x1, y1;
};
std::vector<Word> Words(const path& pdf, int page) {
    std::string html = Shell("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                             std::to_string(page) + " '" + pdf.string() + "' - 2>/dev/null");
    std::vector<Word> words;
    std::regex re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                  "yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator();
         ++it)
        words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                         std::stod((*it)[4])});
    return words;
}
std::string PageText(const path& pdf, int page) {
    return Shell("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) +
                 " '" + pdf.string() + "' - 2>/dev/null");
}
const Word* Find(const std::vector<Word>& words, const std::string& text) {
    for (const Word& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}
constexpr double kPt = 25.4 / 72.0; // millimetres per point

// ---- the drawings ----

constexpr const char* kEmptyDrawing = "type 9\ngdi\n";
// A frame of 400 by 300 millimetres around the origin's quarter.
constexpr const char* kBigDrawing = "type 9\ngdi\nline 0 0 0 400 0 0\nline 0 0 0 0 300 0\n"
                                    "line 0 300 0 400 300 0\nline 400 0 0 400 300 0\n";

class Printing : public at::AppFixture {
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
        app_->printResult = -1;
        v->SendCommand(dvui::ID_FILE_PRINT_DIRECT);
        return app_->printResult;
    }
    std::vector<std::string> Left(const path& folder) {
        std::vector<std::string> names;
        for (const auto& e : at::fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Sizes of the printed paper: A3 and A4 have whole points as their sizes.
struct Paper {
    const char* name;
    short code;
    double w, h; // portrait, millimetres
};
constexpr Paper kA4{"A4", 9, 595 * kPt, 842 * kPt};
constexpr Paper kA3{"A3", 8, 842 * kPt, 1191 * kPt};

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

TEST_F(Printing, BatchPrintingGivesTheSameFile) {
    VcView* v = OpenView(kBigDrawing, "frame.igs");
    ASSERT_NE(v, nullptr);
    v->printPaper = 9;
    v->printScale = 1.0;
    v->headerFooter = new VcHeaderFooter;
    v->headerFooter->headerText = "&f sheet &p";
    v->overlayTexts = new VS_BATCH_TEXT{20, 40, 5, 0, 100, "Overlay", nullptr};
    const path here = dir_ / "here.pdf";
    ASSERT_EQ(PrintTo(v, here), 0);

    const path batch = dir_ / "batch.pdf";
    at::Run r = at::RunProgram(
        at::WithReader({"-p", "-s1", "-aA4", "-h&f sheet &p", "-w20 40 5 0 100 Overlay",
                        "-t" + batch.string(), (dir_ / "frame.igs").string()}),
        dir_, {{"XDG_CONFIG_HOME", (dir_ / "batch-config").string()}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(PdfInfo(batch, "Pages"), "4");
    for (int page = 1; page <= 4; ++page) {
        Gray a = Render(here, page, 40, 0, 0, kA4.w, kA4.h);
        Gray b = Render(batch, page, 40, 0, 0, kA4.w, kA4.h);
        ASSERT_GT(a.width, 0);
        EXPECT_EQ(a.px, b.px) << "page " << page;
    }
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
    EXPECT_TRUE(app_->MainFrame()->IsWindowEnabled());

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

// What a printed page carries besides the model: the header and footer
// with their tokens, where their records place them, the band they leave
// the model, and the page overlays in millimetres from the paper's lower
// left.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "ViewFixture.h"
#include "dvplatform/DvUser.h"
#include "PrintTestSupport.h"
#include "dravelin_view/VcView.h"

namespace {

using at::fs::path;
using pt::kA4;
using pt::kPt;

class Annotations : public at::ViewFixture {
protected:
    // The model in a host that keeps its settings under "KVT", as the
    // program does.
    VcView* Open(const std::string& text, const std::string& name) {
        VcView* v = OpenView(text, name);
        if (v)
            HostOf(v)->registryKey = "KVT";
        return v;
    }
    // The host's own header and footer record, which stands in for the
    // view's.
    VcHeaderFooter& HostRecord(VcView* v) {
        records_.push_back(std::make_unique<VcHeaderFooter>());
        HostOf(v)->headerFooter = records_.back().get();
        return *records_.back();
    }
    // A direct print of the view on A4 portrait into `name`.
    path Print(VcView* v, const std::string& name) {
        const path pdf = dir_ / name;
        v->printPaper = 9;
        v->printOrientation = 1;
        std::snprintf(v->printOutputPath, sizeof v->printOutputPath, "%s", pdf.c_str());
        HostOf(v)->printResult = -1;
        v->SendCommand(dvui::ID_FILE_PRINT_DIRECT);
        EXPECT_EQ(HostOf(v)->printResult, 0);
        return pdf;
    }

    std::vector<std::unique_ptr<VcHeaderFooter>> records_;
};

} // namespace

TEST_F(Annotations, TokensAreFilledOnceEach) {
    VcView* v = Open("line 0 0 0 10 10 0\n", "R&D &lab.igs");
    ASSERT_NE(v, nullptr);
    v->headerFooter = new VcHeaderFooter;
    v->headerFooter->headerText = "&u|&t|&f|&l|&p|&x|&&f|&";
    std::string header, footer;
    v->BuildHeaderFooterText(header, footer);
    const std::string user = dvp::LogonUserName();
    ASSERT_FALSE(user.empty());
    const std::string file = (dir_ / "R&D &lab.igs").string();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(header, m,
                                 std::regex("([^|]*)\\|([^|]*)\\|(.*)\\|KVT\\|1\\|&x\\|&(.*)\\|&")))
        << header;
    EXPECT_EQ(m[1], user);
    EXPECT_TRUE(std::regex_match(std::string(m[2]),
                                 std::regex("\\d\\d : \\d\\d[AP]M, \\w{3}, \\w{3} \\d\\d, \\d{4}")))
        << m[2];
    EXPECT_EQ(m[3], file) << "a value is never read for tokens";
    EXPECT_EQ(m[4], file);
    EXPECT_EQ(footer, "") << "no footer anywhere";

    // The host's texts stand in for those the view lacks.
    VcHeaderFooter& host = HostRecord(v);
    host.headerText = "application header";
    host.footerText = "application &l";
    v->BuildHeaderFooterText(header, footer);
    EXPECT_NE(header, "application header") << "the view's own header wins";
    EXPECT_EQ(footer, "application KVT");

    // With two documents the file token is the frame's title.
    VcView* two = Open("line 0 0 0 10 10 0\n", "engine.model");
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->model.files.GetSize(), 2);
    two->headerFooter = new VcHeaderFooter;
    two->headerFooter->headerText = "[&f]";
    two->BuildHeaderFooterText(header, footer);
    EXPECT_EQ(header, "[engine.model + engine.model]");
}

TEST_F(Annotations, HeaderAndFooterPrintWhereTheirRecordsSay) {
    VcView* v = Open("type 9\ngdi\nline 0 0 0 100 0 0\n", "plan.igs");
    ASSERT_NE(v, nullptr);
    VcHeaderFooter& host = HostRecord(v);
    host.headerAlign = 1; // centre
    host.footerAlign = 2; // right
    host.pointSize = 20;
    host.footerText = "FOOT";
    // The view's header text with both its alignments unset: the
    // host's alignments hold.
    v->headerFooter = new VcHeaderFooter;
    v->headerFooter->headerText = "HEAD";
    path pdf = Print(v, "app.pdf");
    std::vector<pt::Word> words = pt::Words(pdf, 1);
    const pt::Word* head = pt::Find(words, "HEAD");
    const pt::Word* foot = pt::Find(words, "FOOT");
    ASSERT_TRUE(head && foot);
    EXPECT_NEAR((head->x0 + head->x1) / 2 * kPt, kA4.w / 2, 1.0) << "centred";
    EXPECT_NEAR(foot->x1 * kPt, kA4.w, 1.0) << "right";
    EXPECT_GT(foot->y0 * kPt, kA4.h - 9.0) << "at the bottom";
    EXPECT_NEAR((head->y1 - head->y0), 20.0, 5.0) << "20 points high";

    // The view's own alignments (3 right), and a height in millimetres.
    v->headerFooter->headerAlign = 3;
    v->headerFooter->footerAlign = 1;
    v->headerFontHeight = 12;
    pdf = Print(v, "view.pdf");
    words = pt::Words(pdf, 1);
    head = pt::Find(words, "HEAD");
    foot = pt::Find(words, "FOOT");
    ASSERT_TRUE(head && foot);
    EXPECT_NEAR(head->x1 * kPt, kA4.w, 1.0) << "right";
    EXPECT_LT(foot->x0 * kPt, 2.0) << "left";
    EXPECT_NEAR((head->y1 - head->y0) * kPt, 12.0, 3.0) << "12 mm high";
}

TEST_F(Annotations, TheApplicationsHeaderAndFooterLeaveTheModelABand) {
    // A vertical line far longer than the sheet.
    VcView* v = Open("type 9\ngdi\nline 0 -1000 0 0 1000 0\n", "long.igs");
    ASSERT_NE(v, nullptr);
    v->printScale = 1.0;
    VcHeaderFooter& host = HostRecord(v);
    host.headerText = "H"; // point size 0: 10 points
    host.footerText = "F";
    const path pdf = Print(v, "band.pdf");
    // At 600 dots per inch the band runs from 83 + 5 to the height less as
    // much: 2 m of line at 1:1 take seven sheets of it, and each sheet goes
    // on where the last one stopped.
    ASSERT_EQ(pt::PdfInfo(pdf, "Pages"), "7");
    constexpr int kDpi = 600;
    double printed = 0;
    for (int page = 1; page <= 7; ++page) {
        const pt::Gray column = pt::Render(pdf, page, kDpi, kA4.w / 2 - 2, 0, 4, kA4.h);
        int first = -1, last = -1;
        for (int y = 0; y < column.height; ++y)
            for (int x = 0; x < column.width; ++x)
                if (column.Dark(x, y)) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
        ASSERT_GE(first, 0) << page;
        EXPECT_GE(first, 87) << page;
        EXPECT_LE(last, column.height - 87) << page;
        if (page > 1 && page < 7) {
            EXPECT_NEAR(first, 88, 1) << page;
            EXPECT_NEAR(column.height - 1 - last, 88, 2) << page;
        }
        printed += (last - first + 1) * 25.4 / kDpi;
    }
    EXPECT_NEAR(printed, 2000.0, 1.0);
}

TEST_F(Annotations, OverlaysSitInMillimetresFromThePapersLowerLeft) {
    VcView* v = Open("type 9\ngdi\nline 0 0 0 1 0 0\n", "blank.igs");
    ASSERT_NE(v, nullptr);
    // A full circle (two halves) about (50, 100) and a quarter about
    // (150, 100), both of 20 mm; a black and a white text.
    v->overlayArcs = new VS_BATCH_ARC{50.7, 100.2, 20.9,
                                      0.4,  360.0, new VS_BATCH_ARC{150, 100, 20, 0, 90, nullptr}};
    v->overlayTexts = new VS_BATCH_TEXT{
        20, 200, 6, 0, 100, "Black", new VS_BATCH_TEXT{120, 200, 6, 0, 0, "White", nullptr}};
    v->gridTexts[0] = {4, 100, "TopLeft"};
    v->gridTexts[4] = {4, 100, "Middle"};
    v->gridTexts[8] = {3, 100, "Bottom\nRight"};
    v->gridTexts[1] = {101, 100, "TooBig"};
    v->gridTexts[2] = {3, -1, "NoShade"};
    const path pdf = Print(v, "overlays.pdf");

    // Arcs: the whole circle shows at its four ends, the quarter only on
    // its own side.
    auto inkNear = [](const path& file, double x, double y) {
        return pt::DarkCount(pt::Render(file, 1, 300, x - 1.5, kA4.h - y - 1.5, 3, 3)) > 0;
    };
    for (auto [x, y] : {std::pair{70.0, 100.0}, {30.0, 100.0}, {50.0, 120.0}, {50.0, 80.0}})
        EXPECT_TRUE(inkNear(pdf, x, y)) << x << "," << y;
    EXPECT_TRUE(inkNear(pdf, 170, 100));
    EXPECT_TRUE(inkNear(pdf, 150, 120));
    EXPECT_FALSE(inkNear(pdf, 130, 100));
    EXPECT_FALSE(inkNear(pdf, 150, 80));

    // Texts: the top of the text at its point; white shows no ink.
    const std::vector<pt::Word> words = pt::Words(pdf, 1);
    const pt::Word* black = pt::Find(words, "Black");
    const pt::Word* white = pt::Find(words, "White");
    ASSERT_TRUE(black && white);
    EXPECT_NEAR(black->x0 * kPt, 20, 1.0);
    EXPECT_NEAR(kA4.h - black->y0 * kPt, 200, 1.5);
    EXPECT_GT(pt::DarkCount(pt::Render(pdf, 1, 300, 20, kA4.h - 200, 20, 6)), 20);
    EXPECT_EQ(pt::DarkCount(pt::Render(pdf, 1, 300, 120, kA4.h - 200, 20, 6)), 0);

    // Grid texts: top left, the middle, two lines at the bottom right; the
    // slots out of range are left out.
    const pt::Word* topLeft = pt::Find(words, "TopLeft");
    const pt::Word* middle = pt::Find(words, "Middle");
    const pt::Word* bottom = pt::Find(words, "Bottom");
    const pt::Word* right = pt::Find(words, "Right");
    ASSERT_TRUE(topLeft && middle && bottom && right);
    EXPECT_LT(topLeft->x0 * kPt, 1.0);
    EXPECT_LT(topLeft->y0 * kPt, 3.0);
    EXPECT_NEAR((middle->x0 + middle->x1) / 2 * kPt, kA4.w / 2, 1.0);
    EXPECT_NEAR((middle->y0 + middle->y1) / 2 * kPt, kA4.h / 2, 2.0);
    EXPECT_NEAR(right->x1 * kPt, kA4.w, 1.0);
    EXPECT_GT(right->y1 * kPt, kA4.h - 2.0);
    EXPECT_LT(bottom->y1, right->y0 + 1) << "two lines";
    EXPECT_FALSE(pt::Find(words, "TooBig"));
    EXPECT_FALSE(pt::Find(words, "NoShade"));

    // A text whose font cannot be made stops the texts of the page there,
    // with its message; the arcs stay.
    v->overlayTexts->height = std::numeric_limits<double>::quiet_NaN();
    const path cut = Print(v, "cut.pdf");
    EXPECT_EQ(at::Boxes::Seen().back(), "TTF Creation failed !");
    const std::vector<pt::Word> after = pt::Words(cut, 1);
    EXPECT_FALSE(pt::Find(after, "White"));
    EXPECT_FALSE(pt::Find(after, "Middle"));
    EXPECT_TRUE(inkNear(cut, 170, 100));
}

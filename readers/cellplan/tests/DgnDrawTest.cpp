// Design files drawn headless through the test host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "DgnTestSupport.h"
#include "cellplan/VcDGN.h"
#include "corvane/VcPluginContract.h"
#include "dvpaint/DvPaint.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/HostRun.h"
#include "dvtestkit/ReaderHarness.h"
#include "flatwork/VcText.h"

namespace fs = std::filesystem;

namespace {

TEST(DgnDraw, RealFileShowsItsLinesAndTexts) {
    const fs::path dir = dvtest::FreshDir("cellplan draw real");
    const std::string png = (dir / "lines.png").string();
    const std::string file = dvtest::DataPath("dgn/gdal_lines_2d.dgn").string();
    dvtest::HostRun run = dvtest::RunHost({"load", file});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("result=0"), std::string::npos) << run.output;
    run = dvtest::RunHost({"draw", file, png, "--gdi", "--size", "800x600"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    int coloured = 0;
    const int drawn = dvtest::DrawnPixels(png, &coloured);
    EXPECT_GT(drawn, 800 * 600 / 50);
    EXPECT_GT(coloured, 100); // the line strings of the coloured levels
}

// The texts of a real file draw as letters, not as the boxes of missing
// glyphs: a row of crossed boxes has its bottom side inked across the whole
// text, where a row of letters has gaps between them. The picture is drawn
// at a fixed scale, so the texts' boxes are known in pixels.
TEST(DgnDraw, RealFileTextsDrawAsLetters) {
    const fs::path dir = dvtest::FreshDir("cellplan draw letters");
    const std::string file = dvtest::DataPath("dgn/gdal_lines_2d.dgn").string();
    const dvtest::Opened opened = dvtest::Open(&::LoadDGN, file);
    ASSERT_EQ(opened.result, 0);
    VcMinMax box;
    opened.doc->GetMBox(&box);
    std::vector<const VS_TEXT*> texts;
    double lowest = 1e300;
    unsigned int* pos = opened.doc->entList->GetHeadPosition();
    while (pos)
        if (auto* t =
                dynamic_cast<VcText*>(static_cast<VcEntity*>(opened.doc->entList->GetNext(pos)))) {
            texts.push_back(t->GetText());
            lowest = std::min(lowest, t->GetText()->height);
        }
    ASSERT_EQ(texts.size(), 30u);
    // The lowest text 40 pixels high.
    const double dpi = 40.0 / lowest * 25.4;
    const std::string png = (dir / "letters.png").string();
    const dvtest::HostRun run =
        dvtest::RunHost({"draw", file, png, "--gdi", "--dpi", std::to_string(int(dpi))});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::unique_ptr<dvp::DvImage> image(dvp::DvImage::LoadPng(png.c_str()));
    ASSERT_TRUE(image);
    const dvp::DvColorRef back = image->Pixel(0, 0);
    const double scale = int(dpi) / 25.4;
    for (const VS_TEXT* t : texts) {
        SCOPED_TRACE(t->text.GetString());
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (const VcPoint2D& c : t->corner) {
            x0 = std::min(x0, (c.x - box.min.x) * scale),
            x1 = std::max(x1, (c.x - box.min.x) * scale);
            y0 = std::min(y0, (box.max.y - c.y) * scale),
            y1 = std::max(y1, (box.max.y - c.y) * scale);
        }
        const int left = std::max(0, int(std::floor(x0)) - 1);
        const int right = std::min(image->Width() - 1, int(std::ceil(x1)) + 1);
        const int top = std::max(0, int(std::floor(y0)) - 1);
        const int bottom = std::min(image->Height() - 1, int(std::ceil(y1)) + 1);
        ASSERT_GT(right - left, 20);
        // The most inked row: the bottom of crossed boxes is inked all along
        // (the file's lines and overlapping texts add some ink anywhere).
        int ink = 0;
        double most = 0.0;
        for (int y = top; y <= bottom; ++y) {
            int row = 0;
            for (int x = left; x <= right; ++x)
                row += image->Pixel(x, y) != back;
            ink += row;
            most = std::max(most, double(row) / (right - left + 1));
        }
        EXPECT_GT(ink, (right - left) * (bottom - top) / 20);
        // A crossed box of the text's size inks its bottom row whole.
        EXPECT_LT(most, 0.97);
    }
}

TEST(DgnDraw, ATextAlone) {
    const fs::path dir = dvtest::FreshDir("cellplan draw text");
    using namespace dgntest;
    Bytes t = Element(17, 1, 68);
    PutInt(t, 38, 1000 * 1000), PutInt(t, 42, 1000 * 1000);
    PutInt(t, 50, 0), PutInt(t, 54, 0);
    t[58] = 5;
    PutText(t, 60, "HELLO");
    Finish(t);
    const fs::path dgn = Write(dir / "text.dgn", File({Header(), t}));
    const std::string png = (dir / "text.png").string();
    const dvtest::HostRun run =
        dvtest::RunHost({"draw", dgn.string(), png, "--gdi", "--size", "400x200"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_GT(dvtest::DrawnPixels(png), 200);
}

} // namespace

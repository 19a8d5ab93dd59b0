// Design files drawn headless through the test host.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DgnTestSupport.h"
#include "dvtestkit/HostRun.h"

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

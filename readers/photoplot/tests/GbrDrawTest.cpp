// A Gerber drawing through the test host at a fixed scale: the picture is
// the document's box at 600 dpi, the flash fills it in the layer colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/HostRun.h"

namespace fs = std::filesystem;

namespace {

TEST(Draw, AtSixHundredDpi) {
    const fs::path dir = dvtest::FreshDir("photoplot draw pad");
    const fs::path gbx = dir / "pad.gbx";
    // A 1 by 0.5 inch pad at the origin and, clear, a smaller one in it.
    std::ofstream(gbx) << "%MOIN*%%FSLAX23Y23*%%ADD10R,1X0.5*%%ADD11C,0.1*%"
                          "D10*X0Y0D03*%LPC*%D11*X250Y0D03*M02*";
    const fs::path png = dir / "pad.png";
    const dvtest::HostRun run =
        dvtest::RunHost({"draw", gbx.string(), png.string(), "--gdi", "--dpi", "600"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("size=600x300"), std::string::npos) << run.output;
    std::unique_ptr<dvp::DvImage> image(dvp::DvImage::LoadPng(png.string().c_str()));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Width(), 600);
    ASSERT_EQ(image->Height(), 300);
    // Layer 0 is red; the clear pad 0.25 inch right of the centre shows
    // the background.
    const dvp::DvColorRef pad = image->Pixel(150, 150), hole = image->Pixel(450, 150);
    EXPECT_EQ(dvp::DvRed(pad), 255);
    EXPECT_EQ(dvp::DvBlue(pad), 0);
    EXPECT_NE(dvp::DvRed(hole), 255);
}

// What clears clears only what lies below on its own drawing: a thermal's
// cross exposed off leaves the pad under it solid and cuts only the
// thermal alone; a negative image is its box filled with the objects clear.
TEST(Draw, ClearObjectsClearOnlyTheirOwn) {
    struct Probe {
        int x, y;
        bool red;
    };
    struct Case {
        const char* name;
        const char* text;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"thermal",
         "%FSLAX24Y24*%%MOIN*%%AMTHERM*1,1,$1,0,0*21,0,$1,$2,0,0,0*21,0,$2,$1,0,0,0*%"
         "%ADD10C,0.4*%%ADD11THERM,0.3X0.06*%D10*X0Y0D03*D11*X0Y0D03*X6000Y0D03*M02*",
         // The pad's centre, the lone thermal's centre and its ring.
         {{120, 120, true}, {480, 120, false}, {420, 60, true}}},
        {"negative",
         "%FSLAX24Y24*%%MOIN*%%IPNEG*%%ADD10C,0.1*%D10*X0Y0D02*X10000Y0D01*M02*",
         // The film is the box of the line, 660 by 60 pixels: left only in
         // its corners, about the line's round ends, once the line is
         // cleared out of it.
         {{1, 1, true}, {658, 58, true}, {5, 30, false}, {330, 3, false}, {654, 30, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = dvtest::FreshDir(std::string("photoplot draw ") + c.name);
        const fs::path gbx = dir / "layer.gbx", png = dir / "layer.png";
        std::ofstream(gbx) << c.text;
        const dvtest::HostRun run =
            dvtest::RunHost({"draw", gbx.string(), png.string(), "--gdi", "--dpi", "600"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::unique_ptr<dvp::DvImage> image(dvp::DvImage::LoadPng(png.string().c_str()));
        ASSERT_TRUE(image);
        for (const Probe& p : c.probes)
            EXPECT_EQ(dvp::DvRed(image->Pixel(p.x, p.y)) == 255, p.red) << p.x << "," << p.y;
    }
}

TEST(Draw, TooLargeForAPicture) {
    const fs::path dir = dvtest::FreshDir("photoplot draw huge");
    const fs::path gbx = dir / "huge.gbx";
    // Two metres of line at 600 dpi would be a picture of 47,000 pixels.
    std::ofstream(gbx) << "%MOMM*%%FSLAX23Y23*%%ADD10C,1*%D10*X0Y0D02*X2000000D01*";
    const dvtest::HostRun run =
        dvtest::RunHost({"draw", gbx.string(), (dir / "huge.png").string(), "--dpi", "600"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("too large to draw at 600 dpi"), std::string::npos) << run.output;
    EXPECT_EQ(dvtest::RunHost({"draw", gbx.string(), "out.png", "--dpi", "0"}).exitCode, 2);
}

} // namespace

// A Gerber drawing through the test host at a fixed scale: the picture is
// the document's box at 600 dpi and the half pixel a hairline reaches past
// it, the flash fills it in the layer colour.
#include <gtest/gtest.h>

#include <cmath>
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
    EXPECT_NE(run.output.find("size=601x301"), std::string::npos) << run.output;
    std::unique_ptr<dvp::DvImage> image(dvp::DvImage::LoadPng(png.string().c_str()));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Width(), 601);
    ASSERT_EQ(image->Height(), 301);
    // Layer 0 is red; the clear pad 0.25 inch right of the centre shows
    // the background.
    const dvp::DvColorRef pad = image->Pixel(150, 150), hole = image->Pixel(450, 150);
    EXPECT_EQ(dvp::DvRed(pad), 255);
    EXPECT_EQ(dvp::DvBlue(pad), 0);
    EXPECT_NE(dvp::DvRed(hole), 255);
}

// What clears clears only what lies below on its own drawing, in both back
// ends: a thermal's cross exposed off leaves the pad under it solid and cuts
// only the thermal alone; a negative image is its box filled with the
// objects clear.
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
    for (const char* display : {"--gdi", "--gl"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + display);
            const fs::path dir = dvtest::FreshDir(std::string("photoplot draw ") + c.name);
            const fs::path gbx = dir / "layer.gbx", png = dir / "layer.png";
            std::ofstream(gbx) << c.text;
            const dvtest::HostRun run = dvtest::RunHost(
                {"draw", gbx.string(), png.string(), display, "--dpi", "600", "--no-axes"});
            ASSERT_EQ(run.exitCode, 0) << run.output;
            std::unique_ptr<dvp::DvImage> image(dvp::DvImage::LoadPng(png.string().c_str()));
            ASSERT_TRUE(image);
            for (const Probe& p : c.probes)
                EXPECT_EQ(dvp::DvRed(image->Pixel(p.x, p.y)) == 255, p.red) << p.x << "," << p.y;
        }
}

// Strokes and pads at their true size in both back ends: the pixels drawn
// in the layer's red, held to the area of the shape in pixels (600 dpi: an
// inch is 600 pixels), which pens of whole pixels or a round pen for every
// aperture miss by 4 % or more.
TEST(Draw, StrokesAndPadsAtTheirTrueSize) {
    const double pi = 3.14159265358979;
    struct Case {
        const char* name;
        const char* text;
        double area; // pixels
    };
    // Slopes and steps off the pixel grid, so that the rows and pads do not
    // all fall on the grid alike.
    const double length = std::hypot(600.0, 222.0); // (0, 0) to (1, 0.37) inch
    const double across = std::sin(std::atan2(222.0, 600.0)), along = 600.0 / length;
    const Case cases[] = {
        // 2.4 pixels wide: a pen of 2 pixels draws 17 % less.
        {"thin slope", "%ADD10C,0.004*%D10*X0Y0D02*X10000Y3700D01*", 2.4 * length + pi * 1.44},
        {"thin ring", "%ADD10C,0.004*%D10*G75*X1000Y0D02*G03I-1000J0D01*", 2 * pi * 60 * 2.4},
        // 30 by 12 pixels swept along the slope: a hexagon, not the band of a
        // 30-pixel pen with round or square ends.
        {"rectangle slope", "%ADD10R,0.05X0.02*%D10*X0Y0D02*X5000Y1850D01*",
         length / 2 * (30 * across + 12 * along) + 30 * 12},
        // 30 by 15 along x: 15 pixels high, not 30.
        {"obround along x", "%ADD10O,0.05X0.025*%D10*X0Y0D02*X5000Y0D01*",
         300 * 15 + 15 * 15 + pi * 7.5 * 7.5},
        // A hundred pads of 7.5 pixels.
        {"small pads", "%ADD10C,0.0125*%D10*%SRX10Y10I0.0517J0.0483*%X0Y0D03*%SR*%",
         100 * pi * 3.75 * 3.75},
    };
    for (const char* display : {"--gdi", "--gl"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + display);
            const fs::path dir = dvtest::FreshDir(std::string("photoplot true size ") + c.name);
            const fs::path gbx = dir / "stroke.gbx", png = dir / "stroke.png";
            std::ofstream(gbx) << "%FSLAX24Y24*%%MOIN*%" << c.text << "M02*";
            const dvtest::HostRun run = dvtest::RunHost(
                {"draw", gbx.string(), png.string(), display, "--dpi", "600", "--no-axes"});
            ASSERT_EQ(run.exitCode, 0) << run.output;
            std::unique_ptr<dvp::DvImage> image(dvp::DvImage::LoadPng(png.string().c_str()));
            ASSERT_TRUE(image);
            int drawn = 0;
            for (int y = 0; y < image->Height(); ++y)
                for (int x = 0; x < image->Width(); ++x)
                    drawn += dvp::DvRed(image->Pixel(x, y)) == 255;
            EXPECT_NEAR(drawn, c.area, 0.02 * c.area);
        }
    }
}

// A zero-width aperture draws one device pixel wide, once: each side of a
// board outline is one row or column of pixels, and the picture holds all
// four, those on the box's right and bottom sides too.
TEST(Draw, HairlineIsOnePixel) {
    for (const char* display : {"--gdi", "--gl"}) {
        SCOPED_TRACE(display);
        const fs::path dir = dvtest::FreshDir("photoplot hairline");
        const fs::path gbx = dir / "outline.gbx", png = dir / "outline.png";
        // A 1 by 0.5 inch outline, all the board holds.
        std::ofstream(gbx) << "%FSLAX24Y24*%%MOIN*%%ADD10C,0*%"
                              "D10*X0Y0D02*X10000Y0D01*Y5000D01*X0D01*Y0D01*M02*";
        const dvtest::HostRun run = dvtest::RunHost(
            {"draw", gbx.string(), png.string(), display, "--dpi", "600", "--no-axes"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::unique_ptr<dvp::DvImage> image(dvp::DvImage::LoadPng(png.string().c_str()));
        ASSERT_TRUE(image);
        const int w = image->Width(), h = image->Height();
        ASSERT_EQ(w, 601);
        ASSERT_EQ(h, 301);
        auto red = [&](int x, int y) { return dvp::DvRed(image->Pixel(x, y)) == 255; };
        int column = 0, row = 0;
        for (int y = 0; y < h; ++y)
            column += red(w / 2, y);
        for (int x = 0; x < w; ++x)
            row += red(x, h / 2);
        EXPECT_EQ(column, 2);
        EXPECT_EQ(row, 2);
        // Every side whole, along the picture's borders.
        int left = 0, right = 0, top = 0, bottom = 0;
        for (int y = 0; y < h; ++y)
            left += red(0, y), right += red(w - 1, y);
        for (int x = 0; x < w; ++x)
            top += red(x, 0), bottom += red(x, h - 1);
        EXPECT_EQ(left, h);
        EXPECT_EQ(right, h);
        EXPECT_EQ(top, w);
        EXPECT_EQ(bottom, w);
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

// A Gerber drawing through the test host at a fixed scale: the picture is
// the document's box at 600 dpi, the flash fills it in the layer colour.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "dvpaint/DvPaint.h"

namespace fs = std::filesystem;

namespace {

// Each test in a folder of its own: the tests may run at once.
struct Host {
    explicit Host(const char* test) {
        dir = fs::path(DV_TEST_TMP) / ("photoplot draw " + std::string(test));
        fs::create_directories(dir);
    }
    // The host's exit code; its output in out.txt.
    int Run(const std::string& args) {
        const std::string cmd = "QT_QPA_PLATFORM=offscreen '" + std::string(DV_APP_DIR) +
                                "/dvhost' " + args + " > '" + (dir / "out.txt").string() + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string Output() const {
        std::ifstream in(dir / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
};

TEST(Draw, AtSixHundredDpi) {
    Host host("pad");
    const fs::path gbx = host.dir / "pad.gbx";
    // A 1 by 0.5 inch pad at the origin and, clear, a smaller one in it.
    std::ofstream(gbx) << "%MOIN*%%FSLAX23Y23*%%ADD10R,1X0.5*%%ADD11C,0.1*%"
                          "D10*X0Y0D03*%LPC*%D11*X250Y0D03*M02*";
    const fs::path png = host.dir / "pad.png";
    ASSERT_EQ(host.Run("draw '" + gbx.string() + "' '" + png.string() + "' --gdi --dpi 600"), 0)
        << host.Output();
    EXPECT_NE(host.Output().find("size=600x300"), std::string::npos) << host.Output();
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

TEST(Draw, TooLargeForAPicture) {
    Host host("huge");
    const fs::path gbx = host.dir / "huge.gbx";
    // Two metres of line at 600 dpi would be a picture of 47,000 pixels.
    std::ofstream(gbx) << "%MOMM*%%FSLAX23Y23*%%ADD10C,1*%D10*X0Y0D02*X2000000D01*";
    EXPECT_EQ(host.Run("draw '" + gbx.string() + "' '" + (host.dir / "huge.png").string() +
                       "' --dpi 600"),
              1);
    EXPECT_NE(host.Output().find("too large to draw at 600 dpi"), std::string::npos);
    EXPECT_EQ(host.Run("draw '" + gbx.string() + "' out.png --dpi 0"), 2);
}

} // namespace

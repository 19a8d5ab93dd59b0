// Design files drawn headless through the test host.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "DgnTestSupport.h"
#include "dvpaint/DvPaint.h"

namespace fs = std::filesystem;

namespace {

struct Host {
    explicit Host(const char* test) : dir(dvtest::FreshDir(std::string("cellplan draw ") + test)) {}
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
    // Pixels unlike the top left corner (the background).
    int Drawn(const fs::path& png, int* coloured = nullptr) const {
        std::unique_ptr<dvp::DvImage> image(dvp::DvImage::LoadPng(png.string().c_str()));
        if (!image)
            return -1;
        const dvp::DvColorRef back = image->Pixel(0, 0);
        int n = 0;
        for (int y = 0; y < image->Height(); ++y)
            for (int x = 0; x < image->Width(); ++x) {
                const dvp::DvColorRef p = image->Pixel(x, y);
                if (p == back)
                    continue;
                ++n;
                if (coloured && dvp::DvRed(p) != dvp::DvBlue(p))
                    ++*coloured;
            }
        return n;
    }
    fs::path dir;
};

TEST(DgnDraw, RealFileShowsItsLinesAndTexts) {
    Host host("real");
    const fs::path png = host.dir / "lines.png";
    const std::string file = dvtest::DataPath("dgn/gdal_lines_2d.dgn").string();
    ASSERT_EQ(host.Run("load '" + file + "'"), 0) << host.Output();
    EXPECT_NE(host.Output().find("result=0"), std::string::npos) << host.Output();
    ASSERT_EQ(host.Run("draw '" + file + "' '" + png.string() + "' --gdi --size 800x600"), 0)
        << host.Output();
    int coloured = 0;
    const int drawn = host.Drawn(png, &coloured);
    EXPECT_GT(drawn, 800 * 600 / 50);
    EXPECT_GT(coloured, 100); // the line strings of the coloured levels
}

TEST(DgnDraw, ATextAlone) {
    Host host("text");
    using namespace dgntest;
    Bytes t = Element(17, 1, 68);
    PutInt(t, 38, 1000 * 1000), PutInt(t, 42, 1000 * 1000);
    PutInt(t, 50, 0), PutInt(t, 54, 0);
    t[58] = 5;
    PutText(t, 60, "HELLO");
    Finish(t);
    const fs::path dgn = Write(host.dir / "text.dgn", File({Header(), t}));
    const fs::path png = host.dir / "text.png";
    ASSERT_EQ(host.Run("draw '" + dgn.string() + "' '" + png.string() + "' --gdi --size 400x200"),
              0)
        << host.Output();
    EXPECT_GT(host.Drawn(png), 200);
}

} // namespace

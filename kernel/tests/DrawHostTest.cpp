// The test host draws a loaded model headless into a PNG, through GDI and
// through OpenGL, exactly as a view would show it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>
#include <fstream>
#include <memory>
#include <string>

#include "dvpaint/DvPaint.h"

#include "corvane/VcWindowControl.h"
#include "dvtestkit/HostRun.h"
#include "KernelTestSupport.h"

namespace {

constexpr const char* kDrawing = "line 0 0 100 0 ffffff\n"
                                 "line 100 0 100 75 ffffff\n"
                                 "line 100 75 0 75 ffffff\n"
                                 "line 0 75 0 0 ffffff\n"
                                 "line 10 40 90 40 0000ff\n"
                                 "arc 50 40 20 0 180 00ff00\n"
                                 "text 10 55 12 ff0000 HELLO\n"
                                 "tri 20 5 0 80 5 0 80 30 0 00ffff\n";

class DrawHost : public kt::IsolatedTest {
protected:
    void SetUp() override {
        kt::IsolatedTest::SetUp();
        input_ = (dir_ / "model.igs").string();
        std::ofstream(input_) << kDrawing;
        view_.WIDTH = 320;
        view_.HEIGHT = 240;
        VcMinMax box;
        box.AddToMinMax(0, 0, 0);
        box.AddToMinMax(100, 75, 0);
        view_.InitData(box);
    }
    // Exit code of the host with the drawing reader under the IGES id; what
    // it said in said_.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--plugin", "11=dvtest_draw.dll"});
        const dvtest::HostRun run = dvtest::RunHost(args);
        said_ = run.output;
        return run.exitCode;
    }
    std::unique_ptr<dvp::DvImage> Draw(const std::string& backEnd, const std::string& mode) {
        std::string png = (dir_ / "out.png").string();
        EXPECT_EQ(Run({"draw", input_, png, "--size", "320x240", backEnd, "--mode", mode}), 0)
            << said_;
        return std::unique_ptr<dvp::DvImage>(dvp::DvImage::LoadPng(png.c_str()));
    }
    // A pixel within two of the model point's is near the colour.
    bool Near(const dvp::DvImage& img, double x, double y, dvp::DvColorRef c, int radius = 2) {
        VcPoint3D p(x, y, 0);
        VcPoint2D d = view_.GC2DC(p);
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                dvp::DvColorRef q = img.Pixel(int(d.x) + dx, int(d.y) + dy);
                if (std::abs(int(dvp::DvRed(q)) - int(dvp::DvRed(c))) <= 40 &&
                    std::abs(int(dvp::DvGreen(q)) - int(dvp::DvGreen(c))) <= 40 &&
                    std::abs(int(dvp::DvBlue(q)) - int(dvp::DvBlue(c))) <= 40)
                    return true;
            }
        return false;
    }
    std::string input_;
    std::string said_;
    VcWindowControl view_;
};

} // namespace

TEST_F(DrawHost, OutlinesThroughGdiAndOpenGL) {
    for (const char* backEnd : {"--gdi", "--gl"}) {
        std::unique_ptr<dvp::DvImage> img = Draw(backEnd, "1");
        ASSERT_TRUE(img) << backEnd;
        EXPECT_EQ(img->Width(), 320);
        EXPECT_EQ(img->Height(), 240);
        EXPECT_TRUE(Near(*img, 50, 40, 0x0000FF)) << backEnd;     // the red line
        EXPECT_TRUE(Near(*img, 50, 60, 0x00FF00)) << backEnd;     // top of the arc
        EXPECT_TRUE(Near(*img, 0, 30, 0xFFFFFF)) << backEnd;      // the frame
        EXPECT_TRUE(Near(*img, 50, 5, 0x00FFFF)) << backEnd;      // a triangle edge
        EXPECT_FALSE(Near(*img, 70, 12, 0x00FFFF, 1)) << backEnd; // not filled
        EXPECT_EQ(img->Pixel(2, 2), 0x660000u) << backEnd;        // the settings' background
        EXPECT_NE(said_.find(backEnd[3] == 'd' ? "display=gdi" : "display=gl"), std::string::npos)
            << said_;
    }
}

TEST_F(DrawHost, ShadedOpenGL) {
    std::unique_ptr<dvp::DvImage> img = Draw("--gl", "3");
    ASSERT_TRUE(img);
    // The triangle is filled and lit in its yellow.
    VcPoint3D inside(70, 12, 0);
    VcPoint2D d = view_.GC2DC(inside);
    dvp::DvColorRef c = img->Pixel(int(d.x), int(d.y));
    EXPECT_GT(dvp::DvRed(c), 70u) << std::hex << c;
    EXPECT_GT(dvp::DvGreen(c), 70u) << std::hex << c;
    EXPECT_LT(dvp::DvBlue(c), 60u) << std::hex << c;
}

TEST_F(DrawHost, FailuresSayWhy) {
    std::string png = (dir_ / "x.png").string();
    EXPECT_EQ(Run({"draw", input_, png, "--size", "0x10"}), 2);
    EXPECT_EQ(Run({"draw", input_, png, "--mode", "9"}), 2);
    EXPECT_EQ(Run({"draw", input_}), 2);
    EXPECT_EQ(Run({"draw", (dir_ / "none.igs").string(), png}), 1);
    EXPECT_EQ(Run({"draw", input_, (dir_ / "no" / "x.png").string()}), 1);
    EXPECT_NE(said_.find("cannot write"), std::string::npos) << said_;
    // Without the reader the load fails with the model's result.
    EXPECT_NE(dvtest::RunHost({"draw", input_, png}).exitCode, 0);
}

// A coordinate far past any model's (a flipped byte of an exponent), or an
// entity far off the rest, beyond what a view of the rest can be fitted
// to: whatever reader made it and wherever it lies, it is left out of the
// view by one rule, by name, and the rest is drawn where it lies.
TEST_F(DrawHost, EntitiesBeyondTheViewBoundAreLeftOutByName) {
    const struct {
        const char* far;
        const char* said;
    } cases[] = {
        {"line 1e9 0 1000000100 0 ffffff\n",
         "1 entity of %s lies beyond what a view can be fitted to (4.29497e+08 across about the "
         "middle of the rest, within 1e+12 of the origin); it is left out of the view: "
         "LINE2D[9]."},
        {"line 0 0 0 1e10 ffffff\nline -3e9 5 -3e9 6 ffffff\n",
         "2 entities of %s lie beyond what a view can be fitted to (4.29497e+08 across about "
         "the middle of the rest, within 1e+12 of the origin); they are left out of the view: "
         "LINE2D[9], LINE2D[10]."},
        {"line 0 0 -1.85e93 0 ffffff\nline 0 0 50 2e12 ffffff\n",
         "2 entities of %s lie beyond what a view can be fitted to (4.29497e+08 across about "
         "the middle of the rest, within 1e+12 of the origin); they are left out of the view: "
         "LINE2D[9], LINE2D[10]."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.far);
        std::ofstream(input_) << kDrawing << c.far;
        std::unique_ptr<dvp::DvImage> img = Draw("--gdi", "1");
        ASSERT_TRUE(img);
        std::string said = c.said;
        said.replace(said.find("%s"), 2, input_);
        EXPECT_NE(said_.find(said), std::string::npos) << said_;
        EXPECT_TRUE(Near(*img, 50, 40, 0x0000FF));
        EXPECT_TRUE(Near(*img, 0, 30, 0xFFFFFF));
    }
}

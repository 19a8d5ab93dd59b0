// Dimensions drawn: their colours, picking, records no dimension can be made
// of, and the table of linear dimensions drawn headless by the test host
// through both back ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"
#include "dvtestkit/DataFiles.h"
#include "flatwork/FwDimText.h"
#include "flatwork/VcDim.h"
#include "flatwork/VcDimEH.h"
#include "dvtestkit/DrawScene.h"
#include "dvtestkit/HostRun.h"
#include "dims/DimTable.h"

namespace fs = std::filesystem;

namespace {

using P = VcPoint2D;

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;

_DTEXT* Text(const char* value, short colour, P c0, P c2, double height = 5.0) {
    return dimtable::BoxText(value, c0, c2, colour, height, 1);
}

struct Record {
    _ARROW arrow{1, 1, 0, 0, 3.0};
    _D_SINGLE_ATTR attr{1, 2, 1, 0, 0, 1, 1};
    _D_SINGLE data{P(10, 10), P(90, 10), P(50, 30), 0, P(1, 0), 80, 1, &attr};
};

class DrawDimensions : public ::testing::TestWithParam<short> {
protected:
    const char* Backend() const { return GetParam() == 2 ? "GDI" : "OpenGL"; }
};

// The lines keep the entity's colour, the text takes its own.
TEST_P(DrawDimensions, TextInItsColourLinesInTheEntitys) {
    kd::Scene s(GetParam());
    Record r;
    auto* d = s.Add(new VcDimSin(&r.arrow, Text("888", 4, P(40, 31), P(60, 45), 12), &r.data, 201));
    d->SetAttrib(0, 0.0, kRed);
    s.Draw();
    s.gl.WaitUntilDrawThread();
    EXPECT_TRUE(s.Near(30, 30, kRed)) << Backend(); // the dimension line
    EXPECT_TRUE(s.Near(10, 20, kRed)) << Backend(); // an extension line
    EXPECT_FALSE(s.Near(30, 30, kBlue)) << Backend();
    EXPECT_GT(s.Count(kBlue), 20) << Backend(); // the text
    EXPECT_FALSE(s.Near(50, 20, kRed)) << Backend();
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, DrawDimensions, ::testing::Values(short(2), short(1)),
                         [](const auto& info) { return info.param == 2 ? "Gdi" : "OpenGL"; });

TEST(PickDimensions, TheNearestLineWins) {
    kd::Scene scene(2);
    scene.Draw();
    VcDim d;
    const VS_LINE lines[2] = {{P(10, 40), P(90, 40), 151}, {P(10, 44), P(90, 44), 151}};
    VcPoint3D hit[3];
    for (auto [y, wantY] : {std::pair{41.0, 40.0}, {43.5, 44.0}, {42.0, 40.0}}) {
        VcPoint2D device = scene.Device(50, y);
        hit[0].Set(-1, -1, -1);
        ASSERT_EQ(d.PickDim(&scene.gl, 1, &device, hit, 2, 0, lines, nullptr), 0) << y;
        EXPECT_NEAR(hit[0].y, wantY, 0.5) << y; // ties keep the first line
    }
    VcPoint2D away = scene.Device(50, 70);
    EXPECT_EQ(d.PickDim(&scene.gl, 1, &away, hit, 2, 0, lines, nullptr), 1);
    // A dot arrowhead is picked on its circle.
    const VS_ARC arcs[1] = {{3, 0, 360, P(50, 20), 3}};
    VcPoint2D onArc = scene.Device(53, 20);
    ASSERT_EQ(d.PickDim(&scene.gl, 1, &onArc, hit, 0, 1, nullptr, arcs), 0);
    EXPECT_NEAR(hit[0].x, 53, 0.5);

    Record r;
    VcDimSin dim(&r.arrow, Text("80", 1, P(40, 31), P(60, 37)), &r.data, 201);
    VcPoint2D onLine = scene.Device(30, 30.5);
    EXPECT_EQ(dim.Pick(&scene.gl, 1, &onLine, hit), 0);
    EXPECT_NEAR(hit[0].y, 30, 0.5);
}

// Records no dimension can be drawn from give an empty box, no pixels, no
// pick and no hit, and never a coordinate that is no number.
TEST(HostileDimensions, DrawNothingRatherThanNonsense) {
    struct Case {
        const char* name;
        std::function<void(Record&, _DTEXT*&)> spoil;
        bool degenerate;
    };
    const double nan = std::nan(""), inf = INFINITY;
    const std::vector<Case> cases = {
        {"coincident points", [](Record& r, _DTEXT*&) { r.data.secondPoint = r.data.firstPoint; },
         true},
        {"NaN point", [&](Record& r, _DTEXT*&) { r.data.firstPoint.x = nan; }, true},
        {"infinite line point", [&](Record& r, _DTEXT*&) { r.data.linePoint.y = inf; }, true},
        {"no direction", [](Record& r, _DTEXT*&) { r.data.direction.Set(0, 0); }, true},
        {"NaN direction", [&](Record& r, _DTEXT*&) { r.data.direction.Set(nan, 1); }, true},
        {"NaN gap", [&](Record& r, _DTEXT*&) { r.attr.extensionGap = nan; }, true},
        {"NaN arrow", [&](Record& r, _DTEXT*&) { r.arrow.size = nan; }, true},
        {"zero text height", [](Record&, _DTEXT*& t) { t->height = 0; }, true},
        {"NaN text corner", [&](Record&, _DTEXT*& t) { t->corners[2].x = nan; }, true},
        {"infinite text angle", [&](Record&, _DTEXT*& t) { t->angle = inf; }, true},
        {"huge points", [](Record& r, _DTEXT*&) { r.data.secondPoint.Set(1e300, 1e300); }, false},
        {"huge arrows", [](Record& r, _DTEXT*&) { r.arrow.size = 1e300; }, false},
        {"huge text", [](Record&, _DTEXT*& t) { t->height = 1e300; }, false},
        {"long text",
         [](Record&, _DTEXT*& t) {
             G_FreeDimText(t);
             t = Text(std::string(10000, 'W').c_str(), 1, P(40, 31), P(60, 37));
         },
         false},
        {"empty text",
         [](Record&, _DTEXT*& t) {
             G_FreeDimText(t);
             t = Text("", 1, P(40, 31), P(60, 37));
         },
         false},
        {"unknown arrows", [](Record& r, _DTEXT*&) { r.arrow.firstKind = 99; }, false},
    };
    for (const Case& c : cases) {
        Record r;
        _DTEXT* t = Text("80", 1, P(40, 31), P(60, 37));
        c.spoil(r, t);
        kd::Scene s(2);
        auto* d = s.Add(new VcDimSin(&r.arrow, t, &r.data, 201));
        d->SetAttrib(0, 0.0, kRed);
        const bool finiteBox = std::isfinite(d->minPt.x) && std::isfinite(d->minPt.y) &&
                               std::isfinite(d->maxPt.x) && std::isfinite(d->maxPt.y);
        EXPECT_TRUE(finiteBox) << c.name;
        FW_DIM_LIST list;
        d->EnqDimLineArc(&list.nLines, &list.nArcs, list.lines, list.arcs);
        s.Draw();
        s.gl.WaitUntilDrawThread();
        VcPoint3D hit[3];
        VcPoint2D device = s.Device(30, 30);
        P point(30, 30), b, cc;
        double best = 1e30;
        if (c.degenerate) {
            EXPECT_EQ(d->minPt.x, 1e30) << c.name;
            EXPECT_EQ(d->maxPt.y, -1e30) << c.name;
            EXPECT_EQ(s.Count(kRed), 0) << c.name;
            EXPECT_EQ(d->Pick(&s.gl, 1, &device, hit), 1) << c.name;
            EXPECT_EQ(d->HitTest(0, 1.0, &point, &b, &cc, &best), 1) << c.name;
        }
        // Moved and copied, it stays as clean.
        double turn[3][3] = {{0, -1, 5}, {1, 0, 5}, {0, 0, 1}};
        std::unique_ptr<Vc2DEntity> copy(d->Copy(turn));
        ASSERT_NE(copy, nullptr) << c.name;
        EXPECT_FALSE(std::isnan(copy->minPt.x) || std::isnan(copy->maxPt.y)) << c.name;
    }
}

// ---- the table through the test host ------------------------------------------------

// The test host with the table reader under the DGN id; its output in said.
struct Host {
    explicit Host(const char* test) : dir(dvtest::FreshDir(std::string("flatwork ") + test)) {}
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--plugin", "35=dvtest_dims.dll"});
        const dvtest::HostRun run = dvtest::RunHost(args);
        said = run.output;
        return run.exitCode;
    }
    const std::string& Output() const { return said; }
    fs::path dir;
    std::string said;
};

// Pixels that differ from the background by more than antialiasing does.
std::vector<bool> Drawn(const dvp::DvImage& img) {
    const dvp::DvColorRef back = img.Pixel(0, 0);
    std::vector<bool> mask(size_t(img.Width()) * size_t(img.Height()));
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const dvp::DvColorRef p = img.Pixel(x, y);
            const int d = std::abs(int(dvp::DvRed(p)) - int(dvp::DvRed(back))) +
                          std::abs(int(dvp::DvGreen(p)) - int(dvp::DvGreen(back))) +
                          std::abs(int(dvp::DvBlue(p)) - int(dvp::DvBlue(back)));
            mask[size_t(y) * size_t(img.Width()) + size_t(x)] = d > 120;
        }
    return mask;
}

// Drawn pixels of one picture with none of the other within two pixels (the
// reach of the other 2D entities' drawing tests: rasterisers may put a line
// a pixel aside). The lower left corner, where the OpenGL view shows its
// axes, holds no dimension and is not compared.
int Unmatched(const std::vector<bool>& a, const std::vector<bool>& b, int w, int h) {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!a[size_t(y) * size_t(w) + size_t(x)] || (x < 140 && y > h - 120))
                continue;
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    near =
                        u >= 0 && v >= 0 && u < w && v < h && b[size_t(v) * size_t(w) + size_t(u)];
                }
            n += !near;
        }
    return n;
}

TEST(DimensionTable, BothBackEndsDrawTheSamePicture) {
    Host host("dimension table");
    const fs::path table = host.dir / "linear-dimensions.dgn";
    fs::copy_file(DV_SOURCE_DIR "/entities/flat/tests/dims/linear-table.txt", table);
    ASSERT_EQ(host.Run({"load", table.string()}), 0) << host.Output();
    EXPECT_NE(host.Output().find("result=0 documents=1 entities=23"), std::string::npos)
        << host.Output();

    std::unique_ptr<dvp::DvImage> pictures[2];
    const char* backEnds[2] = {"gdi", "gl"};
    for (int i = 0; i < 2; ++i) {
        const fs::path png = host.dir / (std::string("linear-dimensions-") + backEnds[i] + ".png");
        ASSERT_EQ(host.Run({"draw", table.string(), png.string(), std::string("--") + backEnds[i],
                            "--size", "1200x760"}),
                  0)
            << host.Output();
        pictures[i].reset(dvp::DvImage::LoadPng(png.string().c_str()));
        ASSERT_TRUE(pictures[i]) << png;
        // Kept where a look at the table finds it after the run.
        const fs::path kept = fs::path(DV_TEST_TMP) / "artefacts" / png.filename();
        fs::create_directories(kept.parent_path());
        fs::copy_file(png, kept, fs::copy_options::overwrite_existing);
        RecordProperty(std::string("picture_") + backEnds[i], kept.string());
    }
    const int w = pictures[0]->Width(), h = pictures[0]->Height();
    ASSERT_EQ(w, pictures[1]->Width());
    ASSERT_EQ(h, pictures[1]->Height());
    const std::vector<bool> gdi = Drawn(*pictures[0]), gl = Drawn(*pictures[1]);
    int drawn = 0;
    for (bool b : gdi)
        drawn += b;
    EXPECT_GT(drawn, 5000); // 23 dimensions with their texts
    EXPECT_EQ(Unmatched(gdi, gl, w, h), 0) << "drawn by GDI only";
    EXPECT_EQ(Unmatched(gl, gdi, w, h), 0) << "drawn by OpenGL only";
}

} // namespace

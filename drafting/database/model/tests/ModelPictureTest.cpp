// A drawing with shared and nested parts drawn on the screen through its
// part tree and plotted: hp2xx draws the plot over the screen picture; the
// stamps say what they should and show host texts as they stand.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "../../display/tests/DisplayFixture.h"
#include "PnSampleDrawing.h"
#include "PnTextFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnModelPlot.h"

namespace {

using pntest::InkMask;
using pntest::P;
using pntest::Picture;

// Ink: every pixel not of the picture's commonest colour (its background,
// whatever the system's background colour is).
InkMask InkOf(const dvp::DvImage& image) {
    std::map<std::uint32_t, int> counts;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            ++counts[image.Pixel(x, y) & 0xFFFFFFu];
    std::uint32_t background = 0;
    int most = -1;
    for (const auto& [c, n] : counts)
        if (n > most) {
            most = n;
            background = c;
        }
    InkMask m;
    m.w = image.Width();
    m.h = image.Height();
    m.on.assign(static_cast<std::size_t>(m.w * m.h), 0);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            m.on[static_cast<std::size_t>(y * m.w + x)] =
                (image.Pixel(x, y) & 0xFFFFFFu) != background;
    return m;
}

constexpr int kW = 400;
constexpr int kH = 300;

class ModelPicture : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        savedPlot = gvPlot;
        gp->m_bOwnColors = 1;
        PnDbModel& m = d.model;
        m.InitModel(0, 1);
        PnDbLayerTableRecord* zero = pntest::Layer(m, "0");
        m.AddEntity(new PnDbLine(nullptr, 1, nullptr, 0, 1, zero, P(2, 2), P(78, 40)));
        m.AddEntity(new PnDbArc(nullptr, 2, nullptr, 0, 1, zero, kPeCircle, P(60, 20), 8, 0, 360));
        m.AddEntity(new PnDbArc(nullptr, 3, nullptr, 0, 1, zero, kPeArc, P(20, 40), 10, 0, 200));
        // A window placed twice (shared, turned), with a pane inside it.
        auto* window =
            new PnDbPart(nullptr, "window", PnGeMatrix::Translation(PnGeVector(10, 5, 0)));
        m.AddEntity(window);
        window->DeclareShare();
        window->PartData()->AddEntity(
            new PnDbLine(nullptr, 4, nullptr, 0, 1, zero, P(0, 0), P(15, 0)));
        window->PartData()->AddEntity(
            new PnDbLine(nullptr, 4, nullptr, 0, 1, zero, P(15, 0), P(15, 10)));
        auto* pane = new PnDbPart(nullptr, "pane");
        window->PartData()->AddEntity(pane);
        pane->PartData()->AddEntity(
            new PnDbEllipse(nullptr, 5, nullptr, 0, 1, zero, P(7, 5), 0, 4, 2, 0, 360));
        PnGeMatrix turned =
            PnGeMatrix::Translation(PnGeVector(55, 35, 0)) * PnGeMatrix::Rotation(30, P(0, 0));
        m.AddEntity(new PnDbPart(nullptr, window->PartData(), turned));
    }
    void TearDown() override {
        gvPlot = savedPlot;
        gp->m_bOwnColors = 0;
        DisplayTest::TearDown();
    }
    InkMask Screen() {
        PnGL view(0, 0, 80, 60, kW, kH);
        Picture pic(kW, kH);
        view.OpenDisplay(pic.dc, 1);
        d.model.Draw(&view);
        view.CloseDisplay(pic.dc, 1);
        return InkMask::Of(pic.image, false);
    }
    std::string Plot(const std::string& path) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_TRUE(f);
        gvDisplay.m_bAbsLtScale = 1;
        gvDisplay.m_nHPGL = 2;
        gvDisplay.m_pPlotFile = f;
        PnGL view(0, 0, 80, 60, kW, kH);
        d.model.HPGLDraw(&view);
        gvDisplay.m_pPlotFile = nullptr;
        std::fclose(f);
        return pntest::ReadBytes(path);
    }
    pntest::Drawing d;
    PnPlotSettings savedPlot;
};

TEST_F(ModelPicture, PlotDrawnByHp2xxOverlapsTheScreen) {
    const InkMask screen = Screen();
    ASSERT_GT(screen.Count(), 800);
    DV_NEED_PEER(dvtest::HavePeer("hp2xx"), "hp2xx");
    const std::string plot = (pntest::TestFolder() / "model.plt").string();
    Plot(plot);
    const InkMask cut = pntest::DrawnByHp2xx(plot, kW, kH);
    ASSERT_GT(cut.Count(), 800);
    EXPECT_GE(pntest::Overlap(screen, cut, 1), 0.97);
}

TEST_F(ModelPicture, OnlyTheCurrentInstanceKeepsItsColours) {
    // Working in the turned window: the other window and the top part's own
    // entities take the fixed colour of parts not being worked in.
    gp->m_bOwnColors = 0;
    auto* turned = static_cast<PnDbPart*>(d.model.TopPart()->PartData()->EntList(13)->GetTail());
    ASSERT_EQ(d.model.SetCurPart(turned, 1), 1);
    PnGL view(0, 0, 80, 60, kW, kH);
    Picture pic(kW, kH);
    view.OpenDisplay(pic.dc, 1);
    d.model.Draw(&view);
    view.CloseDisplay(pic.dc, 1);
    // Colour 4 of the window's lines where the turned window runs, and
    // something else where the first one does.
    const std::uint32_t own = view.NdxToColor(4) & 0xFFFFFF;
    // The colour drawn within a pixel of a point (0 for none).
    auto at = [&](double x, double y) {
        const int px = static_cast<int>(x * 5), py = kH - static_cast<int>(y * 5);
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i)
                if (const std::uint32_t c = pic.image.Pixel(px + i, py + j) & 0xFFFFFF)
                    return c;
        return 0u;
    };
    const PnGePoint mid = PnGePoint(7.5, 0, 0);
    PnGePoint inTurned = mid;
    inTurned.RotateBy(30, P(0, 0));
    EXPECT_EQ(at(inTurned.x + 55, inTurned.y + 35), own);
    EXPECT_NE(at(17.5, 5), 0u);
    EXPECT_NE(at(17.5, 5), own);
}

TEST_F(ModelPicture, MetafileReadByLibwmfOverlapsTheScreen) {
    constexpr int w = 400;
    constexpr int h = 300;
    const std::string path = (pntest::TestFolder() / "model.wmf").string();
    ASSERT_EQ(d.model.SaveAsWMF(path.c_str(), w, h), 1);
    const std::string bytes = pntest::ReadBytes(path);
    ASSERT_GT(bytes.size(), 40u);
    // The placeable header: key, 1000 units an inch, the checksum.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_EQ(pntest::Hex(bytes.substr(0, 4)), "d7cdc69a");
    EXPECT_EQ(b[14] | b[15] << 8, 1000);
    std::uint16_t sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= static_cast<std::uint16_t>(b[2 * i] | b[2 * i + 1] << 8);
    EXPECT_EQ(sum, b[20] | b[21] << 8);
    // The screen shows the same box at the same scale from its corner.
    PnGePoint lo;
    PnGePoint hi;
    d.model.GetMBox(lo, hi);
    const double s = std::min(w / (hi.x - lo.x), h / (hi.y - lo.y));
    PnGL view(lo.x, lo.y, lo.x + w / s, lo.y + h / s, w, h);
    Picture pic(w, h);
    view.OpenDisplay(pic.dc, 1);
    d.model.Draw(&view);
    view.CloseDisplay(pic.dc, 1);
    const InkMask screen = InkOf(pic.image);
    ASSERT_GT(screen.Count(), 800);
    DV_NEED_PEER(dvtest::HavePeer("wmf2gd"), "wmf2gd (libwmf)");
    const std::string png = path + ".png";
    const dvtest::PeerResult r =
        dvtest::RunPeer({"wmf2gd", "-t", "png", "--maxsize", "--maxwidth=" + std::to_string(w),
                         "--maxheight=" + std::to_string(h), "-o", png, path});
    ASSERT_TRUE(r.ran && r.status == 0);
    std::unique_ptr<dvp::DvImage> drawn(dvp::DvImage::LoadPng(png.c_str()));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->Width(), w);
    EXPECT_EQ(drawn->Height(), h);
    // Both on the drawing's background.
    const InkMask got = InkOf(*drawn);
    EXPECT_GE(pntest::Overlap(screen, got, 1), 0.97);
    // An empty drawing is not exported, and says so.
    pntest::Drawing empty;
    empty.model.InitModel(0, 1);
    const std::string none = (pntest::TestFolder() / "none.wmf").string();
    EXPECT_EQ(empty.model.SaveAsWMF(none.c_str(), w, h), 0);
    EXPECT_FALSE(std::filesystem::exists(none));
    EXPECT_EQ(empty.messages.shown.size(), 1u);
}

TEST_F(ModelPicture, PicturesAreAHundredthLarger) {
    const std::string path = (pntest::TestFolder() / "model.png").string();
    ASSERT_EQ(d.model.SaveAsImage(path.c_str(), PnDbModel::kImagePng, 1000, 500, 0), 1);
    std::unique_ptr<dvp::DvImage> img(dvp::DvImage::LoadPng(path.c_str()));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->Width(), 1010);
    EXPECT_EQ(img->Height(), 505);
    EXPECT_GT(InkOf(*img).Count(), 1000);
    EXPECT_EQ(d.model.SaveAsImage(path.c_str(), 7, 100, 100, 0), 0);
    EXPECT_EQ(d.messages.shown.size(), 1u);
}

TEST(PlotStamps, TellTheTimeOnATwelveHourClockAndNamesAsTheyStand) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 20;
    t.tm_wday = 0;
    struct Case {
        int hour;
        int minute;
        const char* text;
    } cases[] = {{12, 30, "Sun Dec 20 12:30:00 PM"},
                 {13, 5, "Sun Dec 20 01:05:00 PM"},
                 {0, 10, "Sun Dec 20 12:10:00 AM"},
                 {11, 59, "Sun Dec 20 11:59:00 AM"}};
    for (const Case& c : cases) {
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        EXPECT_EQ(GfPlotStampText(2, t, ""), c.text);
    }
    EXPECT_EQ(GfPlotStampText(1, t, ""), "Sun Dec 20");
    EXPECT_EQ(GfPlotStampText(3, t, "C:\\plans\\plan.mdw"), "plan.mdw");
    EXPECT_EQ(GfPlotStampText(3, t, "plan.mdw"), "plan.mdw");
    EXPECT_EQ(GfPlotStampText(4, t, "/d/plan.mdw"), "/d/plan.mdw");
    EXPECT_EQ(GfPlotStampText(7, t, "x"), "");
}

TEST_F(ModelPicture, StampsAreLabelsOfTheirTextAsItStands) {
    gvPlot.m_stamp[3] = 3;
    gvPlot.m_nStampMode = 2;
    gvPlot.m_hostTitle = "100%s %n done";
    gvPlot.m_nPaper = 25;
    d.model.SetPathName("C:\\work\\plan.mdw");
    const std::string plot = Plot((pntest::TestFolder() / "stamped.plt").string());
    EXPECT_NE(plot.find("LBplan.mdw\x03"), std::string::npos);
    EXPECT_NE(plot.find("LB100%s %n done\x03"), std::string::npos);
    EXPECT_EQ(gvPlot.m_nPaper, 4);
    // The job header for the sheet plotted on (A4), then the plot.
    const std::string header = "\x1b"
                               "E\x1b&l26A\x1b&l3o0E\x1b*p0x50Y\x1b*ct5952x8418Y\x1b*c0T\n\n"
                               "\x1b%0B\n\x1b%-1B\nIN;";
    EXPECT_EQ(plot.substr(0, header.size()), header);
}

TEST(PlotHeader, PaperCodeOfCustomPages) {
    const PnPlotSettings saved = gvPlot;
    const struct {
        std::int16_t index;
        double w;
        double h;
        int code;
    } cases[] = {
        {2, 0, 0, 2},          // a standard sheet is its own code
        {7, 0, 0, 4},          // nothing given: 200 x 100 fits A4
        {7, 300, 420, 2},      // too wide for A3
        {7, 841.5, 1189.5, 0}, // up to a millimetre over still fits
        {7, 842, 1190, -1},    // larger than A0: no size is written
    };
    for (const auto& c : cases) {
        gvPlot.m_nPaper = c.index;
        gvPlot.m_dCustomWidth = c.w;
        gvPlot.m_dCustomHeight = c.h;
        EXPECT_EQ(GfPclPaperCode(), c.code) << c.w << " x " << c.h;
    }
    gvPlot = saved;
}

} // namespace

// A drawing with shared and nested parts drawn on the screen through its
// part tree and plotted: hp2xx draws the plot over the screen picture; the
// stamps are texts where the sheet's corners and the plot offset put them,
// and say what they should, host texts as they stand.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "PnDisplayFixture.h"
#include "PnSampleDrawing.h"
#include "PnTextFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnModelPlot.h"
#include "pnstore/PnTrueType.h"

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
    // Plotted through a view of the given window (the plot's clip box).
    std::string Plot(const std::string& path, double w = 80, double h = 60) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_TRUE(f);
        gvDisplay.m_bAbsLtScale = 1;
        gvDisplay.m_nHPGL = 2;
        gvDisplay.m_pPlotFile = f;
        PnGL view(0, 0, w, h, kW, kH);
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

// The host's texts as a host gives them.
class TitleHost : public PnSystem {
public:
    std::string GetString(int n) const override { return n == 72 ? title : PnSystem::GetString(n); }
    std::string title;
};

TEST_F(ModelPicture, StampsAreTextsNotLabelsAndTheSheetStaysCorrected) {
    gvPlot.m_stamp[3] = 3;
    gvPlot.m_nStampMode = 2;
    gvPlot.m_nPaper = 25;
    d.model.SetPathName("C:\\work\\plan.mdw");
    PnDbTextStyleTableRecord* style = d.model.TextStyleTable()->Style("STANDARD");
    ASSERT_TRUE(style);
    const std::string font = style->EngFontName();
    const int styles = d.model.TextStyleTable()->RecordList()->GetCount();
    const int objects = d.model.StubManager()->CountObjects();
    PnDbLayerTableRecord* zero = pntest::Layer(d.model, "0");
    const auto styleUsers = style->NoReferenced();
    const auto layerUsers = zero->NoReferenced();
    const std::string plot = Plot((pntest::TestFolder() / "stamped.plt").string());
    EXPECT_EQ(plot.find("LB"), std::string::npos) << "no labels: the stamps are drawn texts";
    EXPECT_EQ(gvPlot.m_nPaper, 4);
    // Nothing of the stamps stays behind in the drawing.
    EXPECT_EQ(style->EngFontName(), font);
    EXPECT_EQ(d.model.TextStyleTable()->RecordList()->GetCount(), styles);
    EXPECT_EQ(d.model.StubManager()->CountObjects(), objects);
    EXPECT_EQ(style->NoReferenced(), styleUsers);
    EXPECT_EQ(zero->NoReferenced(), layerUsers);
    // The job header for the sheet plotted on (A4), then the plot.
    const std::string header = "\x1b"
                               "E\x1b&l26A\x1b&l3o0E\x1b*p0x50Y\x1b*ct5952x8418Y\x1b*c0T\n\n"
                               "\x1b%0B\n\x1b%-1B\nIN;";
    EXPECT_EQ(plot.substr(0, header.size()), header);
}

TEST_F(ModelPicture, StampsShowOutsideThePlottedRange) {
    // The range clips the drawing to a corner; the stamps lie outside it.
    const PnPlotterSettings savedPlotter = gvPlotter;
    gvPlotter.m_nRangeKind = 2;
    gvPlotter.m_rangeMin = P(0, 0);
    gvPlotter.m_rangeMax = P(5, 5);
    gvPlot.m_nPaper = 7; // 200 x 100
    const std::string bare = Plot((pntest::TestFolder() / "bare.plt").string(), 200, 100);
    gvPlot.m_stamp[1] = 3;
    d.model.SetPathName("plan.mdw");
    const std::string stamped = Plot((pntest::TestFolder() / "stamped.plt").string(), 200, 100);
    gvPlotter = savedPlotter;
    // Eight letters of strokes at least.
    EXPECT_GT(stamped.size(), bare.size() + 200);
}

TEST(PlotStamps, TheTitleTheStampModeAsksForAsItStands) {
    const PnPlotSettings saved = gvPlot;
    std::string library;
    GfLoadString(library, 10526);
    ASSERT_FALSE(library.empty());
    ASSERT_NE(gp->GetString(72), library);
    const struct {
        std::int16_t mode;
        bool shown;
        std::string text;
    } cases[] = {{0, true, library}, {1, false, ""}, {2, true, gp->GetString(72)}, {3, false, ""}};
    for (const auto& c : cases) {
        gvPlot.m_nStampMode = c.mode;
        std::string text = "stale";
        EXPECT_EQ(GfPlotTitleText(text), c.shown) << c.mode;
        EXPECT_EQ(text, c.text) << c.mode;
    }
    // A host's title with format directives is shown as it stands.
    TitleHost host;
    host.title = "100%s %n done";
    PnSystem* const before = gp;
    gp = &host;
    gvPlot.m_nStampMode = 2;
    std::string text;
    EXPECT_TRUE(GfPlotTitleText(text));
    gp = before;
    EXPECT_EQ(text, "100%s %n done");
    gvPlot = saved;
}

TEST(PlotStamps, CornersOfTheSheetThroughATranslatedScaledPlot) {
    const PnPlotSettings saved = gvPlot;
    // Drawing to paper: twice as large, moved 30 and 20 mm on.
    const PnGeMatrix m =
        PnGeMatrix::Translation(PnGeVector(30, 20, 0)) * PnGeMatrix::Scaling(2.0, P(0, 0));
    gvPlot.m_dTopMargin = 6;
    gvPlot.m_dBottomMargin = 4;
    gvPlot.m_dStampHeight = 3.5;
    gvPlot.m_stampOffset = PnGeVector(2, -1, 0);
    const struct {
        std::int16_t paper;
        double w;
        double h;
        double page[2];
    } sheets[] = {
        {25, 0, 0, {210, 297}}, // out of the list: A4
        {7, 0, 0, {200, 100}},  // a custom sheet of no size
        {7, 300, 150, {300, 150}},
    };
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.page[0]);
        gvPlot.m_nPaper = sheet.paper;
        gvPlot.m_dCustomWidth = sheet.w;
        gvPlot.m_dCustomHeight = sheet.h;
        PnPlotStampPlace places[4];
        double height = 0;
        ASSERT_TRUE(GfPlotStampPlaces(m, places, height));
        EXPECT_DOUBLE_EQ(height, 1.75);
        // On the paper: 40 mm in from the right, 20 down from the top, the
        // margins, and the offset taken off.
        const double right = sheet.page[0] - 40, top = sheet.page[1] - 20;
        const struct {
            double x;
            double y;
            std::int16_t align;
        } want[] = {{0, top - 6, 7}, {right, top - 6, 9}, {0, 4, 1}, {right, 4, 3}};
        for (int i = 0; i < 4; ++i) {
            PnGePoint onPaper = places[i].at;
            onPaper.Xform(m);
            EXPECT_NEAR(onPaper.x, want[i].x - 2, 1e-9) << i;
            EXPECT_NEAR(onPaper.y, want[i].y + 1, 1e-9) << i;
            EXPECT_EQ(places[i].align, want[i].align) << i;
        }
    }
    EXPECT_EQ(gvPlot.m_nPaper, 7);
    // A plot that cannot be undone places nothing.
    PnPlotStampPlace places[4];
    double height = 0;
    EXPECT_FALSE(GfPlotStampPlaces(PnGeMatrix(0, 0, 0, 0, 0, 0), places, height));
    gvPlot = saved;
}

TEST(PlotStamps, TheTitleNearThePlotOffset) {
    const PnPlotSettings saved = gvPlot;
    gvPlot.m_dOffsetX = 400; // plotter units: 10 mm
    gvPlot.m_dOffsetY = 800;
    const PnGeMatrix m =
        PnGeMatrix::Translation(PnGeVector(4, 6, 0)) * PnGeMatrix::Scaling(2.0, P(0, 0));
    PnGePoint at;
    double height = 0;
    // A view 80 by 60 wide: a tenth of 60, in plotter units.
    ASSERT_TRUE(GfPlotTitlePlace(m, P(0, 0), P(80, 60), at, height));
    EXPECT_DOUBLE_EQ(height, 1.5);
    EXPECT_NEAR(at.x, (10 - 4) / 2.0 + 6 * 0.025, 1e-12);
    EXPECT_NEAR(at.y, (20 - 6) / 2.0 + 6 * 0.025, 1e-12);
    gvPlot = saved;
}

// The stamps as hp2xx draws the plot, over the screen picture of the same
// texts placed by hand where the sheet's corners put them.
TEST_F(ModelPicture, StampsDrawnByHp2xxStandWhereTheSheetPutsThem) {
    if (GfTTFontOf("DejaVu Sans").file.empty()) {
        if (dvtest::PeersRequired())
            FAIL() << "the face DejaVu Sans is missing";
        GTEST_SKIP() << "the face DejaVu Sans is missing";
    }
    constexpr int w = 800;
    constexpr int h = 600;
    // A custom sheet of no size is 200 by 100 mm; drawing units are 2 mm.
    gvPlot.m_matrix = PnGeMatrix::Scaling(2.0, P(0, 0));
    gvPlot.m_nPaper = 7;
    gvPlot.m_dCustomWidth = gvPlot.m_dCustomHeight = 0;
    gvPlot.m_stamp[0] = 3;
    gvPlot.m_stamp[1] = 4;
    gvPlot.m_stamp[2] = 4;
    gvPlot.m_stamp[3] = 3;
    // Moved back by this: to the right and up (hp2xx keeps the sheet's
    // corner where it is only without ink left of it or below it).
    gvPlot.m_stampOffset = PnGeVector(-4, -2, 0);
    gvPlot.m_nStampMode = 2;
    gvPlot.m_dOffsetX = 800;
    gvPlot.m_dOffsetY = 2000;
    const std::string path = "C:\\work\\plan.mdw";
    d.model.SetPathName(path);

    // The screen: the drawing and the texts, in drawing units.
    PnDbTextStyleTableRecord* standard = d.model.TextStyleTable()->Style("STANDARD");
    // Filled texts: the stamps are drawn in the style's own look, their
    // fills through the plot's matrix once.
    standard->SetFill(1);
    auto* face = new PnDbTextStyleTableRecord(*standard);
    face->SetName("FACE");
    face->SetFontNames("DejaVu Sans", standard->KorFontName());
    d.model.TextStyleTable()->Add(face);
    PnGL view(0, 0, 80, 60, w, h);
    Picture pic(w, h);
    view.OpenDisplay(pic.dc, 1);
    d.model.Draw(&view);
    const PnGePoint back(-2, -1, 0);
    const double sh = standard->Height();
    const double wf = sh != 0.0 ? standard->Width() / sh : 1.0;
    const struct {
        PnGePoint at;
        short align;
        std::string text;
    } stamps[] = {{P(0, 40 - 2.5), 7, "plan.mdw"},
                  {P(80, 40 - 2.5), 9, path},
                  {P(0, 2.5), 1, path},
                  {P(80, 2.5), 3, "plan.mdw"}};
    for (const auto& st : stamps) {
        PnDbText t(nullptr, 10, nullptr, 0, 1, pntest::Layer(d.model, "0"), st.text, face, 1.5, wf,
                   standard->Fill(), standard->Slant(), standard->CharGap(), standard->LineGap(),
                   st.align, standard->BoundType(), 0, 0, st.at - PnGeVector(back));
        t.Draw(&view);
    }
    // The title: the plot offset (20 by 50 mm) and a tenth of the view's
    // smaller side, in plotter units, 3 mm high.
    PnGL* shown = GfCurrentGL();
    const PnGePoint lo = shown ? shown->m_vdcMin : view.m_vdcMin;
    const PnGePoint hi = shown ? shown->m_vdcMax : view.m_vdcMax;
    const double inset = 0.1 * std::min(hi.x - lo.x, hi.y - lo.y) * 0.025;
    PnDbTextStyleTableRecord title(nullptr, "TITLE", "", "DejaVu Sans", 1.5, 1.5, 1, 0, 0, 1, 1, 0);
    {
        PnDbText t(nullptr, 10, nullptr, 0, 1, pntest::Layer(d.model, "0"), gp->GetString(72), face,
                   1.5, 1.0, 0, 0, title.CharGap(), title.LineGap(), 1, 0, 0, 0,
                   P(10 + inset, 25 + inset));
        t.Draw(&view);
    }
    view.CloseDisplay(pic.dc, 1);
    const InkMask screen = InkMask::Of(pic.image, false);
    EXPECT_EQ(d.model.TextStyleTable()->Delete("FACE"), 1);

    DV_NEED_PEER(dvtest::HavePeer("hp2xx"), "hp2xx");
    const std::string plot = (pntest::TestFolder() / "stamps.plt").string();
    Plot(plot, 160, 120);
    const InkMask cut = pntest::DrawnByHp2xx(plot, w, h);
    ASSERT_GT(cut.Count(), 800);
    EXPECT_GE(pntest::Overlap(screen, cut, 1), 0.97);
    // Without them the plot is missing ink the screen has.
    gvPlot.m_stamp[0] = gvPlot.m_stamp[1] = gvPlot.m_stamp[2] = gvPlot.m_stamp[3] = 0;
    gvPlot.m_nStampMode = 1;
    const std::string bare = (pntest::TestFolder() / "bare.plt").string();
    Plot(bare, 160, 120);
    EXPECT_LT(pntest::Overlap(screen, pntest::DrawnByHp2xx(bare, w, h), 1), 0.9);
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

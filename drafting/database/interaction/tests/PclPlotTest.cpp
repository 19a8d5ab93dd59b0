// The plot of a drafting model as one file: PCL job headers byte for byte,
// the HP-GL/2 initialisation, dash pattern lengths, the model-to-paper
// matrix, and a whole plot read back by hp2xx over the screen picture.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PnDisplayFixture.h"
#include "PnSampleDrawing.h"
#include "PnTestModel.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnModelPlot.h"
#include "pnstore/PnPlot.h"
#include "pnstore/PnPlotPcl.h"

namespace {

using pntest::InkMask;
using pntest::P;
using pntest::Picture;

// Lines of the library's trace while it lives.
class Trace {
public:
    // The replacement hook is a lambda without captures, so it can't hold `this` and finds the
    // text through the static pointer of Sink(). That pointer is set before the hook, so a trace
    // call always has a place to write.
    Trace() : m_saved(gfTraceFunc) {
        Sink() = &m_text;
        gfTraceFunc = [](const char* text) { *Sink() += std::string(text) + "\n"; };
    }
    // The hook goes back first, then the sink becomes null, so the lambda isn't reached with a
    // null sink. There is one sink for the whole program, which means only one Trace may live at a
    // time.
    ~Trace() {
        gfTraceFunc = m_saved;
        Sink() = nullptr;
    }
    // A copy would leave the sink pointing at the first object's text and restore the hook twice.
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    const std::string& Text() const { return m_text; }

private:
    // A static inside a function gives the lambda one shared pointer without a definition outside
    // the class.
    static std::string*& Sink() {
        static std::string* sink = nullptr;
        return sink;
    }
    std::string m_text;
    PnTraceFuncType m_saved;
};

// Runs a writer into a scratch file and gives what it wrote.
template <class F> std::string Written(F write) {
    std::FILE* f = std::tmpfile();
    EXPECT_TRUE(f);
    // The writers put their output into the global plot file, so it is swapped for the scratch
    // file while `write` runs. It is put back before the text is read and the scratch file closed,
    // which leaves no closed file behind in the global.
    std::FILE* saved = gvDisplay.m_pPlotFile;
    gvDisplay.m_pPlotFile = f;
    write();
    gvDisplay.m_pPlotFile = saved;
    long taken = 0;
    const std::string s = pntest::TakeWritten(f, taken);
    std::fclose(f);
    return s;
}

// Keeps whole copies of the global paper and plotter settings, so a test may change any field of
// them without undoing it. The base fixture is set up first and torn down last.
class Plotter : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        savedPlot = gvPlot;
        savedPlotter = gvPlotter;
    }
    void TearDown() override {
        gvPlot = savedPlot;
        gvPlotter = savedPlotter;
        DisplayTest::TearDown();
    }
    PnPlotSettings savedPlot;
    PnPlotterSettings savedPlotter;
};

// `size` is the paper command, or empty when none is expected, and stands right after the reset.
// `frame` is width x height in 1/720 inch with the fraction cut off: the 210 mm of A4 give 210 *
// 720 / 25.4 = 5952.7, hence 5952.
std::string Header(const std::string& size, const std::string& frame) {
    return "\033E" + size + "\033&l3o0E\033*p0x50Y\033*ct" + frame +
           "Y\033*c0T\n\n\033%0B\n\033%-1B\n";
}

// The frame always follows the page asked for, while the paper command names a standard sheet that
// holds it. A page of 250 by 350 mm is too wide for A4 and gets the command of A3, but keeps its
// own frame of 7086x9921. With no size given, the frame is that of 200 by 100 mm. At index 6 the
// filled row counts and the custom 500 by 500 is ignored.
TEST_F(Plotter, PclHeadersByteForByte) {
    const struct {
        const char* what;
        std::int16_t index;
        std::int16_t code;
        double w, h;    // custom page
        double row6[2]; // a row the host filled
        std::string bytes;
    } cases[] = {
        {"A4", 4, -1, 0, 0, {0, 0}, Header("\033&l26A", "5952x8418")},
        {"A0", 0, -1, 0, 0, {0, 0}, Header("\033&l30A", "23839x33703")},
        {"A3 by its code", 3, 3, 0, 0, {0, 0}, Header("\033&l27A", "8418x11905")},
        {"standard page with code 5", 4, 5, 0, 0, {0, 0}, Header("", "5952x8418")},
        {"custom held by A3, not A4", 7, -1, 250, 350, {0, 0}, Header("\033&l27A", "7086x9921")},
        {"custom up to a millimetre over A0",
         7,
         -1,
         841.5,
         1189.5,
         {0, 0},
         Header("\033&l30A", "23853x33718")},
        {"custom larger than A0", 7, -1, 842, 1190, {0, 0}, Header("", "23867x33732")},
        {"custom of no size", 7, -1, 0, 0, {0, 0}, Header("\033&l26A", "5669x2834")},
        {"a filled row", 6, -1, 500, 500, {100, 150}, Header("\033&l26A", "2834x4251")},
        {"index out of range", 25, -1, 0, 0, {0, 0}, Header("\033&l26A", "5952x8418")},
    };
    for (const auto& c : cases) {
        // Fresh settings for each row, because writing a header can itself change the paper index,
        // as the check after the loop shows.
        gvPlot = PnPlotSettings();
        gvPlot.m_nPaper = c.index;
        gvPlot.m_nPaperCode = c.code;
        gvPlot.m_dCustomWidth = c.w;
        gvPlot.m_dCustomHeight = c.h;
        gvPlot.m_paper[6][0] = c.row6[0];
        gvPlot.m_paper[6][1] = c.row6[1];
        EXPECT_EQ(Written(GfPclHeader), c.bytes) << c.what;
    }
    // Relies on the out-of-range row being the last one: its index 25 has been replaced by 4 in
    // the settings themselves, not just for that header.
    EXPECT_EQ(gvPlot.m_nPaper, 4);
}

// Coordinates are written in units of 1/40 mm, so the area from (10, 20) to (110.01, 70) becomes
// 400,800 to 4400,2800, with 4400.4 cut to 4400. IP takes the two corners, SC the x pair and then
// the y pair. The settings build up through the three parts of the test: round ends stay on, so
// the last part still expects LA1,4.
TEST_F(Plotter, InitialisationOfBothDialects) {
    gvPlot.m_nPaper = 4;
    gvPlotter.m_areaMin = P(10, 20);
    gvPlotter.m_areaMax = P(110.01, 70);
    gvPlotter.m_p1 = P(0, 0);
    gvDisplay.m_nHPGL = 1;
    EXPECT_EQ(Written(GfPlotterInitialize),
              "IN;NP260;VS30.00;WU0\nLA1,1,2,4;RO0;IP;\nIP400,800,4400,2800;SC400,4400,800,2800\n");
    // The page frame as the plot area, round ends, a custom page.
    gvPlotter.m_bFillPage = 1;
    gvPlotter.m_bRoundEnds = 1;
    gvPlot.m_nPaper = 7;
    // The window keeps its extent of 4000 by 2000 units but now starts at 20,20. The page size is
    // the area's far corner plus 40 units each way: 4440 by 2840.
    EXPECT_EQ(Written(GfPlotterInitialize), "IN;NP260;VS30.00;WU0\nLA1,4,2,4;RO0;IP;PS4440,2840;"
                                            "\nIP20,20,4020,2020;SC20,4020,20,2020\n");
    // HP-GL/2: the palette of every pen, colour 9 drawn as 10.
    gvPlotter.m_bFillPage = 0;
    gvPlot.m_nPaperCode = 5;
    gvDisplay.m_nHPGL = 2;
    const std::string s = Written(GfPlotterInitialize);
    // The low byte of a colour is its red part, the first of the three values that follow the pen
    // number in a PC command.
    const std::string c10 = std::to_string(gpDbSystem->Color(10) & 0xFF);
    // rfind from position 0 can only match at the start, so this is a prefix test. The rest is
    // checked piece by piece because the palette depends on the colours of the system in use.
    EXPECT_EQ(s.rfind("IN;NP260;VS30.00;WU0\nCR0,255,0,255,0,255PC1,", 0), 0u) << s;
    EXPECT_NE(s.find("PC9," + c10 + ","), std::string::npos);
    EXPECT_NE(s.find("PC259,"), std::string::npos);
    EXPECT_NE(s.find("LA1,4,2,4;PS8000,4000;RO0;IP;"), std::string::npos);
}

// The expected value is the length of one repetition divided by 50. A segment of 1050 takes 11
// repetitions of 95.45, giving 1.909, and one of 201 takes two of 100.5, giving 2.01. For the
// negative types 8.0 is a length of 400, ten of which fill 4000, and 4.0 is a length of 200, which
// goes in twenty times.
TEST_F(Plotter, PatternLengths) {
    gvPlotter.m_p1 = P(0, 0);
    gvPlotter.m_p2 = P(3000, 4000); // a diagonal of 5000: 1 percent is 50
    const struct {
        const char* what;
        std::int16_t type;
        double min, pattern, segment;
        double percent;
    } cases[] = {
        {"solid: the pattern itself", 0, 80, 100, 1000, 2.0},
        {"whole repetitions", 2, 80, 100, 1000, 2.0},
        // 10 dashes would stretch each past the pattern: 11 shorter ones.
        {"one more rather than stretched", 2, 80, 100, 1050, 1050.0 / 11 / 50},
        {"just over two: two a little longer", 2, 80, 100, 201, 2.01},
        {"short: two repetitions", 2, 80, 100, 150, 1.5},
        {"shorter than twice the minimum: one", 2, 80, 100, 90, 1.8},
        {"type -6 triples the pattern over 3 by 12", -6, 80, 100, 4000, 8.0},
        {"type -5", -5, 80, 75, 4000, 4.0},
    };
    for (const auto& c : cases) {
        gvPlotter.m_nLineType = c.type;
        // A percentage can't be negative, so a result left untouched would show up as -1.
        double result = -1.0;
        GfGetPatternL(c.min, c.pattern, c.segment, &result);
        EXPECT_NEAR(result, c.percent, 1e-12) << c.what;
    }
    // Coinciding scaling points or no pattern: HP-GL's default and a line
    // in the trace, never an unset result.
    for (double pattern : {100.0, 0.0}) {
        // Each pass breaks one thing only: the first has a good pattern but a diagonal of zero,
        // the second a good diagonal but a pattern of zero.
        gvPlotter.m_p2 = pattern > 0 ? gvPlotter.m_p1 : P(3000, 4000);
        // Made anew in each pass, so the line looked for must come from this call and not from the
        // one before.
        Trace trace;
        double result = -1.0;
        GfGetPatternL(80, pattern, 500, &result);
        EXPECT_EQ(result, 4.0);
        EXPECT_NE(trace.Text().find("default pattern length"), std::string::npos);
    }
}

// At scale 2 the range's lower corner lands on the area's corner (5, 7). The upper one lands at 5
// + 2 * (50 - 10) = 85 and 7 + 2 * (40 - 20) = 47.
TEST_F(Plotter, ModelMatrixAndFrame) {
    pntest::TestModel t(false);
    gvPlotter.m_nRangeKind = 2;
    gvPlotter.m_rangeMin = P(10, 20);
    gvPlotter.m_rangeMax = P(50, 40);
    gvPlotter.m_areaMin = P(5, 7);
    PnGeMatrix m;
    ASSERT_EQ(GfPLOTCalcModelMatrix(2.0, m), 1);
    EXPECT_TRUE((m * P(10, 20)).IsEqualTo(P(5, 7), 1e-9));
    EXPECT_TRUE((m * P(50, 40)).IsEqualTo(P(85, 47), 1e-9));
    gvPlotter.m_bRotate = 1;
    gvPlotter.m_nRotation = 1;
    ASSERT_EQ(GfPLOTCalcModelMatrix(2.0, m), 1);
    // A quarter turn: (s (max.y - y) + a.x, s (x - min.x) + a.y).
    EXPECT_TRUE((m * P(10, 20)).IsEqualTo(P(45, 7), 1e-9));
    // With the turn, the range's height runs along the paper's x: (10, 20) goes to 2 * (40 - 20) +
    // 5 = 45, and (50, 40) goes to y = 2 * (50 - 10) + 7 = 87.
    EXPECT_TRUE((m * P(50, 40)).IsEqualTo(P(5, 87), 1e-9));
    PnGePoint p1, p2, size;
    // An index outside the table is replaced by 4 in the settings, so the frame is that of A4: 210
    // by 297 mm, or 8400 by 11880 units at 40 to the millimetre.
    gvPlot.m_nPaper = 30;
    GfUpdatePlotterFrame(p1, p2, size);
    EXPECT_EQ(gvPlot.m_nPaper, 4);
    EXPECT_TRUE(size.IsEqualTo(P(210, 297), 1e-9));
    EXPECT_TRUE(p2.IsEqualTo(P(8400, 11880), 1e-9));
}

// Five pixels to a millimetre of the 80 by 60 mm page. The screen picture and the one made from
// the plot must have the same size to be laid over each other, so page and picture change
// together.
constexpr int kW = 400;
constexpr int kH = 300;

// A small model on a small page, with `view` standing in as the current display so that tests can
// see whether plotting leaves it alone.
class WholePlot : public Plotter {
protected:
    void SetUp() override {
        Plotter::SetUp();
        gp->m_bOwnColors = 1;
        PnDbLayerTableRecord* zero = t.Layer0();
        // This line alone spans the model's box, 100..300 by 100..180. The circle and the arc lie
        // inside it, so the expected scale rests on the line's end points.
        t.model.AddEntity(new PnDbLine(nullptr, 1, nullptr, 0, 1, zero, P(100, 100), P(300, 180)));
        t.model.AddEntity(
            new PnDbArc(nullptr, 2, nullptr, 0, 1, zero, kPeCircle, P(250, 140), 25, 0, 360));
        t.model.AddEntity(
            new PnDbArc(nullptr, 3, nullptr, 0, 1, zero, kPeArc, P(150, 150), 30, 0, 200));
        savedGL = gp->m_pCurGL;
        gp->m_pCurGL = &view;
        // A custom page of 80 by 60 mm, the model fitted to it.
        gvPlot.m_nPaper = 7;
        gvPlot.m_dCustomWidth = 80;
        gvPlot.m_dCustomHeight = 60;
        gvPlotter.m_bFitToPaper = 1;
        gvPlotter.m_outputFileName = (pntest::TestFolder() / "model.plt").string();
        // A plot left by an earlier test would otherwise pass for the output of this one.
        std::filesystem::remove(gvPlotter.m_outputFileName);
    }
    void TearDown() override {
        // `view` is a member and goes away with the fixture, so the global pointer must stop
        // referring to it here.
        gp->m_pCurGL = savedGL;
        gp->m_bOwnColors = 0;
        Plotter::TearDown();
    }
    // The screen picture of the paper: pixels of a fifth of a millimetre.
    InkMask Screen(double k, const PnGePoint& min, const PnGePoint& areaMin) {
        // Undoes the plot's mapping, paper = k * (model - min) + areaMin, for the paper corners
        // (0, 0) and (80, 60). With k = 0.36 and areaMin (4, 15.6) the window starts at x = 100 -
        // 4 / 0.36 = 88.9 and ends at 100 + 76 / 0.36 = 311.1.
        const PnGePoint lo = min - areaMin * (1.0 / k);
        const PnGePoint hi = min + (P(80, 60) - areaMin) * (1.0 / k);
        PnGL screen(lo.x, lo.y, hi.x, hi.y, kW, kH);
        Picture pic(kW, kH);
        screen.OpenDisplay(pic.dc, 1);
        t.model.Draw(&screen);
        screen.CloseDisplay(pic.dc, 1);
        return InkMask::Of(pic.image, false);
    }
    pntest::TestModel t{false};
    PnGL view{-10, -10, 10, 10, 640, 480};
    PnGL* savedGL = nullptr;
};

// The initialisation's window of the plot area.
std::string AreaCommands() {
    // Reads the plot area from the global settings. When the model is fitted to the page, the plot
    // itself works out that area, so this must be called after plotting.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    GfVDCtoPLU(&gvPlotter.m_areaMin, &x0, &y0);
    GfVDCtoPLU(&gvPlotter.m_areaMax, &x1, &y1);
    char text[128];
    std::snprintf(text, sizeof text, "\nIP%d,%d,%d,%d;SC%d,%d,%d,%d\n", x0, y0, x1, y1, x0, x1, y0,
                  y1);
    return text;
}

TEST_F(WholePlot, FileLayoutAndTheViewGivenBack) {
    gvDisplay.m_nHPGL = 2;
    const PnGePoint shownMin = view.m_vdcMin;
    ASSERT_EQ(GfInternalMainPlot(), 1);
    const std::string plot = pntest::ReadBytes(gvPlotter.m_outputFileName);
    // 80 x 60 mm fits in A4.
    const std::string header = Header("\033&l26A", "2267x1700");
    // The page of 80 by 60 mm makes a frame of 2267x1700 in 1/720 inch and, further on, a PS of
    // 3200,2400 in 1/40 mm.
    ASSERT_EQ(plot.rfind(header + "IN;NP260;VS30.00;WU0\nCR0,255,0,255,0,255PC1,", 0), 0u);
    EXPECT_NE(plot.find("PS3200,2400;RO0;IP;" + AreaCommands()), std::string::npos);
    // The file ends with the same header it began with, after the pen is put away and the page is
    // ejected.
    const std::string tail = "\n\nPUSP0PG;" + header;
    // Stops the test here if the file is too short, since the subtraction below would wrap round
    // and substr would throw.
    ASSERT_GE(plot.size(), tail.size());
    EXPECT_EQ(plot.substr(plot.size() - tail.size()), tail);
    // The model (200 x 80) at 90 percent of the page's width, centred.
    EXPECT_NEAR(gvPlotter.m_areaMin.x, 4.0, 1e-9);
    EXPECT_NEAR(gvPlotter.m_areaMax.x, 76.0, 1e-9);
    // 90 percent of 80 mm is 72 mm for 200 units, a scale of 0.36. The model's half height of 40
    // units is then 14.4 mm, taken off the page's middle at 30 mm.
    EXPECT_NEAR(gvPlotter.m_areaMin.y, 30.0 - 0.36 * 40.0, 1e-9);
    // The view and the scale are as they were.
    EXPECT_EQ(view.m_nWidth, 640);
    EXPECT_EQ(view.m_nHeight, 480);
    EXPECT_TRUE(view.m_vdcMin.IsEqualTo(shownMin, 1e-9));
    EXPECT_EQ(gvPlotter.m_dPlotScale, 1.0);
    EXPECT_EQ(gvPlotter.m_bJob, 0);
    // No working files beside the plot, in the host's temporary folder or
    // the plot's; the plot file is closed.
    EXPECT_EQ(gvPlotter.m_pOutputFile, nullptr);
    std::vector<std::filesystem::path> folders{
        std::filesystem::path(gvPlotter.m_outputFileName).parent_path()};
    if (gpGUIManager)
        folders.emplace_back(gpGUIManager->GetTmpPath());
    for (const auto& folder : folders)
        for (const char* name : {"PEN1", "PEN259", "temp.dat", "PEN_IMG"})
            EXPECT_FALSE(std::filesystem::exists(folder / name)) << folder << " " << name;
}

// Both failures must leave the view as it was, just as a finished plot does.
TEST_F(WholePlot, NothingToPlotOrNoFileFails) {
    Trace trace;
    const PnGePoint shownMax = view.m_vdcMax;
    const std::string unwritable = (pntest::TestFolder() / "no" / "such" / "x.plt").string();
    gvPlotter.m_outputFileName = unwritable;
    EXPECT_EQ(GfInternalMainPlot(), 0);
    EXPECT_NE(trace.Text().find("cannot be made"), std::string::npos);
    EXPECT_EQ(view.m_nWidth, 640);
    // A range of no size in fit mode.
    gvPlotter.m_outputFileName = (pntest::TestFolder() / "empty.plt").string();
    // Range kind 2 takes the window from m_rangeMin and m_rangeMax. With both at one point there
    // is no extent to divide by, and no file may be left behind.
    gvPlotter.m_nRangeKind = 2;
    gvPlotter.m_rangeMin = gvPlotter.m_rangeMax = P(5, 5);
    EXPECT_EQ(GfInternalMainPlot(), 0);
    EXPECT_FALSE(std::filesystem::exists(gvPlotter.m_outputFileName));
    EXPECT_TRUE(view.m_vdcMax.IsEqualTo(shownMax, 1e-9));
}

TEST_F(WholePlot, DrawnByHp2xxOverTheScreen) {
    DV_NEED_PEER(dvtest::HavePeer("hp2xx"), "hp2xx");
    PnGePoint min, max;
    // The box is worked out here because GetMBox hands out the stored one.
    t.model.SetMBox();
    t.model.GetMBox(min, max);
    for (short dialect : {1, 2}) {
        gvDisplay.m_nHPGL = dialect;
        ASSERT_EQ(GfInternalMainPlot(), 1);
        const double k = 0.9 * 80.0 / (max.x - min.x);
        // Drawn after the plot, because the fitted m_areaMin is known only then.
        const InkMask screen = Screen(k, min, gvPlotter.m_areaMin);
        // Two nearly empty pictures would say nothing about agreement, so each must hold enough
        // ink before they are compared.
        ASSERT_GT(screen.Count(), 300);
        const InkMask cut = pntest::DrawnByHp2xx(gvPlotter.m_outputFileName, kW, kH);
        ASSERT_GT(cut.Count(), 300) << dialect;
        EXPECT_GE(pntest::Overlap(screen, cut, 1), 0.97) << dialect;
    }
}

} // namespace

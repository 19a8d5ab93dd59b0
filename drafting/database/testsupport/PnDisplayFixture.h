#pragma once
// What the display tests share: settings put back after each test, a
// surface drawing on a picture, and ink comparisons of pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeControl.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace pntest {

// A picture of w × h pixels (black) with a device context on it.
struct Picture {
    Picture(int w, int h) : image(w, h), dc(dvp::DvDC::CreateForImage(&image)) {
        dc->SetBkMode(dvp::DV_TRANSPARENT);
    }
    ~Picture() { delete dc; }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool Ink(int x, int y) const { return (image.Pixel(x, y) & 0xFFFFFFu) != 0; }
    int InkCount() const {
        int n = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                n += Ink(x, y) ? 1 : 0;
        return n;
    }
    dvp::DvImage image;
    dvp::DvDC* dc;
};

// Ink pixels as a mask of a picture's size.
struct InkMask {
    int w = 0;
    int h = 0;
    std::vector<char> on;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[y * w + x]; }
    int Count() const {
        int n = 0;
        for (char c : on)
            n += c;
        return n;
    }
    static InkMask Of(const dvp::DvImage& image, bool inkIsDark, int dx = 0, int dy = 0) {
        InkMask m;
        m.w = image.Width();
        m.h = image.Height();
        m.on.assign(static_cast<std::size_t>(m.w * m.h), 0);
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                const int sx = x - dx, sy = y - dy;
                if (sx < 0 || sy < 0 || sx >= image.Width() || sy >= image.Height())
                    continue;
                const std::uint32_t c = image.Pixel(sx, sy) & 0xFFFFFFu;
                m.on[y * m.w + x] = inkIsDark ? c != 0xFFFFFFu : c != 0;
            }
        return m;
    }
};

// Share of a's ink with ink of b within tol pixels.
inline double Within(const InkMask& a, const InkMask& b, int tol) {
    int hit = 0, all = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            if (!a.At(x, y))
                continue;
            ++all;
            bool near = false;
            for (int j = -tol; j <= tol && !near; ++j)
                for (int i = -tol; i <= tol && !near; ++i)
                    near = b.At(x + i, y + j);
            hit += near ? 1 : 0;
        }
    return all ? static_cast<double>(hit) / all : 1.0;
}

// Overlap of two ink sets, each pixel counted as shared when the other has
// ink within tol pixels.
inline double Overlap(const InkMask& a, const InkMask& b, int tol) {
    const double na = a.Count(), nb = b.Count();
    if (na + nb == 0)
        return 1.0;
    return (Within(a, b, tol) * na + Within(b, a, tol) * nb) / (na + nb);
}

// Runs of ink along a row: [first, last] pixel columns.
inline std::vector<std::pair<int, int>> RowRuns(const InkMask& m, int y, int x0, int x1) {
    std::vector<std::pair<int, int>> runs;
    for (int x = x0; x <= x1; ++x) {
        if (!m.At(x, y))
            continue;
        int e = x;
        while (e + 1 <= x1 && m.At(e + 1, y))
            ++e;
        runs.emplace_back(x, e);
        x = e;
    }
    return runs;
}

// A polyline through the points, with bulges when given.
inline PnGePolyline Poly(std::vector<PnGePoint> pts, std::vector<double> bulges = {},
                         short closed = 0) {
    // The polyline takes over arrays made with new[].
    auto* v = new PnGePoint[pts.size()];
    std::copy(pts.begin(), pts.end(), v);
    double* b = nullptr;
    if (!bulges.empty()) {
        b = new double[pts.size()]();
        std::copy_n(bulges.begin(), std::min(bulges.size(), pts.size()), b);
    }
    return PnGePolyline(static_cast<int32_t>(pts.size()), v, b, closed);
}

// A cubic B-spline of the control points, clamped on [0, 1].
inline PnGeSpline Cubic(std::vector<PnGePoint> pts) {
    PnArrayTemplate<double> knots;
    const int n = static_cast<int>(pts.size());
    for (int i = 0; i < 4; ++i)
        knots.Add(0.0);
    for (int i = 1; i < n - 3; ++i)
        knots.Add(static_cast<double>(i) / (n - 3));
    for (int i = 0; i < 4; ++i)
        knots.Add(1.0);
    PnArrayTemplate<PnGeControl> controls;
    for (const PnGePoint& p : pts)
        controls.Add(PnGeControl(p, 1.0));
    return PnGeSpline(4, static_cast<short>(n), knots, controls, 0);
}

// Draws on the painting layer (OpenGL mode 0), or on OpenGL (mode 1); the
// second is false when the machine offers no OpenGL.
template <class Draw> void DrawOnGdi(PnGL& gl, Picture& pic, Draw draw) {
    gvDisplay.m_nGLMode = 0;
    gl.OpenDisplay(pic.dc, 1);
    draw(gl);
    gl.CloseDisplay(pic.dc, 1);
}
template <class Draw> bool DrawOnGL(PnGL& gl, Picture& pic, Draw draw) {
    gvDisplay.m_nGLMode = 1;
    gl.OnCreate(pic.dc);
    if (!gl.GLContext())
        return false;
    gl.OpenDisplay(pic.dc, 1);
    draw(gl);
    gl.CloseDisplay(pic.dc, 1);
    gvDisplay.m_nGLMode = 0;
    return true;
}

// Puts the process's display state back after each test.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        gvDisplay.Reset();
        gp->m_bPlotting = 0;
        gp->m_nPenMode = 0;
        PnGL::m_bDrawTextByPolyline = 0;
        PnGL::m_txtPtArr.clear();
    }
    // A line type owned by the test.
    PnDbLinetypeTableRecord* Linetype(const std::string& name, std::vector<double> dashes) {
        auto* a = new PnArrayTemplate<double>;
        for (double d : dashes)
            a->Add(d);
        linetypes.push_back(std::make_unique<PnDbLinetypeTableRecord>(nullptr, name, a));
        return linetypes.back().get();
    }
    std::vector<std::unique_ptr<PnDbLinetypeTableRecord>> linetypes;
};

// A picture test without an OpenGL context: a failure when peers are
// required, else skipped.
inline void NoGL() {
    if (dvtest::PeersRequired())
        FAIL() << "no OpenGL context";
    GTEST_SKIP() << "no OpenGL context";
}

// A file in the test's own folder under the build: runs of other builds at
// the same time do not share it.
inline std::string TempPath(const std::string& name) {
    return (TestFolder() / name).string();
}

// The plot file drawn by hp2xx at 5 pixels a millimetre over w x h pixels
// (8 plotter units a pixel) and cut to them; the picture is kept beside the
// plot as plot.png. Empty when hp2xx draws nothing. hp2xx overflows a buffer
// on paths of about 90 characters, so it works on copies in a short folder.
// Pens are a tenth of a millimetre wide unless the plot's own widths are
// asked for.
inline InkMask DrawnByHp2xx(const std::string& plot, int w, int h, bool ownWidths = false) {
    char folder[] = "/tmp/dvhp.XXXXXX";
    EXPECT_TRUE(::mkdtemp(folder));
    const std::filesystem::path dir(folder);
    std::error_code ec;
    std::filesystem::copy_file(plot, dir / "p.plt", ec);
    EXPECT_FALSE(ec) << plot;
    const std::string X = std::to_string(w * 8), Y = std::to_string(h * 8);
    std::vector<std::string> args{"hp2xx", "-q", "-m", "png", "-t", "-d", "127", "-x",
                                  "0",     "-X", X,    "-y",  "0",  "-Y", Y};
    if (!ownWidths)
        args.insert(args.end(), {"-p", "1"});
    args.insert(args.end(), {"-f", (dir / "p.png").string(), (dir / "p.plt").string()});
    const dvtest::PeerResult r = dvtest::RunPeer(args);
    EXPECT_TRUE(r.ran && r.status == 0);
    std::filesystem::copy_file(dir / "p.png", plot + ".png",
                               std::filesystem::copy_options::overwrite_existing, ec);
    std::unique_ptr<dvp::DvImage> drawn(dvp::DvImage::LoadPng((dir / "p.png").string().c_str()));
    std::filesystem::remove_all(dir, ec);
    EXPECT_TRUE(drawn);
    if (!drawn)
        return {};
    // hp2xx puts plotter point (0, 0) on pixel (m, height - 1 - m), m = 1 for
    // thin pens, a margin as wide as the widest pen's half otherwise.
    const int m = ownWidths ? (drawn->Width() - w) / 2 : 1;
    const InkMask got = InkMask::Of(*drawn, true, -m, -(drawn->Height() - 1 - m - h));
    InkMask cut;
    cut.w = w;
    cut.h = h;
    cut.on.assign(static_cast<std::size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            cut.on[static_cast<std::size_t>(y * w + x)] = got.At(x, y);
    return cut;
}

// What draw plots in the dialect (after head), drawn by hp2xx as above.
// keepEnv names a variable that keeps the files.
inline InkMask PlottedByHp2xx(const std::string& name, short dialect, int w, int h,
                              const std::string& head, const std::function<void()>& draw,
                              const char* keepEnv = nullptr, bool ownWidths = false) {
    const std::string plot = TempPath(name + "-" + std::to_string(dialect) + ".plt");
    const std::string png = plot + ".png";
    std::FILE* f = std::fopen(plot.c_str(), "wb");
    EXPECT_TRUE(f);
    if (!f)
        return {};
    std::fputs(head.c_str(), f);
    gvDisplay.Reset();
    gvDisplay.m_bAbsLtScale = 1;
    gvDisplay.m_nHPGL = dialect;
    gvDisplay.m_pPlotFile = f;
    gp->m_bPlotting = 1;
    draw();
    gp->m_bPlotting = 0;
    std::fputs(";PU;SP0;", f);
    gvDisplay.m_pPlotFile = nullptr;
    std::fclose(f);
    InkMask cut = DrawnByHp2xx(plot, w, h, ownWidths);
    if (!keepEnv || !std::getenv(keepEnv)) {
        std::filesystem::remove(plot);
        std::filesystem::remove(plot + ".png");
    }
    return cut;
}

// What was written to the file since taken, which moves on to its end.
inline std::string TakeWritten(std::FILE* file, long& taken) {
    std::fflush(file);
    const long end = std::ftell(file);
    std::string s(static_cast<std::size_t>(end - taken), '\0');
    std::fseek(file, taken, SEEK_SET);
    std::fread(s.data(), 1, s.size(), file);
    std::fseek(file, end, SEEK_SET);
    taken = end;
    return s;
}

// Plot text written to a temporary file, taken piece by piece.
class PlotTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        file = std::tmpfile();
        ASSERT_TRUE(file);
        gvDisplay.m_pPlotFile = file;
        gvDisplay.m_nHPGL = 1;
        gvDisplay.m_nCurPen = gvDisplay.m_nSelPen = gvDisplay.m_nLastPen = 1;
        // Solid lines of the display's pattern length are what the pens
        // hold: no line type is written before the first stroke.
        std::fill(std::begin(gvDisplay.m_lastPatternLen), std::end(gvDisplay.m_lastPatternLen),
                  4.0);
        gp->m_bPlotting = 1;
    }
    void TearDown() override {
        gvDisplay.m_pPlotFile = nullptr;
        std::fclose(file);
        DisplayTest::TearDown();
    }
    // What was written since the last call.
    std::string Take() { return TakeWritten(file, taken); }
    std::FILE* file = nullptr;
    long taken = 0;
};

} // namespace pntest

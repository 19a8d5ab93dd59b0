#pragma once
// What the text tests share: a current model whose style table holds a
// style of each font kind (an SHX pair written from shape sources, a
// vector font written from its layout, two TrueType faces), the fonts
// found through the host's font folder, and the box a text should have,
// computed from its layout extents by the rules of alignment, slant,
// mirroring and rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "PnShxSource.h"
#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "PnVfSource.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnGlyphPool.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnTrueType.h"
#include "pnstore/PnVectorFont.h"
#include "pnstore/PnVectorGlyphs.h"

namespace pntest {

class TextFixture : public ::testing::Test {
protected:
    void SetUp() override {
        PnDbText::ResetFontSubstitutions();
        folder = TestFolder().string();
        // A new proxy makes itself the host's manager: the one before is
        // saved first and put back at the end.
        savedGui = gpGUIManager;
        gui = std::make_unique<PnProxyGUIManager>();
        gui->SetFntPath(folder);
        gpGUIManager = gui.get();
        WriteFile("txtlatin.shx", CompileShx(LatinShxSource()));
        WriteFile("txtbig.shx", CompileShx(BigShxSource()));
        std::string why;
        const std::string vf = VfFile("txtblock.vf", "Latin outlines", 100, 0, LatinGlyphs());
        // The fonts other tests of the process enter first keep their rows.
        GfEnterVectorFont("fastV.vf", 0);
        GfEnterVectorFont("stickC.vf", 0);
        GfEnterVectorFont("KORdansun.vf", 1);
        GfEnterVectorFont("KORgothic.vf", 1);
        vfIndex = GfEnterVectorFont("txtblock.vf", 0);
        GfSetVectorFontData(
            0, vfIndex,
            GfReadVectorFont(reinterpret_cast<const std::uint8_t*>(vf.data()), vf.size(), &why));
        model = std::make_unique<TestModel>();
        table = model->model.TextStyleTable();
        // Full paths: the layout uses the file names alone.
        shx = Style("TSHX", folder + "/txtbig.shx", folder + "/txtlatin.shx");
        vector = Style("TVF", "", "txtblock.vf");
        dejavu = Style("TDV", "", "DejaVu Sans");
        nanum = Style("TNG", "", "NanumGothic");
    }
    void TearDown() override {
        model.reset();
        GfSetVectorFontData(0, vfIndex, nullptr);
        gpGUIManager = savedGui;
        gui.reset();
        PnDbText::ResetFontSubstitutions();
    }
    PnDbTextStyleTableRecord* Style(const std::string& name, const std::string& kor,
                                    const std::string& eng) {
        auto* s =
            new PnDbTextStyleTableRecord(table, name, kor, eng, 2.5, 2.5, 0, 0.0, 0.0, 0.5, 1, 0);
        table->AddWithUniqueName(s);
        return s;
    }
    // The faces the TrueType rows need; a failure when peers are required.
    static bool Faces() {
        for (const char* f : {"DejaVu Sans", "NanumGothic"})
            if (GfTTFontOf(f).file.empty()) {
                if (dvtest::PeersRequired())
                    ADD_FAILURE() << "the face " << f << " is not installed";
                return false;
            }
        return true;
    }
    PnDbText* Text(const std::string& s, PnDbTextStyleTableRecord* style, double height,
                   double widthFactor, double slant, short adjust, double angle, short mirror,
                   const PnGePoint& at, short bound = 0, double lineGap = 0.5,
                   double charGap = 0.0) {
        return new PnDbText(nullptr, 1, nullptr, 0.0, 1.0, model->Layer0(), s, style, height,
                            widthFactor, 0, slant, charGap, lineGap, adjust, bound, angle, mirror,
                            at);
    }

    std::string folder;
    std::unique_ptr<PnProxyGUIManager> gui;
    PnGUIManager* savedGui = nullptr;
    int vfIndex = 0;
    std::unique_ptr<TestModel> model;
    PnDbTextStyleTable* table = nullptr;
    PnDbTextStyleTableRecord* shx = nullptr;
    PnDbTextStyleTableRecord* vector = nullptr;
    PnDbTextStyleTableRecord* dejavu = nullptr;
    PnDbTextStyleTableRecord* nanum = nullptr;
};

struct ExpectedBox {
    PnGePoint corner[4];
    PnGePoint origin;
};

// The box of a text whose layout spans lo to hi in units of the cell: the
// scaled extents less the alignment point, the top (positive slant) or
// bottom side pushed out by the slant, mirrored in the text's axes, turned
// and placed; then the corners renumbered as the mirroring turned them.
inline ExpectedBox BoxOf(PnGePoint lo, PnGePoint hi, double width, double height, int adjust,
                         double slant, double angle, short mirror, const PnGePoint& at) {
    const double deg = std::numbers::pi / 180.0;
    lo = PnGePoint(lo.x * width, lo.y * height, 0.0);
    hi = PnGePoint(hi.x * width, hi.y * height, 0.0);
    double ax = 0.0, ay = 0.0;
    if (adjust >= 1 && adjust <= 9) {
        const int col = (adjust - 1) % 3, row = (adjust - 1) / 3;
        ax = col == 0 ? lo.x : col == 1 ? (lo.x + hi.x) / 2 : hi.x;
        ay = row == 0 ? lo.y : row == 1 ? (lo.y + hi.y) / 2 : hi.y;
    }
    double x[4] = {lo.x - ax, hi.x - ax, hi.x - ax, lo.x - ax};
    double y[4] = {lo.y - ay, lo.y - ay, hi.y - ay, hi.y - ay};
    const double push = std::tan(slant * deg) * height;
    if (slant > 0) {
        x[1] += push;
        x[2] += push;
    } else if (slant < 0) {
        x[0] += push;
        x[3] += push;
    }
    auto place = [&](double px, double py) {
        if (mirror & 1)
            px = -px;
        if (mirror & 2)
            py = -py;
        const double c = std::cos(angle * deg), s = std::sin(angle * deg);
        return PnGePoint(at.x + c * px - s * py, at.y + s * px + c * py, 0.0);
    };
    ExpectedBox b;
    for (int i = 0; i < 4; ++i)
        b.corner[i] = place(x[i], y[i]);
    if (mirror & 1) {
        std::swap(b.corner[0], b.corner[1]);
        std::swap(b.corner[2], b.corner[3]);
    }
    if (mirror & 2) {
        std::swap(b.corner[0], b.corner[3]);
        std::swap(b.corner[1], b.corner[2]);
    }
    b.origin = place(-ax, -ay);
    return b;
}

// The layout's extents of a text in a style's fonts (the font code's).
inline void Extents(const std::string& text, const PnDbTextStyleTableRecord* s, double width,
                    double slant, double charGap, double lineGap, PnGePoint& lo, PnGePoint& hi) {
    PnGeoEntList list;
    const double gap = width < 1.0 ? width * charGap : charGap / width;
    PnDbText::GetDisplayList(1, text, s->EngFontName(), s->KorFontName(), slant, lineGap, gap, lo,
                             hi, list, 1);
    gvGlyphPool.Reset();
}

} // namespace pntest

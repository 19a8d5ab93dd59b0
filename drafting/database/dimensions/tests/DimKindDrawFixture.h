#pragma once
// The fixture of the dimension kinds' drawing tests: a TrueType text style,
// the dress of a kind, and the ink of a picture drawn on the painting
// layer or by OpenGL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "../../display/tests/DisplayFixture.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnTrueType.h"

namespace pntest {

// Window 80 × 60 on 400 × 300 pixels.
constexpr int kW = 400;
constexpr int kH = 300;
constexpr double kPx = 5.0;

class KindDrawTest : public pntest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (GfTTFontOf("DejaVu Sans").file.empty() && dvtest::PeersRequired())
            ADD_FAILURE() << "the face DejaVu Sans is not installed";
        model.model.SetVersion("3.00");
        style = std::make_unique<PnDbTextStyleTableRecord>(nullptr, "DV", "", "DejaVu Sans", 3.0,
                                                           1.0, 0, 0.0, 0.0, 0.5, 1, 0);
    }

    // The style of a kind: own block, arrows of the given kind, text 3 high.
    void Dress(PnDbDimension& d, short arrowKind) {
        d.SetAllLocalFlag(1);
        d.SetTextStyle(style.get());
        d.SetTextHeight(3.0);
        d.SetTextWidth(2.4);
        d.SetDecimal(1);
        d.SetDimColor(1);
        d.SetExColor(2);
        d.SetTextColor(3);
        _ARROW a = d.Arrow();
        a.type1 = a.type2 = arrowKind;
        a.value1 = a.value2 = 1;
        a.size = 2.0;
        d.SetArrow(a);
    }
    PsDimStyleRecordData* Data(short kind) {
        return new PsDimStyleRecordData(
            *model.model.DimStyleTable()->Style("STANDARD")->GetData(kind - 200));
    }
    // A text record with the engine's spacing ratios, so that its parts
    // (tolerances above all) are drawn at their real sizes.
    static PsDimText* NewText(const char* value = "0") {
        auto* t = new PsDimText;
        t->value = GfPutString(value);
        t->ratios = gpDimVar->TextRatio;
        return t;
    }
    // The text laid out where the pick point says and its value renewed.
    static void Settle(PnDbDimension& d, const PnGePoint& pick) {
        short constrain = 0;
        d._Xform(PnGeMatrix::Translation(PnGeVector(0, 0, 0)));
        d.MoveTextLine(pick, 0, constrain);
    }

    // The kinds' makers of each test.
    static InkMask Ink(PnDbEntity& e, Picture& pic, bool gl, bool* drawn) {
        PnGL view(0, 0, 80, 60, kW, kH);
        *drawn = true;
        if (gl)
            *drawn = DrawOnGL(view, pic, [&](PnGL& g) { e.Draw(&g); });
        else
            DrawOnGdi(view, pic, [&](PnGL& g) { e.Draw(&g); });
        return InkMask::Of(pic.image, false);
    }
    static int InkIn(const InkMask& m, const PnGePoint& lo, const PnGePoint& hi, int tol) {
        int n = 0;
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                const double ux = x / kPx, uy = (kH - y) / kPx, t = tol / kPx;
                if (m.At(x, y) && ux >= lo.x - t && ux <= hi.x + t && uy >= lo.y - t &&
                    uy <= hi.y + t)
                    ++n;
            }
        return n;
    }

    // Drawn on the painting layer, the ink lies in the dimension's box and
    // its text in the text box; OpenGL draws the same within 2 pixels.
    // False when there is no OpenGL to draw with. DV_DIM_DUMP names a
    // folder that keeps the painted pictures.
    static bool DrawnAlikeInItsBox(PnDbDimension& d, const std::string& what) {
        PnGePoint lo, hi;
        d.GetMBox(lo, hi);
        Picture gdi(kW, kH);
        bool drawn = true;
        const InkMask a = Ink(d, gdi, false, &drawn);
        if (const char* dump = std::getenv("DV_DIM_DUMP"))
            gdi.image.SavePng((std::string(dump) + "/" + what + ".png").c_str());
        EXPECT_GT(a.Count(), 200);
        EXPECT_EQ(InkIn(a, lo, hi, 2), a.Count()) << "ink outside the box";
        const PsDimText& t = *d.Text();
        PnGePoint tlo = t.box[0], thi = t.box[0];
        for (const PnGePoint& q : t.box) {
            tlo = PnGePoint(std::min(tlo.x, q.x), std::min(tlo.y, q.y), 0.0);
            thi = PnGePoint(std::max(thi.x, q.x), std::max(thi.y, q.y), 0.0);
        }
        EXPECT_GT(InkIn(a, tlo, thi, 0), 30) << "no text in its box";
        Picture gl(kW, kH);
        const InkMask b = Ink(d, gl, true, &drawn);
        if (!drawn)
            return false;
        EXPECT_GE(pntest::Within(a, b, 2), 0.99);
        EXPECT_GE(pntest::Within(b, a, 2), 0.99);
        return true;
    }

    TestModel model;
    std::unique_ptr<PnDbTextStyleTableRecord> style;
};

} // namespace pntest

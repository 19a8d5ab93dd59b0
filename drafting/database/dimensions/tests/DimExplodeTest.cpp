// Exploded dimensions: the plain entities of every kind draw the
// dimension's picture on the painting layer and by OpenGL and carry the
// dimension's colours, layer and line type; the text frames, filled arrow
// heads and text parts on their own.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DimKindDrawFixture.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbDimBigRadius.h"
#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimRadial.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PsFace.h"

namespace {

using pntest::InkMask;
using pntest::kH;
using pntest::kW;
using pntest::Picture;

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// The entities of one explode, freed with it.
struct Pieces {
    PnObList list;
    ~Pieces() {
        for (POSITION p = list.GetHeadPosition(); p;)
            delete static_cast<PnDbEntity*>(list.GetNext(p));
    }
    std::vector<PnDbEntity*> All() {
        std::vector<PnDbEntity*> out;
        for (POSITION p = list.GetHeadPosition(); p;)
            out.push_back(static_cast<PnDbEntity*>(list.GetNext(p)));
        return out;
    }
    template <class T> std::vector<T*> Of() {
        std::vector<T*> out;
        for (PnDbEntity* e : All())
            if (auto* t = dynamic_cast<T*>(e))
                out.push_back(t);
        return out;
    }
};

class DimExplode : public pntest::KindDrawTest {
protected:
    void SetUp() override {
        KindDrawTest::SetUp();
        saved = *gpDimVar;
    }
    void TearDown() override {
        *gpDimVar = saved;
        KindDrawTest::TearDown();
    }

    std::unique_ptr<PnDbDimension> Linear(short kind, PnGePoint a, PnGePoint b, PnGePoint pick,
                                          PnGeVector dir, short arrow) {
        std::unique_ptr<PnDbLinearDim> d;
        if (kind == 205)
            d = std::make_unique<PnDbCoLinearDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
                                                  static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                                  Data(kind), 0, 0, 0, 1, 1, kind, a, b, pick, 0.0,
                                                  0.0, 0, dir);
        else
            d = std::make_unique<PnDbLinearDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
                                                static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                                Data(kind), 0, 0, 0, 1, 1, kind, a, b, pick, 0.0, 0,
                                                dir);
        Dress(*d, arrow);
        Settle(*d, pick);
        return d;
    }
    std::unique_ptr<PnDbDimension> Diameter(short kind, short slope, PnGePoint pick, short arrow) {
        auto d = std::make_unique<PnDbDiameterDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(kind), 0, 0, 0, 1, 1, kind, 3,
            P(40, 30), 12.0, 0.0, 360.0, pick, 1, slope, 0.0);
        Dress(*d, arrow);
        Settle(*d, pick);
        return d;
    }
    std::unique_ptr<PnDbDimension> Angular(PnGePoint pick, short arrow) {
        auto d = std::make_unique<PnDbAngularDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
                                                  static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                                  Data(208), 0, 0, 0, 1, 1, P(20, 10), P(25, 10),
                                                  P(60, 10), P(24, 14), P(50, 40), pick, 45.0, 0);
        Dress(*d, arrow);
        Settle(*d, pick);
        return d;
    }
    std::unique_ptr<PnDbDimension> ArcLength(PnGePoint pick, short arrow) {
        auto d = std::make_unique<PnDbArcLengthDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(209), 0, 0, 0, 1, 1, P(40, 15),
            18.0, 20.0, 150.0, pick, 0.0);
        Dress(*d, arrow);
        Settle(*d, pick);
        return d;
    }
    std::unique_ptr<PnDbDimension> BigRadius(PnGePoint pick, short arrow) {
        auto d = std::make_unique<PnDbBigRadiusDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(210), 0, 0, 0, 1, 1, P(-60, 30),
            110.0, P(10, 38), pick, 110.0, PnGeVector(1, 0, 0));
        Dress(*d, arrow);
        Settle(*d, pick);
        return d;
    }
    std::unique_ptr<PnDbDimension> Chamfer(short option, PnGePoint pick, short arrow) {
        auto d = std::make_unique<PnDbChamferDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(214), 0, 0, 0, 1, 1,
            PnGeLine(P(20, 40), P(40, 20)), pick, 0.0, option);
        Dress(*d, arrow);
        Settle(*d, pick);
        return d;
    }
    std::unique_ptr<PnDbDimension> Label(short mode, PnGePoint tip, PnGePoint knee, short arrow) {
        auto d =
            std::make_unique<PnDbLabelDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText("7"),
                                           static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                           Data(211), 0, 0, 0, 1, 1, mode, P(25, 40), tip, knee);
        Dress(*d, arrow);
        d->SetRadius(4.0);
        d->SetOffset(3.0);
        d->_Xform(PnGeMatrix::Translation(PnGeVector(0, 0, 0)));
        return d;
    }
    // The landing runs right (the text aligned at its right end) or left.
    std::unique_ptr<PnDbLeaderDim> Leader(short arrow, bool right = true) {
        const PnGePoint toRight[] = {P(15, 12), P(30, 35), P(55, 35)};
        const PnGePoint toLeft[] = {P(65, 12), P(50, 35), P(25, 35)};
        auto d = std::make_unique<PnDbLeaderDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText("NOTE"),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(215), 0, 0, 0, 1, 1, 3,
            right ? toRight : toLeft, right ? 3 : 1);
        Dress(*d, arrow);
        d->_Xform(PnGeMatrix::Translation(PnGeVector(0, 0, 0)));
        return d;
    }

    // The ink of what draw paints, on the painting layer or by OpenGL
    // (false: no OpenGL here).
    static bool InkOf(const std::function<void(PnGL&)>& draw, bool gl, InkMask& ink) {
        PnGL view(0, 0, 80, 60, kW, kH);
        Picture pic(kW, kH);
        if (gl) {
            if (!pntest::DrawOnGL(view, pic, draw))
                return false;
        } else {
            pntest::DrawOnGdi(view, pic, draw);
        }
        ink = InkMask::Of(pic.image, false);
        return true;
    }

    PnDimVar saved;
};

// The pieces of every kind draw what the dimension draws, and each carries
// the colour its source asks for and the dimension's layer and line type.
TEST_F(DimExplode, EveryKindsPiecesDrawItsPicture) {
    const PnGeMatrix turn = PnGeMatrix::Rotation(35, P(40, 30));
    const PnGeMatrix mirror = PnGeMatrix::Mirroring(PnGeLine(P(40, 0), P(40, 60)));
    const PnGeMatrix scale = PnGeMatrix::Scaling(0.7, P(40, 30));
    const PnGeVector x(1, 0, 0), y(0, 1, 0);
    const struct {
        const char* what;
        std::function<std::unique_ptr<PnDbDimension>()> make;
        const PnGeMatrix* then;
    } cases[] = {
        {"linear, dots", [&] { return Linear(201, P(10, 10), P(60, 20), P(30, 40), x, 4); },
         nullptr},
        {"linear, triangles", [&] { return Linear(201, P(10, 10), P(60, 20), P(30, 40), x, 1); },
         nullptr},
        {"vertical, turned", [&] { return Linear(202, P(20, 8), P(35, 50), P(60, 30), y, 3); },
         &turn},
        {"aligned, mirrored",
         [&] { return Linear(203, P(10, 10), P(50, 40), P(20, 35), PnGeVector(4, 3, 0), 4); },
         &mirror},
        {"chain member", [&] { return Linear(205, P(10, 10), P(45, 10), P(45, 35), x, 1); },
         nullptr},
        {"diameter", [&] { return Diameter(207, 0, P(66, 50), 4); }, nullptr},
        {"radius, turned", [&] { return Diameter(206, 1, P(55, 36), 1); }, &turn},
        {"angular", [&] { return Angular(P(48, 24), 4); }, nullptr},
        {"angular, mirrored", [&] { return Angular(P(48, 24), 1); }, &mirror},
        {"arc length", [&] { return ArcLength(P(40, 40), 4); }, nullptr},
        {"big radius, scaled", [&] { return BigRadius(P(30, 30), 4); }, &scale},
        {"chamfer", [&] { return Chamfer(1, P(38, 42), 1); }, nullptr},
        {"chamfer, level text, mirrored", [&] { return Chamfer(0, P(40, 45), 4); }, &mirror},
        {"label", [&] { return Label(0, P(60, 15), P(45, 40), 4); }, nullptr},
        {"label, scaled", [&] { return Label(1, P(60, 15), P(45, 30), 1); }, &scale},
        {"leader, right-aligned", [&] { return Leader(4); }, nullptr},
        {"leader, left-aligned, turned", [&] { return Leader(1, false); }, &turn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = c.make();
        if (c.then)
            d->_Xform(*c.then);
        Pieces pieces;
        ASSERT_EQ(d->Explode(pieces.list, nullptr), 1);
        ASSERT_FALSE(pieces.list.IsEmpty());
        for (PnDbEntity* e : pieces.All()) {
            EXPECT_EQ(e->Layer(), d->Layer());
            EXPECT_EQ(e->LineType(), d->LineType());
            EXPECT_EQ(e->LineScale(), d->LineScale());
            if (dynamic_cast<PnDbText*>(e))
                EXPECT_EQ(e->Color(), 3);
            else if (dynamic_cast<PnDbLine*>(e))
                EXPECT_TRUE(e->Color() == 1 || e->Color() == 2) << e->Color();
            else
                EXPECT_EQ(e->Color(), 1);
        }
        EXPECT_EQ(pieces.Of<PnDbText>().size(), 1u);
        for (const bool gl : {false, true}) {
            InkMask drawn, exploded;
            if (!InkOf([&](PnGL& g) { d->Draw(&g); }, gl, drawn))
                return pntest::NoGL();
            InkOf(
                [&](PnGL& g) {
                    for (PnDbEntity* e : pieces.All())
                        e->Draw(&g);
                },
                gl, exploded);
            EXPECT_GT(drawn.Count(), 200);
            EXPECT_GE(pntest::Within(drawn, exploded, 2), 0.99) << (gl ? "OpenGL" : "painting");
            EXPECT_GE(pntest::Within(exploded, drawn, 2), 0.99) << (gl ? "OpenGL" : "painting");
        }
    }
}

} // namespace

// The chamfer dimension as an entity: its text after transforms, the level
// text beside the shoulder, text moves (a cursor on the edge's line keeps
// the text), its records in every form and hostile ones.
#include <cmath>
#include <memory>

#include "DimAnnotFixture.h"
#include "pnstore/PnDbDimChamfer.h"

namespace {

using pntest::DimForm;
using pntest::P;

class DimChamfer : public pntest::AnnotDims {
protected:
    std::unique_ptr<PnDbChamferDim> Make(short option, PnGePoint pick = P(12, 12)) {
        auto d = std::make_unique<PnDbChamferDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text(),
                                                  static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                                  Block(214), 0, 0, 0, 1, 1,
                                                  PnGeLine(P(0, 5), P(5, 0)), pick, 0.0, option);
        Plain(*d);
        return d;
    }
};

TEST_F(DimChamfer, TextsAndBoxesAfterTransforms) {
    const struct {
        const char* what;
        PnGeMatrix m;
        double scale;
        const char* text;
    } cases[] = {
        {"moved", PnGeMatrix::Translation(PnGeVector(3, -4, 0)), 1, "C5.00"},
        {"turned", PnGeMatrix::Rotation(37, P(1, 1)), 1, "C5.00"},
        {"mirrored", PnGeMatrix::Mirroring(PnGeLine(P(0, 0), P(0, 10))), 1, "C5.00"},
        {"scaled by 3", PnGeMatrix::Scaling(3, P(0, 0)), 3, "C15.00"},
        {"scaled by 0.5", PnGeMatrix::Scaling(0.5, P(2, 2)), 0.5, "C2.50"},
    };
    for (const short option : {short(0), short(1)})
        for (const auto& c : cases) {
            auto d = Make(option);
            d->SetDist(2);
            d->_Xform(c.m);
            EXPECT_STREQ(d->Text()->value, c.text) << c.what;
            EXPECT_NEAR(d->Dist(), 2 * c.scale, 1e-12) << c.what;
            const PsDimText& t = *d->Text();
            const double w = t.width, h = t.height;
            const PnGePoint mid = (t.box[0] + t.box[2]) * 0.5;
            const PnGePoint M = (d->Line().StartPt() + d->Line().EndPt()) * 0.5;
            if (option == 0) {
                // Level, beside the shoulder's end, away from the chamfer.
                EXPECT_EQ(t.angle, 0.0) << c.what;
                const double side = M.x > d->PickPt().x ? -1 : 1;
                EXPECT_NEAR((mid.x - d->PickPt().x) * side, w / 2 + h / 2 + h + w / 2 - w / 2, 1e-9)
                    << c.what;
            } else {
                double a = 0;
                GfDimTextAngleFromVec(
                    PnGeVector::VecSubNormal(d->Line().EndPt(), d->Line().StartPt()), &a);
                EXPECT_NEAR(t.angle, a, 1e-9) << c.what;
            }
            EXPECT_TRUE(t.position.IsEqualTo(t.box[0], 1e-12)) << c.what;
        }
}

TEST_F(DimChamfer, MovingTheText) {
    for (const short option : {short(0), short(1)}) {
        auto d = Make(option);
        short c = 0;
        d->MoveTextLine(P(9, 7), 0, c);
        // On the normal through the middle (2.5, 2.5): t = (6.5 + 4.5)/sqrt2.
        const double t = 11 / std::sqrt(2.0);
        EXPECT_NEAR(d->Dist(), t, 1e-12);
        EXPECT_TRUE(
            d->PickPt().IsEqualTo(P(2.5 + t / std::sqrt(2.0), 2.5 + t / std::sqrt(2.0)), 1e-12));
        const PnGePoint pick = d->PickPt();
        PnGePoint box[4];
        std::copy(d->Text()->box, d->Text()->box + 4, box);
        // A cursor on the edge's line gives no text point: all stays.
        d->MoveTextLine(P(8, -3), 0, c);
        EXPECT_TRUE(d->PickPt().IsEqualTo(pick, 1e-12));
        EXPECT_NEAR(d->Dist(), t, 1e-12);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(d->Text()->box[i].IsEqualTo(box[i], 1e-12));
        // The rubber band leaves pick point, distance and box alone.
        d->MoveTextLineMotion(P(20, 3), 0);
        d->MoveTextLineMotion(P(8, -3), 0);
        EXPECT_TRUE(d->PickPt().IsEqualTo(pick, 1e-12));
        EXPECT_NEAR(d->Dist(), t, 1e-12);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(d->Text()->box[i].IsEqualTo(box[i], 1e-12));
    }
    // Level text left of the middle stands on the left of its point.
    auto d = Make(0);
    short c = 0;
    d->MoveTextLine(P(-4, -6), 0, c);
    const PsDimText& t = *d->Text();
    EXPECT_LT(t.box[1].x, d->PickPt().x);
    EXPECT_NEAR(d->PickPt().x - (t.box[0].x + t.box[1].x) / 2, 4.0 / 2 + 0.5 + 1, 1e-9);
}

TEST_F(DimChamfer, RecordsInEveryForm) {
    const std::size_t sizes[] = {58, 82, 82, 58};
    for (int i = 0; i < 4; ++i) {
        const DimForm f = pntest::kForms[i];
        auto d = Make(1, P(12, 12, 3));
        d->SetDist(7.25);
        std::size_t own = 0;
        const std::string bytes = Record(*d, f, &own);
        EXPECT_EQ(own, sizes[i]) << i;
        PnDbChamferDim back;
        ReadBack(back, bytes, f);
        EXPECT_TRUE(back.Line().EndPt().IsEqualTo(P(5, 0), 1e-12));
        EXPECT_EQ(back.PickPt().z, own == 82 ? 3.0 : 0.0);
        EXPECT_EQ(back.Dist(), 7.25);
        EXPECT_EQ(back.Option(), 1);
        // Hostile: a coordinate that is not finite, a short record.
        std::string bad = bytes;
        bad.replace(bytes.size() - own, 8, pntest::DoubleBytes(NAN));
        PnDbChamferDim refused;
        EXPECT_THROW(ReadBack(refused, bad, f), PnArchiveException) << i;
        EXPECT_THROW(ReadBack(refused, bytes.substr(0, bytes.size() - 3), f), PnArchiveException);
    }
}

} // namespace

// The big-radius dimension as an entity: its text after transforms, the
// text sliding along the dimension line, the box holding the text, its
// records in every form and hostile ones.
#include <cmath>
#include <memory>

#include "DimAnnotFixture.h"
#include "pnstore/PnDbDimBigRadius.h"

namespace {

using pntest::DimForm;
using pntest::P;

// Builds each dimension from the same layout: centre (0, 0), start (20, 8), text point (60, 0) and
// direction +x, so the expected values below can be worked out by hand.
class DimBigRadius : public pntest::AnnotDims {
protected:
    std::unique_ptr<PnDbBigRadiusDim> Make(double r = 120, short decimals = 0) {
        auto d = std::make_unique<PnDbBigRadiusDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text(),
                                                    static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                                    Block(210), 0, 0, 0, 1, 1, P(0, 0), r, P(20, 8),
                                                    P(60, 0), r, PnGeVector(1, 0, 0));
        // Plain() sets two decimals, so the wanted number has to be set after it. With the default
        // 0 the text reads R120 without a fraction.
        Plain(*d).SetDecimal(decimals);
        return d;
    }
};

TEST_F(DimBigRadius, TextsAfterTransforms) {
    const struct {
        const char* what;
        PnGeMatrix m;
        double scale;
        const char* text;
        // Text that would read upside down is turned by half a circle: 150 - 180 = -30. Mirroring
        // reverses the direction, yet the angle stays 0 for the same reason.
        double angle;
    } cases[] = {
        {"moved", PnGeMatrix::Translation(PnGeVector(3, -4, 0)), 1, "R120", 0},
        {"halved", PnGeMatrix::Scaling(0.5, P(0, 0)), 0.5, "R60", 0},
        {"turned 30", PnGeMatrix::Rotation(30, P(5, 5)), 1, "R120", 30},
        {"turned 150 reads upright", PnGeMatrix::Rotation(150, P(0, 0)), 1, "R120", -30},
        {"mirrored", PnGeMatrix::Mirroring(PnGeLine(P(0, 0), P(0, 10))), 1, "R120", 0},
    };
    for (const auto& c : cases) {
        auto d = Make();
        d->_Xform(c.m);
        EXPECT_STREQ(d->Text()->value, c.text) << c.what;
        EXPECT_NEAR(d->Value(), 120 * c.scale, 1e-9) << c.what;
        EXPECT_NEAR(d->Radius(), 120 * c.scale, 1e-9) << c.what;
        // Halving scales the radius and the value but must leave the direction a unit vector.
        EXPECT_NEAR(d->DirVector().Length(), 1.0, 1e-12) << c.what;
        EXPECT_NEAR(d->Text()->angle, c.angle, 1e-9) << c.what;
        // The box always holds the text box.
        PnGePoint lo, hi;
        d->GetMBox(lo, hi);
        for (const PnGePoint& q : d->Text()->box)
            EXPECT_TRUE(q.x >= lo.x - 1e-9 && q.x <= hi.x + 1e-9 && q.y >= lo.y - 1e-9 &&
                        q.y <= hi.y + 1e-9)
                << c.what;
    }
}

TEST_F(DimBigRadius, TheTextSlidesAlongTheLine) {
    auto d = Make();
    // A move by zero changes no position; the angle and box are read after it, so the comparisons
    // start from the state a transform leaves.
    d->_Xform(PnGeMatrix::Translation(PnGeVector(0, 0, 0)));
    const double angle = d->Text()->angle;
    PnGePoint box[4];
    std::copy(d->Text()->box, d->Text()->box + 4, box);
    short c = 0;
    // Only the part of the cursor along the line counts, so (7, 5) gives (7, 0). The text point
    // goes from 60 to 7, which is the shift of -53 expected of each corner.
    d->MoveTextLine(P(7, 5), 0, c);
    EXPECT_TRUE(d->PickPt().IsEqualTo(P(7, 0), 1e-12));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(d->Text()->box[i].IsEqualTo(box[i] + PnGeVector(-53, 0, 0), 1e-12));
    EXPECT_EQ(d->Text()->angle, angle);
    // The rubber band puts everything back.
    d->MoveTextLineMotion(P(90, -3), 0);
    // Without the restore the point would follow the cursor to x = 90.
    EXPECT_TRUE(d->PickPt().IsEqualTo(P(7, 0), 1e-12));
    EXPECT_TRUE(d->Text()->box[0].IsEqualTo(box[0] + PnGeVector(-53, 0, 0), 1e-12));
    // A copy has every field.
    std::unique_ptr<PnDbObject> copy(d->_Copy());
    const auto* back = dynamic_cast<PnDbBigRadiusDim*>(copy.get());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->StartPt().IsEqualTo(P(20, 8), 1e-12));
    EXPECT_EQ(back->Radius(), 120);
}

TEST_F(DimBigRadius, RecordsInEveryForm) {
    // In the order of kForms. The 32 bytes between the sizes are four doubles, the start point's z
    // among them.
    const std::size_t sizes[] = {80, 112, 112, 80};
    for (int i = 0; i < 4; ++i) {
        const DimForm f = pntest::kForms[i];
        auto d = Make();
        // A height other than zero shows which forms keep z: the 112-byte ones return 2, the flat
        // ones 0.
        d->SetStartPt(P(20, 8, 2));
        std::size_t own = 0;
        const std::string bytes = Record(*d, f, &own);
        EXPECT_EQ(own, sizes[i]) << i;
        PnDbBigRadiusDim back;
        ReadBack(back, bytes, f);
        EXPECT_EQ(back.StartPt().z, own == 112 ? 2.0 : 0.0);
        EXPECT_EQ(back.Radius(), 120);
        EXPECT_TRUE(back.DirVector().IsEqualTo(PnGeVector(1, 0, 0), 1e-12));
        // 1e300 is finite, so a test for NaN and infinity alone would let it through.
        for (const double v : {double(NAN), HUGE_VAL, 1e300}) {
            // The kind's own part ends the record and begins with the centre, so the radius sits
            // 16 bytes into it when flat and 24 with z.
            std::string bad = bytes;
            // The radius follows the centre.
            bad.replace(bytes.size() - own + (own == 112 ? 24 : 16), 8, pntest::DoubleBytes(v));
            // A new object for each bad value keeps a refused read from influencing the next.
            PnDbBigRadiusDim refused;
            EXPECT_THROW(ReadBack(refused, bad, f), PnArchiveException) << i << " " << v;
        }
    }
}

} // namespace

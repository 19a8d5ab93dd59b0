// The radius and diameter dimension as an entity: its texts after
// transforms (marks by font kind), mirrored arcs, its records in every
// form and the refusal of hostile ones, text moves and their rubber band,
// copies and stretches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "PnDimSamples.h"
#include "PnTestModel.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimRadial.h"
#include "pnstore/PnDimVar.h"

namespace {

using pntest::DimForm;

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// Gives the bytes of a double as they lie in memory, to be written over a field of a stored
// record. This works only while the record holds doubles in that same layout.
std::string Bytes(double v) {
    std::string b(sizeof v, '\0');
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

class DimDiameter : public testing::Test {
protected:
    void SetUp() override { tm.model.SetVersion("3.00"); }

    // A dimension of its own style (2 decimals, scale 1, unit 0) on the
    // circle of radius r about (10, 20), its text at pick.
    std::unique_ptr<PnDbDiameterDim> Make(short kind, double r, PnGePoint pick, short slope = 1,
                                          PnDbTextStyleTableRecord* font = nullptr) {
        // The "?" is a marker: a test can tell a text built again from the value, which replaces
        // it, from one that was left alone.
        auto* text = new PsDimText;
        text->value = GfPutString("?");
        text->width = 4;
        text->height = 1;
        // Kind 206 takes entry 6 of the STANDARD style and kind 207 entry 7. The entry is copied,
        // so the dimension gets a record of its own and not the one in the style table.
        PnDbDimStyleTableRecord* standard = tm.model.DimStyleTable()->Style("STANDARD");
        // The last argument is the measured value: the diameter for kind 207, the radius
        // otherwise. With a radius of 7.5, kind 207 starts at 15.
        auto d = std::make_unique<PnDbDiameterDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, text,
            static_cast<PnDbDimStyleTableRecord*>(nullptr),
            new PsDimStyleRecordData(*standard->GetData(kind - 200)), 0, 0, 0, 1, 1, kind, 3,
            P(10, 20), r, 0.0, 360.0, pick, 1, slope, kind == 207 ? 2 * r : r);
        d->SetAllLocalFlag(1);
        d->SetDecimal(2);
        d->SetUnit(0);
        d->SetScale(1.0);
        d->SetTextStyle(font);
        return d;
    }

    pntest::TestModel tm;
    pntest::CellMeasured cells;
};

TEST_F(DimDiameter, TextsAfterATransform) {
    // The fonts are declared ahead of the dimensions that hold pointers to them, so they are
    // destroyed after them.
    PnDbTextStyleTableRecord shx(nullptr, "S", "", "txt.shx", 3, 1, 0, 0, 0, 0.5, 1, 0);
    PnDbTextStyleTableRecord vf(nullptr, "V", "", "roman.vf", 3, 1, 0, 0, 0, 0.5, 1, 0);
    PnDbTextStyleTableRecord tt(nullptr, "T", "", "DejaVu Sans", 3, 1, 0, 0, 0, 0.5, 1, 0);
    // The mark depends on kind and font: R for 206, a backslash for 207 with the .shx and .vf
    // fonts, and the two bytes A9 AA for 207 with the third font. Those bytes stand in a literal
    // of their own because a hex escape takes in every hex digit after it, and would swallow the
    // digits of the number.
    const struct {
        short kind;
        PnDbTextStyleTableRecord* font;
        double scale;
        const char* text;
    } cases[] = {
        {206, &tt, 1, "R5.00"},
        {206, &shx, 2, "R10.00"},
        {207, &shx, 1, "\\10.00"},
        {207, &vf, 1, "\\10.00"},
        {207, &tt, 1,
         "\xA9\xAA"
         "10.00"},
        {207, &tt, 0.5,
         "\xA9\xAA"
         "5.00"},
    };
    for (const auto& c : cases) {
        auto d = Make(c.kind, 5, P(18, 26), 1, c.font);
        // The scale is uniform and a translation changes no length, so the expected radius and
        // value do not depend on the order in which the two matrices are applied. A radius of 5 at
        // scale 2 gives "R10.00".
        d->_Xform(PnGeMatrix::Scaling(c.scale, P(0, 0)) *
                  PnGeMatrix::Translation(PnGeVector(3, -4, 0)));
        ASSERT_NE(d->Text()->value, nullptr);
        EXPECT_STREQ(d->Text()->value, c.text) << c.kind << " " << c.scale;
        EXPECT_DOUBLE_EQ(d->Radius(), 5 * c.scale);
        EXPECT_DOUBLE_EQ(d->Value(), (c.kind == 207 ? 10 : 5) * c.scale);
        // The box stands at the pick point, the position is its first
        // corner.
        EXPECT_TRUE(d->Text()->position.IsEqualTo(d->Text()->box[0], 1e-12));
        EXPECT_GT(d->Text()->width, 0.0);
    }
    // A text changed by hand keeps its words.
    auto d = Make(206, 5, P(18, 26));
    // Set before the transform, because the transform is what would otherwise replace the "?" from
    // Make.
    d->Text()->modify = 1;
    d->_Xform(PnGeMatrix::Translation(PnGeVector(1, 0, 0)));
    EXPECT_STREQ(d->Text()->value, "?");
}

TEST_F(DimDiameter, MirrorsSwapTheArcEndsAndKeepTheTextReadable) {
    // The arc runs from 30 to 120 and both mirror axes pass through the centre. The vertical axis
    // turns an angle a into 180 - a, giving 150 and 60; the horizontal one turns it into -a,
    // giving 330 and 240. A mirror reverses the direction, so the ends must be swapped to keep the
    // arc the same piece of the circle. The rotation only adds 90 to each.
    const struct {
        PnGeMatrix m;
        double start, end;
    } cases[] = {
        {PnGeMatrix::Mirroring(PnGeLine(P(10, 0), P(10, 50))), 60, 150},
        {PnGeMatrix::Mirroring(PnGeLine(P(0, 20), P(50, 20))), 240, 330},
        {PnGeMatrix::Rotation(90, P(10, 20)), 120, 210},
    };
    for (const auto& c : cases) {
        // One pick point in each quadrant about the centre, so that the radial line also points
        // left, where the text has to be turned by 180 degrees to stay readable.
        for (const PnGePoint pick : {P(16, 28), P(4, 28), P(4, 12), P(16, 12)}) {
            auto d = Make(206, 5, pick);
            d->SetArcType(2);
            d->SetStartAngle(30);
            d->SetEndAngle(120);
            d->_Xform(c.m);
            EXPECT_NEAR(d->StartAngle(), c.start, 1e-9);
            EXPECT_NEAR(d->EndAngle(), c.end, 1e-9);
            const double a = d->Text()->angle;
            EXPECT_TRUE(a > -90.0 - 1e-9 && a <= 90.0 + 1e-9) << a;
            // Along the radial line.
            const PnGeVector u = d->CenterPt().UnitVector(d->PickPt());
            // This is the cross product of the text direction and the radial unit vector. It is
            // zero when they are parallel in either sense, so text turned by 180 degrees passes as
            // well.
            EXPECT_NEAR(std::fabs(std::sin(a * 3.14159265358979323846 / 180) * u.x -
                                  std::cos(a * 3.14159265358979323846 / 180) * u.y),
                        0.0, 1e-9);
        }
    }
}

TEST_F(DimDiameter, RecordsInEveryForm) {
    for (const DimForm f : {DimForm::Archive2D, DimForm::Archive3D, DimForm::Mdb, DimForm::Undo}) {
        auto d = Make(207, 7.5, P(30, 25));
        // The z of 3 tells the forms apart: it has to come back from those that store z and read
        // as 0 from the others.
        d->SetCenterPt(PnGePoint(10, 20, 3));
        d->SetArcType(2);
        d->SetStartAngle(15);
        d->SetEndAngle(200);
        d->SetCenterLine(2);
        d->SetSlope(0);
        std::string whole;
        // Undo is the last form in the list, so no later pass runs with the 3D flag cleared here.
        if (f == DimForm::Undo) {
            // The journal's entity form: the base, then the kind's fields.
            tm.model.Set3DFlag(0);
            PnMemFile file;
            PnArchive ar(&file, PnArchive::store);
            d->UndoDataIO(2, ar, nullptr);
            whole = file.Bytes();
        } else {
            whole = pntest::WriteDim(*d, f, tm.model);
        }
        // What the base writes before the kind's fields.
        std::string base;
        {
            PnMemFile file;
            if (f == DimForm::Mdb) {
                PnMdbFiler filer(&file, PnArchive::store);
                filer.SetModel(&tm.model);
                // The qualified call bypasses the override and writes the base part alone, so the
                // difference in size is what the kind adds.
                d->PnDbDimension::MdbSerialize(&filer);
            } else {
                PnArchive ar(&file, PnArchive::store);
                if (f == DimForm::Undo)
                    d->PnDbDimension::UndoDataIO(2, ar);
                else
                    d->PnDbDimension::Serialize(ar);
            }
            base = file.Bytes();
        }
        // The forms with z are 16 bytes longer, the size of two doubles, which fits a z for the
        // centre and one for the pick point.
        const bool z = f != DimForm::Archive2D && f != DimForm::Undo;
        EXPECT_EQ(whole.size() - base.size(), z ? 88u : 72u) << static_cast<int>(f);
        // The entity factories give the kind before the record is read.
        PnDbDiameterDim back;
        back.SetDimType(207);
        if (f == DimForm::Undo) {
            PnMemFile in(whole.data(), whole.size());
            PnArchive ar(&in, PnArchive::load);
            PnDbRegistrationOff off;
            back.UndoDataIO(2, ar, nullptr);
        } else {
            pntest::ReadDim(back, whole, f, tm.model);
        }
        EXPECT_EQ(back.DimType(), 207);
        EXPECT_EQ(back.ArcType(), 2);
        EXPECT_EQ(back.CenterPt().z, z ? 3.0 : 0.0);
        EXPECT_EQ(back.Radius(), 7.5);
        EXPECT_EQ(back.StartAngle(), 15);
        EXPECT_EQ(back.EndAngle(), 200);
        EXPECT_EQ(back.PickPt().x, 30);
        EXPECT_EQ(back.Value(), 15);
        EXPECT_EQ(back.CenterLine(), 2);
        EXPECT_EQ(back.Slope(), 0);
    }
}

TEST_F(DimDiameter, HostileRecordsAreRefused) {
    auto d = Make(206, 5, P(18, 26));
    const std::string good = pntest::WriteDim(*d, DimForm::Archive2D, tm.model);
    // The kind follows the base record: 72 bytes from the end.
    const std::size_t kindAt = good.size() - 72;
    // Offsets count from the kind and hold for the 2D form only, since a stored z would shift what
    // follows it. The bytes are little-endian: CD 00 is 205, FF FF is -1 as a short, and the eight
    // bytes ending in F8 7F are a NaN. The explicit lengths are needed because a plain literal
    // would end at its first zero byte.
    const struct {
        const char* what;
        std::size_t at;
        std::string bytes;
    } cases[] = {
        {"kind 205", kindAt, std::string("\xCD\x00", 2)},
        {"kind -1", kindAt, std::string("\xFF\xFF", 2)},
        {"radius not a number", kindAt + 20, std::string("\x00\x00\x00\x00\x00\x00\xF8\x7F", 8)},
        {"angle of 1e300", kindAt + 28, Bytes(1e300)},
        {"pick point at infinity", kindAt + 44, Bytes(HUGE_VAL)},
    };
    for (const auto& c : cases) {
        std::string bad = good;
        // The replacement is as long as what it overwrites, so the record keeps its size and only
        // the one value is wrong.
        bad.replace(c.at, c.bytes.size(), c.bytes);
        PnDbDiameterDim back;
        EXPECT_THROW(pntest::ReadDim(back, bad, DimForm::Archive2D, tm.model), PnArchiveException)
            << c.what;
    }
    PnDbDiameterDim back;
    // Cut 5 bytes short, the record still has its whole base part and a valid kind; the data runs
    // out inside the kind's own fields.
    EXPECT_THROW(
        pntest::ReadDim(back, good.substr(0, good.size() - 5), DimForm::Archive2D, tm.model),
        PnArchiveException);
}

TEST_F(DimDiameter, MovingTheText) {
    auto d = Make(206, 5, P(18, 26));
    // Starts at a value other than the 1 expected below, so that the move itself must have set it.
    d->SetLocFlag(3);
    short constrain = 1;
    // Kept on the radial line through the old pick point.
    d->MoveTextLine(P(30, 20), 0, constrain);
    // The target is (20, 0) from the centre and u is (0.8, 0.6). The projection on u is 16 long,
    // which puts the pick point at (22.8, 29.6).
    const PnGeVector u = P(10, 20).UnitVector(P(18, 26));
    EXPECT_NEAR(d->PickPt().x, 10 + 20 * u.x * u.x, 1e-9);
    EXPECT_NEAR(d->PickPt().y, 20 + 20 * u.x * u.y, 1e-9);
    EXPECT_EQ(d->LocFlag(), 1);
    EXPECT_TRUE(d->Text()->position.IsEqualTo(d->Text()->box[0], 1e-12));
    constrain = 0;
    // Without the constraint the pick point lands exactly on the target. It lies straight left of
    // the centre, a direction of 180 degrees, so the text angle has to be turned back to 0.
    d->MoveTextLine(P(-5, 20), 0, constrain);
    EXPECT_TRUE(d->PickPt().IsEqualTo(P(-5, 20), 1e-12));
    EXPECT_NEAR(d->Text()->angle, 0.0, 1e-9) << "readable on the left too";
    // The rubber band leaves the dimension as it was.
    PnGePoint before[4];
    std::memcpy(static_cast<void*>(before), d->Text()->box, sizeof before);
    d->MoveTextLineMotion(P(40, 40), 0);
    EXPECT_TRUE(d->PickPt() == P(-5, 20));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(d->Text()->box[i] == before[i]);
}

TEST_F(DimDiameter, GeometryCopiesAndStretches) {
    auto d = Make(207, 5, P(30, 20));
    PnGeLine lines[20];
    PnGeArc arcs[20];
    int nl = 0, na = 0;
    PnPtrList others;
    // Both start at 5 so that the -1 checked below can only come from the call.
    short e1 = 5, e2 = 5;
    d->EnqDim(&nl, &na, lines, arcs, others, e1, e2, 1);
    EXPECT_EQ(e1, -1);
    EXPECT_EQ(e2, -1);
    // This has to stop the test on failure, because the next check indexes the lines from the end:
    // the box edges are the last four, beginning at box[0].
    ASSERT_GE(nl, 5) << "the dimension line and the four box edges";
    EXPECT_TRUE(lines[nl - 4].StartPt() == d->Text()->box[0]);
    // The box holds the far end of the diameter.
    PnGePoint lo, hi;
    // The pick point is to the right at x = 30, so the other end of the diameter is at 10 - 5 = 5.
    // Extents taken from the centre and the text alone would not reach it.
    d->GetMBox(lo, hi);
    EXPECT_LE(lo.x, 5.0 + 1e-9);

    // The caller owns what _Copy returns, hence the unique_ptr.
    std::unique_ptr<PnDbDiameterDim> copy(static_cast<PnDbDiameterDim*>(d->_Copy()));
    EXPECT_EQ(copy->DimType(), 207);
    EXPECT_TRUE(copy->PickPt() == d->PickPt());
    EXPECT_STREQ(copy->Text()->value, d->Text()->value);

    // Every grip in the window moves the whole dimension.
    ASSERT_EQ(d->_Stretch(7, PnGeVector(2, 3, 0), nullptr), 1);
    EXPECT_TRUE(d->CenterPt() == P(12, 23));
    EXPECT_TRUE(d->PickPt() == P(32, 23));
    EXPECT_EQ(d->Radius(), 5);
    // Part of it: nothing moves.
    ASSERT_EQ(d->_Stretch(3, PnGeVector(2, 3, 0), nullptr), 1);
    EXPECT_TRUE(d->CenterPt() == P(12, 23));
}

} // namespace

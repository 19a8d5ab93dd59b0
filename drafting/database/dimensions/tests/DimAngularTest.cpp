// Angular and arc-length dimensions as entities: their texts after
// transforms, mirrored angles, records in every form and hostile ones,
// text moves onto the bisector and along the arc, and the middle move.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "PnDimSamples.h"
#include "PnTestModel.h"
#include "pnshape/GfGeometry.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimPlacement.h"

namespace {

using pntest::DimForm;

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// The "?" can't come out of a measurement, so a test that later reads a number knows the text was
// made anew.
PsDimText* NewText() {
    auto* text = new PsDimText;
    text->value = GfPutString("?");
    text->width = 4;
    text->height = 1;
    return text;
}

// The kind's record after the base's, in the journal's entity form or one
// of the others.
std::string Own(PnDbDimension& d, DimForm f, PnDbModel& m, std::string* whole) {
    // Writes the dimension twice, once whole and once through the base class alone, and cuts the
    // base's length off the front. This relies on the kind writing the base's record first. The
    // class-qualified calls bypass the virtual override, which would otherwise write the whole
    // record again.
    PnMemFile all, base;
    // The flag stays set on the model afterwards, and Read relies on that to load the same form.
    m.Set3DFlag(f == DimForm::Archive3D ? 1 : 0);
    // The filers live only inside these branches, so they are destroyed before Bytes() is read
    // below.
    if (f == DimForm::Mdb) {
        PnMdbFiler a(&all, PnArchive::store), b(&base, PnArchive::store);
        a.SetModel(&m);
        b.SetModel(&m);
        d.MdbSerialize(&a);
        d.PnDbDimension::MdbSerialize(&b);
    } else {
        PnArchive a(&all, PnArchive::store), b(&base, PnArchive::store);
        if (f == DimForm::Undo) {
            d.UndoDataIO(2, a, nullptr);
            d.PnDbDimension::UndoDataIO(2, b);
        } else {
            d.Serialize(a);
            d.PnDbDimension::Serialize(b);
        }
    }
    *whole = all.Bytes();
    return whole->substr(base.Bytes().size());
}

// The undo form is loaded here with registration off for the whole load; the other forms go
// through the shared helper.
void Read(PnDbDimension& d, const std::string& bytes, DimForm f, PnDbModel& m) {
    if (f != DimForm::Undo) {
        pntest::ReadDim(d, bytes, f, m);
        return;
    }
    PnMemFile in(bytes.data(), bytes.size());
    PnArchive ar(&in, PnArchive::load);
    PnDbRegistrationOff off;
    d.UndoDataIO(2, ar, nullptr);
}

class DimAngular : public testing::Test {
protected:
    void SetUp() override { tm.model.SetVersion("3.00"); }

    template <class T> void Style(T& d, short kind, short decimals) {
        d.SetAllLocalFlag(1);
        d.SetDecimal(decimals);
        d.SetUnit(0);
        d.SetScale(1.0);
        (void)kind;
    }
    // A fresh copy of STANDARD's data, so a dimension's changes do not reach the table's record.
    // Data is indexed from kind 200: 208 reads entry 8, 209 entry 9.
    PsDimStyleRecordData* Data(short kind) {
        return new PsDimStyleRecordData(
            *tm.model.DimStyleTable()->Style("STANDARD")->GetData(kind - 200));
    }

    // 45 degrees at the origin: line 1 along +x, line 2 along the diagonal.
    std::unique_ptr<PnDbAngularDim> Angle(PnDbTextStyleTableRecord* font = nullptr,
                                          short decimals = 1) {
        // The 45.0 agrees with the two lines, so tests can tell a kept angle from a swapped one.
        // One decimal by default is why the texts read "45.0".
        auto d = std::make_unique<PnDbAngularDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
                                                  static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                                  Data(208), 0, 1, 0, 1, 1, P(0, 0), P(1, 0),
                                                  P(6, 0), P(1, 1), P(6, 6), P(9, 4), 45.0, 3);
        Style(*d, 208, decimals);
        d->SetTextStyle(font);
        return d;
    }
    // The value 15.7 is deliberately coarser than the true length, 10 times pi/2 = 15.708: a text
    // of "15.71" shows that it was measured again. Other radii and angles keep the same 15.7.
    std::unique_ptr<PnDbArcLengthDim> Arc(double r = 10, double s = 0, double e = 90) {
        auto d = std::make_unique<PnDbArcLengthDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(209), 0, 0, 0, 1, 1, P(0, 0), r, s,
            e, P(9, 9), 15.7);
        Style(*d, 209, 2);
        return d;
    }

    pntest::TestModel tm;
    pntest::CellMeasured cells;
};

// The same angle with two fonts: the degree mark follows the font, two bytes for the TrueType name
// and "^" for the .shx file.
TEST_F(DimAngular, AngleTextsAfterATransform) {
    PnDbTextStyleTableRecord shx(nullptr, "S", "", "txt.shx", 3, 1, 0, 0, 0, 0.5, 1, 0);
    PnDbTextStyleTableRecord tt(nullptr, "T", "", "DejaVu Sans", 3, 1, 0, 0, 0, 0.5, 1, 0);
    auto a = Angle(&tt);
    EXPECT_EQ(a->LocalFlags() & PnDbDimension::kShowUnit, 0u) << "no unit after degrees";
    a->_Xform(PnGeMatrix::Translation(PnGeVector(2, 1, 0)));
    EXPECT_STREQ(a->Text()->value, "45.0\xA1\xC6");
    EXPECT_DOUBLE_EQ(a->Value(), 45.0) << "a turn or scale keeps the angle";
    auto b = Angle(&shx);
    // Limits replace the tolerances by the finished values. The lower one carries its own sign and
    // is added: 45 + 0.5 = 45.5 and 45 - 0.3 = 44.7. The old upper text "1,0" must be overwritten.
    b->Text()->flags = kDimTolLimits;
    b->Text()->upperValue = 0.5;
    b->Text()->lowerValue = -0.3;
    b->Text()->upper = GfPutString("1,0");
    b->_Xform(PnGeMatrix::Scaling(2.0, P(0, 0)));
    EXPECT_STREQ(b->Text()->value, "45.0^");
    EXPECT_STREQ(b->Text()->upper, "45.5");
    EXPECT_STREQ(b->Text()->lower, "44.7");
    EXPECT_TRUE(b->Text()->position.IsEqualTo(b->Text()->box[0], 1e-12));
}

TEST_F(DimAngular, MirrorsSwapTheLinesTurnsKeepThem) {
    const struct {
        PnGeMatrix m;
        bool swapped;
    } cases[] = {
        {PnGeMatrix::Rotation(30, P(0, 0)), false},
        {PnGeMatrix::Scaling(3, P(1, 1)), false},
        {PnGeMatrix::Mirroring(PnGeLine(P(0, 0), P(0, 10))), true},
        {PnGeMatrix::Mirroring(PnGeLine(P(0, 0), P(10, 0))), true},
    };
    for (const auto& c : cases) {
        auto d = Angle();
        PnGePoint s1 = P(1, 0), e1 = P(6, 0), s2 = P(1, 1), e2 = P(6, 6);
        for (PnGePoint* p : {&s1, &e1, &s2, &e2})
            p->Xform(c.m);
        d->_Xform(c.m);
        EXPECT_TRUE(d->StartPt1() == (c.swapped ? s2 : s1));
        EXPECT_TRUE(d->EndPt1() == (c.swapped ? e2 : e1));
        EXPECT_TRUE(d->EndPt2() == (c.swapped ? e1 : e2));
        const double a = d->Text()->angle;
        EXPECT_TRUE(a > -90.0 - 1e-9 && a <= 90.0 + 1e-9) << a;
        // The arc still measures the 45 degrees counter-clockwise.
        PnGeLine lines[20];
        PnGeArc arcs[20];
        int nl = 0, na = 0;
        PnPtrList others;
        short x1 = -1, x2 = -1;
        // Called for its side effect: it leaves the arrow tips in the shared gpDimVar, which is
        // read straight after, before another dimension can overwrite it.
        d->EnqDim(&nl, &na, lines, arcs, others, x1, x2, 0);
        const PnGeVector p1 = gpDimVar->ArrowPt1 - d->CenterPt();
        const PnGeVector p2 = gpDimVar->ArrowPt2 - d->CenterPt();
        // atan2 jumps at 180 degrees, so a tip there may read -180: -180 - 135 = -315, which has
        // to be brought back to 45 before comparing.
        EXPECT_NEAR(GfSpecificAngle((std::atan2(p2.y, p2.x) - std::atan2(p1.y, p1.x)) / kDeg), 45.0,
                    1e-6);
    }
}

// The length is the radius times the sweep in radians, so the move gives 15.71 and doubling the
// radius to 20 gives 31.42.
TEST_F(DimAngular, ArcLengthTextsAfterATransform) {
    auto d = Arc();
    d->_Xform(PnGeMatrix::Translation(PnGeVector(1, 1, 0)));
    EXPECT_STREQ(d->Text()->value, "15.71");
    d->_Xform(PnGeMatrix::Scaling(2.0, P(0, 0)));
    EXPECT_STREQ(d->Text()->value, "31.42");
    EXPECT_DOUBLE_EQ(d->Radius(), 20.0);
    // A mirror keeps the arc it measures.
    d->_Xform(PnGeMatrix::Mirroring(PnGeLine(P(0, 0), P(0, 10))));
    // The mirror sends 0 to 180 and leaves 90 in place; the ends then trade roles so that the
    // start still comes first counter-clockwise.
    EXPECT_NEAR(d->StartAngle(), 90, 1e-9);
    EXPECT_NEAR(d->EndAngle(), 180, 1e-9);
    EXPECT_STREQ(d->Text()->value, "31.42");
    const double a = d->Text()->angle;
    EXPECT_TRUE(a > -90.0 - 1e-9 && a <= 90.0 + 1e-9) << a;
}

// The 3D sizes differ by one 8-byte z per point: 154 - 106 = 48 for the angular record's six
// points, 80 - 64 = 16 for the arc's two.
TEST_F(DimAngular, RecordsInEveryForm) {
    const struct {
        DimForm f;
        std::size_t angular, arc;
    } forms[] = {{DimForm::Archive2D, 106, 64},
                 {DimForm::Archive3D, 154, 80},
                 {DimForm::Mdb, 154, 80},
                 {DimForm::Undo, 106, 64}};
    for (const auto& f : forms) {
        auto a = Angle();
        // The z of 2 shows which forms carry a third coordinate: the 154-byte ones return it, the
        // 106-byte ones read back 0.
        a->SetPickPt(PnGePoint(9, 4, 2));
        std::string whole;
        EXPECT_EQ(Own(*a, f.f, tm.model, &whole).size(), f.angular);
        PnDbAngularDim backA;
        Read(backA, whole, f.f, tm.model);
        EXPECT_TRUE(backA.EndPt2() == P(6, 6));
        EXPECT_EQ(backA.PickPt().x, 9);
        EXPECT_EQ(backA.PickPt().z, f.angular == 154 ? 2.0 : 0.0);
        EXPECT_EQ(backA.Value(), 45);
        EXPECT_EQ(backA.Option(), 3);

        // These values don't agree with the stored 15.7 (7.5 over 90 degrees is about 11.78), so
        // getting 15.7 back shows that reading does not measure again.
        auto c = Arc(7.5, 20, 110);
        EXPECT_EQ(Own(*c, f.f, tm.model, &whole).size(), f.arc);
        PnDbArcLengthDim backC;
        Read(backC, whole, f.f, tm.model);
        EXPECT_EQ(backC.Radius(), 7.5);
        EXPECT_EQ(backC.StartAngle(), 20);
        EXPECT_EQ(backC.EndAngle(), 110);
        EXPECT_EQ(backC.Value(), 15.7);
    }
}

TEST_F(DimAngular, HostileRecordsAreRefused) {
    auto a = Angle();
    std::string whole;
    const std::size_t own = Own(*a, DimForm::Archive2D, tm.model, &whole).size();
    const double nan = std::nan("");
    // Offsets count from the start of the kind's own record. In 2D six points fill 96 bytes, so 0
    // is the first coordinate, 88 the last one and 96 the number after the points.
    for (const std::size_t at : {std::size_t{0}, std::size_t{88}, std::size_t{96}}) {
        std::string bad = whole;
        std::memcpy(bad.data() + bad.size() - own + at, &nan, sizeof nan);
        PnDbAngularDim back;
        EXPECT_THROW(Read(back, bad, DimForm::Archive2D, tm.model), PnArchiveException) << at;
    }
    PnDbArcLengthDim back;
    auto c = Arc();
    Own(*c, DimForm::Archive2D, tm.model, &whole);
    // Three bytes short ends the record inside its last number, which must throw rather than load
    // half a value.
    EXPECT_THROW(Read(back, whole.substr(0, whole.size() - 3), DimForm::Archive2D, tm.model),
                 PnArchiveException);
}

TEST_F(DimAngular, MovingTheText) {
    auto a = Angle();
    // The pick point (9, 4) lies at the square root of 97, about 9.85. With constrain set, a
    // cursor at (0, 20) gives only the direction, so the text lands at (0, 9.85).
    const double r = P(0, 0).DistanceTo(a->PickPt());
    short constrain = 1;
    // Starts from a nonzero flag so that the 0 checked below can only come from the move.
    a->SetLocFlag(2);
    a->MoveTextLine(P(0, 20), 0, constrain);
    EXPECT_NEAR(P(0, 0).DistanceTo(a->PickPt()), r, 1e-9) << "on the arc's circle";
    EXPECT_NEAR(a->PickPt().x, 0, 1e-9);
    EXPECT_EQ(a->LocFlag(), 0);
    // Mode 2: onto the bisector, whatever the cursor.
    constrain = 0;
    // The cursor gives only the distance, about 3.04; the direction is half of 45 degrees, so the
    // pick point lands near (2.81, 1.16). The text's angle is 22.5 - 90 = -67.5.
    a->MoveTextLine(P(3, 0.5), 2, constrain);
    const double d = std::hypot(3, 0.5);
    EXPECT_NEAR(a->PickPt().x, d * std::cos(22.5 * kDeg), 1e-9);
    EXPECT_NEAR(a->PickPt().y, d * std::sin(22.5 * kDeg), 1e-9);
    // The text runs along the arc there.
    EXPECT_NEAR(a->Text()->angle, -67.5, 1e-9);
    EXPECT_TRUE(a->Text()->position.IsEqualTo(a->Text()->box[0], 1e-12));

    auto c = Arc();
    // The arc runs from 0 to 90, so its middle is at 45 degrees and x and y are equal, each the
    // cursor's distance times the root of one half.
    c->MoveTextLine(P(20, 1), 2, constrain);
    EXPECT_NEAR(c->PickPt().x, std::hypot(20, 1) * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(c->PickPt().y, std::hypot(20, 1) * std::sqrt(0.5), 1e-9);
    // The rubber band leaves it as it was.
    const PnGePoint pick = c->PickPt();
    const PnGePoint corner = c->Text()->box[2];
    // The cursor is far from the current pick point, so a motion that kept its trial position
    // would show in both checks.
    c->MoveTextLineMotion(P(-4, 30), 1);
    EXPECT_TRUE(c->PickPt() == pick);
    EXPECT_TRUE(c->Text()->box[2] == corner);
}

// The unconstrained move first takes the text off the bisector, to the cursor's distance of about
// 9.06. The middle move must then correct the direction and keep that distance.
TEST_F(DimAngular, MiddleMoveOfBothKinds) {
    auto a = Angle();
    short free = 0;
    a->MoveTextLine(P(9, 1), 0, free);
    ASSERT_EQ(GfMoveCenterOfDimEntity(a.get()), 1);
    const double d = std::hypot(9, 1);
    EXPECT_NEAR(a->PickPt().x, d * std::cos(22.5 * kDeg), 1e-9);
    EXPECT_NEAR(a->PickPt().y, d * std::sin(22.5 * kDeg), 1e-9);
    // The pick point starts at (9, 9), 45 degrees, while the middle of 0 to 60 is 30, so the move
    // has something to do. The text then stands at 30 - 90 = -60.
    auto c = Arc(10, 0, 60);
    ASSERT_EQ(GfMoveCenterOfDimEntity(c.get()), 1);
    EXPECT_NEAR(std::atan2(c->PickPt().y, c->PickPt().x) / kDeg, 30, 1e-9);
    EXPECT_NEAR(c->Text()->angle, -60, 1e-9);
}

} // namespace

// Bodies of the measuring dimensions in model files: each kind written from
// a dimension and read back into the records the assembly takes, the byte
// layout, the text angles the readers give, and cut bodies refused.
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "MdlFixture.h"
#include "PnTestModel.h"
#include "pnfiling/PnMdlDimData.h"
#include "pnfiling/PnMdlFile.h"
#include "pnfiling/PnMdlRecords.h"
#include "pnstore/PnDbDimBigRadius.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimRadial.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Fields = std::vector<double>;

// What a cut body must leave in the first field of its record.
constexpr double kUntouched = -777.0;

PnGePoint P(double x, double y, double z = 0.0) {
    return {x, y, z};
}

// A point or vector of a record; one of a dimension as the file keeps it
// (x, y and a z of 0).
template <class P> void Add(Fields& f, const P& p) {
    f.insert(f.end(), {p.x, p.y, p.z});
}
// The file keeps two of the three coordinates, so a z given to a dimension must come back as 0:
// Linear's start point (1.5, 2.25, 4.0) is expected as 1.5, 2.25, 0.
template <class P> void AddFlat(Fields& f, const P& p) {
    f.insert(f.end(), {p.x, p.y, 0.0});
}

// An own style block of the kind whose attributes all differ from the
// defaults and from each other, so a field taken from the wrong place shows.
template <class D> std::unique_ptr<D> Styled(std::unique_ptr<D> d) {
    d->SetAllLocalFlag(1);
    d->SetScale(1.25);
    d->SetExOffset(0.7);
    d->SetExExtension(1.3);
    d->SetTextOffset(0.45);
    d->SetExtSlant(15.0);
    // A negative flag shows whether the 16-bit field keeps its sign on the way through the file.
    d->SetLocFlag(-1);
    d->SetExt1(0);
    d->SetExt2(1);
    return d;
}

// Gives a new copy of the data block STANDARD holds for the kind, found under the kind less 200,
// so 208 takes block 8. The caller passes the raw pointer straight into a dimension's constructor.
PsDimStyleRecordData* Block(PnDbModel& m, short kind) {
    return new PsDimStyleRecordData(
        *m.DimStyleTable()->Style("STANDARD")->GetData(static_cast<short>(kind - 200)));
}

// A null with a type: make_unique deduces the types of its arguments, so a bare nullptr would
// reach the constructor as nullptr_t and not as a pointer to a style record.
const auto kNone = static_cast<PnDbDimStyleTableRecord*>(nullptr);

// Kinds 201 to 204 share one class and 205 is the chain member. Both are written and read through
// kLinear, which casts to PnDbLinearDim.
std::unique_ptr<PnDbDimension> Linear(PnDbModel& m, short kind) {
    // The value 30.5 given below fits no distance between the first two points: they lie 29.5
    // apart in x, 14.75 in y and about 33 in a straight line. A value worked out anew instead of
    // taken from the file would therefore show.
    const PnGePoint a = P(1.5, 2.25, 4.0), b = P(31.0, -12.5), pick = P(12.0, 20.75);
    const PnGeVector dir(0.6, -0.8, 0.0);
    // The chain member takes one argument more, 2.5. It has no place in the body, whose 120 bytes
    // the fields of kLinear fill completely.
    if (kind == 205)
        return Styled(std::make_unique<PnDbCoLinearDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr,
                                                        nullptr, kNone, Block(m, kind), 0, 0, 0, 1,
                                                        1, kind, a, b, pick, 30.5, 2.5, 3, dir));
    return Styled(std::make_unique<PnDbLinearDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, nullptr,
                                                  kNone, Block(m, kind), 0, 0, 0, 1, 1, kind, a, b,
                                                  pick, 30.5, 3, dir));
}

// The centre is (10, 20) in every call, so the tests steer the text angle by the pick and the
// slope: a pick at (15, 25) lies at 45 degrees from it.
std::unique_ptr<PnDbDimension> Diameter(PnDbModel& m, short kind, short arcType, double start,
                                        double end, const PnGePoint& pick, short slope) {
    return Styled(std::make_unique<PnDbDiameterDim>(
        nullptr, 1, nullptr, 0.0, 1.0, nullptr, nullptr, kNone, Block(m, kind), 0, 0, 0, 1, 1, kind,
        arcType, P(10.0, 20.0, 3.0), 7.5, start, end, pick, 1, slope, 15.25));
}

std::unique_ptr<PnDbDimension> Angular(PnDbModel& m, const PnGePoint& centre,
                                       const PnGePoint& pick) {
    return Styled(std::make_unique<PnDbAngularDim>(
        nullptr, 1, nullptr, 0.0, 1.0, nullptr, nullptr, kNone, Block(m, 208), 0, 0, 0, 1, 1,
        centre, P(1.0, 0.5), P(9.0, 0.25), P(1.0, 1.5), P(6.0, 6.5, 2.0), pick, 45.5, 2));
}

std::unique_ptr<PnDbDimension> ArcLength(PnDbModel& m, const PnGePoint& centre,
                                         const PnGePoint& pick) {
    return Styled(std::make_unique<PnDbArcLengthDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr,
                                                     nullptr, kNone, Block(m, 209), 0, 0, 0, 1, 1,
                                                     centre, 10.5, 20.0, 110.0, pick, 15.75));
}

std::unique_ptr<PnDbDimension> BigRadius(PnDbModel& m, const PnGeVector& dir) {
    return Styled(std::make_unique<PnDbBigRadiusDim>(
        nullptr, 1, nullptr, 0.0, 1.0, nullptr, nullptr, kNone, Block(m, 210), 0, 0, 0, 1, 1,
        P(0.5, -0.25), 100.5, P(20.0, 8.0, 1.0), P(60.0, 0.75), 99.5, dir));
}

// Turns the typed writer into a plain function over the base class, which a Kind can hold as a
// pointer. The cast is unchecked: a Row must pair its Kind with a maker of the class that Kind
// names.
template <class D, std::uint32_t (*Writer)(PsMdlWriter&, const D*)>
std::uint32_t WriteAs(PsMdlWriter& out, const PnDbDimension* d) {
    return Writer(out, static_cast<const D*>(d));
}

// One measuring kind: its body's writer and reader over plain fields (in
// the order of the body, points with z), and the fields the dimension
// itself gives.
struct Kind {
    // Length of the whole body in bytes. The writer's count, the bytes written and the count the
    // reader returns must agree with it.
    std::int32_t size;
    std::uint32_t (*write)(PsMdlWriter&, const PnDbDimension*);
    // Appends the fields even when the reader refuses the body, so the cut test can look at the
    // first one. The last argument carries the text angle, which the linear reader leaves alone.
    std::int32_t (*read)(PsMdlReader&, Fields&, double&);
    Fields (*expected)(const PnDbDimension*);
};

// The 120 bytes are three points and a direction of 16 bytes each, six more doubles (48) and four
// 16-bit numbers (8): 64 + 48 + 8.
const Kind kLinear{120, WriteAs<PnDbLinearDim, GfWriteLinearDim>,
                   [](PsMdlReader& in, Fields& f, double&) {
                       _D_SINGLE d;
                       _D_L_ATTR a;
                       // Marks the field that is pushed first below; the cut test finds the marker
                       // again at the front of the list.
                       d.p[0].x = kUntouched;
                       const std::int32_t n = GfReadLinearDim(in, &d, &a);
                       for (const PnGePoint& p : d.p)
                           Add(f, p);
                       f.push_back(d.mode);
                       Add(f, d.dir);
                       f.insert(f.end(), {GfDimValue(d), GfDimScale(d), a.ExOffset, a.ExExtension,
                                          a.TextOffset, a.ExtSlant, double(a.LocFlag),
                                          double(a.Ext1), double(a.Ext2)});
                       return n;
                   },
                   [](const PnDbDimension* e) {
                       const auto* d = static_cast<const PnDbLinearDim*>(e);
                       Fields f;
                       for (const PnGePoint& p : {d->StartPt(), d->EndPt(), d->PickPt()})
                           AddFlat(f, p);
                       f.push_back(d->Option());
                       AddFlat(f, d->DirVector());
                       f.insert(f.end(), {d->Value(), d->Scale(), d->ExOffset(), d->ExExtension(),
                                          d->TextOffset(), d->ExtSlant(), double(d->LocFlag()),
                                          double(d->Ext1()), double(d->Ext2())});
                       return f;
                   }};

// Here a 16-bit number leads the body. The sum is 2 + 16 for the centre, 24 for radius and angles,
// 16 for the pick, 24 for three doubles and 6 for three 16-bit numbers, 88 together.
const Kind kDiameter{
    88, WriteAs<PnDbDiameterDim, GfWriteDiameterDim>,
    [](PsMdlReader& in, Fields& f, double& angle) {
        _D_DIAMETER d;
        _D_D_ATTR a;
        // The first field is an integer here: -777 fits 16 bits and turns back into the same
        // double, so the comparison with the marker stays exact.
        d.mode = static_cast<std::int16_t>(kUntouched);
        const std::int32_t n = GfReadDiameterDim(in, &d, &a, angle);
        f.push_back(d.mode);
        Add(f, d.p1);
        f.insert(f.end(), {GfDimRadius(d), GfDimStartAngle(d), GfDimEndAngle(d)});
        Add(f, d.p2);
        f.insert(f.end(),
                 {GfDimValue(d), GfDimScale(d), a.value, double(a.v1), double(a.v2), double(a.v3)});
        return n;
    },
    [](const PnDbDimension* e) {
        const auto* d = static_cast<const PnDbDiameterDim*>(e);
        Fields f{double(d->ArcType())};
        AddFlat(f, d->CenterPt());
        f.insert(f.end(), {d->Radius(), d->StartAngle(), d->EndAngle()});
        AddFlat(f, d->PickPt());
        f.insert(f.end(), {d->Value(), d->Scale(), d->TextOffset(), double(d->CenterLine()),
                           double(d->Slope()), double(d->LocFlag())});
        return f;
    }};

// Six points of 16 bytes, five doubles and two 16-bit numbers give 96 + 40 + 4 = 140.
const Kind kAngular{
    140, WriteAs<PnDbAngularDim, GfWriteAngularDim>,
    [](PsMdlReader& in, Fields& f, double& angle) {
        _D_ANGLE d;
        _D_A_ATTR a;
        d.p[0].x = kUntouched;
        const std::int32_t n = GfReadAngularDim(in, &d, &a, angle);
        for (const PnGePoint& p : d.p)
            Add(f, p);
        f.insert(f.end(), {GfDimValue(d), GfDimScale(d), a.ExOffset, a.ExExtension, a.TextOffset,
                           double(a.Mode), double(a.LocFlag)});
        return n;
    },
    [](const PnDbDimension* e) {
        const auto* d = static_cast<const PnDbAngularDim*>(e);
        Fields f;
        for (const PnGePoint& p :
             {d->CenterPt(), d->StartPt1(), d->StartPt2(), d->EndPt1(), d->EndPt2(), d->PickPt()})
            AddFlat(f, p);
        f.insert(f.end(), {d->Value(), d->Scale(), d->ExOffset(), d->ExExtension(), d->TextOffset(),
                           double(d->Option()), double(d->LocFlag())});
        return f;
    }};

// 98 bytes: two points (32), eight doubles (64) and one 16-bit number. The scale stands behind the
// pick here, while the value comes before it.
const Kind kArcLength{
    98, WriteAs<PnDbArcLengthDim, GfWriteArcLengthDim>,
    [](PsMdlReader& in, Fields& f, double& angle) {
        _D_ARC d;
        _D_A_L_ATTR a;
        d.p1.x = kUntouched;
        const std::int32_t n = GfReadArcLengthDim(in, &d, &a, angle);
        Add(f, d.p1);
        f.insert(f.end(), {GfDimStartAngle(d), GfDimEndAngle(d), GfDimRadius(d), GfDimValue(d)});
        Add(f, d.p2);
        f.insert(f.end(),
                 {GfDimScale(d), a.ExOffset, a.ExExtension, a.TextOffset, double(a.LocFlag)});
        return n;
    },
    [](const PnDbDimension* e) {
        const auto* d = static_cast<const PnDbArcLengthDim*>(e);
        Fields f;
        AddFlat(f, d->CenterPt());
        f.insert(f.end(), {d->StartAngle(), d->EndAngle(), d->Radius(), d->Value()});
        AddFlat(f, d->PickPt());
        f.insert(f.end(), {d->Scale(), d->ExOffset(), d->ExExtension(), d->TextOffset(),
                           double(d->LocFlag())});
        return f;
    }};

const Kind kBigRadius{
    98, WriteAs<PnDbBigRadiusDim, GfWriteBigRadiusDim>,
    [](PsMdlReader& in, Fields& f, double& angle) {
        _D_BIG_RADIUS d;
        _D_B_R_ATTR a;
        d.p1.x = kUntouched;
        const std::int32_t n = GfReadBigRadiusDim(in, &d, &a, angle);
        Add(f, d.p1);
        f.push_back(GfDimRadius(d));
        Add(f, d.dir);
        Add(f, d.p2);
        Add(f, d.p3);
        f.insert(f.end(),
                 {GfDimValue(d), GfDimScale(d), GfDimTextOffset(a), double(GfDimLocFlag(a))});
        return n;
    },
    [](const PnDbDimension* e) {
        const auto* d = static_cast<const PnDbBigRadiusDim*>(e);
        Fields f;
        AddFlat(f, d->CenterPt());
        f.push_back(d->Radius());
        AddFlat(f, d->DirVector());
        AddFlat(f, d->StartPt());
        AddFlat(f, d->PickPt());
        f.insert(f.end(), {d->Value(), d->Scale(), d->TextOffset(), double(d->LocFlag())});
        return f;
    }};

Bytes Write(const Kind& k, const PnDbDimension* d, std::uint32_t& written) {
    PsMdlWriter out;
    written = k.write(out, d);
    return out.Bytes();
}

struct Back {
    std::int32_t consumed = 0;
    std::uint32_t position = 0;
    bool failed = false;
    Fields fields;
    double angle = 0.0;
};

// The angle goes in as a starting value and comes out as the reader left it. With 1234 a test can
// tell an angle that was set from one that was not touched.
Back Read(const Kind& k, const Bytes& bytes, double angle = 0.0) {
    PsMdlBuffer buffer;
    PsMdlReader in(bytes, buffer);
    Back b;
    b.angle = angle;
    b.consumed = k.read(in, b.fields, b.angle);
    // Asked of the reader itself, apart from the count it returned: the two can disagree when a
    // reader skips or overruns bytes.
    b.position = in.Tell();
    b.failed = in.Failed();
    return b;
}

struct Row {
    const char* name;
    const Kind* kind;
    std::unique_ptr<PnDbDimension> (*make)(PnDbModel&);
};

// A new kind or form belongs here: the round trip and the cut test both walk this table. The
// circle has the angles 0 and 360, the arc 30.5 and 200.25, and some points carry a z that the
// file drops.
const Row kRows[] = {
    {"horizontal", &kLinear, [](PnDbModel& m) { return Linear(m, 201); }},
    {"vertical", &kLinear, [](PnDbModel& m) { return Linear(m, 202); }},
    {"aligned", &kLinear, [](PnDbModel& m) { return Linear(m, 203); }},
    {"one-sided", &kLinear, [](PnDbModel& m) { return Linear(m, 204); }},
    {"chain member", &kLinear, [](PnDbModel& m) { return Linear(m, 205); }},
    {"radius of a circle", &kDiameter,
     [](PnDbModel& m) { return Diameter(m, 206, 3, 0.0, 360.0, P(12.0, -4.0, 1.0), 1); }},
    {"diameter of an arc", &kDiameter,
     [](PnDbModel& m) { return Diameter(m, 207, 2, 30.5, 200.25, P(12.0, -4.0), 0); }},
    {"angular", &kAngular, [](PnDbModel& m) { return Angular(m, P(0.25, 0.125), P(8.0, 3.0)); }},
    {"arc length", &kArcLength,
     [](PnDbModel& m) { return ArcLength(m, P(5.0, 5.5, 1.0), P(14.0, 12.0)); }},
    {"big radius", &kBigRadius, [](PnDbModel& m) { return BigRadius(m, PnGeVector(0.6, 0.8, 0)); }},
};

} // namespace

TEST(MdlDimMeasureBodies, EachKindReadsBackAsTheDimensionHoldsIt) {
    pntest::TestModel t;
    t.model.SetVersion("3.00");
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<PnDbDimension> d = row.make(t.model);
        std::uint32_t written = 0;
        Bytes b = Write(*row.kind, d.get(), written);
        ASSERT_EQ(b.size(), static_cast<std::size_t>(row.kind->size));
        EXPECT_EQ(written, b.size());
        // What follows the body is the next record's: left where it is.
        b.insert(b.end(), {0xF6, 0x00, 0x01});
        // With three bytes added a linear body has 123, and the reader still has to stop at 120.
        const Back back = Read(*row.kind, b);
        EXPECT_FALSE(back.failed);
        EXPECT_EQ(back.consumed, row.kind->size);
        EXPECT_EQ(back.position, static_cast<std::uint32_t>(row.kind->size));
        // Exact equality is right for these doubles: the body stores them in full 8 bytes, so
        // nothing is rounded.
        EXPECT_EQ(back.fields, row.kind->expected(d.get()));
    }
}

// The round trip cannot see a mistake that writer and reader share, so this test pins the places
// of the fields in the bytes.
TEST(MdlDimMeasureBodies, LinearBodyLayout) {
    pntest::TestModel t;
    t.model.SetVersion("3.00");
    const std::unique_ptr<PnDbDimension> d = Linear(t.model, 203);
    std::uint32_t written = 0;
    const Bytes b = Write(kLinear, d.get(), written);
    ASSERT_EQ(b.size(), 120u);
    // Nothing is padded: the six coordinates end at 48, the 16-bit option takes 48 and 49, and the
    // direction follows at 50, which is no multiple of 8. From there a double starts every 8 bytes
    // up to 106.
    const struct {
        std::size_t at;
        double value;
    } doubles[] = {{0, 1.5},    {8, 2.25}, {16, 31.0}, {24, -12.5}, {32, 12.0},
                   {40, 20.75}, {50, 0.6}, {58, -0.8}, {66, 30.5},  {74, 1.25},
                   {82, 0.7},   {90, 1.3}, {98, 0.45}, {106, 15.0}};
    for (const auto& f : doubles)
        EXPECT_EQ(mdltest::BeDouble(b, f.at), f.value) << "at " << f.at;
    const struct {
        std::size_t at;
        std::int16_t value;
    } shorts[] = {{48, 3}, {114, -1}, {116, 0}, {118, 1}};
    for (const auto& f : shorts)
        EXPECT_EQ(mdltest::Be16(b, f.at), f.value) << "at " << f.at;
}

// Linear kinds are missing from the cases because GfReadLinearDim takes no angle.
TEST(MdlDimMeasureBodies, TextAnglesTheReadersGive) {
    pntest::TestModel t;
    t.model.SetVersion("3.00");
    PnDbModel& m = t.model;
    // The same centre as the one fixed in Diameter, so a pick means the same direction for
    // diameter, angular and arc length.
    const PnGePoint centre = P(10.0, 20.0);
    // The angles are folded to lie above -90 and up to 90: 225 degrees becomes 45 and straight
    // down becomes 90. Diameter text with slope 1 runs along the line from centre to pick, big
    // radius text along its direction. Angular and arc length text stands across the line to the
    // pick, so a pick at 45 degrees gives 45 - 90 = -45 and one at 135 gives 45.
    const struct {
        const char* name;
        const Kind* kind;
        std::unique_ptr<PnDbDimension> dim;
        double angle;
    } cases[] = {
        {"diameter, slope 0, pick anywhere", &kDiameter,
         Diameter(m, 207, 3, 0, 360, P(13.0, 27.0), 0), 0.0},
        {"diameter, slope 1, pick up-right", &kDiameter,
         Diameter(m, 207, 3, 0, 360, P(15.0, 25.0), 1), 45.0},
        {"diameter, slope 1, pick down-left folds", &kDiameter,
         Diameter(m, 207, 3, 0, 360, P(5.0, 15.0), 1), 45.0},
        {"diameter, slope 1, pick down-right", &kDiameter,
         Diameter(m, 206, 3, 0, 360, P(15.0, 15.0), 1), -45.0},
        {"diameter, slope 1, pick straight above", &kDiameter,
         Diameter(m, 206, 3, 0, 360, P(10.0, 29.0), 1), 90.0},
        {"diameter, another slope lies level", &kDiameter,
         Diameter(m, 206, 3, 0, 360, P(15.0, 25.0), 2), 0.0},
        {"angular, pick straight above", &kAngular, Angular(m, centre, P(10.0, 30.0)), 0.0},
        {"angular, pick to the right", &kAngular, Angular(m, centre, P(20.0, 20.0)), 90.0},
        {"angular, pick up-right", &kAngular, Angular(m, centre, P(15.0, 25.0)), -45.0},
        {"arc length, pick straight below", &kArcLength, ArcLength(m, centre, P(10.0, 10.0)), 0.0},
        {"arc length, pick up-left", &kArcLength, ArcLength(m, centre, P(5.0, 25.0)), 45.0},
        {"big radius, towards the lower left", &kBigRadius, BigRadius(m, PnGeVector(-1, -1, 0)),
         45.0},
        {"big radius, towards the lower right", &kBigRadius, BigRadius(m, PnGeVector(0.5, -1, 0)),
         std::atan2(-1.0, 0.5) * 180.0 / std::numbers::pi},
        {"big radius, straight down", &kBigRadius, BigRadius(m, PnGeVector(0, -1, 0)), 90.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t written = 0;
        // 1234 is an angle no case expects, so a reader that fails to set one does not pass by
        // chance.
        const Back back = Read(*c.kind, Write(*c.kind, c.dim.get(), written), 1234.0);
        ASSERT_EQ(back.consumed, c.kind->size);
        EXPECT_NEAR(back.angle, c.angle, 1e-9);
    }
}

TEST(MdlDimMeasureBodies, EveryCutIsRefusedAndFillsNothing) {
    pntest::TestModel t;
    t.model.SetVersion("3.00");
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<PnDbDimension> d = row.make(t.model);
        std::uint32_t written = 0;
        const Bytes whole = Write(*row.kind, d.get(), written);
        // Lengths run from 0 to one byte short of the whole; the full body is left out, since it
        // reads well.
        for (std::size_t n = 0; n < whole.size(); ++n) {
            const Back back = Read(*row.kind, Bytes(whole.begin(), whole.begin() + n), 1234.0);
            EXPECT_EQ(back.consumed, 0) << n << " bytes";
            EXPECT_TRUE(back.failed) << n << " bytes";
            // The list has a first entry even now, as each Kind pushes its fields without asking
            // whether the read worked.
            EXPECT_EQ(back.fields.front(), kUntouched) << n << " bytes";
            EXPECT_EQ(back.angle, 1234.0) << n << " bytes";
        }
    }
}

// Drafting dimensions and arrows through the seam: the entities, points,
// values and texts worked out by hand from the records.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "CatTestModel.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcDim.h"
#include "flatwork/VcLine.h"

using namespace aerofold::test;

namespace {

// Record angles are in radians; the built entities give theirs in degrees, so pi / 2 is expected
// back as 90.
constexpr double kPi = 3.14159265358979323846;

// A dimension record with the fields every form reads; `set` adds the rest.
CatAddress DimData(Arena& a, int kind, const std::function<void(Rec&)>& set) {
    // The shared fields are written first and `set` runs after them, so a test can override one:
    // the chamfer changes the side at offset 10 from 1 to 2. The record enters the arena after
    // both, since its bytes must be final by then.
    Rec r(360);
    r.I16(0, kind).I16(10, 1).F32(16, 2).F32(28, 2.5).F32(32, 0.8).F32(44, 1).F32(48, 2).F32(52, 1);
    // The rounding step, which also decides the decimals of the text: 0.01 gives two.
    r.F64(160, 0.01);
    set(r);
    return a.Add(r);
}

struct Built {
    std::unique_ptr<FakeLibrary> lib = std::make_unique<FakeLibrary>(); // outlives the document
    Loaded l;
    std::vector<VcEntity*> e;
};

// `b.l` stays alive with the result, so the pointers in `e` remain usable for as long as the test
// keeps the Built.
Built Load(std::shared_ptr<Arena> a, int inch = 0) {
    Built b;
    b.l = LoadArena(*b.lib, a, inch);
    if (b.l.doc)
        b.e = Entities(b.l.doc->list2D);
    return b;
}

// Each pointer is tested before use because a std::string must not be made from a null one. The
// price is that "" can mean another entity type, no text block or no main text.
std::string Value(VcEntity* e) {
    auto* d = dynamic_cast<VcDim*>(e);
    return d && d->GetDText() && d->GetDText()->mainText ? d->GetDText()->mainText : "";
}

// Upper and lower tolerance are separate strings, and either may be null on its own, so each has
// its own check.
std::string Upper(VcEntity* e) {
    auto* d = dynamic_cast<VcDim*>(e);
    return d && d->GetDText() && d->GetDText()->upperTol ? d->GetDText()->upperTol : "";
}

std::string Lower(VcEntity* e) {
    auto* d = dynamic_cast<VcDim*>(e);
    return d && d->GetDText() && d->GetDText()->lowerTol ? d->GetDText()->lowerTol : "";
}

std::string Prefix(VcEntity* e) {
    auto* d = dynamic_cast<VcDim*>(e);
    return d && d->GetDText() && d->GetDText()->prefix ? d->GetDText()->prefix : "";
}

} // namespace

TEST(CatDimension, LinearInInchesWithTheSinglePrecisionFactor) {
    auto a = std::make_shared<Arena>();
    // The closing 3 is the view number, which a drafting entity carries as its layer.
    a->Element({15,
                DimData(*a, 1,
                        [](Rec& r) {
                            r.P2(64, 0, 0).P2(80, 1, 0).P2(120, 0, 1).P2(136, 1, 1).F64(152, 1).F64(
                                160, 0.01);
                        }),
                0, 2, 0, 0, 3});
    // The angle's vertex is at 96 and its value at 152, in radians. The step of 1 leaves the text
    // without decimals.
    a->Element({15, DimData(*a, 3, [](Rec& r) {
                    r.P2(64, 1, 0)
                        .P2(80, 0, 1)
                        .P2(96, 0, 0)
                        .P2(120, 1, 0)
                        .P2(136, 0, 1)
                        .F64(152, kPi / 2)
                        .F64(160, 1);
                })});
    const Built b = Load(a, 1);
    ASSERT_EQ(b.l.result, 0) << b.l.trace;
    ASSERT_EQ(b.e.size(), 2u) << b.l.trace;
    auto* lin = dynamic_cast<VcDimSin*>(b.e[0]);
    ASSERT_TRUE(lin);
    EXPECT_EQ(lin->GetDimType(), VD_DIM_SINGULAR);
    EXPECT_EQ(lin->layer, 3);
    // 25.4 rounded to single precision, so points and length must go through that factor; the
    // exact 25.4 would fail here. The text rounds it to "25.40".
    EXPECT_DOUBLE_EQ(lin->GetData()->secondPoint.x, 25.399999618530273);
    EXPECT_DOUBLE_EQ(lin->GetData()->length, 25.399999618530273);
    EXPECT_EQ(Value(lin), "25.40");
    auto* ang = dynamic_cast<VcDimAng*>(b.e[1]);
    ASSERT_TRUE(ang);
    EXPECT_EQ(Value(ang), "90^") << "an angle keeps its value in an inch model";
    // pi / 2 from the record becomes 90 degrees. Scaled as a length it would be about 2286.
    EXPECT_NEAR(ang->GetData()->value, 90, 1e-9);
}

TEST(CatDimension, ValueAndToleranceTexts) {
    // A `lower` of null means that it is not compared, while "" demands that there is none.
    struct Case {
        const char* name;
        double value, step, tol1, tol2;
        const char* text;
        const char* upper;
        const char* lower;
    };
    // The step sets the decimals: 12.5 at 0.01 becomes "12.50", but a whole value such as 12 at
    // 0.001 loses them all. Tolerances of equal size and opposite sign merge into one text; 0.2
    // and -0.1 stay two.
    const Case cases[] = {
        {"zeros dropped", 12, 0.001, 0, 0, "12", "", ""},
        {"decimals kept", 12.5, 0.01, 0, 0, "12.50", "", ""},
        {"plus-minus", 12, 0.1, 0.1, -0.1, "12", "`0.1", nullptr},
        {"two values", 12, 0.1, 0.2, -0.1, "12", "+0.2", "-0.1"},
        {"a step of 0", 12.125, 0, 0, 0, "12.125", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = std::make_shared<Arena>();
        a->Element({15, DimData(*a, 1, [&](Rec& r) {
                        r.P2(64, 0, 0).P2(80, 10, 0).P2(120, 0, 5).P2(136, 10, 5);
                        r.F64(152, c.value).F64(160, c.step);
                        // The tolerance fields are written if either value is not 0, so the plain
                        // cases keep a record without tolerance.
                        if (c.tol1 != 0 || c.tol2 != 0)
                            r.I16(168, 2).F64(176, c.tol1).F64(184, c.tol2);
                    })});
        const Built b = Load(a);
        ASSERT_EQ(b.e.size(), 1u) << b.l.trace;
        EXPECT_EQ(Value(b.e[0]), c.text);
        EXPECT_EQ(Upper(b.e[0]), c.upper);
        if (c.lower) // a plus-minus text is one part
            EXPECT_EQ(Lower(b.e[0]), c.lower);
        // A step of 0 cannot give a number of decimals, so 12.125 is shown as it is and the trace
        // has to say so.
        if (c.step == 0)
            EXPECT_NE(b.l.trace.find("rounding step of 0 or less"), std::string::npos);
    }
}

TEST(CatDimension, PrefixesTextLeadersAndOriginMarkers) {
    auto a = std::make_shared<Arena>();
    const CatAddress prefix = a->Text("R5");
    // A prefix "R5", origin flag 2 on side 1.
    a->Element({15, DimData(*a, 1, [&](Rec& r) {
                    r.P2(64, 0, 0).P2(80, 10, 0).P2(120, 0, 5).P2(136, 10, 5).F64(152, 10);
                    // The 2 at 306 is the length of the prefix whose address follows at 308.
                    r.I16(4, 2).I16(306, 2).Ptr(308, prefix);
                })});
    // Its text on a separate leader of three points (leader form 2).
    a->Element({15, DimData(*a, 1, [&](Rec& r) {
                    r.P2(64, 0, 0).P2(80, 10, 0).P2(120, 0, 5).P2(136, 10, 5).F64(152, 10);
                    // The first leader length is 3 at offset 240, and the angle at 232 is 0, so
                    // the bend lies level with the starting point.
                    r.I16(6, 2).F32(240, 3).F32(244, 4).F64(232, 0);
                })});
    // A radius whose text hangs on a leader: only the leader.
    a->Element({15, DimData(*a, 4, [&](Rec& r) {
                    r.P2(64, 5, 0).P2(80, 0, 0).P2(136, 0, 0).F64(152, 5);
                    r.I16(2, 2).I16(216, 1).F32(224, 6).F32(228, 1).F64(208, 0.5);
                })});
    const Built b = Load(a);
    ASSERT_EQ(b.l.result, 0) << b.l.trace;
    // The marker's three entities come before their dimension, and the separate leader before the
    // dimension it serves; the indices below rely on that order.
    ASSERT_EQ(b.e.size(), 3u + 1 + 2 + 1) << b.l.trace;
    // The origin marker at A: two crossing lines and a circle of radius 1.
    EXPECT_TRUE(dynamic_cast<VcLine*>(b.e[0]));
    EXPECT_TRUE(dynamic_cast<VcLine*>(b.e[1]));
    auto* marker = dynamic_cast<VcArc*>(b.e[2]);
    ASSERT_TRUE(marker);
    EXPECT_DOUBLE_EQ(marker->arc.radius, 1);
    auto* first = dynamic_cast<VcDimSin*>(b.e[3]);
    ASSERT_TRUE(first);
    // The side with the origin marker gets arrow kind 3, while the other side keeps 1.
    EXPECT_EQ(first->GetArrow()->firstKind, 3);
    EXPECT_EQ(first->GetArrow()->secondKind, 1);
    EXPECT_EQ(Prefix(first), " 5") << "a leading R shows a blank";
    auto* leader = dynamic_cast<VcDimLea*>(b.e[4]);
    ASSERT_TRUE(leader);
    EXPECT_EQ(leader->GetData()->count, 3);
    EXPECT_EQ(Value(leader), "10");
    // The leader starts at A = (0, 0) and goes 3 in the direction opposite to B = (10, 0), which
    // puts the bend at x = -3.
    EXPECT_NEAR(leader->GetData()->points[1].x, -3, 1e-9) << "side 1 leads away from B";
    // Value gives "" when there is no text, so the single blank proves that a text is present.
    EXPECT_EQ(Value(b.e[5]), " ") << "the dimension shows blanks";
    auto* radiusLeader = dynamic_cast<VcDimLea*>(b.e[6]);
    ASSERT_TRUE(radiusLeader);
    // The record sets no prefix, so this R is put before the value by the reader itself.
    EXPECT_EQ(Value(radiusLeader), "R5");
}

TEST(CatDimension, ArcLengthDiameterChamferAndArrow) {
    auto a = std::make_shared<Arena>();
    // Dimension-line points at 350 and 10 degrees about the origin.
    const double c350 = std::cos(350 * kPi / 180), s350 = std::sin(350 * kPi / 180);
    const double c10 = std::cos(10 * kPi / 180), s10 = std::sin(10 * kPi / 180);
    a->Element({15, DimData(*a, 2, [&](Rec& r) {
                    r.I16(192, 2).P2(64, 10 * c350, 10 * s350).P2(80, 10 * c10, 10 * s10);
                    r.P2(96, 0, 0).P2(120, 12 * c350, 12 * s350).P2(136, 12 * c10, 12 * s10);
                    r.F64(152, 3.49);
                })});
    a->Element({15, DimData(*a, 5, [&](Rec& r) {
                    r.I16(192, 2).P2(64, -4, 0).P2(80, 4, 0).P2(136, 1, 1).F64(152, 8);
                })});
    // A chamfer of leader form 2 pointing left: side 2 starts at B and
    // leads toward A.
    a->Element({15, DimData(*a, 6, [&](Rec& r) {
                    r.I16(10, 2).I16(6, 2).P2(64, 0, 0).P2(80, 10, 0).P2(120, 0, -5);
                    r.F32(240, 2).F32(248, 1).F64(264, 1).F64(272, 0.1);
                })});
    // An arrow from (1, 1) at pi / 2 with length 5, so its other end is (1, 6).
    a->Element({20, a->Add(Rec(36).P2(0, 1, 1).F64(16, kPi / 2).F64(24, 5).F32(32, 2))});
    const Built b = Load(a);
    ASSERT_EQ(b.l.result, 0) << b.l.trace;
    ASSERT_EQ(b.e.size(), 5u) << b.l.trace;
    auto* arc = dynamic_cast<VcDimArc*>(b.e[0]);
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->GetData()->startAngle, -10, 1e-9);
    EXPECT_NEAR(arc->GetData()->endAngle, 10, 1e-9);
    EXPECT_NEAR(arc->GetData()->positionPoint.y, 0, 1e-9) << "its text at 0 degrees";
    // The position lies on the radius of the measured points, 10, and not on the dimension line at
    // 12.
    EXPECT_NEAR(arc->GetData()->positionPoint.x, 10, 1e-9);
    auto* dia = dynamic_cast<VcDimDia*>(b.e[1]);
    ASSERT_TRUE(dia);
    EXPECT_EQ(dia->GetDimType(), VD_DIM_DIAMETER);
    EXPECT_DOUBLE_EQ(dia->GetData()->radius, 4);
    // The C++ literal is one backslash followed by 8.
    EXPECT_EQ(Value(dia), "\\8");
    auto* chamfer = dynamic_cast<VcDimLea*>(b.e[2]);
    ASSERT_TRUE(chamfer);
    ASSERT_EQ(chamfer->GetData()->count, 3);
    const VcPoint2D* p = chamfer->GetData()->points;
    // S = B = (10, 0), Q = S + 2 * (-1, 0); the text box is h wide on each side.
    EXPECT_NEAR(p[1].x, 8, 1e-9);
    // The width is read from the built entity so that no font width is assumed. The check that it
    // is above 0 keeps the next one from passing without a text box.
    const double h = chamfer->GetDText()->boxWidth / 2;
    EXPECT_GT(h, 0);
    // The last leg is the length 1 plus the whole text box: from x = 8 it runs left by 1 + 2 * h.
    EXPECT_NEAR(p[2].x, 8 - 1 - 2 * h, 1e-9);
    // The value 1 with a step of 0.1 keeps its decimal here, unlike a linear 12 with the same
    // step, which shows "12".
    EXPECT_EQ(Value(chamfer), "^1.0");
    EXPECT_TRUE(dynamic_cast<VcLine*>(b.e[3])) << "the reference line";
    auto* arrow = dynamic_cast<VcDimLea*>(b.e[4]);
    ASSERT_TRUE(arrow);
    EXPECT_FALSE(arrow->GetDText());
    EXPECT_NEAR(arrow->GetData()->points[1].y, 6, 1e-9);
    EXPECT_EQ(arrow->GetArrow()->secondKind, 3);
}

// The last leg of a text leader of three points follows the shoulder rule:
// A (0, 0) and B (10, 0) on side 1, the leader from their middle, first
// length 2, second 3, third 1.
TEST(CatDimension, TextLeaderShoulderDirection) {
    struct Case {
        const char* name;
        double leaderAngle;
        int reference, orientation;
        double endX; // x of the leader's third point
    };
    // The last leg is 3 + 1 = 4 long and endX is the bend plus or minus it. At -pi / 2 the bend
    // stays at x = 5; at 0 it lies 2 to the left, at 3, so the end is 3 - 4 = -1.
    const Case cases[] = {
        // The bend above the middle: reference 1, orientation 3 runs right.
        {"bend above, reference 1", -kPi / 2, 1, 3, 5 + 4},
        // The bend left of the middle: it runs left.
        {"bend left, reference 1", 0, 1, 3, 3 - 4},
        // Reference 2: from Q1 toward Q2; reference 3 the other way.
        {"reference 2", -kPi / 2, 2, 0, 5 + 4},
        {"reference 3", -kPi / 2, 3, 0, 5 - 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = std::make_shared<Arena>();
        a->Element({15, DimData(*a, 1, [&](Rec& r) {
                        r.P2(64, 0, 0).P2(80, 10, 0).P2(120, 0, 5).P2(136, 10, 5).F64(152, 10);
                        r.I16(2, 2).I16(216, 2).F32(220, 2).F32(224, 3).F32(228, 1);
                        r.F64(208, c.leaderAngle).I16(344, c.reference).I16(346, c.orientation);
                    })});
        const Built b = Load(a);
        // The leader comes first and the dimension second.
        ASSERT_EQ(b.e.size(), 2u) << b.l.trace;
        auto* leader = dynamic_cast<VcDimLea*>(b.e[0]);
        ASSERT_TRUE(leader);
        ASSERT_EQ(leader->GetData()->count, 3);
        EXPECT_NEAR(leader->GetData()->points[2].x, c.endX, 1e-9);
        EXPECT_EQ(Value(leader), "10");
    }
}

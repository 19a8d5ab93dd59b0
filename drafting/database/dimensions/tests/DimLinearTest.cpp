// The linear dimension kinds made as the drafting tools make them, and
// what they then report, keep and refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <locale>
#include <sstream>
#include <cstring>
#include <numbers>
#include <string>

#include "DimLinearReference.h"
#include "PnDimSamples.h"
#include "PnTestModel.h"
#include "RubberShown.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimPlacement.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

namespace {

using dimref::ExpectLine;
using dimref::P;

// The number as printed in any locale.
std::string Fixed(double v, int decimals) {
    // The classic locale fixes the dot as decimal sign and leaves out digit grouping, so 800000
    // prints as "800000.00" whatever locale the machine runs in.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(decimals) << v;
    return out.str();
}

// The current style as the tests set it: two decimals, closed arrows of
// size 2, gaps 0.5 and 1, character cells 2 by 3.
class Linear : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole record is copied by value, because drawing leaves fill flags and arrow points
        // in the global. TearDown puts this copy back, so no test sees what an earlier one left.
        saved = *gpDimVar;
        style = tm.model.DimStyleTable()->Style("STANDARD");
        // A fatal failure here keeps the test body from running, so the tests may use the style
        // without checking it again.
        ASSERT_NE(style, nullptr);
        tm.model.DimStyleTable()->SetCurRecord(style);
        _ARROW arrow;
        arrow.type1 = arrow.type2 = 4;
        arrow.value1 = arrow.value2 = 1;
        arrow.size = 2.0;
        // The slot follows the last digit of the kind: the tests change slot 1 for kind 201 and
        // slot 3 for kind 203. Setting all of 1 to 5 gives each kind used here the same look.
        for (short k = 1; k <= 5; ++k) {
            GfSetDecimal(style, k, 2);
            GfSetArrow(style, k, arrow);
            GfSetExOffset(style, k, 0.5);
            GfSetExExtension(style, k, 1.0);
            GfSetTextWidth(style, k, 2.0);
            GfSetTextHeight(style, k, 3.0);
            GfSetTextOffset(style, k, 0.5);
            GfSetScale(style, k, 1.0);
        }
    }
    void TearDown() override { *gpDimVar = saved; }

    // Null comes back both when the creation is refused and when the object made is of another
    // class. Kind and rule are both short, so swapping them still compiles: here the kind comes
    // first and the rule after the points.
    PnDbLinearDim* Make(short kind, PnGePoint a, PnGePoint b, PnGePoint at, short rule,
                        short horizontal = 0) {
        return dynamic_cast<PnDbLinearDim*>(
            gpDbSystem->CreateLinearDim(nullptr, a, b, at, kind, rule, nullptr, tm.Layer0(),
                                        horizontal, 0, 0, nullptr, 0, nullptr));
    }

    // Declared before the model, so it is constructed before it and destroyed after it.
    pntest::CellMeasured cells;
    pntest::TestModel tm;
    PnDimVar saved;
    PnDbDimStyleTableRecord* style = nullptr;
};

// The drawn pieces of one dimension, collected by the constructor. The arrays hold at most 20
// lines and 20 arcs, so a dimension checked through it has to fit in them. Constructing one also
// changes gpDimVar, which some tests rely on.
struct Geometry {
    PnGeLine lines[20];
    PnGeArc arcs[20];
    int nl = 0, na = 0;
    short e1 = -1, e2 = -1;
    PnPtrList others;
    explicit Geometry(const PnDbDimension& d, short mode = 0) {
        // The flags live in the global record and would otherwise still hold those of the previous
        // drawing. Starting at zero, what is read afterwards belongs to this call.
        gpDimVar->ArrowFill.flags = 0;
        d.EnqDim(&nl, &na, lines, arcs, others, e1, e2, mode);
    }
};

// The extension feet as the test reckons them: the definition point moved
// along the normal of the direction onto the dimension line, leaning by
// the slant for the first kind.
PnGePoint Foot(const PnGePoint& p, const PnGePoint& pick, const PnGeVector& dir, double slantDeg,
               int kind, PnGeVector* ext) {
    // The normal to the left of the direction: (1, 0) gives (0, 1).
    PnGeVector n(-dir.y, dir.x, 0);
    n.Normalize();
    double d = (pick - p).DotProduct(n);
    // The normal is turned towards the side of the pick point, so the distance is never negative
    // from here on. A point already on the dimension line keeps the left normal.
    if (d < 0) {
        d = -d;
        n = -n;
    }
    // Only kind 201 leans; for the others the angle is zero and the foot is the plain projection.
    const double r = kind == 201 ? slantDeg * std::numbers::pi / 180 : 0.0;
    const PnGeVector e(std::cos(r) * n.x - std::sin(r) * n.y, std::sin(r) * n.x + std::cos(r) * n.y,
                       0);
    *ext = e;
    // The leaning way is longer by 1/cos, which keeps the foot on the dimension line. From (0, 0)
    // with pick (12, 20), direction (1, 0) and 30 degrees, the distance 20 becomes 23.094 along
    // (-0.5, 0.866), giving the foot (-11.547, 20). The slant has to stay short of 90 degrees,
    // where the cosine is zero.
    return p + e * (d / std::cos(r));
}

// Geometry and text of a two-sided dimension against the reference.
void ExpectAsReckoned(const PnDbLinearDim& d, double slant, const std::string& what) {
    // A failed ASSERT leaves this helper only; the calling test goes on. The dimension is drawn
    // twice: first for its extension lines, then again as a whole once the expected arrowheads are
    // known.
    const PsDimText* t = d.Text();
    ASSERT_NE(t, nullptr) << what;
    const Geometry first(d);
    const PnGeLine ext1 = first.lines[0], ext2 = first.lines[1];
    ASSERT_GE(first.nl, 2) << what;
    // The tolerance grows with the distance of the points, as rounding does: 1e-9 for short
    // dimensions, but about 8e-4 for the huge case with its 806226 between the points.
    const double scale = std::max(1.0, d.StartPt().DistanceTo(d.EndPt()));
    const double tol = 1e-9 * scale;
    PnGeVector e1, e2;
    const PnGePoint f1 = Foot(d.StartPt(), d.PickPt(), d.DirVector(), slant, d.DimType(), &e1);
    const PnGePoint f2 = Foot(d.EndPt(), d.PickPt(), d.DirVector(), slant, d.DimType(), &e2);
    // 0.5 and 1.0 are the gap and the overshoot set in SetUp. With start (0, 0) and pick (12, 20)
    // along x, the first line runs from (0, 0.5) to (0, 21). A test that changes these style
    // values can't use this helper as it stands.
    ExpectLine(ext1, d.StartPt() + e1 * 0.5, f1 + e1 * 1.0, tol, what + " ext 1");
    ExpectLine(ext2, d.EndPt() + e2 * 0.5, f2 + e2 * 1.0, tol, what + " ext 2");
    dimref::Input in{
        f1, f2, d.PickPt(), {}, d.DimTextHorizontal() != 0, 2.0, gp->m_dArrowStubFactor};
    // The box is taken from the dimension itself, so the reference only decides how lines and
    // arrowheads go around it and does not measure the text a second time.
    for (int i = 0; i < 4; ++i)
        in.box[i] = t->box[i];
    const dimref::Expected e = dimref::Reference(in);
    // The arrowheads the layout asks for, by the arrowhead builder.
    const _ARROW arrow = d.Arrow();
    PnGeLine heads[20];
    PnGeArc headArcs[20];
    PnPtrList list;
    int nh = 0, na = 0;
    short flag = 0;
    PnGeMatrix m;
    gpDimVar->ArrowFill.flags = 0;
    // An end for which the layout wants no arrowhead is skipped. Both calls share the counters and
    // arrays, first end before second, since the heads are compared by index further down.
    if (e.first)
        GfEnqSingleArrow(e.first->a, e.first->b, arrow.type1, arrow.size, arrow.value1, nullptr,
                         &nh, &na, heads, headArcs, list, 0, flag, m, 1);
    if (e.second)
        GfEnqSingleArrow(e.second->a, e.second->b, arrow.type2, arrow.size, arrow.value2, nullptr,
                         &nh, &na, heads, headArcs, list, 3, flag, m, 0);
    // Kept before the next line, because the Geometry constructor sets the global flags back to
    // zero and then draws.
    const short fill = gpDimVar->ArrowFill.flags;
    const Geometry g(d);
    // The order in the array is fixed: two extension lines, then the pieces of the dimension line,
    // then the arrowhead strokes. The count is asserted first, as a wrong one would make the
    // comparisons by index meaningless.
    ASSERT_EQ(g.nl, 2 + static_cast<int>(e.lines.size()) + nh) << what;
    EXPECT_EQ(g.na, na) << what;
    for (std::size_t i = 0; i < e.lines.size(); ++i)
        ExpectLine(g.lines[2 + i], e.lines[i].a, e.lines[i].b, tol, what + " piece");
    for (int i = 0; i < nh; ++i)
        ExpectLine(g.lines[2 + e.lines.size() + i], heads[i].StartPt(), heads[i].EndPt(), tol,
                   what + " head");
    EXPECT_EQ(gpDimVar->ArrowFill.flags, fill) << what;
}

// One dimension to make, and the length it must measure. For the oblique points the length depends
// on the rule, not just on the points.
struct MadeCase {
    const char* name;
    short kind, rule;
    PnGePoint a, b, at;
    short horizontal;
    // Measured along the rule's direction.
    double length;
};

// Rule 2 measures along x, rule 3 along y and rule 1 along the line through both points: (0, 0) to
// (30, 40) gives 40 by rule 3 but 50 by rule 1. The last two rows stretch the range from 0.005 to
// 800000.
const MadeCase kMade[] = {
    {"horizontal rule", 201, 2, P(0, 0), P(30, 10), P(12, 20), 0, 30},
    {"horizontal rule, text left", 201, 2, P(0, 0), P(30, 10), P(-12, 20), 0, 30},
    {"horizontal rule, horizontal text", 202, 2, P(0, 0), P(30, 10), P(15, 20), 1, 30},
    {"vertical rule", 202, 3, P(0, 0), P(30, 40), P(-10, 20), 0, 40},
    {"vertical rule, below", 203, 3, P(0, 0), P(30, 40), P(-10, -20), 0, 40},
    {"aligned", 203, 1, P(0, 0), P(30, 40), P(-8, 6), 0, 50},
    {"aligned, reversed", 201, 1, P(30, 40), P(0, 0), P(-8, 6), 0, 50},
    {"aligned, horizontal text", 203, 1, P(0, 0), P(30, 40), P(-8, 6), 1, 50},
    {"short span", 201, 2, P(0, 0), P(5, 0), P(2.5, 8), 0, 5},
    {"tiny", 203, 1, P(0, 0), P(0.003, 0.004), P(-0.001, 0.001), 0, 0.005},
    {"huge", 201, 2, P(-4e5, 0), P(4e5, 1e5), P(0, 3e5), 0, 8e5},
};

TEST_F(Linear, MadeAsTheDraftingToolsMakeThem) {
    for (const MadeCase& c : kMade) {
        PnDbLinearDim* d = Make(c.kind, c.a, c.b, c.at, c.rule, c.horizontal);
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_EQ(d->DimType(), c.kind);
        EXPECT_EQ(d->Option(), c.rule);
        // The tolerance is relative, so it means the same for both extremes: 5e-12 for the length
        // 0.005 and 8e-4 for 800000.
        EXPECT_NEAR(d->Value(), c.length, 1e-9 * c.length) << c.name;
        EXPECT_EQ(std::string(d->Text()->value), GfFormatDimValue(2, c.length, 0, 0, 0)) << c.name;
        // The tiny length 0.005 lies on the rounding boundary at two decimals, so it is compared
        // with the formatter alone and not with the plain print.
        if (c.length >= 1) {
            EXPECT_EQ(std::string(d->Text()->value), Fixed(c.length, 2)) << c.name;
        }
        ExpectAsReckoned(*d, 0.0, c.name);
        // The side flags as the placement decides them.
        short right = -1, inner = -1;
        GfGetPosDimText(c.a, c.b, c.at, right, inner, c.rule, d->DirVector());
        EXPECT_EQ(d->DimTextRightSide(), right) << c.name;
        EXPECT_EQ(d->DimTextInnerSide(), inner) << c.name;
    }
    // Every arrowhead kind at either end, filled and open.
    for (short kind = 0; kind <= 6; ++kind) {
        // The second end runs backwards through the kinds, so seven rounds bring each of 0 to 6 to
        // both ends. At kind 3 the two ends are alike.
        _ARROW arrow;
        arrow.type1 = kind;
        arrow.type2 = static_cast<short>(6 - kind);
        arrow.value1 = static_cast<short>(kind % 2);
        arrow.value2 = 1;
        arrow.size = 1.5;
        GfSetArrow(style, 3, arrow);
        // Along the direction (0.6, 0.8) these picks lie at 0, 61 and -22 on a length of 50: at
        // the first foot, beyond the second and before the first. The layout is thus checked with
        // text at, after and before the measured span.
        for (const PnGePoint& at : {P(-8, 6), P(35, 50), P(-30, -5)}) {
            PnDbLinearDim* d = Make(203, P(0, 0), P(30, 40), at, 1);
            ASSERT_NE(d, nullptr);
            ExpectAsReckoned(*d, 0.0, "arrow kind " + std::to_string(kind));
        }
    }
    // Coinciding points are refused, as is a kind that is not linear.
    EXPECT_EQ(Make(201, P(3, 3), P(3, 3), P(3, 9), 1), nullptr);
    EXPECT_EQ(Make(206, P(0, 0), P(3, 3), P(3, 9), 1), nullptr);
    EXPECT_EQ(Make(202, P(0, 0), P(0, 10), P(3, 9), 2), nullptr) << "no horizontal length";
}

// A transformation may change the rule: a quarter turn swaps 2 and 3, a turn off the axes makes it
// 6, and an aligned dimension keeps 1 whatever the turn.
TEST_F(Linear, TransformedPlacementsStayAsReckoned) {
    const struct {
        const char* name;
        PnGeMatrix m;
        short rule, wantRule;
        double factor;
    } cases[] = {
        {"turned 90", PnGeMatrix::Rotation(90, P(1, 1)), 2, 3, 1},
        {"turned 45", PnGeMatrix::Rotation(45, P(0, 0)), 2, 6, 1},
        {"vertical turned 90", PnGeMatrix::Rotation(90, P(0, 0)), 3, 2, 1},
        {"aligned turned 200", PnGeMatrix::Rotation(200, P(7, -2)), 1, 1, 1},
        {"mirrored", PnGeMatrix::Mirroring(PnGeLine(P(0, -5), P(1, -5))), 2, 2, 1},
        {"mirrored across y", PnGeMatrix::Mirroring(PnGeLine(P(3, 0), P(3, 1))), 1, 1, 1},
        {"scaled", PnGeMatrix::Scaling(2.5, 2.5, P(0, 0)), 2, 2, 2.5},
    };
    for (const auto& c : cases) {
        PnDbLinearDim* d = Make(201, P(0, 0), P(30, 10), P(12, 20), c.rule);
        ASSERT_NE(d, nullptr);
        // Read before Xform, which changes the dimension in place. Scaled by 2.5, the horizontal
        // 30 must become 75 and its text "75.00".
        const double before = d->Value();
        d->Xform(c.m);
        EXPECT_EQ(d->Option(), c.wantRule) << c.name;
        EXPECT_NEAR(d->Value(), before * c.factor, 1e-9) << c.name;
        // The text follows the value and stays readable.
        EXPECT_EQ(std::string(d->Text()->value), Fixed(before * c.factor, 2)) << c.name;
        // The range is open at -90 and closed at 90, so a text on a vertical line has a single
        // permitted angle.
        EXPECT_GT(d->Text()->angle, -90.0) << c.name;
        EXPECT_LE(d->Text()->angle, 90.0) << c.name;
        ExpectAsReckoned(*d, 0.0, c.name);
    }
    // Once turned off the axes, the rule stays fixed.
    PnDbLinearDim* d = Make(201, P(0, 0), P(30, 10), P(12, 20), 2);
    d->Xform(PnGeMatrix::Rotation(45, P(0, 0)));
    d->Xform(PnGeMatrix::Rotation(45, P(0, 0)));
    // Two turns of 45 degrees add up to the quarter turn that gave rule 3 above, yet the rule is
    // still 6: it does not snap back when the direction meets an axis again.
    EXPECT_EQ(d->Option(), 6);
}

TEST_F(Linear, SlantedExtensionLinesAreOneGeometryEverywhere) {
    // The slant is set for all three kinds, although Foot lets only 201 lean. Kinds 202 and 203
    // thus show that they ignore it.
    for (short k = 1; k <= 3; ++k)
        GfSetExtSlant(style, k, 30.0);
    for (short kind : {201, 202, 203}) {
        PnDbLinearDim* d = Make(kind, P(0, 0), P(30, 10), P(12, 20), 2);
        ASSERT_NE(d, nullptr);
        const std::string what = "kind " + std::to_string(kind);
        ExpectAsReckoned(*d, 30.0, what);
        // The special points, the feet the placement reports and the
        // drawn arrow points are the same points.
        int n = 0;
        // Entries 3 and 4 are the two feet, and just these are compared below.
        PnGePoint pts[5];
        d->SpecialPointsOfDent(n, pts);
        ASSERT_EQ(n, 5);
        PnGePoint sp, ep;
        GfEnqSpEpInDimLine(d, sp, ep);
        // Made for its side effect: drawing leaves the arrow points in gpDimVar, where the loop
        // below reads them.
        const Geometry g(*d);
        for (const auto& [got, want] :
             {std::pair{pts[3], gpDimVar->ArrowPt1}, std::pair{pts[4], gpDimVar->ArrowPt2},
              std::pair{sp, gpDimVar->ArrowPt1}, std::pair{ep, gpDimVar->ArrowPt2}}) {
            EXPECT_NEAR(got.x, want.x, 1e-9) << what;
            EXPECT_NEAR(got.y, want.y, 1e-9) << what;
        }
        // The ratio counts from the leaning feet, not from the projections. For kind 201 the feet
        // lie at x = -11.547 and 24.226, so the pick at 12 gives about 0.658, where upright lines
        // would give 12/30 = 0.4.
        EXPECT_NEAR(d->CalcCpRatio(), (12 - pts[3].x) / (pts[4].x - pts[3].x), 1e-12) << what;
    }
    // Without slant the feet are the projections onto the dimension line.
    GfSetExtSlant(style, 1, 0.0);
    PnDbLinearDim* d = Make(201, P(0, 0), P(30, 10), P(12, 20), 2);
    int n = 0;
    PnGePoint pts[5];
    d->SpecialPointsOfDent(n, pts);
    EXPECT_NEAR(pts[3].x, 0, 1e-12);
    EXPECT_NEAR(pts[3].y, 20, 1e-12);
    EXPECT_NEAR(pts[4].x, 30, 1e-12);
    EXPECT_NEAR(pts[4].y, 20, 1e-12);
}

// Holds copies, the text included, so it keeps the old state while the dimension changes. The side
// flags and the rule are not part of it and need checks of their own.
struct Snapshot {
    PnGePoint s, e, p, box0, pos;
    std::string value;
    double valueNum;
    explicit Snapshot(const PnDbLinearDim& d)
        : s(d.StartPt()), e(d.EndPt()), p(d.PickPt()), box0(d.Text()->box[0]),
          pos(d.Text()->position), value(d.Text()->value), valueNum(d.Value()) {}
    bool operator==(const Snapshot& o) const {
        return s == o.s && e == o.e && p == o.p && box0 == o.box0 && pos == o.pos &&
               value == o.value && valueNum == o.valueNum;
    }
};

TEST_F(Linear, StretchChecksEveryMoveBeforeMakingAny) {
    // Mask bits: 1 is the start, 2 the end, 4 the pick point and 8 a foot grip, which also moves
    // the pick. In the combined cases the end may well go to (18, -20), but the pick lands on the
    // start at (0, 0). Moving step by step would leave the end displaced, so the checks have to
    // come before the first change.
    const struct {
        const char* name;
        short mask;
        PnGeVector v;
        short result;
    } cases[] = {
        {"start onto end", 1, {30, 0, 0}, 0},
        {"end onto start", 2, {-30, 0, 0}, 0},
        {"end moved, then pick onto start", 2 | 4, {-12, -20, 0}, 0},
        {"end moved, then a foot grip onto start", 2 | 8, {-12, -20, 0}, 0},
        {"pick onto start", 4, {-12, -20, 0}, 0},
    };
    for (const auto& c : cases) {
        PnDbLinearDim* d = Make(203, P(0, 0), P(30, 0), P(12, 20), 1);
        const Snapshot before(*d);
        EXPECT_EQ(d->_Stretch(c.mask, c.v, nullptr), c.result) << c.name;
        EXPECT_TRUE(Snapshot(*d) == before)
            << c.name << ": a refused stretch changed the dimension";
    }
}

TEST_F(Linear, StretchMovesAndRederives) {
    // The start point of an aligned dimension: the dimension turns with it,
    // measures again and keeps its text at the same place along its line.
    PnDbLinearDim* d = Make(203, P(0, 0), P(30, 0), P(12, 5), 1);
    // The pick at 12 on a length of 30 gives 0.4, which must survive the stretch.
    const double ratio = d->CalcCpRatio();
    // The start goes to (0, -40), so the span to (30, 0) is (30, 40): length 50 and direction
    // (0.6, 0.8).
    ASSERT_EQ(d->Stretch(1, PnGeVector(0, -40, 0), nullptr), 1);
    EXPECT_NEAR(d->DirVector().x, 0.6, 1e-12);
    EXPECT_NEAR(d->DirVector().y, 0.8, 1e-12);
    EXPECT_NEAR(d->Value(), 50, 1e-12);
    EXPECT_EQ(std::string(d->Text()->value), "50.00");
    EXPECT_NEAR(d->CalcCpRatio(), ratio, 1e-12);
    ExpectAsReckoned(*d, 0, "stretched start");
    // Every grip in the window: everything moves once by the offset.
    const Snapshot before(*d);
    const PnGeVector v(7, -3, 0);
    // Mask 31 sets all five grip bits. Several of them reach the same pick point, which must still
    // move by the offset once and not once for each bit.
    ASSERT_EQ(d->Stretch(31, v, nullptr), 1);
    EXPECT_TRUE(d->StartPt() == before.s + v);
    EXPECT_TRUE(d->EndPt() == before.e + v);
    EXPECT_TRUE(d->PickPt() == before.p + v);
    EXPECT_TRUE(d->Text()->box[0] == before.box0 + v);
    EXPECT_EQ(std::string(d->Text()->value), before.value);
    // A foot grip moves the pick point; the distance of the line follows.
    PnDbLinearDim* h = Make(201, P(0, 0), P(30, 0), P(12, 5), 2);
    ASSERT_EQ(h->_Stretch(8, PnGeVector(0, 4, 0), nullptr), 1);
    EXPECT_NEAR(h->PickPt().y, 9, 1e-12);
    EXPECT_NEAR(h->PickPt().x, 12, 1e-12);
    ExpectAsReckoned(*h, 0, "foot grip");
}

TEST_F(Linear, TextMovesAndRubberBand) {
    PnRubberband band;
    PnRubberband* was = gpRubberband;
    // The global points to a local object from here on, so it has to be set back before this test
    // returns and the band is destroyed.
    gpRubberband = &band;
    PnDbLinearDim* d = Make(201, P(0, 0), P(30, 0), P(12, 5), 2);
    // Constrained: the text slides along its dimension line only.
    short constrain = 1;
    // Only the part of the cursor along the line counts: x becomes 20, while the 17 is dropped and
    // y stays at 5.
    d->MoveTextLine(P(20, 17), 0, constrain);
    EXPECT_NEAR(d->PickPt().x, 20, 1e-12);
    EXPECT_NEAR(d->PickPt().y, 5, 1e-12);
    EXPECT_TRUE(d->Text()->position == d->Text()->box[0]);
    ExpectAsReckoned(*d, 0, "moved along");
    // Mode 2: the middle between the extension lines on the line through
    // the cursor; a text the user placed goes back to automatic.
    d->SetLocFlag(3);
    constrain = 0;
    // Here it is the other way round: the cursor's y is taken, and its x gives way to the middle
    // of 0 and 30.
    d->MoveTextLine(P(2, -9), 2, constrain);
    EXPECT_NEAR(d->PickPt().x, 15, 1e-12);
    EXPECT_NEAR(d->PickPt().y, -9, 1e-12);
    EXPECT_EQ(d->LocFlag(), 1);
    ExpectAsReckoned(*d, 0, "centred below");

    // While dragged: the rubber band shows the dimension at the cursor,
    // the dimension itself stays where it is.
    PnDbLinearDim* h = Make(201, P(0, 0), P(30, 0), P(12, 5), 2, 1);
    // The band is emptied after this, so that the curves taken later come from the motion alone.
    const Snapshot before(*h);
    (void)pntest::RubberTaken(band);
    h->MoveTextLineMotion(P(40, 12), 0);
    // The snapshot leaves out the side flags, and the motion does write those to the dimension, as
    // the checks below show.
    EXPECT_TRUE(Snapshot(*h) == before);
    const auto curves = pntest::RubberTaken(band);
    ASSERT_FALSE(curves.empty());
    // Beyond the second extension line: right side, outside.
    EXPECT_EQ(h->DimTextRightSide(), 1);
    EXPECT_EQ(h->DimTextInnerSide(), 0);
    // What it shows: the dimension with its text at (40, 12), box edges
    // last.
    const std::size_t shown = curves.size();
    auto* last = dynamic_cast<PnGeLine*>(curves.back().get());
    ASSERT_NE(last, nullptr);
    // A twin of the dragged dimension is really moved to the cursor for comparison. Its side flags
    // are first set to what the motion left on the other, right and outside.
    PnDbLinearDim* moved = Make(201, P(0, 0), P(30, 0), P(12, 5), 2, 1);
    moved->SetDimTextRightSide(1);
    moved->SetDimTextInnerSide(0);
    moved->MoveTextLine(P(40, 12), 0, constrain);
    const Geometry g(*moved, 1);
    // The twin is drawn in mode 1, which adds the box edges after the other lines. Lines and arcs
    // are counted together, as the band holds both in one list.
    ASSERT_EQ(static_cast<int>(shown), g.nl + g.na);
    ExpectLine(*last, g.lines[g.nl - 1].StartPt(), g.lines[g.nl - 1].EndPt(), 1e-12, "box edge");
    // Before the first extension line the text is again outside, but on the other side, so only
    // the first flag differs from the motion to (40, 12).
    h->MoveTextLineMotion(P(-5, 12), 0);
    EXPECT_EQ(h->DimTextRightSide(), 0);
    EXPECT_EQ(h->DimTextInnerSide(), 0);
    gpRubberband = was;
}

TEST_F(Linear, MiddleMoveIsJournalled) {
    PnDbLinearDim* d = Make(201, P(0, 0), P(30, 10), P(4, 20), 2);
    PnUndo* undo = tm.model.Undo();
    const PnGePoint pick = d->PickPt(), box0 = d->Text()->box[0];
    // The move is written between start and end of one undo record, so that a single undo step
    // takes back pick point and text together.
    undo->StartUndoWrite();
    ASSERT_EQ(GfMoveCenterOfDimEntity(d), 1);
    undo->EndUndoWrite();
    EXPECT_NEAR(d->PickPt().x, 15, 1e-12);
    EXPECT_NEAR(d->PickPt().y, 20, 1e-12);
    // The pick goes from x = 4 to the middle at 15, and the text box has to follow by the same 11.
    EXPECT_NEAR(d->Text()->box[0].x, box0.x + 11, 1e-12);
    EXPECT_TRUE(d->Text()->position == d->Text()->box[0]);
    ExpectAsReckoned(*d, 0, "centred");
    ASSERT_EQ(undo->PelorUndo(1), 1);
    EXPECT_TRUE(d->PickPt() == pick);
    EXPECT_TRUE(d->Text()->box[0] == box0);
    // A horizontal text outside the extension lines comes between them,
    // its middle over the middle of the line.
    PnDbLinearDim* h = Make(201, P(0, 0), P(30, 0), P(-12, 20), 2, 1);
    // Confirms the starting state, without which the change to inside would prove nothing.
    ASSERT_EQ(h->DimTextInnerSide(), 0);
    ASSERT_EQ(GfMoveCenterOfDimEntity(h), 1);
    EXPECT_EQ(h->DimTextInnerSide(), 1);
    const PsDimText* t = h->Text();
    // The text is horizontal, so centring is judged by the middle of the edge from box corner 0 to
    // 1, not by a corner.
    EXPECT_NEAR((t->box[0].x + t->box[1].x) / 2, 15, 1e-9);
    EXPECT_NEAR(h->PickPt().x, 15, 1e-12);
}

TEST_F(Linear, SnapsToTheExtensionLinesAndTheDimensionLine) {
    PnDbLinearDim* d = Make(201, P(0, 0), P(30, 10), P(12, 20), 2);
    PnGeMatrix m;
    m.SetToIdentity();
    // End points: the far end of the second extension line.
    PnGePoint pts[2] = {P(30.2, 20.8), P(30.2, 20.8)};
    // Starts far larger than any real distance, so that the first hit within reach counts as
    // nearer.
    double dist = 1e9;
    int kind = -1;
    // The second extension line ends at (30, 21), the foot at 20 plus the overshoot of 1. The
    // cursor is 0.28 away, well inside the reach of 2. The point found replaces pts[0].
    ASSERT_EQ(d->Osnap(m, pts, 1, 2.0, dist, kind), 1);
    EXPECT_NEAR(pts[0].x, 30, 1e-9);
    EXPECT_NEAR(pts[0].y, 21, 1e-9);
    // A mode the kind does not offer, and a cursor far off.
    PnGePoint far[2] = {P(90, 90), P(90, 90)};
    // The point now lies on the snapped end, so distance can't be the reason for the refusal; the
    // mode is.
    EXPECT_EQ(d->Osnap(m, pts, 1 << 4, 2.0, dist, kind), 0);
    EXPECT_EQ(d->Osnap(m, far, 1, 2.0, dist, kind), 0);
}

TEST_F(Linear, RecordsRoundTripAndRefuseHostileInput) {
    PnDbLinearDim* d = Make(202, P(1, 2), P(31, 12), P(12, 20), 3);
    d->SetExtSlant(0);
    // The second number is how many bytes at the end of the record belong to the linear kind. It
    // depends on the form and has to change with the stored fields.
    const struct {
        pntest::DimForm form;
        std::size_t own;
    } forms[] = {{pntest::DimForm::Archive2D, 76},
                 {pntest::DimForm::Archive3D, 108},
                 {pntest::DimForm::Mdb, 108},
                 {pntest::DimForm::Undo, 76}};
    for (const auto& f : forms) {
        const std::string whole = pntest::WriteKind(*d, f.form, tm.model);
        PnDbLinearDim back;
        pntest::ReadKind(back, whole, f.form, tm.model);
        EXPECT_EQ(back.DimType(), 202);
        EXPECT_TRUE(back.StartPt() == d->StartPt());
        EXPECT_TRUE(back.PickPt() == d->PickPt());
        EXPECT_EQ(back.Option(), 3);
        EXPECT_EQ(back.Value(), d->Value());
        EXPECT_STREQ(back.Text()->value, d->Text()->value);
        // The kind's own share is the tail of the record.
        const std::string again = pntest::WriteKind(back, f.form, tm.model);
        // Guards the subtraction below, which is unsigned and would wrap for a record shorter than
        // the share.
        ASSERT_GE(whole.size(), f.own);
        EXPECT_EQ(again.substr(again.size() - f.own), whole.substr(whole.size() - f.own))
            << static_cast<int>(f.form);
        // Cut inside the kind's fields: refused.
        EXPECT_THROW(
            pntest::ReadKind(back, whole.substr(0, whole.size() - f.own / 2), f.form, tm.model),
            PnArchiveException);
        // A kind that is not linear, and a value that is not a number.
        std::string bad = whole;
        // The share begins with the kind number, so overwriting its first byte turns 202 into 213
        // and leaves the rest of the record intact.
        const std::size_t at = whole.size() - f.own;
        bad[at] = static_cast<char>(213);
        EXPECT_THROW(pntest::ReadKind(back, bad, f.form, tm.model), PnArchiveException);
        bad = whole;
        const double nan = std::nan("");
        // The last eight bytes are a double. The record is copied afresh before this, so the wrong
        // number is its only defect.
        std::memcpy(&bad[whole.size() - 8], &nan, 8);
        EXPECT_THROW(pntest::ReadKind(back, bad, f.form, tm.model), PnArchiveException);
    }
    tm.model.Set3DFlag(0);
}

TEST_F(Linear, DrawScaleOfAnOwnStyleRedrawsTheText) {
    // Slot 3 is the one for kind 203, made below. The dimension is given this copy in place of the
    // table's style.
    PsDimStyleRecordData own(*style->GetData(3));
    auto* d = dynamic_cast<PnDbLinearDim*>(
        gpDbSystem->CreateLinearDim(nullptr, P(0, 0), P(30, 40), P(-8, 6), 203, 1, nullptr,
                                    tm.Layer0(), 0, 0, 1, &own, 0, nullptr));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->HasOwnStyle() || d->LocalFlag(DIM_EX_OFFSET));
    const double h = d->Text()->height;
    d->UpdateWithDrawScale(2.0);
    // The style sizes double, from 0.5 to 1.0 and from 3 to 6, while the measured 50 stays: the
    // draw scale changes the look, not the length.
    EXPECT_DOUBLE_EQ(d->ExOffset(), 1.0);
    EXPECT_DOUBLE_EQ(d->TextHeight(), 6.0);
    EXPECT_DOUBLE_EQ(d->Text()->height, 2 * h);
    EXPECT_STREQ(d->Text()->value, "50.00");
    EXPECT_EQ(own.data.ExOffset, 0.5) << "the caller's data is its own";
}

} // namespace

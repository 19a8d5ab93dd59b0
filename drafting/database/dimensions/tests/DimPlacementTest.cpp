/*
 * Pins down where dimension texts land and what the creation steps print. The first tests call the
 * placement functions directly with small hand-computed geometry: side flags, the shift to the
 * middle, text along an arc and boxes at leader ends. The Creating fixture then fills a block of
 * the current dimension style and runs the creation steps, which leave a printed value and a
 * measured text box in the global gpDimVar. That global and the settings in gp outlive a test, so
 * a test that changes them has to save them first and put them back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "PnDimSamples.h"
#include "PnTestModel.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimPlacement.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnUndo.h"

namespace {

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// One row: the extension line ends a and b, the text point p, the rule picked by option, and the
// two flags expected back. The direction matters to the option 4 rows; the others carry a default
// vector.
struct SideCase {
    const char* name;
    PnGePoint a, b, p;
    short option;
    PnGeVector dir;
    short right, inner;
};

// Inner is 1 when the text lies between the extension lines. Outside them, right is 1 on the side
// of larger x or y in these rows. Between them it is not fixed: P(5, 3) over the ends (0, 0) and
// (10, 0) gives 0, while swapped ends with the text at P(5, -3) give 1.
TEST(DimPlacement, SideOfTheTextAgainstTheExtensionLines) {
    const PnGeVector none;
    const double r = std::sqrt(0.5);
    // For the diagonal rows, B = (10, 0) projects onto the unit direction (r, r) at distance 7.07.
    // P(4, 0) projects to 2.83, so it is between the lines; P(9, 4) projects to 9.19, so it is
    // beyond them.
    const SideCase cases[] = {
        {"aligned, between", P(0, 0), P(10, 0), P(5, 3), 1, none, 0, 1},
        {"aligned, right of both", P(0, 0), P(10, 0), P(12, 3), 1, none, 1, 0},
        {"aligned, left of both", P(0, 0), P(10, 0), P(-2, 3), 1, none, 0, 0},
        {"aligned, reversed ends", P(10, 0), P(0, 0), P(5, -3), 1, none, 1, 1},
        {"equal x, above", P(0, 0), P(0, 10), P(3, 11), 1, none, 1, 0},
        {"equal x, between", P(0, 0), P(0, 10), P(3, 5), 1, none, 1, 1},
        {"equal x, below", P(0, 0), P(0, 10), P(3, -1), 1, none, 0, 0},
        {"horizontal rule by x", P(0, 0), P(10, 4), P(5, 20), 2, none, 1, 1},
        {"horizontal rule, left", P(0, 0), P(10, 4), P(-5, 20), 2, none, 0, 0},
        {"vertical rule by y", P(0, 0), P(10, 4), P(30, 5), 3, none, 1, 0},
        {"vertical rule, between", P(0, 0), P(10, 4), P(30, 2), 3, none, 1, 1},
        // A fixed direction along x or y decides as those rules do.
        {"fixed x direction", P(0, 0), P(10, 4), P(12, -9), 4, {1, 0, 0}, 1, 0},
        {"fixed y direction", P(0, 0), P(10, 4), P(-9, 2), 4, {0, 1, 0}, 1, 1},
        // 45 degrees: B is projected onto the direction first.
        {"fixed diagonal, between", P(0, 0), P(10, 0), P(4, 0), 4, {r, r, 0}, 0, 1},
        {"fixed diagonal, beyond", P(0, 0), P(10, 0), P(9, 4), 4, {r, r, 0}, 1, 0},
    };
    const PnGeVector saved = gpDimVar->InclineDir;
    for (const SideCase& c : cases) {
        // The direction goes into the global as well as into the argument, so both agree whichever
        // of them a rule reads.
        gpDimVar->InclineDir = c.dir;
        // Both flags start at -1, which no row expects, so a flag that is left unwritten fails the
        // row.
        short right = -1, inner = -1;
        GfGetPosDimText(c.a, c.b, c.p, right, inner, c.option, c.dir);
        EXPECT_EQ(right, c.right) << c.name;
        EXPECT_EQ(inner, c.inner) << c.name;
    }
    gpDimVar->InclineDir = saved;

    short right = 0, inner = 0;
    PnGePoint p = P(100, 100);
    // The overload with three numbers, here all zero, answers 1 for both flags even for a point
    // far away. Packing the flags as right * 10 + inner compares the pair in one check: 11 means
    // both are 1.
    GfGetPosDimText(P(0, 0), 0.0, 0.0, 0.0, p, right, inner);
    EXPECT_EQ(right * 10 + inner, 11);
    const struct {
        PnGePoint p;
        short right, inner;
    } circle[] = {
        {P(1, 1), 1, 1}, {P(-1, 0), 1, 1}, {P(8, 0), 1, 0}, {P(-8, 0), 0, 0}, {P(0, 8), 0, 0}};
    // The circle has radius 5 about the origin. P(1, 1) is 1.41 from the centre and so inside;
    // P(8, 0) is outside to the right. P(0, 8), straight above the centre, does not count as
    // right.
    for (const auto& c : circle) {
        PnGePoint q = c.p;
        GfGetPosDimText(P(0, 0), 5.0, q, right, inner);
        EXPECT_EQ(right * 10 + inner, c.right * 10 + c.inner) << q.x << "," << q.y;
    }
}

// The box is 6 by 2 with its centre at (3, 1), and the target is (10, 5), so the full move is (7,
// 4). An inner text stays where it is. An outer one takes the full move, except that sameY with
// loc 0 drops the y part and leaves (7, 0).
TEST(DimPlacement, HorizontalTextMovesToTheMiddle) {
    const PnGePoint start[4] = {P(0, 0), P(6, 0), P(6, 2), P(0, 2)};
    struct Case {
        short inner, sameY, loc;
        PnGeVector move;
    } cases[] = {
        {1, 0, 0, {0, 0, 0}}, {0, 0, 0, {7, 4, 0}}, {0, 1, 0, {7, 0, 0}}, {0, 1, 1, {7, 4, 0}}};
    for (const Case& c : cases) {
        // The call shifts the box and the position in place, so every case needs its own copy of
        // the start values.
        PnGePoint box[4] = {start[0], start[1], start[2], start[3]};
        PnGePoint position = P(-1, -1);
        PnGePoint target = P(10, 5);
        GfModMidPtHor(c.inner, box, position, target, c.sameY, c.loc);
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(box[i].x, start[i].x + c.move.x) << c.inner << c.sameY << c.loc;
            EXPECT_DOUBLE_EQ(box[i].y, start[i].y + c.move.y) << c.inner << c.sameY << c.loc;
        }
        // The insertion point must travel by the same vector as the corners, or the text would
        // part from its box.
        EXPECT_DOUBLE_EQ(position.x, -1 + c.move.x);
        EXPECT_DOUBLE_EQ(position.y, -1 + c.move.y);
    }
}

TEST(DimPlacement, MiddleMoveOfOtherKindsIsRefusedWithoutJournal) {
    pntest::TestModel tm;
    PnUndo* undo = tm.model.Undo();
    ASSERT_NE(undo, nullptr);
    for (int kind : {205, 206, 207, 210, 213}) {
        pntest::SampleDim dim;
        dim.kind = kind;
        PsDimText* text = pntest::SampleDimText();
        dim.SetText(text);
        // The size is read before the undo step opens and compared after it closes, so neither the
        // refused move nor the empty step may leave anything behind.
        const std::uint64_t before = undo->GetUndoDataSize();
        undo->StartUndoWrite();
        EXPECT_EQ(GfMoveCenterOfDimEntity(&dim), 0) << kind;
        undo->EndUndoWrite();
        EXPECT_EQ(undo->GetUndoDataSize(), before) << kind;
    }
    // A dimension without a text record and a null pointer are refused with the same 0.
    pntest::SampleDim bare;
    EXPECT_EQ(GfMoveCenterOfDimEntity(&bare), 0);
    EXPECT_EQ(GfMoveCenterOfDimEntity(nullptr), 0);
}

// The text follows the tangent at the middle of the arc. With the centre at (1, 1) and the middle
// at (1, 11) its lower edge is horizontal and centred on x = 1, so a width of 8 spans x from -3 to
// 5. The position must equal corner 0.
TEST(DimPlacement, ArcTextIsLaidAlongTheArcAtItsMiddle) {
    pntest::TestModel tm;
    pntest::SampleDim dim;
    dim.kind = 208;
    PsDimText* text = pntest::SampleDimText();
    text->width = 8.0;
    text->height = 2.0;
    dim.SetText(text);
    // The middle straight above the centre: the text runs along x.
    GfPlaceDimTextOnArc(&dim, P(1, 1), P(1, 11));
    const PsDimText* t = dim.Text();
    EXPECT_NEAR(t->box[1].y, t->box[0].y, 1e-9);
    EXPECT_NEAR(t->box[1].x - t->box[0].x, 8.0, 1e-9);
    EXPECT_NEAR(t->box[3].y - t->box[0].y, 2.0, 1e-9);
    EXPECT_EQ(t->position.x, t->box[0].x);
    EXPECT_EQ(t->position.y, t->box[0].y);
    const double mx = (t->box[0].x + t->box[1].x) / 2.0;
    EXPECT_NEAR(mx, 1.0, 1e-9);
}

TEST(DimPlacement, LeaderTextBoxesAndPickPoints) {
    PnGePoint pts[4] = {P(0, 0), P(20, 10), P(20, 0), P(10, 0)};
    PnGePoint box[4];
    // First end: the segment from points[3] to points[0] runs along -x.
    GfFindLeaderTextBox2(1, pts, 0.5, 6.0, 2.0, box);
    // The box starts twice the offset past the end of the segment: 2 x 0.5 = 1 beyond (0, 0), then
    // 6 for the width, which gives x from -1 to -7. Seen along the segment, the height of 2 goes
    // to the left.
    const PnGePoint want1[4] = {P(-7, 0), P(-7, -2), P(-1, -2), P(-1, 0)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(box[i].x, want1[i].x, 1e-12) << i;
        EXPECT_NEAR(box[i].y, want1[i].y, 1e-12) << i;
    }
    // Other end: points[2] to points[1] runs along +y.
    GfFindLeaderTextBox2(2, pts, 0.5, 6.0, 2.0, box);
    // The same gap of 1 applies beyond (20, 10), so y runs from 11 to 17, but this end puts the
    // height on the right. The corner order differs as well: corner 0 lies off the line here and
    // on it at the first end.
    const PnGePoint want2[4] = {P(22, 17), P(20, 17), P(20, 11), P(22, 11)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(box[i].x, want2[i].x, 1e-12) << i;
        EXPECT_NEAR(box[i].y, want2[i].y, 1e-12) << i;
    }
    PnGePoint pick;
    // The pick point continues the line from the first point through the second. Its distance is 5
    // for the segment, 2 x 0.5 for the gaps and 4 for the last length, 10 in all, and 10 x (0.6,
    // 0.8) is (6, 8).
    GfFindLeaderPickPt(P(0, 0), P(3, 4), 0.5, 4.0, pick);
    EXPECT_NEAR(pick.x, 6.0, 1e-12);
    EXPECT_NEAR(pick.y, 8.0, 1e-12);
    PnGePoint pair[2] = {P(0, 0), P(10, 0)};
    // The answer names the nearer end, 1 for the first and 3 for the second. P(5, 3) is equally
    // far from both and counts as the first.
    EXPECT_EQ(GfIsLLorLR(pair, P(5, 3)), 1);
    EXPECT_EQ(GfIsLLorLR(pair, P(2, 0)), 1);
    EXPECT_EQ(GfIsLLorLR(pair, P(6, 0)), 3);
}

// A current style block with the settings the creation steps read.
class Creating : public ::testing::Test {
protected:
    void SetUp() override {
        saved = *gpDimVar;
        record = static_cast<PnDbDimStyleTableRecord*>(tm.model.DimStyleTable()->CurRecord());
        ASSERT_NE(record, nullptr);
        savedComma = gp->m_nDimComma;
        savedUnit = gp->m_nDimShowUnit;
    }
    // gpDimVar and gp are shared by the whole test program; values left in them would change the
    // results of later tests.
    void TearDown() override {
        *gpDimVar = saved;
        gp->m_nDimComma = savedComma;
        gp->m_nDimShowUnit = savedUnit;
    }
    // Fills the style block that the creation steps will read. The kind has to be set first,
    // because GfDimStyle takes no argument and turns the current kind into the block index.
    // Characters are 2 wide and 3 high, so a text of 5 characters measures 10 by 3.
    void Style(int kind, double scale, short unit, short decimals) {
        gpDimVar->CurDimKind = kind;
        const short k = GfDimStyle();
        GfSetScale(record, k, scale);
        GfSetUnit(record, k, unit);
        GfSetDecimal(record, k, decimals);
        GfSetTextWidth(record, k, 2.0);
        GfSetTextHeight(record, k, 3.0);
    }
    std::string Value() const { return gpDimVar->TextBuffer.value; }

    pntest::CellMeasured cells;
    pntest::TestModel tm;
    PnDimVar saved;
    PnDbDimStyleTableRecord* record = nullptr;
    short savedComma = 0, savedUnit = 0;
};

TEST_F(Creating, SingleDimensionValueAndBox) {
    Style(201, 2.0, 0, 2);
    tm.model.CurPart()->SetDetailScale(4.0);
    PnGePoint a = P(0, 0), b = P(30, 40);
    // The direction starts with a meaningless (9, 9), so the checks show that the call wrote the
    // unit vector (0.6, 0.8) itself.
    PnGeVector dir(9, 9, 0);
    double length = 0.0;
    // Aligned: length 50 shown as 50 x 2 / 4.
    ASSERT_EQ(GfSecondSingle(a, b, 1, dir, &length, 0, 0), 1);
    EXPECT_DOUBLE_EQ(length, 50.0);
    EXPECT_NEAR(dir.x, 0.6, 1e-12);
    EXPECT_NEAR(dir.y, 0.8, 1e-12);
    EXPECT_EQ(Value(), "25.00");
    EXPECT_DOUBLE_EQ(gpDimVar->TextValue.boxWidth, 5 * 2.0);
    EXPECT_DOUBLE_EQ(gpDimVar->TextValue.boxHeight, 3.0);
    const PnGePoint* box = gpDimVar->TextValue.box;
    EXPECT_NEAR(box[0].DistanceTo(box[1]), 10.0, 1e-9);

    // Horizontal rule with the direction kept, in centimetres with
    // separators: 30 mm x 2 / 4 / 10.
    Style(201, 2000.0, 2, 1);
    gp->m_nDimComma = 1;
    // With the direction kept, the length is still measured along (0.6, 0.8): 50 x 2000 / 4 / 10 =
    // 2500.
    ASSERT_EQ(GfSecondSingle(a, b, 2, dir, &length, 1, 0), 1);
    EXPECT_DOUBLE_EQ(length, 50.0);
    EXPECT_EQ(Value(), "2,500.0");
    // Without keeping it, option 2 measures along x alone: 30 x 2000 / 4 / 10 = 1500.
    ASSERT_EQ(GfSecondSingle(a, b, 2, dir, &length, 0, 0), 1);
    EXPECT_DOUBLE_EQ(length, 30.0);
    EXPECT_EQ(Value(), "1,500.0");

    // A typed text stays and is measured.
    std::strcpy(gpDimVar->TextBuffer.value, "ABCDEFG");
    ASSERT_EQ(GfSecondSingle(a, b, 3, dir, &length, 0, 1), 1);
    EXPECT_EQ(Value(), "ABCDEFG");
    EXPECT_DOUBLE_EQ(length, 40.0);
    EXPECT_DOUBLE_EQ(gpDimVar->TextValue.boxWidth, 7 * 2.0);

    // A refused length changes nothing.
    const PnDimVar before = *gpDimVar;
    PnGePoint c = P(0, 7);
    dir.Set(1, 0, 0);
    // Both points have x = 0, so the kept direction (1, 0, 0) yields a zero length and the step
    // must answer 0 before it touches the text or its box.
    EXPECT_EQ(GfSecondSingle(a, c, 2, dir, &length, 1, 0), 0);
    EXPECT_EQ(Value(), "ABCDEFG");
    EXPECT_EQ(gpDimVar->TextValue.boxWidth, before.TextValue.boxWidth);
}

TEST_F(Creating, ChainSteps) {
    Style(205, 1.0, 0, 0);
    gpDimVar->DirectionMode = 2;
    std::strcpy(gpDimVar->TextBuffer.value, "keep");
    // The -1 values and the text "keep" are markers: a refused step has to leave all of them
    // alone.
    gpDimVar->TextValue.boxWidth = -1.0;
    PnGeVector dir;
    double length = -1.0;
    EXPECT_EQ(GfSecondChain(P(3, 3), P(3, 3), &dir, &length), 0);
    EXPECT_EQ(Value(), "keep");
    EXPECT_EQ(gpDimVar->TextValue.boxWidth, -1.0);
    EXPECT_EQ(length, -1.0);
    // The same x: no horizontal direction, no length.
    EXPECT_EQ(GfSecondChain(P(3, 3), P(3, 9), &dir, &length), 0);

    // Direction mode 2 measures along x, so (3, 3) to (15, 9) gives 12 and the y difference of 6
    // is ignored. Two characters of width 2 make the box 4 wide.
    ASSERT_EQ(GfSecondChain(P(3, 3), P(15, 9), &dir, &length), 1);
    EXPECT_DOUBLE_EQ(length, 12.0);
    EXPECT_EQ(Value(), "12");
    EXPECT_DOUBLE_EQ(gpDimVar->TextValue.boxWidth, 4.0);

    // The first member of a chain always prints, even a zero length.
    PnGePoint a = P(3, 3), b = P(3, 3);
    gpDimVar->DirectionMode = 1;
    dir.Set(1, 0, 0);
    EXPECT_EQ(GfSecondCoord(a, b, &dir, &length), 1);
    EXPECT_EQ(length, 0.0);
    EXPECT_EQ(Value(), "0");
}

TEST_F(Creating, RadiusAndDiameterValues) {
    PnGeArc arc(P(0, 0), 5.0, kPeCircle);
    double value = 0.0;
    Style(206, 2.0, 0, 0);
    // The radius kind shows 5 x 2 = 10 behind an R; kind 207 doubles that to 20 and puts its own
    // sign in front.
    EXPECT_EQ(GfFirstDiameter(&arc, 0, &value, 0, 0), 1);
    EXPECT_DOUBLE_EQ(value, 10.0);
    EXPECT_EQ(Value(), "R10");
    EXPECT_DOUBLE_EQ(gpDimVar->TextValue.boxWidth, 3 * 2.0);
    Style(207, 2.0, 0, 0);
    EXPECT_EQ(GfFirstDiameter(&arc, 0, &value, 0, 0), 1);
    EXPECT_DOUBLE_EQ(value, 20.0);
    EXPECT_EQ(Value(), "\\20");
    // The fourth argument selects the two-byte form of the sign in place of the backslash.
    EXPECT_EQ(GfFirstDiameter(&arc, 0, &value, 1, 0), 1);
    // The literal is split because a hex escape takes in every hex digit that follows; joined, the
    // 2 and 0 would become part of the second escape.
    EXPECT_EQ(Value(), "\xA9\xAA"
                       "20");
    // A user text, or another kind: nothing printed, the value untouched.
    value = -3.0;
    std::strcpy(gpDimVar->TextBuffer.value, "typed");
    EXPECT_EQ(GfFirstDiameter(&arc, 0, &value, 0, 1), 1);
    Style(208, 2.0, 0, 0);
    EXPECT_EQ(GfFirstDiameter(&arc, 0, &value, 0, 0), 1);
    EXPECT_EQ(Value(), "typed");
    EXPECT_EQ(value, -3.0);
    EXPECT_DOUBLE_EQ(gpDimVar->TextValue.boxWidth, 5 * 2.0);
}

TEST(DimPlacement, LengthUnitsAndSlopes) {
    EXPECT_DOUBLE_EQ(GfDimLengthFactor(0), 1.0);
    // Unit 1 divides by 25.4 and unit 4 by 1000. An unknown unit such as 42 falls back to a factor
    // of 1.
    EXPECT_DOUBLE_EQ(GfDimLengthFactor(1) * 25.4, 1.0);
    EXPECT_DOUBLE_EQ(GfDimLengthFactor(4), 0.001);
    EXPECT_DOUBLE_EQ(GfDimLengthFactor(42), 1.0);
    // Opposite directions count as the same slope. The tolerance accepts 3.001 / 3 against 1, but
    // not 0.1 against 0.
    EXPECT_EQ(GfSameSlope({1, 0, 0}, {-2, 0, 0}), 1);
    EXPECT_EQ(GfSameSlope({1, 0, 0}, {1, 0.1, 0}), 0);
    EXPECT_EQ(GfSameSlope({1, 1, 0}, {3, 3.001, 0}), 1);
    EXPECT_EQ(GfSameSlope({0, 1, 0}, {1, 0, 0}), 0);
}

} // namespace

// Typed texts while a dimension is made, reprinted and re-measured
// dimensions, text anchors and arrowhead numbers.
#include <cmath>
#include <cstring>
#include <string>

#include "DimTextEditFixture.h"

namespace {

using pntest::P;

// Gives slots 1 to 14 of the STANDARD style the same cell, 1 wide and 2 high, so an expected box
// width in these tests is the byte count of the text, marks included: "R20" measures 3.
class DimTextInput : public pntest::DimTextFixture {
protected:
    void SetUp() override {
        DimTextFixture::SetUp();
        style = tm.model.DimStyleTable()->Style("STANDARD");
        tm.model.DimStyleTable()->SetCurRecord(style);
        for (short k = 1; k <= 14; ++k) {
            GfSetTextWidth(style, k, 1.0);
            GfSetTextHeight(style, k, 2.0);
            GfSetTextOffset(style, k, 0.5);
            GfSetLocFlag(style, k, 0);
        }
        GfSetTextStyle(style, 1, &shx);
        gpDimVar->TextValue.width = 1.0;
        gpDimVar->TextValue.height = 2.0;
        gpDimVar->TextValue.flags = 0;
        gpDimVar->DimDir = PnGeVector(1, 0, 0);
        gpDimVar->TextInputMode = 0;
        gpDimVar->TextBuffer = _D_BUFFER();
        // The value starts as "old" so that a refused input, which must leave the buffer alone,
        // can be told from one that stored an empty text.
        std::strcpy(gpDimVar->TextBuffer.value, "old");
    }
    std::string Value() const { return gpDimVar->TextBuffer.value; }
    PnDbDimStyleTableRecord* style = nullptr;
};

// An accepted text is stored with the mark of its kind, and the box is measured over the marked
// text. The two-byte marks count as two cells: "20" at kind 207 is 3 wide with the backslash and 4
// with the double-byte mark. An empty text at kind 206 is accepted too, but gets no mark and no
// width.
TEST_F(DimTextInput, TypedTextsByKind) {
    const std::string db = "\xA9\xAA", deg = "\xA1\xC6";
    const struct {
        int kind;
        short step, doubleByte;
        const char* typed;
        short answer;
        std::string value; // "old": untouched
        double boxWidth;
    } cases[] = {
        {201, 3, 0, "30", 1, "30", 2},   {205, 3, 0, "12345.6789", 1, "12345.6789", 10},
        {201, 2, 0, "30", 0, "old", 0}, // wrong step
        {203, 3, 0, "30", 0, "old", 0}, // no input for the kind
        {207, 2, 0, "20", 1, "\\20", 3}, {207, 2, 1, "20", 1, db + "20", 4},
        {206, 2, 0, "20", 1, "R20", 3},  {206, 2, 1, "20", 1, "R20", 3},
        {206, 2, 0, "", 1, "", 0},       {206, 3, 0, "20", 0, "old", 0},
        {208, 3, 0, "45", 1, "45^", 3},  {208, 3, 1, "45", 1, "45" + deg, 4},
        {209, 2, 0, "7.5", 1, "7.5", 3}, {210, 3, 0, "8", 1, "R8", 2},
        {214, 2, 0, "2", 1, "C2", 2},    {212, 3, 0, "1", 0, "old", 0},
    };
    for (const auto& c : cases) {
        // An accepted row leaves its value and input mode in the global gpDimVar, so both are set
        // back before the next row.
        SetUp();
        gpDimVar->CurDimKind = c.kind;
        gp->m_nDimInputStep = c.step;
        gpDimVar->TextValue.boxWidth = 0;
        const std::string what = std::to_string(c.kind) + " " + c.typed;
        EXPECT_EQ(GfDimTextScalarInput(c.typed, c.doubleByte, 0, 0), c.answer) << what;
        EXPECT_EQ(Value(), c.value) << what;
        // The mode doubles as a record of acceptance: it becomes 1 with an accepted text and keeps
        // the 0 from SetUp after a refused one.
        EXPECT_EQ(gpDimVar->TextInputMode, c.answer) << what;
        EXPECT_NEAR(gpDimVar->TextValue.boxWidth, c.boxWidth, 1e-9) << what;
    }
}

TEST_F(DimTextInput, InclinedLeaderAndRefusedTexts) {
    gpDimVar->CurDimKind = 201;
    // With this direction mode, a text typed at step 2 is an angle in degrees and not a value.
    // Typing 30 turns the direction to (cos 30, sin 30), about (0.866, 0.5), while z keeps its 7
    // and the text buffer is not written.
    gpDimVar->DirectionMode = 6;
    gpDimVar->InclineDir = PnGeVector(0, 0, 7);
    gp->m_nDimInputStep = 2;
    EXPECT_EQ(GfDimTextScalarInput("30", 0, 0, 0), 1);
    EXPECT_DOUBLE_EQ(gpDimVar->InclineAngle, 30);
    EXPECT_NEAR(gpDimVar->InclineDir.x, std::sqrt(3.0) / 2, 1e-12);
    EXPECT_NEAR(gpDimVar->InclineDir.y, 0.5, 1e-12);
    EXPECT_EQ(gpDimVar->InclineDir.z, 7);
    EXPECT_EQ(Value(), "old");
    // At the text step the same text is the value.
    gp->m_nDimInputStep = 3;
    EXPECT_EQ(GfDimTextScalarInput("30", 0, 0, 0), 1);
    EXPECT_EQ(Value(), "30");
    EXPECT_NEAR(gpDimVar->TextValue.boxWidth, 2, 1e-9);
    const PnGePoint* box = gpDimVar->TextValue.box;
    EXPECT_NEAR(box[1].x - box[0].x, 2, 1e-9);

    gpDimVar->CurDimKind = 215;
    // Kind 215 takes the number at these three steps alike and skips the leading blank. The scalar
    // is cleared in each round so that the result of the round before cannot pass for a new one.
    for (short step : {0, 2, 3}) {
        gp->m_nDimInputStep = step;
        gpDimVar->ScalarValue1 = 0;
        EXPECT_EQ(GfDimTextScalarInput(" 12.5", 0, 0, 0), 1);
        EXPECT_DOUBLE_EQ(gpDimVar->ScalarValue1, 12.5);
    }

    // The value part holds 99 bytes: a text that does not fit with its
    // mark is refused and nothing changes.
    gpDimVar->CurDimKind = 207;
    gp->m_nDimInputStep = 2;
    // The inputs accepted above have raised the mode, so it is lowered here to show that the
    // refusal does not raise it.
    gpDimVar->TextInputMode = 0;
    // The backslash takes one byte of the value: 98 digits make 99 bytes and fit, 99 digits would
    // make 100.
    const std::string fits(98, '9'), over(99, '9');
    EXPECT_EQ(GfDimTextScalarInput(over.c_str(), 0, 0, 0), 0);
    EXPECT_EQ(Value(), "30");
    EXPECT_EQ(gpDimVar->TextInputMode, 0);
    EXPECT_EQ(GfDimTextScalarInput(fits.c_str(), 0, 0, 0), 1);
    EXPECT_EQ(Value(), "\\" + fits);
    EXPECT_EQ(GfDimTextScalarInput(nullptr, 0, 0, 0), 0);
}

TEST_F(DimTextInput, ChamferAlignments) {
    gpDimVar->CurDimKind = 214;
    gp->m_nDimInputStep = 2;
    gpDimVar->ChamferAttr.value = 0.5;
    gpDimVar->ChamferAttr.v1 = 0;
    gpDimVar->DimDir = PnGeVector(0, 1, 0);
    for (short align : {0, 1, 2}) {
        gpDimVar->ChamferAttr.v2 = align;
        PnGePoint* box = gpDimVar->TextValue.box;
        // Corners at (-9, -9) show whether the input wrote the box. Alignment 2 still accepts the
        // text and measures its width of 2, but leaves the corners where they were.
        for (int k = 0; k < 4; ++k)
            box[k] = P(-9, -9);
        EXPECT_EQ(GfDimTextScalarInput("2", 0, 0, 0), 1) << align;
        EXPECT_NEAR(gpDimVar->TextValue.boxWidth, 2, 1e-9) << align;
        PnGePoint want[4];
        // Alignment 1 turns the box to the dimension direction, which is (0, 1) here and so 90
        // degrees; alignment 0 stays level whatever the direction.
        GfFindTextBoxPoints(align == 1 ? 90 : 0, 2, 2, want, 0, 0.5, 0, 0, 0);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(box[k].x, align == 2 ? -9 : want[k].x, 1e-9) << align;
            EXPECT_NEAR(box[k].y, align == 2 ? -9 : want[k].y, 1e-9) << align;
        }
    }
}

TEST(DimTextSmall, ArrowNumbersAndMovedCorners) {
    // Numbers 0 to 10 must survive the way to a kind and option and back, so no two of them may
    // share a pair.
    for (int n = 0; n <= 10; ++n) {
        short kind = -1, option = -1;
        GfSetArrowDataByNo(kind, option, n);
        EXPECT_EQ(GfGetNoByArrowData(kind, option), n);
    }
    // A number outside 0 to 10 falls back to kind 1 with option 0 and does not leave the outputs
    // unset.
    for (int n : {-1, 11, 1000}) {
        short kind = -1, option = -1;
        GfSetArrowDataByNo(kind, option, n);
        EXPECT_EQ(kind, 1) << n;
        EXPECT_EQ(option, 0) << n;
    }
    EXPECT_EQ(GfGetNoByArrowData(3, 5), 3);
    // The way back is not one to one: (1, 1), (8, 0) and (-1, 0) share the number 0, so a pair
    // turned into a number cannot always be recovered.
    EXPECT_EQ(GfGetNoByArrowData(1, 1), 0);
    EXPECT_EQ(GfGetNoByArrowData(6, 1), 9);
    EXPECT_EQ(GfGetNoByArrowData(8, 0), 0);
    EXPECT_EQ(GfGetNoByArrowData(-1, 0), 0);

    PnGePoint pts[3] = {P(1, 1), P(2, 2), {3, 3, 3}};
    GfTransPoints(5, 6, 0, pts);
    EXPECT_EQ(pts[0].x, 1);
    // The third argument is the count of points to move. With 2, the point (2, 2) goes to (7, 8)
    // and the third point stays; with 0 nothing moves. The shift is in x and y only, so z is kept.
    GfTransPoints(5, 6, 2, pts);
    EXPECT_EQ(pts[1].x, 7);
    EXPECT_EQ(pts[1].y, 8);
    EXPECT_EQ(pts[2].x, 3);
    pts[0].z = 4;
    GfTransPoints(1, 1, 1, pts);
    EXPECT_EQ(pts[0].z, 4);
}

// A kind not built here gives its anchor through the base.
class AnchoredDim : public pntest::SampleDim {
public:
    PnGePoint DimCursorPoint() override { return P(4, 5); }
};

TEST_F(DimTextInput, Anchors) {
    auto linear = Linear("30", 0, 0, 0, P(30, 0), P(15, 5));
    auto dia = Diameter(206, "R10", 10, P(12, 3));
    auto angle = Angular("45^", P(9, 4));
    const struct {
        PnDbDimension* d;
        PnGePoint want;
    } rows[] = {{linear.get(), P(15, 5)}, {dia.get(), P(12, 3)}, {angle.get(), P(9, 4)}};
    for (const auto& r : rows) {
        PnGePoint p(-1, -1, -1);
        GfDimCursorPoint(r.d, &p);
        EXPECT_EQ(p.x, r.want.x) << r.d->DimEntType();
        EXPECT_EQ(p.y, r.want.y) << r.d->DimEntType();
    }
    AnchoredDim other;
    for (int kind : {210, 211, 212, 213, 214, 215, 216}) {
        other.kind = kind;
        PnGePoint p(-1, -1, -1);
        GfDimCursorPoint(&other, &p);
        // Kinds 213 and 216 have no anchor: the caller's point is left as it was, so a caller has
        // to set it beforehand.
        const bool own = kind != 213 && kind != 216;
        EXPECT_EQ(p.x, own ? 4 : -1) << kind;
        EXPECT_EQ(p.y, own ? 5 : -1) << kind;
    }
    GfDimCursorPoint(nullptr, nullptr);
}

TEST_F(DimTextInput, UpdatesReprintAndPlace) {
    // Radius 5 at scale 2 prints 10; the limits add the deviations scaled.
    auto r = Diameter(206, "R?", 5, P(12, 3));
    r->SetScale(2.0);
    r->SetLocFlag(0);
    PsDimText& t = *r->Text();
    t.flags = 12;
    t.upperValue = 0.1;
    t.lowerValue = -0.2;
    GfUpdateOfDiameter(r.get());
    EXPECT_STREQ(t.value, "R10.0");
    // The deviations are scaled along with the radius: (5 + 0.1) * 2 gives 10.2 and (5 - 0.2) * 2
    // gives 9.6.
    EXPECT_STREQ(t.upper, "R10.2");
    EXPECT_STREQ(t.lower, "R9.6");
    PnGePoint want[4];
    GfFindTextBoxPoints(t.angle, t.width, t.height, want, 0, 0.5, 0, 0, 0);
    // The expected box is laid out about the origin with the angle and size the update left in the
    // record, then moved by the pick point (12, 3).
    EXPECT_NEAR(t.box[0].x, want[0].x + 12, 1e-9);
    EXPECT_NEAR(t.box[0].y, want[0].y + 3, 1e-9);
    EXPECT_EQ(t.position.x, t.box[0].x);

    // A replaced text keeps its value and limits, the box still follows.
    auto d = Linear("typed", 0, 0, 0, P(30, 0), P(15, 5));
    PsDimText& lt = *d->Text();
    lt.modify = 1;
    lt.flags = 12;
    lt.upper = GfPutString("u");
    lt.lower = GfPutString("l");
    // With this flag the centre of the old box is kept and the pick point (15, 5) is ignored. The
    // corners set below run round the box from (18, 9) to (22, 11), so the centre is (20, 10), and
    // the new width is spread evenly about it.
    d->SetLocFlag(2);
    for (int k = 0; k < 4; ++k)
        lt.box[k] = P(k == 1 || k == 2 ? 22 : 18, k >= 2 ? 11 : 9);
    GfUpdateOfSingular(d.get());
    EXPECT_STREQ(lt.value, "typed");
    EXPECT_STREQ(lt.upper, "u");
    EXPECT_STREQ(lt.lower, "l");
    EXPECT_NEAR((lt.box[0].x + lt.box[2].x) / 2, 20, 1e-9);
    EXPECT_NEAR((lt.box[0].y + lt.box[2].y) / 2, 10, 1e-9);
    EXPECT_NEAR(lt.box[1].x - lt.box[0].x, lt.width, 1e-9);

    // Unreplaced: reprinted, laid out again at the pick point.
    lt.modify = 0;
    lt.flags = 0;
    d->SetLocFlag(0);
    GfUpdateOfSingular(d.get());
    EXPECT_STREQ(lt.value, "30.0");
    EXPECT_NEAR(lt.width, 4, 1e-9);
    const double cx = (lt.box[0].x + lt.box[1].x) / 2;
    EXPECT_NEAR(cx, 15, 1e-9);

    auto a = Angular("?", P(9, 4));
    GfUpdateOfAngular(a.get());
    EXPECT_STREQ(a->Text()->value, "45.0^");
    // A quarter of a circle of radius 10, at scale 2.
    PnDbArcLengthDim arc(nullptr, 1, nullptr, 0.0, 1.0, nullptr, Text("?"),
                         static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(209), 0, 0, 0, 1, 1,
                         P(0, 0), 10, 0, 90, P(9, 9), 15.7);
    Own(arc, 0, nullptr, 2);
    arc.SetScale(2.0);
    GfUpdateOfArcLength(&arc);
    // The length comes from the radius and the angles: 10 * pi / 2 * 2 is 31.416. The 15.7 passed
    // as the last argument would have printed 31.40.
    EXPECT_STREQ(arc.Text()->value, "31.42");
    auto dia = Diameter(207, "?", 5, P(12, 3), &tt);
    // Unlike the updates above, GfChangeDimString prints the value anew even when the text is
    // marked as replaced.
    dia->Text()->modify = 1;
    GfChangeDimString(dia.get());
    EXPECT_STREQ(dia->Text()->value, "\xA9\xAA"
                                     "10.0");
}

} // namespace

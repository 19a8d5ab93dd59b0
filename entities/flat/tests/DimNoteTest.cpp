// The annotation kinds: leader, label, big radius, chamfer, ordinate origin
// and NC table entry, their line work against values worked out by hand,
// their texts, moves, copies and the links between origin and entries.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "flatwork/FwDimGeom.h"
#include "flatwork/FwDimText.h"
#include "flatwork/VcDim.h"
#include "flatwork/VcDimEH.h"
#include "DimTestSupport.h"
#include "dims/DimTable.h"
#include "dvtestkit/DrawScene.h"
#include "dvtestkit/TraceCapture.h"

namespace {

using dimtest::ExpectSameSegments;
using dimtest::OpenArrow;
using dimtest::P;
using dimtest::Seg;

// The tests hand a dimension their own copy of this, so they can vary it without touching one
// another.
const _ARROW kArrow{VD_ARROW_OPEN, VD_ARROW_OPEN, 0, 0, 2.0};

// With `fixed` at 1 the string stays as given, whatever the dimension measures. With 0 the update
// functions write the measured value over it.
_DTEXT* Text(const char* value, P c0, P c2, short fixed = 1) {
    return dimtable::BoxText(value, c0, c2, 1, 5.0, fixed);
}

// Needs a vector of non-zero length, as it divides by that length.
P Unit(P v) {
    return v / v.GetLength();
}

// The return code is dropped: a dimension that draws nothing is told by its count of lines.
FW_DIM_LIST Work(VcDim& d) {
    FW_DIM_LIST l;
    d.EnqDimLineArc(&l.nLines, &l.nArcs, l.lines, l.arcs);
    return l;
}

// `a` is taken by value, so the caller's list stays as it was.
std::vector<Seg> Join(std::vector<Seg> a, const std::vector<Seg>& b) {
    dimtest::Append(a, b);
    return a;
}

// A null string is turned into an empty one, because std::string must not be built from a null
// pointer.
std::string Property(VcDim& d) {
    VcString text;
    d.GetProperty(nullptr, &text);
    return text.GetString() ? text.GetString() : "";
}

// ---- the leader ------------------------------------------------------------------------

TEST(LeaderDimension, PointsArrowheadAndTheSixPointRecord) {
    dvtest::TraceCapture traces;
    _ARROW arrow = kArrow;
    P two[] = {P(0, 0), P(10, 0)};
    VcDimLea a(&arrow, nullptr, 2, two);
    // The arrowhead sits on the first point and points away from the second, here along (-1, 0).
    ExpectSameSegments(Work(a), Join({{two[0], two[1]}}, OpenArrow(P(0, 0), P(-1, 0), 2)), nullptr,
                       1e-12, "two points");
    EXPECT_TRUE(traces.Lines().empty());

    P nine[9];
    for (int i = 0; i < 9; ++i)
        nine[i].Set(10.0 * i, i % 2 ? 5.0 : 0.0);
    // Nine points are cut to six, which leaves five segments, and the open arrowhead adds two
    // strokes.
    VcDimLea b(&arrow, nullptr, 9, nine);
    EXPECT_EQ(b.GetData()->count, 6);
    EXPECT_EQ(Work(b).nLines, 5 + 2);
    EXPECT_TRUE(traces.Has("9 points given, the first 6 kept"));

    // Cleared so that the next search cannot be answered by a message from the dimension before.
    traces.Clear();
    VcDimLea one(&arrow, Text("NOTE", P(0, 0), P(20, 6)), 1, two);
    EXPECT_EQ(Work(one).nLines, 0);
    EXPECT_TRUE(traces.Has("1 points given, it draws no line"));
    VS_TEXT pieces[VD_DIM_MAX_PIECES + 1];
    int count = 0;
    EXPECT_EQ(one.EnqDimText(&count, pieces), 0); // its text still shows
    EXPECT_EQ(count, 1);

    // A record written by hand never reads past its six points.
    _D_LEADER hostile{};
    // The setter cuts the count to the six points that the record can hold.
    hostile.count = 400;
    b.SetDLea(&hostile);
    EXPECT_EQ(b.GetData()->count, 6);
    // Written straight into the record, past the checks of the constructor and the setter, so the
    // enquiry has to cope with a negative count by itself.
    b.GetData()->count = -3;
    EXPECT_EQ(Work(b).nLines, 0);
}

TEST(LeaderDimension, WithoutATextAndAsACopy) {
    _ARROW arrow = kArrow;
    P points[] = {P(0, 0), P(10, 10), P(30, 10)};
    VcDimLea bare(&arrow, nullptr, 3, points);
    // The flag tells whether the dimension has a text at all; the property text then says NULL in
    // its place.
    EXPECT_EQ(bare.GetTxtFlag(), 0);
    EXPECT_EQ(Property(bare),
              "\r\nEntity Type: Leader Dimension\r\nText: NULL\r\n"
              "Num Of Points: 3\r\nPoint[1]: 0.000000, 0.000000\r\n"
              "Point[2]: 10.000000, 10.000000\r\nPoint[3]: 30.000000, 10.000000\r\n");
    // The box holds the lines and the arrowhead only.
    EXPECT_NEAR(bare.maxPt.y, 10, 1e-12);
    EXPECT_NEAR(bare.maxPt.x, 30, 1e-12);
    EXPECT_NEAR(bare.minPt.x, 0, 1e-12); // the arrowhead's tip
    EXPECT_NEAR(bare.minPt.y, 0, 1e-12);

    // On the heap so that it can be deleted before the copy is looked at. A copy that shared its
    // text or points would then read freed memory.
    auto* first = new VcDimLea(&arrow, Text("SEE NOTE", P(31, 8), P(50, 14)), 3, points);
    double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::unique_ptr<Vc2DEntity> copy(first->Copy(identity));
    delete first;
    auto* c = dynamic_cast<VcDimLea*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetTxtFlag(), 1);
    EXPECT_STREQ(c->GetDText()->mainText, "SEE NOTE");
    EXPECT_NEAR(c->maxPt.x, 50, 1e-12); // the text block is part of its box
    // Scaled, the arrowhead grows with or without a text.
    double twice[3][3] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 1}};
    bare.Move(twice);
    EXPECT_EQ(bare.GetArrow()->size, 4);
    EXPECT_EQ(bare.GetData()->points[2].x, 60);
}

// ---- the label ---------------------------------------------------------------------------

struct Label {
    _ARROW arrow = kArrow;
    // The balloon has radius 5 about (0, 0), the arrow point is (20, 0), the knee (2, 0) and the
    // offset 4. The cases below replace the kind and the last two points.
    _D_LABEL data{0, P(0, 0), P(20, 0), P(2, 0), 5, 4};
};

TEST(LabelDimension, BalloonAndLeaders) {
    struct Case {
        const char* what;
        short kind;
        P arrowPoint, knee;
        std::vector<Seg> lines;
        // Where the last leg starts. The arrowhead is expected to point from here to the arrow
        // point.
        P arrowFrom;
    };
    // The bent leader leaves the balloon where the ray from its centre to the knee crosses the
    // rim, at about (4.975, 0.498).
    const P bend = Unit(P(30, 3)) * 5;
    // A knee within the radius, such as (2, 0), or on the arrow point is ignored and the leader
    // runs straight from the rim. With kind 1 the shoulder lies level with the centre and ends 4
    // short of the knee's x, on the side of the arrow point: 30 - 4 = 26 for an arrow at 20, and
    // 30 + 4 = 34 for one at 40.
    const std::vector<Case> cases = {
        {"knee inside the balloon", 0, P(20, 0), P(2, 0), {{P(5, 0), P(20, 0)}}, P(0, 0)},
        {"knee on the arrow point", 0, P(20, 0), P(20, 0), {{P(5, 0), P(20, 0)}}, P(0, 0)},
        // Level with the centre, the offset short of the knee.
        {"shoulder",
         1,
         P(20, -20),
         P(30, 3),
         {{P(5, 0), P(26, 0)}, {P(26, 0), P(20, -20)}},
         P(26, 0)},
        {"shoulder from the right",
         1,
         P(40, -20),
         P(30, 3),
         {{P(5, 0), P(34, 0)}, {P(34, 0), P(40, -20)}},
         P(34, 0)},
        {"bent", 0, P(20, -20), P(30, 3), {{bend, P(30, 3)}, {P(30, 3), P(20, -20)}}, P(30, 3)},
    };
    for (const Case& c : cases) {
        Label r;
        r.data.kind = c.kind;
        r.data.arrowPoint = c.arrowPoint;
        r.data.kneePoint = c.knee;
        VcDimLab d(&r.arrow, nullptr, &r.data);
        const FW_DIM_LIST got = Work(d);
        ExpectSameSegments(
            got, Join(c.lines, OpenArrow(c.arrowPoint, Unit(c.arrowPoint - c.arrowFrom), 2)),
            nullptr, 1e-12, c.what);
        ASSERT_EQ(got.nArcs, 1) << c.what;
        EXPECT_EQ(got.arcs[0].kind, 3);
        EXPECT_EQ(got.arcs[0].radius, 5);
        EXPECT_EQ(d.GetData()->kneePoint.x, c.knee.x); // the record is not changed
    }
}

TEST(LabelDimension, UpdateMoveAndProperty) {
    Label r;
    _D_BUFFER b{"7", "", "", "", ""};
    _D_T_VALUE v = VcDimEH::m_Gdtv;
    v.height = 4;
    VcDimLab d(&r.arrow, VgMakeTextAttributeLabel(r.data.centre, 5, &b, &v, nullptr), &r.data);
    // Fits the block to the square about the balloon, -5 to 5 both ways, and centres the text in
    // it.
    d.UpdateOfLabel();
    // This reference is read again after Move, so Move has to update the text in place and not
    // replace it.
    const _DTEXT& t = *d.GetDText();
    EXPECT_TRUE(dimtest::Near(t.corners[0], P(-5, -5), 1e-12));
    EXPECT_TRUE(dimtest::Near(t.corners[2], P(5, 5), 1e-12));
    EXPECT_GT(t.boxWidth, 0);
    EXPECT_TRUE(dimtest::Near(t.origin, P(-t.boxWidth / 2, -t.boxHeight / 2), 1e-12));
    // Doubles and shifts by (3, 4). The balloon's radius goes to 10, so the lower left corner is
    // (3 - 10, 4 - 10) = (-7, -6).
    double twice[3][3] = {{2, 0, 3}, {0, 2, 4}, {0, 0, 1}};
    ASSERT_EQ(d.Move(twice), 0);
    EXPECT_EQ(d.GetData()->size, 10);
    EXPECT_EQ(d.GetData()->offset, 8);
    // Unlike a leader, a label keeps the size of its arrowhead and the height of its text when it
    // is scaled.
    EXPECT_EQ(d.GetArrow()->size, 2);
    EXPECT_EQ(t.height, 4);
    EXPECT_TRUE(dimtest::Near(t.corners[0], P(-7, -6), 1e-12));
    EXPECT_EQ(Property(d),
              "\r\nEntity Type: Label Dimension\r\nText: 7\r\n"
              "First Point: 3.000000, 4.000000\r\nSecond Point: 43.000000, 4.000000\r\n"
              "Third Point: 7.000000, 4.000000\r\nOffset: 8.000000\r\n"
              "Size 10.000000f\r\n");
}

// ---- the big radius ---------------------------------------------------------------------

struct BigRadius {
    _ARROW arrow{VD_ARROW_OPEN, VD_ARROW_OPEN, 0, 0, 10};
    _D_BIG_RADIUS_ATTR attr{1, 1, 0};
    // The direction is a unit vector from the centre, so the arc is met at (0, -500) + 500 x (0,
    // 1) = (0, 0). The text point is (0, -95), the middle of a block from y = -100 to -90.
    _D_BIG_RADIUS data{P(0, -500), 500, P(0, 1), P(10, -400), P(0, -95), 20, 1, &attr};
};

TEST(BigRadiusDimension, JoggedLineBrokenForTheText) {
    struct Case {
        const char* what;
        P start;
        double x0, y0, x1, y1; // the text block
        // Empty where the dimension draws nothing; the arrowhead is then not expected either.
        std::vector<Seg> lines;
    };
    // The jog lies at 0.7 and 0.4 of the way from the start to the text. Beside the line that way
    // is 300 long, giving -400 + 210 = -190 and -400 + 120 = -280. Across it, a margin of 1
    // shortens it to 299, giving -190.7 and -280.4, and the line is open from -101 to -89. In the
    // last case the margin ends at y = -9, which leaves 9 before the arc for an arrowhead of 10.
    const std::vector<Case> cases = {
        {"beside the line",
         P(10, -400),
         5,
         -100,
         15,
         -90,
         {{P(10, -400), P(10, -190)}, {P(10, -190), P(0, -280)}, {P(0, -280), P(0, 0)}}},
        {"across the line",
         P(10, -400),
         -5,
         -100,
         5,
         -90,
         {{P(10, -400), P(10, -190.7)},
          {P(10, -190.7), P(0, -280.4)},
          {P(0, -280.4), P(0, -101)},
          {P(0, -89), P(0, 0)}}},
        {"start behind the centre", P(10, -600), 5, -100, 15, -90, {}},
        {"text beyond the arc", P(10, -400), 5, 10, 15, 20, {}},
        {"across the line too near the arc", P(10, -400), -5, -20, 5, -10, {}},
    };
    for (const Case& c : cases) {
        BigRadius r;
        r.data.startPoint = c.start;
        VcDimBra d(&r.arrow, Text("R500", P(c.x0, c.y0), P(c.x1, c.y1)), &r.data);
        std::vector<Seg> want = c.lines;
        if (!want.empty())
            dimtest::Append(want, OpenArrow(P(0, 0), P(0, 1), 10));
        const FW_DIM_LIST got = Work(d);
        ExpectSameSegments(got, want, nullptr, 1e-9, c.what);
        // Nothing drawn, the text still boxed.
        EXPECT_LE(d.minPt.y, c.y0) << c.what;
    }
}

TEST(BigRadiusDimension, TextsAndMoves) {
    // The printed value is the radius times the scale: 250 x 0.5 = 125, shown with two decimals.
    for (auto [scale, want] : {std::pair{1.0, "R250.00"}, {0.5, "R125.00"}}) {
        BigRadius r;
        r.data.radius = 250;
        // Moved along with the radius so that the arc still passes through (0, 0).
        r.data.centre.Set(0, -250);
        r.data.scale = scale;
        _DTEXT* t = Text("x", P(-5, -100), P(5, -90), 0);
        t->decimals = 2;
        VcDimBra d(&r.arrow, t, &r.data);
        // Replaces the placeholder text, which is possible because it was made with `fixed` at 0,
        // and then places the block.
        d.UpdateOfBigRadius();
        EXPECT_STREQ(d.GetDText()->mainText, want);
        // Placed about its text point, read along the direction.
        const P centre = (d.GetDText()->corners[0] + d.GetDText()->corners[2]) * 0.5;
        EXPECT_NEAR(centre.x, 0, 1e-9);
        EXPECT_NEAR(centre.y, -95, 1e-9);
    }
    BigRadius r;
    VcDimBra d(&r.arrow, Text("R500", P(-5, -100), P(5, -90)), &r.data);
    // The direction is a vector and not a point, so a shift must leave it alone.
    double shift[3][3] = {{1, 0, 7}, {0, 1, 3}, {0, 0, 1}};
    ASSERT_EQ(d.Move(shift), 0);
    EXPECT_TRUE(dimtest::Near(d.GetData()->direction, P(0, 1), 1e-12));
    EXPECT_NEAR(d.GetDText()->angle, 90, 1e-12);
    // Turns by 90 degrees. The direction becomes (-1, 0), which would put the text at 180 and
    // upside down, so it is read at 0.
    double quarter[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    ASSERT_EQ(d.Move(quarter), 0);
    EXPECT_TRUE(dimtest::Near(d.GetData()->direction, P(-1, 0), 1e-12));
    EXPECT_NEAR(d.GetDText()->angle, 0, 1e-12);
    // Twice the size: the direction stays unit, so the arrowhead stays on
    // the arc twice as far out.
    double twice[3][3] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 1}};
    ASSERT_EQ(d.Move(twice), 0);
    EXPECT_NEAR(d.GetData()->radius, 1000, 1e-9);
    EXPECT_NEAR(d.GetData()->reserved, 40, 1e-9);
    EXPECT_NEAR(d.GetData()->direction.GetLength(), 1, 1e-12);
    const FW_DIM_LIST got = Work(d);
    // Guards the index nLines - 1 below. The two arrowhead strokes close the list, and both start
    // at the tip.
    ASSERT_GT(got.nLines, 2);
    const P tip = got.lines[got.nLines - 1].start; // the arrowhead's tip
    const P arc = d.GetData()->centre + d.GetData()->direction * 1000;
    EXPECT_TRUE(dimtest::Near(tip, arc, 1e-9)) << tip.x << ", " << tip.y;
    // The text is a fixed one and still says R500, although the radius has grown to 1000.
    EXPECT_EQ(Property(d).rfind("\r\nEntity Type: Big Radius Dimension\r\nText: R500\r\n"
                                "Direction: -1.000000, 0.000000\r\n",
                                0),
              0u);
}

// Limits show the value with each deviation added, in the value's units.
TEST(BigRadiusDimension, LimitsFromTheShownValue) {
    BigRadius r;
    r.data.radius = 250;
    r.data.centre.Set(0, -250);
    // The shown value is 250 x 2 = 500. The deviations are added after scaling: the upper limit is
    // 500.10, where a scaled deviation would give 500.20.
    r.data.scale = 2;
    _D_BUFFER b{"R500.00", "0.1", "-0.05", "", ""};
    _D_T_VALUE v = VcDimEH::m_Gdtv;
    // With the tolerance bits set the text shows limits, so the deviations in the buffer are
    // replaced by the two computed values.
    v.flags = VD_DTEXT_TOL_MASK;
    v.decimals = 2;
    v.upperTolValue = 0.1;
    v.lowerTolValue = -0.05;
    VcDimBra d(&r.arrow, VgMakeTextAttribute(P(0, 0), 90, &b, &v, nullptr, 0), &r.data);
    d.UpdateOfBigRadius();
    EXPECT_STREQ(d.GetDText()->upperTol, "500.10");
    EXPECT_STREQ(d.GetDText()->lowerTol, "499.95");
    EXPECT_GT(d.GetDText()->mainWidth, 0); // measured from the limits
}

// ---- the chamfer ---------------------------------------------------------------------------

struct Chamfer {
    _ARROW arrow = kArrow;
    _D_CHAMF_ATTR attr{1, 1, 0};
    // The chamfered edge runs from (0, 0) to (5, 5), so a leg is 5 long. As in the records above,
    // `attr` is reached by a pointer to the neighbouring member.
    _D_CHAMF data{{P(0, 0), P(5, 5), 151}, P(-10, 10), 5, 1, &attr};
};

// Changes the record it is given, and the caller owns the dimension it returns. The text starts
// empty with a block of no size: string, corners and angle come from UpdateOfChamfer.
VcDimChm* MakeChamfer(Chamfer& r, short alignment, P cursor) {
    r.attr.alignment = alignment;
    r.data.cursorPoint = cursor;
    _DTEXT* t = Text("", P(0, 0), P(0, 0), 0);
    t->decimals = 1;
    auto* d = new VcDimChm(&r.arrow, t, &r.data);
    d->UpdateOfChamfer();
    return d;
}

TEST(ChamferDimension, TextShoulderAndLeader) {
    Chamfer r;
    std::unique_ptr<VcDimChm> d(MakeChamfer(r, 0, P(-10, 10)));
    const _DTEXT& t = *d->GetDText();
    EXPECT_STREQ(t.mainText, "C5.0");
    EXPECT_EQ(t.angle, 0);
    // Left of the edge: the text and its shoulder go toward -x.
    for (const P& c : t.corners)
        EXPECT_LT(c.x, -10 + 1e-9);
    // The shoulder takes up one and a half block heights between the cursor and the near edge of
    // the text. corners[1] is the lower right corner, the near one when the text lies to the left.
    const double right = -10 - 1.5 * t.boxHeight;
    EXPECT_NEAR(t.corners[1].x, right, 1e-9);
    const P mid(2.5, 2.5), cursor(-10, 10);
    // The shoulder stops 1 before the text, hence right + 1, and the leader comes from the middle
    // of the edge, where its arrowhead sits.
    ExpectSameSegments(
        Work(*d),
        Join({{cursor, P(right + 1, 10)}, {mid, cursor}}, OpenArrow(mid, Unit(mid - cursor), 2)),
        nullptr, 1e-9, "shoulder to the left");
    EXPECT_EQ(Property(*d), "\r\nEntity Type: Chamfer Dimension\r\nText: C5.0\r\n"
                            "Cursor Point: -10.000000, 10.000000\r\nDistance: 5.000000\r\n");
}

TEST(ChamferDimension, AlignedLeaderBesideAcrossAndUnknownAlignments) {
    // The cursor is placed on the line at 45 degrees through the middle of the edge, so the ends
    // of the leader can be found by projecting the corners of the block on that line.
    const P mid(2.5, 2.5), cursor(12.5, 12.5), u = Unit(P(1, 1));
    struct Case {
        const char* what;
        short alignment;
        P c0, c2;
        P leaderEnd;
    };
    // Beside the line, the corner (24, 12) projects farthest, to (24 + 12) / 2 = 18 both ways.
    // Across it, the nearest corner (16, 14) projects to (15, 15), which is 2.5 x sqrt(2) from the
    // cursor, and the line ends 1 before that.
    const std::vector<Case> cases = {
        // Beside the leader line: on to the far foot of the block.
        {"beside", 1, P(20, 10), P(24, 12), P(18, 18)},
        // Across it: 1.0 before the block.
        {"across", 1, P(16, 14), P(20, 18), cursor + u * (2.5 * std::sqrt(2.0) - 1)},
        // An alignment the dimension does not know ends at the cursor.
        {"unknown alignment", 7, P(16, 14), P(20, 18), cursor},
    };
    for (const Case& c : cases) {
        Chamfer r;
        r.attr.alignment = c.alignment;
        r.data.cursorPoint = cursor;
        // No update is called here, so the block stays exactly where the case puts it.
        VcDimChm d(&r.arrow, Text("C5", c.c0, c.c2), &r.data);
        ExpectSameSegments(Work(d),
                           Join({{mid, c.leaderEnd}}, OpenArrow(mid, Unit(mid - c.leaderEnd), 2)),
                           nullptr, 1e-9, c.what);
    }
    Chamfer r;
    // With alignment 1 the text is turned, here to stand square to the leader.
    std::unique_ptr<VcDimChm> d(MakeChamfer(r, 1, cursor));
    EXPECT_NEAR(d->GetDText()->angle, -45, 1e-9);
}

TEST(ChamferDimension, MovesScaleTheDistanceAndThePrintedLeg) {
    Chamfer r;
    std::unique_ptr<VcDimChm> d(MakeChamfer(r, 0, P(20, 10)));
    // A shift leaves the edge as long as it was, so neither the distance nor the text may change.
    double shift[3][3] = {{1, 0, 4}, {0, 1, 4}, {0, 0, 1}};
    ASSERT_EQ(d->Move(shift), 0);
    EXPECT_STREQ(d->GetDText()->mainText, "C5.0");
    EXPECT_EQ(d->GetData()->distance, 5);
    double twice[3][3] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 1}};
    ASSERT_EQ(d->Move(twice), 0);
    // The leg doubles from 5 to 10 and the text is written again with its one decimal.
    EXPECT_STREQ(d->GetDText()->mainText, "C10.0");
    EXPECT_EQ(d->GetData()->distance, 10);
    // Right of the edge, the block stands right of the cursor.
    for (const P& c : d->GetDText()->corners)
        EXPECT_GT(c.x, d->GetData()->cursorPoint.x - 1e-9);
}

// ---- the ordinate origin and its NC table --------------------------------------------------

struct Origin {
    _ARROW arrow{VD_ARROW_CLOSED, VD_ARROW_DOT, 0, 0, 3};
    _D_ORIGIN data{7, "DATUM A", P(20, 5), 3};
};

// The caller owns the result. `height` also sets the size of the axes, which are drawn three text
// heights long.
VcDimOrg* MakeOrigin(Origin& r, double height = 10) {
    _D_T_VALUE v = VcDimEH::m_Gdtv;
    v.height = height;
    return new VcDimOrg(&r.arrow, VgMakeTextAttributeOrg(r.data.origin, "A", &v), &r.data);
}

TEST(OriginDimension, AxesTextAndProperty) {
    Origin r;
    std::unique_ptr<VcDimOrg> o(MakeOrigin(r));
    const P at(20, 5);
    // Axes three text heights long with open arrowheads, whatever the
    // dimension's own arrows.
    ExpectSameSegments(
        Work(*o),
        Join(Join({{at, P(50, 5)}, {at, P(20, 35)}}, OpenArrow(P(50, 5), P(1, 0), 10)),
             OpenArrow(P(20, 35), P(0, 1), 10)),
        nullptr, 1e-12, "origin axes");
    // The second arrow of the record is a dot, which would turn up as an arc if the record's
    // arrows were used.
    EXPECT_EQ(Work(*o).nArcs, 0);
    const _DTEXT& t = *o->GetDText();
    // The text starts 1.5 x 0.8 = 1.2 left of the origin and 13 below it, which is 1.3 times its
    // height of 10: (18.8, -8).
    EXPECT_TRUE(dimtest::Near(t.origin, P(20 - 1.5 * 0.8, 5 - 13), 1e-12));
    double shift[3][3] = {{1, 0, 10}, {0, 1, -2}, {0, 0, 1}};
    ASSERT_EQ(o->Move(shift), 0);
    EXPECT_TRUE(dimtest::Near(t.origin, P(30 - 1.2, 3 - 13), 1e-12));
    EXPECT_TRUE(dimtest::Near(t.corners[2], t.origin + P(t.boxWidth, t.boxHeight), 1e-12));
    EXPECT_EQ(Property(*o), "\r\nEntity Type: Originate Dimension\r\nText: A\r\n"
                            "Origin Point: 30.000000, 3.000000\r\nName: DATUM A\r\nCount: 3\r\n"
                            "id: 7\r\n");
    // A name that fills its ten characters is read no further.
    std::memcpy(o->GetData()->name, "0123456789", 10);
    EXPECT_NE(Property(*o).find("Name: 0123456789\r\n"), std::string::npos);
}

TEST(OriginDimension, DrawsItsEntriesWhichOutliveIt) {
    kd::Scene scene(2);
    Origin r;
    VcDimOrg* o = scene.Add(MakeOrigin(r, 5));
    // The test owns the lines, while the origin's list holds bare pointers to them.
    std::vector<std::unique_ptr<kd::Line>> entries;
    for (int i = 0; i < 3; ++i) {
        entries.push_back(std::make_unique<kd::Line>(60, 10 + 10 * i, 90, 10 + 10 * i, 0xFFFFFF));
        o->m_List.AddTail(entries.back().get());
    }
    o->m_List.AddTail(o); // itself: drawn once, not without end
    scene.Draw();
    // The drawing is done on a thread of its own, so the draw counts can be read after this wait
    // and not before.
    scene.gl.WaitUntilDrawThread();
    for (const auto& e : entries)
        EXPECT_EQ(e->draws, 1);
    double shift[3][3] = {{1, 0, 10}, {0, 1, 0}, {0, 0, 1}};
    o->Move(shift);
    EXPECT_EQ(entries[0]->line.start.x, 60); // the entries stay
    // Takes the origin itself off its own list again before it is deleted.
    o->m_List.RemoveTail();
    scene.model.RemoveAllFile(); // the origin goes, its entries stay
    EXPECT_EQ(entries[2]->line.end.x, 90);
}

struct Nc {
    _ARROW arrow = kArrow;
    // The measured point is (120, 45) and the offset (10, 10), so the box is anchored at (130,
    // 55). MakeEntry fills in the two strings.
    _D_NC data{P(120, 45), P(10, 10), nullptr, nullptr, 0, 0};
};

VcDimNc* MakeEntry(Nc& r, const char* x = "X?", const char* y = "Y?") {
    r.data.coordX = G_DupString(x);
    r.data.coordY = G_DupString(y);
    _DTEXT* t = Text("P1", P(125, 52), P(135, 58));
    t->decimals = 2;
    return new VcDimNc(&r.arrow, t, &r.data);
}

TEST(NcDimension, CoordinatesFromItsOriginAndTheFramedBox) {
    Origin o;
    std::unique_ptr<VcDimOrg> origin(MakeOrigin(o));
    Nc r;
    std::unique_ptr<VcDimNc> nc(MakeEntry(r));
    // Has to come before the update, which measures from the origin at (20, 5): 120 - 20 = 100 and
    // 45 - 5 = 40.
    nc->SetOrigin(origin.get());
    nc->UpdateOfXYTable();
    EXPECT_STREQ(nc->GetData()->coordX, "100.00");
    EXPECT_STREQ(nc->GetData()->coordY, "40.00");
    EXPECT_GT(nc->GetData()->widthX, 0);
    const _DTEXT& t = *nc->GetDText();
    double w, h;
    VgFindTextBoxWH("P1", t.widthFactor, t.height, 0, 0, &w, &h);
    // A margin of a quarter height about the text, on the anchor (130, 55).
    EXPECT_TRUE(dimtest::Near(t.corners[0], P(130 - (w + h / 2) / 2, 55), 1e-12));
    // The framed box is w + h / 2 wide and 1.5 h high. It is centred on the anchor in x but stands
    // on it in y.
    EXPECT_TRUE(dimtest::Near(t.corners[2], P(130 + (w + h / 2) / 2, 55 + 1.5 * h), 1e-12));
    EXPECT_TRUE(dimtest::Near(t.origin, t.corners[0] + P(h / 4, h / 4), 1e-12));
    // The leader meets the corner facing the point, then the frame.
    std::vector<Seg> want = {{P(120, 45), t.corners[0]}};
    // The remainder by 4 leads the last side back to the first corner. No arrowhead is expected,
    // although the record carries one.
    for (int i = 0; i < 4; ++i)
        want.push_back({t.corners[i], t.corners[(i + 1) % 4]});
    ExpectSameSegments(Work(*nc), want, nullptr, 1e-12, "entry up and right");
    EXPECT_EQ(Property(*nc), std::string("\r\nEntity Type: NC Coordinate Dimension\r\nText: P1\r\n"
                                         "CoordX: 100.00\r\nCoordY: 40.00\r\n"
                                         "End Point: 120.000000, 45.000000\r\n"
                                         "Direction: 10.000000, 10.000000\r\n"));
    // Down and left of the point: to the box's upper right corner.
    nc->GetData()->offset.Set(-20, -10);
    // The offset alone changes nothing in the block; this call moves it to the new anchor.
    nc->UpdateOfXYTable();
    EXPECT_TRUE(dimtest::Near(Work(*nc).lines[0].end, nc->GetDText()->corners[2], 1e-12));
}

TEST(NcDimension, WithoutAnOriginTheBoxGoesWithItsAnchor) {
    Nc r;
    std::unique_ptr<VcDimNc> nc(MakeEntry(r, "X 3.000", "Y 4.000"));
    // A copy and not a reference, because Move changes the corners.
    const P before = nc->GetDText()->corners[0];
    double shift[3][3] = {{1, 0, -20}, {0, 1, 7}, {0, 0, 1}};
    // With no origin to measure from, the coordinates stay as text and do not follow the shift.
    // The offset is a difference of two points, so it stays as well.
    ASSERT_EQ(nc->Move(shift), 0);
    EXPECT_STREQ(nc->GetData()->coordX, "X 3.000");
    EXPECT_TRUE(dimtest::Near(nc->GetDText()->corners[0], before + P(-20, 7), 1e-12));
    EXPECT_TRUE(dimtest::Near(nc->GetData()->offset, P(10, 10), 1e-12));
}

TEST(NcDimension, CopiesAndLinksOutliveWhatTheyCameFrom) {
    Origin o;
    auto* origin = MakeOrigin(o);
    Nc r;
    auto* nc = MakeEntry(r, "X1", "Y1");
    nc->SetOrigin(origin);
    // The two links are separate: SetOrigin tells the entry what to measure from, and the list
    // tells the origin which entries to draw.
    origin->m_List.AddTail(nc);
    double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The copy measures from the same origin but is not put on its list, as the empty list below
    // shows once the first entry is deleted. Its coordinates are worked out anew, so it reads
    // 100.00 and not X1.
    std::unique_ptr<Vc2DEntity> copy(nc->Copy(identity));
    auto* c = dynamic_cast<VcDimNc*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetOrigin(), origin);
    EXPECT_NE(c->GetData()->coordX, nc->GetData()->coordX);
    // The entry leaves its origin's list when it goes.
    delete nc;
    EXPECT_EQ(origin->m_List.GetSize(), 0);
    EXPECT_STREQ(c->GetData()->coordX, "100.00");
    // And the origin's going unlinks the entries that measured from it.
    delete origin;
    // The copy was not on the list, so an origin has to reach the entries that point at it by
    // another way than m_List. A pointer left behind would be used by the Move below.
    EXPECT_EQ(c->GetOrigin(), nullptr);
    double shift[3][3] = {{1, 0, 1}, {0, 1, 1}, {0, 0, 1}};
    EXPECT_EQ(c->Move(shift), 0);
    EXPECT_STREQ(c->GetData()->coordX, "100.00");
}

} // namespace

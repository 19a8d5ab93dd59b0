/*
 * Checks the geometry helpers behind linear dimensions against coordinates worked out by hand:
 * arrowheads, direction rules, distances and the meeting of a text box with a line. The builders
 * append to arrays and counters owned by the caller, so the tests start the counters at zero and
 * read the entries back in the order they were added. The symbol callback, the stored direction
 * and the current model are global. A test that swaps one of these puts it back, as later tests in
 * the same process would see the change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbSymbolTable.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimVar.h"

namespace {

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

void ExpectNear(const PnGePoint& got, const PnGePoint& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

// Arrowhead outlines in the frame of the arrow: x back along the arrow, y to
// its left, both in arrow sizes.
struct Seg {
    // (0, 0) is the tip and negative x lies behind it, so (-1, 1.0 / 6) is one arrow size back and
    // a sixth of a size to the left.
    double x0, y0, x1, y1;
};
struct Circle {
    double r;
};
struct ArrowCase {
    short kind;
    std::vector<Seg> lines;
    std::vector<Circle> circles;
    // Fill triangle (three frame points) or dot; bits of slot 0.
    short fillBits;
    std::vector<std::pair<double, double>> fill;
};

const double kW = std::tan(std::numbers::pi / 6.0);
const double kH = std::sqrt(0.5) / 2.0;

// Order and direction of the lines count, as the builder's output is compared entry by entry. Kind
// 7 needs a symbol record and has its own test; kinds 0 and 8 must draw nothing.
const ArrowCase kArrows[] = {
    {1, {{0, 0, -1, 1.0 / 6}, {0, 0, -1, -1.0 / 6}}, {}, 0, {}},
    {2, {{kH, kH, -kH, -kH}}, {}, 0, {}},
    {3, {}, {{1.0 / 6}}, 2, {}},
    {4,
     {{-1, 1.0 / 6, -1, -1.0 / 6}, {0, 0, -1, 1.0 / 6}, {0, 0, -1, -1.0 / 6}},
     {},
     1,
     {{-1, 1.0 / 6}, {-1, -1.0 / 6}, {0, 0}}},
    {5, {{-1, 0, 0, kW}, {0, kW, 0, -kW}, {0, -kW, -1, 0}}, {}, 1, {{-1, 0}, {0, -kW}, {0, kW}}},
    {6, {{0, 0, 2.0 / 3, 0}}, {{1.0 / 12}, {1.0 / 6}}, 0, {}},
    {0, {}, {}, 0, {}},
    {8, {}, {}, 0, {}},
};

TEST(DimLinearGeom, ArrowheadsOfEveryKind) {
    // Rotated and scaled placements, tiny and huge sizes.
    const struct {
        PnGePoint from, tip;
        double size;
    } places[] = {{P(0, 0), P(10, 0), 3.0},
                  {P(5, 5), P(2, 9), 0.75},
                  {P(0, 0), P(-1e-3, -2e-3), 1e-4},
                  {P(1e6, 0), P(0, 1e6), 5e4}};
    for (const auto& at : places) {
        const PnGeVector u = at.from.UnitVector(at.tip);
        const PnGeVector n(-u.y, u.x, 0.0);
        // From (5, 5) to the tip (2, 9), u is (-0.6, 0.8) and n is (-0.8, -0.6). With size 0.75
        // the frame point (-1, 0) lands at (2.45, 8.4).
        const auto world = [&](double x, double y) { return at.tip + (u * x + n * y) * at.size; };
        for (const ArrowCase& c : kArrows) {
            // The slot is the start index in ArrowFill.p, which keeps the fill points of two heads
            // apart: a triangle uses p[0] to p[2] or p[3] to p[5].
            for (int slot : {0, 3}) {
                for (short filled : {0, 1}) {
                    const std::string what = "kind " + std::to_string(c.kind) + " slot " +
                                             std::to_string(slot) + " at " +
                                             std::to_string(at.size);
                    PnGeLine lines[20];
                    PnGeArc arcs[20];
                    PnPtrList list;
                    int nl = 0, na = 0;
                    short flag = 0;
                    PnGeMatrix m;
                    _ARROW arrow;
                    // The flags are compared as a whole further down, so bits left by the
                    // preceding pass would spoil the check.
                    gpDimVar->ArrowFill = _ARRFILL();
                    GfEnqSingleArrow(at.from, at.tip, c.kind, at.size, filled, nullptr, &nl, &na,
                                     lines, arcs, list, slot, flag, m, 1);
                    ASSERT_EQ(nl, static_cast<int>(c.lines.size())) << what;
                    ASSERT_EQ(na, static_cast<int>(c.circles.size())) << what;
                    const double tol = 1e-9 * std::max(1.0, at.size);
                    for (int i = 0; i < nl; ++i) {
                        const PnGePoint s = world(c.lines[i].x0, c.lines[i].y0);
                        const PnGePoint e = world(c.lines[i].x1, c.lines[i].y1);
                        EXPECT_NEAR(lines[i].StartPt().x, s.x, tol) << what << " line " << i;
                        EXPECT_NEAR(lines[i].StartPt().y, s.y, tol) << what << " line " << i;
                        EXPECT_NEAR(lines[i].EndPt().x, e.x, tol) << what << " line " << i;
                        EXPECT_NEAR(lines[i].EndPt().y, e.y, tol) << what << " line " << i;
                        EXPECT_EQ(lines[i].LineType(), kPeSegment);
                    }
                    for (int i = 0; i < na; ++i) {
                        EXPECT_NEAR(arcs[i].Radius(), c.circles[i].r * at.size, tol) << what;
                        EXPECT_EQ(arcs[i].ArcType(), kPeCircle) << what;
                        ExpectNear(arcs[i].CenterPt(), at.tip, what);
                    }
                    const _ARRFILL& f = gpDimVar->ArrowFill;
                    // Slot 3 keeps its bits two places higher: the triangle bit 1 becomes 4 and
                    // the dot bit 2 becomes 8. An unfilled head must leave the flags at 0.
                    const short bits =
                        filled ? static_cast<short>(c.fillBits << (slot ? 2 : 0)) : 0;
                    EXPECT_EQ(f.flags, bits) << what;
                    for (std::size_t i = 0; filled && i < c.fill.size(); ++i) {
                        const PnGePoint w = world(c.fill[i].first, c.fill[i].second);
                        EXPECT_NEAR(f.p[slot + i].x, w.x, tol) << what << " fill " << i;
                        EXPECT_NEAR(f.p[slot + i].y, w.y, tol) << what << " fill " << i;
                    }
                    // A dot has no fill triangle; it stores its centre and a point on its rim. The
                    // rim point lies along the drawing's x axis, whichever way the arrow points.
                    if (filled && c.kind == 3) {
                        ExpectNear(f.p[slot], at.tip, what);
                        ExpectNear(f.p[slot + 1], at.tip + PnGeVector(at.size / 6, 0, 0), what);
                    }
                    EXPECT_EQ(flag, 0);
                }
            }
        }
    }
    // Coinciding points give nothing.
    PnGeLine lines[4];
    PnGeArc arcs[4];
    PnPtrList list;
    int nl = 0, na = 0;
    short flag = 0;
    PnGeMatrix m;
    GfEnqSingleArrow(P(1, 1), P(1, 1), 4, 2.0, 1, nullptr, &nl, &na, lines, arcs, list, 0, flag, m,
                     1);
    EXPECT_EQ(nl + na, 0);
}

// Fills the list with new unit lines along x and y. Two different directions make a wrong angle or
// a swapped axis show in the placed copies.
void TwoLineSymbol(PnDbSymbolTableRecord*, PnPtrList& out) {
    out.AddTail(new PnGeLine(P(0, 0), P(1, 0)));
    out.AddTail(new PnGeLine(P(0, 0), P(0, 1)));
}

TEST(DimLinearGeom, SymbolArrowheadsArePlacedCopies) {
    PnDbSymbolTableRecord symbol(nullptr, "ARR");
    PnDbSymbolTableRecord unnamed(nullptr, "");
    PnGeLine lines[4];
    PnGeArc arcs[4];
    PnGeMatrix m;
    // Entities come out in just one of the six combinations: callback installed, record present
    // and its name not empty.
    for (const bool installed : {false, true}) {
        const PnDimSymbolEntities old =
            GfSetDimSymbolEntities(installed ? &TwoLineSymbol : nullptr);
        for (PnDbSymbolTableRecord* s :
             {&symbol, &unnamed, static_cast<PnDbSymbolTableRecord*>(nullptr)}) {
            PnPtrList list;
            int nl = 0, na = 0;
            short flag = 0;
            GfEnqSingleArrow(P(0, 0), P(0, 10), 7, 2.0, 0, s, &nl, &na, lines, arcs, list, 3, flag,
                             m, 0);
            EXPECT_EQ(nl + na, 0);
            const bool made = installed && s == &symbol;
            EXPECT_EQ(flag, made ? 1 : 0);
            ASSERT_EQ(list.GetCount(), made ? 2 : 0);
            if (!made)
                continue;
            // Turned by 90 degrees, scaled by 2, moved to the tip.
            auto* l1 = static_cast<PnGeLine*>(list.GetHead());
            auto* l2 = static_cast<PnGeLine*>(list.GetTail());
            // (1, 0) turns to (0, 1), grows to (0, 2) and lands at (0, 12). The second line's (0,
            // 1) goes through (-1, 0) and (-2, 0) to (-2, 10).
            ExpectNear(l1->StartPt(), P(0, 10), "first");
            ExpectNear(l1->EndPt(), P(0, 12), "first");
            ExpectNear(l2->EndPt(), P(-2, 10), "second");
            delete l1;
            delete l2;
        }
        GfSetDimSymbolEntities(old);
    }
}

TEST(DimLinearGeom, LineArrowModes) {
    // Every named point apart, so each arrow tells where it points from.
    const PnGePoint a = P(0, 0), b = P(20, 0);
    const PnGeLine l1(P(-5, 1), P(3, 2)), l2(P(17, -2), P(26, -1));
    // Used as indexes into named, so the order must match that array. None has no entry there and
    // is tested for before the lookup.
    enum Pt { A, B, L1S, L1E, L2S, L2E, None };
    const PnGePoint named[] = {a, b, l1.StartPt(), l1.EndPt(), l2.StartPt(), l2.EndPt()};
    // A row gives the number of dimension lines and, for both heads, the tip and the point the
    // arrow comes from. Mode 2 draws l1 and l2, with one head at a coming from the end of l1 and
    // one at b coming from the start of l2.
    const struct {
        int mode;
        int lines;
        Pt tip1, from1, tip2, from2;
    } modes[] = {
        {1, 1, A, B, B, A},
        {2, 2, A, L1E, B, L2S},
        {3, 1, A, L1S, B, L1E},
        {4, 2, A, L1S, B, L2E},
        {5, 1, None, None, B, L1E},
        {6, 1, A, L1S, None, None},
        {7, 1, A, L1E, None, None},
        {8, 1, B, L1S, None, None},
        {9, 2, B, L1S, None, None},
        {10, 2, B, L2E, None, None},
        {0, 0, None, None, None, None},
        {11, 0, None, None, None, None},
    };
    _ARROW arrow;
    arrow.type1 = 1;
    arrow.type2 = 2;
    arrow.size = 2.0;
    for (const auto& c : modes) {
        const std::string what = "mode " + std::to_string(c.mode);
        PnGeLine lines[20];
        PnGeArc arcs[20];
        PnPtrList list;
        int nl = 0, na = 0;
        short f1 = 0, f2 = 0;
        PnGeMatrix m1, m2;
        Gf_EnqLineArrow(c.mode, a, b, l1, l2, &arrow, &nl, &na, lines, arcs, list, f1, f2, m1, m2);
        // Kind 1 is made of two lines and kind 2 of one, so the count tells which heads were
        // drawn: mode 2 gives 2 + 2 + 1 = 5 lines.
        const int heads = (c.tip1 != None ? 2 : 0) + (c.tip2 != None ? 1 : 0);
        ASSERT_EQ(nl, c.lines + heads) << what;
        if (c.lines >= 1)
            ExpectNear(lines[0].StartPt(), l1.StartPt(), what);
        if (c.lines == 2)
            ExpectNear(lines[1].EndPt(), l2.EndPt(), what);
        int at = c.lines;
        if (c.tip1 != None) {
            // The open head: both barbs start at the tip, one size back.
            const PnGePoint tip = named[c.tip1];
            const PnGeVector u = named[c.from1].UnitVector(tip);
            ExpectNear(lines[at].StartPt(), tip, what);
            EXPECT_NEAR((lines[at].EndPt() - tip).DotProduct(u), -2.0, 1e-9) << what;
            at += 2;
        }
        if (c.tip2 != None) {
            // The slash: 45 degrees from the arrow's direction, centred on the tip.
            const PnGePoint tip = named[c.tip2];
            const PnGeVector u = named[c.from2].UnitVector(tip);
            // With size 2 the slash runs from (0.707, 0.707) to (-0.707, -0.707) in the arrow's
            // frame. That makes d (1.414, 1.414), and half of it back from the start is the tip.
            const PnGeVector d = lines[at].StartPt() - lines[at].EndPt();
            ExpectNear(lines[at].StartPt() + d * -0.5, tip, what);
            EXPECT_NEAR(d.DotProduct(u), 2.0 * std::sqrt(0.5), 1e-9) << what;
            EXPECT_NEAR(u * d, 2.0 * std::sqrt(0.5), 1e-9) << what;
        }
        // The mode and the inputs are recorded even for modes 0 and 11, which draw nothing.
        EXPECT_EQ(gpDimVar->ArrowMode, c.mode);
        ExpectNear(gpDimVar->ArrowPt1, a, what);
        ExpectNear(gpDimVar->ArrowPt2, b, what);
        ExpectNear(gpDimVar->ArrowLines[1].StartPt(), l2.StartPt(), what);
    }
}

TEST(DimLinearGeom, DirectionRules) {
    const PnGeVector saved = gpDimVar->InclineDir;
    gpDimVar->InclineDir = PnGeVector(0.6, 0.8, 0);
    // Rules 2 and 3 keep the sign of the x or y difference: (-3, 4) gives (-1, 0) under rule 2.
    // With no difference on that axis the result is 0 and the output stays as it was, hence the
    // wanted (7, 7).
    const struct {
        int rule;
        PnGePoint p2;
        int useStored;
        int result;
        PnGeVector want;
    } rules[] = {
        {1, P(3, 4), 1, 1, {0.6, 0.8, 0}},
        {2, P(-3, 4), 1, 1, {-1, 0, 0}},
        {2, P(0, 4), 1, 0, {7, 7, 0}},
        {3, P(3, -4), 1, 1, {0, -1, 0}},
        {3, P(3, 0), 1, 0, {7, 7, 0}},
        {4, P(3, 4), 1, 1, {0.6, 0.8, 0}},
        {4, P(3, 4), 0, 1, {std::sqrt(0.5), std::sqrt(0.5), 0}},
        {5, P(3, 4), 1, 1, {0.8, -0.6, 0}},
        {9, P(3, 4), 1, 1, {std::sqrt(0.5), std::sqrt(0.5), 0}},
    };
    for (const auto& r : rules) {
        PnGeVector out(7, 7, 0);
        EXPECT_EQ(GfVecInclined(P(0, 0), r.p2, r.rule, &out, r.useStored), r.result) << r.rule;
        EXPECT_NEAR(out.x, r.want.x, 1e-12) << r.rule;
        EXPECT_NEAR(out.y, r.want.y, 1e-12) << r.rule;
    }
    // Rule 6 turns the stored direction by the view's twist.
    PnDbModel model;
    PnDbModel* before = gpDbSystem->CurModel();
    gpDbSystem->SetCurModel(&model);
    model.SetTwistTheta(std::numbers::pi / 2.0);
    PnGeVector out;
    EXPECT_EQ(GfVecInclined(P(0, 0), P(1, 1), 6, &out, 1), 1);
    // model is a local, so the system has to let go of it before the test ends.
    gpDbSystem->SetCurModel(before);
    EXPECT_NEAR(out.x, -0.8, 1e-12);
    EXPECT_NEAR(out.y, 0.6, 1e-12);
    gpDimVar->InclineDir = saved;

    // Starts at -1 so that the 0 written for coinciding points shows. The length is the part of
    // the offset along the direction: from (2, 2) to (-4, 9) along -x it is 6, and the 7 across is
    // dropped.
    double length = -1.0;
    EXPECT_EQ(GfDimCalLength(P(2, 2), P(2, 2), {1, 0, 0}, &length), 0);
    EXPECT_EQ(length, 0.0);
    EXPECT_EQ(GfDimCalLength(P(2, 2), P(-4, 9), {-1, 0, 0}, &length), 1);
    EXPECT_EQ(length, 6.0);
    EXPECT_EQ(GfDimCalLength(P(0, 0), P(2e9, 0), {1, 0, 0}, &length), 0);
}

TEST(DimLinearGeom, SmallHelpers) {
    PnGeVector n;
    double d = 0.0;
    GfDisNorVec(P(0, -5), {1, 0, 0}, P(3, 2), &n, &d);
    EXPECT_EQ(d, 7.0);
    ExpectNear(PnGePoint(n), P(0, -1), "normal towards p");
    GfDisNorVec(P(0, 2.000001), {1, 0, 0}, P(3, 2), &n, &d);
    EXPECT_GT(n.y, 0.0);

    EXPECT_EQ(GfStatusOfLocate(P(-1, 0), P(0, 0), P(10, 0)), -1);
    EXPECT_EQ(GfStatusOfLocate(P(11, 0), P(0, 0), P(10, 0)), 1);
    EXPECT_EQ(GfStatusOfLocate(P(4, 0), P(0, 0), P(10, 0)), 0);

    PnGePoint a = P(0, 0), b = P(10, 2), c = P(3, 5), c2 = P(3, -5);
    PnGeVector x(1, 0, 0);
    // Halfway between a and b along x, at the height of c and then 1 further away from them: (5, 5
    // + 1), or (5, -5 - 1) on the other side.
    ExpectNear(GfLinearMidPoint(a, b, x, c, 1.0), P(5, 6), "above");
    ExpectNear(GfLinearMidPoint(a, b, x, c2, 1.0), P(5, -6), "below");

    // The first point gives the position along the direction and the cursor gives the height. With
    // a minimum of 2, the offset 3.5 - 3 = 0.5 grows to 2 and x becomes 5; an offset of exactly 0
    // goes the negative way, to x = 1.
    ExpectNear(GfCoordCursorPoint(P(10, 0), {1, 0, 0}, P(3, 7), 0.0), P(10, 7), "onto the normal");
    ExpectNear(GfCoordCursorPoint(P(3.5, 0), {1, 0, 0}, P(3, 7), 2.0), P(5, 7), "at least min");
    ExpectNear(GfCoordCursorPoint(P(3, 0), {1, 0, 0}, P(3, 7), 2.0), P(1, 7), "zero goes back");

    // The points span y from 0 to 4. A cursor at 3 is nearer the upper one and moves to 4 + 3 = 7;
    // at 2 it is a tie, which gives 0 - 3 = -3.
    PnGePoint cursor = P(5, 3);
    GfMinimunDistance({1, 0, 0}, P(0, 0), P(10, 4), 3.0, &cursor);
    ExpectNear(cursor, P(5, 7), "pushed out");
    cursor = P(5, 2);
    GfMinimunDistance({1, 0, 0}, P(0, 0), P(10, 4), 3.0, &cursor);
    ExpectNear(cursor, P(5, -3), "from the middle: the negative side");
    cursor = P(5, -20);
    GfMinimunDistance({1, 0, 0}, P(0, 0), P(10, 4), 3.0, &cursor);
    ExpectNear(cursor, P(5, -20), "far enough");
    cursor = P(5, 2);
    GfMinimunDistance({1, 0, 0}, P(0, 0), P(10, 4), 0.5, &cursor);
    ExpectNear(cursor, P(5, 2), "below one unit");

    ExpectNear(GfRotVec(std::numbers::pi / 2, P(1, 1), P(2, 1)), P(1, 2), "quarter turn");
    PnGePoint pts[3] = {P(0, 0), P(1, 1), P(2, 2)};
    GfTransPoints(1, -1, 2, pts);
    ExpectNear(pts[1], P(2, 0), "moved");
    ExpectNear(pts[2], P(2, 2), "beyond n");

    double f = 0.0;
    const PnGeVector up(0, 1, 0);
    // Kind 201 leans the direction by 30 degrees, and the factor 1 / cos(30) = 1.155 turns an
    // upright distance into a length along the slant. Kind 203 ignores the slant.
    PnGeVector e = GfSlantedExtDir(up, 30.0, 201, &f);
    EXPECT_NEAR(e.x, -0.5, 1e-12);
    EXPECT_NEAR(f, 1.0 / std::cos(std::numbers::pi / 6), 1e-12);
    e = GfSlantedExtDir(up, 30.0, 203, &f);
    EXPECT_EQ(e.x, 0.0);
    EXPECT_EQ(f, 1.0);
    // At 90 degrees the cosine vanishes, so the factor has to be kept finite, though it may be
    // huge.
    e = GfSlantedExtDir(up, 90.0, 201, &f);
    EXPECT_TRUE(std::isfinite(f));
    EXPECT_GT(f, 1e6);
}

TEST(DimLinearGeom, TextBoxAgainstALine) {
    // A box 6 wide and 2 high from (2, -1): the x axis crosses it.
    PnGePoint box[4] = {P(2, -1), P(8, -1), P(8, 1), P(2, 1)};
    PnGePoint lo, hi;
    // The box is 2 high, so the gap is 0.6 and the extent grows from 2..8 to 1.4..8.6.
    EXPECT_EQ(GfTypeOfBoxLine(P(0, 0), {1, 0, 0}, box, &lo, &hi, 0, P(0, 0), P(0, 0)), 0);
    ExpectNear(lo, P(1.4, 0), "pushed out by 30 % of the height");
    ExpectNear(hi, P(8.6, 0), "pushed out");
    // Mode 1 counts it only within the x range from p to q.
    EXPECT_EQ(GfTypeOfBoxLine(P(0, 0), {1, 0, 0}, box, &lo, &hi, 1, P(1, 0), P(0, 0)), 1);
    // The range 0 to 1 ends before the box starts at 2, so the box counts as clear and its extent
    // is not widened.
    ExpectNear(lo, P(2, 0), "clear");
    EXPECT_EQ(GfTypeOfBoxLine(P(0, 0), {1, 0, 0}, box, &lo, &hi, 1, P(5, 0), P(0, 0)), 0);
    EXPECT_EQ(GfTypeOfBoxLine(P(10, 0), {-1, 0, 0}, box, &lo, &hi, 1, P(9, 0), P(0, 0)), 1);
    EXPECT_EQ(GfTypeOfBoxLine(P(0, 0), {1, 0, 0}, box, &lo, &hi, 2, P(0, 0), P(0, 0)), 1);
    EXPECT_EQ(GfTypeOfBoxLine(P(0, 0), {1, 0, 0}, box, &lo, &hi, 3, P(0, 0), P(0, 0)), 1);
    // Clear of the line: the extent projected.
    EXPECT_EQ(GfTypeOfBoxLine(P(0, 5), {0, 1, 0}, box, &lo, &hi, 0, P(0, 0), P(0, 0)), 1);
    ExpectNear(lo, P(0, -1), "low end");
    ExpectNear(hi, P(0, 1), "high end");

    EXPECT_EQ(GfTypeOfBoxHorLine(P(0, 0), box, &lo, &hi), 0);
    ExpectNear(lo, P(1, 0), "widened");
    ExpectNear(hi, P(9, 0), "widened");
    EXPECT_EQ(GfTypeOfBoxHorLine(P(0, 3), box, &lo, &hi), 1);
    ExpectNear(lo, P(2, 3), "as is");
}

} // namespace

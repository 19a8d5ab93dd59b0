// The linear layouts against a reference written from the case tables:
// feet, extension lines, the dimension line pieces and the arrowheads for
// clear and struck-through texts, aligned and horizontal, with and without
// room, every arrowhead kind, rotated, mirrored, tiny and huge placements.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "DimLinearReference.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnSystem.h"

namespace {

using namespace dimref;

// ---- the cases ------------------------------------------------------------

// A placement of the local frame (feet on the x axis) into the drawing.
struct Placement {
    const char* name;
    double angle;
    bool mirror;
    double scale;
    Pt origin;
};

const Placement kPlacements[] = {
    {"plain", 0, false, 1, P(0, 0)},       {"turned 30", 30, false, 1, P(5, -3)},
    {"turned 90", 90, false, 1, P(0, 0)},  {"turned 200", 200, false, 2.5, P(-40, 7)},
    {"mirrored", 0, true, 1, P(3, 3)},     {"mirrored 60", 60, true, 0.5, P(0, 0)},
    {"tiny", 15, false, 1e-4, P(1e-3, 0)}, {"huge", 300, false, 1e5, P(1e6, -2e6)},
};

// Mirrors across the local x axis, then turns, scales and moves. The origin is added last, so it
// is neither turned nor scaled: "turned 30" takes (2, 0) to (6.732, -2) and "mirrored" takes (1,
// 2) to (4, 1).
Pt Place(const Placement& pl, double x, double y) {
    if (pl.mirror)
        y = -y;
    const double r = pl.angle * std::numbers::pi / 180.0;
    return P(pl.origin.x + pl.scale * (x * std::cos(r) - y * std::sin(r)),
             pl.origin.y + pl.scale * (x * std::sin(r) + y * std::cos(r)));
}

// Texts in the local frame: centre along and across the line, half width
// and half height, all in arrow sizes.
struct TextAt {
    const char* name;
    // along is a fraction of the distance between the feet, with 0 and 1 at the feet, whereas
    // across and the half sizes count in arrow sizes. At span 6 the line is 9 local units long, so
    // an along of -2.0 puts the centre at x = -18.
    double along, across, halfW, halfH;
};

const TextAt kTexts[] = {
    {"middle, on the line", 0.5, 0, 0.6, 0.3},    {"middle, above", 0.5, 1.2, 0.6, 0.3},
    {"beyond the first foot", -2.0, 0, 0.6, 0.3}, {"beyond the second", 3.0, 0, 0.6, 0.3},
    {"over the first foot", 0.0, 0, 0.6, 0.3},    {"over the second", 1.0, 0, 0.6, 0.3},
    {"wider than the line", 0.5, 0, 9.0, 0.3},    {"beside, above", -2.0, 1.5, 0.6, 0.3},
    {"narrow middle", 0.5, 0.1, 0.05, 0.3},
};

// Distances between the feet in arrow sizes. The layout changes once there are more than three:
// 3.0 still counts as tight, while 3.0 + 1e-6 has room.
const double kSpans[] = {2.0, 3.0, 3.0 + 1e-6, 6.0, 12.0};

void ExpectSeg(const PnGeLine& got, const Seg& want, double tol, const std::string& what) {
    ExpectLine(got, want.a, want.b, tol, what);
}

// The arrowheads the reference asks for, made by the arrowhead builder
// (its own geometry is checked on its own).
void ReferenceArrows(const Expected& e, _ARROW arrow, std::vector<PnGeLine>& lines, int& arcs,
                     short& fill) {
    PnGeLine l[20];
    PnGeArc a[20];
    PnPtrList list;
    int nl = 0, na = 0;
    short f = 0;
    PnGeMatrix m;
    gpDimVar->ArrowFill.flags = 0;
    // The pairs hold the point the arrow comes from and its tip. The first head goes to fill slot
    // 0 and the second to slot 3, so that the combined flags can be compared in one go.
    if (e.first)
        GfEnqSingleArrow(e.first->a, e.first->b, arrow.type1, arrow.size, arrow.value1, nullptr,
                         &nl, &na, l, a, list, 0, f, m, 1);
    if (e.second)
        GfEnqSingleArrow(e.second->a, e.second->b, arrow.type2, arrow.size, arrow.value2, nullptr,
                         &nl, &na, l, a, list, 3, f, m, 0);
    lines.assign(l, l + nl);
    arcs = na;
    fill = gpDimVar->ArrowFill.flags;
}

TEST(DimLinearLayout, DimensionLineByTheCaseTable) {
    const double k = gp->m_dArrowStubFactor;
    int layouts[7] = {};
    int caseNo = 0;
    // Eight placements, five spans, nine texts and two text directions make 720 cases, less the 18
    // skipped for the huge placement: 702.
    for (const Placement& pl : kPlacements) {
        // The arrow size in the drawing. It is 1.5 in the local frame, which is why span and
        // across are multiplied by 1.5 below.
        const double s = 1.5 * pl.scale;
        // This is 1e-6 at scales up to 1 and 0.1 for the huge placement, whose coordinates run
        // into the millions.
        const double tol = 1e-9 * std::max(1.0, pl.scale) * 1e3;
        for (double span : kSpans) {
            // Far from the origin an exact tie of three arrow sizes is
            // not one after rounding.
            if (span == 3.0 && pl.scale > 1e3)
                continue;
            for (const TextAt& t : kTexts) {
                for (bool horizontal : {false, true}) {
                    ++caseNo;
                    const std::string what = std::string(pl.name) + ", span " +
                                             std::to_string(span) + ", " + t.name +
                                             (horizontal ? ", horizontal" : ", aligned");
                    const Pt a = Place(pl, 0, 0), b = Place(pl, span * 1.5, 0);
                    const double len = span * 1.5;
                    const Pt centre = Place(pl, t.along * len, t.across * 1.5);
                    Input in{a, b, centre, {}, horizontal, s, k};
                    const double hw = t.halfW * s, hh = t.halfH * s;
                    if (horizontal) {
                        // Corners run counterclockwise from the lower left in drawing axes, since
                        // horizontal text does not turn with the line. Reference() relies on this
                        // order: corners 0 and 1 give the width, 0 and 3 the height.
                        in.box[0] = P(centre.x - hw, centre.y - hh);
                        in.box[1] = P(centre.x + hw, centre.y - hh);
                        in.box[2] = P(centre.x + hw, centre.y + hh);
                        in.box[3] = P(centre.x - hw, centre.y + hh);
                    } else {
                        const double ang = (pl.mirror ? -1 : 1) * pl.angle;
                        const Vec u(std::cos(ang * std::numbers::pi / 180),
                                    std::sin(ang * std::numbers::pi / 180), 0);
                        const Vec n(-u.y, u.x, 0);
                        in.box[0] = centre - u * hw - n * hh;
                        in.box[1] = centre + u * hw - n * hh;
                        in.box[2] = centre + u * hw + n * hh;
                        in.box[3] = centre - u * hw + n * hh;
                    }
                    // Every kind at one end or the other, filled or not.
                    _ARROW arrow;
                    // The two lowest base-7 digits of the case number pick the kinds and its two
                    // lowest bits the fills, which mixes them without further loops: case 10 gets
                    // kinds 3 and 1, the first open and the second filled. Kind 7 is left out, as
                    // it needs a symbol record.
                    arrow.type1 = static_cast<short>(caseNo % 7);
                    arrow.type2 = static_cast<short>((caseNo / 7) % 7);
                    arrow.value1 = static_cast<short>(caseNo % 2);
                    arrow.value2 = static_cast<short>((caseNo / 2) % 2);
                    arrow.size = s;
                    const Expected e = Reference(in);
                    ++layouts[e.layout];
                    std::vector<PnGeLine> heads;
                    int headArcs = 0;
                    short fill = 0;
                    // Must come before the call under test: both write gpDimVar->ArrowFill, and
                    // the expected flags are copied out here before the reset below.
                    ReferenceArrows(e, arrow, heads, headArcs, fill);

                    PnGeLine lines[20];
                    PnGeArc arcs[20];
                    PnPtrList list;
                    int nl = 0, na = 0;
                    short f1 = 0, f2 = 0;
                    PnGeMatrix m1, m2;
                    gpDimVar->ArrowFill.flags = 0;
                    const int made = GfEnqLinearDimLine(a, b, &arrow, in.box, &nl, &na, lines, arcs,
                                                        list, f1, f2, m1, m2, horizontal, centre);
                    // Layout 0 returns 1 as well, although the text then covers the line and
                    // nothing is drawn.
                    EXPECT_EQ(made, 1) << what;
                    EXPECT_EQ(gpDimVar->LinearArrowMode, e.layout) << what;
                    // Heads are appended after the line pieces, and the loops below read up to
                    // this total, so a mismatch has to stop the test.
                    ASSERT_EQ(nl, static_cast<int>(e.lines.size() + heads.size())) << what;
                    EXPECT_EQ(na, headArcs) << what;
                    EXPECT_EQ(gpDimVar->ArrowFill.flags, fill) << what;
                    for (std::size_t i = 0; i < e.lines.size(); ++i)
                        ExpectSeg(lines[i], e.lines[i], tol, what + " piece " + std::to_string(i));
                    for (std::size_t i = 0; i < heads.size(); ++i)
                        ExpectSeg(lines[e.lines.size() + i], {heads[i].StartPt(), heads[i].EndPt()},
                                  tol, what + " head " + std::to_string(i));
                    EXPECT_NEAR(gpDimVar->ArrowPt1.x, a.x, tol) << what;
                    EXPECT_NEAR(gpDimVar->ArrowPt2.y, b.y, tol) << what;
                }
            }
        }
    }
    // The cases reach every layout the table has.
    for (int layout = 0; layout < 7; ++layout)
        EXPECT_GT(layouts[layout], 0) << "layout " << layout;
}

TEST(DimLinearLayout, CoincidingFeetMakeNoDimensionLine) {
    _ARROW arrow;
    arrow.type1 = arrow.type2 = 4;
    arrow.size = 2;
    PnGePoint box[4] = {P(0, 5), P(4, 5), P(4, 7), P(0, 7)};
    PnGeLine lines[20];
    PnGeArc arcs[20];
    PnPtrList list;
    int nl = 0, na = 0;
    short f1 = 0, f2 = 0;
    PnGeMatrix m1, m2;
    // The arrow and the box are ordinary ones, so the result 0 comes from the feet: two equal
    // points give the line no direction.
    EXPECT_EQ(GfEnqLinearDimLine(P(3, 3), P(3, 3), &arrow, box, &nl, &na, lines, arcs, list, f1, f2,
                                 m1, m2, 0, P(3, 6)),
              0);
    EXPECT_EQ(nl + na, 0);
}

// The two-extension-line layout: feet, extension lines (slanted for the
// first kind only, upright slants kept finite), the flags that hide them.
TEST(DimLinearLayout, ExtensionLinesOfTheTwoSidedKinds) {
    const struct {
        short kind;
        double slant;
        short ext1, ext2;
    } cases[] = {{201, 0, 1, 1},  {201, 30, 1, 1}, {201, -45, 1, 0}, {202, 30, 1, 1},
                 {203, 30, 0, 1}, {201, 90, 1, 1}, {203, 0, 0, 0}};
    const Pt p1 = P(2, 1), p2 = P(12, -3), pick = P(5, 8);
    const Vec dir(1, 0, 0);
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.kind) + " slant " + std::to_string(c.slant);
        _D_L_ATTR attr;
        attr.ExOffset = 0.5;
        attr.ExExtension = 1.25;
        attr.Ext1 = c.ext1;
        attr.Ext2 = c.ext2;
        _ARROW arrow;
        arrow.size = 1;
        Pt box[4] = {P(6, 9), P(9, 9), P(9, 10), P(6, 10)};
        PnGeLine lines[20];
        PnGeArc arcs[20];
        PnPtrList list;
        int nl = 0, na = 0;
        // The indexes start at -1 so that one the call leaves alone can be told from index 0.
        short f1 = 0, f2 = 0, i1 = -1, i2 = -1;
        PnGeMatrix m1, m2;
        GfEnqLinearDim(p1, p2, pick, dir, c.slant, c.kind, &arrow, &attr, 2.0, box, &nl, &na, lines,
                       arcs, list, f1, f2, m1, m2, 0, i1, i2, 0, 0.0);
        // Upright: the extension direction (0, 1) turned by the slant.
        double sl = c.kind == 201 ? c.slant : 0.0;
        // A slant of 90 degrees would lay the extension line parallel to the dimension line and
        // make cos(r) vanish in the division below. A slightly smaller angle keeps the foot
        // finite, if far away.
        if (c.kind == 201 && std::fabs(std::fmod(sl, 360.0) - 90.0) < 1e-12)
            sl = 90.0 - gvMathTol;
        const double r = sl * std::numbers::pi / 180;
        const Vec e(-std::sin(r), std::cos(r), 0);
        const Pt defs[2] = {p1, p2};
        for (int i = 0; i < 2; ++i) {
            // The length along the slant that climbs to the height of pick. For p1 at 30 degrees
            // the climb is 8 - 1 = 7, so len is 7 / 0.866 = 8.083 and the foot is (2 - 4.041, 8) =
            // (-2.041, 8).
            const double len = (pick.y - defs[i].y) / std::cos(r);
            const Pt foot = defs[i] + e * len;
            // Both leader lines are stored whether or not they are drawn. They start 0.5 from the
            // definition point and end 1.25 past the foot, measured along the slant.
            EXPECT_NEAR(gpDimVar->HorLeaderLine[i].StartPt().x, (defs[i] + e * 0.5).x, 1e-6)
                << what;
            EXPECT_NEAR(gpDimVar->HorLeaderLine[i].EndPt().y, (foot + e * 1.25).y, 1e-6) << what;
            EXPECT_TRUE(std::isfinite(gpDimVar->HorLeaderLine[i].EndPt().x)) << what;
            const Pt& tip = i == 0 ? gpDimVar->ArrowPt1 : gpDimVar->ArrowPt2;
            EXPECT_NEAR(tip.x, foot.x, 1e-6) << what;
            EXPECT_NEAR(tip.y, pick.y, 1e-6) << what;
        }
        // Extension lines come before the dimension line, and a hidden one takes no index: with
        // the first one hidden, the second gets index 0.
        EXPECT_EQ(i1, c.ext1 ? 0 : -1) << what;
        EXPECT_EQ(i2, c.ext2 ? (c.ext1 ? 1 : 0) : -1) << what;
        // Tolerance 0, because the drawn line must equal the stored leader line exactly.
        if (c.ext1)
            ExpectSeg(lines[0],
                      {gpDimVar->HorLeaderLine[0].StartPt(), gpDimVar->HorLeaderLine[0].EndPt()}, 0,
                      what);
    }
}

// The one-sided kind: the dimension line from the text to the foot of the
// second point, one arrowhead there, its extension line always drawn.
TEST(DimLinearLayout, OneSidedKind) {
    // A climb of 10 at a slant of 30 degrees shifts the foot 5.774 to the left, to (14.226, 10).
    // The unit vector w2 up that extension line is then (-0.5, 0.866).
    const double t30 = 10 * std::tan(std::numbers::pi / 6);
    const PnGePoint slantedFoot = P(20 - t30, 10);
    const PnGeVector w2 = P(20, 0).UnitVector(slantedFoot);
    // Struck text is widened by 30 % of its height: a box 1 high that ends at x = 8 lets the line
    // start at 8.3. With the text beside it, the line starts at the low end of the box, x = 2.
    // When the text covers the foot at x = 20, neither line nor head remains, but the extension
    // line does.
    const struct {
        const char* name;
        PnGeVector dir;
        PnGePoint pick;
        double x0, y0, x1, y1;
        short horizontal;
        double slant;
        std::vector<Seg> lines;
        bool arrow;
        Seg ext;
    } cases[] = {
        // clang-format off
        {"struck through", {1, 0, 0}, P(5, 10), 2, 9.5, 8, 10.5, 0, 0,
         {{P(8.3, 10), P(20, 10)}}, true, {P(20, 0.5), P(20, 11)}},
        {"beside", {1, 0, 0}, P(5, 10), 2, 11, 8, 12, 0, 0,
         {{P(2, 10), P(20, 10)}}, true, {P(20, 0.5), P(20, 11)}},
        {"foot under the text", {1, 0, 0}, P(5, 10), 15, 9.5, 25, 10.5, 0, 0,
         {}, false, {P(20, 0.5), P(20, 11)}},
        {"horizontal text above", {1, 0, 0}, P(5, 10), 2, 10, 8, 12, 1, 0,
         {{P(5, 10), P(20, 10)}, {P(5, 10), P(2, 10)}}, true, {P(20, 0.5), P(20, 11)}},
        {"horizontal text hanging", {1, 0, 0}, P(5, 10), 2, 9, 8, 11, 1, 0,
         {{P(5, 10), P(20, 10)}, {P(5, 10), P(9, 10)}}, true, {P(20, 0.5), P(20, 11)}},
        {"slanted", {1, 0, 0}, P(5, 10), 2, 11, 8, 12, 0, 30,
         {{P(2, 10), slantedFoot}}, true, {P(20, 0) + w2 * 0.5, slantedFoot + w2}},
        // clang-format on
    };
    for (const auto& c : cases) {
        _D_L_ATTR attr;
        attr.ExOffset = 0.5;
        attr.ExExtension = 1.0;
        _ARROW arrow;
        // The kinds differ so that the head at the foot shows whose type it took: kind 4 would add
        // three lines, kind 2 adds one.
        arrow.type1 = 4;
        arrow.type2 = 2;
        arrow.size = 2;
        PnGePoint box[4] = {P(c.x0, c.y0), P(c.x1, c.y0), P(c.x1, c.y1), P(c.x0, c.y1)};
        PnGeLine lines[20];
        PnGeArc arcs[20];
        PnPtrList list;
        int nl = 0, na = 0;
        short f1 = 0, f2 = 0, i1 = -1, i2 = -1;
        PnGeMatrix m1, m2;
        GfEnqLinearDim(P(0, 0), P(20, 0), c.pick, c.dir, c.slant, 204, &arrow, &attr, 2, box, &nl,
                       &na, lines, arcs, list, f1, f2, m1, m2, c.horizontal, i1, i2, 0, 0.0);
        // Counts the line pieces, the single stroke of the slash and the extension line:
        // "horizontal text above" gives 2 + 1 + 1 = 4.
        const int want = static_cast<int>(c.lines.size()) + (c.arrow ? 1 : 0) + 1;
        ASSERT_EQ(nl, want) << c.name;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            ExpectSeg(lines[i], c.lines[i], 1e-9, std::string(c.name) + " piece");
        if (c.arrow) {
            // The slash centred on the foot.
            const PnGeLine& slash = lines[c.lines.size()];
            const PnGePoint mid = slash.StartPt() + (slash.EndPt() - slash.StartPt()) * 0.5;
            EXPECT_NEAR(mid.x, c.lines[0].b.x, 1e-9) << c.name;
            EXPECT_NEAR(mid.y, c.lines[0].b.y, 1e-9) << c.name;
        }
        // Here the extension line is the last entry, unlike the two-sided kinds, where the
        // extension lines lead.
        ExpectSeg(lines[nl - 1], c.ext, 1e-9, std::string(c.name) + " extension");
        EXPECT_EQ(i2, nl - 1) << c.name;
        // Nothing is made for the first point: its index keeps the start value and its stored
        // leader line has no length.
        EXPECT_EQ(i1, -1) << c.name;
        EXPECT_EQ(gpDimVar->HorLeaderLine[0].GetLength(), 0.0) << c.name;
    }
}

} // namespace

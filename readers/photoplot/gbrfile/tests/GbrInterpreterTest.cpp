// The statement interpreter: number format, words, parameters, and what
// each finished statement hands to the plot sink.
#include <gtest/gtest.h>

#include <string>

#include "GbrSinkTestSupport.h"

using namespace photoplot::detail;

namespace {

constexpr double kTol = 1e-9;

void ExpectNear(GbrPoint p, double x, double y) {
    EXPECT_NEAR(p.x, x, kTol);
    EXPECT_NEAR(p.y, y, kTol);
}

// A 0.1 mm circle D10 selected, 3 decimals, absolute, leading zeros omitted.
const std::string kHead = "%FSLAX23Y23*%%MOMM*%%ADD10C,0.1*%G54D10*";

struct PointCase {
    const char* name;
    std::string text;
    GbrSettings settings;
    double x, y;
};

class CurrentPoint : public testing::TestWithParam<PointCase> {};

TEST_P(CurrentPoint, AfterTheText) {
    const PointCase& c = GetParam();
    GbrRun run(c.text, c.settings);
    EXPECT_NEAR(run.model.Current().x, c.x, kTol);
    EXPECT_NEAR(run.model.Current().y, c.y, kTol);
}

GbrSettings Digits(int integers, int decimals) {
    GbrSettings s;
    s.integers = integers;
    s.decimals = decimals;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Gerber, CurrentPoint,
    testing::Values(
        PointCase{"LeadingZeros", "%FSLAX24Y24*%%MOMM*%X10000Y-5000D02*", {}, 1.0, -0.5},
        // Without MO the format's own unit, the inch.
        PointCase{"NoModeIsInch", "%FSLAX24Y24*%X10000Y-5000D02*", {}, 25.4, -12.7},
        PointCase{"LeadingZerosInch", "%FSLAX24Y24*%%MOIN*%X10000Y-5000D02*", {}, 25.4, -12.7},
        // Trailing zeros omitted: the digits stand left-aligned.
        PointCase{"TrailingZeros", "%FSTAX24Y24*%%MOMM*%X15Y5D02*", {}, 15.0, 50.0},
        PointCase{"TrailingZerosInch", "%FSTAX24Y24*%%MOIN*%X15Y5D02*", {}, 381.0, 1270.0},
        // A format number of 10 or less leaves the settings' digits.
        PointCase{"SmallFormatNumber", "%FSLAX06Y06*%%MOMM*%X1500Y250D02*", Digits(3, 3), 1.5,
                  0.25},
        // The inch factor belongs to the mode, whatever the order of FS and MO.
        PointCase{"FormatAfterInch", "%MOIN*%%FSLAX23Y23*%X1000Y500D02*", {}, 25.4, 12.7},
        PointCase{"InchTwice", "%MOIN*%%MOIN*%%FSLAX23Y23*%X1000D02*", {}, 25.4, 0.0},
        PointCase{"InchThenMm", "%FSLAX23Y23*%%MOIN*%%MOMM*%X1000D02*", {}, 1.0, 0.0},
        // FS and MO in one block: the "*" does not end the block.
        PointCase{"TwoParametersInABlock", "%FSLAX24Y24*MOIN*%X10000D02*", {}, 25.4, 0.0},
        PointCase{"IncrementalFormat", "%FSLIX23Y23*%%MOMM*%X1000D02*X1500D02*", {}, 2.5, 0.0},
        // An AD the reader refuses drops the rest of its block.
        PointCase{"RefusedDefinitionDropsBlock",
                  "%FSLAX23Y23*%%MOMM*%%ADD10Q,1*MOIN*%X1000D02*",
                  {},
                  1.0,
                  0.0},
        // G70 and G71 choose the units of the coordinates that follow.
        PointCase{"UnitsByGCode", "%FSLAX23Y23*%G70*X1000D02*G71*Y1000D02*", {}, 25.4, 1.0},
        PointCase{
            "MissingDigitsReadZero", "%FSLAX23Y23*%%MOMM*%X1000Y1000D02*X-D02*", {}, 0.0, 1.0}),
    [](const testing::TestParamInfo<PointCase>& i) { return std::string(i.param.name); });

TEST(Interpreter, SelectionWithG54AndAlone) {
    for (const char* select : {"G54D10*", "D10*"}) {
        GbrRun run("%FSLAX23Y23*%%MOMM*%%ADD10C,0.25*%" + std::string(select) +
                   "X0Y0D02*X1000D01*");
        auto lines = run.sink.Of("line");
        ASSERT_EQ(lines.size(), 1u) << select;
        EXPECT_EQ(lines[0].pen.shape, 'C');
        EXPECT_NEAR(lines[0].pen.size, 0.25, kTol);
    }
}

TEST(Interpreter, CommentLeavesModeFourAndDrawsStraight) {
    GbrRun run(kHead + "X0Y0D02*G04 an arc?*X1000Y0I500J0D01*");
    EXPECT_EQ(run.model.InterpolationMode(), 4);
    EXPECT_EQ(run.sink.Kinds(), "aperture line");
}

TEST(Interpreter, QuadrantModeAloneDrawsStraight) {
    GbrRun run(kHead + "X0Y0D02*G75*X1000Y1000I500J0D01*");
    EXPECT_EQ(run.sink.Kinds(), "aperture line");
}

TEST(Interpreter, DrawToTheSamePointFlashes) {
    GbrRun run(kHead + "X500Y500D02*X500Y500D01*");
    auto flashes = run.sink.Of("flash");
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_NEAR(flashes[0].a.x, 0.5, kTol);
    EXPECT_EQ(flashes[0].handle, 0);
}

TEST(Interpreter, FlashOfAnUndefinedApertureIsADot) {
    GbrRun run(kHead + "D99*X1000Y0D03*Y1000*");
    auto flashes = run.sink.Of("flash");
    ASSERT_EQ(flashes.size(), 2u); // D03 is modal
    EXPECT_EQ(flashes[0].handle, -1);
    EXPECT_EQ(flashes[0].pen.shape, 'C');
    EXPECT_EQ(flashes[0].pen.size, 0.0);
    EXPECT_NEAR(flashes[1].a.y, 1.0, kTol);
}

TEST(Interpreter, FullCircleWhenStartIsEnd) {
    GbrRun run(kHead + "X1000Y0D02*G75*G03X1000Y0I-2000J0D01*");
    auto arcs = run.sink.Of("arc");
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_TRUE(arcs[0].arc.full);
    EXPECT_NEAR(arcs[0].arc.r, 2.0, kTol);
    EXPECT_NEAR(arcs[0].arc.c.x, -1.0, kTol);
}

TEST(Interpreter, FullCircleWithoutCoordinates) {
    // Multi-quadrant D01 with only I and J: a circle back to the start, as a
    // stroke and as a region edge; single-quadrant mode has no such circle.
    GbrRun stroke(kHead + "X1000Y0D02*G75*G02I-1000J0D01*");
    auto arcs = stroke.sink.Of("arc");
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_TRUE(arcs[0].arc.full);
    ExpectNear(arcs[0].arc.c, 0.0, 0.0);
    EXPECT_NEAR(arcs[0].arc.r, 1.0, kTol);

    GbrRun region(kHead + "X1000Y0D02*G75*G36*G03I-1000J0D01*G37*");
    EXPECT_EQ(region.sink.Kinds(), "aperture arcedge contour close");
    EXPECT_TRUE(region.sink.Of("arcedge")[0].arc.full);

    GbrRun quadrant(kHead + "X1000Y0D02*G74*G03I1000J0D01*");
    EXPECT_EQ(quadrant.sink.Kinds(), "aperture");
    GbrRun linear(kHead + "X1000Y0D02*G01I1000J0D01*");
    EXPECT_EQ(linear.sink.Kinds(), "aperture");
}

TEST(Interpreter, ClockwiseArcRunsFromTheEnd) {
    GbrRun run(kHead + "X1000Y0D02*G02X0Y1000I-1000J0D01*");
    auto arcs = run.sink.Of("arc");
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_FALSE(arcs[0].arc.full);
    EXPECT_NEAR(arcs[0].arc.start, 90.0, kTol);
    EXPECT_NEAR(arcs[0].arc.end, 0.0, kTol);
    EXPECT_NEAR(arcs[0].arc.r, 1.0, kTol);
}

TEST(Interpreter, ArcEndOffItsCircleKeepsTheStartRadius) {
    // Both senses, both quadrant modes: the radius is where the draw
    // begins, the end point gives only the end angle.
    GbrRun run(kHead + "X1000Y0D02*G75*G03X0Y800I-1000J0D01*X-500Y0D02*G02X0Y400I500J0D01*"
                       "G74*X1000Y0D02*G03X0Y800I1000J0D01*");
    auto arcs = run.sink.Of("arc");
    ASSERT_EQ(arcs.size(), 3u);
    for (const GbrEvent& e : {arcs[0], arcs[2]}) {
        EXPECT_NEAR(e.arc.r, 1.0, kTol);
        EXPECT_NEAR(e.arc.start, 0.0, kTol);
        EXPECT_NEAR(e.arc.end, 90.0, kTol);
    }
    // Clockwise from 180 to 90 degrees is counter-clockwise from 90 to 180.
    EXPECT_NEAR(arcs[1].arc.r, 0.5, kTol);
    EXPECT_NEAR(arcs[1].arc.start, 90.0, kTol);
    EXPECT_NEAR(arcs[1].arc.end, 180.0, kTol);
}

TEST(Interpreter, SingleQuadrantOffsetsHaveNoSign) {
    // From (1, 0) counter-clockwise to (0, 1) with I 1 and J 0 written as
    // distances: the centre is (0, 0), not (2, 0).
    GbrRun run(kHead + "X1000Y0D02*G74*G03X0Y1000I1000J0D01*"
                       "G02X1000Y0I0J1000D01*G75*G03X2000Y0I500J0D01*");
    auto arcs = run.sink.Of("arc");
    ASSERT_EQ(arcs.size(), 3u);
    ExpectNear(arcs[0].arc.c, 0.0, 0.0);
    EXPECT_NEAR(arcs[0].arc.start, 0.0, kTol);
    EXPECT_NEAR(arcs[0].arc.end, 90.0, kTol);
    ExpectNear(arcs[1].arc.c, 0.0, 0.0); // clockwise back
    // Multi-quadrant again: signed offsets.
    ExpectNear(arcs[2].arc.c, 1.5, 0.0);
}

TEST(Interpreter, RegionOfFourEdges) {
    GbrRun run(kHead + "G36*X0Y0D02*X1000Y0D01*X1000Y1000D01*X0Y1000D01*X0Y0D01*G37*");
    EXPECT_EQ(run.sink.Kinds(), "aperture edge edge edge edge contour close");
    EXPECT_EQ(run.model.InterpolationMode(), 0);
}

TEST(Interpreter, RegionContoursEndAtEveryMove) {
    // Three squares of one region, the second left open, the last reached
    // with an arc: each D02 ends a contour, which closes back to its own
    // first point, not to the region's.
    GbrRun run(kHead + "G36*X0Y0D02*X1000D01*Y1000D01*X0D01*Y0D01*"
                       "X2000Y0D02*X3000D01*Y1000D01*X2000D01*"
                       "X4000Y0D02*X5000D01*Y1000D01*X4000D01*Y0D01*G37*");
    EXPECT_EQ(run.sink.Kinds(), "aperture edge edge edge edge contour edge edge edge edge contour "
                                "edge edge edge edge contour close");
    auto edges = run.sink.Of("edge");
    ASSERT_EQ(edges.size(), 12u);
    ExpectNear(edges[7].a, 2.0, 1.0); // the closing edge of the open square
    ExpectNear(edges[7].b, 2.0, 0.0);
    ExpectNear(edges[8].a, 4.0, 0.0);
    // A move before the first edge, and a second move, end no contour.
    GbrRun moves(kHead + "G36*X0Y0D02*X500Y0D02*X1000D01*Y1000D01*G37*");
    EXPECT_EQ(moves.sink.Kinds(), "aperture edge edge edge contour close");
}

TEST(Interpreter, RegionEnds) {
    struct Case {
        const char* text;
        const char* kinds;
    } cases[] = {
        // A draw once the region mode has left 36 drops the boundary.
        {"G36*X0Y0D02*X1000D01*Y1000D01*G37X0Y0D02*G01X2000Y0D01*", "edge edge drop line"},
        // A boundary left open is closed by a straight edge back to its start.
        {"G36*X0Y0D02*X1000D01*Y1000D01*M02*", "edge edge edge contour close"},
        {"G36*X0Y0D02*X1000D01*Y1000D01*%SRX2Y1I1J0*%", "edge edge edge contour close sr srend"},
        // Open at the end of the file: dropped, not filled.
        {"G36*X0Y0D02*X1000D01*Y1000D01*", "edge edge drop"},
        // A region close without edges still closes (the sink makes nothing).
        {"G36*G37*", "close"},
    };
    for (const Case& c : cases) {
        GbrRun run(kHead + c.text);
        EXPECT_EQ(run.sink.Kinds(), std::string("aperture ") + c.kinds) << c.text;
    }
}

TEST(Interpreter, OpenBoundaryIsClosed) {
    GbrRun run(kHead + "G36*X0Y0D02*X2000D01*G75*G03X2000Y2000I0J1000D01*X0Y2000D01*G37*");
    auto edges = run.sink.Of("edge");
    ASSERT_EQ(edges.size(), 3u);
    ExpectNear(edges[2].a, 0.0, 2.0);
    ExpectNear(edges[2].b, 0.0, 0.0);
}

TEST(Interpreter, RegionArcEdgesKeepTheirSense) {
    // Quarter arcs about the origin, clockwise (G02 once, modal), then one
    // counter-clockwise (G03).
    GbrRun run(kHead + "G36*X1000Y0D02*G02X0Y-1000I-1000J0D01*X-1000Y0I0J1000D01*"
                       "G03X0Y-1000I1000J0D01*X1000Y0D01*G37*");
    auto arcs = run.sink.Of("arcedge");
    ASSERT_EQ(arcs.size(), 3u);
    // Clockwise from 0 to 270 is counter-clockwise from 270 to 0.
    EXPECT_NEAR(arcs[0].arc.start, 270.0, kTol);
    EXPECT_NEAR(arcs[0].arc.end, 0.0, kTol);
    EXPECT_NEAR(arcs[1].arc.start, 180.0, kTol);
    EXPECT_NEAR(arcs[1].arc.end, 270.0, kTol);
    EXPECT_NEAR(arcs[2].arc.start, 180.0, kTol);
    EXPECT_NEAR(arcs[2].arc.end, 270.0, kTol);
    EXPECT_EQ(run.sink.Of("edge").size(), 1u); // the last statement has no I, J
}

TEST(Interpreter, PolarityAndLayers) {
    std::string text = kHead + "%LPC*%X0Y0D02*X1000D01*D03*%LPD*%X2000D01*";
    for (int i = 0; i < 19; ++i)
        text += "%LNL" + std::to_string(i) + "*%";
    GbrRun run(text + "X0D01*");
    auto lines = run.sink.Of("line");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(lines[0].pen.dark);
    EXPECT_FALSE(run.sink.Of("flash")[0].pen.dark);
    EXPECT_TRUE(lines[1].pen.dark);
    EXPECT_EQ(lines[1].pen.layer, 0);
    EXPECT_EQ(lines[2].pen.layer, 19);
}

TEST(Interpreter, StepAndRepeat) {
    GbrRun run(kHead + "%SRX3Y2I10J5*%X0Y0D03*%SR*%%SRX2Y2I1J1*%D03*%SRX1Y1*%");
    EXPECT_EQ(run.sink.Kinds(), "aperture sr flash srend sr flash srend");
    auto ends = run.sink.Of("srend");
    EXPECT_EQ(ends[0].xCount, 3);
    EXPECT_EQ(ends[0].yCount, 2);
    EXPECT_FLOAT_EQ(ends[0].i, 10.0f);
    EXPECT_FLOAT_EQ(ends[0].j, 5.0f);
    // The SR that ends an active repeat brings no values of its own.
    EXPECT_EQ(ends[1].xCount, 2);
}

TEST(Interpreter, StepAndRepeatEndsWithTheProgram) {
    GbrRun run(kHead + "%MOIN*%%SRX2Y1I1J0*%X0Y0D03*M02*");
    auto ends = run.sink.Of("srend");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].inch);
}

TEST(Interpreter, MirrorSettings) {
    GbrRun run(kHead + "%MIA1*%X0D03*%MIB1*%%ASAYBX*%%MIA1B0*%");
    auto m = run.sink.Of("mirror");
    ASSERT_EQ(m.size(), 4u); // three statements and the end of the file
    EXPECT_TRUE(m[0].mirrorA && !m[0].mirrorB);
    EXPECT_TRUE(!m[1].mirrorA && m[1].mirrorB);
    EXPECT_TRUE(!m[2].mirrorA && m[2].mirrorB); // A written, B meant
    EXPECT_TRUE(!m[3].mirrorA && !m[3].mirrorB);
}

TEST(Interpreter, ApertureRecords) {
    GbrRun run("%FSLAX23Y23*%%MOIN*%%ADD10C,0.05*%%MOMM*%%ADD11R,1.27X0.5*%%ADD5C,1*%");
    const auto& a = run.model.Apertures();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].shape, 'C');
    EXPECT_NEAR(a[0].inch, 0.05, kTol);
    EXPECT_NEAR(a[0].mm, 1.27, kTol);
    EXPECT_EQ(a[1].shape, 'R');
    EXPECT_NEAR(a[1].inch, 0.05, kTol);
    EXPECT_NEAR(a[1].mm, 1.27, kTol);
    // Kept, with a note, though its number is no aperture's.
    EXPECT_EQ(a[2].dcode, 5);
    ASSERT_FALSE(run.model.Notes().empty());
    EXPECT_EQ(run.model.Notes()[0], "D5 is invalid ID number!!");
}

// What the end of the text leaves out is noted: a file cut before its end
// of program, an open region.
TEST(Interpreter, TheEndOfTheTextTellsWhatItLeftOut) {
    const std::string head = "%FSLAX23Y23*%%MOMM*%%ADD10C,1*%D10*";
    struct Case {
        std::string text;
        std::vector<std::string> notes;
    };
    const std::string cut = "the file ends before its end of program (M02): it may be cut short";
    const std::string region = "a region still open at the end of the file is left out";
    const Case cases[] = {
        {head + "X0Y0D02*X1000D01*M02*", {}},
        {head + "X0Y0D02*X1000D01*M00*", {}},
        {head + "X0Y0D02*X1000D01*", {cut}},
        {head + "G36*X0Y0D02*X1000D01*Y1000D01*", {region, cut}},
    };
    for (const Case& c : cases) {
        GbrRun run(c.text);
        EXPECT_EQ(run.model.Notes(), c.notes) << c.text;
    }
}

TEST(Interpreter, NewestApertureWins) {
    GbrRun run("%FSLAX23Y23*%%MOMM*%%ADD10C,1*%%ADD10C,2*%D10*X0Y0D02*X1000D01*");
    EXPECT_NEAR(run.sink.Of("line")[0].pen.size, 2.0, kTol);
}

TEST(Interpreter, SettingsApertureTen) {
    GbrSettings s;
    s.hasD10 = true;
    s.d10Inch = 0.01;
    s.d10Mm = 0.254;
    GbrRun run("%FSLAX23Y23*%D10*X0Y0D03*", s);
    auto defs = run.sink.Of("aperture");
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0].dcode, 10);
    ASSERT_EQ(defs[0].shape.members.size(), 1u);
    EXPECT_NEAR(defs[0].shape.members[0].r, 0.127, kTol);
    EXPECT_EQ(run.sink.Of("flash")[0].handle, defs[0].handle);
}

TEST(Interpreter, MacroOverSeveralLines) {
    GbrRun run("%FSLAX23Y23*%%MOMM*%\n%AMCIRC*\n1,1,$1,0,0*\n%\n%ADD11CIRC,0.5*%\nD11*X0Y0D03*");
    ASSERT_NE(run.model.FindMacro("CIRC"), nullptr);
    EXPECT_EQ(*run.model.FindMacro("CIRC"), "1,1,$1,0,0*");
    auto defs = run.sink.Of("aperture");
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0].shape.kind, GbrShapeKind::Macro);
    ASSERT_EQ(defs[0].shape.members.size(), 1u);
    EXPECT_NEAR(defs[0].shape.members[0].loops[0].edges[0].r, 0.25, kTol);
    EXPECT_EQ(run.model.Apertures()[0].shape, 'C');
    EXPECT_EQ(run.model.Apertures()[0].mm, 0.0);
}

TEST(Interpreter, SameTextSameEvents) {
    const std::string text = kHead + "X0Y0D02*G03X1000Y1000I0J1000D01*G36*X0D01*Y0D01*G37*";
    GbrRun first(text), second(text);
    ASSERT_EQ(first.sink.Kinds(), second.sink.Kinds());
    for (size_t i = 0; i < first.sink.events.size(); ++i)
        EXPECT_EQ(first.sink.events[i].arc.start, second.sink.events[i].arc.start);
}

} // namespace

TEST(Interpreter, ImagePolarityGoesToTheSink) {
    GbrRun run("%FSLAX23Y23*%%MOMM*%%IPNEG*%%LNTOP*%%IPPOS*%%ipneg*%");
    EXPECT_EQ(run.sink.Kinds(), "negative positive negative");
    EXPECT_EQ(run.sink.Of("positive")[0].pen.layer, 1);
}

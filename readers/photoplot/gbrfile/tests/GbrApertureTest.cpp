// Aperture shapes: the standard templates and the primitives of macros.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "gbrfile/GbrApertures.h"

using namespace photoplot::detail;

namespace {

constexpr double kTol = 1e-9;

GbrShape Template(char letter, std::vector<double> values, int vertices = 0, bool inch = false) {
    GbrShape s;
    EXPECT_TRUE(GbrBuildTemplate(letter, values, vertices, inch, &s)) << letter;
    return s;
}

// The corner points of a loop of straight edges.
std::vector<GbrPoint> Corners(const GbrLoop& loop) {
    std::vector<GbrPoint> out;
    for (const GbrEdge& e : loop.edges) {
        EXPECT_FALSE(e.arc);
        out.push_back(e.a);
    }
    return out;
}

void ExpectPoint(GbrPoint p, double x, double y, double tol = kTol) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

TEST(Template, CircleOfOneValueIsADot) {
    for (bool inch : {false, true}) {
        GbrShape s = Template('C', {0.5}, 0, inch);
        EXPECT_EQ(s.kind, GbrShapeKind::Dot);
        ASSERT_EQ(s.members.size(), 1u);
        EXPECT_EQ(s.members[0].kind, GbrMember::Disc);
        EXPECT_NEAR(s.members[0].r, inch ? 6.35 : 0.25, kTol);
    }
}

TEST(Template, Holes) {
    struct Case {
        char letter;
        std::vector<double> values;
        int vertices;
        size_t holeEdges; // 0 without a hole; 1 a round hole, 4 a rectangle
        bool roundHole;
    } cases[] = {
        {'C', {1.0, 0.4}, 0, 1, true},
        {'C', {1.0, 0.4, 0.2}, 0, 4, false},
        {'C', {1.0, 0.4, 0.2, 9.0, 9.0}, 0, 4, false}, // further values ignored
        {'R', {0.1, 0.2}, 0, 0, false},
        {'R', {0.1, 0.2, 0.05}, 0, 1, true},
        {'R', {0.1, 0.2, 0.05, 0.02}, 0, 4, false},
        {'O', {0.3, 0.1, 0.05}, 0, 1, true},
        {'O', {0.3, 0.1, 0.05, 0.02}, 0, 4, false},
        {'P', {1.0}, 6, 0, false},
        {'P', {1.0, 30.0, 0.2}, 6, 1, true},
        {'P', {1.0, 30.0, 0.2, 0.1}, 6, 4, false},
    };
    for (const Case& c : cases) {
        GbrShape s = Template(c.letter, c.values, c.vertices);
        ASSERT_EQ(s.members.size(), 1u);
        const GbrMember& m = s.members[0];
        EXPECT_EQ(m.kind, GbrMember::Region);
        ASSERT_EQ(m.loops.size(), c.holeEdges ? 2u : 1u) << c.letter << c.values.size();
        if (!c.holeEdges)
            continue;
        const GbrLoop& hole = m.loops[1];
        ASSERT_EQ(hole.edges.size(), c.holeEdges);
        EXPECT_EQ(hole.edges[0].arc, c.roundHole);
        if (c.roundHole) {
            EXPECT_NEAR(hole.edges[0].r, c.values.back() / 2, kTol);
        }
    }
}

TEST(Template, Refused) {
    GbrShape s;
    EXPECT_FALSE(GbrBuildTemplate('C', {}, 0, false, &s));
    EXPECT_FALSE(GbrBuildTemplate('R', {1}, 0, false, &s));
    EXPECT_FALSE(GbrBuildTemplate('O', {1}, 0, false, &s));
    EXPECT_FALSE(GbrBuildTemplate('P', {}, 5, false, &s));
    EXPECT_FALSE(GbrBuildTemplate('P', {1}, 2, false, &s));
    EXPECT_FALSE(GbrBuildTemplate('P', {1}, 13, false, &s));
    EXPECT_FALSE(GbrBuildTemplate('Q', {1}, 0, false, &s));
}

TEST(Template, FurtherValuesAreIgnored) {
    // However many values a definition writes, a template uses its own.
    GbrShape c = Template('C', {1, 0.5, 0.25, 7, 7, 7, 7});
    EXPECT_EQ(c.members[0].loops[1].edges.size(), 4u);
    GbrShape p = Template('P', {0.04, 25, 0.025, 0.02, 0.015}, 10);
    ASSERT_EQ(p.members[0].loops.size(), 2u);
    // A hole of 0.025 by 0.02, turned with the polygon by 25 degrees.
    const GbrEdge& side = p.members[0].loops[1].edges[1];
    ExpectPoint(GbrRotate(side.a, -25.0, GbrPoint()), 0.0125, -0.01);
    ExpectPoint(GbrRotate(side.b, -25.0, GbrPoint()), 0.0125, 0.01);
}

TEST(Template, RectangleCorners) {
    GbrShape s = Template('R', {0.1, 0.2});
    std::vector<GbrPoint> c = Corners(s.members[0].loops[0]);
    ASSERT_EQ(c.size(), 4u);
    ExpectPoint(c[0], -0.05, -0.1);
    ExpectPoint(c[1], 0.05, -0.1);
    ExpectPoint(c[2], 0.05, 0.1);
    ExpectPoint(c[3], -0.05, 0.1);
}

TEST(Template, PolygonStartsAtItsRotation) {
    GbrShape s = Template('P', {2.0}, 4);
    std::vector<GbrPoint> c = Corners(s.members[0].loops[0]);
    ASSERT_EQ(c.size(), 4u);
    ExpectPoint(c[0], 1.0, 0.0);
    ExpectPoint(c[1], 0.0, 1.0);
    // The rotation is an angle: not scaled by inches.
    GbrShape turned = Template('P', {1.0, 90.0}, 3, true);
    ExpectPoint(Corners(turned.members[0].loops[0])[0], 0.0, 12.7);
}

TEST(Template, Obrounds) {
    GbrShape round = Template('O', {0.5, 0.5});
    ASSERT_EQ(round.members[0].loops[0].edges.size(), 1u);
    EXPECT_TRUE(round.members[0].loops[0].edges[0].full);

    GbrShape wide = Template('O', {0.3, 0.1});
    const auto& w = wide.members[0].loops[0].edges;
    ASSERT_EQ(w.size(), 4u);
    ExpectPoint(w[0].a, -0.1, -0.05);
    ExpectPoint(w[0].b, 0.1, -0.05);
    EXPECT_TRUE(w[1].arc);
    ExpectPoint(w[1].c, 0.1, 0.0);
    EXPECT_NEAR(w[1].start, 270.0, kTol);
    EXPECT_NEAR(w[1].end, 90.0, kTol);

    GbrShape tall = Template('O', {0.1, 0.3});
    const auto& t = tall.members[0].loops[0].edges;
    ExpectPoint(t[0].a, 0.05, -0.1);
    ExpectPoint(t[1].c, 0.0, 0.1);
    EXPECT_NEAR(t[1].start, 0.0, kTol);
    EXPECT_NEAR(t[1].end, 180.0, kTol);
}

// ---- macros -------------------------------------------------------------------

GbrShape Macro(const std::string& body, std::vector<double> params, bool hasParams = true,
               bool inch = false) {
    GbrMacroContext ctx;
    ctx.inch = inch;
    ctx.hasParams = hasParams;
    int previous = 1;
    ctx.previousExposure = &previous;
    GbrShape s;
    GbrBuildMacro(body, params, ctx, &s);
    return s;
}

TEST(MacroField, Forms) {
    const std::vector<double> p = {2.0, 3.0};
    struct Case {
        const char* field;
        double value;
    } cases[] = {
        {"1.5", 1.5},   {"-.5", -0.5},   {"$1", 2.0},      {"2x$2", 6.0},
        {"0-$1", -2.0}, {"-$2", -3.0},   {"$1+$2x2", 8.0}, {"($1+$2)/2", 2.5},
        {"$1X$2", 6.0}, {"$3", 0.0},     {"$0", 0.0},      {"1/0", 0.0},
        {"", 0.0},      {"1.5abc", 1.5}, {"abc", 0.0},     {"((((1))))", 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GbrEvalField(c.field, p), c.value, kTol) << c.field;
    // Deep nesting is refused, not recursed into.
    EXPECT_EQ(GbrEvalField(std::string(100000, '(') + "1", p), 0.0);
}

TEST(MacroParameters, FromTheDefinition) {
    std::vector<double> v;
    EXPECT_TRUE(GbrMacroParameters("12THERMAL,0.5X-0.25X3", &v));
    EXPECT_EQ(v, (std::vector<double>{0.5, -0.25, 3.0}));
    EXPECT_FALSE(GbrMacroParameters("12THERMAL", &v));
    EXPECT_TRUE(v.empty());
}

TEST(Macro, ExposureGivesClearMembers) {
    GbrShape s = Macro("1,1,1,0,0*1,0,0.5,0,0*1,2,0.2,0,0*1,2,0.1,0,0*", {});
    ASSERT_EQ(s.members.size(), 4u);
    EXPECT_FALSE(s.members[0].clear);
    EXPECT_TRUE(s.members[1].clear);
    EXPECT_FALSE(s.members[2].clear); // opposite of an exposure 0
    EXPECT_TRUE(s.members[3].clear);  // opposite of an exposure 2
}

TEST(Macro, PrimitivesWithParametersNeedValues) {
    // A definition without values skips the statements that use them.
    GbrShape s = Macro("1,1,$1,0,0*21,1,1,2,0,0*", {}, false);
    ASSERT_EQ(s.members.size(), 1u);
    GbrShape none;
    GbrMacroContext ctx;
    EXPECT_FALSE(GbrBuildMacro("1,1,$1,0,0*", {}, ctx, &none));
    EXPECT_FALSE(GbrBuildMacro("0 just a comment*", {}, ctx, &none));
}

TEST(Macro, AssignmentsGiveVariablesInOrder) {
    struct Case {
        const char* body;
        std::vector<double> params;
        double diameter; // of the circle the body ends with
    } cases[] = {
        {"$2=$1x2*1,1,$2,0,0*", {0.5}, 1.0},
        // Each assignment sees the variables as they stand.
        {"$2=$1*$2=$2+1*1,1,$2,0,0*", {0.5}, 1.5},
        // A statement before the assignment reads the value before it.
        {"$2=0.25*1,1,$2,0,0*$2=4*", {0.5, 3.0}, 0.25},
        {"$5=$1/2-0.05*1,1,$5,0,0*", {0.5}, 0.2},
        // A definition without values uses what the macro assigns.
        {"$1=0.4*1,1,$1x2,0,0*", {}, 0.8},
    };
    for (const Case& c : cases) {
        GbrShape s = Macro(c.body, c.params, !c.params.empty());
        ASSERT_EQ(s.members.size(), 1u) << c.body;
        EXPECT_NEAR(s.members[0].loops[0].edges[0].r, c.diameter / 2, kTol) << c.body;
    }
    GbrShape none;
    GbrMacroContext ctx;
    // Without values, what names a variable never assigned is skipped.
    EXPECT_FALSE(GbrBuildMacro("$1=$2*1,1,$1,0,0*", {}, ctx, &none));
}

// A rounded rectangle as board programs write it: the corner circles sit
// inside the pad, where the two centre lines leave the corners open.
TEST(Macro, RoundedRectangleOfAssignments) {
    GbrShape s = Macro("0Roundedrectangle*$4=$1/2-$3*$5=$2/2-$3*$6=$3x2*21,1,$1,$2-$6,0,0,0*"
                       "21,1,$1-$6,$2,0,0,0*1,1,$6,$4,$5*1,1,$6,-$4,$5*1,1,$6,-$4,-$5*"
                       "1,1,$6,$4,-$5*",
                       {0.8, 0.5, 0.15});
    ASSERT_EQ(s.members.size(), 6u);
    std::vector<GbrPoint> wide = Corners(s.members[0].loops[0]);
    ExpectPoint(wide[0], -0.4, -0.1);
    ExpectPoint(wide[2], 0.4, 0.1);
    std::vector<GbrPoint> tall = Corners(s.members[1].loops[0]);
    ExpectPoint(tall[0], -0.25, -0.25);
    ExpectPoint(tall[2], 0.25, 0.25);
    const double x[] = {0.25, -0.25, -0.25, 0.25}, y[] = {0.1, 0.1, -0.1, -0.1};
    for (int i = 0; i < 4; ++i) {
        const GbrEdge& corner = s.members[2 + i].loops[0].edges[0];
        EXPECT_NEAR(corner.r, 0.15, kTol);
        ExpectPoint(corner.c, x[i], y[i]);
    }
}

TEST(Macro, CircleAndCentreLine) {
    GbrShape s = Macro("1,1,$1,$2,$3*21,1,2,1,3,4,90*", {1.0, 5.0, 6.0}, true, true);
    ASSERT_EQ(s.members.size(), 2u);
    const GbrEdge& circle = s.members[0].loops[0].edges[0];
    EXPECT_NEAR(circle.r, 12.7, kTol);
    ExpectPoint(circle.c, 127.0, 152.4);
    // 2 by 1 about (3, 4) inches, turned by 90 degrees about the macro's
    // origin: its centre goes to (-4, 3) inches.
    std::vector<GbrPoint> c = Corners(s.members[1].loops[0]);
    ExpectPoint(c[0], -101.6 + 12.7, 76.2 - 25.4);
    ExpectPoint(c[2], -101.6 - 12.7, 76.2 + 25.4);
}

TEST(Macro, VectorLineWidthLiesAcross) {
    GbrShape s = Macro("20,1,0.2,0,0,1,1,0*", {});
    std::vector<GbrPoint> c = Corners(s.members[0].loops[0]);
    ASSERT_EQ(c.size(), 4u);
    const double d = 0.1 / std::numbers::sqrt2;
    ExpectPoint(c[0], d, -d);
    ExpectPoint(c[1], 1 + d, 1 - d);
}

TEST(Macro, LowerLeftLineAndOutline) {
    GbrShape s = Macro("22,1,2,1,5,5,0*4,1,3,0,0,1,0,1,1,0,0,0*", {});
    ASSERT_EQ(s.members.size(), 2u);
    ExpectPoint(Corners(s.members[0].loops[0])[2], 7.0, 6.0);
    // The closing point that repeats the first adds no edge.
    EXPECT_EQ(s.members[1].loops[0].edges.size(), 3u);
    // Too few values: nothing.
    EXPECT_TRUE(Macro("4,1,3,0,0,1,0*", {}).members.empty());
}

TEST(Macro, PolygonAboutItsCentre) {
    // Four vertices on a circle of diameter 2 about (1, 2), the first on the
    // circle's right; then all turned by 45 degrees about the origin.
    GbrShape s = Macro("5,1,4,1,2,2,45*", {});
    ASSERT_EQ(s.members.size(), 1u);
    const double r = std::numbers::sqrt2;
    ExpectPoint(Corners(s.members[0].loops[0])[0], 0.0, 2 * r);
    ExpectPoint(Corners(s.members[0].loops[0])[2], -r, r);
    EXPECT_TRUE(Macro("5,1,11,0,0,1*", {}).members.empty());
}

// Every point of a shape's members, in order: loop edges' ends and centres,
// ring centres, stroke ends.
std::vector<GbrPoint> Points(const GbrShape& s) {
    std::vector<GbrPoint> out;
    for (const GbrMember& m : s.members) {
        out.push_back(m.c);
        out.push_back(m.a);
        out.push_back(m.b);
        for (const GbrLoop& l : m.loops)
            for (const GbrEdge& e : l.edges) {
                out.push_back(e.arc ? e.c : e.a);
                out.push_back(e.arc ? e.c : e.b);
            }
    }
    return out;
}

// A rotation turns every primitive about the macro's origin, where the
// aperture is flashed, whatever point the primitive is placed by: at 180
// degrees each point of a primitive placed off the origin goes to the far
// side of it.
TEST(Macro, RotationTurnsAboutTheOrigin) {
    struct Case {
        const char* name;
        const char* body; // "%s" stands for the rotation
    } cases[] = {
        {"circle", "1,1,0.1,0.3,0.05,%s*"},
        {"vector line", "20,1,0.04,0.1,0.0,0.3,0.02,%s*"},
        {"vector line 2", "2,1,0.04,0.1,0.0,0.3,0.02,%s*"},
        {"centre line", "21,1,0.2,0.04,0.2,0.01,%s*"},
        {"lower-left line", "22,1,0.2,0.04,0.1,0.01,%s*"},
        {"outline", "4,1,4,0.1,-0.02,0.3,-0.02,0.3,0.02,0.1,0.02,0.1,-0.02,%s*"},
        {"polygon", "5,1,6,0.3,0.1,0.1,%s*"},
        {"moire", "6,0.3,0.1,0.1,0.01,0.01,2,0.005,0.15,%s*"},
        {"thermal", "7,0.3,0.1,0.1,0.06,0.01,%s*"},
    };
    for (const Case& c : cases) {
        char plain[200], turned[200];
        std::snprintf(plain, sizeof plain, c.body, "0");
        std::snprintf(turned, sizeof turned, c.body, "180");
        const std::vector<GbrPoint> p = Points(Macro(plain, {})), q = Points(Macro(turned, {}));
        ASSERT_FALSE(p.empty()) << c.name;
        ASSERT_EQ(p.size(), q.size()) << c.name;
        for (size_t i = 0; i < p.size(); ++i)
            ExpectPoint(q[i], -p[i].x, -p[i].y, 1e-12);
        // Off the origin, so the rule is seen: the primitive's own points
        // do not all stay where they were.
        double moved = 0.0;
        for (size_t i = 0; i < p.size(); ++i)
            moved = std::max(moved, std::hypot(q[i].x - p[i].x, q[i].y - p[i].y));
        EXPECT_GT(moved, 0.1) << c.name;
    }
}

TEST(Macro, MoireRings) {
    GbrShape s = Macro("6,0,0,10,1,1,3,0.2,12,0*", {});
    ASSERT_EQ(s.members.size(), 5u);
    const double radii[] = {4.5, 2.5, 0.5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.members[i].kind, GbrMember::Ring);
        EXPECT_NEAR(s.members[i].r, radii[i], kTol);
        EXPECT_NEAR(s.members[i].width, 1.0, kTol);
    }
    EXPECT_EQ(s.members[3].kind, GbrMember::Stroke);
    ExpectPoint(s.members[3].a, -6.0, 0.0);
    EXPECT_NEAR(s.members[4].width, 0.2, kTol);
    // A hostile ring count stops where the rings run out.
    GbrShape many = Macro("6,0,0,10,1,1,2000000000,0.2,12,0*", {});
    EXPECT_EQ(many.members.size(), 3u + 2u);
}

TEST(Macro, ThermalQuarters) {
    // Outer radius 1, inner 0.5, gap 0.2, turned by 30 degrees.
    GbrShape s = Macro("7,0,0,2,1,0.2,30*", {});
    ASSERT_EQ(s.members.size(), 4u);
    for (const GbrMember& m : s.members) {
        const auto& e = m.loops[0].edges;
        ASSERT_EQ(e.size(), 4u);
        EXPECT_TRUE(e[1].arc && e[3].arc);
        EXPECT_NEAR(e[1].r, 1.0, kTol);
        EXPECT_NEAR(e[3].r, 0.5, kTol);
        // The straight edges run along the gap: 0.1 from a turned axis.
        for (const GbrEdge* line : {&e[0], &e[2]}) {
            GbrPoint u = GbrRotate(line->a, -30.0, GbrPoint());
            GbrPoint v = GbrRotate(line->b, -30.0, GbrPoint());
            const double off = std::fabs(u.y - v.y) < 1e-9 ? std::fabs(u.y) : std::fabs(u.x);
            EXPECT_NEAR(off, 0.1, 1e-9);
            // From the inner circle to the outer one, or back.
            const double ru = std::hypot(u.x, u.y), rv = std::hypot(v.x, v.y);
            EXPECT_NEAR(std::min(ru, rv), 0.5, 1e-9);
            EXPECT_NEAR(std::max(ru, rv), 1.0, 1e-9);
        }
    }
    // A gap wider than the inner circle: the quarters meet the cross's corner.
    GbrShape wide = Macro("7,0,0,2,0.2,0.4,0*", {});
    ASSERT_EQ(wide.members.size(), 4u);
    EXPECT_EQ(wide.members[0].loops[0].edges.size(), 3u);
    ExpectPoint(wide.members[0].loops[0].edges[0].a, 0.2, 0.2);
    // A gap that leaves no ring: nothing.
    EXPECT_TRUE(Macro("7,0,0,2,1,1.5,0*", {}).members.empty());
}

} // namespace

// The dimension arc of angular and arc-length dimensions: where the text
// lies along the arc decides the arc pieces and whether the arrowheads sit
// inside or outside; the extension lines follow the measured sides.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnSystem.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

PnGePoint Polar(double r, double deg) {
    return P(r * std::cos(deg * kDeg), r * std::sin(deg * kDeg));
}

double Norm(double a) {
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

double AngleDiff(double a, double b) {
    const double d = std::fmod(std::fabs(Norm(a) - Norm(b)), 360.0);
    return std::min(d, 360.0 - d);
}

// A text box standing along the arc: centred at angle deg and radius rho,
// w along the arc, h across it.
struct Box {
    PnGePoint c[4];
    Box(double deg, double rho, double w, double h) {
        const PnGeVector t(-std::sin(deg * kDeg), std::cos(deg * kDeg), 0);
        const PnGeVector n(std::cos(deg * kDeg), std::sin(deg * kDeg), 0);
        const PnGePoint m = Polar(rho, deg);
        c[0] = m - t * (w / 2) - n * (h / 2);
        c[1] = m + t * (w / 2) - n * (h / 2);
        c[2] = m + t * (w / 2) + n * (h / 2);
        c[3] = m - t * (w / 2) + n * (h / 2);
    }
};

struct Geometry {
    PnGeLine lines[20];
    PnGeArc arcs[20];
    int nl = 0, na = 0;
    PnPtrList curves;
    short f1 = 0, f2 = 0;
    PnGeMatrix m1, m2;
    short e1 = -1, e2 = -1;
    _ARROW arrow;
    ~Geometry() {
        for (POSITION p = curves.GetHeadPosition(); p;)
            delete static_cast<PnGeEntity*>(curves.GetNext(p));
    }
};

TEST(DimAngularGeom, ArcArrowStates) {
    // The arc from 0 to 60 degrees at radius 10 (length 10.47); the extent
    // of each text along it is measured here from its corners.
    const double s = 0.0, e = 60.0, R1 = 10.0, W = 60.0;
    const struct {
        const char* what;
        double deg, rho, w, h, A;
        int state;
        // Arc pieces by their ends: s, e, s-, e+ (past the ends by the
        // stub), lo and hi (the text's extent).
        const char* arc1;
        const char* arc2;
        int heads;
    } cases[] = {
        {"beside, room", 30, 12.5, 3, 2, 1, 1, "s e", "", 2},
        {"beside, no room", 30, 12.5, 3, 2, 4, 3, "s- e+", "", 2},
        {"on the arc, room both sides", 30, 10, 3, 2, 1, 2, "s lo", "hi e", 2},
        {"on the arc near its start", 8, 10, 3, 2, 1, 6, "hi e+", "", 1},
        {"on the arc near its end", 54, 10, 3, 2, 1, 8, "s lo", "", 0},
        {"on the arc, no room", 30, 10, 3, 2, 4, 4, "s- lo", "hi e+", 2},
        {"beside, past the end", 75, 12.5, 3, 2, 1, 3, "s- hi", "", 2},
        {"beside, before the start", -15, 12.5, 3, 2, 1, 3, "lo e+", "", 2},
        {"on the circle past the end", 75, 10, 3, 2, 1, 5, "s- lo", "", 1},
        {"over the whole arc", 30, 10, 12, 6, 1, 0, "s lo", "", 0},
    };
    // The same placements scaled up: the states stay (the widening of a
    // crossed text by one drawing unit shrinks with the scale).
    for (const double scale : {1.0, 1e4})
        for (const auto& tc : cases) {
            const double R = scale * R1;
            const Box box(tc.deg, tc.rho * scale, tc.w * scale, tc.h * scale);
            const double A = tc.A * scale;
            const double h = 2.0 * std::asin(A / (2.0 * R)) / kDeg;
            const double stub = h * (gp ? gp->m_dArrowStubFactor : 1.0);
            // The text's extent as fractions of the sweep, widened by one unit
            // of arc length when the circle runs through the box.
            double lo = 1e9, hi = -1e9;
            bool crossing = false;
            for (const PnGePoint& c : box.c) {
                double a = std::atan2(c.y, c.x) / kDeg - s;
                if (a > 180.0 + W / 2)
                    a -= 360.0;
                lo = std::min(lo, a / W);
                hi = std::max(hi, a / W);
                crossing =
                    crossing ||
                    (std::hypot(c.x, c.y) - R) * (std::hypot(box.c[0].x, box.c[0].y) - R) < 0;
            }
            if (crossing) {
                lo -= (1.0 / R) / kDeg / W;
                hi += (1.0 / R) / kDeg / W;
            }
            const auto end = [&](const std::string& n) {
                if (n == "s")
                    return s;
                if (n == "e")
                    return e;
                if (n == "s-")
                    return s - stub;
                if (n == "e+")
                    return e + stub;
                return s + (n == "lo" ? lo : hi) * W;
            };
            const auto expectArc = [&](const PnGeArc& got, const std::string& spec) {
                const auto sp = spec.find(' ');
                EXPECT_LT(AngleDiff(got.StartAngle(), end(spec.substr(0, sp))), 1e-9) << tc.what;
                EXPECT_LT(AngleDiff(got.EndAngle(), end(spec.substr(sp + 1))), 1e-9) << tc.what;
            };
            Geometry g;
            g.arrow.type1 = g.arrow.type2 = 1;
            g.arrow.size = A;
            GfEnqAngleArrow(P(0, 0), s, e, R, &g.arrow, const_cast<PnGePoint*>(box.c), &g.nl, &g.na,
                            g.lines, g.arcs, g.curves, g.f1, g.f2, g.m1, g.m2, 0);
            EXPECT_EQ(gpDimVar->ArcArrowState, tc.state) << tc.what;
            expectArc(gpDimVar->DimArc1, tc.arc1);
            if (*tc.arc2)
                expectArc(gpDimVar->DimArc2, tc.arc2);
            const int drawn = tc.state >= 1 && tc.state <= 6 ? (*tc.arc2 ? 2 : 1) : 0;
            EXPECT_EQ(g.na, drawn) << tc.what;
            // Open heads: two lines each.
            EXPECT_EQ(g.nl, 2 * tc.heads) << tc.what;
            for (int i = 0; i < g.na; ++i)
                EXPECT_EQ(g.arcs[i].ArcType(), kPeArc);
            EXPECT_TRUE(gpDimVar->ArrowPt1.IsEqualTo(Polar(R, s), 1e-9 * scale));
            EXPECT_TRUE(gpDimVar->ArrowPt2.IsEqualTo(Polar(R, e), 1e-9 * scale));
        }
}

TEST(DimAngularGeom, InsideArrowsPointOutwardOntoTheEnds) {
    Geometry g;
    g.arrow.type1 = g.arrow.type2 = 1;
    g.arrow.size = 1;
    const Box box(30, 12.5, 3, 2);
    GfEnqAngleArrow(P(0, 0), 0, 60, 10, &g.arrow, const_cast<PnGePoint*>(box.c), &g.nl, &g.na,
                    g.lines, g.arcs, g.curves, g.f1, g.f2, g.m1, g.m2, 0);
    ASSERT_EQ(g.nl, 4);
    // Every head line starts at its tip.
    EXPECT_TRUE(g.lines[0].StartPt().IsEqualTo(Polar(10, 0), 1e-9));
    EXPECT_TRUE(g.lines[2].StartPt().IsEqualTo(Polar(10, 60), 1e-9));
    // The first head's barbs lie on the arc's side past the start.
    EXPECT_GT(g.lines[0].EndPt().y, 0.0);
}

TEST(DimAngularGeom, ArrowWiderThanTheArcDrawsNothing) {
    Geometry g;
    g.arrow.size = 25;
    gpDimVar->ArcArrowState = 77;
    const Box box(30, 12.5, 3, 2);
    GfEnqAngleArrow(P(0, 0), 0, 60, 10, &g.arrow, const_cast<PnGePoint*>(box.c), &g.nl, &g.na,
                    g.lines, g.arcs, g.curves, g.f1, g.f2, g.m1, g.m2, 0);
    EXPECT_EQ(g.na, 0);
    EXPECT_EQ(gpDimVar->ArcArrowState, 77);
}

TEST(DimAngularGeom, ExtensionLinesOfTheSides) {
    // Vertex at the origin, the dimension arc at radius 10, offset 1 and
    // extension 2; side 0 along +x, side 1 along +y.
    _D_A_ATTR attr;
    attr.ExOffset = 1;
    attr.ExExtension = 2;
    const struct {
        const char* what;
        PnGePoint f0, s0;
        bool has;
        PnGePoint a, b;
    } cases[] = {
        {"side short of the arc", P(2, 0), P(6, 0), true, P(7, 0), P(12, 0)},
        {"side beyond the arc", P(14, 0), P(20, 0), true, P(8, 0), P(13, 0)},
        {"arc on the side", P(5, 0), P(15, 0), false, {}, {}},
        {"side drawn towards the vertex", P(6, 0), P(2, 0), true, P(1, 0), P(-12, 0)},
        {"vertex within the side", P(-3, 0), P(4, 0), true, P(5, 0), P(12, 0)},
    };
    for (const auto& tc : cases) {
        Geometry g;
        g.arrow.size = 1;
        PnGePoint first[2] = {tc.f0, P(0, 2)};
        PnGePoint second[2] = {tc.s0, P(0, 6)};
        const Box box(45, 13, 3, 2);
        GfEnqAngularDim(P(0, 0), first, second, P(0, 10), &g.arrow, &attr,
                        const_cast<PnGePoint*>(box.c), &g.nl, &g.na, g.lines, g.arcs, g.curves,
                        g.f1, g.f2, g.m1, g.m2, 0, g.e1, g.e2, 1, 1);
        ASSERT_GE(g.nl, tc.has ? 2 : 1) << tc.what;
        EXPECT_EQ(gpDimVar->ExtLineCount, tc.has ? 2 : 1) << tc.what;
        if (tc.has) {
            ASSERT_EQ(g.e1, 0) << tc.what;
            EXPECT_TRUE(g.lines[0].StartPt().IsEqualTo(tc.a, 1e-9)) << tc.what;
            EXPECT_TRUE(g.lines[0].EndPt().IsEqualTo(tc.b, 1e-9)) << tc.what;
            EXPECT_EQ(g.e2, 1);
        } else {
            EXPECT_EQ(g.e1, -1) << tc.what;
            EXPECT_EQ(g.e2, 0);
        }
    }
}

TEST(DimAngularGeom, SidesAlongTheAxesSweepAQuarter) {
    _D_A_ATTR attr;
    Geometry g;
    g.arrow.size = 1;
    PnGePoint first[2] = {P(1, 0), P(0, 1)};
    PnGePoint second[2] = {P(5, 0), P(0, 5)};
    const Box box(45, 13, 3, 2);
    GfEnqAngularDim(P(0, 0), first, second, P(7, 7), &g.arrow, &attr, const_cast<PnGePoint*>(box.c),
                    &g.nl, &g.na, g.lines, g.arcs, g.curves, g.f1, g.f2, g.m1, g.m2, 0, g.e1, g.e2,
                    0, 0);
    // +x reads 360, not 0; the arc from there to 90 at radius |CP|.
    double a = 0;
    GfDimVectorAngle(PnGeVector(1, 0, 0), &a);
    EXPECT_DOUBLE_EQ(a, 360.0);
    EXPECT_EQ(gpDimVar->ArcArrowState, 1);
    EXPECT_NEAR(AngleDiff(gpDimVar->DimArc1.StartAngle(), 0), 0, 1e-9);
    EXPECT_NEAR(gpDimVar->DimArc1.EndAngle(), 90, 1e-9);
    EXPECT_NEAR(gpDimVar->DimArc1.Radius(), std::sqrt(98.0), 1e-9);
    EXPECT_EQ(g.e1, -1);
}

TEST(DimAngularGeom, ArcLengthExtensionLines) {
    _D_A_L_ATTR attr;
    attr.ExOffset = 1;
    attr.ExExtension = 2;
    for (const double d : {13.0, 7.0}) {
        Geometry g;
        g.arrow.size = 1;
        const Box box(30, d + 2.5, 3, 2);
        ASSERT_EQ(GfEnqArcDim(P(0, 0), 0, 60, 10, Polar(d, 30), &g.arrow, &attr,
                              const_cast<PnGePoint*>(box.c), &g.nl, &g.na, g.lines, g.arcs,
                              g.curves, g.f1, g.f2, g.m1, g.m2, 0, g.e1, g.e2, 1, 1),
                  1);
        ASSERT_EQ(g.e1, 0);
        ASSERT_EQ(g.e2, 1);
        // Outward from the arc for a pick point outside it, inward inside.
        const double sign = d > 10 ? 1 : -1;
        EXPECT_TRUE(g.lines[0].StartPt().IsEqualTo(Polar(10 + sign, 0), 1e-9)) << d;
        EXPECT_TRUE(g.lines[0].EndPt().IsEqualTo(Polar(10 + sign * 5, 0), 1e-9)) << d;
        EXPECT_TRUE(g.lines[1].EndPt().IsEqualTo(Polar(10 + sign * 5, 60), 1e-9)) << d;
        EXPECT_NEAR(gpDimVar->DimArc1.Radius(), d, 1e-12);
    }
    Geometry g;
    const Box box(30, 12, 3, 2);
    EXPECT_EQ(GfEnqArcDim(P(0, 0), 0, 60, 10, P(0, 0.0005), &g.arrow, &attr,
                          const_cast<PnGePoint*>(box.c), &g.nl, &g.na, g.lines, g.arcs, g.curves,
                          g.f1, g.f2, g.m1, g.m2, 0, g.e1, g.e2, 1, 1),
              0);
    EXPECT_EQ(g.nl, 0);
}

TEST(DimAngularGeom, HelpersOfTheArc) {
    // The bisector point keeps the distance of R.
    const PnGePoint m = GfAngularMidPoint(P(1, 1), P(5, 1), P(1, 9), P(1, 4));
    EXPECT_NEAR(m.x, 1 + 3 * std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(m.y, 1 + 3 * std::sqrt(0.5), 1e-12);
    double ratio = 0;
    GfGetPropertyOfCursorArc(P(0, 0), P(10, 0), 0, 90, Polar(3, 45), &ratio);
    EXPECT_NEAR(ratio, 0.5, 1e-12);
    EXPECT_EQ(GfAngGfStatusOfLocate(2, 1, 0), -1);
    EXPECT_EQ(GfAngGfStatusOfLocate(-1, 1, 0), 1);
    EXPECT_EQ(GfAngGfStatusOfLocate(0.5, 1, 0), 0);
    double a = 0, b = 0, c = 0;
    GfFindCoefLine(P(1, 2), P(3, 5), &a, &b, &c);
    EXPECT_DOUBLE_EQ(a * 1 + b * 2 + c, 0);
    EXPECT_DOUBLE_EQ(a * 3 + b * 5 + c, 0);
}

TEST(DimAngularGeom, MeetingPointOfTwoLines) {
    PnGeLine l1(P(0, 0), P(4, 4)), l2(P(0, 4), P(4, 0));
    PnGePoint p = P(9, 9);
    ASSERT_EQ(GfPoint_of_TwoLines(&l1, &l2, &p), 1);
    EXPECT_NEAR(p.x, 2, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);
    // Parallel: only a shared end meets.
    PnGeLine a(P(0, 0), P(4, 0)), b(P(4, 0), P(9, 0)), c(P(0, 1), P(4, 1));
    ASSERT_EQ(GfPoint_of_TwoLines(&a, &b, &p), 1);
    EXPECT_TRUE(p.IsEqualTo(P(4, 0), 1e-12));
    p = P(9, 9);
    EXPECT_EQ(GfPoint_of_TwoLines(&a, &c, &p), 0);
    EXPECT_TRUE(p.IsEqualTo(P(9, 9), 1e-12));
}

} // namespace

#include "GeTestUtil.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeTol.h"

namespace {

const double kNan = std::nan("");
const double kR2 = std::sqrt(2.0), kR3 = std::sqrt(3.0);

PnGePoint Pt(double x, double y) {
    return {x, y, 0.0};
}

// A constraint the built circle must meet exactly.
struct Constraint {
    enum Kind { kThrough, kTouchLine, kTouchCircle } kind;
    PnGePoint a, b; // the point; the line's two points; the circle's centre
    double r = 0.0; // the circle's radius
};

Constraint Through(PnGePoint p) {
    return {Constraint::kThrough, p, p};
}
Constraint TouchLine(PnGePoint a, PnGePoint b) {
    return {Constraint::kTouchLine, a, b};
}
Constraint TouchCircle(PnGePoint c, double r) {
    return {Constraint::kTouchCircle, c, c, r};
}

// The residual of a constraint on the circle (centre c, radius r), scaled
// to the drawing: distances equal to the radius, touching from either side.
double Residual(const Constraint& k, const PnGePoint& c, double r, double s) {
    const PnGePoint a = k.a * s, b = k.b * s;
    switch (k.kind) {
    case Constraint::kThrough:
        return std::fabs(c.DistanceToIn2D(a) - r);
    case Constraint::kTouchLine: {
        const PnGeVector d = b - a;
        return std::fabs(std::fabs(d * (c - a)) / d.Length() - r);
    }
    default: {
        const double dc = c.DistanceToIn2D(a), R = k.r * s;
        return std::min(std::fabs(dc - (R + r)), std::fabs(dc - std::fabs(R - r)));
    }
    }
}

struct Case {
    std::string name;
    // Builds at a scale; the result of the construction.
    std::function<short(PnGeArc&, double)> build;
    bool ok;
    PnGePoint centre; // expected at scale 1 when known (radius > 0)
    double radius;    // 0: only the constraints are checked
    std::vector<Constraint> constraints;
};

PnGeLine Line(PnGePoint a, PnGePoint b, double s) {
    return PnGeLine(a * s, b * s, kPeSegment);
}
PnGeArc Circle(PnGePoint c, double r, double s) {
    return PnGeArc(c * s, r * s, kPeCircle);
}

void RunTable(const std::vector<Case>& cases) {
    for (double s : {1e-3, 1.0, 1e3}) {
        for (const Case& k : cases) {
            PnGeArc a(Pt(-7, -7) * s, 0.5 * s, kPeCircle);
            const short r = k.build(a, s);
            const std::string where = k.name + " at scale " + std::to_string(s);
            EXPECT_EQ(r, k.ok ? 1 : 0) << where;
            if (r != 1 || !k.ok) {
                EXPECT_PT_NEAR(a.CenterPt(), Pt(-7, -7) * s, 0.0) << where;
                continue;
            }
            EXPECT_EQ(a.ArcType(), kPeCircle) << where;
            EXPECT_EQ(a.StartAngle(), 0.0);
            EXPECT_EQ(a.EndAngle(), 360.0);
            EXPECT_GT(a.Radius(), 0.0) << where;
            if (k.radius > 0.0) {
                EXPECT_PT_NEAR(a.CenterPt(), k.centre * s, 1e-9 * s) << where;
                EXPECT_NEAR(a.Radius(), k.radius * s, 1e-9 * s) << where;
            }
            for (const Constraint& c : k.constraints)
                EXPECT_LT(Residual(c, a.CenterPt(), a.Radius(), s), 1e-9 * s) << where;
        }
    }
}

} // namespace

TEST(CircleConstruction, PointsRadiusAndCentre) {
    const PnGePoint o = Pt(0, 0), x = Pt(1, 0);
    std::vector<Case> cases = {
        {"three points",
         [](PnGeArc& a, double s) {
             return a.Point3Circle(Pt(0, 0) * s, Pt(4, 0) * s, Pt(0, 3) * s);
         },
         true,
         Pt(2, 1.5),
         2.5,
         {Through(Pt(0, 0)), Through(Pt(4, 0)), Through(Pt(0, 3))}},
        {"three points, two coincide",
         [](PnGeArc& a, double s) {
             return a.Point3Circle(Pt(0, 0) * s, Pt(0, 0) * s, Pt(2, 0) * s);
         },
         true,
         Pt(1, 0),
         1.0,
         {}},
        {"three collinear points",
         [](PnGeArc& a, double s) {
             return a.Point3Circle(Pt(0, 0) * s, Pt(1, 1) * s, Pt(3, 3) * s);
         },
         false,
         {},
         0,
         {}},
        {"two points and radius",
         [](PnGeArc& a, double s) {
             return a.Pts2RCircle(Pt(0, 0) * s, Pt(2, 0) * s, 1.0 * s, Pt(7, -3) * s);
         },
         true,
         Pt(1, 0),
         1.0,
         {}},
        {"two points and radius, pick above",
         [](PnGeArc& a, double s) {
             return a.Pts2RCircle(Pt(0, 0) * s, Pt(2, 0) * s, 2.0 * s, Pt(1, 5) * s);
         },
         true,
         Pt(1, kR3),
         2.0,
         {}},
        {"two points and radius, pick below",
         [](PnGeArc& a, double s) {
             return a.Pts2RCircle(Pt(0, 0) * s, Pt(2, 0) * s, 2.0 * s, Pt(1, -5) * s);
         },
         true,
         Pt(1, -kR3),
         2.0,
         {}},
        {"radius too small",
         [](PnGeArc& a, double s) {
             return a.Pts2RCircle(Pt(0, 0) * s, Pt(2, 0) * s, 0.9 * s, Pt(1, 5) * s);
         },
         false,
         {},
         0,
         {}},
        {"two points and no radius",
         [](PnGeArc& a, double s) {
             return a.Pts2RCircle(Pt(0, 0) * s, Pt(2, 0) * s, kNan, Pt(1, 5) * s);
         },
         false,
         {},
         0,
         {}},
        {"point, radius, direction",
         [](PnGeArc& a, double s) { return a.PtRPtCircle(Pt(1, 1) * s, 2.0 * s, Pt(1, 10) * s); },
         true,
         Pt(1, 3),
         2.0,
         {}},
        {"zero radius",
         [](PnGeArc& a, double s) { return a.PtRPtCircle(Pt(1, 1) * s, 0.0, Pt(1, 10) * s); },
         false,
         {},
         0,
         {}},
        {"NaN point",
         [](PnGeArc& a, double s) { return a.PtRPtCircle(Pt(kNan, 1), 1.0 * s, Pt(1, 10) * s); },
         false,
         {},
         0,
         {}},
        {"centre and line",
         [](PnGeArc& a, double s) {
             return a.CpTanCircle(Pt(1, 3) * s, Line(Pt(-5, 0), Pt(5, 0), s), Pt(0, 0));
         },
         true,
         Pt(1, 3),
         3.0,
         {}},
        {"centre on the line",
         [](PnGeArc& a, double s) {
             return a.CpTanCircle(Pt(1, 0) * s, Line(Pt(-5, 0), Pt(5, 0), s), Pt(0, 0));
         },
         false,
         {},
         0,
         {}},
        {"centre and arc, near side",
         [&](PnGeArc& a, double s) { return a.CpTanCircle(Pt(5, 0) * s, Circle(o, 1, s), x * s); },
         true,
         Pt(5, 0),
         4.0,
         {}},
        {"centre and arc, far side",
         [&](PnGeArc& a, double s) {
             return a.CpTanCircle(Pt(5, 0) * s, Circle(o, 1, s), Pt(-1, 0) * s);
         },
         true,
         Pt(5, 0),
         6.0,
         {}},
        {"centre on the arc",
         [&](PnGeArc& a, double s) { return a.CpTanCircle(Pt(1, 0) * s, Circle(o, 1, s), x * s); },
         false,
         {},
         0,
         {}},
        {"centre and a point entity",
         [](PnGeArc& a, double s) { return a.CpTanCircle(Pt(1, 0) * s, PnGeEntity(), Pt(0, 0)); },
         false,
         {},
         0,
         {}},
    };
    RunTable(cases);
}

TEST(CircleConstruction, TwoPointsAndATangent) {
    const PnGePoint o = Pt(0, 0);
    const PnGePoint la = Pt(-5, 0), lb = Pt(5, 0);
    std::vector<Case> cases = {
        {"chord along the line",
         [&](PnGeArc& a, double s) {
             return a.Pts2TanCircle(Pt(-1, 2) * s, Pt(1, 2) * s, Line(la, lb, s), Pt(0, 0));
         },
         true,
         Pt(0, 1.25),
         1.25,
         {}},
        {"points on both sides",
         [&](PnGeArc& a, double s) {
             return a.Pts2TanCircle(Pt(-1, 2) * s, Pt(1, -2) * s, Line(la, lb, s), Pt(0, 0));
         },
         false,
         {},
         0,
         {}},
        {"point on the line",
         [&](PnGeArc& a, double s) {
             return a.Pts2TanCircle(Pt(-1, 0) * s, Pt(1, 2) * s, Line(la, lb, s), Pt(0, 0));
         },
         false,
         {},
         0,
         {}},
        {"chord across the line, pick right",
         [&](PnGeArc& a, double s) {
             return a.Pts2TanCircle(Pt(0, 1) * s, Pt(0, 3) * s, Line(la, lb, s), Pt(5, 0) * s);
         },
         true,
         Pt(kR3, 2),
         2.0,
         {}},
        {"chord across the line, pick left",
         [&](PnGeArc& a, double s) {
             return a.Pts2TanCircle(Pt(0, 1) * s, Pt(0, 3) * s, Line(la, lb, s), Pt(-5, 0) * s);
         },
         true,
         Pt(-kR3, 2),
         2.0,
         {}},
        // Slanted chord: the two solutions touch at -2 - 2*sqrt(2)... and the
        // pick keeps the one nearer.
        {"slanted chord, pick near",
         [&](PnGeArc& a, double s) {
             return a.Pts2TanCircle(Pt(1, 1) * s, Pt(2, 3) * s, Line(la, lb, s), Pt(3, 0) * s);
         },
         true,
         {},
         0,
         {Through(Pt(1, 1)), Through(Pt(2, 3)), TouchLine(la, lb)}},
        {"slanted chord, pick far",
         [&](PnGeArc& a, double s) {
             return a.Pts2TanCircle(Pt(1, 1) * s, Pt(2, 3) * s, Line(la, lb, s), Pt(-9, 0) * s);
         },
         true,
         {},
         0,
         {Through(Pt(1, 1)), Through(Pt(2, 3)), TouchLine(la, lb)}},
        {"two points and an outside arc",
         [&](PnGeArc& a, double s) {
             return a.Pts2TanCircle(Pt(3, -1) * s, Pt(3, 1) * s, Circle(o, 1, s), Pt(1, 0) * s);
         },
         true,
         {},
         0,
         {Through(Pt(3, -1)), Through(Pt(3, 1)), TouchCircle(o, 1)}},
        {"two points and an outside arc, far pick",
         [&](PnGeArc& a, double s) {
             return a.Pts2TanCircle(Pt(3, -1) * s, Pt(3, 1) * s, Circle(o, 1, s), Pt(-1, 0) * s);
         },
         true,
         {},
         0,
         {Through(Pt(3, -1)), Through(Pt(3, 1)), TouchCircle(o, 1)}},
        {"two points inside an arc",
         [&](PnGeArc& a, double s) {
             return a.Pts2TanCircle(Pt(0.5, 0) * s, Pt(0, 0.5) * s, Circle(o, 2, s), Pt(2, 2) * s);
         },
         true,
         {},
         0,
         {Through(Pt(0.5, 0)), Through(Pt(0, 0.5)), TouchCircle(o, 2)}},
        {"one point on each side of an arc",
         [&](PnGeArc& a, double s) {
             return a.Pts2TanCircle(Pt(0.5, 0) * s, Pt(3, 0) * s, Circle(o, 1, s), Pt(2, 2) * s);
         },
         false,
         {},
         0,
         {}},
    };
    RunTable(cases);
    // The pick chooses between the two circles.
    PnGeArc near, far;
    const PnGeLine l(la, lb);
    ASSERT_EQ(near.Pts2TanCircle(Pt(1, 1), Pt(2, 3), l, Pt(3, 0)), 1);
    ASSERT_EQ(far.Pts2TanCircle(Pt(1, 1), Pt(2, 3), l, Pt(-9, 0)), 1);
    EXPECT_GT(near.CenterPt().DistanceToIn2D(far.CenterPt()), 1.0);
    EXPECT_LT(std::fabs(near.CenterPt().x - 3), std::fabs(far.CenterPt().x - 3));
    PnGeArc n2, f2;
    ASSERT_EQ(n2.Pts2TanCircle(Pt(3, -1), Pt(3, 1), PnGeArc(), Pt(1, 0)), 1);
    ASSERT_EQ(f2.Pts2TanCircle(Pt(3, -1), Pt(3, 1), PnGeArc(), Pt(-1, 0)), 1);
    EXPECT_LT(n2.Radius(), f2.Radius());
}

TEST(CircleConstruction, RadiusAndTangents) {
    const PnGePoint o = Pt(0, 0);
    std::vector<Case> cases = {
        {"point, radius, line",
         [](PnGeArc& a, double s) {
             return a.PtRTanCircle1(Pt(0, 1.5) * s, 1.0 * s, Line(Pt(-5, 0), Pt(5, 0), s),
                                    Pt(1, 0) * s);
         },
         true,
         Pt(std::sqrt(0.75), 1),
         1.0,
         {}},
        {"point, radius, line, pick left",
         [](PnGeArc& a, double s) {
             return a.PtRTanCircle1(Pt(0, 1.5) * s, 1.0 * s, Line(Pt(-5, 0), Pt(5, 0), s),
                                    Pt(-1, 0) * s);
         },
         true,
         Pt(-std::sqrt(0.75), 1),
         1.0,
         {}},
        {"point too far from the line",
         [](PnGeArc& a, double s) {
             return a.PtRTanCircle1(Pt(0, 5) * s, 1.0 * s, Line(Pt(-5, 0), Pt(5, 0), s),
                                    Pt(1, 0) * s);
         },
         false,
         {},
         0,
         {}},
        {"point, radius, arc",
         [&](PnGeArc& a, double s) {
             return a.PtRTanCircle1(Pt(2, 1) * s, 1.0 * s, Circle(o, 1, s), Pt(1, 0) * s);
         },
         true,
         {},
         0,
         {Through(Pt(2, 1)), TouchCircle(o, 1)}},
        {"point, zero radius, arc",
         [&](PnGeArc& a, double s) {
             return a.PtRTanCircle1(Pt(2, 1) * s, 0.0, Circle(o, 1, s), Pt(1, 0) * s);
         },
         false,
         {},
         0,
         {}},
        {"radius, two lines",
         [](PnGeArc& a, double s) {
             return a.RTan2Circle2(1.0 * s, Line(Pt(-5, 0), Pt(5, 0), s), Pt(2, 0) * s,
                                   Line(Pt(0, -5), Pt(0, 5), s), Pt(0, 2) * s);
         },
         true,
         Pt(1, 1),
         1.0,
         {}},
        {"radius, two lines, other quadrant",
         [](PnGeArc& a, double s) {
             return a.RTan2Circle2(1.0 * s, Line(Pt(-5, 0), Pt(5, 0), s), Pt(-2, 0) * s,
                                   Line(Pt(0, -5), Pt(0, 5), s), Pt(0, -2) * s);
         },
         true,
         Pt(-1, -1),
         1.0,
         {}},
        {"radius, parallel lines too far",
         [](PnGeArc& a, double s) {
             return a.RTan2Circle2(1.0 * s, Line(Pt(-5, 0), Pt(5, 0), s), Pt(0, 0),
                                   Line(Pt(-5, 5), Pt(5, 5), s), Pt(0, 5) * s);
         },
         false,
         {},
         0,
         {}},
        {"radius, line and arc",
         [&](PnGeArc& a, double s) {
             return a.RTan2Circle2(1.0 * s, Line(Pt(-5, 0), Pt(5, 0), s), Pt(1, 0) * s,
                                   Circle(Pt(0, 3), 1, s), Pt(0, 2) * s);
         },
         true,
         Pt(0, 1),
         1.0,
         {}},
        {"radius, arc and line",
         [&](PnGeArc& a, double s) {
             return a.RTan2Circle2(2.0 * s, Circle(Pt(0, 4), 1, s), Pt(1, 4) * s,
                                   Line(Pt(-5, 0), Pt(5, 0), s), Pt(3, 0) * s);
         },
         true,
         Pt(std::sqrt(5.0), 2),
         2.0,
         {}},
        {"radius, two arcs, bottom",
         [&](PnGeArc& a, double s) {
             return a.RTan2Circle2(2.0 * s, Circle(o, 1, s), Pt(0.5, -1) * s,
                                   Circle(Pt(4, 0), 1, s), Pt(3.5, -1) * s);
         },
         true,
         Pt(2, -std::sqrt(5.0)),
         2.0,
         {}},
        {"radius too small for two apart arcs",
         [&](PnGeArc& a, double s) {
             return a.RTan2Circle2(0.5 * s, Circle(o, 1, s), Pt(1, 0) * s, Circle(Pt(5, 0), 1, s),
                                   Pt(4, 0) * s);
         },
         false,
         {},
         0,
         {}},
    };
    RunTable(cases);
}

TEST(CircleConstruction, PointAndTwoTangents) {
    const PnGePoint o = Pt(0, 0);
    const PnGePoint y1a = Pt(-5, 1), y1b = Pt(5, 1), x1a = Pt(1, -5), x1b = Pt(1, 5);
    std::vector<Case> cases = {
        {"point and two lines, smaller",
         [&](PnGeArc& a, double s) {
             return a.PtTan2Circle(Pt(0, 0), Line(y1a, y1b, s), Pt(0, 1) * s, Line(x1a, x1b, s),
                                   Pt(1, 0) * s);
         },
         true,
         Pt(kR2 - 1, kR2 - 1),
         2 - kR2,
         {}},
        {"point and two lines, larger",
         [&](PnGeArc& a, double s) {
             return a.PtTan2Circle(Pt(0, 0), Line(y1a, y1b, s), Pt(-3, 1) * s, Line(x1a, x1b, s),
                                   Pt(1, -3) * s);
         },
         true,
         Pt(-1 - kR2, -1 - kR2),
         2 + kR2,
         {}},
        {"point on the centre of an arc reaching the line",
         [&](PnGeArc& a, double s) {
             return a.PtTan2Circle(Pt(0, 0), Line(y1a, y1b, s), Pt(0, 1) * s, Circle(o, 2, s),
                                   Pt(2, 0) * s);
         },
         true,
         {},
         0,
         {Through(o), TouchLine(y1a, y1b), TouchCircle(o, 2)}},
        {"point on the centre of an arc short of the line",
         [&](PnGeArc& a, double s) {
             return a.PtTan2Circle(Pt(0, 0), Line(y1a, y1b, s), Pt(0, 1) * s, Circle(o, 0.5, s),
                                   Pt(0.5, 0) * s);
         },
         false,
         {},
         0,
         {}},
        {"point, line and arc",
         [&](PnGeArc& a, double s) {
             return a.PtTan2Circle(Pt(0, 3) * s, Line(Pt(-5, 0), Pt(5, 0), s), Pt(0, 0),
                                   Circle(Pt(4, 3), 1, s), Pt(3, 3) * s);
         },
         true,
         {},
         0,
         {Through(Pt(0, 3)), TouchLine(Pt(-5, 0), Pt(5, 0)), TouchCircle(Pt(4, 3), 1)}},
        {"point, arc and line",
         [&](PnGeArc& a, double s) {
             return a.PtTan2Circle(Pt(0, 3) * s, Circle(Pt(4, 3), 1, s), Pt(3, 3) * s,
                                   Line(Pt(-5, 0), Pt(5, 0), s), Pt(0, 0));
         },
         true,
         {},
         0,
         {Through(Pt(0, 3)), TouchLine(Pt(-5, 0), Pt(5, 0)), TouchCircle(Pt(4, 3), 1)}},
        {"point behind the line from the arc",
         [&](PnGeArc& a, double s) {
             return a.PtTan2Circle(Pt(0, -3) * s, Line(Pt(-5, 0), Pt(5, 0), s), Pt(0, 0),
                                   Circle(Pt(4, 3), 1, s), Pt(3, 3) * s);
         },
         false,
         {},
         0,
         {}},
        {"point and two apart arcs",
         [&](PnGeArc& a, double s) {
             return a.PtTan2Circle(Pt(2, 3) * s, Circle(o, 1, s), Pt(0, 1) * s,
                                   Circle(Pt(5, 0), 1.5, s), Pt(5, 1.5) * s);
         },
         true,
         {},
         0,
         {Through(Pt(2, 3)), TouchCircle(o, 1), TouchCircle(Pt(5, 0), 1.5)}},
        {"point between nested arcs",
         [&](PnGeArc& a, double s) {
             return a.PtTan2Circle(Pt(2, 0) * s, Circle(o, 1, s), Pt(1, 0) * s, Circle(o, 4, s),
                                   Pt(4, 0) * s);
         },
         true,
         {},
         0,
         {Through(Pt(2, 0)), TouchCircle(o, 1), TouchCircle(o, 4)}},
        {"point between crossing arcs",
         [&](PnGeArc& a, double s) {
             return a.PtTan2Circle(Pt(1, 3) * s, Circle(o, 2, s), Pt(0, 2) * s,
                                   Circle(Pt(2, 0), 2, s), Pt(2, 2) * s);
         },
         true,
         {},
         0,
         {Through(Pt(1, 3)), TouchCircle(o, 2), TouchCircle(Pt(2, 0), 2)}},
        {"point and the same circle twice",
         [&](PnGeArc& a, double s) {
             return a.PtTan2Circle(Pt(3, 3) * s, Circle(o, 1, s), Pt(1, 0) * s, Circle(o, 1, s),
                                   Pt(0, 1) * s);
         },
         false,
         {},
         0,
         {}},
        {"NaN point",
         [&](PnGeArc& a, double s) {
             return a.PtTan2Circle(Pt(kNan, 0), Circle(o, 1, s), Pt(1, 0) * s, Line(y1a, y1b, s),
                                   Pt(0, 1) * s);
         },
         false,
         {},
         0,
         {}},
    };
    RunTable(cases);
    // The radius quadratic of two lines gives both circles in the solver's order.
    PnGeVector n1(0, 1, 0), n2(1, 0, 0);
    double radii[2];
    PnGePoint centres[2];
    ASSERT_EQ(PnGeArc::CalcCircleRadius(-1, 1, -1, 1, n1, n2, 1, 0, radii, centres), 2);
    EXPECT_NEAR(std::min(radii[0], radii[1]), 2 - kR2, 1e-12);
    EXPECT_NEAR(std::max(radii[0], radii[1]), 2 + kR2, 1e-12);
}

TEST(CircleConstruction, TouchingThree) {
    const PnGePoint o = Pt(0, 0);
    const PnGePoint t0 = Pt(0, 0), t1 = Pt(4, 0), t2 = Pt(0, 3);
    std::vector<Case> cases = {
        {"triangle, inscribed",
         [&](PnGeArc& a, double s) {
             a = PnGeArc(Pt(1.2, 0.9) * s, 0.8 * s, kPeCircle);
             return static_cast<short>(
                 a.Tan3Circle(Line(t0, t1, s), Line(t1, t2, s), Line(t2, t0, s)) == 4);
         },
         true,
         Pt(1, 1),
         1.0,
         {}},
        {"triangle, escribed",
         [&](PnGeArc& a, double s) {
             a = PnGeArc(Pt(6, 6) * s, 6 * s, kPeCircle);
             return static_cast<short>(
                 a.Tan3Circle(Line(t0, t1, s), Line(t1, t2, s), Line(t2, t0, s)) == 4);
         },
         true,
         Pt(6, 6),
         6.0,
         {}},
        {"concentric arcs and a line",
         [&](PnGeArc& a, double s) {
             a = PnGeArc(Pt(2, 1) * s, 1 * s, kPeCircle);
             return static_cast<short>(
                 a.Tan3Circle(Circle(o, 1, s), Circle(o, 3, s), Line(Pt(-5, 2), Pt(5, 2), s)) == 2);
         },
         true,
         Pt(kR3, 1),
         1.0,
         {}},
        {"three circles",
         [&](PnGeArc& a, double s) {
             a = PnGeArc(Pt(2, 1) * s, 0.5 * s, kPeCircle);
             return static_cast<short>(a.Tan3Circle(Circle(o, 1, s), Circle(Pt(4, 0), 1, s),
                                                    Circle(Pt(2, 4), 1, s)) >= 2);
         },
         true,
         {},
         0,
         {TouchCircle(o, 1), TouchCircle(Pt(4, 0), 1), TouchCircle(Pt(2, 4), 1)}},
        {"line, circle, line",
         [&](PnGeArc& a, double s) {
             a = PnGeArc(Pt(2, 1) * s, 1 * s, kPeCircle);
             return static_cast<short>(a.Tan3Circle(Line(Pt(-5, 0), Pt(5, 0), s),
                                                    Circle(Pt(2, 3), 1, s),
                                                    Line(Pt(0, -5), Pt(0, 5), s)) > 0);
         },
         true,
         {},
         0,
         {TouchLine(Pt(-5, 0), Pt(5, 0)), TouchCircle(Pt(2, 3), 1),
          TouchLine(Pt(0, -5), Pt(0, 5))}},
        {"three parallel lines",
         [&](PnGeArc& a, double s) {
             return static_cast<short>(a.Tan3Circle(Line(Pt(0, 0), Pt(1, 0), s),
                                                    Line(Pt(0, 1), Pt(1, 1), s),
                                                    Line(Pt(0, 2), Pt(1, 2), s)));
         },
         false,
         {},
         0,
         {}},
    };
    RunTable(cases);
}

#include "GeTestUtil.h"

#include <cmath>
#include <memory>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Rad(double deg) {
    return deg * kPi / 180.0;
}

// Whole perimeter from the complete elliptic integral of the second kind by
// the arithmetic-geometric mean (exact to rounding).
double PerimeterByAgm(double a, double b) {
    if (a < b)
        std::swap(a, b);
    const double e2 = 1.0 - (b * b) / (a * a);
    long double an = 1.0L, bn = std::sqrt(1.0L - e2), cn = std::sqrt((long double)e2);
    long double sum = 0.5L * cn * cn, pow2 = 0.5L;
    for (int i = 0; i < 40 && cn > 1e-30L; ++i) {
        const long double next = (an + bn) / 2.0L;
        cn = (an - bn) / 2.0L;
        bn = std::sqrt(an * bn);
        an = next;
        pow2 *= 2.0L;
        sum += pow2 * cn * cn;
    }
    const long double k = kPi / (2.0L * an);
    return static_cast<double>(4.0L * a * k * (1.0L - sum));
}

// Arc length by composite Simpson in long double on a fine grid.
double ArcLengthBySimpson(double rx, double ry, double a, double b) {
    const int n = 100000;
    const long double h = (static_cast<long double>(b) - a) / n;
    auto f = [&](long double t) {
        return std::sqrt(std::pow(rx * std::sin(t), 2.0L) + std::pow(ry * std::cos(t), 2.0L));
    };
    long double s = f(a) + f(b);
    for (int i = 1; i < n; ++i)
        s += (i % 2 ? 4.0L : 2.0L) * f(a + i * h);
    return static_cast<double>(s * h / 3.0L);
}

TEST(PnGeEllipse, DefaultIsTheUnitCircle) {
    const PnGeEllipse e;
    EXPECT_EQ(e.IsCircular(1e-9), 1);
    EXPECT_EQ(e.IsClosed(0.0), 1);
    EXPECT_NEAR(e.Length(), 2.0 * kPi, 1e-13);
    EXPECT_EQ(e.EntType(), kPeEllipseEnt);
    EXPECT_EQ(e.IsKindOf(kPeEllipseEnt), 1);
    const PnGeEllipse zeroSweep(PnGePoint::kOrigin, 0.0, 2.0, 1.0, 0.0, 0.0);
    EXPECT_EQ(zeroSweep.IsClosed(0.0), 1);
    EXPECT_NEAR(zeroSweep.Length(), PerimeterByAgm(2.0, 1.0), 1e-12);
}

TEST(PnGeEllipse, LengthMatchesReferenceUpToFlatEllipses) {
    for (double ecc : {0.0, 0.3, 0.6, 0.9, 0.99, 0.999}) {
        const double rx = 10.0, ry = rx * std::sqrt(1.0 - ecc * ecc);
        const PnGeEllipse whole(PnGePoint(3, 4, 0), 25.0, rx, ry, 0.0, 360.0);
        const double ref = PerimeterByAgm(rx, ry);
        EXPECT_NEAR(whole.Length(), ref, 1e-11 * ref) << "eccentricity " << ecc;
        // The minor radius may be the first one.
        const PnGeEllipse swapped(PnGePoint::kOrigin, 0.0, ry, rx, 0.0, 360.0);
        EXPECT_NEAR(swapped.Length(), ref, 1e-11 * ref) << "eccentricity " << ecc;

        struct Arc {
            double start, end;
        } arcs[] = {{10, 80}, {300, 60}, {170, 190}, {0, 200}};
        for (const auto& a : arcs) {
            const PnGeEllipse arc(PnGePoint::kOrigin, 0.0, rx, ry, a.start, a.end);
            double from = Rad(a.start), to = Rad(a.end);
            if (from > to)
                from -= 2.0 * kPi;
            const double expect = ArcLengthBySimpson(rx, ry, from, to);
            EXPECT_NEAR(arc.Length(), expect, 1e-10 * expect)
                << "eccentricity " << ecc << " arc " << a.start << ".." << a.end;
        }
    }
}

// The mended transforms turn the axis: the result is the ellipse that the
// transformed axis end points describe, with the arc's ends where the
// transformed ends went. A reflection reverses the direction of travel.
void ExpectSameAsFromAxisPoints(const PnGeEllipse& before, const PnGeEllipse& after,
                                const PnGeMatrix& m, bool reflects) {
    const PnGePoint c = before.CenterPt() * 1.0;
    PnGePoint cq = c, major = c + before.MajorAxis(), minor = c + before.MinorAxis();
    cq.Xform(m);
    major.Xform(m);
    minor.Xform(m);
    PnGeEllipse ref;
    ASSERT_EQ(ref.Center2PtsEllipse(cq, major, minor), 1);
    EXPECT_PT_NEAR(after.CenterPt(), ref.CenterPt(), 1e-12);
    // The reference puts the longer axis first; an axis and its opposite
    // describe the same shape.
    const bool longFirst = after.RadiusX() >= after.RadiusY();
    EXPECT_NEAR(longFirst ? after.RadiusX() : after.RadiusY(), ref.RadiusX(), 1e-12);
    EXPECT_NEAR(longFirst ? after.RadiusY() : after.RadiusX(), ref.RadiusY(), 1e-12);
    const double longAxis = after.Angle() + (longFirst ? 0.0 : 90.0);
    EXPECT_LT(std::min(AngleDiff(longAxis, ref.Angle()), AngleDiff(longAxis + 180.0, ref.Angle())),
              1e-9);
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0;
        PnGePoint moved = before.PointAtParam(t);
        moved.Xform(m);
        EXPECT_PT_NEAR(after.PointAtParam(reflects ? 1.0 - t : t), moved, 1e-11) << "t " << t;
    }
}

TEST(PnGeEllipse, RotateAndMirrorTurnTheAxis) {
    const PnGeEllipse arcs[] = {
        PnGeEllipse(PnGePoint(2, 1, 0), 20.0, 5.0, 2.0, 30.0, 150.0),
        PnGeEllipse(PnGePoint(-1, 3, 0), 100.0, 1.5, 4.0, 300.0, 45.0),
        PnGeEllipse(PnGePoint(0, 0, 0), 0.0, 3.0, 1.0, 0.0, 360.0),
    };
    const PnGePoint pivot(4, -2, 0);
    const PnGeLine mirror(PnGePoint(1, 1, 0), PnGePoint(3, 4, 0));
    for (const PnGeEllipse& e : arcs) {
        PnGeEllipse rotated = e;
        rotated.RotateBy(70.0, pivot);
        ExpectSameAsFromAxisPoints(e, rotated, PnGeMatrix::Rotation(70.0, pivot), false);

        PnGeEllipse mirrored = e;
        mirrored.MirrorBy(mirror);
        ExpectSameAsFromAxisPoints(e, mirrored, PnGeMatrix::Mirroring(mirror), true);

        PnGeEllipse reflected = e;
        reflected.MirrorBy(pivot);
        ExpectSameAsFromAxisPoints(e, reflected, PnGeMatrix::Mirroring(pivot), false);

        // Xform with the same matrices agrees, also with a uniform scale.
        const PnGeMatrix rs = PnGeMatrix::Rotation(70.0, pivot) * PnGeMatrix::Scaling(2.5, pivot);
        PnGeEllipse xr = e;
        ASSERT_EQ(xr.Xform(rs), &xr);
        ExpectSameAsFromAxisPoints(e, xr, rs, false);
        const PnGeMatrix ms = PnGeMatrix::Mirroring(mirror) * PnGeMatrix::Scaling(0.5, pivot);
        PnGeEllipse xm = e;
        ASSERT_EQ(xm.Xform(ms), &xm);
        ExpectSameAsFromAxisPoints(e, xm, ms, true);
    }
}

TEST(PnGeEllipse, ShearGivesTheTransformedSpline) {
    PnGeEllipse e(PnGePoint(1, 2, 0), 30.0, 4.0, 2.0, 20.0, 250.0);
    const PnGeEllipse before = e;
    const PnGeMatrix shear(1, 0.5, 3, 0, 1, -1);
    std::unique_ptr<PnGeEntity> result(e.Xform(shear));
    ASSERT_NE(result.get(), &e);
    ASSERT_EQ(result->EntType(), kPeSplineEnt);
    EXPECT_EQ(e == before, 1);
    const auto& s = static_cast<const PnGeSpline&>(*result);
    PnGeMatrix back;
    ASSERT_EQ(shear.Inverse(back), 1);
    for (int i = 0; i <= 40; ++i) {
        PnGePoint p = s.PointAtParam(i / 40.0);
        p.Xform(back);
        EXPECT_LT(e.GetPrjPointTo(p, 0.0).DistanceTo(p), 1e-12) << i;
    }
    PnGePoint start = e.StartPt(), end = e.EndPt();
    EXPECT_PT_NEAR(s.StartPt(), start.Xform(shear), 1e-12);
    EXPECT_PT_NEAR(s.EndPt(), end.Xform(shear), 1e-12);
}

// GetPrjPointTo gives the nearest point of the whole ellipse in drawing
// coordinates (it used to give an offset from the centre in unrotated axes).
TEST(PnGeEllipse, ProjectionIsTheNearestPoint) {
    const PnGeEllipse e(PnGePoint(10, -5, 0), 35.0, 6.0, 1.5, 0.0, 360.0);
    const PnGePoint probes[] = {{10, -5, 0}, {20, 3, 0}, {0, 0, 0},   {10.2, -4.9, 0},
                                {14, -1, 0}, {4, -9, 0}, {10, 10, 0}, {15.0, -1.6, 0}};
    for (const PnGePoint& p : probes) {
        const PnGePoint q = e.GetPrjPointTo(p, 1e-7);
        double best = 1e300;
        for (int i = 0; i < 200000; ++i)
            best = std::min(best, p.DistanceTo(e.GetPtFromAngle(i * 360.0 / 200000)));
        EXPECT_LE(p.DistanceTo(q), best + 1e-9) << p.x << "," << p.y;
        EXPECT_NEAR(p.DistanceTo(q), best, 1e-6) << p.x << "," << p.y;
        EXPECT_EQ(e.IsOn(q, 1e-9), 1);
    }
    // On an arc the nearest end point stands in for projections beyond the sweep.
    const PnGeEllipse arc(PnGePoint::kOrigin, 0.0, 4.0, 2.0, 0.0, 90.0);
    EXPECT_PT_NEAR(arc.PrjPointOnCurve(PnGePoint(-5, -1, 0), 1e-7), PnGePoint(0, 2, 0), 1e-12);
    EXPECT_PT_NEAR(arc.PrjPointOnCurve(PnGePoint(5, -1, 0), 1e-7), PnGePoint(4, 0, 0), 1e-12);
    EXPECT_PT_NEAR(arc.PrjPointOnCurve(PnGePoint::kOrigin, 1e-7), arc.StartPt(), 0.0);
    EXPECT_NEAR(arc.DistanceTo(PnGePoint(6, 0, 0), 1e-7), 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(arc.DistanceTo(PnGePoint(0, 2, 0), 1e-7), 0.0);
}

TEST(PnGeEllipse, PointsParametersAndSweeps) {
    const PnGeEllipse whole(PnGePoint(1, 1, 0), 40.0, 5.0, 2.0, 0.0, 360.0);
    for (double t : {0.0, 0.1, 0.3, 0.5, 0.62, 0.75, 0.9}) {
        const PnGePoint p = whole.PointAtParam(t);
        double u = -1.0;
        EXPECT_EQ(whole.IsOn(p, 1e-9), 1) << t;
        ASSERT_EQ(whole.IsOn(p, u, 1e-9), 1) << t;
        EXPECT_NEAR(u, t, 1e-12);
        ASSERT_EQ(whole.ParamAtPoint(p, u, 1e-9), 1);
        EXPECT_NEAR(u, t, 1e-12);
    }
    // An arc through 0 degrees.
    const PnGeEllipse arc(PnGePoint::kOrigin, 0.0, 3.0, 1.0, 300.0, 60.0);
    EXPECT_DOUBLE_EQ(arc.Sweep(), 120.0);
    EXPECT_PT_NEAR(arc.MidPt(), PnGePoint(3, 0, 0), 1e-15);
    EXPECT_EQ(arc.IsOn(arc.GetPtFromAngle(10.0), 1e-9), 1);
    EXPECT_EQ(arc.IsOn(arc.GetPtFromAngle(330.0), 1e-9), 1);
    EXPECT_EQ(arc.IsOn(arc.GetPtFromAngle(180.0), 1e-9), 0);
    double t = 0.0;
    EXPECT_EQ(arc.IsOn(arc.GetPtFromAngle(200.0), t, 1e-9), 0);
    ASSERT_EQ(arc.IsOn(arc.EndPt(), t, 1e-9), 1);
    EXPECT_NEAR(t, 1.0, 1e-12);
    EXPECT_EQ(arc.IsOn(PnGePoint(3.1, 0, 0), 1e-3), 0);
    arc.ParamAtPoint(arc.GetPtFromAngle(180.0), t, 1e-9);
    EXPECT_GT(t, 1.0); // beyond the sweep, never negative

    PnGeEllipse first, second;
    PnGeCurve* a = &first;
    PnGeCurve* b = &second;
    ASSERT_EQ(arc.GetSplitCurves(0.25, a, b), 1);
    EXPECT_NEAR(first.EndAngle(), 330.0, 1e-9);
    EXPECT_NEAR(second.StartAngle(), 330.0, 1e-9);
    EXPECT_PT_NEAR(first.EndPt(), arc.PointAtParam(0.25), 1e-12);
    EXPECT_EQ(arc.GetSplitCurves(1.5, a, b), 0);
    PnGeLine notEllipse;
    PnGeCurve* wrong = &notEllipse;
    EXPECT_EQ(arc.GetSplitCurves(0.5, wrong, b), 0);
}

TEST(PnGeEllipse, Constructions) {
    PnGeEllipse e;
    ASSERT_EQ(e.Center2PtsEllipse(PnGePoint(1, 1, 0), PnGePoint(1, 4, 0), PnGePoint(-1, 1, 0)), 1);
    EXPECT_NEAR(e.RadiusX(), 3.0, 1e-14);
    EXPECT_NEAR(e.RadiusY(), 2.0, 1e-14);
    EXPECT_NEAR(e.Angle(), 90.0, 1e-12);
    // Skewed conjugate diameters of the same ellipse give its axes.
    const PnGeEllipse truth(PnGePoint(2, -1, 0), 30.0, 5.0, 2.0, 0.0, 360.0);
    ASSERT_EQ(e.Center2PtsEllipse(truth.CenterPt(), truth.GetPtFromAngle(40.0),
                                  truth.GetPtFromAngle(130.0)),
              1);
    EXPECT_NEAR(e.RadiusX(), 5.0, 1e-12);
    EXPECT_NEAR(e.RadiusY(), 2.0, 1e-12);
    EXPECT_LT(AngleDiff(e.Angle(), 30.0) < 1e-9 || AngleDiff(e.Angle(), 210.0) < 1e-9 ? 0 : 1, 1);
    EXPECT_EQ(e.Center2PtsEllipse(PnGePoint::kOrigin, PnGePoint(1, 0, 0), PnGePoint(2, 0, 0)), 0);

    const PnGeEllipse keep = e;
    EXPECT_EQ(e.CenterAngRxPtEllipse(PnGePoint::kOrigin, 30.0, 4.0,
                                     PnGePoint(std::cos(Rad(30.0)), std::sin(Rad(30.0)), 0)),
              0);
    EXPECT_EQ(e == keep, 1);
    ASSERT_EQ(e.CenterAngRxPtEllipse(PnGePoint::kOrigin, 0.0, 4.0, PnGePoint(1, -3, 0)), 1);
    EXPECT_DOUBLE_EQ(e.RadiusY(), 3.0);
    EXPECT_EQ(e.FociLengthEllipse(PnGePoint(-3, 0, 0), PnGePoint(3, 0, 0), 6.0), 0);
    ASSERT_EQ(e.FociPtEllipse(PnGePoint(-3, 0, 0), PnGePoint(3, 0, 0), PnGePoint(0, 4, 0)), 1);
    EXPECT_NEAR(e.RadiusX(), 5.0, 1e-14);
    EXPECT_NEAR(e.RadiusY(), 4.0, 1e-14);
    ASSERT_EQ(e.VertsPtEllipse(PnGePoint(0, -5, 0), PnGePoint(0, 5, 0), PnGePoint(1, 0, 0)), 1);
    EXPECT_NEAR(e.RadiusX(), 5.0, 1e-14);
    EXPECT_NEAR(e.RadiusY(), 1.0, 1e-14);
    EXPECT_NEAR(e.Angle(), 90.0, 1e-12);
    EXPECT_EQ(e.VertsPtEllipse(PnGePoint(0, -5, 0), PnGePoint(0, 5, 0), PnGePoint(0, 2, 0)), 0);
}

TEST(PnGeEllipse, ConicHelpers) {
    const PnGeEllipse axisAligned(PnGePoint::kOrigin, 0.0, 3.0, 2.0, 0.0, 360.0);
    EXPECT_PT_NEAR(axisAligned.P1_Ellipse(0.0, kPi / 2), PnGePoint(3, 2, 0), 1e-14);
    const PnGeEllipse e(PnGePoint(1, -2, 0), 25.0, 3.0, 1.2, 0.0, 360.0);
    double q[6];
    e.EllipseToCoeff(q);
    for (double a = 0.0; a < 360.0; a += 37.0) {
        const PnGePoint p = e.GetPtFromAngle(a);
        EXPECT_NEAR(q[0] * p.x * p.x + q[1] * p.x * p.y + q[2] * p.y * p.y + q[3] * p.x +
                        q[4] * p.y + q[5],
                    0.0, 1e-12);
    }
    EXPECT_EQ(e.IsInside(e.CenterPt(), 1e-7), 1);
    EXPECT_EQ(e.IsInside(e.GetPtFromAngle(10.0) * 1.0 + PnGeVector(50, 0, 0), 1e-7), 0);

    int n = 0;
    PnGePoint p1, p2;
    ASSERT_EQ(axisAligned.IntersectWith(PnGeLine(PnGePoint(-5, 0, 0), PnGePoint(5, 0, 0)), n, p1,
                                        p2, 1e-9),
              1);
    ASSERT_EQ(n, 2);
    EXPECT_PT_NEAR(p1, PnGePoint(-3, 0, 0), 1e-14);
    EXPECT_PT_NEAR(p2, PnGePoint(3, 0, 0), 1e-14);
    EXPECT_EQ(axisAligned.IntersectWith(PnGeLine(PnGePoint(-5, 3, 0), PnGePoint(5, 3, 0)), n, p1,
                                        p2, 1e-9),
              0);
}

// An ellipse meets lines, arcs and polylines whichever of the two is asked.
TEST(PnGeEllipse, MeetsOtherCurvesAskedEitherWay) {
    PnGeEllipse e;
    e.SetCenterPt(PnGePoint(1, 2, 0));
    e.SetMajorRadius(5);
    e.SetMinorRadius(2);
    e.SetMajorAxisAng(30.0);
    e.SetStartAngle(0.0);
    e.SetEndAngle(360.0);
    PnArrayTemplate<PnGePoint> zig;
    PnArrayTemplate<double> bulges;
    for (const PnGePoint& p :
         {PnGePoint(-6, 2, 0), PnGePoint(-1, 6, 0), PnGePoint(3, -2, 0), PnGePoint(8, 3, 0)})
        zig.Add(p);
    for (double b : {0.0, 0.3, 0.0, 0.0})
        bulges.Add(b);
    const PnGePolyline pl(zig, bulges, 0);
    const PnGeLine line(PnGePoint(-8, 2, 0), PnGePoint(9, 2, 0));
    const PnGeArc circle(PnGePoint(1, 2, 0), 3.5, kPeCircle);
    const struct {
        const char* name;
        const PnGeCurve* curve;
        int expected;
    } cases[] = {{"line", &line, 2}, {"circle", &circle, 4}, {"polyline", &pl, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int n1 = 0, n2 = 0;
        PnGePoint theirs[16], ours[16];
        c.curve->IntersectWith(e, n1, theirs);
        EXPECT_NE(e.IntersectWith(*c.curve, n2, ours), 0);
        ASSERT_EQ(n1, c.expected);
        ASSERT_EQ(n2, n1);
        for (int i = 0; i < n2; ++i) {
            EXPECT_PT_NEAR(ours[i], theirs[i], 0.0);
            EXPECT_TRUE(e.IsOn(ours[i], 1e-9)) << i;
            double t = 0.0;
            EXPECT_TRUE(c.curve->IsOn(ours[i], t, 1e-9)) << i;
        }
    }
}

// Area and moments by Green's theorem, checked against a fine polygon of
// the arc closed through the origin.
TEST(PnGeEllipse, AreaAndMomentsOfRotatedArcs) {
    const PnGeEllipse cases[] = {
        PnGeEllipse(PnGePoint(2, 1, 0), 0.0, 3.0, 1.0, 0.0, 360.0),
        PnGeEllipse(PnGePoint(2, 1, 0), 35.0, 3.0, 1.0, 0.0, 360.0),
        PnGeEllipse(PnGePoint(-1, 4, 0), 120.0, 2.0, 5.0, 300.0, 60.0),
    };
    for (const PnGeEllipse& e : cases) {
        const int n = 20000;
        double area = 0.0, mx = 0.0, my = 0.0;
        for (int i = 0; i < n; ++i) {
            const PnGePoint a = e.PointAtParam(static_cast<double>(i) / n);
            const PnGePoint b = e.PointAtParam(static_cast<double>(i + 1) / n);
            // Exact integrals of x dy, x^2/2 dy and x y dy along the chord.
            const double dx = b.x - a.x, dy = b.y - a.y;
            area += (a.x + dx / 2) * dy;
            mx += dy * (3 * a.x * a.x + 3 * a.x * dx + dx * dx) / 6;
            my += dy * (6 * a.x * a.y + 3 * (a.x * dy + dx * a.y) + 2 * dx * dy) / 6;
        }
        double gotX = 0.0, gotY = 0.0;
        const double got = e.Area(&gotX, &gotY, 1, 1.0);
        EXPECT_NEAR(got, area, 1e-6 * std::fabs(area) + 1e-9);
        EXPECT_NEAR(gotX, mx, 1e-6 * std::fabs(mx) + 1e-9);
        EXPECT_NEAR(gotY, my, 1e-6 * std::fabs(my) + 1e-9);
        // dir -1 walks backwards and takes -factor: forwards, scaled. Any
        // other dir walks backwards without the factor. Moments add up.
        double backX = 1.0, backY = 1.0;
        EXPECT_NEAR(e.Area(&backX, &backY, -1, 2.0), 2.0 * got, 1e-12);
        EXPECT_NEAR(backX, 1.0 + 2.0 * gotX, 1e-10);
        EXPECT_NEAR(backY, 1.0 + 2.0 * gotY, 1e-10);
        double otherX = 0.0, otherY = 0.0;
        EXPECT_NEAR(e.Area(&otherX, &otherY, 0, 2.0), -got, 1e-12);
        EXPECT_NEAR(otherX, -gotX, 1e-10);
        EXPECT_NEAR(otherY, -gotY, 1e-10);
        // Forwards the factor is not applied either.
        double fx = 0.0, fy = 0.0;
        EXPECT_NEAR(e.Area(&fx, &fy, 1, 5.0), got, 1e-12);
    }
    const PnGeEllipse whole(PnGePoint(2, 1, 0), 35.0, 3.0, 1.0, 0.0, 360.0);
    double sx = 0.0, sy = 0.0;
    EXPECT_NEAR(whole.Area(&sx, &sy, 1, 1.0), kPi * 3.0, 1e-12);

    // Axis angle 0: the closed forms of the unrotated ellipse.
    const PnGeEllipse plain(PnGePoint(2, 1, 0), 0.0, 3.0, 1.0, 20.0, 100.0);
    const double ta = Rad(20.0), tb = Rad(100.0), rx = 3.0, ry = 1.0, cx = 2.0;
    const double ds = std::sin(tb) - std::sin(ta);
    const double u = (std::sin(2 * tb) - std::sin(2 * ta)) / 4 + (tb - ta) / 2;
    double px = 0.0, py = 0.0;
    EXPECT_NEAR(plain.Area(&px, &py, 1, 1.0), ry * (cx * ds + rx * u), 1e-14);
    EXPECT_NEAR(px,
                0.5 * ry *
                    (rx * rx * ((std::sin(3 * tb) - std::sin(3 * ta)) / 3 + 3 * ds) / 4 +
                     2 * cx * rx * u + cx * cx * ds),
                1e-13);
}

TEST(PnGeEllipse, CopyAssignAndCompare) {
    const PnGeEllipse e(PnGePoint(1, 2, 3), 10.0, 4.0, 3.0, 5.0, 95.0);
    std::unique_ptr<PnGeEntity> copy(e.Copy());
    EXPECT_EQ(e == *copy, 1);
    EXPECT_EQ(e.IsEqualTo(PnGeEllipse(PnGePoint(1, 2, 3), 10.0 + 1e-9, 4.0, 3.0, 5.0, 95.0), 1e-8),
              1);
    EXPECT_EQ(e == PnGeEllipse(PnGePoint(1, 2, 3), 10.0 + 1e-9, 4.0, 3.0, 5.0, 95.0), 0);
    PnGeEllipse fromArc;
    fromArc = static_cast<const PnGeEntity&>(PnGeArc(PnGePoint(5, 5, 0), 2.0, 10.0, 20.0, kPeArc));
    EXPECT_DOUBLE_EQ(fromArc.RadiusX(), 2.0);
    EXPECT_DOUBLE_EQ(fromArc.RadiusY(), 2.0);
    EXPECT_DOUBLE_EQ(fromArc.StartAngle(), 10.0);
    PnGeEllipse untouched = e;
    untouched = static_cast<const PnGeEntity&>(PnGeLine());
    EXPECT_EQ(untouched == e, 1);

    PnGeEllipse scaled = e;
    scaled.ScaleBy(2.0, PnGePoint::kOrigin);
    EXPECT_PT_NEAR(scaled.CenterPt(), PnGePoint(2, 4, 3), 1e-15);
    EXPECT_DOUBLE_EQ(scaled.RadiusX(), 8.0);
    scaled.ScaleBy(-1.0, PnGePoint::kOrigin);
    EXPECT_DOUBLE_EQ(scaled.RadiusX(), 8.0);

    PnGeEllipse picked = e;
    PnGePoint p1(0, 0, 0), p2(100, 0, 0), p3(0, 100, 0);
    int flags = 9;
    EXPECT_EQ(picked.RectPick(0x10, p1, p2, p3, flags, nullptr), 0);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(picked.RectPick(0x200, p1, p2, p3, flags, nullptr), 3);
}

} // namespace

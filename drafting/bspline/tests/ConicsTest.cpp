// Circles, arcs and conics lie on their implicit equations and end where
// asked, for every angle of a table, and refuse what describes no curve.
#include <gtest/gtest.h>

#include <functional>

#include "Fixtures.h"

using namespace pncurves;
using namespace pncurves_test;

namespace {

// The largest distance f from the conic over samples of the curve, relative
// to the curve's size.
double worstOn(const CURVE* c, const std::function<double(SsPOINT)>& f) {
    // The absolute value lets callers pass signed residuals, such as a radius minus R, and still
    // catch points that fall inside as well as outside. Dividing by sizeOf turns the result into a
    // relative error, so one tolerance serves small and large curves.
    double worst = 0;
    // A curve of order k with n points is defined from knot[k - 1] to knot[n]; the knots beyond
    // these only support the end spans and must not be sampled.
    for (double t : params(c->knot[c->k - 1], c->knot[c->n], 200))
        worst = std::max(worst, std::fabs(f(curvePoint(c, t))));
    return worst / sizeOf(c);
}

// The test is written as a negated w > 0, so a NaN weight counts as not positive; w <= 0 would let
// it through.
bool weightsPositive(const CURVE* c) {
    for (int i = 0; i < c->n; ++i)
        if (!(c->control[i].w > 0))
            return false;
    return true;
}

// The end is evaluated at the last parameter of the domain instead of being read from the last
// control point, so it also tests that the knots and the evaluation lead there.
SsPOINT endOf(const CURVE* c) {
    return curvePoint(c, c->knot[c->n]);
}

// A frame of the plane through o with normal n, turned by phi.
struct Plane {
    // The axes x, y and n must be unit vectors at right angles to each other. Only then do the dot
    // products in lx and ly give back the a and b that went into at.
    SsPOINT o, x, y, n;
    SsPOINT at(double a, double b) const { return addvec(o, addvec(mulvec(a, x), mulvec(b, y))); }
    double lx(SsPOINT p) const { return dot(subvec(p, o), x); }
    double ly(SsPOINT p) const { return dot(subvec(p, o), y); }
    // Signed distance from the plane, positive on the side n points to; a curve that lies in the
    // plane gives zero everywhere.
    double off(SsPOINT p) const { return dot(subvec(p, o), n); }
};

// n is not parallel to the X axis, so the cross product has a length and can be normalised. With y
// = n x x the frame is right-handed: counter-clockwise about n leads from x to y. The tilt and the
// offset origin expose code that only works in a coordinate plane or about the origin.
Plane tilted() {
    const SsPOINT n = unitvec({0.3, -0.5, 0.81});
    const SsPOINT x = unitvec(cross(n, {1, 0, 0}));
    return {{12.5, -3.25, 40}, x, cross(n, x), n};
}

// The values crowd round the places where the number of segments may change: a quarter turn and
// slightly more, both sides of a third of a turn, a half turn and slightly less, three quarters.
// The last one stops about 1.2e-9 short of a full turn, and the first is almost no arc at all.
const double kAngles[] = {0.0005,
                          0.3,
                          0.7853981633974483,
                          1.0,
                          1.5707963267948966,
                          1.5707964,
                          2.0,
                          2.0943951,
                          2.0943971,
                          2.5,
                          3.141592653589793,
                          3.1415926,
                          3.5,
                          4.1887902,
                          4.5,
                          4.71238898038469,
                          5.5,
                          6.2,
                          6.283185306};

} // namespace

TEST(Conics, CircleControlPolygon) {
    Curve c(bsp_makecircle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}));
    // The polygon is the square round the unit circle. Even indices lie on the circle and odd ones
    // are the corners; the ninth point repeats the first to close it.
    const double ox[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, oy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    ASSERT_EQ(c->n, 9);
    EXPECT_EQ(c->form, BSP_FORM_CIRCULAR);
    EXPECT_EQ(c->full_circle, 1);
    for (int i = 0; i < 9; ++i) {
        EXPECT_LT(distance(makevec(c->control[i]), {ox[i], oy[i], 0}), 1e-15);
        // A corner's weight is the cosine of half the angle its segment spans. For a quarter turn
        // that is cos 45 degrees = sqrt(0.5), while the points on the circle keep weight 1.
        EXPECT_NEAR(c->control[i].w, i % 2 ? std::sqrt(0.5) : 1.0, 1e-16);
    }
    // Each quarter takes one unit of parameter, so 1.0 is the end of the first quarter and must be
    // the point a quarter turn from the start.
    EXPECT_LT(distance(curvePoint(c.get(), 1.0), {0, 1, 0}), 1e-15);
    EXPECT_LE(worstOn(c.get(), [](SsPOINT p) { return magvec(p) - 1; }), 1e-15);
    // A start on the centre gives no radius, and in the next case a start straight along the axis
    // gives no direction in the circle's plane. Both must yield null.
    EXPECT_EQ(bsp_makecircle({0, 0, 0}, {0, 0, 0}, {0, 0, 1}), nullptr);
    EXPECT_EQ(bsp_makecircle({0, 0, 0}, {0, 0, 2}, {0, 0, 1}), nullptr);
}

TEST(Conics, ArcsEndWhereAskedForEveryAngle) {
    const Plane pl = tilted();
    const double R = 37.5;
    for (double theta : kAngles) {
        const SsPOINT start = pl.at(R, 0);
        // The end asked for lies further out; the arc keeps the radius.
        const SsPOINT end = pl.at(2 * R * std::cos(theta), 2 * R * std::sin(theta));
        const SsPOINT want = pl.at(R * std::cos(theta), R * std::sin(theta));
        // Both functions have the same signature, which the braced list needs to deduce one type,
        // and are held to the same results although their parametrisation may differ.
        for (auto maker : {&bsp_makearc, &bsp_cvgen_cirarc}) {
            Curve arc(maker(pl.o, start, end, pl.n));
            ASSERT_TRUE(arc) << theta;
            EXPECT_TRUE(weightsPositive(arc.get()));
            EXPECT_LE(worstOn(arc.get(), [&](SsPOINT p) { return dist_ptpt(p, pl.o) - R; }), 1e-12)
                << theta;
            EXPECT_LE(worstOn(arc.get(), [&](SsPOINT p) { return pl.off(p); }), 1e-12);
            EXPECT_LE(distance(endOf(arc.get()), want) / R, 1e-12) << theta;
            // These curves have order 3, so knot[2] is where the domain starts. It is read from
            // the curve because the two functions need not share a parameter range.
            EXPECT_LE(distance(curvePoint(arc.get(), arc->knot[2]), start) / R, 1e-15);
            // Counter-clockwise: just after the start the arc turns towards y.
            const SsPOINT early =
                curvePoint(arc.get(), arc->knot[2] + 1e-3 * (arc->knot[arc->n] - arc->knot[2]));
            // A thousandth of the range is far less than half a turn for every angle in the table,
            // so the sign of y tells the direction. An arc running the wrong way round would start
            // with negative y.
            EXPECT_GT(pl.ly(early), 0) << theta;
        }
    }
}

TEST(Conics, CircularArcsByQuarters) {
    Curve quarter(bsp_cvgen_cirarc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    ASSERT_EQ(quarter->n, 3);
    // One segment covers the quarter, and its middle point is where the end tangents x = 1 and y =
    // 1 meet, at (1, 1).
    EXPECT_NEAR(quarter->control[1].w, std::sqrt(0.5), 1e-15);
    EXPECT_LT(distance(makevec(quarter->control[1]), {1, 1, 0}), 1e-15);
    const double one[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(quarter->knot[i], one[i]);
    Curve half(bsp_cvgen_cirarc({0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}));
    // An arc of m quarter segments has 2m + 1 points, since neighbours share their joint: 3 for a
    // quarter, 5 for a half, 7 for three quarters, 9 for the circle.
    ASSERT_EQ(half->n, 5);
    // Point 2 is the joint of the two quarters and lies on the circle itself. The comparison with
    // 0.0 demands exact coordinates here, not just close ones.
    EXPECT_EQ(distance(makevec(half->control[2]), {0, 1, 0}), 0.0);
    // The joint at 0.5 is a double knot, which in a curve of order 3 makes it pass through the
    // shared control point.
    const double two[8] = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(half->knot[i], two[i]);
    Curve three(bsp_cvgen_cirarc({0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}));
    ASSERT_EQ(three->n, 7);
    EXPECT_EQ(distance(makevec(three->control[2]), {0, 1, 0}), 0.0);
    EXPECT_EQ(distance(makevec(three->control[4]), {-1, 0, 0}), 0.0);
    Curve whole(bsp_cvgen_cirarc({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}));
    // Equal start and end could mean no arc or a full turn; the full turn is what is expected.
    EXPECT_EQ(whole->n, 9);
    EXPECT_EQ(whole->form, BSP_FORM_CIRCULAR);
    // The end in the direction of the start: the whole circle too.
    Curve along(bsp_cvgen_cirarc({0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(along->n, 9);
    // A quarter turn from the circle: three points up to the quarter.
    Curve q2(bsp_makearc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    EXPECT_EQ(q2->n, 3);
    EXPECT_EQ(q2->knot[5], 1.0);
    // A start on the centre describes no arc.
    EXPECT_EQ(bsp_makearc({0, 0, 0}, {1e-6, 0, 0}, {0, 1, 0}, {0, 0, 1}), nullptr);
}

TEST(Conics, ArcsThroughThreePoints) {
    Curve upper(bsp_cvgen_cirarc_3pts({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}));
    Curve same(bsp_cvgen_cirarc_3pts({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}));
    ASSERT_TRUE(upper && same);
    // Reversing the normal changes nothing: the middle point decides which way round the arc runs,
    // and the normal does not override it.
    EXPECT_LT(curveGap(upper.get(), same.get()), 1e-15);
    EXPECT_LT(distance(curvePoint(upper.get(), 0.5), {0, 1, 0}), 1e-15);
    // Random triples in a tilted plane: the arc runs through all three.
    std::mt19937_64 rng(41);
    const Plane pl = tilted();
    for (int i = 0; i < 40; ++i) {
        std::uniform_real_distribution<double> a(0, 6.283185307179586), r(0.1, 500);
        // The radii span more than three decades, so the end and foot tolerances below are scaled
        // by R. The initialisers run from left to right, which keeps the draws in a fixed order
        // for the fixed seed.
        const double R = r(rng), a0 = a(rng), a1 = a(rng), a2 = a(rng);
        const SsPOINT p0 = pl.at(R * std::cos(a0), R * std::sin(a0));
        const SsPOINT p1 = pl.at(R * std::cos(a1), R * std::sin(a1));
        const SsPOINT p2 = pl.at(R * std::cos(a2), R * std::sin(a2));
        Curve arc(bsp_cvgen_cirarc_3pts(p0, p1, p2, pl.n));
        ASSERT_TRUE(arc);
        EXPECT_LE(worstOn(arc.get(), [&](SsPOINT p) { return dist_ptpt(p, pl.o) - R; }), 1e-11);
        EXPECT_LE(distance(endOf(arc.get()), p2) / R, 1e-11);
        // p1 lies inside the sweep from p0 to p2 about the points' turn.
        SsPOINT at, tan, nrm, bin;
        double kappa;
        ASSERT_EQ(bsp_cvgeometry(arc.get(), 0.0, &at, &tan, &nrm, &bin, &kappa), 1);
        // The centre of curvature lies 1 / kappa along the normal from the start point. Taking it
        // from the curve measures the angles below about the arc actually built.
        const SsPOINT centre = addvec(at, mulvec(1 / kappa, nrm));
        // The cross product of successive chords is the axis about which p0, p1, p2 follow each
        // other counter-clockwise. For (1, 0), (0, 1), (-1, 0) the chords (-1, 1) and (-1, -1)
        // give z = 2, and the angles from p0 are a quarter and a half turn, so to1 < to2.
        const SsPOINT turn = cross(subvec(p1, p0), subvec(p2, p1));
        double to1 = 0, to2 = 0;
        ASSERT_EQ(project_angle(turn, subvec(p0, centre), subvec(p1, centre), &to1), 1);
        ASSERT_EQ(project_angle(turn, subvec(p0, centre), subvec(p2, centre), &to2), 1);
        EXPECT_LT(to1, to2) << i;
        // The nearest point found is never farther than the nearest sample.
        double near = 1e300;
        for (double u : params(0, 1, 2000))
            near = std::min(near, distance(curvePoint(arc.get(), u), p1));
        SsPOINT foot;
        double t = 0, d = 0;
        // The bound applies only when a foot is reported, which the return value 1 signals; d is
        // not looked at otherwise.
        if (bsp_cvpt_mindist(arc.get(), p1, 0.001, &t, &foot, &d) == 1) {
            EXPECT_LE(d, near + 1e-9 * R) << i;
        }
    }
    // Three points on a line lie on no circle of finite radius, so nothing is made.
    EXPECT_EQ(bsp_cvgen_cirarc_3pts({0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {0, 0, 1}), nullptr);
    Curve diameter(bsp_cvgen_cirarc_3pts({1, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(diameter);
    // The first and last points coincide, so the middle one is taken as the opposite end of a
    // diameter. Here that gives the full unit circle about the origin.
    EXPECT_EQ(diameter->n, 9);
    EXPECT_LE(worstOn(diameter.get(), [](SsPOINT p) { return magvec(p) - 1; }), 1e-15);
    // From here to the end of the test this name hides the function cross, so a cross product
    // needed later has to be taken above this line.
    SsPOINT cross;
    // Each line is given by a point and a direction. These two are parallel; the next pair is
    // skew, passing one unit apart in z; the third pair meets at (2, 0, 0).
    EXPECT_EQ(bsp_cvgen_arc_from_points({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, &cross), 0);
    EXPECT_EQ(bsp_cvgen_arc_from_points({0, 0, 0}, {1, 0, 0}, {2, 1, 1}, {0, 1, 0}, &cross), 0);
    ASSERT_EQ(bsp_cvgen_arc_from_points({0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {0, 1, 0}, &cross), 1);
    EXPECT_EQ(distance(cross, {2, 0, 0}), 0.0);
}

TEST(Conics, EllipsesForEveryAngle) {
    const Plane pl = tilted();
    // The second half-axis is shorter than a, longer than a, and a thousandth of a, so no case may
    // rely on a being the longer one.
    for (double b : {1.0, 5.0, 0.002}) {
        const double a = 2.0;
        // The residual over its gradient: the distance from the ellipse.
        auto on = [&](SsPOINT p) {
            const double x = pl.lx(p), y = pl.ly(p);
            const double F = x * x / (a * a) + y * y / (b * b) - 1;
            // Dividing by the gradient turns F into a length, to first order. For a = 2, b = 1 and
            // the point (2.001, 0), F is about 0.0010003 and g is 1.0005, giving about 0.001, the
            // true distance.
            const double g = std::hypot(2 * x / (a * a), 2 * y / (b * b));
            return std::max(std::fabs(F) / g, std::fabs(pl.off(p)));
        };
        for (double e0 : {0.0, 1.3, 4.0})
            for (double sweep : kAngles) {
                // e0 and sweep are angles of the parametrisation (a cos e, b sin e), not angles
                // seen from the centre; the two differ as soon as a and b do.
                const SsPOINT start = pl.at(a * std::cos(e0), b * std::sin(e0));
                const SsPOINT end = pl.at(a * std::cos(e0 + sweep), b * std::sin(e0 + sweep));
                Curve c(bsp_cvgen_ellipse(pl.o, a, b, pl.x, pl.y, start, end));
                ASSERT_TRUE(c);
                EXPECT_TRUE(weightsPositive(c.get()));
                EXPECT_LE(worstOn(c.get(), on), 1e-12) << b << " " << e0 << " " << sweep;
                // Ends within 1e-6 of each other ask for the whole ellipse.
                const bool whole = std::fabs(start.x - end.x) <= 1e-6 &&
                                   std::fabs(start.y - end.y) <= 1e-6 &&
                                   std::fabs(start.z - end.z) <= 1e-6;
                // Two kinds of input count as whole: the last sweep, about 1.2e-9 short of a turn,
                // and the smallest one on the thinnest ellipse from e0 = 0, where the end moves by
                // only about 1e-6. In both the curve must come back to start.
                EXPECT_LE(distance(endOf(c.get()), whole ? start : end) / a, 1e-15);
            }
        // The whole ellipse from a start anywhere on it.
        const SsPOINT start = pl.at(a * std::cos(2.0), b * std::sin(2.0));
        Curve whole(bsp_cvgen_ellipse(pl.o, a, b, pl.x, pl.y, start, start));
        ASSERT_TRUE(whole);
        // Seven points are three segments, where the circle above uses four segments and nine
        // points.
        EXPECT_EQ(whole->n, 7);
        EXPECT_LE(worstOn(whole.get(), on), 1e-12);
        EXPECT_NEAR(bsp_cvlength(whole.get(), 0, 1),
                    bsp_cvlength(whole.get(), 0, 0.5) + bsp_cvlength(whole.get(), 0.5, 1), 1e-9);
    }
    Curve c(bsp_cvgen_ellipse({0, 0, 0}, 2, 1, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 1, 0}));
    ASSERT_EQ(c->n, 3);
    EXPECT_LT(distance(makevec(c->control[1]), {2, 1, 0}), 1e-15);
    EXPECT_NEAR(c->control[1].w, std::sqrt(0.5), 1e-15);
    // The same quarter moved by (5, 5, 0) must have its corner moved by the same amount; ends not
    // taken relative to the centre would show here.
    Curve moved(bsp_cvgen_ellipse({5, 5, 0}, 2, 1, {1, 0, 0}, {0, 1, 0}, {7, 5, 0}, {5, 6, 0}));
    EXPECT_LT(distance(makevec(moved->control[1]), {7, 6, 0}), 1e-14);
    // A half-axis of zero length is refused, and so, in the next case, are axes that are parallel
    // and span no plane.
    EXPECT_EQ(bsp_cvgen_ellipse({0, 0, 0}, 0, 1, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 1, 0}),
              nullptr);
    EXPECT_EQ(bsp_cvgen_ellipse({0, 0, 0}, 2, 1, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}, {0, 1, 0}),
              nullptr);
}

TEST(Conics, HyperbolasAndParabolas) {
    const Plane pl = tilted();
    for (double size : {1.0, 0.01, 300.0}) {
        const double a = 2 * size, b = size;
        auto on = [&](SsPOINT p) {
            const double x = pl.lx(p), y = pl.ly(p);
            const double F = x * x / (a * a) - y * y / (b * b) - 1;
            const double g = std::hypot(2 * x / (a * a), 2 * y / (b * b));
            return std::max(std::fabs(F) / g, std::fabs(pl.off(p)));
        };
        // From the vertex, across it, and on the lower half.
        for (const auto& s : {std::pair{0.0, 1.2}, std::pair{-1.0, 1.5}, std::pair{-2.0, -0.5}}) {
            // The points (a cosh s, b sinh s) satisfy the equation for any s and stay on the
            // branch with positive x; s = 0 is its vertex and negative s its lower half.
            const SsPOINT p0 = pl.at(a * std::cosh(s.first), b * std::sinh(s.first));
            const SsPOINT p2 = pl.at(a * std::cosh(s.second), b * std::sinh(s.second));
            Curve h(bsp_cvgen_hyperbola(pl.o, a, b, pl.x, pl.y, p0, p2));
            ASSERT_TRUE(h) << size << " " << s.first;
            // With end weights of 1, the middle weight of a three-point conic tells its kind:
            // below 1 an ellipse, exactly 1 a parabola, above 1 a hyperbola.
            EXPECT_GT(h->control[1].w, 1.0);
            EXPECT_LE(worstOn(h.get(), on), 1e-12) << size << " " << s.first;
        }
        // One point on each branch: no single arc joins them.
        EXPECT_EQ(bsp_cvgen_hyperbola(pl.o, a, b, pl.x, pl.y, pl.at(a, 0), pl.at(-a, 0)), nullptr);
        const double f = size;
        auto onP = [&](SsPOINT p) {
            const double x = pl.lx(p), y = pl.ly(p);
            const double g = std::hypot(4 * f, 2 * y);
            return std::max(std::fabs(y * y - 4 * f * x) / g, std::fabs(pl.off(p)));
        };
        for (const auto& s : {std::pair{0.0, 3.0}, std::pair{-2.0, 1.0}, std::pair{2.0, 7.0}}) {
            // The points (s * s * f, 2 * s * f) satisfy y * y = 4 * f * x. For s = 3 and f = 1
            // this is (9, 6), and 36 = 4 * 9.
            const SsPOINT p0 = pl.at(s.first * s.first * f, 2 * s.first * f);
            const SsPOINT p2 = pl.at(s.second * s.second * f, 2 * s.second * f);
            Curve p(bsp_cvgen_parabola(pl.o, pl.x, pl.y, f, p0, p2));
            ASSERT_TRUE(p) << size << " " << s.first;
            EXPECT_EQ(p->control[1].w, 1.0);
            EXPECT_LE(worstOn(p.get(), onP), 1e-12) << size << " " << s.first;
        }
        EXPECT_EQ(bsp_cvgen_parabola(pl.o, pl.x, pl.y, f, pl.at(f, 2 * f), pl.at(f, 2 * f)),
                  nullptr);
    }
    Curve p(bsp_cvgen_parabola({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, {1, 2, 0}, {1, -2, 0}));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->control[1].w, 1.0);
    // The tangents at (1, 2) and (1, -2) are y = x + 1 and y = -x - 1. They meet at (-1, 0), which
    // has to be the middle control point.
    EXPECT_LT(distance(makevec(p->control[1]), {-1, 0, 0}), 1e-15);
    EXPECT_EQ(bsp_cvgen_hyperbola({0, 0, 0}, 0, 1, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 1, 0}),
              nullptr);
}

/*
 * Checks the ellipse entity against answers worked out separately: a numerical integral for arc
 * lengths, a dense search in long double for distances, and hand-worked numbers for boxes,
 * matrices and IGES records. The start and end angles are ellipse parameters in degrees, counted
 * from the major axis, which the rotation turns; the sweep runs counter-clockwise from start to
 * end. Region and PointTest from the shared test header both lead to HitTest, which looks at the
 * curve and not at the area inside it. Move changes the entity in place and refuses a shear, while
 * Copy answers the same shear with a spline.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "flatwork/FwGeom2D.h"
#include "dvplatform/DvNumbers.h"
#include "flatwork/FwSpline.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcSpline.h"
#include "EntityTestUtil.h"

using namespace fwtest;

namespace {

// Perimeter of the arc by a fine composite Simpson rule.
double ReferenceLength(double a, double b, double t0, double t1) {
    // Simpson's rule takes the steps in pairs, so their number must be even. Many are needed for
    // the case with axes 10 and 0.1, whose integrand falls from 10 to 0.1 within a short stretch
    // around the end of the major axis.
    const int n = 200000;
    const double h = (t1 - t0) / n;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double t = t0 + i * h, f = std::hypot(a * std::sin(t), b * std::cos(t));
        // The weights run 1, 4, 2, 4, ..., 4, 1. The value f is the speed of the point along the
        // curve, which is b at t = 0 and a after a quarter turn.
        sum += (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2)) * f;
    }
    return sum * h / 3.0;
}

TEST(EllipseEntity, PointsSweepAndExactBox) {
    VcEllipse e(VcPoint2D(1, 2), 30.0, 4.0, 2.0, 0.0, 360.0);
    EXPECT_EQ(e.GetEntType(), 5);
    EXPECT_DOUBLE_EQ(e.Sweep(), 360.0);
    // Equal start and end angles mean a whole turn, not an empty arc.
    VcEllipse same(VcPoint2D(1, 2), 30.0, 4.0, 2.0, 50.0, 50.0);
    EXPECT_DOUBLE_EQ(same.Sweep(), 360.0);
    const VcPoint2D p = e.PointAt(0.0);
    EXPECT_NEAR(p.x, 1 + 4 * std::cos(M_PI / 6), 1e-12);
    EXPECT_NEAR(p.y, 2 + 4 * std::sin(M_PI / 6), 1e-12);
    // The half width of a turned ellipse is the root of (a cos r)^2 + (b sin r)^2. With a = 4, b =
    // 2 and 30 degrees that is 12 + 1 = 13; the half height swaps sine and cosine and gives 4 + 3
    // = 7.
    EXPECT_NEAR(e.maxPt.x - 1, std::sqrt(13.0), 1e-12);
    EXPECT_NEAR(1 - e.minPt.x, std::sqrt(13.0), 1e-12);
    EXPECT_NEAR(e.maxPt.y - 2, std::sqrt(7.0), 1e-12);
    // An arc's box holds only its part.
    VcEllipse arc(VcPoint2D(0, 0), 0.0, 4.0, 2.0, 0.0, 90.0);
    EXPECT_NEAR(arc.minPt.x, 0.0, 1e-12);
    EXPECT_NEAR(arc.maxPt.x, 4.0, 1e-12);
    EXPECT_NEAR(arc.maxPt.y, 2.0, 1e-12);
}

// Angles from a damaged file: the box is still a box around the centre.
TEST(EllipseEntity, AbsurdAnglesStillGiveABox) {
    // At such sizes neighbouring doubles lie far more than 360 degrees apart, so the angles no
    // longer name a direction. What must still hold is that the box is finite and usable.
    for (double start : {-2.8e100, 1e300, -1e30}) {
        VcEllipse e(VcPoint2D(1, 2), 0.0, 4.0, 2.0, start, 1e100);
        EXPECT_TRUE(std::isfinite(e.minPt.x) && std::isfinite(e.maxPt.y)) << start;
        EXPECT_LE(e.minPt.x, 1.0) << start;
        EXPECT_GE(e.maxPt.x, 1.0) << start;
        // No part of the curve can be wider than the whole ellipse, which is twice the semi-axis
        // of 4.
        EXPECT_LE(e.maxPt.x - e.minPt.x, 8.0 + 1e-9) << start;
    }
}

TEST(EllipseEntity, LengthIsComputed) {
    struct Case {
        double a, b, start, end;
    } cases[] = {
        {2, 2, 0, 360}, {4, 2, 0, 360}, {4, 2, 0, 180}, {10, 0.1, 30, 300}, {5, 3, 300, 30}};
    for (const Case& c : cases) {
        VcEllipse e(VcPoint2D(3, 3), 20.0, c.a, c.b, c.start, c.end);
        double length = 0;
        e.CalcLength(0.0, length);
        // The end comes from the sweep and not from c.end, because an arc may pass through 0
        // degrees: 300 to 30 sweeps 90 and has to be integrated from 300 to 390.
        const double t0 = c.start * M_PI / 180, t1 = t0 + e.Sweep() * M_PI / 180;
        EXPECT_NEAR(length, ReferenceLength(c.a, c.b, t0, t1), 1e-9 * length) << c.a << c.b;
    }
    VcEllipse circle(VcPoint2D(0, 0), 0.0, 2.0, 2.0, 0, 360);
    double length = 0;
    circle.CalcLength(0.0, length);
    // With equal axes the length has a closed form, 2 pi times 2, so this check does not depend on
    // the numerical reference.
    EXPECT_NEAR(length, 4 * M_PI, 1e-12);
}

TEST(EllipseEntity, RegionTestsLookAtTheCurve) {
    // Turned by 90 degrees: 2 wide along x, 8 tall along y.
    VcEllipse e(VcPoint2D(0, 0), 90.0, 4.0, 1.0, 0.0, 360.0);
    // A window hits only if the whole curve is inside it, a crossing box if the curve touches it,
    // and a fence if its segment cuts the curve. The second window fails because the ellipse
    // reaches y = 4 and the box ends at 3. The last fence at x = 1.5 passes beside a curve that
    // ends at x = 1.
    struct Case {
        short flags;
        double x0, y0, x1, y1;
        short expect;
    } cases[] = {
        {kWindow, -2, -5, 2, 5, FW_HIT},
        {kWindow, -5, -3, 5, 3, FW_MISS},
        {kCrossing, -5, -3, 5, 3, FW_HIT},
        {kCrossing, 2, -5, 4, 5, FW_MISS},
        {kCrossing, -0.5, -0.5, 0.5, 0.5, FW_MISS}, // inside the ellipse, off the curve
        {kFence, -3, 0, 3, 0, FW_HIT},
        {kFence, -0.5, 0, 0.5, 0, FW_MISS},
        {kFence, 1.5, -5, 1.5, 5, FW_MISS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Region(e, c.flags, c.x0, c.y0, c.x1, c.y1), c.expect)
            << c.flags << " " << c.x0 << "," << c.y0;
    // A half: its ends decide the window, its missing half crosses nothing.
    VcEllipse half(VcPoint2D(0, 0), 0.0, 4.0, 1.0, 0.0, 180.0);
    // The window ends at y = -0.5. A whole ellipse would reach down to -1 and miss, so the hit
    // shows that only the existing half counts.
    EXPECT_EQ(Region(half, kWindow, -5, -0.5, 5, 2), FW_HIT);
    EXPECT_EQ(Region(half, kCrossing, -1, -2, 1, -0.5), FW_MISS);
}

TEST(EllipseEntity, PointTestIsARealDistance) {
    VcEllipse e(VcPoint2D(0, 0), 0.0, 4.0, 1.0, 0.0, 360.0);
    // The distance starts huge so that whatever the test finds is smaller.
    double best = 1e30;
    EXPECT_EQ(PointTest(e, 0, 1.2, 0.5, &best), FW_HIT);
    // The nearest point is the top of the ellipse at (0, 1), and 1.2 - 1 = 0.2.
    EXPECT_NEAR(best, 0.2, 1e-9);
    best = 1e30;
    // The centre is inside the ellipse but a full unit from the curve, beyond the tolerance of
    // 0.5.
    EXPECT_EQ(PointTest(e, 0, 0, 0.5, &best), FW_MISS);
    EXPECT_EQ(PointTest(e, 4.3, 0, 0.5, &best), FW_HIT);
    EXPECT_NEAR(best, 0.3, 1e-9);
    VcEllipse half(VcPoint2D(0, 0), 0.0, 4.0, 1.0, 0.0, 180.0);
    best = 1e30;
    // The point is 0.1 from the bottom of the full ellipse, but the half has no bottom; its
    // nearest points are its ends, more than 4 away.
    EXPECT_EQ(PointTest(half, 0, -1.1, 0.5, &best), FW_MISS);
}

// Flat ellipses: a point beside the flat side has two nearly equal basins
// (above and below), and the search must not settle in the wrong one. The
// reference samples the arc densely in long double and narrows the best
// sample.
TEST(EllipseEntity, PointTestOfFlatEllipsesFindsTheFootPoint) {
    // The fixed seed makes every run test the same forty ellipses, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int round = 0; round < 40; ++round) {
        const double a = 2.0 + 6.0 * std::fabs(unit(random));
        // The exponent runs from -1 to -4, so the minor axis is between a tenth and a
        // ten-thousandth of the major one.
        const double b = a * std::pow(10.0, -1.0 - 3.0 * std::fabs(unit(random)));
        const double start = 360.0 * std::fabs(unit(random));
        // The sweep lies between 40 and 360 degrees. The end angle may pass 360 and is handed over
        // without being reduced.
        const double end = start + 40.0 + 320.0 * std::fabs(unit(random));
        VcEllipse e(VcPoint2D(3, -2), 180.0 * unit(random), a, b, start, end);
        const double sweep = e.Sweep();
        // The query point is a point of the arc shifted by at most 0.05 a on each axis, so it can
        // fall on either side of the flat curve or beyond an end.
        const VcPoint2D q = e.PointAt(start + sweep * std::fabs(unit(random))) +
                            VcPoint2D(0.05 * a * unit(random), 0.05 * a * unit(random));
        // Places the curve from the formula alone, without calling PointAt, so that an error there
        // cannot hide in the reference. Only the rotation is read back from the entity.
        auto distance = [&](long double t) {
            const long double r = t * std::acos(-1.0L) / 180.0L;
            const long double th = e.ellipse.rotation * std::acos(-1.0L) / 180.0L;
            const long double x = a * std::cos(r), y = b * std::sin(r);
            const long double px = 3.0L + x * std::cos(th) - y * std::sin(th);
            const long double py = -2.0L + x * std::sin(th) + y * std::cos(th);
            return std::hypot(px - q.x, py - q.y);
        };
        const int n = 20000;
        long double best = 1e300L, bestT = start;
        for (int i = 0; i <= n; ++i) {
            const long double t = start + (long double)sweep * i / n, d = distance(t);
            if (d < best)
                best = d, bestT = t;
        }
        // The bracket is one sample step to each side of the best sample, clipped to the arc;
        // without the clipping the reference could find a foot point beyond the end of the curve.
        long double lo = std::fmax((long double)start, bestT - (long double)sweep / n);
        long double hi = std::fmin((long double)start + sweep, bestT + (long double)sweep / n);
        // Each round keeps two thirds of the bracket, so a hundred rounds shrink it by a factor of
        // about 2.5e-18, down to the limits of long double.
        for (int i = 0; i < 100; ++i) {
            const long double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            if (distance(m1) < distance(m2))
                hi = m2;
            else
                lo = m1;
        }
        best = std::fmin(best, distance((lo + hi) / 2));
        double found = 1e30;
        // The point is at most about 0.07 a from the curve, so a tolerance of a must always give a
        // hit and the distance can be compared.
        ASSERT_EQ(PointTest(e, q.x, q.y, a, &found), FW_HIT);
        EXPECT_NEAR(found, double(best), 1e-9 * a) << "a " << a << " b " << b;
    }
}

TEST(EllipseEntity, RotationsUndoAndMirrorsReflect) {
    double turn[3][3], back[3][3];
    G_RotateMat(30.0, VcPoint2D(2, -1), turn);
    G_RotateMat(-30.0, VcPoint2D(2, -1), back);
    // The arrays are declared without values, so the bottom row is written here to give Move
    // complete matrices ending in 0, 0, 1.
    turn[2][0] = turn[2][1] = back[2][0] = back[2][1] = 0, turn[2][2] = back[2][2] = 1;
    VcEllipse e(VcPoint2D(1, 2), 10.0, 4.0, 2.0, 20.0, 200.0);
    const VcEllipse original(VcPoint2D(1, 2), 10.0, 4.0, 2.0, 20.0, 200.0);
    ASSERT_EQ(e.Move(turn), 0);
    ASSERT_EQ(e.Move(back), 0);
    // The points are compared and not the stored angles, since the same curve can be described by
    // angles a whole turn apart.
    for (double t = 20.0; t <= 200.0; t += 15.0) {
        EXPECT_NEAR(e.PointAt(t).x, original.PointAt(t).x, 1e-12);
        EXPECT_NEAR(e.PointAt(t).y, original.PointAt(t).y, 1e-12);
    }

    VcEllipse m(VcPoint2D(1, 2), 10.0, 4.0, 2.0, 20.0, 200.0);
    m.attrib.width = 0.5;
    ASSERT_EQ(m.Move(kMirrorY2), 0);
    // The matrix scales by 2 and the line width follows: 0.5 becomes 1.
    EXPECT_DOUBLE_EQ(m.attrib.width, 1.0);
    EXPECT_DOUBLE_EQ(m.Sweep(), 180.0);
    // Every point of the mirrored ellipse is the mirror image of a point of
    // the original, and the curve runs the other way.
    for (double t = 0.0; t <= 180.0; t += 15.0) {
        // A mirror reverses the direction of travel, so the copy starts where the original ends: t
        // = 0 is paired with 200 degrees and t = 180 with 20.
        const VcPoint2D p = original.PointAt(200.0 - t);
        const VcPoint2D q = m.PointAt(m.ellipse.startAngle + t);
        EXPECT_NEAR(q.x, -2 * p.x, 1e-12) << t;
        EXPECT_NEAR(q.y, 2 * p.y, 1e-12) << t;
    }

    VcEllipse sheared(VcPoint2D(1, 2), 10.0, 4.0, 2.0, 20.0, 200.0);
    // Move reports the refusal by returning 1, and the centre stays where it was.
    EXPECT_EQ(sheared.Move(kShear), 1);
    EXPECT_EQ(sheared.ellipse.center.x, 1.0);
}

TEST(EllipseEntity, CopiesFollowEveryMatrix) {
    VcEllipse e(VcPoint2D(1, 2), 10.0, 4.0, 2.0, 20.0, 200.0);
    e.SetAttrib(2, 0.0, 0x00FFFF);
    std::unique_ptr<Vc2DEntity> turned(e.Copy(kRotate90));
    auto* t = dynamic_cast<VcEllipse*>(turned.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->attrib.color, 0x00FFFFu);
    // The quarter turn sends (x, y) to (2 - y, x), and the same parameter must name the same point
    // before and after.
    const VcPoint2D p = e.PointAt(50.0), q = t->PointAt(50.0);
    EXPECT_NEAR(q.x, -p.y + 2, 1e-12);
    EXPECT_NEAR(q.y, p.x, 1e-12);

    // No similarity: the copy is a spline of the sheared curve.
    std::unique_ptr<Vc2DEntity> bent(e.Copy(kShear));
    auto* s = dynamic_cast<VcSpline*>(bent.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->attrib.color, 0x00FFFFu);
    VcPoint2D end[1];
    ASSERT_EQ(VgBspPoint(s->spline, 1.0, 0, end), 1);
    const VcPoint2D last = e.PointAt(200.0);
    // The spline's parameter 1 is the end of the arc at 200 degrees, and the shear adds half of y
    // to x.
    EXPECT_NEAR(end[0].x, last.x + 0.5 * last.y, 1e-12);
    EXPECT_NEAR(end[0].y, last.y, 1e-12);
}

// The numbers of a record's parameter data, the entity type first.
std::vector<double> ParamNumbers(const IgesRecord& r, size_t firstLine, size_t lines) {
    std::string text;
    for (size_t i = firstLine; i < firstLine + lines; ++i)
        text += r.param[i].substr(0, 64);
    std::vector<double> values;
    std::string item;
    for (char ch : text) {
        // The semicolon closes the last number as the commas close the others. Spaces are skipped
        // because the data lines are padded to 64 columns; a number may also continue on the next
        // line.
        if (ch == ',' || ch == ';') {
            double v = 0.0;
            dvp::ReadNumber(item.data(), item.data() + item.size(), v);
            values.push_back(v);
            item.clear();
        } else if (ch != ' ') {
            item += ch;
        }
    }
    return values;
}

TEST(EllipseEntity, IgesConicInStandardPosition) {
    VcEllipse circle(VcPoint2D(0, 0), 0.0, 3.0, 3.0, 0.0, 360.0);
    const IgesRecord r = ExportIges(circle);
    ASSERT_EQ(r.dir.size(), 2u);
    // The conic is b^2 x^2 + a^2 y^2 - a^2 b^2 = 0, so radius 3 gives 9, 9 and -81. The last four
    // numbers are the start and end points, both (3, 0) for a full circle.
    EXPECT_EQ(ParamText(r), "104,9.000000000,0.000000000,9.000000000,0.000000000,0.000000000,"
                            "-81.000000000,0.000000000,3.000000000,0.000000000,3.000000000,"
                            "0.000000000;");
    EXPECT_EQ(r.dir[0].substr(48, 8), "       0"); // no matrix
    EXPECT_EQ(r.dir[1].substr(32, 8), "       1"); // form 1, an ellipse

    // Turned and away from the origin, the longer semi-axis the minor one,
    // at the size of a site plan: the conic stays centred with its major axis
    // along x, the 124 matrix places it, and matrix times local end point is
    // the entity's own end point to the last digits.
    struct Case {
        VcPoint2D centre;
        double rotation, major, minor, start, end;
    } cases[] = {
        {{2, 1}, 30.0, 4.0, 2.0, 0.0, 90.0},
        {{5, -3}, 10.0, 2.0, 6.0, 30.0, 200.0},
        {{1.2e7, -3.4e6}, 247.0, 3.5, 12.25, 300.0, 100.0},
    };
    // The second case has axes 2 and 6, so the record has to exchange them and turn the matrix by
    // a further quarter. The third sweeps from 300 through 0 to 100 degrees, far from the origin.
    for (const Case& c : cases) {
        VcEllipse e(c.centre, c.rotation, c.major, c.minor, c.start, c.end);
        const IgesRecord t = ExportIges(e, 5, 3, "00010000");
        ASSERT_EQ(t.dir.size(), 4u);
        EXPECT_EQ(t.dir[0].substr(0, 8), "     124");
        EXPECT_EQ(t.dir[2].substr(0, 8), "     104");
        EXPECT_EQ(t.dir[2].substr(48, 8), "       5"); // the matrix's directory entry
        EXPECT_EQ(t.dir[2].substr(64, 8), "00010000");
        EXPECT_EQ(t.dir[3].substr(32, 8), "       1");
        // The directory numbers start at 5 and each entity takes two lines: the matrix is 5, the
        // conic 7, and the next free number is 9.
        EXPECT_EQ(t.result, 7u);
        EXPECT_EQ(t.nextDir, 9u);
        // This column of the second directory line holds the number of parameter lines of the
        // matrix, which tells where the data of the conic begin.
        const size_t matrixLines = size_t(std::stoi(t.dir[1].substr(24, 8)));
        const std::vector<double> m = ParamNumbers(t, 0, matrixLines);
        const std::vector<double> q = ParamNumbers(t, matrixLines, t.param.size() - matrixLines);
        // The matrix has the entity type and twelve entries; the conic has the type, six
        // coefficients, the depth and two points.
        ASSERT_EQ(m.size(), 13u);
        ASSERT_EQ(q.size(), 12u);
        EXPECT_EQ(m[0], 124.0);
        EXPECT_EQ(q[0], 104.0);
        const double big = std::fmax(c.major, c.minor), small = std::fmin(c.major, c.minor);
        EXPECT_NEAR(q[1], small * small, 1e-9); // A
        EXPECT_EQ(q[2], 0.0);                   // B
        EXPECT_NEAR(q[3], big * big, 1e-9);     // C
        EXPECT_EQ(q[4], 0.0);                   // D
        EXPECT_EQ(q[5], 0.0);                   // E
        EXPECT_NEAR(q[6], -big * big * small * small, 1e-6);
        // The matrix is a rotation, written to full precision.
        EXPECT_NEAR(m[1] * m[1] + m[5] * m[5], 1.0, 1e-15);
        EXPECT_DOUBLE_EQ(m[4], c.centre.x);
        EXPECT_DOUBLE_EQ(m[8], c.centre.y);
        for (int end = 0; end < 2; ++end) {
            // The start point is in places 8 and 9 and the end point in 10 and 11. Both must
            // satisfy the ellipse equation in the local frame before the matrix is applied.
            const double x = q[size_t(8 + 2 * end)], y = q[size_t(9 + 2 * end)];
            EXPECT_NEAR(x * x / (big * big) + y * y / (small * small), 1.0, 1e-9);
            const VcPoint2D placed(m[1] * x + m[2] * y + m[4], m[5] * x + m[6] * y + m[8]);
            const VcPoint2D own = e.PointAt(end ? c.end : c.start);
            // The tolerance grows with the coordinate, because doubles near 1e7 are spaced more
            // coarsely than those near 1.
            EXPECT_NEAR(placed.x, own.x, 1e-9 * (1 + std::fabs(own.x)));
            EXPECT_NEAR(placed.y, own.y, 1e-9 * (1 + std::fabs(own.y)));
        }
    }

    VcEllipse e(VcPoint2D(2, 1), 30.0, 4.0, 2.0, 0.0, 90.0);
    VcString text;
    // With a string given and no context, the text is collected in the string.
    e.GetProperty(nullptr, &text);
    EXPECT_STREQ(text.GetString(),
                 "\r\nEntity Type: Ellipse\r\n    Center Point: (2.000, 1.000)\r\n"
                 "    Rotate Angle: 30.000\r\n    Major Axis: 4.000\r\n"
                 "    Minor Axis: 2.000\r\n    Start Angle: 0.000\r\n"
                 "    End Angle: 90.000\r\n");
}

} // namespace

// Where entities meet, against points computed here from the curves'
// equations, and the crossing values of loops.
#include "flatwork/FwIntersect.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flatwork/FwGeom2D.h"
#include "flatwork/FwSpline.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPnt.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcSpline.h"

namespace {

using Make = std::function<Vc2DEntity*()>;
using P = VcPoint2D;

// The kind sets how far the line reaches beyond its two points. Kind 151 stays between them, 153
// runs on past the second, and 154 runs on both ways. So (0, 0)-(1, 0) meets a segment at x = 5 as
// a 153 but not as a 151. Like the other builders here, this returns a recipe that captures its
// arguments by value. Each call makes a fresh entity that the caller owns, so one table row can
// serve several tests.
Make Line(double x0, double y0, double x1, double y1, short kind = 151) {
    return [=] { return new VcLine(P(x0, y0), P(x1, y1), kind); };
}
// A full circle is an arc record of kind 3 swept from 0 to 360 degrees. It has no end points, not
// even at angle 0, as the G_EntityEndAtPoint check on a circle expects.
Make Circle(double cx, double cy, double r) {
    return [=] { return new VcArc(3, P(cx, cy), r, 0, 360); };
}
// Angles are in degrees and run counterclockwise. Arc(1, 1, 1, 180, 270) starts at (0, 1) and ends
// at (1, 0).
Make Arc(double cx, double cy, double r, double a0, double a1) {
    return [=] { return new VcArc(2, P(cx, cy), r, a0, a1); };
}
// The rotation is in degrees and turns the axis of length a. With the default s and e the ellipse
// is whole, while 0 to 90 on an unturned one keeps the first quadrant.
Make Ellipse(double cx, double cy, double rot, double a, double b, double s = 0, double e = 360) {
    return [=] { return new VcEllipse(P(cx, cy), rot, a, b, s, e); };
}
// A spline of order k from (x, y, w) triples and its knots.
Make Spline(int k, std::vector<double> knots, std::vector<std::array<double, 3>> pts) {
    // The copy into the knots is unchecked, so the caller must pass exactly k + pts.size() of
    // them. Order 3 with three points takes six.
    return [=] {
        VS_SPLINE* s = VgNewCurve(k, int(pts.size()));
        std::copy(knots.begin(), knots.end(), s->knots);
        for (size_t i = 0; i < pts.size(); ++i) {
            const auto& q = pts[i];
            // Control points are stored in homogeneous form, with x and y already multiplied by
            // the weight. The triple (1, 1, 0.7071) is stored as 0.7071, 0.7071, 0.7071. Storing
            // plain x and y would bend every curve whose weights are not 1.
            s->ctrlPts[3 * i] = q[0] * q[2];
            s->ctrlPts[3 * i + 1] = q[1] * q[2];
            s->ctrlPts[3 * i + 2] = q[2];
        }
        return new VcSpline(s);
    };
}
// y = x^2 for x in [-1, 1], and x = y^2 for y in [-1, 1].
Make Parabola() {
    // As a Bezier curve these points give x = 2t - 1 and y = 1 - 4t + 4t^2, which is exactly x^2.
    // The middle point lies at (0, -1), where the end tangents of slope -2 and 2 meet. It is not
    // on the curve, which passes through (0, 0) at t = 0.5.
    return Spline(3, {0, 0, 0, 1, 1, 1}, {{-1, 1, 1}, {0, -1, 1}, {1, 1, 1}});
}
Make SideParabola() {
    // These are the control points of Parabola with x and y swapped, so the two curves meet
    // exactly at (0, 0) and (1, 1).
    return Spline(3, {0, 0, 0, 1, 1, 1}, {{1, -1, 1}, {-1, 0, 1}, {1, 1, 1}});
}
// The unit circle's first quadrant from (1, 0) to (0, 1).
Make QuarterCircle() {
    // The middle weight cos 45 makes the arc exact rather than close. At t = 0.5, x is (0.25 +
    // 0.3536) / 0.8536 = 0.7071. With weight 1 it would be 0.75, well outside the 1e-9 tolerance
    // of the pair tests.
    return Spline(3, {0, 0, 0, 1, 1, 1}, {{1, 0, 1}, {1, 1, std::sqrt(0.5)}, {0, 1, 1}});
}
Make Polyline(std::vector<P> pts) {
    return [=] {
        // Captured values are const inside this lambda, so the constructor gets a writable copy
        // made for this call.
        std::vector<P> copy = pts;
        return new VcPolyline(int(copy.size()), copy.data(), 0);
    };
}
Make PolyCurve(std::vector<P> pts, std::vector<double> bulges, bool closed) {
    return [=] {
        // A bulge of 1 turns a chord into a half circle on the right of the walking direction.
        // From (0, 0) to (2, 0) it passes through (1, -1). Closing the curve adds the straight way
        // back, so the line x = 1 then also meets it at (1, 0).
        return new VcPolyCurve(G_NewPolyCurve(closed, int(pts.size()), pts.data(), bulges.data()));
    };
}

// Where the segment p-q meets the ellipse of centre c, rotation (degrees) and
// semi-axes a, b, solved in long double in the ellipse's frame.
std::vector<P> LineEllipse(P p, P q, P c, double rotation, double a, double b) {
    const long double r = rotation * M_PI / 180.0L, cs = std::cos(r), sn = std::sin(r);
    // Moves the centre to the origin, turns the axes level and divides by the semi-axes, which
    // makes the ellipse the unit circle. With centre (1, 2), rotation 30 and a = 3, the tip of the
    // long axis at about (3.598, 3.5) maps to (1, 0).
    auto local = [&](P v) {
        const long double x = v.x - c.x, y = v.y - c.y;
        return std::array<long double, 2>{(x * cs + y * sn) / a, (-x * sn + y * cs) / b};
    };
    const auto p0 = local(p), p1 = local(q);
    const long double dx = p1[0] - p0[0], dy = p1[1] - p0[1];
    // Coefficients of |p0 + s * d|^2 = 1 in the parameter s. A is zero when p equals q, and the
    // roots divide by it, so the two points must differ.
    const long double A = dx * dx + dy * dy, B = 2 * (p0[0] * dx + p0[1] * dy),
                      C = p0[0] * p0[0] + p0[1] * p0[1] - 1;
    const long double disc = B * B - 4 * A * C;
    std::vector<P> out;
    if (disc < 0)
        return out;
    // The map to the unit circle is affine, so s means the same fraction of p-q in both frames and
    // can be applied to the original points directly. Roots outside 0 to 1 lie beyond the segment
    // and are dropped. A tangent segment would list its point twice, so this suits secants only.
    for (long double s : {(-B - std::sqrt(disc)) / (2 * A), (-B + std::sqrt(disc)) / (2 * A)})
        if (s >= 0 && s <= 1)
            out.push_back(P(double(p.x + s * (q.x - p.x)), double(p.y + s * (q.y - p.y))));
    return out;
}

// One expected meeting. The name is more than a label: PairsMovedTogetherMeetWhereTheyMoved picks
// the rows it skips by comparing it, so renaming such a row brings it back into that test.
struct PairCase {
    std::string name;
    Make first, second;
    // The exact word expected, flags in the low byte and a number of crossings in the next: 513 is
    // 2 << 8 | 1. That number can differ from the size of points. The segment that stops short
    // gives 257 with no point, and the line from the arc's start gives 533, two crossings, for one
    // point.
    unsigned word;
    std::vector<P> points;
};

// The table is built on the first call and then shared, so tests must not depend on changing it.
// Order within a row matters because the flags depend on which entity comes first: a point on a
// line's start gives 31, and the same two swapped give 55.
const std::vector<PairCase>& Pairs() {
    // Each value solves a pair of curve equations. h is x on the unit circle at y = 0.5. s5 is x =
    // y on x^2/4 + y^2 = 1, so 5x^2/4 = 1. y17 is the positive root of 4y^2 + y - 1 = 0, about
    // 0.39, from putting x^2 = y into x^2 + 4y^2 = 1.
    const double h = std::sqrt(0.75), s5 = 2 / std::sqrt(5.0), y17 = (std::sqrt(17.0) - 1) / 8;
    // Serves two rows: the diagonal of the unit circle, and the parabola with the circle of
    // squared radius 0.75, where y + y^2 = 0.75 gives y = 0.5 and x^2 = 0.5.
    const double r2 = std::sqrt(0.5);
    static const std::vector<PairCase> cases = {
        // Lines.
        {"segments crossing", Line(0, 0, 2, 2), Line(0, 2, 2, 0), 257, {P(1, 1)}},
        {"end of the first on the second", Line(0, 0, 1, 0), Line(1, -1, 1, 1), 265, {P(1, 0)}},
        {"collinear overlap", Line(0, 0, 2, 0), Line(1, 0, 3, 0), 539, {P(2, 0), P(1, 0)}},
        {"end to end", Line(0, 0, 1, 0), Line(1, 0, 2, 0), 283, {P(1, 0)}},
        {"parallel", Line(0, 0, 1, 0), Line(0, 1, 1, 1), 2, {}},
        {"ray to a segment", Line(0, 0, 1, 0, 153), Line(5, -1, 5, 1), 257, {P(5, 0)}},
        {"segment short of a segment", Line(0, 0, 1, 0), Line(5, -1, 5, 1), 257, {}},
        {"infinite line", Line(-1, 3, 0, 3, 154), Line(1, 0, 1, 10), 257, {P(1, 3)}},
        // Lines and arcs.
        {"secant", Line(-2, 0.5, 2, 0.5), Circle(0, 0, 1), 513, {P(-h, 0.5), P(h, 0.5)}},
        {"tangent", Circle(0, 0, 1), Line(-2, 1, 2, 1), 259, {P(0, 1)}},
        {"tangent moved off", Circle(0, 0, 1), Line(-2, 1 + 2e-7, 2, 1 + 2e-7), 0, {}},
        {"arc missed by its circle's secant",
         Arc(0, 0, 1, 0, 90),
         Line(-2, -0.5, 2, -0.5),
         512,
         {}},
        {"line from the arc's start", Line(1, 0, 2, 0), Arc(0, 0, 1, 0, 90), 533, {P(1, 0)}},
        {"circles touching", Circle(0, 0, 1), Circle(2, 0, 1), 259, {P(1, 0)}},
        {"circles touching inside", Circle(0, 0, 2), Circle(1, 0, 1), 259, {P(2, 0)}},
        {"circles", Circle(0, 0, 1), Circle(1, 1, 1), 513, {P(1, 0), P(0, 1)}},
        {"circles nearly touching",
         Circle(0, 0, 1),
         Circle(2 - 1e-6, 0, 1),
         513,
         {P(1 - 5e-7, std::sqrt(1 - (1 - 5e-7) * (1 - 5e-7))),
          P(1 - 5e-7, -std::sqrt(1 - (1 - 5e-7) * (1 - 5e-7)))}},
        {"arcs", Arc(0, 0, 1, 0, 90), Arc(1, 1, 1, 180, 270), 513, {P(1, 0), P(0, 1)}},
        // Both points lie within 0.1 degree of the ends of the first arc.
        {"points just inside an arc's ends",
         Arc(0, 0, 10, 0, 90),
         Circle(12 * std::cos(M_PI / 4), 12 * std::sin(M_PI / 4),
                std::sqrt(100 + 144 - 240 * std::cos(44.9 * M_PI / 180))),
         513,
         {P(10 * std::cos(0.1 * M_PI / 180), 10 * std::sin(0.1 * M_PI / 180)),
          P(10 * std::cos(89.9 * M_PI / 180), 10 * std::sin(89.9 * M_PI / 180))}},
        {"circles apart", Circle(0, 0, 1), Circle(3, 0, 1), 0, {}},
        {"concentric", Circle(0, 0, 1), Circle(0, 0, 2), 0, {}},
        // Points.
        {"point on a line's start",
         [] { return new VcPnt(P(0, 0)); },
         Line(0, 0, 2, 0),
         31,
         {P(0, 0)}},
        {"line's start at a point",
         Line(0, 0, 2, 0),
         [] { return new VcPnt(P(0, 0)); },
         55,
         {P(0, 0)}},
        {"point on an ellipse",
         [] { return new VcPnt(P(0, 1)); },
         Ellipse(0, 0, 0, 2, 1),
         15,
         {P(0, 1)}},
        // Ellipses.
        {"line through a turned ellipse", Line(-4, 0, 6, 4), Ellipse(1, 2, 30, 3, 1.5), 513,
         LineEllipse(P(-4, 0), P(6, 4), P(1, 2), 30, 3, 1.5)},
        {"line tangent to an ellipse", Line(-3, 1, 3, 1), Ellipse(0, 0, 0, 2, 1), 259, {P(0, 1)}},
        {"line past an ellipse", Line(-3, 1.001, 3, 1.001), Ellipse(0, 0, 0, 2, 1), 0, {}},
        {"ellipse and circle",
         Ellipse(0, 0, 0, 2, 1),
         Circle(0, 0, 1.5),
         1025,
         {P(std::sqrt(5 / 3.), std::sqrt(7 / 12.)), P(-std::sqrt(5 / 3.), std::sqrt(7 / 12.)),
          P(std::sqrt(5 / 3.), -std::sqrt(7 / 12.)), P(-std::sqrt(5 / 3.), -std::sqrt(7 / 12.))}},
        {"elliptic arc and circle",
         Ellipse(0, 0, 0, 2, 1, 0, 90),
         Circle(0, 0, 1.5),
         257,
         {P(std::sqrt(5 / 3.), std::sqrt(7 / 12.))}},
        {"ellipses",
         Ellipse(0, 0, 0, 2, 1),
         Ellipse(0, 0, 90, 2, 1),
         1025,
         {P(s5, s5), P(-s5, s5), P(s5, -s5), P(-s5, -s5)}},
        {"ellipse touching a circle", Ellipse(0, 0, 0, 2, 1), Circle(3, 0, 1), 259, {P(2, 0)}},
        {"ellipse and circle apart", Ellipse(0, 0, 0, 2, 1), Circle(5, 0, 1), 0, {}},
        // Splines.
        {"line across a parabola",
         Line(-2, 0.25, 2, 0.25),
         Parabola(),
         513,
         {P(-0.5, 0.25), P(0.5, 0.25)}},
        {"line tangent to a parabola", Parabola(), Line(-2, 0, 2, 0), 259, {P(0, 0)}},
        {"parabola and circle",
         Parabola(),
         Circle(0, 0, std::sqrt(0.75)),
         513,
         {P(-r2, 0.5), P(r2, 0.5)}},
        {"parabolas", Parabola(), SideParabola(), 553, {P(0, 0), P(1, 1)}},
        {"parabola and ellipse",
         Parabola(),
         Ellipse(0, 0, 0, 1, 0.5),
         513,
         {P(-std::sqrt(y17), y17), P(std::sqrt(y17), y17)}},
        {"quarter circle and a diagonal", QuarterCircle(), Line(0, 0, 1, 1), 257, {P(r2, r2)}},
        {"quarter circle and a circle through its ends",
         QuarterCircle(),
         Circle(1, 1, 1),
         525,
         {P(1, 0), P(0, 1)}},
        {"parabola apart", Parabola(), Circle(0, 5, 1), 0, {}},
        // Polylines and poly-curves.
        {"polyline vertex on a line",
         Polyline({P(0, 0), P(2, 0), P(2, 2)}),
         Line(1, -1, 3, 1),
         257,
         {P(2, 0)}},
        {"polyline and a circle",
         Polyline({P(0, 0), P(2, 0), P(2, 2)}),
         Circle(2, 1, 1),
         513,
         {P(2, 0), P(2, 2)}},
        {"squares",
         Polyline({P(0, 0), P(2, 0), P(2, 2), P(0, 2), P(0, 0)}),
         Polyline({P(1, 1), P(3, 1), P(3, 3), P(1, 3), P(1, 1)}),
         513,
         {P(2, 1), P(1, 2)}},
        {"polyline and a parabola",
         Polyline({P(-1, 0.25), P(1, 0.25), P(1, 1)}),
         Parabola(),
         769,
         {P(-0.5, 0.25), P(0.5, 0.25), P(1, 1)}},
        {"polyline under an infinite line",
         Polyline({P(0, 0), P(1, 0)}),
         Line(0.5, 5, 0.5, 6, 154),
         257,
         {P(0.5, 0)}},
        {"polylines apart", Polyline({P(0, 0), P(1, 0)}), Polyline({P(0, 3), P(1, 3)}), 0, {}},
        {"closed bulged poly-curve",
         PolyCurve({P(0, 0), P(2, 0)}, {1}, true),
         Line(1, -2, 1, 2),
         513,
         {P(1, -1), P(1, 0)}},
        {"open bulged poly-curve",
         PolyCurve({P(0, 0), P(2, 0)}, {1}, false),
         Line(1, -2, 1, 2),
         257,
         {P(1, -1)}},
        {"poly-curve and an ellipse",
         PolyCurve({P(0, 0), P(2, 0)}, {1}, true),
         Ellipse(1, 0, 0, 1.5, 0.5),
         513,
         {P(1 - std::sqrt(0.84375), -std::sqrt(0.15625)),
          P(1 + std::sqrt(0.84375), -std::sqrt(0.15625))}},
    };
    return cases;
}

// The size the points are compared at: the larger box.
double Size(Vc2DEntity* a, Vc2DEntity* b) {
    // Starting from 1 keeps the tolerance from shrinking below 1e-9 for tiny entities or points. A
    // box whose minimum lies right of its maximum, or is not a number, is left out.
    double size = 1.0;
    for (Vc2DEntity* e : {a, b})
        if (e->minPt.x <= e->maxPt.x)
            size = std::fmax(size, (e->maxPt - e->minPt).GetLength());
    return size;
}

void ExpectSamePoints(const std::vector<P>& expected, const VcPoint2D* found, int count, double tol,
                      const std::string& name) {
    // The ASSERT leaves only this helper, so the calling test goes on with its next row. It must
    // come first: with equal counts, and expected points more than twice the tolerance apart, a
    // hit for each of them also means that no found point is a stray. The order of the points is
    // not checked.
    ASSERT_EQ(count, int(expected.size())) << name;
    for (const P& e : expected) {
        bool hit = false;
        for (int i = 0; i < count; ++i)
            hit = hit || (found[i] - e).GetLength() <= tol;
        EXPECT_TRUE(hit) << name << ": no point near " << e.x << ", " << e.y;
    }
}

TEST(IntersectEntities, EveryKindAgainstTheCurvesEquations) {
    for (const PairCase& c : Pairs()) {
        std::unique_ptr<Vc2DEntity> a(c.first()), b(c.second());
        // A count of -1 can match no row, so a call that leaves the count unset fails even where
        // no points are expected.
        int count = -1;
        VcPoint2D points[100];
        const unsigned word = G_IntEntEnt(a.get(), b.get(), &count, points);
        EXPECT_EQ(word, c.word) << c.name;
        ExpectSamePoints(c.points, points, count, 1e-9 * Size(a.get(), b.get()), c.name);
    }
}

// A copy moved by m; rays and infinite lines keep their kind.
Vc2DEntity* Moved(Vc2DEntity* e, double m[3][3]) {
    // Applies the top two rows of m, the rotation and the offset in the third column. The last row
    // is taken to be 0, 0, 1.
    auto apply = [m](P p) {
        return P(m[0][0] * p.x + m[0][1] * p.y + m[0][2], m[1][0] * p.x + m[1][1] * p.y + m[1][2]);
    };
    // Moving the two defining points is enough here, since the direction of a ray or an infinite
    // line follows from them. Everything else, including plain segments, goes through Copy. Either
    // way the caller owns the result.
    if (auto* line = dynamic_cast<VcLine*>(e); line && line->kind != 151)
        return new VcLine(apply(line->start), apply(line->end), line->kind);
    return e->Copy(m);
}

// The same pairs turned and moved far off: the same points, moved, and the
// same words.
TEST(IntersectEntities, PairsMovedTogetherMeetWhereTheyMoved) {
    const double a = 37 * M_PI / 180;
    // A rotation and a shift without scaling, so radii, lengths and contacts are preserved and the
    // words must not change. The origin goes to (1250.5, -730.25), and lines that were level or
    // upright no longer are.
    double m[3][3] = {
        {std::cos(a), -std::sin(a), 1250.5}, {std::sin(a), std::cos(a), -730.25}, {0, 0, 1}};
    for (const PairCase& c : Pairs()) {
        // The unmoved entities are kept alive because their boxes set the tolerance below. It thus
        // stays as tight as in the unmoved test, though still far above the spacing of doubles
        // near 1250, about 2e-13.
        std::unique_ptr<Vc2DEntity> e1(c.first()), e2(c.second());
        std::unique_ptr<Vc2DEntity> a1(Moved(e1.get(), m)), a2(Moved(e2.get(), m));
        // Those two sit right at the fixed 1e-7 bands: kept to the exact frame.
        if (c.name == "tangent moved off" || c.name == "circles nearly touching")
            continue;
        std::vector<P> moved;
        for (const P& p : c.points)
            moved.push_back(P(m[0][0] * p.x + m[0][1] * p.y + m[0][2],
                              m[1][0] * p.x + m[1][1] * p.y + m[1][2]));
        int count = -1;
        VcPoint2D points[100];
        const unsigned word = G_IntEntEnt(a1.get(), a2.get(), &count, points);
        EXPECT_EQ(word, c.word) << c.name;
        ExpectSamePoints(moved, points, count, 1e-9 * Size(e1.get(), e2.get()), c.name);
    }
}

TEST(IntersectEntities, TheCallersArrayBoundsTheCount) {
    // A zigzag crossing a line 40 times.
    std::vector<P> zigzag;
    // 41 points make 40 pieces that alternate between y = -1 and y = 1, so each piece crosses the
    // line once, at x = i + 0.5.
    for (int i = 0; i <= 40; ++i)
        zigzag.push_back(P(i, i % 2 ? 1 : -1));
    std::unique_ptr<Vc2DEntity> poly(Polyline(zigzag)()), line(Line(-1, 0, 41, 0)());
    VcPoint2D points[11];
    // The eleventh slot lies just past the limit of 10 given to the call. Its value must survive,
    // which shows that nothing is written beyond the limit.
    points[10] = P(-7, -7);
    int count = 0;
    const unsigned word = G_IntEntEnt(poly.get(), line.get(), &count, points, 10);
    EXPECT_EQ(count, 10);
    // The limit caps the count and the stored points, not the number in the word. That still says
    // 40, with FW_INT_MORE marking that points were left out.
    EXPECT_EQ(word, 1u | (40u << 8) | FW_INT_MORE);
    EXPECT_EQ(points[10].x, -7.0);
    // With no room for any point the whole word is expected to be 0, even though the entities
    // cross.
    EXPECT_EQ(G_IntEntEnt(poly.get(), line.get(), &count, points, 0), 0u);
}

TEST(SolveQuadratic, RootsByTheDiscriminant) {
    double x1 = 0, x2 = 0;
    // x^2 - 3x + 2 has roots 1 and 2, and the larger one comes first, in x1.
    EXPECT_EQ(G_SolveQuadratic(1, -3, 2, &x1, &x2), 2);
    EXPECT_DOUBLE_EQ(x1, 2);
    EXPECT_DOUBLE_EQ(x2, 1);
    // A double root counts once and only x1 is checked.
    EXPECT_EQ(G_SolveQuadratic(1, -2, 1, &x1, &x2), 1);
    EXPECT_DOUBLE_EQ(x1, 1);
    EXPECT_EQ(G_SolveQuadratic(1, 0, 1, &x1, &x2), 0);
    // With a = 0 the equation is linear: 2x - 4 = 0 gives the single root 2. With b = 0 as well
    // there is nothing to solve, and the result is 0.
    EXPECT_EQ(G_SolveQuadratic(0, 2, -4, &x1, &x2), 1);
    EXPECT_DOUBLE_EQ(x1, 2);
    EXPECT_EQ(G_SolveQuadratic(0, 0, 1, &x1, &x2), 0);
}

TEST(PointOnEntity, ParametersAndEnds) {
    double t = -1;
    VcLine ray(P(0, 0), P(1, 0), 153);
    // The parameter is measured in lengths of the defining segment and is not held to 1 on a ray,
    // so (5, 0) gives 5. The point at -5 lies behind the start and is refused.
    EXPECT_EQ(G_PointOnEntity(P(5, 0), &ray, 1e-7, &t), 1);
    EXPECT_DOUBLE_EQ(t, 5);
    EXPECT_EQ(G_PointOnEntity(P(-5, 0), &ray, 1e-7, &t), 0);
    VcArc arc(2, P(0, 0), 2, 0, 90);
    EXPECT_EQ(G_PointOnEntity(P(0, 2), &arc, 1e-7, &t), 1);
    // The end of the sweep must give exactly 1, with no rounding allowed, while the middle of the
    // arc below may be off by 1e-12.
    EXPECT_EQ(t, 1.0);
    ASSERT_EQ(G_PointOnEntity(P(std::sqrt(2.0), std::sqrt(2.0)), &arc, 1e-7, &t), 1);
    EXPECT_NEAR(t, 0.5, 1e-12);
    // Just past the start of a large arc.
    VcArc large(2, P(0, 0), 100, 10, 90);
    // 0.01 degree into a sweep of 80 gives t = 0.000125. The second probe is at 9.99 degrees, only
    // about 0.017 before the start at radius 100, yet far outside the 1e-7 tolerance, so it must
    // not be pulled onto the arc.
    const double a = 10.01 * M_PI / 180;
    ASSERT_EQ(G_PointOnArcParam(P(100 * std::cos(a), 100 * std::sin(a)), large.arc, 1e-7, &t), 1);
    EXPECT_NEAR(t, 0.01 / 80, 1e-12);
    EXPECT_EQ(G_PointOnArcParam(
                  P(100 * std::cos(a - 0.02 * M_PI / 180), 100 * std::sin(a - 0.02 * M_PI / 180)),
                  large.arc, 1e-7, &t),
              0);
    std::unique_ptr<Vc2DEntity> poly(Polyline({P(0, 0), P(2, 0), P(2, 2)})());
    EXPECT_EQ(G_PointOnEntity(P(2, 1.5), poly.get(), 1e-7, &t), 1);
    // On a polyline the whole part is the segment index and the rest the fraction along it:
    // segment 1 runs from (2, 0) to (2, 2), and y = 1.5 is 0.75 of the way.
    EXPECT_DOUBLE_EQ(t, 1.75);
    EXPECT_EQ(G_EntityEndAtPoint(P(2, 2), poly.get(), 1e-7), 1);
    VcArc circle(3, P(0, 0), 1, 0, 360);
    EXPECT_EQ(G_EntityEndAtPoint(P(1, 0), &circle, 1e-7), 0);
}

// The crossing sum of a loop of entities walked in order.
int LoopSum(const std::vector<Vc2DEntity*>& loop, P p) {
    auto same = [](P a, P b) { return std::fabs(a.x - b.x) < 1e-7 && std::fabs(a.y - b.y) < 1e-7; };
    int sum = 0;
    // The first entity runs towards the second.
    P from = G_EntityStartPoint(loop[0]);
    // If the end of the first entity touches neither end of the second, the first is walked
    // backwards and the loop begins at its end. In the reversed loop below, the spline ends at
    // (-1, 0), which the polyline does not touch, so the walk starts there. A single entity is
    // walked forwards. The loop must not be empty.
    if (loop.size() > 1) {
        const P end = G_EntityEndPoint(loop[0]);
        if (!same(end, G_EntityStartPoint(loop[1])) && !same(end, G_EntityEndPoint(loop[1])))
            from = end;
    }
    for (size_t i = 0; i < loop.size(); ++i) {
        Vc2DEntity* e = loop[i];
        const P s = G_EntityStartPoint(e), f = G_EntityEndPoint(e);
        // Entities may be stored in either direction, so each is turned to start where the last
        // one stopped. One that does not start there is taken as reversed without a further check,
        // so the loop has to be connected and in order.
        const bool forward = same(s, from);
        const P to = forward ? f : s;
        // The start passed on is the previous entity's stop, not this entity's own nearly equal
        // end. Both neighbours then see the very same joint and agree on which side of the ray it
        // lies.
        sum += G_EntityCrossing(e, forward ? 1 : -1, from, to, p, 1e-7);
        from = to;
    }
    return sum;
}

TEST(Crossings, SquaresAndDiamondsByHalfCrossings) {
    VcLine s1(P(0, 0), P(2, 0)), s2(P(2, 0), P(2, 2)), s3(P(2, 2), P(0, 2)), s4(P(0, 2), P(0, 0));
    const std::vector<Vc2DEntity*> square{&s1, &s2, &s3, &s4};
    // The ray runs to the right from the point. A full upward crossing counts 2 and a downward one
    // -2, so this counterclockwise square gives 2 inside. From (-1, 1) the ray crosses both
    // upright sides and they cancel to 0.
    EXPECT_EQ(LoopSum(square, P(1, 1)), 2);
    EXPECT_EQ(LoopSum(square, P(3, 1)), 0);
    EXPECT_EQ(LoopSum(square, P(-1, 1)), 0);
    VcLine d1(P(0, -1), P(1, 0)), d2(P(1, 0), P(0, 1)), d3(P(0, 1), P(-1, 0)),
        d4(P(-1, 0), P(0, -1));
    const std::vector<Vc2DEntity*> diamond{&d1, &d2, &d3, &d4};
    // The ray passes through the vertex (1, 0), where d1 ends and d2 begins. Both rise, so each
    // adds a half crossing of 1 and the sum is 2, not 4 or 0.
    EXPECT_EQ(LoopSum(diamond, P(0.5, 0)), 2); // level with the right vertex
    EXPECT_EQ(LoopSum(diamond, P(-2, 0)), 0);  // left of the left vertex
    EXPECT_EQ(LoopSum(diamond, P(0, 0)), 2);
    // The third argument is the height of the ray. Passing through it gives 2, leaving it upwards
    // gives 1, and coming down to it gives -1.
    EXPECT_EQ(G_ChordCrossing(P(0, -1), P(0, 1), 0, 1e-7), 2);
    EXPECT_EQ(G_ChordCrossing(P(0, 0), P(0, 1), 0, 1e-7), 1);
    EXPECT_EQ(G_ChordCrossing(P(0, 1), P(0, 0), 0, 1e-7), -1);
}

// Loops of curves: every kind walked both ways, points inside, outside and
// level with vertices.
TEST(Crossings, LoopsOfCurvesOfEveryKind) {
    // The lower half of the unit circle as an arc, closed by a polyline over
    // the top through a vertex at (1, 0.5), and a spline from (-1, 0) up to
    // (-1, 0.5) back down... the loop: arc (-1,0)->(1,0) under, polyline
    // (1,0)->(1,0.5)->(-1,0.5), spline (-1,0.5)->(-1,0) bulging left.
    VcArc lower(2, P(0, 0), 1, 180, 360);
    std::unique_ptr<Vc2DEntity> top(Polyline({P(1, 0), P(1, 0.5), P(-1, 0.5)})());
    // The curve reaches only halfway to its middle control point, to x = -1.25 at y = 0.25. That
    // is why (-1.1, 0.25) is inside and (-1.3, 0.25) is not.
    std::unique_ptr<Vc2DEntity> left(
        Spline(3, {0, 0, 0, 1, 1, 1}, {{-1, 0.5, 1}, {-1.5, 0.25, 1}, {-1, 0, 1}})());
    const std::vector<Vc2DEntity*> loop{&lower, top.get(), left.get()};
    const std::vector<Vc2DEntity*> reversed{left.get(), top.get(), &lower};
    // The points level with the joints at y = 0 and y = 0.5 test the half crossings. The one 1e-9
    // under the top edge is closer than the 1e-7 tolerance and must still count as inside.
    struct Probe {
        P p;
        bool inside;
    } probes[] = {
        {P(0, 0), true},          {P(0, -0.9), true},    {P(0, 0.6), false},
        {P(2, 0), false},         {P(-1.1, 0.25), true}, {P(-1.3, 0.25), false},
        {P(0, 0.5 - 1e-9), true}, {P(0.5, 0.25), true},  {P(-2, 0.5), false},
        {P(-2, 0), false},        {P(0, -1.01), false},
    };
    for (const Probe& pr : probes) {
        // Only zero or not zero is compared, because walking the loop the other way turns the sign
        // of the sum.
        EXPECT_EQ(LoopSum(loop, pr.p) != 0, pr.inside) << pr.p.x << ", " << pr.p.y;
        EXPECT_EQ(LoopSum(reversed, pr.p) != 0, pr.inside)
            << "reversed " << pr.p.x << ", " << pr.p.y;
    }
    // A closed bulged poly-curve and a whole ellipse are loops of one.
    std::unique_ptr<Vc2DEntity> half(PolyCurve({P(0, 0), P(2, 0)}, {1}, true)());
    // The half disc hangs below its chord, so (1, -0.5) is inside and (1, 0.5) is outside. From
    // (-1, -0.5) the ray crosses the arc twice, in opposite directions.
    EXPECT_NE(LoopSum({half.get()}, P(1, -0.5)), 0);
    EXPECT_EQ(LoopSum({half.get()}, P(1, 0.5)), 0);
    EXPECT_EQ(LoopSum({half.get()}, P(-1, -0.5)), 0);
    std::unique_ptr<Vc2DEntity> ellipse(Ellipse(0, 0, 30, 2, 1)());
    EXPECT_EQ(LoopSum({ellipse.get()}, P(1.2, 0.6)), 2);
    EXPECT_EQ(LoopSum({ellipse.get()}, P(0, 1.5)), 0);
}

// A spline that leaves its start downwards, with the ray through that start:
// the half crossing follows the curve's direction.
TEST(Crossings, SplineEndsOnTheRayCountByTheirDirection) {
    // Triangle (0,0) -> spline down and round to (2,0) -> line back up to
    // (1,1) -> line to (0,0).
    std::unique_ptr<Vc2DEntity> dip(
        Spline(3, {0, 0, 0, 1, 1, 1}, {{0, 0, 1}, {1, -2, 1}, {2, 0, 1}})());
    VcLine up(P(2, 0), P(1, 1)), back(P(1, 1), P(0, 0));
    const std::vector<Vc2DEntity*> loop{dip.get(), &up, &back};
    // The chord of the spline from (0, 0) to (2, 0) is level, so its ends alone give no direction.
    // The curve rises into (2, 0) and the next line rises out of it, which adds two halves. From
    // (-1, 0) the ray also meets (0, 0), where both neighbours go down, and the sum returns to 0.
    EXPECT_NE(LoopSum(loop, P(1, 0)), 0);
    EXPECT_EQ(LoopSum(loop, P(-1, 0)), 0);
    EXPECT_EQ(LoopSum(loop, P(3, 0)), 0);
    EXPECT_NE(LoopSum(loop, P(1, -0.5)), 0);
}

} // namespace

namespace {

// Records that are not finite, degenerate or very long meet nothing they do
// not touch, and never give a point that is not finite.
TEST(IntersectEntities, HostileRecords) {
    const double nan = std::nan("");
    auto finite = [](const VcPoint2D* p, int n) {
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y))
                return false;
        return true;
    };
    // Not-a-number coordinates, zero lengths and radii, a flat ellipse, and a polyline so long
    // that squaring its length overflows a double. The ellipse fields are overwritten after
    // construction, so the constructor never sees those values.
    std::vector<Make> odd = {
        Line(nan, 0, 1, 1),
        Line(0, 0, 0, 0),
        Circle(0, 0, 0),
        [] {
            auto* e = new VcEllipse(P(0, 0), 0, 2, 1, 0, 360);
            e->ellipse.minor = 0; // flat
            return e;
        },
        [] {
            auto* e = new VcEllipse(P(0, 0), 0, 2, 1, 0, 360);
            e->ellipse.major = std::nan("");
            return e;
        },
        Spline(3, {0, 0, 0, 1, 1, 1}, {{0, 0, 1}, {nan, 1, 1}, {1, 0, 1}}),
        Polyline({P(0, 0), P(nan, 1), P(2, 0)}),
        Polyline({P(1e300, 0), P(-1e300, 0)}),
        PolyCurve({P(0, 0), P(0, 0)}, {1}, true),
    };
    std::vector<Make> plain = {Line(-3, -1, 3, 1), Circle(0, 0, 1), Ellipse(0, 0, 20, 2, 1),
                               Parabola(), Polyline({P(-2, -2), P(2, 2)})};
    for (size_t i = 0; i < odd.size(); ++i)
        for (const Make& m : plain) {
            std::unique_ptr<Vc2DEntity> a(odd[i]()), b(m());
            // Each pair runs in both orders, so either kind of entity gets to be the first
            // argument. The word is not compared: these records only have to yield a count that
            // was set and points that are finite.
            for (auto [x, y] : {std::pair{a.get(), b.get()}, std::pair{b.get(), a.get()}}) {
                int count = -1;
                VcPoint2D points[100];
                G_IntEntEnt(x, y, &count, points);
                EXPECT_GE(count, 0) << i;
                EXPECT_TRUE(finite(points, count)) << i;
            }
        }
}

TEST(IntersectEntities, LongPolylines) {
    // 20001 points crossing a line 20000 times, and a circle.
    std::vector<P> zigzag;
    for (int i = 0; i <= 20000; ++i)
        zigzag.push_back(P(i * 0.01, i % 2 ? 1 : -1));
    std::unique_ptr<Vc2DEntity> poly(Polyline(zigzag)()), line(Line(-1, 0, 201, 0)());
    // One slot more than the 20000 crossings, so the array limit is not reached and FW_INT_MORE
    // must stay clear. FW_INT_MANY is separate: it reports that the number did not fit in its byte
    // of the word.
    std::vector<VcPoint2D> points(20001);
    int count = 0;
    const unsigned word = G_IntEntEnt(poly.get(), line.get(), &count, points.data(), 20001);
    EXPECT_EQ(count, 20000);
    EXPECT_EQ(word & FW_INT_MORE, 0u);
    EXPECT_EQ(word >> 8 & 0xFF, 255u); // the count bits hold at most 255
    EXPECT_EQ(word & FW_INT_MANY, FW_INT_MANY) << "and say there were more";
    // Piece i crosses y = 0 at (i + 0.5) * 0.01, which is 123.455 for i = 12345. This also fixes
    // the order: points follow the polyline.
    EXPECT_NEAR(points[12345].x, 123.455, 1e-9);
}

} // namespace

namespace {

// Contacts that are no crossing still meet: a spline along a line in the
// ends of their overlap, a line of no length where it lies.
TEST(IntersectEntities, OverlapsAndPointsOfNoLength) {
    struct Case {
        const char* name;
        Make a, b;
        int count;
        std::vector<P> points;
        unsigned along; // the flag 2
    };
    // Evenly spaced control points on one line make this spline exactly the segment from (0, 0) to
    // (2, 0), with x = 2t.
    const Make straight = Spline(3, {0, 0, 0, 1, 1, 1}, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}});
    const Case cases[] = {
        {"SplineAlongALongerLine", straight, Line(-1, 0, 3, 0), 2, {P(0, 0), P(2, 0)}, 2},
        {"LineAlongPartOfTheSpline", Line(1, 0, 5, 0), straight, 2, {P(1, 0), P(2, 0)}, 2},
        {"SplineTouchingTheLinesEnd", straight, Line(2, 0, 4, 0), 1, {P(2, 0)}, 2},
        {"SplineOnTheCarrierOnly", straight, Line(3, 0, 4, 0), 0, {}, 0},
        {"DotOnAPolyline",
         Line(0.5, 0, 0.5, 0),
         Polyline({P(0, 0), P(1, 0), P(1, 1)}),
         1,
         {P(0.5, 0)},
         0},
        {"DotOnASegment", Line(0.5, 0, 0.5, 0), Line(0, 0, 1, 0), 1, {P(0.5, 0)}, 0},
        {"DotBesideASegment", Line(0.5, 1, 0.5, 1), Line(0, 0, 1, 0), 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Points and flags checked here must be the same whichever entity comes first.
        for (bool swap : {false, true}) {
            std::unique_ptr<Vc2DEntity> a(c.a()), b(c.b());
            std::vector<VcPoint2D> points(100);
            int count = -1;
            const unsigned word = swap ? G_IntEntEnt(b.get(), a.get(), &count, points.data(), 100)
                                       : G_IntEntEnt(a.get(), b.get(), &count, points.data(), 100);
            // A wrong count ends the whole test here, before the points are looked up.
            ASSERT_EQ(count, c.count) << std::hex << word;
            // The flag for running along each other is expected only where points are found. A
            // line that starts at x = 3 on the same carrier as the spline must leave it clear,
            // whereas two parallel segments in the table above set it without meeting.
            EXPECT_EQ(word & 2, c.count ? c.along : 0u) << std::hex << word;
            if (c.count)
                EXPECT_EQ(word & 1, 1u) << std::hex << word;
            for (const P& want : c.points) {
                bool found = false;
                for (int i = 0; i < count; ++i)
                    found = found || (points[size_t(i)] - want).GetLength() < 1e-9;
                EXPECT_TRUE(found) << want.x << "," << want.y;
            }
        }
    }
}

} // namespace

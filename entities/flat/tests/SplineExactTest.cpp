// Splines checked against an evaluator of their own (SplineReference.h) on
// the knot vectors files bring: knots of full multiplicity, knots repeated
// at the ends, unclamped ends, knots a hair apart.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "flatwork/FwIntersect.h"
#include "flatwork/FwRegion.h"
#include "flatwork/FwSpline.h"
#include "flatwork/FwSplineFit.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcSpline.h"
#include "EntityTestUtil.h"
#include "SplineReference.h"

using namespace fwtest;

namespace {

struct KnotCase {
    const char* name;
    int order;
    std::vector<double> knots;
};

// Every vector gives a non-empty range.
const std::vector<KnotCase>& KnotTable() {
    static const std::vector<KnotCase> table = {
        {"clamped cubic", 4, {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1}},
        {"full interior quadratic", 3, {0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1}},
        {"full interior cubic", 4, {0, 0, 0, 0, 0.3, 0.3, 0.3, 0.3, 0.7, 1, 1, 1, 1}},
        {"over-full interior cubic", 4, {0, 0, 0, 0, 0.4, 0.4, 0.4, 0.4, 0.4, 1, 1, 1, 1}},
        {"over-full interior linear", 2, {0, 0, 0.5, 0.5, 0.5, 1, 1}},
        {"repeated last knot", 3, {0, 0, 0, 0.5, 1, 1, 1, 1}},
        {"repeated first knot", 3, {0, 0, 0, 0, 0.5, 1, 1, 1}},
        {"unclamped cubic", 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"unclamped quadratic, wide range", 3, {-40, -20, 0, 15, 30, 60, 90}},
        {"knots a hair apart", 3, {0, 0, 0, 0.5, 0.5 + 1e-9, 1, 1, 1}},
        {"full knots everywhere", 3, {0, 0, 0, 0.25, 0.25, 0.25, 0.75, 0.75, 0.75, 1, 1, 1}},
    };
    return table;
}

double RangeStart(const VS_SPLINE* s) {
    return s->knots[s->order - 1];
}

double RangeEnd(const VS_SPLINE* s) {
    return s->knots[s->count];
}

VcPoint2D At(const VS_SPLINE* s, double u) {
    VcPoint2D p[1];
    EXPECT_EQ(VgBspPoint(s, u, 0, p), 1) << u;
    return p[0];
}

void ExpectOnReference(const VS_SPLINE* s, double u, const VcPoint2D& p, double tol,
                       const std::string& what) {
    const RefPoint r = ReferencePoint(s, u);
    EXPECT_NEAR(p.x, double(r.x), tol) << what << " at " << u;
    EXPECT_NEAR(p.y, double(r.y), tol) << what << " at " << u;
}

// Evaluation reaches every point of the range, both ends included: a knot
// repeated at the end used to leave an empty span there (and NaN).
TEST(SplineKnotTable, EvaluationMatchesTheReference) {
    std::mt19937 random(11);
    for (const KnotCase& c : KnotTable()) {
        for (int round = 0; round < 5; ++round) {
            SplinePtr s = RandomSpline(random, c.order, c.knots);
            const double a = RangeStart(s.get()), b = RangeEnd(s.get());
            for (int i = 0; i <= 200; ++i) {
                const double u = a + (b - a) * i / 200.0;
                ExpectOnReference(s.get(), u, At(s.get(), u), 1e-12, c.name);
            }
        }
    }
}

// The Bezier list reads past no array, covers the range span by span and
// reproduces the curve on each segment.
TEST(SplineKnotTable, BezierListsCoverTheCurve) {
    std::mt19937 random(12);
    for (const KnotCase& c : KnotTable()) {
        SplinePtr s = RandomSpline(random, c.order, c.knots);
        _BEZIER_LIST* list = G_SplineToBezList(s.get());
        ASSERT_NE(list, nullptr) << c.name;
        double reached = RangeStart(s.get());
        for (_BEZIER_NODE* node = G_FirstBezNode(list); node; node = G_NextBezNode(list)) {
            EXPECT_EQ(node->degree, c.order - 1) << c.name;
            EXPECT_EQ(node->t0, reached) << c.name;
            EXPECT_LT(node->t0, node->t1) << c.name;
            reached = node->t1;
            for (int i = 0; i <= 10; ++i) {
                const double x = i / 10.0;
                // de Casteljau on the weighted points.
                std::vector<double> w(node->ctrlPts, node->ctrlPts + 3 * (node->degree + 1));
                for (int level = 1; level <= node->degree; ++level)
                    for (int j = 0; j + level <= node->degree; ++j)
                        for (int k = 0; k < 3; ++k)
                            w[size_t(3 * j + k)] =
                                (1 - x) * w[size_t(3 * j + k)] + x * w[size_t(3 * j + 3 + k)];
                // The segment's end is where the curve arrives at t1.
                const double u = i == 10 ? std::nextafter(node->t1, node->t0)
                                         : node->t0 + (node->t1 - node->t0) * x;
                ExpectOnReference(s.get(), u, VcPoint2D(w[0] / w[2], w[1] / w[2]), 1e-10, c.name);
            }
        }
        EXPECT_EQ(reached, RangeEnd(s.get())) << c.name;
        G_FreeBezList(list);
    }
}

// Both halves trace their part of the curve, also of unclamped records
// (whose first half used to start at the first control point).
TEST(SplineKnotTable, SplitHalvesTraceTheCurve) {
    std::mt19937 random(13);
    for (const KnotCase& c : KnotTable()) {
        SplinePtr s = RandomSpline(random, c.order, c.knots);
        const double a = RangeStart(s.get()), b = RangeEnd(s.get());
        for (double f : {0.37, 0.5, 0.71}) {
            const double u = a + (b - a) * f;
            VS_SPLINE* parts[2] = {};
            ASSERT_EQ(G_SplitBspline(s.get(), u, parts), 1) << c.name;
            SplinePtr first(parts[0]), second(parts[1]);
            for (const VS_SPLINE* p : {first.get(), second.get()}) {
                for (int i = 0; i < p->order; ++i) {
                    EXPECT_EQ(p->knots[i], 0.0) << c.name;
                    EXPECT_EQ(p->knots[p->count + i], 1.0) << c.name;
                }
            }
            for (int i = 0; i <= 40; ++i) {
                const double x = i / 40.0;
                // The first half ends where the curve arrives at u (a knot of
                // full multiplicity may break the curve there).
                const double before = i == 40 ? std::nextafter(u, a) : a + (u - a) * x;
                ExpectOnReference(s.get(), before, At(first.get(), x), 1e-10, c.name);
                ExpectOnReference(s.get(), u + (b - u) * x, At(second.get(), x), 1e-10, c.name);
            }
        }
    }
}

TEST(SplineKnotTable, UnclampedSplitKeepsItsStart) {
    // Uniform quadratic over (0, 0), (1, 4), (2, 2), (4, 0): the curve starts
    // at the middle of the first two control points, not at (0, 0).
    SplinePtr s = MakeSpline(3, {0, 1, 2, 3, 4, 5, 6}, {{0, 0}, {1, 4}, {2, 2}, {4, 0}});
    VS_SPLINE* parts[2] = {};
    ASSERT_EQ(G_SplitBspline(s.get(), 3.0, parts), 1);
    SplinePtr first(parts[0]), second(parts[1]);
    const VcPoint2D start = At(first.get(), 0.0);
    EXPECT_NEAR(start.x, 0.5, 1e-12);
    EXPECT_NEAR(start.y, 2.0, 1e-12);
    const VcPoint2D end = At(second.get(), 1.0);
    EXPECT_NEAR(end.x, 3.0, 1e-12);
    EXPECT_NEAR(end.y, 1.0, 1e-12);
}

// Non-finite input is refused where it enters, and records whose knots
// cannot be a spline's are refused by every routine that walks them.
TEST(SplineKnotTable, HostileInputIsRefused) {
    SplinePtr s =
        MakeSpline(4, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, {{0, 0}, {1, 2}, {2, 2}, {3, 1}, {4, 0}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    VcPoint2D out[2] = {VcPoint2D(-7, -7), VcPoint2D(-7, -7)};
    double *q = nullptr, *t = nullptr;
    int count = 0;
    VS_SPLINE* parts[2] = {};
    for (double u : {nan, inf, -inf}) {
        EXPECT_EQ(VgBspPoint(s.get(), u, 1, out), 0);
        EXPECT_EQ(G_InsertKnot(s.get(), u, 1, &q, &t, &count), 0);
        EXPECT_EQ(G_SplitBspline(s.get(), u, parts), 0);
        EXPECT_EQ(G_SplineLength(s.get(), 0.0, u, 1e-6), 0.0);
        EXPECT_EQ(G_SplineLength(s.get(), u, 1.0, 1e-6), 0.0);
    }
    EXPECT_EQ(out[0].x, -7.0);
    EXPECT_EQ(q, nullptr);

    const std::vector<VcPoint2D> three{{0, 0}, {1, 1}, {2, 0}};
    const std::vector<std::vector<double>> bad = {
        {0, 0, 0, 0, 0, 0},   // all equal: no range
        {0, 0, 0, 1, 0.5, 1}, // decreasing
        {0, 0, 0, nan, 1, 1}, // not finite
        {0, 0, 0, 1, 1, inf}, // not finite after the range
    };
    for (const auto& knots : bad) {
        SplinePtr r = MakeSpline(3, knots, three);
        EXPECT_EQ(G_SplineToBezList(r.get()), nullptr);
        EXPECT_EQ(G_SplitBspline(r.get(), 0.5, parts), 0);
        EXPECT_EQ(G_SplineLength(r.get(), 0.0, 1.0, 1e-6), 0.0);
        VcSpline entity(r.release());
        EXPECT_GT(entity.minPt.x, entity.maxPt.x); // empty box
        for (short flags : {kWindow, kCrossing, kFence})
            EXPECT_EQ(Region(entity, flags, -5, -5, 5, 5), FW_MISS);
        double length = -1.0;
        EXPECT_EQ(entity.CalcLength(1e-6, length), 1u);
        EXPECT_EQ(length, 0.0);
    }
    // A control point that is not finite.
    SplinePtr r = MakeSpline(3, {0, 0, 0, 1, 1, 1}, {{0, 0}, {nan, 1}, {2, 0}});
    EXPECT_EQ(G_SplineToBezList(r.get()), nullptr);
    // Arcs and ellipses with values that are not finite make no spline (the
    // piece count of a NaN sweep used to be int(NaN)) and are not stored.
    EXPECT_EQ(G_ConvArcToSpline(VS_ARC{2.0, nan, 90.0, VcPoint2D(0, 0), 2}), nullptr);
    EXPECT_EQ(G_ConvArcToSpline(VS_ARC{inf, 0.0, 90.0, VcPoint2D(0, 0), 2}), nullptr);
    EXPECT_EQ(G_ConvElpsToSpline(VS_ELLIPSE{0.0, 2.0, 1.0, 0.0, nan, VcPoint2D(0, 0)}), nullptr);
    EXPECT_EQ(G_EllipseToBezList(VS_ELLIPSE{nan, 2.0, 1.0, 0.0, 90.0, VcPoint2D(0, 0)}), nullptr);
    VcArc arc(2, VcPoint2D(1, 1), 2.0, 10.0, 80.0);
    EXPECT_EQ(arc.DataSet(2, VcPoint2D(1, 1), 2.0, nan, 80.0), 0);
    EXPECT_EQ(arc.arc.startAngle, 10.0);
    VcEllipse ellipse(VcPoint2D(0, 0), 0.0, 2.0, 1.0, 0.0, 90.0);
    EXPECT_EQ(ellipse.DataSet(VcPoint2D(0, 0), 0.0, 2.0, 1.0, 0.0, inf), 0);
    EXPECT_EQ(ellipse.ellipse.endAngle, 90.0);

    // A weight sum of zero has no point.
    SplinePtr zero = MakeSpline(2, {0, 0, 1, 1}, {{0, 0}, {1, 1}}, {1, -1});
    EXPECT_EQ(VgBspPoint(zero.get(), 0.5, 0, out), 0);
}

// Lengths against the extrapolated chords of the reference polyline: corners
// (knots of multiplicity k - 1 and k), cusps and random records, at sizes
// from a millimetre feature to a site plan, with the measure tool's
// tolerance and a very fine one.
TEST(SplineLength, CornersAndRandomCurvesAtEveryScale) {
    struct Shape {
        const char* name;
        int order;
        std::vector<double> knots;
        std::vector<VcPoint2D> points;
        std::vector<double> weights;
    };
    const std::vector<Shape> shapes = {
        // A square of side 2 as four straight cubic pieces: length 8.
        {"square",
         4,
         {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4},
         {{0, 0},
          {0.2, 0},
          {1.5, 0},
          {2, 0},
          {2, 1.2},
          {2, 1.9},
          {2, 2},
          {1, 2},
          {0.1, 2},
          {0, 2},
          {0, 1},
          {0, 0.5},
          {0, 0}},
         {}},
        // A rational quarter circle of radius 3 walked there and back.
        {"there and back",
         3,
         {0, 0, 0, 1, 1, 2, 2, 2},
         {{3, 0}, {3, 3}, {0, 3}, {3, 3}, {3, 0}},
         {1, std::sqrt(0.5), 1, std::sqrt(0.5), 1}},
        // A corner at a double knot, a cusp (two equal control points), and a
        // break at a knot of full multiplicity (the jump has no length).
        {"corner, cusp and break",
         3,
         {0, 0, 0, 0.4, 0.4, 0.6, 0.8, 0.8, 0.8, 1, 1, 1},
         {{0, 0}, {2, 3}, {4, 0}, {5, 2}, {5, 2}, {8, 4}, {9, -1}, {12, 0}, {13, 2}},
         {}},
    };
    std::vector<SplinePtr> curves;
    std::vector<std::string> names;
    for (const Shape& shape : shapes) {
        curves.push_back(MakeSpline(shape.order, shape.knots, shape.points, shape.weights));
        names.push_back(shape.name);
    }
    std::mt19937 random(21);
    for (const KnotCase& c : KnotTable()) {
        curves.push_back(RandomSpline(random, c.order, c.knots, 5.0));
        names.push_back(c.name);
    }
    EXPECT_NEAR(ReferenceLength(curves[0].get(), 200), 8.0L, 1e-12L);
    EXPECT_NEAR(ReferenceLength(curves[1].get(), 400), 3.0L * std::acos(-1.0L), 1e-9L);

    for (size_t i = 0; i < curves.size(); ++i) {
        const long double expected = ReferenceLength(curves[i].get(), 1500);
        for (double scale : {0.001, 1.0, 1000.0}) {
            SplinePtr s(G_CopySpline(curves[i].get()));
            for (int j = 0; j < s->count; ++j) {
                s->ctrlPts[3 * j] *= scale;
                s->ctrlPts[3 * j + 1] *= scale;
            }
            for (double tol : {1e-4, 1e-10}) {
                VcSpline entity(G_CopySpline(s.get()));
                double length = 0.0;
                ASSERT_EQ(entity.CalcLength(tol, length), 0u);
                EXPECT_NEAR(length / scale, double(expected), 1e-6 * double(expected))
                    << names[i] << " scale " << scale << " tol " << tol;
            }
        }
    }
}

TEST(SplineLength, OrdersBeyondTheTablesReportFailure) {
    const int k = FW_MAX_SPLINE_ORDER + 1;
    std::vector<double> knots(size_t(2 * k), 0.0);
    std::fill(knots.begin() + k, knots.end(), 1.0);
    std::vector<VcPoint2D> points;
    for (int i = 0; i < k; ++i)
        points.emplace_back(i, i % 2);
    VcSpline entity(MakeSpline(k, knots, points).release());
    double length = -1.0;
    EXPECT_EQ(entity.CalcLength(1e-4, length), 1u);
    EXPECT_EQ(length, 0.0);
}

// The box holds the whole curve: a spike between two knots a hair apart
// lies between any two samples of the range.
TEST(SplineBox, HoldsSpikesBetweenCloseKnots) {
    VcSpline spike(MakeSpline(2, {0, 0, 0.3005, 0.3006, 0.3007, 1, 1},
                              {{0, 0}, {1, 0}, {1.0001, 10}, {1.0002, 0}, {5, 0}})
                       .release());
    EXPECT_NEAR(spike.minPt.y, 0.0, 1e-12);
    EXPECT_NEAR(spike.maxPt.y, 10.0, 1e-9);

    // Random records: every point of the dense reference polyline lies in the
    // box, and the box reaches no farther than the curve does.
    std::mt19937 random(31);
    for (const KnotCase& c : KnotTable()) {
        for (int round = 0; round < 4; ++round) {
            SplinePtr s = RandomSpline(random, c.order, c.knots, 3.0, VcPoint2D(100, -50));
            long double lowX = 1e300L, lowY = 1e300L, highX = -1e300L, highY = -1e300L;
            for (const RefPolyline& piece : ReferencePieces(s.get(), 2000)) {
                for (const RefPoint& p : piece) {
                    lowX = std::fmin(lowX, p.x), highX = std::fmax(highX, p.x);
                    lowY = std::fmin(lowY, p.y), highY = std::fmax(highY, p.y);
                }
            }
            VcSpline entity(s.release());
            // Where the polyline's chords cut the curve's extremes short.
            const double slack = 1e-4;
            EXPECT_LE(entity.minPt.x, double(lowX) + 1e-10) << c.name;
            EXPECT_LE(entity.minPt.y, double(lowY) + 1e-10) << c.name;
            EXPECT_GE(entity.maxPt.x, double(highX) - 1e-10) << c.name;
            EXPECT_GE(entity.maxPt.y, double(highY) - 1e-10) << c.name;
            EXPECT_GE(entity.minPt.x, double(lowX) - slack) << c.name;
            EXPECT_GE(entity.minPt.y, double(lowY) - slack) << c.name;
            EXPECT_LE(entity.maxPt.x, double(highX) + slack) << c.name;
            EXPECT_LE(entity.maxPt.y, double(highY) + slack) << c.name;
        }
    }
}

// --- Intersections and selection against the reference polyline ----------

struct Crossing {
    long double param; // along the line, 0 at its start
    long double sine;  // of the angle between curve and line
};

// Where the reference polylines cross the infinite line p + s d.
std::vector<Crossing> ReferenceCrossings(const std::vector<RefPolyline>& pieces, VcPoint2D p,
                                         VcPoint2D d) {
    std::vector<Crossing> found;
    const long double length = std::hypot((long double)d.x, (long double)d.y);
    auto side = [&](const RefPoint& q) { return ((q.x - p.x) * d.y - (q.y - p.y) * d.x) / length; };
    for (const RefPolyline& curve : pieces) {
        for (size_t i = 1; i < curve.size(); ++i) {
            const long double f0 = side(curve[i - 1]), f1 = side(curve[i]);
            if ((f0 < 0) == (f1 < 0) || f0 == f1)
                continue;
            const long double x = f0 / (f0 - f1);
            const long double cx = curve[i - 1].x + x * (curve[i].x - curve[i - 1].x);
            const long double cy = curve[i - 1].y + x * (curve[i].y - curve[i - 1].y);
            const long double chord =
                std::hypot(curve[i].x - curve[i - 1].x, curve[i].y - curve[i - 1].y);
            found.push_back({((cx - p.x) * d.x + (cy - p.y) * d.y) / (length * length),
                             std::fabs(f1 - f0) / chord});
        }
    }
    return found;
}

// Crossings of random records with random segments, from a millimetre
// feature to a large part: the count of the reference, except where a
// crossing grazes the line or lies at a segment's end.
TEST(IntersectSplineLine, CountsAgreeWithTheReferenceAtEveryScale) {
    std::mt19937 random(41);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int compared = 0;
    for (double scale : {0.0005, 0.3, 1.0, 2000.0}) {
        for (const KnotCase& c : KnotTable()) {
            for (int round = 0; round < 6; ++round) {
                const VcPoint2D centre(7.0 * scale, -3.0 * scale);
                SplinePtr s = RandomSpline(random, c.order, c.knots, scale, centre);
                const std::vector<RefPolyline> curve = ReferencePieces(s.get(), 3000);
                for (int l = 0; l < 4; ++l) {
                    const VcPoint2D a(centre.x + 1.5 * scale * unit(random),
                                      centre.y + 1.5 * scale * unit(random));
                    const VcPoint2D b(centre.x + 1.5 * scale * unit(random),
                                      centre.y + 1.5 * scale * unit(random));
                    const std::vector<Crossing> all = ReferenceCrossings(curve, a, b - a);
                    int expected = 0;
                    bool clear = true;
                    for (const Crossing& x : all) {
                        clear = clear && x.sine > 0.02 && std::fabs(x.param) > 1e-4 &&
                                std::fabs(x.param - 1) > 1e-4;
                        expected += x.param > 0 && x.param < 1;
                    }
                    if (!clear || expected > 20)
                        continue;
                    int count = 0;
                    VcPoint2D points[100];
                    double sp[100], lp[100];
                    G_IntSplineLine(s.get(), VS_LINE{a, b, 151}, &count, points, sp, lp);
                    EXPECT_EQ(count, expected) << c.name << " scale " << scale;
                    for (int i = 0; i < count; ++i) {
                        // Each point lies on the curve at its parameter and on
                        // the line at its parameter.
                        ExpectOnReference(s.get(), sp[i], points[i], 1e-9 * scale, c.name);
                        EXPECT_NEAR(points[i].x, a.x + lp[i] * (b.x - a.x), 1e-9 * scale);
                        EXPECT_NEAR(points[i].y, a.y + lp[i] * (b.y - a.y), 1e-9 * scale);
                    }
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 400);
}

// The four selection modes of the spline entity on random records, against
// the dense reference polyline; cases within a hair of the boundary are not
// judged. Knots of full multiplicity used to read past the Bezier list's
// arrays here (the sanitizer run catches that).
TEST(SplineSelection, EveryModeAgreesWithTheReference) {
    std::mt19937 random(51);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), angle(0.0, 2.0 * M_PI);
    int judged = 0;
    for (double scale : {0.001, 1.0, 500.0}) {
        for (const KnotCase& c : KnotTable()) {
            for (int round = 0; round < 5; ++round) {
                SplinePtr record = RandomSpline(random, c.order, c.knots, scale);
                const std::vector<RefPolyline> curve = ReferencePieces(record.get(), 600);
                const RefPoint start = curve.front().front(), end = curve.back().back();
                VcSpline entity(record.release());
                // Beyond what the polyline's chords may cut off the curve.
                const double margin = 1e-4 * scale;
                for (int r = 0; r < 6; ++r) {
                    // A turned box: A, B = A + e, C = A + f, counter-clockwise.
                    const double phi = angle(random);
                    const double w = scale * (0.3 + std::fabs(unit(random)));
                    const double h = scale * (0.3 + std::fabs(unit(random)));
                    const VcPoint2D ea(std::cos(phi) * w, std::sin(phi) * w);
                    const VcPoint2D fa(-std::sin(phi) * h, std::cos(phi) * h);
                    VcPoint2D a(scale * unit(random), scale * unit(random)), b = a + ea,
                                                                             cc = a + fa;
                    const VcPoint2D corner[4] = {a, b, b + fa, cc};
                    // Signed distance from the box, positive outside.
                    auto outside = [&](const RefPoint& p) {
                        long double worst = -1e300L;
                        for (int i = 0; i < 4; ++i) {
                            const VcPoint2D e = corner[(i + 1) % 4] - corner[i];
                            const long double len = std::hypot((long double)e.x, (long double)e.y);
                            worst = std::fmax(
                                worst,
                                ((p.x - corner[i].x) * e.y - (p.y - corner[i].y) * e.x) / len);
                        }
                        return worst;
                    };
                    long double nearest = 1e300L, farthest = -1e300L;
                    for (const RefPolyline& piece : curve) {
                        for (const RefPoint& p : piece) {
                            const long double d = outside(p);
                            nearest = std::fmin(nearest, d);
                            farthest = std::fmax(farthest, d);
                        }
                    }
                    const short window = entity.HitTest(kWindow, 0.0, &a, &b, &cc, nullptr);
                    const short crossing = entity.HitTest(kCrossing, 0.0, &a, &b, &cc, nullptr);
                    if (farthest < -margin || farthest > margin) {
                        EXPECT_EQ(window, farthest < 0 ? FW_HIT : FW_MISS) << c.name;
                        ++judged;
                    }
                    if (nearest < -margin || nearest > margin) {
                        EXPECT_EQ(crossing, nearest < 0 ? FW_HIT : FW_MISS) << c.name;
                        ++judged;
                    }
                    // The end-point selection looks at the ends of the curve.
                    const short ends = short(kWindow | FW_HIT_END_POINTS);
                    const long double so = outside(start), eo = outside(end);
                    if (std::fabs(so) > margin && std::fabs(eo) > margin) {
                        EXPECT_EQ(entity.HitTest(ends, 0.0, &a, &b, &cc, nullptr),
                                  (so < 0 || eo < 0) ? FW_HIT : FW_MISS)
                            << c.name;
                    }

                    // The fence A -> B.
                    const std::vector<Crossing> all = ReferenceCrossings(curve, a, b - a);
                    bool clear = true, crosses = false;
                    for (const Crossing& x : all) {
                        const bool inside = x.param > 0 && x.param < 1;
                        clear = clear && (x.sine > 0.02 || !inside) && std::fabs(x.param) > 1e-4 &&
                                std::fabs(x.param - 1) > 1e-4;
                        crosses = crosses || inside;
                    }
                    // A curve that ends at a hair from the fence is not judged.
                    for (const RefPoint& p : {start, end}) {
                        const long double side =
                            ((p.x - a.x) * ea.y - (p.y - a.y) * ea.x) / std::hypot(ea.x, ea.y);
                        clear = clear && std::fabs(side) > margin;
                    }
                    if (clear) {
                        EXPECT_EQ(entity.HitTest(kFence, 0.0, &a, &b, &cc, nullptr),
                                  crosses ? FW_HIT : FW_MISS)
                            << c.name << " scale " << scale;
                        ++judged;
                    }
                }
            }
        }
    }
    EXPECT_GT(judged, 400);
}

// The point test measures the distance to the curve itself.
TEST(SplineSelection, PointTestMeasuresTheDistanceToTheCurve) {
    std::mt19937 random(61);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const KnotCase& c : KnotTable()) {
        SplinePtr record = RandomSpline(random, c.order, c.knots, 2.0);
        const std::vector<RefPolyline> curve = ReferencePieces(record.get(), 4000);
        VcSpline entity(record.release());
        for (int i = 0; i < 10; ++i) {
            const VcPoint2D q(2.5 * unit(random), 2.5 * unit(random));
            // The nearest chord of the dense polylines.
            long double nearest = 1e300L;
            for (const RefPolyline& piece : curve) {
                for (size_t j = 1; j < piece.size(); ++j) {
                    const RefPoint &a = piece[j - 1], &b = piece[j];
                    const long double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
                    long double t = l2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / l2 : 0;
                    t = std::fmin(1.0L, std::fmax(0.0L, t));
                    nearest =
                        std::fmin(nearest, std::hypot(a.x + t * dx - q.x, a.y + t * dy - q.y));
                }
            }
            double best = 1e30;
            EXPECT_EQ(PointTest(entity, q.x, q.y, 10.0, &best), FW_HIT) << c.name;
            EXPECT_NEAR(best, double(nearest), 1e-5) << c.name;
        }
    }
}

} // namespace

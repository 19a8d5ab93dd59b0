#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <functional>
#include <cmath>
#include <memory>
#include <vector>

#include "GeTestUtil.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

PnArrayTemplate<PnGePoint> Points(std::initializer_list<PnGePoint> list) {
    PnArrayTemplate<PnGePoint> a;
    for (const PnGePoint& p : list)
        a.Add(p);
    return a;
}

// A natural cubic through a wavy row of points: crosses y = 0 several times.
std::unique_ptr<PnGeSpline> Wave(double scale = 1.0) {
    PnArrayTemplate<PnGePoint> pts;
    for (int i = 0; i <= 8; ++i)
        pts.Add(PnGePoint(i * scale, (i % 2 ? 1.0 : -1.0) * scale, 0.0));
    return std::unique_ptr<PnGeSpline>(
        PnGeSpline::MakeSplineFromPassingPoints(401, 4, pts, 0.0, 0.0));
}

// Reference roots of f over the spline's range from 200,000 samples.
std::vector<double> SampledRoots(const PnGeSpline& s, const std::function<double(double)>& f) {
    std::vector<double> roots;
    const int N = 200000;
    double prev = f(0.0);
    for (int i = 1; i <= N; ++i) {
        const double t = double(i) / N, v = f(t);
        if ((prev < 0) != (v < 0))
            roots.push_back(t);
        prev = v;
    }
    (void)s;
    return roots;
}

} // namespace

TEST(SplineInterpolation, TableOfPointSets) {
    struct Case {
        const char* name;
        short kind;
        PnArrayTemplate<PnGePoint> pts;
        bool made;
    };
    Case cases[] = {
        {"two points", 401, Points({{0, 0, 0}, {3, 4, 0}}), true},
        {"collinear", 401, Points({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {5, 5, 0}}), true},
        {"wavy", 401, Points({{0, 0, 0}, {1, 2, 0}, {3, -1, 0}, {4, 0, 0}, {6, 3, 0}}), true},
        {"duplicates", 401, Points({{0, 0, 0}, {1, 2, 0}, {1, 2, 0}, {3, 0, 0}, {4, 1, 0}}), true},
        {"directions", 402, Points({{0, 0, 0}, {1, 1, 0}, {2, 3, 0}}), true},
        {"periodic", 403, Points({{0, 0, 0}, {2, 1, 0}, {1, 3, 0}, {0, 0, 0}}), true},
        {"closed", 404, Points({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}), true},
        {"one point", 401, Points({{1, 1, 0}}), false},
        {"repeated only", 401, Points({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}), false},
        {"no end condition", 499, Points({{0, 0, 0}, {1, 2, 0}, {3, 0, 0}, {4, 1, 0}}), false},
        {"back and forth", 401, Points({{0, 0, 0}, {2, 0, 0}, {0, 0, 0}, {2, 0, 0}}), true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PnGeSpline> s(
            PnGeSpline::MakeSplineFromPassingPoints(c.kind, 4, c.pts, 0.0, 90.0));
        ASSERT_EQ(s != nullptr, c.made);
        if (!s)
            continue;
        EXPECT_PT_NEAR(s->StartPt(), c.pts[0], 1e-12);
        // Every distinct point is passed at its chord parameter.
        for (int i = 0; i < c.pts.GetSize(); ++i)
            EXPECT_TRUE(s->IsOn(c.pts[i], 1e-9)) << i;
        if (c.kind == 404) {
            EXPECT_PT_NEAR(s->EndPt(), s->StartPt(), 1e-12);
            PnGeVector a, b;
            s->GetStartTangent(a);
            s->GetEndTangent(b);
            EXPECT_NEAR(a.x, b.x, 1e-9);
            EXPECT_NEAR(a.y, b.y, 1e-9);
        }
        if (c.kind == 402) {
            PnGeVector a, b;
            s->GetStartTangent(a);
            s->GetEndTangent(b);
            EXPECT_NEAR(a.x, 1.0, 1e-12);
            EXPECT_NEAR(b.y, 1.0, 1e-12);
        }
        if (std::string(c.name) == "collinear" || std::string(c.name) == "two points")
            for (int i = 0; i <= 20; ++i) {
                const PnGePoint p = s->PointAtParam(i / 20.0);
                EXPECT_NEAR(p.x * c.pts[1].y - p.y * c.pts[1].x, 0.0, 1e-12);
            }
    }
}

TEST(SplineInterpolation, MakeSplineRefusesWithoutChangingAndRebuildsFromItsPoints) {
    std::unique_ptr<PnGeSpline> s = Wave();
    PnGeSpline before(*s);
    PnArrayTemplate<PnGePoint> few = Points({{0, 0, 0}, {1, 1, 0}});
    EXPECT_EQ(s->MakeSpline(few), 0);
    EXPECT_EQ(*s == before, 1);

    PnArrayTemplate<PnGePoint> pts;
    s->MakePassingPoints(pts);
    ASSERT_EQ(pts.GetSize(), s->Count() - s->Order() + 4);
    PnGeSpline rebuilt(4, 4, 401);
    ASSERT_EQ(rebuilt.MakeSpline(pts), 1);
    for (int i = 0; i <= 50; ++i)
        EXPECT_PT_NEAR(rebuilt.PointAtParam(i / 50.0), s->PointAtParam(i / 50.0), 1e-9);
}

TEST(SplineModel, OrdersAboveTwentyAreRefused) {
    PnGeSpline s(21, 21, 401);
    for (int i = 0; i < 42; ++i)
        s.SetKnotAt(i, i < 21 ? 0.0 : 1.0);
    PnGePoint out[22];
    EXPECT_EQ(s.BspPoint(0.5, 3, out), 0);
    PnGeControl c[30];
    double k[60];
    short m = 0;
    EXPECT_EQ(s.Boehm(0.5, 1, c, k, m), 0);
    EXPECT_EQ(s.IsOn(PnGePoint(0, 0, 0), 1.0), 0);
    PnArrayTemplate<PnGePoint> pts = Points({{0, 0, 0}, {1, 1, 0}});
    EXPECT_EQ(PnGeSpline::MakeSplineFromPassingPoints(401, 21, pts, 0, 0), nullptr);
}

TEST(SplineKnots, InsertionCapsMultiplicityAndSplitsAtTheRangeOnly) {
    std::unique_ptr<PnGeSpline> s = Wave();
    const double knot = s->KnotAt(5);
    const int n = s->Count();
    EXPECT_GT(s->KnotInsert(knot, 3), 0);
    EXPECT_EQ(s->Count(), n + 2); // multiplicity 3 at most on a cubic
    EXPECT_LT(s->KnotInsert(knot, 1), 0);
    EXPECT_EQ(s->Count(), n + 2);

    PnGeSpline* parts[2] = {nullptr, nullptr};
    EXPECT_EQ(s->SplitBspline(1.0 + 1e-4, parts), 0);
    EXPECT_EQ(s->SplitBspline(-1e-4, parts), 0);
    EXPECT_EQ(s->SplitBspline(0.0, parts), 0);
    EXPECT_EQ(s->SplitBspline(1.0, parts), 0);
    ASSERT_EQ(s->BiSplitBspline(parts), 1);
    std::unique_ptr<PnGeSpline> a(parts[0]), b(parts[1]);
    EXPECT_PT_NEAR(a->EndPt(), s->MidPt(), 1e-12);
    EXPECT_PT_NEAR(b->StartPt(), s->MidPt(), 1e-12);

    PnArrayTemplate<double> knots;
    PnArrayTemplate<PnGeControl> ctl;
    for (double v : {2.0, 2.0, 3.0, 6.0, 6.0})
        knots.Add(v);
    for (int i = 0; i < 3; ++i)
        ctl.Add(PnGeControl(PnGePoint(i, i * i, 0), 1.0));
    PnGeSpline r(2, 3, knots, ctl, 401);
    r.Reparameterize();
    EXPECT_DOUBLE_EQ(r.KnotAt(2), 0.25);

    PnGePoint off(100, 100, 0), start = s->StartPt();
    EXPECT_EQ(s->Trim(1, &off), 0);
    EXPECT_EQ(s->Trim(1, &start), 0);
    PnGePoint mid = s->PointAtParam(0.3);
    EXPECT_EQ(s->Trim(3, &mid), 0);
}

TEST(SplineLocation, PointsOnAndOffTheCurve) {
    std::unique_ptr<PnGeSpline> s = Wave();
    double t = -1.0;
    EXPECT_EQ(s->IsOn(s->StartPt(), t, 1e-9), 1);
    EXPECT_EQ(t, 0.0);
    const PnGePoint p = s->PointAtParam(0.37);
    PnGeVector d = s->GetTangentAt(0.37);
    d.Normalize();
    const PnGePoint off = p + PnGeVector(-d.y, d.x, 0.0) * 1e-3;
    EXPECT_EQ(s->IsOn(off, 1e-5), 0);
    PnGePoint moved = off;
    ASSERT_EQ(s->IntPointSpline(moved, 1e-2, t), 1);
    EXPECT_NEAR(t, 0.37, 1e-6);
    EXPECT_PT_NEAR(moved, p, 1e-6);
    EXPECT_PT_NEAR(s->PrjPointOnCurve(PnGePoint(50, 50, 0), 1e-3), PnGePoint::kOrigin, 0.0);
    const PnGePoint bad(std::nan(""), 0, 0);
    EXPECT_EQ(s->IsOn(bad, 1.0), 0);
}

TEST(SplineIntersection, LinesArcsEllipsesAndSplinesAgainstSampling) {
    for (double scale : {1e-3, 1.0, 1e3}) {
        SCOPED_TRACE(scale);
        std::unique_ptr<PnGeSpline> s = Wave(scale);
        const double tol = 1e-9 * scale;
        PnArrayTemplate<PnGeSplineHit> hits;

        const PnGeLine axis(PnGePoint(-scale, 0.1 * scale, 0),
                            PnGePoint(9 * scale, 0.1 * scale, 0));
        std::vector<double> ref =
            SampledRoots(*s, [&](double t) { return s->PointAtParam(t).y - 0.1 * scale; });
        ASSERT_EQ(s->IntSplineLine(axis, hits), static_cast<int>(ref.size()));
        for (int i = 0; i < hits.GetSize(); ++i) {
            EXPECT_NEAR(hits[i].pt.y, 0.1 * scale, tol);
            EXPECT_PT_NEAR(hits[i].pt, s->PointAtParam(hits[i].t), tol);
        }
        // The segment's own extent counts; its carrier crosses more often.
        const PnGeLine shortSeg(PnGePoint(-scale, 0.1 * scale, 0),
                                PnGePoint(0.5 * scale, 0.1 * scale, 0));
        EXPECT_EQ(s->IntSplineLine(shortSeg, hits), 1);

        // A line touching a crest: one hit at the touch.
        double top = -1e300, tTop = 0;
        for (int i = 0; i <= 100000; ++i) {
            const double t = i / 100000.0, y = s->PointAtParam(t).y;
            if (t > 0.05 && t < 0.2 && y > top) {
                top = y;
                tTop = t;
            }
        }
        const PnGeLine touch(PnGePoint(0, top, 0), PnGePoint(2 * scale, top, 0));
        ASSERT_GE(s->IntSplineLine(touch, hits), 1);
        EXPECT_NEAR(hits[0].t, tTop, 1e-4);

        const PnGeArc circle(PnGePoint(4 * scale, 0, 0), 2.5 * scale, kPeCircle);
        ref = SampledRoots(*s, [&](double t) {
            const PnGePoint p = s->PointAtParam(t);
            return std::hypot(p.x - 4 * scale, p.y) - 2.5 * scale;
        });
        ASSERT_EQ(s->IntSplineArc(circle, hits), static_cast<int>(ref.size()));
        for (int i = 0; i < hits.GetSize(); ++i)
            EXPECT_NEAR(hits[i].pt.DistanceTo(PnGePoint(4 * scale, 0, 0)), 2.5 * scale, tol);

        PnGeEllipse e;
        e.SetCenterPt(PnGePoint(4 * scale, 0.2 * scale, 0));
        e.SetMajorRadius(3 * scale);
        e.SetMinorRadius(0.8 * scale);
        e.SetMajorAxisAng(10.0);
        e.SetStartAngle(0.0);
        e.SetEndAngle(360.0);
        const int ne = s->IntSplineEllipse(e, hits);
        EXPECT_GE(ne, 4);
        for (int i = 0; i < ne; ++i)
            EXPECT_TRUE(e.IsOn(hits[i].pt, 1e-8 * scale)) << i;
        int n = 0;
        PnGePoint pts[64];
        EXPECT_EQ(s->IntersectWith(e, n, pts) >> 8, ne); // dispatched, not ignored
        EXPECT_EQ(n, ne);
        int back = 0;
        PnGePoint backPts[64];
        EXPECT_EQ(e.IntersectWith(*s, back, backPts) >> 8, ne); // and asked from the ellipse
        ASSERT_EQ(back, n);
        for (int i = 0; i < n; ++i)
            EXPECT_PT_NEAR(backPts[i], pts[i], 0.0);

        // Another spline: the mirror image crosses wherever the wave meets y = 0.
        PnGeSpline m(*s);
        m.MirrorBy(PnGeLine(PnGePoint(0, 0, 0), PnGePoint(1, 0, 0), kPeInfiniteLine));
        ref = SampledRoots(*s, [&](double t) { return s->PointAtParam(t).y; });
        ASSERT_EQ(s->IntSplineSpline(m, hits), static_cast<int>(ref.size()));
        for (int i = 0; i < hits.GetSize(); ++i) {
            EXPECT_NEAR(hits[i].pt.y, 0.0, tol);
            EXPECT_PT_NEAR(m.PointAtParam(hits[i].u), hits[i].pt, tol);
        }
        // Overlapping: a spline with itself shares every point, which no
        // finite list holds; the search must end with points on both.
        const int self = s->IntSplineSpline(*s, hits);
        EXPECT_GT(self, 0);
    }
}

TEST(SplineIntersection, PolylinesAnswerThroughTheirSegments) {
    std::unique_ptr<PnGeSpline> s = Wave();
    PnArrayTemplate<PnGePoint> corners =
        Points({{-1, 0.1, 0}, {3.5, 0.1, 0}, {3.5, -0.2, 0}, {9, -0.2, 0}});
    const PnGePolyline poly(corners, 0);
    PnArrayTemplate<PnGeSplineHit> hits;
    const int n = s->IntersectWith(poly, hits);
    // The same crossings as the polyline's pieces give one by one.
    int expected = 0;
    for (int i = 0; i + 1 < corners.GetSize(); ++i) {
        PnArrayTemplate<PnGeSplineHit> part;
        expected += s->IntSplineLine(PnGeLine(corners[i], corners[i + 1]), part);
    }
    EXPECT_EQ(n, expected);
    EXPECT_GE(n, 6);
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(poly.IsOn(hits[i].pt, 1e-7)) << i;
}

TEST(SplineIntersection, ManyCrossingsAreNotCutAtAHundred) {
    PnArrayTemplate<PnGePoint> pts;
    for (int i = 0; i <= 300; ++i)
        pts.Add(PnGePoint(i, i % 2 ? 1.0 : -1.0, 0.0));
    std::unique_ptr<PnGeSpline> s(PnGeSpline::MakeSplineFromPassingPoints(401, 4, pts, 0, 0));
    ASSERT_NE(s, nullptr);
    PnArrayTemplate<PnGeSplineHit> hits;
    const PnGeLine l(PnGePoint(-1, 0, 0), PnGePoint(301, 0, 0));
    EXPECT_EQ(s->IntSplineLine(l, hits), 300);
    EXPECT_EQ(s->IntersectWith(l, hits), 300);
    // The fixed-array form fills its room and no more.
    std::vector<PnGePoint> room(101);
    int n = 0;
    EXPECT_EQ(s->IntersectWith(l, n, room.data()) & 1, 1);
    EXPECT_EQ(n, 100);
}

TEST(SplineIntersection, ResultWordForAnEndPoint) {
    std::unique_ptr<PnGeSpline> s = Wave();
    // Through the start point and nowhere else on the curve.
    const PnGeLine l(PnGePoint(-1, -2, 0), PnGePoint(0, -1, 0));
    int n = 0;
    PnGePoint pts[16];
    const int word = s->IntersectWith(l, n, pts);
    EXPECT_EQ(word, 0x101);
    EXPECT_EQ(n, 1);
    EXPECT_PT_NEAR(pts[0], s->StartPt(), 1e-9);
}

TEST(SplinePick, WindowCrossingAndFence) {
    std::unique_ptr<PnGeSpline> s = Wave();
    PnGePoint a(-1, -3, 0), b(10, -3, 0), c(-1, 3, 0);
    int n = 0;
    EXPECT_EQ(s->RectPick(0x00, a, b, c, n, nullptr), 1);
    PnGePoint b2(4, -3, 0), c2(-1, 3, 0);
    EXPECT_EQ(s->RectPick(0x00, a, b2, c2, n, nullptr), 0);
    EXPECT_EQ(s->RectPick(0x10, a, b2, c2, n, nullptr), 1);
    PnGePoint f1(2, -3, 0), f2(2, 3, 0), f3;
    EXPECT_EQ(s->RectPick(0x20, f1, f2, f3, n, nullptr), 1);
    EXPECT_EQ(s->RectPick(0x30, a, b, c, n, nullptr), 0);
}

TEST(SplineMeasure, LengthAreaAndChords) {
    const PnGeArc quarter(PnGePoint(0, 0, 0), 1.0, 0.0, 90.0, kPeArc);
    std::unique_ptr<PnGeSpline> q(PnGeSpline::ConvArcToSpline(quarter));
    EXPECT_NEAR(q->Length(), kPi / 2, 2e-4);
    EXPECT_EQ(q->BspCvLength(0.2, 0.2 + 5e-5), 0.0);

    const PnGeArc full(PnGePoint(1, 1, 0), 2.0, kPeCircle);
    std::unique_ptr<PnGeSpline> circ(PnGeSpline::ConvArcToSpline(full));
    double mx = 0, my = 0;
    EXPECT_NEAR(std::fabs(circ->Area(&mx, &my, 0, 1.0)), kPi * 4, 0.01);

    std::unique_ptr<PnGeSpline> s = Wave(10.0);
    for (double tol : {1.0, 0.01, 1e-4}) {
        int n = 0;
        PnGePoint* pts = nullptr;
        s->GetApproximatePts(tol, n, pts);
        std::unique_ptr<PnGePoint[]> own(pts);
        ASSERT_GT(n, 1);
        // Every one of 1,000 curve samples lies within tol of the chain of chords.
        for (int i = 0; i <= 1000; ++i) {
            const PnGePoint p = s->PointAtParam(i / 1000.0);
            double best = 1e300;
            for (int j = 0; j + 1 < n; ++j) {
                const PnGeLine seg(pts[j], pts[j + 1]);
                const PnGeVector d = pts[j + 1] - pts[j];
                const double L2 = d.x * d.x + d.y * d.y;
                double u = L2 > 0 ? ((p.x - pts[j].x) * d.x + (p.y - pts[j].y) * d.y) / L2 : 0;
                u = std::clamp(u, 0.0, 1.0);
                best =
                    std::min(best, std::hypot(pts[j].x + u * d.x - p.x, pts[j].y + u * d.y - p.y));
            }
            EXPECT_LE(best, 2 * tol) << i;
        }
    }
}

namespace {

// Distance from p to an approximation element (arc or straight piece).
double DistanceToPiece(const PnGeArc& a, const PnGePoint& p) {
    if (a.Radius() <= 0.0) {
        const PnGeLine l(a.CenterPt(), PnGePoint(a.StartAngle(), a.EndAngle(), 0));
        const PnGeVector d = l.EndPt() - l.StartPt();
        double u =
            ((p.x - l.StartPt().x) * d.x + (p.y - l.StartPt().y) * d.y) / (d.x * d.x + d.y * d.y);
        u = std::clamp(u, 0.0, 1.0);
        return std::hypot(l.StartPt().x + u * d.x - p.x, l.StartPt().y + u * d.y - p.y);
    }
    const PnGePoint c = a.CenterPt();
    double u = 0.0;
    const PnGePoint onCircle = a.GetPtFromTheta(std::atan2(p.y - c.y, p.x - c.x));
    if (a.IsOn(onCircle, u, 1e-9))
        return std::fabs(std::hypot(p.x - c.x, p.y - c.y) - a.Radius());
    return std::min(p.DistanceTo(a.StartPt()), p.DistanceTo(a.EndPt()));
}

} // namespace

TEST(SplineArcs, ApproximationStaysWithinItsTolerance) {
    std::unique_ptr<PnGeSpline> s = Wave(10.0);
    for (double tol : {0.5, 0.01}) {
        SCOPED_TRACE(tol);
        SPL_EXP_DATA out;
        int count = 0;
        PnGeSpline::m_numCall = 100000;
        ASSERT_EQ(s->ConvSplToArc(&count, &out, tol), 1);
        std::unique_ptr<PnGeArc[]> own(out.arcs);
        ASSERT_GT(count, 1);
        for (int i = 0; i <= 1000; ++i) {
            const PnGePoint p = s->PointAtParam(i / 1000.0);
            double best = 1e300;
            for (int j = 0; j < count; ++j)
                best = std::min(best, DistanceToPiece(out.arcs[j], p));
            EXPECT_LE(best, tol) << i;
        }
    }
    // No fit is ever exact at tol 0: the budget ends the search.
    SPL_EXP_DATA out;
    int count = 0;
    PnGeSpline::m_numCall = 100000;
    EXPECT_EQ(s->ConvSplToArc(&count, &out, 0.0), 0);
    delete[] out.arcs;
}

TEST(SplineArcs, ExactArcsAndStraightPieces) {
    const PnGeArc quarter(PnGePoint(1, 2, 0), 3.0, 10.0, 100.0, kPeArc);
    std::unique_ptr<PnGeSpline> q(PnGeSpline::ConvArcToSpline(quarter));
    PnArrayTemplate<PnGeLine> lines;
    PnArrayTemplate<PnGeArc> arcs;
    ASSERT_EQ(q->EnqSpline(lines, arcs), 1);
    ASSERT_EQ(arcs.GetSize(), 1);
    EXPECT_EQ(lines.GetSize(), 0);
    EXPECT_PT_NEAR(arcs[0].CenterPt(), quarter.CenterPt(), 1e-6);
    EXPECT_NEAR(arcs[0].Radius(), 3.0, 1e-6);

    PnArrayTemplate<PnGePoint> pts = Points({{1, 1, 0}, {4, 5, 0}, {7, 9, 0}});
    std::unique_ptr<PnGeSpline> straight(
        PnGeSpline::MakeSplineFromPassingPoints(401, 4, pts, 0, 0));
    ASSERT_EQ(straight->EnqSpline(lines, arcs), 1);
    ASSERT_EQ(lines.GetSize(), 1);
    EXPECT_PT_NEAR(lines[0].StartPt(), PnGePoint(1, 1, 0), 1e-9);
    EXPECT_PT_NEAR(lines[0].EndPt(), PnGePoint(7, 9, 0), 1e-9);
}

TEST(SplineMeasure, DivisionByCountAndByStep) {
    PnArrayTemplate<PnGePoint> pts = Points({{0, 0, 0}, {12 * 0.6, 12 * 0.8, 0}});
    std::unique_ptr<PnGeSpline> s(PnGeSpline::MakeSplineFromPassingPoints(401, 4, pts, 0, 0));
    ASSERT_NEAR(s->Length(), 12.0, 1e-9);
    struct Case {
        int how; // 0 by count 4, 1 step 5 from the end, 2 step 5 from the start
        std::vector<double> at;
    } cases[] = {{0, {3, 6, 9}}, {1, {2, 7}}, {2, {5, 10}}};
    for (const Case& c : cases) {
        PnGePoint* p = nullptr;
        double* a = nullptr;
        const int n = c.how == 0 ? s->GetDividePts(4, &p, &a)
                                 : s->GetDividePts(static_cast<short>(c.how == 2), 5.0, &p, &a);
        std::unique_ptr<PnGePoint[]> op(p);
        std::unique_ptr<double[]> oa(a);
        ASSERT_EQ(n, static_cast<int>(c.at.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(std::hypot(p[i].x, p[i].y), c.at[i], 1e-4);
            EXPECT_NEAR(a[i], std::atan2(0.8, 0.6) * 180 / kPi, 1e-6);
        }
    }
    PnGePoint* p = nullptr;
    double* a = nullptr;
    EXPECT_EQ(s->GetDividePts(1, 0.0, &p, &a), 0);
    EXPECT_EQ(s->GetDividePts(1, -1.0, &p, &a), 0);
    EXPECT_EQ(s->GetDividePts(1, std::nan(""), &p, &a), 0);
}

TEST(SplineSnap, EllipsesAndSnapModes) {
    PnGeEllipse e;
    e.SetCenterPt(PnGePoint(2, -1, 0));
    e.SetMajorRadius(4.0);
    e.SetMinorRadius(2.0);
    e.SetMajorAxisAng(30.0);
    e.SetStartAngle(0.0);
    e.SetEndAngle(360.0);
    std::unique_ptr<PnGeSpline> s(PnGeSpline::ConvElpsToSpline(e));
    PnGePoint c;
    double major = 0, minor = 0, angle = 0;
    ASSERT_EQ(s->GetEllipseInfo(c, major, minor, angle), 1);
    EXPECT_PT_NEAR(c, PnGePoint(2, -1, 0), 1e-9);
    EXPECT_NEAR(major, 4.0, 1e-9);
    EXPECT_NEAR(minor, 2.0, 1e-9);
    EXPECT_NEAR(AngleDiff(angle, 30.0), 0.0, 1e-9);

    const PnGeArc half(PnGePoint(0, 0, 0), 1.0, 0.0, 180.0, kPeArc);
    std::unique_ptr<PnGeSpline> h(PnGeSpline::ConvArcToSpline(half));
    EXPECT_EQ(h->GetEllipseInfo(c, major, minor, angle), 0);

    std::unique_ptr<PnGeSpline> w = Wave();
    const PnGePoint near = w->PointAtParam(0.01);
    struct Case {
        int mode;
        double aperture;
        int kind;
    } cases[] = {{0x201, 1.0, 0}, {0x201, 1e-3, 6}, {0x20, 1.0, 5}, {0x1, 1.0, 0}};
    for (const Case& cs : cases) {
        PnGePoint pts[2] = {near, near};
        double best = 1e30;
        int kind = -1;
        EXPECT_EQ(w->Osnap(PnGeMatrix(), pts, cs.mode, cs.aperture, best, kind), 1);
        EXPECT_EQ(kind, cs.kind) << std::hex << cs.mode;
    }
    PnGePoint far[2] = {PnGePoint(50, 50, 0), PnGePoint()};
    double best = 1e30;
    int kind = -1;
    EXPECT_EQ(w->Osnap(PnGeMatrix(), far, 0x201, 1.0, best, kind), 0);
}

#include "GeTestUtil.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dvtestkit/PeerProgram.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeBezier.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

PnGePoint Pt(double x, double y) {
    return {x, y, 0.0};
}

struct V {
    double x, y, b;
};

PnGePolyline Poly(std::initializer_list<V> vs, short closed) {
    PnArrayTemplate<PnGePoint> pts;
    PnArrayTemplate<double> bulges;
    for (const V& v : vs) {
        pts.Add(Pt(v.x, v.y));
        bulges.Add(v.b);
    }
    return PnGePolyline(pts, bulges, closed);
}

void ExpectVertices(const PnGePolyline& pl, std::initializer_list<V> vs, double tol) {
    ASSERT_EQ(pl.GetCount(), static_cast<int>(vs.size()));
    int i = 0;
    for (const V& v : vs) {
        EXPECT_PT_NEAR(pl.GetVertexAt(i), Pt(v.x, v.y), tol) << "vertex " << i;
        EXPECT_NEAR(pl.GetBulgeAt(i), v.b, tol) << "bulge " << i;
        ++i;
    }
}

// Distance from p to the polyline by dense sampling of its parameter.
double SampledDistance(const PnGePolyline& pl, const PnGePoint& p) {
    double best = 1e300;
    const int n = 100000;
    for (int i = 0; i <= n; ++i)
        best = std::min(best, pl.PointAtParam(static_cast<double>(i) / n).DistanceTo(p));
    return best;
}

} // namespace

TEST(PolylineModel, ConstructionAndEditing) {
    // The duplicate's bulge moves to the kept vertex.
    ExpectVertices(Poly({{0, 0, 0}, {0, 0, 0.5}, {1, 0, 0}}, 0), {{0, 0, 0.5}, {1, 0, 0}}, 0.0);
    // A closing duplicate goes only when another duplicate forces the rebuild.
    EXPECT_EQ(Poly({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, 1).GetCount(), 3);
    EXPECT_EQ(Poly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, 1).GetCount(), 4);
    PnGePolyline flat = Poly({{0, 0, 1e-9}, {1, 0, -1e-8}, {2, 0, 0}}, 0);
    EXPECT_EQ(flat.Bulges(), nullptr);
    EXPECT_FALSE(flat.IsArcSegment(0));

    EXPECT_EQ(flat.Append(Pt(2, 0), 0.0), 0);
    EXPECT_EQ(flat.InsertAt(flat.GetCount(), Pt(5, 5), 0.0), 0);
    EXPECT_EQ(flat.SetBulgeAt(1, 1e-9), 1);
    EXPECT_EQ(flat.Bulges(), nullptr);
    EXPECT_EQ(flat.SetVertexAt(5, Pt(7, 7)), 1);
    ExpectVertices(flat, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {7, 7, 0}}, 0.0);
    EXPECT_EQ(flat.InsertAt(1, Pt(0.5, 1), 0.25), 1);
    EXPECT_NEAR(flat.GetBulgeAt(1), 0.25, 0.0);
    EXPECT_EQ(flat.RemoveAt(1), 1);
    EXPECT_PT_NEAR(flat.GetVertexAt(1), Pt(1, 0), 0.0);

    // Comparison and assignment only take polylines.
    PnGePolyline a = Poly({{0, 0, 0.5}, {1, 0, 0}}, 0);
    const PnGeLine line(Pt(0, 0), Pt(1, 0));
    EXPECT_EQ(a == line, 0);
    static_cast<PnGeEntity&>(a) = static_cast<const PnGeEntity&>(line);
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_TRUE(a.IsArcSegment(0));
    EXPECT_TRUE(a == Poly({{0, 0, 0.5}, {1, 0, 0}}, 0));
    EXPECT_FALSE(a == Poly({{0, 0, 0}, {1, 0, 0}}, 0));
}

TEST(PolylineModel, BulgeArithmeticAndLengths) {
    PnGePoint c;
    double r = 0.0;
    struct Case {
        double b, cx, cy, r, len;
    } cases[] = {
        {1.0, 1, 0, 1, kPi}, {-1.0, 1, 0, 1, kPi}, {0.5, 1, 0.75, 1.25, 0}, {0.0, 1, -1, 1, 2.0}};
    for (const Case& k : cases) {
        const PnGePolyline pl = Poly({{0, 0, k.b}, {2, 0, 0}}, 0);
        pl.GetCpRadius(0, c, r);
        EXPECT_PT_NEAR(c, Pt(k.cx, k.cy), 1e-12) << k.b;
        EXPECT_NEAR(r, k.r, 1e-12) << k.b;
        if (k.len > 0)
            EXPECT_NEAR(pl.GetLengthOfSegment(0), k.len, 1e-12) << k.b;
    }
    // Length of an arc past a half circle is radius times sweep.
    const double b = std::tan(kPi * 1.5 / 4.0);
    const PnGePolyline big = Poly({{0, 0, b}, {2, 0, 0}}, 0);
    big.GetCpRadius(0, c, r);
    EXPECT_NEAR(big.Length(), r * 1.5 * kPi, 1e-9);

    EXPECT_NEAR(PnGePolyline::GetBulgeFromAngle(Pt(0, 0), 1.0, 180.0), 1.0, 1e-12);
    EXPECT_NEAR(PnGePolyline::GetBulgeFromAngle(Pt(0, 0), 1.0, 90.0), std::tan(kPi / 8), 1e-12);
    PnGeVector up(0, 1, 0);
    PnGePoint p1 = Pt(0, 0), p2 = Pt(2, 0);
    double bulge = 0.0;
    ASSERT_TRUE(PnGePolyline::GetBulgeFromDirSpEp(up, p1, p2, bulge));
    EXPECT_NEAR(bulge, -1.0, 1e-12);
    // GetBulge finds the bulge back from the centre, on both sides of a half circle.
    for (double bb : {0.3, -0.3, 1.7, -1.7}) {
        const PnGePolyline pl = Poly({{0, 0, bb}, {3, 1, 0}}, 0);
        pl.GetCpRadius(0, c, r);
        EXPECT_NEAR(PnGePolyline::GetBulge(bb, Pt(0, 0), Pt(3, 1), c), bb, 1e-9);
    }
}

TEST(PolylineQuery, ParametersOnSquareAndHalfCircles) {
    const PnGePolyline sq = Poly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1);
    EXPECT_PT_NEAR(sq.PointAtParam(0.5), Pt(1, 1), 1e-12);
    EXPECT_PT_NEAR(sq.PointAtParam(0.125), Pt(0.5, 0), 1e-12);
    double t = 0.0;
    ASSERT_TRUE(sq.IsOn(Pt(1, 0.5), t, 1e-6));
    EXPECT_NEAR(t, 0.375, 1e-12);
    EXPECT_NEAR(sq.DistanceTo(Pt(-0.5, 0.5), 1e-9), 0.5, 1e-12); // the closing edge
    EXPECT_PT_NEAR(Poly({{0, 0, -1}, {2, 0, 0}}, 0).PointAtParam(0.5), Pt(1, 1), 1e-12);
    EXPECT_PT_NEAR(Poly({{0, 0, 1}, {2, 0, 0}}, 0).PointAtParam(0.5), Pt(1, -1), 1e-12);
    EXPECT_PT_NEAR(Poly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0).PrjPointOnCurve(Pt(-1, 0), 1e-9),
                   Pt(-1, 0), 1e-12);

    PnGePoint* pts = nullptr;
    double* ang = nullptr;
    ASSERT_EQ(Poly({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 0).GetDividePts(4, &pts, &ang), 3);
    EXPECT_PT_NEAR(pts[0], Pt(1, 0), 1e-12);
    EXPECT_PT_NEAR(pts[1], Pt(2, 0), 1e-12);
    EXPECT_PT_NEAR(pts[2], Pt(2, 1), 1e-12);
    delete[] pts;
    delete[] ang;

    EXPECT_EQ(sq.CountSpecialCase(1, Pt(9, 9), Pt(8, 8), 0.5, 0.5, 1e-9), 2);
    EXPECT_EQ(sq.CountSpecialCase(0, Pt(9, 9), Pt(8, 8), 0.5, 0.5, 1e-9), -2);
}

TEST(PolylineQuery, NearestPointsAgainstDenseSampling) {
    const PnGePolyline pls[] = {
        Poly({{0, 0, 0.4}, {4, 0, 0}, {4, 3, -1.5}, {1, 4, 0}}, 0),
        Poly({{0, 0, 0}, {5, 0, 1}, {5, 2, 0}, {0, 2, -0.3}}, 1),
    };
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-3.0, 8.0);
    for (const PnGePolyline& pl : pls) {
        for (int i = 0; i < 25; ++i) {
            const PnGePoint p = Pt(u(rng), u(rng));
            PnGePoint c;
            const double d = pl.DistanceTo(p, c, 1e-9);
            EXPECT_NEAR(d, SampledDistance(pl, p), 1e-3);
            EXPECT_NEAR(c.DistanceTo(p), d, 1e-9);
            EXPECT_TRUE(pl.IsOn(c, 1e-7));
        }
    }
}

TEST(PolylineIntersect, ThousandsOfCrossingsAreAllFound) {
    // A 5,000-vertex zigzag against a 5,000-vertex line it crosses 2,000 times.
    PnArrayTemplate<PnGePoint> zig(5000), flat(5000);
    for (int i = 0; i < 5000; ++i) {
        zig.Add(Pt(i, i % 2 ? 1.0 : -1.0));
        flat.Add(Pt(0.25 + 1999.75 * i / 4999.0, 0.0));
    }
    const PnGePolyline a(zig, 0), b(flat, 0);
    PnArrayTemplate<PnGePoint> found;
    ASSERT_EQ(a.IntersectWith(static_cast<const PnGeCurve&>(b), found), 1);
    ASSERT_EQ(found.GetSize(), 2000);
    std::vector<double> xs;
    for (int i = 0; i < found.GetSize(); ++i)
        xs.push_back(found[i].x);
    std::sort(xs.begin(), xs.end());
    for (int i = 0; i < 2000; ++i)
        ASSERT_NEAR(xs[i], i + 0.5, 1e-9);
    // The fixed array of a caller holds the first hundred.
    PnGePoint pts[100];
    int n = 0;
    EXPECT_EQ(b.IntersectWith(a, n, pts), 1);
    EXPECT_EQ(n, 100);
}

TEST(PolylineIntersect, EveryCurveKind) {
    // A square with one bulged side: (0,0) -> (4,0) bulging down, then straight.
    const PnGePolyline pl = Poly({{0, 0, 0.5}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 1);
    PnGePoint pts[100];
    int n = 0;
    auto meets = [&](const PnGeCurve& c) {
        n = -1;
        pl.IntersectWith(c, n, pts);
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(pl.IsOn(pts[i], 1e-7)) << pts[i].x << "," << pts[i].y;
            EXPECT_TRUE(c.IsOn(pts[i], 1e-7) || c.EntType() != kPeLineEnt);
        }
        return n;
    };
    EXPECT_EQ(meets(PnGeLine(Pt(-1, 2), Pt(5, 2))), 2);
    EXPECT_EQ(meets(PnGeLine(Pt(2, -5), Pt(2, 5))), 2);                   // through the arc side
    EXPECT_EQ(meets(PnGeLine(Pt(2, 10), Pt(2, 11), kPeInfiniteLine)), 2); // box of its points
    EXPECT_EQ(meets(PnGeLine(Pt(2, -0.9), Pt(2, -0.5))), 0);              // short of the arc side
    EXPECT_EQ(meets(PnGeArc(Pt(4, 4), 1.0, kPeCircle)), 2);
    EXPECT_EQ(meets(PnGeArc(Pt(2, 0), 1.5, kPeCircle)), 2); // meets only the arc side
    EXPECT_EQ(meets(PnGeEllipse(Pt(2, 2), 0.0, 3.0, 1.0, 0.0, 360.0)), 4);
    EXPECT_EQ(meets(Poly({{-1, 1, 0}, {5, 2, 0}}, 0)), 2);
    PnGeSpline sp;
    const PnGeArc half(Pt(2, 4), 1.0, 180.0, 360.0, kPeArc);
    ASSERT_TRUE(sp.SetFromArc(&half));
    EXPECT_EQ(meets(sp), 2);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(pts[i].y, 4.0, 1e-9);
    PnGeBezier bz(3);
    const PnGePoint ctrl[4] = {Pt(-1, 1), Pt(2, 6), Pt(2, -2), Pt(5, 3)};
    for (int i = 0; i < 4; ++i)
        bz.SetControlAt(i, PnGeControl(ctrl[i], 1.0));
    EXPECT_GE(meets(bz), 2);

    // Pairs above a thousand vertices still meet.
    PnArrayTemplate<PnGePoint> p1, p2;
    for (int i = 0; i < 1001; ++i) {
        p1.Add(Pt(i, 0));
        p2.Add(Pt(500.5, i - 500.5));
    }
    const PnGePolyline big1(p1, 0), big2(p2, 0);
    EXPECT_EQ(big1.IntersectWith(big2, n, pts), 1);
    ASSERT_EQ(n, 1);
    EXPECT_PT_NEAR(pts[0], Pt(500.5, 0), 1e-12);
}

TEST(PolylinePick, EdgesCornersInsideAndParts) {
    PnGePoint c0 = Pt(0, 0), c1 = Pt(10, 0), c3 = Pt(0, 10);
    struct Case {
        PnGePolyline pl;
        int window, crossing, fence;
    } cases[] = {
        {Poly({{2, 2, 0}, {8, 2, 0}, {8, 8, 0}}, 0), 1, 1, 0},                    // inside
        {Poly({{5, 5, 0}, {15, 5, 0}, {15, 6, 0}}, 0), 0, 1, 0},                  // across an edge
        {Poly({{-1, 1, 0}, {1, -1, 0}}, 0), 0, 1, 1},                             // across a corner
        {Poly({{-3, 1, 0}, {1, -3, 0}}, 0), 0, 0, 1},                             // beside a corner
        {Poly({{-5, -5, 0}, {15, -5, 0}, {15, 15, 0}, {-5, 15, 0}}, 1), 0, 0, 1}, // around
        {Poly({{2, -1, 1}, {8, -1, 0}}, 0), 0, 0, 0}, // arc bulging away
        {Poly({{2, 1, 1}, {8, 1, 0}}, 0), 0, 1, 1},   // arc bulging through
    };
    PnGePoint f0 = Pt(-10, 0), f1 = Pt(20, 0);
    for (Case& k : cases) {
        int r = 0;
        EXPECT_EQ(k.pl.RectPick(0x00, c0, c1, c3, r, nullptr), k.window);
        EXPECT_EQ(k.pl.RectPick(0x10, c0, c1, c3, r, nullptr), k.crossing);
        EXPECT_EQ(k.pl.RectPick(0x20, f0, f1, c3, r, nullptr), k.fence);
    }
    PnGePolyline pl = Poly({{-5, 5, 0}, {20, 5, 0}, {5, 5, 0}, {5, 20, 0}, {20, 20, 0}}, 0);
    unsigned short* parts = nullptr;
    int r = 0;
    EXPECT_EQ(pl.RectPick(0x200, c0, c1, c3, r, &parts), 16);
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts[0], 1);
    EXPECT_EQ(parts[1], 2);
    delete[] parts;
    PnGePolyline last = Poly({{-5, 5, 0}, {20, 5, 0}, {5, 5, 0}}, 0);
    EXPECT_EQ(last.RectPick(0x200, c0, c1, c3, r, &parts), 2);
    PnGePolyline ends = Poly({{5, 5, 0}, {20, 5, 0}, {5, 6, 0}}, 0);
    EXPECT_EQ(ends.RectPick(0x200, c0, c1, c3, r, nullptr), 0);
}

// The picks skip a segment whose reach misses the point or window: random
// polylines of straight segments and of arcs up to well past a half circle,
// open and closed, give the answers of the segments' own curves, tried one
// by one, at points on them, beside them within and past the tolerance, and
// for windows, fences and crossings about those points.
TEST(PolylinePick, SkippingFarSegmentsChangesNoAnswer) {
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> step(-3.0, 3.0), unit(0.0, 1.0), size(0.05, 2.0);
    const double bulges[] = {0.0, 0.3, -0.3, 1.0, -1.0, 2.5, -2.5, 8.0};
    int onSome = 0, windowsMet = 0;
    for (int round = 0; round < 60; ++round) {
        PnArrayTemplate<PnGePoint> pts;
        PnArrayTemplate<double> bs;
        double x = 0, y = 0;
        for (int i = 0; i < 12; ++i) {
            x += step(random);
            y += step(random);
            pts.Add(Pt(x, y));
            bs.Add(bulges[random() % 8]);
        }
        PnGePolyline pl(pts, bs, round % 3 == 0 ? 1 : 0);
        PnArrayTemplate<void*> pieces;
        pl.Explode(pieces);
        for (int probe = 0; probe < 40; ++probe) {
            PnGePoint p = pl.PointAtParam(unit(random));
            const double tol = probe % 2 ? 1e-6 : 0.05;
            p.x += (unit(random) - 0.5) * 4 * tol;
            p.y += (unit(random) - 0.5) * 4 * tol;
            bool expected = false;
            for (int k = 0; k < pieces.GetSize() && !expected; ++k)
                expected = static_cast<PnGeCurve*>(pieces[k])->IsOn(p, tol) != 0;
            EXPECT_EQ(pl.IsOn(p, tol) != 0, expected) << round << " " << probe;
            onSome += expected;

            const double w = size(random), h = size(random), shear = unit(random) - 0.5;
            PnGePoint c0 = Pt(p.x - w / 2, p.y - h / 2), c1 = Pt(p.x + w / 2, p.y - h / 2),
                      c3 = Pt(p.x - w / 2 + shear * h, p.y + h / 2);
            PnGePoint c2(c1.x + c3.x - c0.x, c1.y + c3.y - c0.y, 0.0);
            const PnGePoint corner[4] = {c0, c1, c2, c3};
            bool meets = false;
            for (int k = 0; k < 4 && !meets; ++k) {
                PnGeLine edge(corner[k], corner[(k + 1) % 4], kPeSegment);
                int n = 0;
                PnGePoint found[100];
                meets = pl.IntPolylineLine(edge, n, found, nullptr, nullptr) != 0;
            }
            const int inside = GfIsInShearRect(pl.StartPt(), c0, c1, c3) ? 1 : 0;
            int r = 0;
            EXPECT_EQ(pl.RectPick(0x10, c0, c1, c3, r, nullptr), meets ? 1 : inside)
                << round << " " << probe;
            EXPECT_EQ(pl.RectPick(0x00, c0, c1, c3, r, nullptr), meets ? 0 : inside)
                << round << " " << probe;
            PnGeLine fence(c0, c2, kPeSegment);
            int n = 0;
            PnGePoint found[100];
            EXPECT_EQ(pl.RectPick(0x20, c0, c2, c3, r, nullptr),
                      pl.IntPolylineLine(fence, n, found, nullptr, nullptr) ? 1 : 0)
                << round << " " << probe;
            windowsMet += meets;
        }
        for (int k = 0; k < pieces.GetSize(); ++k)
            delete static_cast<PnGeCurve*>(pieces[k]);
    }
    // The probes ask both ways.
    EXPECT_GT(onSome, 300);
    EXPECT_LT(onSome, 2200);
    EXPECT_GT(windowsMet, 1000);
}

TEST(PolylineOffset, MitredCornersAndArcs) {
    const PnGePolyline ell = Poly({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 0);
    PnGePolyline out;
    ASSERT_TRUE(ell.GetOffsetPolyline(1.0, &out));
    ExpectVertices(out, {{0, 1, 0}, {9, 1, 0}, {9, 10, 0}}, 1e-12);
    PnGePolyline out2;
    ASSERT_TRUE(ell.GetOffsetPolyline(-1.0, &out2));
    ExpectVertices(out2, {{0, -1, 0}, {11, -1, 0}, {11, 10, 0}}, 1e-12);
    PnGePolyline sq;
    ASSERT_TRUE(
        Poly({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1).GetOffsetPolyline(1, &sq));
    ExpectVertices(sq, {{1, 1, 0}, {9, 1, 0}, {9, 9, 0}, {1, 9, 0}}, 1e-12);
    EXPECT_TRUE(sq.ClosedFlag());
    PnGePolyline half;
    ASSERT_TRUE(Poly({{0, 0, 1}, {2, 0, 0}}, 0).GetOffsetPolyline(0.5, &half));
    ExpectVertices(half, {{0.5, 0, 1}, {1.5, 0, 0}}, 1e-12);
    PnGePolyline gone;
    ASSERT_TRUE(Poly({{0, 0, 1}, {2, 0, 0}}, 0).GetOffsetPolyline(1.0, &gone));
    EXPECT_EQ(gone.GetCount(), 1);
    PnGePolyline same;
    ASSERT_TRUE(ell.GetOffsetPolyline(0.0, &same));
    EXPECT_TRUE(same == ell);

    // Offsets wider than a segment are not cleaned: the short side of a U
    // comes out reversed, where GEOS would drop it.
    PnGePolyline u;
    ASSERT_TRUE(Poly({{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {0, 1, 0}}, 0).GetOffsetPolyline(1, &u));
    ExpectVertices(u, {{0, 1, 0}, {9, 1, 0}, {9, 0, 0}, {0, 0, 0}}, 1e-12);
    // A self-touching line keeps the offset of its touching end, which GEOS
    // clips where it comes within the distance of the line.
    PnGePolyline touch;
    ASSERT_TRUE(Poly({{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {5, 6, 0}, {5, 0, 0}}, 0)
                    .GetOffsetPolyline(0.5, &touch));
    ExpectVertices(touch, {{0, 0.5, 0}, {9.5, 0.5, 0}, {9.5, 5.5, 0}, {5.5, 5.5, 0}, {5.5, 0, 0}},
                   1e-12);
    // An outer corner between a line and an arc meets the offset circle
    // itself, where GEOS's mitre extends the arc's end tangent.
    const PnGePolyline la = Poly({{0, 10, 0}, {0, 0, 0.4}, {10, 0, 0}}, 0);
    PnGePolyline lo;
    ASSERT_TRUE(la.GetOffsetPolyline(-1.0, &lo));
    PnGePoint c;
    double r = 0.0;
    la.GetCpRadius(1, c, r);
    EXPECT_NEAR(lo.GetVertexAt(1).x, -1.0, 1e-12);
    EXPECT_NEAR(lo.GetVertexAt(1).DistanceTo(c), r + 1.0, 1e-9);
    EXPECT_NEAR(lo.GetVertexAt(2).DistanceTo(c), r + 1.0, 1e-9);
}

namespace {

struct PeerCase {
    std::string name;
    PnGePolyline pl;
    double d;
};

// The peer reads numbers in the C form, whatever the locale here.
std::string R(double v) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

void WritePolyline(std::ofstream& f, const char* tag, const PnGePolyline& pl) {
    for (int i = 0; i < pl.GetCount(); ++i) {
        const PnGePoint p = pl.GetVertexAt(i);
        f << tag << " " << R(p.x) << " " << R(p.y) << " " << R(pl.GetBulgeAt(i)) << "\n";
    }
}

// Offsets the cases, has GEOS offset them too, and holds every case to one
// bar: the whole offsets within 1e-6 of the drawing's size, every corner
// within 1e-6 of the distance.
void ExpectGeosAgrees(const std::vector<PeerCase>& cases, const std::string& stem) {
    const std::string dir = DV_TEST_TMP;
    std::filesystem::create_directories(dir);
    const std::string in = dir + "/pnshape " + stem + " cases.txt",
                      out = dir + "/pnshape " + stem + " geos.txt";
    {
        std::ofstream f(in);
        for (const PeerCase& c : cases) {
            PnGePolyline off;
            ASSERT_TRUE(c.pl.GetOffsetPolyline(c.d, &off)) << c.name;
            ASSERT_EQ(off.GetCount(), c.pl.GetCount()) << c.name;
            f << "case " << c.name << " " << c.pl.ClosedFlag() << " " << R(c.d) << "\n";
            WritePolyline(f, "in", c.pl);
            WritePolyline(f, "out", off);
        }
    }
    const dvtest::PeerResult peer = dvtest::RunPeer(
        {"/usr/bin/python3", DV_SOURCE_DIR "/drafting/geometry/tests/offset_peer.py", in, out});
    ASSERT_TRUE(peer.ran && peer.status == 0);
    std::ifstream f(out);
    std::string name;
    double gap = 0.0, size = 0.0, corner = 0.0;
    size_t seen = 0;
    while (f >> name >> gap >> size >> corner) {
        ASSERT_LT(seen, cases.size());
        EXPECT_LT(gap, 1e-6 * size) << name;
        EXPECT_LT(corner, 1e-6 * std::fabs(cases[seen].d)) << name;
        ++seen;
    }
    EXPECT_EQ(seen, cases.size());
}

// One piece of a drawn path: a line of the length, or an arc of the signed
// sweep (radians, counter-clockwise positive) and radius; turn is the kink
// (radians) from the previous piece's end tangent.
struct Piece {
    double turn, length, sweep;
};

PnGePolyline Path(const std::vector<Piece>& pieces) {
    PnArrayTemplate<PnGePoint> pts;
    PnArrayTemplate<double> bulges;
    double x = 0.0, y = 0.0, heading = 0.0;
    for (const Piece& p : pieces) {
        heading += p.turn;
        pts.Add(Pt(x, y));
        if (p.sweep == 0.0) {
            bulges.Add(0.0);
            x += p.length * std::cos(heading);
            y += p.length * std::sin(heading);
            continue;
        }
        bulges.Add(std::tan(p.sweep / 4.0));
        const double chord = 2.0 * p.length * std::sin(std::fabs(p.sweep) / 2.0);
        const double dir = heading + p.sweep / 2.0;
        x += chord * std::cos(dir);
        y += chord * std::sin(dir);
        heading += p.sweep;
    }
    pts.Add(Pt(x, y));
    bulges.Add(0.0);
    return PnGePolyline(pts, bulges, 0);
}

} // namespace

// GEOS's mitred offset of the same shapes, where its join rule and ours agree.
TEST(PolylineOffset, AgreesWithGeos) {
    DV_NEED_PEER(dvtest::HavePythonModule("shapely"), "python3-shapely");
    const std::vector<PeerCase> cases = {
        {"square_in", Poly({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1), 1.0},
        {"square_out", Poly({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1), -1.5},
        {"ell_in", Poly({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {4, 4, 0}, {4, 10, 0}, {0, 10, 0}}, 1),
         1.0},
        {"ell_out", Poly({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {4, 4, 0}, {4, 10, 0}, {0, 10, 0}}, 1),
         -1.0},
        {"cw_tri", Poly({{0, 0, 0}, {3, 9, 0}, {12, 1, 0}}, 1), 0.75},
        {"open_left", Poly({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 0), 1.0},
        {"open_right", Poly({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 0), -1.0},
        {"zigzag", Poly({{0, 0, 0}, {5, 3, 0}, {10, 0, 0}, {15, 4, 0}}, 0), 0.5},
        {"zigzag_r", Poly({{0, 0, 0}, {5, 3, 0}, {10, 0, 0}, {15, 4, 0}}, 0), -0.5},
        {"slot_in", Poly({{0, 0, 0}, {10, 0, 1}, {10, 4, 0}, {0, 4, 1}}, 1), 1.0},
        {"slot_out", Poly({{0, 0, 0}, {10, 0, 1}, {10, 4, 0}, {0, 4, 1}}, 1), -2.0},
        {"arc_open", Poly({{0, 0, -0.6}, {10, 0, 0}}, 0), 2.0},
        // GEOS thins a line's vertices on the inside of a bend by 1% of the
        // distance, so an offset towards an arc's centre stays small.
        {"arc_inner", Poly({{0, 10, 0}, {0, 0, 0.4}, {10, 0, 0}}, 0), 0.2},
        {"step_left", Poly({{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {20, 1, 0}}, 0), 2.0},
        {"step_right", Poly({{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {20, 1, 0}}, 0), -2.0},
    };
    ExpectGeosAgrees(cases, "offset");
}

// Paths of lines and of arcs large and small, joined tangent, nearly
// tangent or (between lines) at a kink, offset to either side.
TEST(PolylineOffset, RandomBulgedPathsAgreeWithGeos) {
    DV_NEED_PEER(dvtest::HavePythonModule("shapely"), "python3-shapely");
    std::mt19937_64 rng(61);
    // From the generator's own bits: the same table on every library.
    auto uniform = [&](double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(rng() >> 11) * 0x1p-53;
    };
    std::vector<PeerCase> cases;
    for (int k = 0; k < 40; ++k) {
        std::vector<Piece> pieces;
        bool lastLine = false;
        const int n = 3 + static_cast<int>(rng() % 5);
        for (int i = 0; i < n; ++i) {
            // Open ends on lines: GEOS ends an arc's offset short.
            const int kind = i == 0 || i == n - 1 ? 0 : static_cast<int>(rng() % 3);
            const int join = static_cast<int>(rng() % 3);
            const double side = rng() % 2 ? 1.0 : -1.0;
            Piece p{0.0, 0.0, 0.0};
            if (kind == 0)
                p.length = uniform(0.5, 5.0);
            else if (kind == 1)
                p.length = uniform(50.0, 500.0), p.sweep = side * uniform(0.002, 0.03);
            else
                p.length = uniform(0.8, 3.0), p.sweep = side * uniform(0.05, 1.2);
            if (i > 0 && join == 1)
                p.turn = (rng() % 2 ? 1.0 : -1.0) * std::pow(10.0, uniform(-7.0, -4.0));
            else if (i > 0 && join == 2 && kind == 0 && lastLine)
                p.turn = (rng() % 2 ? 1.0 : -1.0) * uniform(0.1, 1.0);
            lastLine = kind == 0;
            pieces.push_back(p);
        }
        const double d = (rng() % 2 ? 1.0 : -1.0) * uniform(0.05, 0.3);
        cases.push_back({"random_" + std::to_string(k), Path(pieces), d});
    }
    ExpectGeosAgrees(cases, "random offset");
}

// Corners between nearly tangent pieces lie on both pieces' offsets: a
// large arc meeting a small one, and a flat arc meeting a line.
TEST(PolylineOffset, NearTangentCornersLieOnBothOffsets) {
    const struct {
        const char* name;
        PnGePolyline pl;
        double d;
    } cases[] = {
        {"arcs_262_1.33", Path({{0, 262.0, 0.05}, {0.03, 1.33, 0.8}}), 0.2},
        {"arcs_262_1.33_out", Path({{0, 262.0, 0.05}, {0.03, 1.33, 0.8}}), -0.2},
        // A bulge of 0.005 on the line's own direction: a kink of 0.01.
        {"line_bulge_0.005", Path({{0, 0.4, 0.0}, {-0.01, 0.1 / std::sin(0.01), 0.02}}), 0.3},
        {"bulge_0.005_line", Path({{0, 0.1 / std::sin(0.01), 0.02}, {-0.01, 0.4, 0.0}}), -0.3},
        {"lines_kinked_5e-4", Path({{0, 2.0, 0.0}, {5e-4, 3.0, 0.0}}), 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PnGePolyline off;
        ASSERT_TRUE(c.pl.GetOffsetPolyline(c.d, &off));
        ASSERT_EQ(off.GetCount(), c.pl.GetCount());
        // The distance of the inner corner from each piece's carrier.
        auto gap = [&](int seg, const PnGePoint& p) {
            if (std::fabs(c.pl.GetBulgeAt(seg)) < 1e-12) {
                const PnGeLine l(c.pl.GetVertexAt(seg), c.pl.GetVertexAt(seg + 1), kPeInfiniteLine);
                return std::fabs(l.DistanceTo(p, 0.0) - std::fabs(c.d));
            }
            PnGePoint centre;
            double r = 0.0;
            c.pl.GetCpRadius(seg, centre, r);
            return std::fabs(std::fabs(p.DistanceTo(centre) - r) - std::fabs(c.d));
        };
        const PnGePoint corner = off.GetVertexAt(1);
        EXPECT_LT(gap(0, corner), 1e-9);
        EXPECT_LT(gap(1, corner), 1e-9);
        EXPECT_LT(corner.DistanceTo(c.pl.GetVertexAt(1)), 1.01 * std::fabs(c.d));
    }
}

TEST(PolylineEdit, TrimStretchAndPieces) {
    const PnGePolyline ell = Poly({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 0);
    PnGePolyline a = ell, b = ell, c = ell;
    PnGePoint p = Pt(5, 0.2);
    ASSERT_TRUE(a.Trim(1, &p));
    ExpectVertices(a, {{5, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 1e-12);
    ASSERT_TRUE(b.Trim(2, &p));
    ExpectVertices(b, {{0, 0, 0}, {5, 0, 0}}, 1e-12);
    p = Pt(12, 10.5);
    ASSERT_TRUE(c.Trim(2, &p));
    EXPECT_PT_NEAR(c.GetVertexAt(2), Pt(10, 10.5), 1e-12);

    // Cutting an arc of 270 degrees keeps both pieces on the same circle.
    const double b270 = std::tan(kPi * 1.5 / 4.0);
    PnGePolyline arc = Poly({{0, 0, b270}, {2, 0, 0}}, 0);
    PnGePoint centre;
    double r = 0.0;
    arc.GetCpRadius(0, centre, r);
    const PnGePoint mid = arc.PointAtParam(0.5);
    PnGePolyline before = arc;
    p = mid;
    ASSERT_TRUE(before.Trim(2, &p));
    EXPECT_NEAR(before.Length(), arc.Length() / 2.0, 1e-9);
    for (int k = 0; k <= 10; ++k)
        EXPECT_NEAR(before.PointAtParam(k / 10.0).DistanceTo(centre), r, 1e-9);

    PnGePolyline s = ell;
    s.Stretch(15, PnGeVector(1, 2, 0), nullptr);
    ExpectVertices(s, {{1, 2, 0}, {11, 2, 0}, {11, 12, 0}}, 0.0);
    s.Stretch(3, PnGeVector(-1, -2, 0), nullptr);
    ExpectVertices(s, {{0, 0, 0}, {11, 2, 0}, {11, 12, 0}}, 0.0);
    unsigned short list[] = {1, 1};
    s.Stretch(0x10, PnGeVector(-1, -2, 0), list);
    EXPECT_PT_NEAR(s.GetVertexAt(1), Pt(10, 0), 0.0);

    PnGePolyline piece;
    ASSERT_TRUE(Poly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1)
                    .GetPolylineFromPara(0.25, 0.75, piece));
    ExpectVertices(piece, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1e-12);
    EXPECT_FALSE(piece.ClosedFlag());
    PnGePolyline none;
    EXPECT_FALSE(ell.GetPolylineFromPara(0.5, 0.5, none));

    // Mirroring turns arcs the other way; a point reflection does not.
    PnGePolyline m = Poly({{0, 0, 0.5}, {2, 0, 0}}, 0);
    m.MirrorBy(PnGeLine(Pt(0, 0), Pt(1, 0)));
    EXPECT_NEAR(m.GetBulgeAt(0), -0.5, 0.0);
    m.MirrorBy(Pt(0, 0));
    EXPECT_NEAR(m.GetBulgeAt(0), -0.5, 0.0);
}

TEST(PolylineEdit, DegenerateInputAnswersWithoutCrashing) {
    const double nan = std::nan("");
    const PnGePolyline bad = Poly({{0, 0, 0}, {nan, 1, 0.5}, {2, 0, 0}}, 0);
    const PnGePolyline one = Poly({{1, 1, 0}}, 0);
    const PnGePolyline empty;
    PnGePoint pts[100];
    int n = -1;
    bad.IntersectWith(PnGeLine(Pt(-1, 0.5), Pt(3, 0.5)), n, pts);
    EXPECT_GE(n, 0);
    EXPECT_EQ(one.DistanceTo(Pt(0, 0), 1e-9), -1.0);
    EXPECT_EQ(empty.DistanceTo(Pt(0, 0), 1e-9), -1.0);
    PnGePolyline out;
    EXPECT_EQ(one.GetOffsetPolyline(1.0, &out), 0);
    EXPECT_EQ(empty.Length(), 0.0);
    PnGeVector v;
    EXPECT_EQ(one.GetStartTangent(v), 0);
    EXPECT_EQ(one.GetEndTangent(v), 0);
    PnGePoint c;
    double r = 0.0;
    EXPECT_EQ(one.GetCpRadius(5, c, r), 0);
    PnGePoint* dp = nullptr;
    double* da = nullptr;
    EXPECT_EQ(one.GetDividePts(short(1), 0.5, &dp, &da), 0);
    EXPECT_EQ(bad.GetDividePts(short(1), nan, &dp, &da), 0);
    PnGePolyline grow = one;
    EXPECT_EQ(grow.SetVertexAt(INT32_MAX, Pt(0, 0)), 0);
    PnGePoint c0 = Pt(0, 0), c1 = Pt(1, 0), c3 = Pt(0, 1);
    PnGePolyline e2;
    int res = -1;
    EXPECT_EQ(e2.RectPick(0x200, c0, c1, c3, res, nullptr), 15); // nothing to leave out
    PnGePoint p = Pt(0, 0);
    EXPECT_EQ(e2.Trim(1, &p), 0);
}

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "curvanta/evaluation.h"
#include "curvanta/matrix.h"
#include "curvanta/record_tests.h"
#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

double len(VK_POINT a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
VK_POINT minus(VK_POINT a, VK_POINT b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double dotp(VK_POINT a, VK_POINT b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

short sideAt(const VK_CURVE* cv, double t) {
    return t == cv->knots->data[cv->knots->last] ? 2 : 1;
}

// The rational quadratic circle: points on the circle, first and second
// derivatives against the circle's identities and against differences, and
// curvature 1/r with the centre and the axis.
TEST(CurveEvaluation, RationalQuadraticCircle) {
    Pool pool;
    const VK_POINT c = {1.5, -2.0, 0.75};
    const double r = 2.5;
    VK_CURVE* cv = makeCircle(c, r, pool);
    const double h = 1e-6;
    for (int s = 0; s <= 400; ++s) {
        const double t = s / 400.0;
        const short side = sideAt(cv, t);
        VK_POINT P;
        ASSERT_EQ(VK_NURB_CvPoint(cv, t, side, &P), 0);
        EXPECT_NEAR(len(minus(P, c)), r, 1e-12) << t;
        EXPECT_NEAR(P.z, c.z, 1e-15);
        VK_POINT D[3];
        ASSERT_EQ(VK_NURB_CvDerivs(cv, t, side, 2, D), 0);
        expectNear(D[0], P, 1e-12);
        const VK_POINT radial = minus(D[0], c);
        // |C - c| = r: C' . (C - c) = 0 and C'' . (C - c) = -|C'|^2.
        EXPECT_NEAR(dotp(D[1], radial), 0.0, 1e-11 * len(D[1]));
        EXPECT_NEAR(dotp(D[2], radial), -dotp(D[1], D[1]), 1e-10 * dotp(D[1], D[1]));
        if (t > h && t < 1 - h) {
            VK_POINT lo, hi;
            VK_NURB_CvPoint(cv, t - h, 1, &lo);
            VK_NURB_CvPoint(cv, t + h, 1, &hi);
            if (std::fmod(t, 0.25) > 2 * h && std::fmod(t, 0.25) < 0.25 - 2 * h) {
                expectNear(D[1], {(hi.x - lo.x) / (2 * h), (hi.y - lo.y) / (2 * h), 0}, 1e-6 * r);
            }
        }
        double kappa;
        VK_POINT pt, tangent, centre, binormal;
        ASSERT_EQ(VK_NURB_CvCurvature(cv, t, side, &kappa, &pt, &tangent, 1, &centre, &binormal),
                  0);
        EXPECT_NEAR(kappa, 1.0 / r, 1e-12);
        expectNear(centre, c, 1e-11);
        expectNear(binormal, {0, 0, 1}, 1e-12);
        EXPECT_NEAR(dotp(tangent, radial), 0.0, 1e-12 * r);
    }
}

TEST(CurveEvaluation, DerivativeOrdersAndKinds) {
    Pool pool;
    VK_CURVE* parabola =
        makeCurve(2, {cpt(0, 0, 0), cpt(1, 2, 0), cpt(2, 0, 0)}, {0, 0, 0, 1, 1, 1}, pool);
    VK_POINT D[30];
    ASSERT_EQ(VK_NURB_CvDerivs(parabola, 0.3, 1, 3, D), 0);
    expectNear(D[1], {2, 4 - 8 * 0.3, 0}, 1e-14);
    expectNear(D[2], {0, -8, 0}, 1e-13);
    expectNear(D[3], {0, 0, 0}, 0.0);
    EXPECT_EQ(VK_NURB_CvDerivs(parabola, 0.3, 1, 29, D), 1);
    EXPECT_EQ(VK_NURB_CvDerivs(parabola, 1.5, 1, 1, D), 1);
    EXPECT_EQ(VK_NURB_CvDerivs(parabola, 0.3, 3, 1, D), 1);

    VK_CURVE* flat = makeCurve(1, {cpt2d(0, 0), cpt2d(2, 2)}, {0, 0, 1, 1}, pool);
    VK_POINT P;
    ASSERT_EQ(VK_NURB_CvPoint(flat, 0.5, 1, &P), 0);
    expectNear(P, {1, 1, 0}, 1e-15);
    ASSERT_EQ(VK_NURB_CvDerivs(flat, 0.5, 1, 1, D), 0);
    EXPECT_EQ(D[0].z, 0.0);
    EXPECT_EQ(D[1].x, 2.0);
    VK_CPOINT H[3];
    ASSERT_EQ(VK_NURB_CalcCvDerivatives(flat, 0.5, 1, 2, H), 0);
    EXPECT_EQ(H[0].z, VK_NO_Z);
    EXPECT_EQ(H[0].w, VK_NO_WEIGHT);
    EXPECT_EQ(H[1].x, 2.0);
    EXPECT_EQ(H[2].x, 0.0);
    // Homogeneous derivatives of the circle: w' at the start of a quarter.
    VK_CURVE* circle = makeCircle({0, 0, 0}, 1, pool);
    ASSERT_EQ(VK_NURB_CalcCvDerivatives(circle, 0.0, 1, 1, H), 0);
    EXPECT_NEAR(H[0].w, 1.0, 1e-15);
    EXPECT_NEAR(H[1].w, 8 * (std::sqrt(0.5) - 1), 1e-12);
    // Far outside the range the homogeneous derivatives stay on the end span.
    ASSERT_EQ(VK_NURB_CalcCvDerivatives(circle, -1e9, 1, 1, H), 0);
    EXPECT_NEAR(H[0].x, 1.0, 1e-12);

    // Rational derivatives against differences of points.
    for (double t : {0.1, 0.4, 0.6, 0.9}) {
        ASSERT_EQ(VK_NURB_CvDerivs(circle, t, 1, 2, D), 0);
        const double h = 1e-4;
        VK_POINT lo, mid, hi;
        VK_NURB_CvPoint(circle, t - h, 1, &lo);
        VK_NURB_CvPoint(circle, t, 1, &mid);
        VK_NURB_CvPoint(circle, t + h, 1, &hi);
        EXPECT_NEAR(D[2].x, (hi.x - 2 * mid.x + lo.x) / (h * h), 1e-4);
        EXPECT_NEAR(D[2].y, (hi.y - 2 * mid.y + lo.y) / (h * h), 1e-4);
    }
}

TEST(CurveEvaluation, FramesAndTangents) {
    Pool pool;
    VK_CURVE* helixLike = makeCurve(3, {cpt(0, 0, 0), cpt(1, 0, 0.5), cpt(1, 1, 1), cpt(0, 1, 1.5)},
                                    {0, 0, 0, 0, 1, 1, 1, 1}, pool);
    VK_POINT P, T, N, B;
    ASSERT_EQ(VK_NURB_CvFrenetFrame(helixLike, 0.5, 1, &P, &T, &N, &B), 0);
    EXPECT_NEAR(len(T), 1.0, 1e-14);
    EXPECT_NEAR(len(N), 1.0, 1e-14);
    EXPECT_NEAR(dotp(T, N), 0.0, 1e-14);
    EXPECT_NEAR(dotp(T, B), 0.0, 1e-14);
    VK_POINT P2, T2;
    ASSERT_EQ(VK_NURB_CalcCvUnitTangent(helixLike, 0.5, 1, &P2, &T2), 0);
    expectNear(T2, T, 1e-15);
    VK_CURVE* line = makeCurve(1, {cpt(0, 0, 0), cpt(1, 0, 0)}, {0, 0, 1, 1}, pool);
    EXPECT_EQ(VK_NURB_CvFrenetFrame(line, 0.5, 1, &P, &T, &N, &B), 1);
    double kappa;
    VK_POINT centre, binormal;
    ASSERT_EQ(VK_NURB_CvCurvature(line, 0.5, 1, &kappa, &P, &T, 0, &centre, &binormal), 0);
    EXPECT_EQ(kappa, 0.0);
    EXPECT_EQ(VK_NURB_CvCurvature(line, 0.5, 1, &kappa, &P, &T, 1, &centre, &binormal), 1);
}

TEST(CurveEvaluation, LinesAndArcsAreRecognised) {
    Pool pool;
    VK_POINT A, B, S, Nrm;
    double radius, sweep;
    short kind;
    VK_CURVE* seg = makeCurve(1, {cpt(1, 1, 1), cpt(4, 5, 1)}, {0, 0, 1, 1}, pool);
    ASSERT_EQ(VK_NURB_CheckLineOrArc(seg, 1e-9, &A, &B, &S, &Nrm, &radius, &sweep, &kind), 0);
    EXPECT_EQ(kind, VK_SHAPE_LINE);
    expectNear(B, {3, 4, 0}, 0.0);
    VK_CURVE* straight =
        makeCurve(2, {cpt(0, 0, 0), cpt(1, 1, 0), cpt(3, 3, 0)}, {0, 0, 0, 1, 1, 1}, pool);
    ASSERT_EQ(VK_NURB_CheckLineOrArc(straight, 1e-9, &A, &B, &S, &Nrm, &radius, &sweep, &kind), 0);
    EXPECT_EQ(kind, VK_SHAPE_LINE);

    VK_CURVE* circle = makeCircle({1, 2, 3}, 2, pool);
    ASSERT_EQ(VK_NURB_CheckLineOrArc(circle, 1e-9, &A, &B, &S, &Nrm, &radius, &sweep, &kind), 0);
    EXPECT_EQ(kind, VK_SHAPE_ARC);
    EXPECT_EQ(sweep, 360.0);
    EXPECT_NEAR(radius, 2.0, 1e-12);
    expectNear(A, {1, 2, 3}, 1e-11);

    const double w = std::sqrt(0.5);
    VK_CURVE* quarter =
        makeCurve(2, {wpt(1, 0, 0, 1), wpt(1, 1, 0, w), wpt(0, 1, 0, 1)}, {0, 0, 0, 1, 1, 1}, pool);
    ASSERT_EQ(VK_NURB_CheckLineOrArc(quarter, 1e-9, &A, &B, &S, &Nrm, &radius, &sweep, &kind), 0);
    EXPECT_EQ(kind, VK_SHAPE_ARC);
    EXPECT_NEAR(sweep, 90.0, 1e-9);
    EXPECT_NEAR(radius, 1.0, 1e-12);
    expectNear(S, {1, 0, 0}, 1e-12);
    expectNear(Nrm, {0, 1, 0}, 1e-12);

    // Closed but not circular: neither, and not an error.
    VK_CURVE* loop = makeCurve(3, {cpt(0, 0, 0), cpt(3, 0, 0), cpt(0, 1, 0), cpt(0, 0, 0)},
                               {0, 0, 0, 0, 1, 1, 1, 1}, pool);
    ASSERT_EQ(VK_NURB_CheckLineOrArc(loop, 1e-9, &A, &B, &S, &Nrm, &radius, &sweep, &kind), 0);
    EXPECT_EQ(kind, VK_SHAPE_OTHER);
    VK_CURVE* wave = makeCurve(3, {cpt(0, 0, 0), cpt(1, 1, 0), cpt(2, -1, 0), cpt(3, 0, 0)},
                               {0, 0, 0, 0, 1, 1, 1, 1}, pool);
    ASSERT_EQ(VK_NURB_CheckLineOrArc(wave, 1e-9, &A, &B, &S, &Nrm, &radius, &sweep, &kind), 0);
    EXPECT_EQ(kind, VK_SHAPE_OTHER);
}

// All knots equal: the curve has no domain, so it has no point, no
// derivative and no shape; each answers with its error, never with a point
// at the origin or a "line".
TEST(CurveEvaluation, AKnotVectorWithoutADomainIsRefused) {
    Pool pool;
    VK_CURVE* bent =
        makeCurve(2, {cpt(0, 0, 0), cpt(5, 9, 0), cpt(10, 0, 0)}, {2, 2, 2, 2, 2, 2}, pool);
    VK_POINT P = {7, 7, 7};
    EXPECT_EQ(VK_NURB_CvPoint(bent, 2.0, 1, &P), 1);
    EXPECT_EQ(VK_NURB_CvPoint(bent, 2.0, 2, &P), 1);
    expectNear(P, {7, 7, 7}, 0.0);
    VK_POINT D[2];
    EXPECT_EQ(VK_NURB_CvDerivs(bent, 2.0, 1, 1, D), 1);
    VK_POINT A, B, S, Nrm;
    double radius, sweep;
    short kind = -1;
    EXPECT_EQ(VK_NURB_CheckLineOrArc(bent, 1e-9, &A, &B, &S, &Nrm, &radius, &sweep, &kind), 1);
    EXPECT_EQ(kind, VK_SHAPE_OTHER);
}

TEST(CurveEvaluation, EqualChordSamples) {
    Pool pool;
    VK_CURVE* line = makeCurve(1, {cpt(0, 0, 0), cpt(4, 0, 0)}, {0, 0, 1, 1}, pool);
    double t[5];
    VK_POINT Q[5];
    ASSERT_EQ(VK_NURB_SampleCvAtEqualParams(line, 0, 1, 4, 1e-9, Q, t), 0);
    EXPECT_EQ(t[1], 0.25);
    EXPECT_EQ(Q[3].x, 3.0);
    // Clustered control points: chords come out even after redistribution.
    VK_CURVE* uneven = makeCurve(3, {cpt(0, 0, 0), cpt(0.1, 0, 0), cpt(0.2, 0, 0), cpt(5, 0, 0)},
                                 {0, 0, 0, 0, 1, 1, 1, 1}, pool);
    const int n = 8;
    std::vector<double> params(n + 1);
    std::vector<VK_POINT> pts(n + 1);
    ASSERT_EQ(VK_NURB_SampleCvAtEqualParams(uneven, 0, 1, n, 1e-6, pts.data(), params.data()), 0);
    for (int i = 1; i <= n; ++i) {
        EXPECT_NEAR(pts[i].x - pts[i - 1].x, 5.0 / n, 1e-6 * 5.0 / n);
        EXPECT_GT(params[i], params[i - 1]);
    }
    EXPECT_EQ(params[n], 1.0);
    EXPECT_EQ(VK_NURB_SampleCvAtEqualParams(line, 0, 1, 1, 1e-9, nullptr, nullptr), 1);
}

TEST(CurveEvaluation, ReversalAndControlPointOperations) {
    Pool pool;
    VK_CURVE* cv =
        makeCurve(2, {wpt(0, 0, 0, 1), wpt(1, 2, 0, 2), wpt(3, 1, 1, 1), wpt(4, 0, 0, 1)},
                  {0, 0, 0, 0.3, 1, 1, 1}, pool);
    VK_CURVE rev;
    VK_Util_InitCv(&rev);
    ASSERT_EQ(VK_NURB_ReverseCv(cv, &rev, pool), 0);
    for (double t : {0.0, 0.2, 0.5, 0.9}) {
        VK_POINT a, b;
        VK_NURB_CvPoint(cv, t, 1, &a);
        VK_NURB_CvPoint(&rev, 1.0 - t, sideAt(&rev, 1.0 - t), &b);
        expectNear(a, b, 1e-14);
    }
    EXPECT_DOUBLE_EQ(rev.knots->data[3], 0.7);
    ASSERT_EQ(VK_NURB_ReverseCv(&rev, &rev, pool), 0);
    for (int i = 0; i <= 3; ++i) {
        EXPECT_EQ(rev.cpts->data[i].x, cv->cpts->data[i].x);
    }
    EXPECT_DOUBLE_EQ(rev.knots->data[3], 0.3);

    VK_CURVE* flat = makeCurve(1, {cpt2d(1, 0), cpt2d(2, 0)}, {0, 0, 1, 1}, pool);
    ASSERT_EQ(VK_NURB_RotateCv(flat, {0, 0, 0}, {0, 0, 1}, 90), 0);
    EXPECT_EQ(flat->cpts->data[0].z, 0.0);
    EXPECT_NEAR(flat->cpts->data[1].y, 2.0, 1e-15);
    EXPECT_EQ(VK_NURB_RotateCv(flat, {0, 0, 0}, {0, 0, 0}, 90), 1);
    VK_NURB_TranslateCv(cv, 1, 1, 1);
    VK_POINT P;
    VK_NURB_CvPoint(cv, 1.0, 2, &P);
    expectNear(P, {5, 1, 1}, 1e-14);
    VK_NURB_XformCvCtrlPts(cv, 5, 1, 1, 2, 2, 2);
    VK_NURB_CvPoint(cv, 0.0, 1, &P);
    expectNear(P, {-3, 1, 1}, 1e-14);
    VK_NURB_ScaleCvCPts(cv, 3.0);
    EXPECT_EQ(cv->cpts->data[1].w, 6.0);
    VK_NURB_CvPoint(cv, 0.0, 1, &P);
    expectNear(P, {-3, 1, 1}, 1e-14); // only the weights scale

    VK_CURVE line;
    VK_Util_InitCv(&line);
    ASSERT_EQ(VK_NURB_MakeLineCvPtVec({1, 1, 1}, {2, 0, 0}, &line, pool), 0);
    EXPECT_EQ(VK_Util_IsRationalCv(&line), 0);
    EXPECT_EQ(line.cpts->data[1].x, 3.0);
    EXPECT_EQ(line.knots->data[2], 1.0);

    double wmin, wmax, dmin, dmax;
    VK_NURB_GetCvWeightRange(&line, &wmin, &wmax, &dmin, &dmax);
    EXPECT_EQ(wmin, VK_NO_WEIGHT);
    EXPECT_NEAR(dmin, std::sqrt(3.0), 1e-15);
    EXPECT_NEAR(dmax, std::sqrt(11.0), 1e-15);
    VK_BOX box;
    VK_NURB_CvBox(makeCircle({0, 0, 0}, 1, pool), &box);
    EXPECT_EQ(box.xmin, -1.0);
    EXPECT_EQ(box.ymax, 1.0);
    double diag;
    VK_NURB_CvBoxDiagonal(makeCircle({0, 0, 0}, 1, pool), &diag);
    EXPECT_NEAR(diag, std::sqrt(8.0), 1e-15);
}

TEST(RecordTests, CurvesAndSurfaces) {
    Pool pool;
    VK_CURVE* two = makeCurve(1, {cpt(0, 0, 0), cpt(1, 1, 1)}, {0, 0, 1, 1}, pool);
    EXPECT_EQ(VK_Util_IsCvStraight(two, 0.0), 1);
    VK_CURVE* beyond =
        makeCurve(2, {cpt(0, 0, 0), cpt(2, 0, 0), cpt(1, 0, 0)}, {0, 0, 0, 1, 1, 1}, pool);
    EXPECT_EQ(VK_Util_IsCvStraight(beyond, 1.0), 0);
    VK_CURVE* bent =
        makeCurve(2, {cpt(0, 0, 0), cpt(0.5, 0.01, 0), cpt(1, 0, 0)}, {0, 0, 0, 1, 1, 1}, pool);
    EXPECT_EQ(VK_Util_IsCvStraight(bent, 0.02), 1);
    EXPECT_EQ(VK_Util_IsCvStraight(bent, 0.005), 0);

    EXPECT_EQ(VK_Util_IsCvClosed(makeCircle({0, 0, 0}, 1, pool)), 1);
    VK_CURVE* gap = makeCurve(1, {cpt(0, 0, 0), cpt(1e-7, 0, 0)}, {0, 0, 1, 1}, pool);
    EXPECT_EQ(VK_Util_IsCvClosed(gap), 0); // strictly below the tolerance

    VK_SURFACE* sf =
        makeBilinear({0, 0, 0}, {1, 0, 0}, {1e-7, 0, 0}, {1, 1e-7, 0}, 0, 1, 0, 1, pool);
    EXPECT_EQ(VK_Util_IsSfClosed(sf, 2), 1); // a distance of exactly the tolerance
    EXPECT_EQ(VK_Util_IsSfClosed(sf, 1), 0);
    EXPECT_EQ(VK_Util_IsSfClosed(sf, 3), 0);
    VK_SURFACE* sphere = makeSphereOctant(2.0, pool);
    EXPECT_EQ(VK_Util_IsSfEdgeCollapsed(sphere, 1), 1); // the pole
    EXPECT_EQ(VK_Util_IsSfEdgeCollapsed(sphere, 2), 0);
    EXPECT_EQ(VK_Util_IsSfEdgeCollapsed(sphere, 3), 0);
    EXPECT_EQ(VK_Util_IsSfCollapsed(sphere), 0);
    VK_SURFACE* dot = makeBilinear({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 0, 1, 0, 1, pool);
    EXPECT_EQ(VK_Util_IsSfCollapsed(dot), 1);

    VK_CURVE* a = makeCurve(1, {cpt(0, 0, 0), cpt(1, 0, 0)}, {0, 0, 1, 1}, pool);
    VK_CURVE* b = makeCurve(1, {cpt(5, 0, 0), cpt(1, 7, 0)}, {0, 0, 1, 1 + 1e-13}, pool);
    VK_CURVE* c = makeCurve(1, {wpt(5, 0, 0, 1), wpt(1, 7, 0, 1)}, {0, 0, 1, 1}, pool);
    VK_CURVE* d = makeCurve(1, {cpt(5, 0, 0), cpt(1, 7, 0)}, {0, 0, 0.5, 1}, pool);
    VK_CURVE* ab[] = {a, b};
    VK_CURVE* ac[] = {a, c};
    VK_CURVE* ad[] = {a, d};
    EXPECT_EQ(VK_Util_CvsCompatible(ab, 1), 1);
    EXPECT_EQ(VK_Util_CvsCompatible(ac, 1), 0);
    EXPECT_EQ(VK_Util_CvsCompatible(ad, 1), 0);
}

} // namespace

// Interpolating curves pass through their points (and match the derivatives
// they are given) on a table of point sets: collinear points, points on a
// circle, two points and a thousand points; repeated points are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curvanta/fit_knots.h"
#include "curvanta/interpolation.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

struct PointSet {
    std::string name;
    std::vector<VK_POINT> points;
};

std::vector<PointSet> pointSets() {
    std::vector<PointSet> sets;
    sets.push_back({"collinear", {}});
    for (double s : {0.0, 0.3, 1.1, 1.5, 2.8, 3.0, 4.4}) {
        sets.back().points.push_back({1.0 + 2.0 * s, -1.0 + s, 0.5 * s});
    }
    sets.push_back({"circle", {}});
    for (int i = 0; i < 11; ++i) {
        const double a = 0.5 * i;
        sets.back().points.push_back({3.0 * std::cos(a), 3.0 * std::sin(a), 1.0});
    }
    sets.push_back({"two points", {{0.0, 0.0, 0.0}, {2.0, 1.0, -1.0}}});
    sets.push_back({"thousand", {}});
    for (int i = 0; i < 1000; ++i) {
        const double s = 0.01 * i;
        sets.back().points.push_back({5.0 * std::cos(s), 5.0 * std::sin(s), 0.3 * s});
    }
    return sets;
}

double dataSize(const std::vector<VK_POINT>& Q) {
    VK_BOX b = {1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
    for (const VK_POINT& p : Q) {
        b.xmin = std::min(b.xmin, p.x);
        b.ymin = std::min(b.ymin, p.y);
        b.zmin = std::min(b.zmin, p.z);
        b.xmax = std::max(b.xmax, p.x);
        b.ymax = std::max(b.ymax, p.y);
        b.zmax = std::max(b.zmax, p.z);
    }
    return diagonal(b);
}

VK_POINT checkedPointAt(const VK_CURVE* cv, double t) {
    VK_POINT P{};
    EXPECT_EQ(VK_NURB_CvPoint(cv, t, sideFor(cv->knots, t), &P), 0);
    return P;
}

VK_POINT derivAt(const VK_CURVE* cv, double t) {
    VK_POINT CK[2]{};
    EXPECT_EQ(VK_NURB_CvDerivs(cv, t, sideFor(cv->knots, t), 1, CK), 0);
    return CK[1];
}

// Largest distance of the curve from Q[i] at t[i].
double worstMiss(const VK_CURVE* cv, const std::vector<VK_POINT>& Q, const std::vector<double>& t) {
    double worst = 0.0;
    for (size_t i = 0; i < Q.size(); ++i) {
        worst = std::max(worst, dist(checkedPointAt(cv, t[i]), Q[i]));
    }
    return worst;
}

std::vector<double> chordParams(const std::vector<VK_POINT>& Q) {
    std::vector<double> t(Q.size());
    EXPECT_EQ(VK_NURB_CalcParams(Q.data(), static_cast<int>(Q.size()) - 1, 1, 2, t.data()), 0);
    return t;
}

// The tangent a test gives to point i of a set.
VK_POINT tangentFor(const std::vector<VK_POINT>& Q, size_t i) {
    const size_t a = i == 0 ? 0 : i - 1;
    const size_t b = i + 1 == Q.size() ? i : i + 1;
    return mulvec(1.7, subvec(Q[b], Q[a]));
}

} // namespace

TEST(Interpolation, ParametersOfARow) {
    const VK_POINT two[2] = {{0, 0, 0}, {5, 5, 5}};
    double t[3];
    ASSERT_EQ(VK_NURB_CalcParams(two, 1, 1, 1, t), 0);
    EXPECT_EQ(t[0], 0.0);
    EXPECT_EQ(t[1], 1.0);
    const VK_POINT row[3] = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    ASSERT_EQ(VK_NURB_CalcParams(row, 2, 1, 2, t), 0);
    EXPECT_DOUBLE_EQ(t[1], 1.0 / 3.0);
    ASSERT_EQ(VK_NURB_CalcParams(row, 2, 1, 3, t), 0);
    EXPECT_DOUBLE_EQ(t[1], 1.0 / (1.0 + std::sqrt(2.0)));
    // Homogeneous points measure the four coordinates.
    const VK_CPOINT hom[3] = {{0, 0, 0, 1}, {0, 0, 0, 2}, {0, 3, 0, 2}};
    ASSERT_EQ(VK_NURB_CalcParams(hom, 2, 2, 2, t), 0);
    EXPECT_DOUBLE_EQ(t[1], 0.25);
    // Points that all coincide have no chord-length parameters.
    const VK_POINT same[3] = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
    EXPECT_EQ(VK_NURB_CalcParams(same, 2, 1, 2, t), 1);
    EXPECT_EQ(VK_NURB_CalcParams(same, 2, 1, 3, t), 1);
    EXPECT_EQ(VK_NURB_CalcParams(row, 2, 1, 4, t), 1);
}

TEST(Interpolation, GlobalInterpolantsPassThroughEveryPoint) {
    for (const PointSet& set : pointSets()) {
        const auto& Q = set.points;
        const int n = static_cast<int>(Q.size()) - 1;
        const double tol = 1e-10 * dataSize(Q);
        const std::vector<double> t = chordParams(Q);
        for (int p : {1, 2, 3, 5}) {
            if (p > n) {
                continue;
            }
            SCOPED_TRACE(set.name + " degree " + std::to_string(p));
            Pool pool;
            VK_ARRAY1D<double>* U = AllocRealArr(n + p + 1, pool);
            VK_NURB_AvgKnots(t.data(), n, p, U);
            ASSERT_EQ(U->last, n + p + 1);
            VK_CURVE* cv = AllocCvStruct(pool);
            ASSERT_EQ(VK_NURB_InterpPts(Q.data(), n, 1, t.data(), U, p, cv, pool), 0);
            EXPECT_EQ(cv->cpts->last, n);
            EXPECT_EQ(cv->cpts->data[0].w, VK_NO_WEIGHT);
            EXPECT_LE(worstMiss(cv, Q, t), tol);
            if (set.name == "collinear") {
                // Points on a line interpolate to a curve on that line.
                for (int i = 0; i <= n; ++i) {
                    const VK_POINT c = toPt(cv->cpts->data[i]);
                    EXPECT_NEAR(c.x - 1.0 - 2.0 * (c.y + 1.0), 0.0, tol);
                    EXPECT_NEAR(c.z - 0.5 * (c.y + 1.0), 0.0, tol);
                }
            }
        }
        // With end derivatives.
        for (int p : {2, 3}) {
            if (n + 2 < p) {
                continue;
            }
            SCOPED_TRACE(set.name + " end derivatives, degree " + std::to_string(p));
            Pool pool;
            VK_ARRAY1D<double>* U = AllocRealArr(n + p + 3, pool);
            VK_NURB_AvgKnotsEndDerivs(t.data(), n, p, U);
            const VK_POINT D0 = tangentFor(Q, 0);
            const VK_POINT Dn = tangentFor(Q, n);
            VK_CURVE* cv = AllocCvStruct(pool);
            ASSERT_EQ(
                VK_NURB_CvInterpWithEndDerivs(Q.data(), n, 1, t.data(), U, p, &D0, &Dn, cv, pool),
                0);
            EXPECT_EQ(cv->cpts->last, n + 2);
            EXPECT_LE(worstMiss(cv, Q, t), tol);
            EXPECT_LE(dist(derivAt(cv, 0.0), D0), 1e-10 * magvec(D0));
            EXPECT_LE(dist(derivAt(cv, 1.0), Dn), 1e-10 * magvec(Dn));
        }
    }
}

TEST(Interpolation, DerivativeAtEveryPoint) {
    for (const PointSet& set : pointSets()) {
        const auto& Q = set.points;
        const int n = static_cast<int>(Q.size()) - 1;
        const double tol = 1e-10 * dataSize(Q);
        const std::vector<double> t = chordParams(Q);
        for (int p : {2, 3}) {
            SCOPED_TRACE(set.name + " degree " + std::to_string(p));
            Pool pool;
            std::vector<VK_POINT> D(Q.size());
            for (size_t i = 0; i < Q.size(); ++i) {
                D[i] = tangentFor(Q, i);
            }
            const std::vector<VK_POINT> given = D;
            VK_CURVE* cv = AllocCvStruct(pool);
            ASSERT_EQ(VK_NURB_FitSplineWith1Deriv(Q.data(), D.data(), n, p, 0, 2, cv, pool), 0);
            EXPECT_EQ(cv->cpts->last, 2 * n + 1);
            EXPECT_EQ(cv->knots->last, 2 * n + p + 2);
            EXPECT_LE(worstMiss(cv, Q, t), tol);
            for (int k = 0; k <= n; ++k) {
                EXPECT_LE(dist(derivAt(cv, t[k]), given[k]), 1e-9 * magvec(given[k]))
                    << "derivative " << k;
            }
        }
    }
    // Normalised derivatives are unit vectors times the polygon length.
    const VK_POINT Q[3] = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
    VK_POINT D[3] = {{2, 0, 0}, {1, 1, 0}, {0, 5, 0}};
    Pool pool;
    VK_CURVE* cv = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_FitSplineWith1Deriv(Q, D, 2, 3, 1, 2, cv, pool), 0);
    expectNear(D[0], {7, 0, 0});
    expectNear(derivAt(cv, 0.0), {7, 0, 0}, 1e-9);
    // A zero derivative cannot be normalised; without the flag it is kept.
    VK_POINT Z[3] = {{2, 0, 0}, {0, 0, 0}, {0, 5, 0}};
    EXPECT_EQ(VK_NURB_FitSplineWith1Deriv(Q, Z, 2, 3, 1, 2, cv, pool), 1);
    VK_POINT Z2[3] = {{2, 0, 0}, {0, 0, 0}, {0, 5, 0}};
    ASSERT_EQ(VK_NURB_FitSplineWith1Deriv(Q, Z2, 2, 3, 0, 2, cv, pool), 0);
    expectNear(derivAt(cv, 3.0 / 7.0), {0, 0, 0}, 1e-9);
}

TEST(Interpolation, CubicSplineWithEndTangents) {
    for (const PointSet& set : pointSets()) {
        SCOPED_TRACE(set.name);
        const auto& Q = set.points;
        const int n = static_cast<int>(Q.size()) - 1;
        const std::vector<double> t = chordParams(Q);
        const VK_POINT D0 = tangentFor(Q, 0);
        const VK_POINT Dn = tangentFor(Q, n);
        Pool pool;
        VK_CURVE* cv = AllocCvStruct(pool);
        ASSERT_EQ(VK_NURB_FitSpline(Q.data(), n, D0, Dn, 2, cv, pool), 0);
        EXPECT_EQ(cv->cpts->last, n + 2);
        EXPECT_LE(worstMiss(cv, Q, t), 1e-10 * dataSize(Q));
        EXPECT_LE(dist(derivAt(cv, 0.0), D0), 1e-10 * magvec(D0));
        EXPECT_LE(dist(derivAt(cv, 1.0), Dn), 1e-10 * magvec(Dn));
    }
    // Two points: the cubic Bezier segment with inner points Q0 + D0/3 and
    // Q1 - D1/3.
    const VK_POINT Q[2] = {{0, 0, 0}, {3, 0, 0}};
    Pool pool;
    VK_CURVE* cv = AllocCvStruct(pool);
    ASSERT_EQ(FitSpline(Q, 1, {0, 3, 0}, {0, -6, 0}, cv), 0);
    EXPECT_EQ(knotsOf(cv->knots), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    expectNear(toPt(cv->cpts->data[1]), {0, 1, 0});
    expectNear(toPt(cv->cpts->data[2]), {3, 2, 0});
    VK_Util_FreeCvArrays(cv, nullptr);
}

TEST(Interpolation, LocalCubicPassesThroughItsPoints) {
    for (const PointSet& set : pointSets()) {
        const auto& Q = set.points;
        const int n = static_cast<int>(Q.size()) - 1;
        for (short method : {1, 2}) {
            SCOPED_TRACE(set.name + " method " + std::to_string(method));
            Pool pool;
            VK_CURVE* cv = AllocCvStruct(pool);
            if (n < 2) {
                // One segment has no neighbouring chords for its tangents.
                EXPECT_EQ(VK_NURB_CubicCvIntp(Q.data(), n, method, cv, pool), 1);
                continue;
            }
            ASSERT_EQ(VK_NURB_CubicCvIntp(Q.data(), n, method, cv, pool), 0);
            ASSERT_EQ(cv->knots->last, 2 * n + 5);
            const double* U = cv->knots->data;
            std::vector<double> t = {0.0};
            for (int k = 1; k < n; ++k) {
                EXPECT_EQ(U[2 * k + 2], U[2 * k + 3]);
                EXPECT_GT(U[2 * k + 2], U[2 * k + 1]);
                t.push_back(U[2 * k + 2]);
            }
            t.push_back(1.0);
            EXPECT_LE(worstMiss(cv, Q, t), 1e-10 * dataSize(Q));
            // C1 at the joints: the tangents from both sides agree.
            for (int k = 1; k < n; ++k) {
                VK_POINT left[2], right[2];
                VK_NURB_CvDerivs(cv, U[2 * k + 2], 2, 1, left);
                VK_NURB_CvDerivs(cv, U[2 * k + 2], 1, 1, right);
                EXPECT_LE(dist(left[1], right[1]), 1e-8 * magvec(left[1]));
            }
            if (set.name == "collinear") {
                for (int i = 0; i <= cv->cpts->last; ++i) {
                    const VK_POINT c = toPt(cv->cpts->data[i]);
                    EXPECT_NEAR(c.x - 1.0 - 2.0 * (c.y + 1.0), 0.0, 1e-12);
                }
            }
        }
    }
    // A closed polygon has one tangent direction at both ends.
    const VK_POINT square[5] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}};
    Pool pool;
    VK_CURVE* cv = AllocCvStruct(pool);
    for (short method : {1, 2}) {
        ASSERT_EQ(VK_NURB_CubicCvIntp(square, 4, method, cv, pool), 0);
        VK_POINT a = derivAt(cv, 0.0);
        VK_POINT b = derivAt(cv, 1.0);
        EXPECT_NEAR(angvec(a, b), 0.0, 1e-9);
    }
    ASSERT_EQ(FCvIntpWithNRCubicCv(square, 5, cv), 0);
}

TEST(Interpolation, RepeatedPointsAreRefused) {
    const std::vector<VK_POINT> Q = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 1}};
    const int n = 4;
    Pool pool;
    VK_CURVE* cv = AllocCvStruct(pool);
    std::vector<double> t(Q.size());
    ASSERT_EQ(VK_NURB_CalcParams(Q.data(), n, 1, 2, t.data()), 0);
    VK_ARRAY1D<double>* U = AllocRealArr(n + 7, pool);
    VK_NURB_AvgKnots(t.data(), n, 3, U);
    EXPECT_EQ(VK_NURB_InterpPts(Q.data(), n, 1, t.data(), U, 3, cv, pool), 1);
    VK_NURB_AvgKnotsEndDerivs(t.data(), n, 3, U);
    const VK_POINT D = {1, 0, 0};
    EXPECT_EQ(VK_NURB_CvInterpWithEndDerivs(Q.data(), n, 1, t.data(), U, 3, &D, &D, cv, pool), 1);
    std::vector<VK_POINT> Ds(Q.size(), D);
    EXPECT_EQ(VK_NURB_FitSplineWith1Deriv(Q.data(), Ds.data(), n, 3, 0, 2, cv, pool), 1);
    EXPECT_EQ(VK_NURB_FitSpline(Q.data(), n, D, D, 2, cv, pool), 1);
    EXPECT_EQ(VK_NURB_CubicCvIntp(Q.data(), n, 1, cv, pool), 1);
    EXPECT_EQ(VK_NURB_CubicCvIntp(Q.data(), n, 2, cv, pool), 1);
    EXPECT_TRUE(VK_Util_IsCvEmpty(cv));
    // Parameters outside the knots, or knots of the wrong length.
    std::vector<double> bad = t;
    bad[2] = 1.5;
    VK_NURB_AvgKnots(t.data(), n, 3, U);
    EXPECT_EQ(VK_NURB_InterpPts(Q.data(), n, 1, bad.data(), U, 3, cv, pool), 1);
    EXPECT_EQ(VK_NURB_InterpPts(Q.data(), n, 1, t.data(), U, 2, cv, pool), 1);
}

TEST(Interpolation, HomogeneousPointsGiveARationalCurve) {
    // Quarter circle points lifted with their weights: the interpolant of the
    // homogeneous points at those parameters is rational and passes through
    // the Cartesian points.
    Pool pool;
    VK_CURVE* arc = makeCircle({0, 0, 0}, 2.0, pool);
    std::vector<VK_CPOINT> H;
    std::vector<VK_POINT> cart;
    std::vector<double> t;
    for (int i = 0; i <= 8; ++i) {
        const double u = i / 8.0;
        VK_CPOINT h[1];
        VK_NURB_CalcCvDerivatives(arc, u, 1, 0, h);
        H.push_back(h[0]);
        cart.push_back(toPt(h[0]));
    }
    ASSERT_EQ(VK_NURB_CalcParams(H.data(), 8, 2, 2, (t.resize(9), t.data())), 0);
    VK_ARRAY1D<double>* U = AllocRealArr(12, pool);
    VK_NURB_AvgKnots(t.data(), 8, 3, U);
    VK_CURVE* cv = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_InterpPts(H.data(), 8, 2, t.data(), U, 3, cv, pool), 0);
    EXPECT_NE(cv->cpts->data[0].w, VK_NO_WEIGHT);
    EXPECT_LE(worstMiss(cv, cart, t), 1e-12);
}

TEST(Interpolation, KnotRules) {
    const double t[4] = {0.0, 0.2, 0.6, 1.0};
    double store[16];
    VK_ARRAY1D<double> U = {-1, store};
    VK_NURB_AvgKnots(t, 3, 3, &U);
    EXPECT_EQ(knotsOf(&U), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    VK_NURB_AvgKnots(t, 3, 2, &U);
    EXPECT_EQ(knotsOf(&U), (std::vector<double>{0, 0, 0, 0.4, 1, 1, 1}));
    VK_NURB_AvgKnotsEndDerivs(t, 3, 2, &U);
    ASSERT_EQ(U.last, 8);
    EXPECT_DOUBLE_EQ(U.data[3], 0.1);
    EXPECT_DOUBLE_EQ(U.data[4], 0.4);
    EXPECT_DOUBLE_EQ(U.data[5], 0.8);
    // The approximation knots of as many groups as parameters are the
    // averaged knots.
    double other[16];
    VK_ARRAY1D<double> A = {-1, other};
    const double t6[7] = {0.0, 0.1, 0.25, 0.4, 0.7, 0.8, 1.0};
    VK_NURB_AvgKnots(t6, 6, 3, &U);
    ASSERT_EQ(VK_NURB_ApproxKnots(t6, 6, 6, 3, &A), 0);
    EXPECT_EQ(knotsOf(&A), knotsOf(&U));
    ASSERT_EQ(VK_NURB_ApproxKnots(t6, 6, 4, 2, &A), 0);
    EXPECT_EQ(A.last, 7);
    EXPECT_EQ(VK_NURB_ApproxKnots(t6, 3, 4, 2, &A), 1);
    // Derivative knots of degree 2 hold every parameter.
    ASSERT_EQ(VK_NURB_KnotsWith1Deriv(t, 3, 2, &U), 0);
    EXPECT_EQ(U.last, 10);
    EXPECT_EQ(U.data[4], 0.2);
    EXPECT_EQ(U.data[6], 0.6);
    EXPECT_EQ(VK_NURB_KnotsWith1Deriv(t, 3, 4, &U), 1);
}

TEST(Interpolation, GridParameters) {
    // Rows that are all the same give no u parameters.
    VK_POINT rowA[3] = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    const VK_POINT* same[3] = {rowA, rowA, rowA};
    double u[3] = {-1, -1, -1}, v[3];
    EXPECT_EQ(VK_NURB_CalcGridParams(reinterpret_cast<const void* const*>(same), 2, 2, 1, 2, u, v),
              1);
    EXPECT_EQ(u[0], 0.0);
    EXPECT_EQ(u[2], 1.0);
    // A grid: the v parameters are the mean over the rows.
    VK_POINT rowB[3] = {{0, 1, 0}, {2, 1, 0}, {3, 1, 0}};
    VK_POINT rowC[3] = {{0, 3, 0}, {1, 3, 0}, {3, 3, 0}};
    const VK_POINT* grid[3] = {rowA, rowB, rowC};
    ASSERT_EQ(VK_NURB_CalcGridParams(reinterpret_cast<const void* const*>(grid), 2, 2, 1, 2, u, v),
              0);
    EXPECT_DOUBLE_EQ(u[1], (2.0 / 3.0 + std::sqrt(2.0) / (std::sqrt(2.0) + std::sqrt(5.0))) / 3.0);
    EXPECT_DOUBLE_EQ(v[1], (1.0 / 3.0 + 2.0 / 3.0 + 1.0 / 3.0) / 3.0);
    ASSERT_EQ(VK_NURB_CalcGridParams(reinterpret_cast<const void* const*>(grid), 2, 2, 1, 1, u, v),
              0);
    EXPECT_DOUBLE_EQ(v[1], 0.5);
}

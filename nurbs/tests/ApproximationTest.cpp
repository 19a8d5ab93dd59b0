// Least-squares approximation: data on a curve give that curve back, the
// residual of noisy data is orthogonal to every free basis function (the fit
// is the least-squares one), fixed ends and constraints hold exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "curvanta/approximation.h"
#include "curvanta/basis.h"
#include "curvanta/fit_knots.h"
#include "curvanta/interpolation.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

struct Data {
    std::vector<VK_POINT> Q;
    std::vector<double> t;
};

// m + 1 samples of the curve at uneven parameters over its range, with noise
// of the given size.
Data samples(const VK_CURVE* cv, int m, double noise, std::mt19937& rng) {
    std::uniform_real_distribution<double> jitter(-1.0, 1.0);
    const double a = cv->knots->data[cv->degree];
    const double b = cv->knots->data[cv->knots->last - cv->degree];
    Data d;
    for (int k = 0; k <= m; ++k) {
        const double s = static_cast<double>(k) / m;
        const double t = a + (b - a) * (s + (k > 0 && k < m ? 0.3 * std::sin(5.0 * s) / m : 0.0));
        VK_POINT P;
        VK_NURB_CvPoint(cv, t, sideFor(cv->knots, t), &P);
        d.Q.push_back(
            {P.x + noise * jitter(rng), P.y + noise * jitter(rng), P.z + noise * jitter(rng)});
        d.t.push_back(t);
    }
    return d;
}

// Sum over the data of w_k N_i(t_k) (C(t_k) - Q_k): zero for every control
// point i that the weighted least squares leaves free.
VK_POINT normalResidual(const VK_CURVE* cv, const Data& d, const std::vector<double>& w, int i) {
    VK_POINT s = {0, 0, 0};
    for (size_t k = 0; k < d.Q.size(); ++k) {
        double N;
        VK_NURB_OneBasisFun(cv->knots, i, cv->degree, d.t[k], sideFor(cv->knots, d.t[k]), &N);
        s = addvec(s, mulvec(w[k] * N, subvec(pointAt(cv, d.t[k]), d.Q[k])));
    }
    return s;
}

} // namespace

TEST(Approximation, DataOnTheCurveGiveItBack) {
    std::mt19937 rng(3);
    for (int p = 1; p <= 5; ++p) {
        SCOPED_TRACE(p);
        Pool pool;
        VK_CURVE* cv = randomCurve(rng, p, p + 5, false, pool, 0.0, 2.0, 1);
        const Data d = samples(cv, 60, 0.0, rng);
        VK_CURVE* fit = AllocCvStruct(pool);
        ASSERT_EQ(VK_NURB_ApproxCvLeastSq(d.Q.data(), 60, 1, d.t.data(), cv->knots, cv->cpts->last,
                                          p, fit, pool),
                  0);
        for (int i = 0; i <= cv->cpts->last; ++i) {
            expectNear(toPt(fit->cpts->data[i]), toPt(cv->cpts->data[i]), 1e-9);
        }
        EXPECT_EQ(knotsOf(fit->knots), knotsOf(cv->knots));
    }
}

TEST(Approximation, NoisyDataGetTheLeastSquaresFitWithFixedEnds) {
    std::mt19937 rng(8);
    Pool pool;
    VK_CURVE* cv = randomCurve(rng, 3, 7, false, pool, 0.0, 1.0, 1);
    const Data d = samples(cv, 80, 0.2, rng);
    std::vector<double> t(81);
    ASSERT_EQ(VK_NURB_CalcParams(d.Q.data(), 80, 1, 2, t.data()), 0);
    const Data chord = {d.Q, t};
    VK_ARRAY1D<double>* U = AllocRealArr(11, pool);
    ASSERT_EQ(VK_NURB_ApproxKnots(t.data(), 80, 7, 3, U), 0);
    VK_CURVE* fit = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_ApproxCvLeastSq(d.Q.data(), 80, 1, t.data(), U, 7, 3, fit, pool), 0);
    // The ends are the data's exactly.
    EXPECT_EQ(fit->cpts->data[0].x, d.Q[0].x);
    EXPECT_EQ(fit->cpts->data[7].z, d.Q[80].z);
    // The residual is orthogonal to every free basis function.
    std::vector<double> w(81, 1.0);
    w[0] = w[80] = 0.0;
    double largest = 0.0;
    for (int i = 1; i <= 6; ++i) {
        largest = std::max(largest, magvec(normalResidual(fit, chord, w, i)));
    }
    EXPECT_LT(largest, 1e-10);
}

TEST(Approximation, WeightedAndConstrained) {
    std::mt19937 rng(12);
    Pool pool;
    VK_CURVE* cv = randomCurve(rng, 3, 6, false, pool, 0.0, 1.0, 1);
    const Data d = samples(cv, 40, 0.1, rng);
    std::vector<double> Wq(41);
    for (int k = 0; k <= 40; ++k) {
        Wq[k] = 0.5 + (k % 3);
    }
    VK_CURVE* fit = AllocCvStruct(pool);
    // All weights positive: the weighted fit of every point, ends free.
    ASSERT_EQ(VK_NURB_ApproxCvWConstraint(d.Q.data(), Wq.data(), 40, nullptr, nullptr, nullptr, -1,
                                          1, d.t.data(), cv->knots, 6, 3, fit, pool),
              0);
    for (int i = 0; i <= 6; ++i) {
        EXPECT_LT(magvec(normalResidual(fit, d, Wq, i)), 1e-10) << i;
    }
    EXPECT_GT(dist(toPt(fit->cpts->data[0]), d.Q[0]), 1e-6);
    // Fixed ends, a derivative at the start and a point in the middle.
    Wq[0] = Wq[40] = -1.0;
    Wq[20] = 0.0;
    const VK_POINT D0 = {3, -2, 1};
    const double Wd = -1.0;
    const int I = 0;
    ASSERT_EQ(VK_NURB_ApproxCvWConstraint(d.Q.data(), Wq.data(), 40, &D0, &Wd, &I, 0, 1, d.t.data(),
                                          cv->knots, 6, 3, fit, pool),
              0);
    expectNear(pointAt(fit, 0.0), d.Q[0], 1e-10);
    expectNear(pointAt(fit, 1.0), d.Q[40], 1e-10);
    expectNear(pointAt(fit, d.t[20]), d.Q[20], 1e-9);
    VK_POINT CK[2];
    VK_NURB_CvDerivs(fit, 0.0, 1, 1, CK);
    expectNear(CK[1], D0, 1e-8);
    // More constraints than control points cannot be met.
    std::vector<double> all(41, -1.0);
    EXPECT_EQ(VK_NURB_ApproxCvWConstraint(d.Q.data(), all.data(), 40, nullptr, nullptr, nullptr, -1,
                                          1, d.t.data(), cv->knots, 6, 3, fit, pool),
              1);
}

TEST(Approximation, RefusedInputs) {
    std::mt19937 rng(2);
    Pool pool;
    VK_CURVE* cv = randomCurve(rng, 3, 6, false, pool, 0.0, 1.0, 1);
    const Data d = samples(cv, 4, 0.0, rng);
    VK_CURVE* fit = AllocCvStruct(pool);
    // Fewer data points than control points.
    EXPECT_EQ(VK_NURB_ApproxCvLeastSq(d.Q.data(), 4, 1, d.t.data(), cv->knots, 6, 3, fit, pool), 1);
    // Knots of the wrong length.
    const Data e = samples(cv, 30, 0.0, rng);
    EXPECT_EQ(VK_NURB_ApproxCvLeastSq(e.Q.data(), 30, 1, e.t.data(), cv->knots, 5, 3, fit, pool),
              1);
    EXPECT_TRUE(VK_Util_IsCvEmpty(fit));
    // One segment: the line through the end points.
    const double line[4] = {0, 0, 1, 1};
    VK_ARRAY1D<double> U = {3, const_cast<double*>(line)};
    std::vector<double> t = {0, 0.3, 0.6, 1};
    std::vector<VK_POINT> Q = {{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 0, 0}};
    ASSERT_EQ(VK_NURB_ApproxCvLeastSq(Q.data(), 3, 1, t.data(), &U, 1, 1, fit, pool), 0);
    expectNear(toPt(fit->cpts->data[1]), {3, 0, 0});
}

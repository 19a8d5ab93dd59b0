// Curve and surface evaluation against a plain Cox-de Boor evaluator written
// here from the recursive definition: degrees up to 7, repeated interior
// knots, rational records, and derivatives from both sides of every interior
// knot. Also the records that evaluation must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "curvanta/evaluation.h"
#include "curvanta/records.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

using Knots = std::vector<double>;

// k-th derivative of N(i, p) at u; fromLeft uses the basis that is continuous
// from the left (the span that ends at u).
double basisDer(const Knots& U, int i, int p, int k, double u, bool fromLeft) {
    if (k > p) {
        return 0.0;
    }
    if (p == 0) {
        const bool in = fromLeft ? (U[i] < u && u <= U[i + 1]) : (U[i] <= u && u < U[i + 1]);
        return in ? 1.0 : 0.0;
    }
    double a = 0.0;
    double b = 0.0;
    if (U[i + p] != U[i]) {
        a = (k == 0 ? (u - U[i]) * basisDer(U, i, p - 1, 0, u, fromLeft)
                    : p * basisDer(U, i, p - 1, k - 1, u, fromLeft)) /
            (U[i + p] - U[i]);
    }
    if (U[i + p + 1] != U[i + 1]) {
        b = (k == 0 ? (U[i + p + 1] - u) * basisDer(U, i + 1, p - 1, 0, u, fromLeft)
                    : -p * basisDer(U, i + 1, p - 1, k - 1, u, fromLeft)) /
            (U[i + p + 1] - U[i + 1]);
    }
    return a + b;
}

double choose(int n, int k) {
    double r = 1.0;
    for (int i = 1; i <= k; ++i) {
        r = r * (n - k + i) / i;
    }
    return r;
}

struct Homog {
    double x = 0, y = 0, z = 0, w = 0;
};

// Derivatives 0..d of the homogeneous curve sum N_i (w_i P_i, w_i).
std::vector<Homog> homogDers(const Knots& U, int p, const std::vector<Homog>& P, double u, int d,
                             bool fromLeft) {
    std::vector<Homog> A(d + 1);
    for (int k = 0; k <= d; ++k) {
        for (size_t i = 0; i < P.size(); ++i) {
            const double N = basisDer(U, static_cast<int>(i), p, k, u, fromLeft);
            A[k].x += N * P[i].x;
            A[k].y += N * P[i].y;
            A[k].z += N * P[i].z;
            A[k].w += N * P[i].w;
        }
    }
    return A;
}

// Cartesian derivatives by the quotient rule on the homogeneous ones (the
// weight function of a plain curve is 1, its derivatives exactly 0).
std::vector<VK_POINT> cartesianDers(const std::vector<Homog>& A, bool rational) {
    std::vector<VK_POINT> C(A.size());
    for (size_t k = 0; k < A.size(); ++k) {
        VK_POINT v = {A[k].x, A[k].y, A[k].z};
        if (!rational) {
            C[k] = v;
            continue;
        }
        for (size_t i = 1; i <= k; ++i) {
            const double f = choose(static_cast<int>(k), static_cast<int>(i)) * A[i].w;
            v = {v.x - f * C[k - i].x, v.y - f * C[k - i].y, v.z - f * C[k - i].z};
        }
        C[k] = {v.x / A[0].w, v.y / A[0].w, v.z / A[0].w};
    }
    return C;
}

Knots randomKnots(std::mt19937& rng, int p, int n) {
    return curvanta_test::randomKnots(rng, p, n, 0.0, 1.0, p);
}

std::vector<Homog> randomPoints(std::mt19937& rng, int count, bool rational) {
    std::uniform_real_distribution<double> coord(-5.0, 5.0);
    std::uniform_real_distribution<double> weight(0.5, 2.0);
    std::vector<Homog> P(count);
    for (Homog& h : P) {
        const double w = rational ? weight(rng) : 1.0;
        h = {w * coord(rng), w * coord(rng), w * coord(rng), w};
    }
    return P;
}

VK_CURVE* curveOf(int p, const Knots& U, const std::vector<Homog>& P, bool rational, vk_mem* pool) {
    const int n = static_cast<int>(P.size()) - 1;
    VK_CURVE* cv = AllocNurbCv(n, p, static_cast<int>(U.size()) - 1, pool);
    for (int i = 0; i <= n; ++i) {
        cv->cpts->data[i] = {P[i].x, P[i].y, P[i].z, rational ? P[i].w : VK_NO_WEIGHT};
    }
    std::copy(U.begin(), U.end(), cv->knots->data);
    return cv;
}

double scaleOf(const VK_POINT& a) {
    return 1.0 + std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)});
}

// Derivatives of increasing order grow by the inverse knot spacing each; the
// rounding of either side is measured against the largest of them.
double scaleOf(const std::vector<VK_POINT>& D) {
    double s = 1.0;
    for (const VK_POINT& a : D) {
        s = std::max(s, scaleOf(a));
    }
    return s;
}

// Parameters of the check: a few inside every span, and every interior knot
// from both sides (the side flags choose the span that ends there).
struct Sample {
    double u;
    short side;
};

std::vector<Sample> samplesOf(const Knots& U, int p) {
    std::vector<Sample> out = {{U[p], 1}, {U[U.size() - 1 - p], 2}};
    for (size_t i = p; i + p + 1 < U.size(); ++i) {
        if (U[i] == U[i + 1]) {
            continue;
        }
        for (double f : {0.13, 0.5, 0.91}) {
            out.push_back({U[i] + f * (U[i + 1] - U[i]), 1});
        }
        if (static_cast<int>(i) > p) {
            out.push_back({U[i], 1});
            out.push_back({U[i], 2});
        }
    }
    return out;
}

TEST(EvaluationOracle, CurvesOfHighDegreeFromBothSidesOfKnots) {
    std::mt19937 rng(20240519);
    for (int p = 1; p <= 7; ++p) {
        for (bool rational : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "degree " << p << (rational ? " rational" : ""));
            Pool pool;
            const int n = p + 6;
            const Knots U = randomKnots(rng, p, n);
            const std::vector<Homog> P = randomPoints(rng, n + 1, rational);
            VK_CURVE* cv = curveOf(p, U, P, rational, pool);
            const int d = std::min(p + 1, VK_MAX_DEGREE);
            for (const Sample& s : samplesOf(U, p)) {
                const bool fromLeft = s.side == 2;
                const std::vector<Homog> A = homogDers(U, p, P, s.u, d, fromLeft);
                const std::vector<VK_POINT> C = cartesianDers(A, rational);
                VK_POINT pt;
                ASSERT_EQ(VK_NURB_CvPoint(cv, s.u, s.side, &pt), 0);
                expectNear(pt, C[0], 1e-12 * scaleOf(C[0]));
                VK_POINT D[VK_MAX_DEGREE + 1];
                ASSERT_EQ(VK_NURB_CvDerivs(cv, s.u, s.side, d, D), 0);
                for (int k = 0; k <= d; ++k) {
                    expectNear(D[k], C[k], 1e-12 * scaleOf(C));
                }
                VK_CPOINT H[VK_MAX_DEGREE + 1];
                ASSERT_EQ(VK_NURB_CalcCvDerivatives(cv, s.u, s.side, d, H), 0);
                for (int k = 0; k <= d; ++k) {
                    const double tol = 1e-9 * (1.0 + std::fabs(A[k].x) + std::fabs(A[k].w));
                    EXPECT_NEAR(H[k].x, A[k].x, tol) << s.u << " k " << k;
                    EXPECT_NEAR(H[k].z, A[k].z, tol);
                    if (rational) {
                        EXPECT_NEAR(H[k].w, A[k].w, tol);
                    } else {
                        EXPECT_EQ(H[k].w, VK_NO_WEIGHT);
                    }
                }
            }
        }
    }
}

TEST(EvaluationOracle, SurfacesOfHighDegreeFromBothSidesOfKnots) {
    std::mt19937 rng(7);
    const int degrees[][2] = {{4, 2}, {5, 5}, {3, 6}, {7, 1}};
    for (const auto& deg : degrees) {
        for (bool rational : {false, true}) {
            const int p = deg[0];
            const int q = deg[1];
            SCOPED_TRACE(::testing::Message() << p << " x " << q << (rational ? " rational" : ""));
            Pool pool;
            const int nU = p + 3;
            const int nV = q + 4;
            const Knots U = randomKnots(rng, p, nU);
            const Knots V = randomKnots(rng, q, nV);
            std::vector<std::vector<Homog>> net(nU + 1);
            for (auto& row : net) {
                row = randomPoints(rng, nV + 1, rational);
            }
            VK_SURFACE* sf = AllocNurbSf(nU, nV, p, q, static_cast<int>(U.size()) - 1,
                                         static_cast<int>(V.size()) - 1, pool);
            for (int i = 0; i <= nU; ++i) {
                for (int j = 0; j <= nV; ++j) {
                    const Homog& h = net[i][j];
                    sf->net->rows[i][j] = {h.x, h.y, h.z, rational ? h.w : VK_NO_WEIGHT};
                }
            }
            std::copy(U.begin(), U.end(), sf->knotsU->data);
            std::copy(V.begin(), V.end(), sf->knotsV->data);
            const int du = std::min(p, 5);
            const int dv = std::min(q, 5);
            std::vector<VK_POINT> rowsStore((du + 1) * (dv + 1));
            std::vector<VK_POINT*> SKL(du + 1);
            for (int k = 0; k <= du; ++k) {
                SKL[k] = rowsStore.data() + k * (dv + 1);
            }
            // Basis derivatives table[k][i] of one direction at one sample.
            auto table = [](const Knots& K, int deg, int last, int d, const Sample& s) {
                std::vector<std::vector<double>> t(d + 1, std::vector<double>(last + 1));
                for (int k = 0; k <= d; ++k) {
                    for (int i = 0; i <= last; ++i) {
                        t[k][i] = basisDer(K, i, deg, k, s.u, s.side == 2);
                    }
                }
                return t;
            };
            for (const Sample& su : samplesOf(U, p)) {
                const auto Nu = table(U, p, nU, du, su);
                for (const Sample& sv : samplesOf(V, q)) {
                    const auto Nv = table(V, q, nV, dv, sv);
                    // Homogeneous partials A[k][l] from the tensor product.
                    std::vector<std::vector<Homog>> A(du + 1, std::vector<Homog>(dv + 1));
                    for (int i = 0; i <= nU; ++i) {
                        for (int j = 0; j <= nV; ++j) {
                            for (int k = 0; k <= du; ++k) {
                                for (int l = 0; l <= dv; ++l) {
                                    const double N = Nu[k][i] * Nv[l][j];
                                    A[k][l].x += N * net[i][j].x;
                                    A[k][l].y += N * net[i][j].y;
                                    A[k][l].z += N * net[i][j].z;
                                    A[k][l].w += N * net[i][j].w;
                                }
                            }
                        }
                    }
                    // Quotient rule in two variables.
                    std::vector<std::vector<VK_POINT>> S(du + 1, std::vector<VK_POINT>(dv + 1));
                    for (int k = 0; k <= du; ++k) {
                        for (int l = 0; l <= dv; ++l) {
                            VK_POINT v = {A[k][l].x, A[k][l].y, A[k][l].z};
                            for (int a = 0; a <= k; ++a) {
                                for (int b = 0; b <= l; ++b) {
                                    if (a == 0 && b == 0) {
                                        continue;
                                    }
                                    const double f = choose(k, a) * choose(l, b) * A[a][b].w;
                                    const VK_POINT& c = S[k - a][l - b];
                                    v = {v.x - f * c.x, v.y - f * c.y, v.z - f * c.z};
                                }
                            }
                            S[k][l] = {v.x / A[0][0].w, v.y / A[0][0].w, v.z / A[0][0].w};
                        }
                    }
                    VK_POINT pt;
                    ASSERT_EQ(VK_NURB_CalcPtNurbSf(sf, su.u, sv.u, su.side, sv.side, &pt), 0);
                    expectNear(pt, S[0][0], 1e-12 * scaleOf(S[0][0]));
                    ASSERT_EQ(
                        VK_NURB_SfDerivs(sf, su.u, sv.u, su.side, sv.side, 0, du, dv, SKL.data()),
                        0);
                    double scale = 1.0;
                    for (const auto& row : S) {
                        scale = std::max(scale, scaleOf(row));
                    }
                    for (int k = 0; k <= du; ++k) {
                        for (int l = 0; l <= dv; ++l) {
                            expectNear(SKL[k][l], S[k][l], 1e-10 * scale);
                        }
                    }
                }
            }
        }
    }
}

// Records whose knot count does not fit their control points and degree are
// refused instead of read past their arrays; a weight sum of zero has no point.
TEST(EvaluationOracle, MalformedRecordsAndZeroWeightsFail) {
    Pool pool;
    VK_CURVE* cv = makeCurve(2, {cpt(0, 0, 0), cpt(1, 1, 0), cpt(2, 0, 0)},
                             {0, 0, 0, 0.5, 1, 1, 1, 1, 1}, pool); // two knots too many
    VK_POINT pt, D[3];
    VK_CPOINT H[3];
    const double knotsAt[] = {0.25, 0.75, 1.0};
    for (double u : knotsAt) {
        EXPECT_EQ(VK_NURB_CvPoint(cv, u, 1, &pt), 1) << u;
        EXPECT_EQ(VK_NURB_CvDerivs(cv, u, 1, 2, D), 1);
        EXPECT_EQ(VK_NURB_CalcCvDerivatives(cv, u, 1, 2, H), 1);
        EXPECT_EQ(VK_NURB_CvCurvature(cv, u, 1, &pt.x, &pt, &pt, 0, &pt, &pt), 1);
    }
    cv->knots->last = 4; // too few
    EXPECT_EQ(VK_NURB_CvPoint(cv, 0.5, 1, &pt), 1);

    VK_SURFACE* sf = makeBilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0, 1, 0, 1, pool);
    VK_POINT row[2];
    VK_POINT* SKL[2] = {row, row};
    sf->knotsV->last = 5;
    EXPECT_EQ(VK_NURB_CalcPtNurbSf(sf, 0.5, 0.9, 1, 1, &pt), 1);
    EXPECT_EQ(VK_NURB_SfDerivs(sf, 0.5, 0.9, 1, 1, 0, 1, 1, SKL), 1);
    sf->knotsV->last = 3;
    sf->degreeU = 2; // degree and knots disagree
    EXPECT_EQ(VK_NURB_CalcPtNurbSf(sf, 0.5, 0.5, 1, 1, &pt), 1);

    // Weights 1, -1, 1 sum to zero at u = 0.5; a zero end weight at u = 0.
    VK_CURVE* zero = makeCurve(2, {wpt(0, 0, 0, 1), wpt(1, 1, 0, -1), wpt(2, 0, 0, 1)},
                               {0, 0, 0, 1, 1, 1}, pool);
    pt = {7, 7, 7};
    EXPECT_EQ(VK_NURB_CvPoint(zero, 0.5, 1, &pt), 1);
    EXPECT_EQ(pt.x, 7.0);
    EXPECT_EQ(VK_NURB_CvDerivs(zero, 0.5, 1, 1, D), 1);
    EXPECT_EQ(VK_NURB_CvPoint(zero, 0.25, 1, &pt), 0);
    zero->cpts->data[0] = {0, 0, 0, 0};
    EXPECT_EQ(VK_NURB_CvPoint(zero, 0.0, 1, &pt), 1);
    VK_SURFACE* patch = makeBilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0, 1, 0, 1, pool);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            patch->net->rows[i][j].w = 1.0;
        }
    }
    patch->net->rows[0][0] = {0, 0, 0, 0};
    EXPECT_EQ(VK_NURB_CalcPtNurbSf(patch, 0.0, 0.0, 1, 1, &pt), 1);
    EXPECT_EQ(VK_NURB_SfDerivs(patch, 0.0, 0.0, 1, 1, 0, 1, 1, SKL), 1);
    EXPECT_EQ(VK_NURB_CalcPtNurbSf(patch, 0.5, 0.5, 1, 1, &pt), 0);
}

} // namespace

namespace {

// Parameters far outside the range, infinite or not a number never loop or
// read past an array: every routine answers, and what it answers is finite.
TEST(EvaluationOracle, ParametersOutsideTheRange) {
    Pool pool;
    std::mt19937 rng(5);
    VK_CURVE* cv = curvanta_test::randomCurve(rng, 3, 7, true, pool);
    VK_SURFACE* sf = curvanta_test::randomSurface(rng, 3, 2, 5, 4, true, pool);
    const double inf = std::numeric_limits<double>::infinity();
    const double odd[] = {-inf, inf, std::nan(""), -1e300, 1e300, -1e-9, 1.0 + 1e-9};
    for (double u : odd) {
        for (short side : {short(1), short(2)}) {
            SCOPED_TRACE(::testing::Message() << u << " side " << side);
            int span, mult;
            if (VK_NURB_FindSpanMult(cv->knots, 3, u, side, &span, &mult) == 0) {
                EXPECT_GE(span, 3);
                EXPECT_LE(span, cv->cpts->last);
            }
            double N[4];
            double d[5];
            double rows[5][4];
            double* ders[5] = {rows[0], rows[1], rows[2], rows[3], rows[4]};
            VK_NURB_BasisFuns(cv->knots, 3, u, side, N, &span);
            VK_NURB_DersBasisFuns(cv->knots, 3, u, side, 4, ders, &span);
            VK_NURB_OneBasisFun(cv->knots, 2, 3, u, side, d);
            VK_NURB_DersOneBasisFun(cv->knots, 2, 3, u, side, 4, d);
            VK_POINT P, D[4], T, B, C;
            VK_CPOINT H[4];
            double k;
            if (VK_NURB_CvPoint(cv, u, side, &P) == 0) {
                EXPECT_TRUE(std::isfinite(P.x));
            }
            if (VK_NURB_CvDerivs(cv, u, side, 3, D) == 0) {
                EXPECT_TRUE(std::isfinite(D[3].x));
            }
            VK_NURB_CalcCvDerivatives(cv, u, side, 3, H);
            VK_NURB_CvCurvature(cv, u, side, &k, &P, &T, 1, &C, &B);
            VK_POINT r0[3], r1[3], r2[3];
            VK_POINT* SKL[3] = {r0, r1, r2};
            if (VK_NURB_SfDerivs(sf, u, 0.7, side, 1, 0, 2, 2, SKL) == 0) {
                EXPECT_TRUE(std::isfinite(r2[2].x));
            }
            if (VK_NURB_CalcPtNurbSf(sf, 0.3, u, 1, side, &P) == 0) {
                EXPECT_TRUE(std::isfinite(P.z));
            }
        }
        VK_POINT P;
        VK_NURB_TrimCvModelPt(sf, cv, u, &P);
        VK_POINT samples[9];
        VK_NURB_SampleCvAtEqualParams(cv, u, 0.5, 8, 1e-3, samples, nullptr);
    }
}

} // namespace

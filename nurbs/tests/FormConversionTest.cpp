// Power-basis segments and patches joined into B-splines evaluate to the same
// points; reparametrisations keep the shape; lengths are exact for lines and
// arcs and within the tolerance otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "curvanta/bezier.h"
#include "curvanta/conversion.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

// A power segment over [a, b] with coefficients c (lowest power first) in
// the global parameter.
VK_CURVE* powerSegment(const std::vector<VK_POINT>& c, double a, double b, vk_mem* pool) {
    const int p = static_cast<int>(c.size()) - 1;
    VK_CURVE* s = AllocNurbCv(p, p, 1, pool);
    for (int i = 0; i <= p; ++i) {
        s->cpts->data[i] = cpt(c[i].x, c[i].y, c[i].z);
    }
    s->knots->data[0] = a;
    s->knots->data[1] = b;
    return s;
}

VK_POINT polyAt(const VK_CURVE* s, double t) {
    VK_POINT P;
    VK_Util_EvalPowerCPt(s->cpts->data, s->degree, t, &P);
    return P;
}

// Coefficients of the polynomial c shifted so that it starts where the other
// segment ends.
std::vector<VK_POINT> randomPoly(std::mt19937& rng, int p) {
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    std::vector<VK_POINT> c(p + 1);
    for (VK_POINT& q : c) {
        q = {u(rng), u(rng), u(rng)};
    }
    return c;
}

} // namespace

TEST(FormConversion, PowerSegmentsJoin) {
    Pool pool;
    // One cubic cut in two: a single Bezier segment comes back.
    const std::vector<VK_POINT> c = {{1, 0, 2}, {0.5, 2, -1}, {-1, 0.3, 0.2}, {0.25, -0.5, 0.1}};
    VK_CURVE* segs[2] = {powerSegment(c, 0.0, 1.0, pool), powerSegment(c, 1.0, 2.0, pool)};
    VK_CURVE* cv = AllocCvStruct(pool);
    ASSERT_EQ(VK_NURB_ConvertNurbsForm(segs, 1, cv, pool), 0);
    EXPECT_EQ(knotsOf(cv->knots), (std::vector<double>{0, 0, 0, 0, 2, 2, 2, 2}));
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 50.0;
        expectNear(pointAt(cv, t), polyAt(segs[0], t), 1e-9);
    }
    // Two pieces meeting at a corner keep the joint knot three times.
    std::vector<VK_POINT> d = c;
    const VK_POINT end = polyAt(segs[0], 1.0);
    d = {{end.x - 3.0, end.y - 1.0, end.z}, {3, 1, 0}, {0, 0, 0}, {0, 0, 0}};
    segs[1] = powerSegment(d, 1.0, 2.0, pool);
    ASSERT_EQ(VK_NURB_ConvertNurbsForm(segs, 1, cv, pool), 0);
    EXPECT_EQ(knotsOf(cv->knots), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}));
    // A chain of random pieces, each starting where the last ended.
    std::mt19937 rng(9);
    for (int p = 1; p <= 5; ++p) {
        SCOPED_TRACE(p);
        std::vector<VK_CURVE*> chain;
        double a = -0.5;
        for (int i = 0; i < 5; ++i) {
            const double b = a + 0.3 + 0.2 * i;
            std::vector<VK_POINT> q = randomPoly(rng, p);
            if (i > 0) {
                // Move the constant term so the piece starts at the last end.
                const VK_POINT want = polyAt(chain.back(), a);
                VK_CURVE* tmp = powerSegment(q, a, b, pool);
                const VK_POINT have = polyAt(tmp, a);
                q[0] = addvec(q[0], subvec(want, have));
            }
            chain.push_back(powerSegment(q, a, b, pool));
            a = b;
        }
        ASSERT_EQ(VK_NURB_ConvertNurbsForm(chain.data(), 4, cv, pool), 0);
        for (VK_CURVE* s : chain) {
            for (int i = 0; i <= 20; ++i) {
                const double t =
                    s->knots->data[0] + i * (s->knots->data[1] - s->knots->data[0]) / 20;
                expectNear(pointAt(cv, t), polyAt(s, t), 1e-8);
            }
        }
    }
    // Segments of another degree or with intervals out of order are refused.
    VK_CURVE* odd[2] = {powerSegment(c, 0.0, 1.0, pool),
                        powerSegment({{0, 0, 0}, {1, 1, 1}}, 1.0, 2.0, pool)};
    EXPECT_EQ(VK_NURB_ConvertNurbsForm(odd, 1, cv, pool), 1);
    VK_CURVE* back[2] = {powerSegment(c, 0.0, 1.0, pool), powerSegment(c, 0.5, 0.8, pool)};
    EXPECT_EQ(VK_NURB_ConvertNurbsForm(back, 1, cv, pool), 1);
}

TEST(FormConversion, PowerPatchesJoin) {
    Pool pool;
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    // One bicubic polynomial on a 2 x 3 grid of patches.
    const int p = 3, q = 2;
    std::vector<std::vector<VK_CPOINT>> C(p + 1, std::vector<VK_CPOINT>(q + 1));
    for (auto& row : C) {
        for (VK_CPOINT& c : row) {
            c = cpt(u(rng), u(rng), u(rng));
        }
    }
    const double ub[3] = {0.0, 0.4, 1.0};
    const double vb[4] = {1.0, 1.5, 2.0, 3.0};
    VK_SURFACE* patches[2][3];
    VK_SURFACE** rows[2] = {patches[0], patches[1]};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            VK_SURFACE* P = AllocNurbSf(p, q, p, q, 1, 1, pool);
            for (int a = 0; a <= p; ++a) {
                for (int b = 0; b <= q; ++b) {
                    P->net->rows[a][b] = C[a][b];
                }
            }
            P->knotsU->data[0] = ub[i];
            P->knotsU->data[1] = ub[i + 1];
            P->knotsV->data[0] = vb[j];
            P->knotsV->data[1] = vb[j + 1];
            patches[i][j] = P;
        }
    }
    VK_SURFACE* sf = AllocSfStruct(pool);
    ASSERT_EQ(VK_NURB_ConvertNurbsSfForm(rows, 1, 2, sf, pool), 0);
    EXPECT_EQ(sf->net->lastRow, p);
    EXPECT_EQ(sf->net->lastCol, q);
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const double s = i / 10.0;
            const double t = 1.0 + 2.0 * j / 10.0;
            VK_POINT want = {0, 0, 0};
            for (int a = 0; a <= p; ++a) {
                for (int b = 0; b <= q; ++b) {
                    want = addvec(want, mulvec(std::pow(s, a) * std::pow(t, b), toPt(C[a][b])));
                }
            }
            VK_POINT got;
            ASSERT_EQ(VK_NURB_CalcPtNurbSf(sf, s, t, sideFor(sf->knotsU, s), sideFor(sf->knotsV, t),
                                           &got),
                      0);
            expectNear(got, want, 1e-9);
        }
    }
}

TEST(FormConversion, LinearRationalReparametrisation) {
    Pool pool;
    std::mt19937 rng(21);
    VK_CURVE* cv = randomCurve(rng, 3, 6, true, pool, 0.0, 1.0);
    VK_CURVE* old = copyOf(cv, pool);
    VK_CURVE* out = AllocCvStruct(pool);
    // The identity map changes nothing.
    ASSERT_EQ(VK_NURB_MakeCvReparaLinFn(cv, 1, 0, 0, 1, out, pool), 0);
    EXPECT_LE(curveGap(out, old, 0.0, 1.0, 100), 1e-12);
    // u' = (2u + 1) / (0.5u + 1): the curve at u' is the old one at u.
    ASSERT_EQ(VK_NURB_MakeCvReparaLinFn(cv, 2, 1, 0.5, 1, out, pool), 0);
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 100.0;
        const double s = (2 * t + 1) / (0.5 * t + 1);
        expectNear(pointAt(out, s), pointAt(old, t), 1e-10);
    }
    EXPECT_EQ(VK_NURB_MakeCvReparaLinFn(cv, 1, 1, 1, 1, out, pool), 1);
    // A pole inside the range: refused.
    EXPECT_EQ(VK_NURB_MakeCvReparaLinFn(cv, 1, 0, -2, 1, out, pool), 1);
    // A plain curve only receives unit weights from the identity.
    VK_CURVE* plain = randomCurve(rng, 2, 4, false, pool);
    ASSERT_EQ(VK_NURB_MakeCvReparaLinFn(plain, 1, 0, 0, 1, plain, pool), 0);
    EXPECT_EQ(plain->cpts->data[2].w, 1.0);

    // End-weight balancing onto [1, 3] with mean end weight 2.
    VK_CURVE* bal = copyOf(old, pool);
    ASSERT_EQ(VK_NURB_ReparamCvLin(bal, 2.0, 1.0, 3.0), 0);
    const int n = bal->cpts->last;
    EXPECT_NEAR(bal->cpts->data[0].w, 2.0, 1e-12);
    EXPECT_NEAR(bal->cpts->data[n].w, 2.0, 1e-12);
    EXPECT_EQ(bal->knots->data[0], 1.0);
    EXPECT_EQ(bal->knots->data[bal->knots->last], 3.0);
    const double l0 = std::cbrt(old->cpts->data[0].w);
    const double ln = std::cbrt(old->cpts->data[n].w);
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 100.0;
        // u' = (alpha t + beta) / (gamma t + delta) of the balancing.
        const double alpha = ln * 3.0 - l0 * 1.0;
        const double beta = l0 * 1.0 * 1.0 - ln * 0.0 * 3.0;
        const double gamma = ln - l0;
        const double delta = l0 * 1.0 - ln * 0.0;
        expectNear(pointAt(bal, (alpha * t + beta) / (gamma * t + delta)), pointAt(old, t), 1e-10);
    }
    // A circle with unit end weights only moves onto the range.
    VK_CURVE* circle = makeCircle({1, 2, 0}, 2.0, pool);
    ASSERT_EQ(VK_NURB_ReparamCvLin(circle, 1.0, 0.0, 4.0), 0);
    EXPECT_EQ(circle->knots->data[3], 1.0);
    EXPECT_NEAR(circle->cpts->data[1].w, std::sqrt(0.5), 1e-15);
}

TEST(FormConversion, CurveLength) {
    Pool pool;
    VK_CURVE* line =
        makeCurve(2, {cpt(0, 0, 0), cpt(1.5, 2, 0), cpt(3, 4, 0)}, {0, 0, 0, 1, 1, 1}, pool);
    for (short mode : {1, 2, 7}) {
        double len = 0;
        ASSERT_EQ(VK_NURB_CvLength(line, 0.0, 1.0, 0.5, mode, &len), 0);
        EXPECT_NEAR(len, 5.0, 1e-12);
    }
    VK_CURVE* quarter =
        makeCurve(2, {wpt(2, 0, 0, 1), wpt(2, 2, 0, std::sqrt(0.5)), wpt(0, 2, 0, 1)},
                  {0, 0, 0, 1, 1, 1}, pool);
    double len = 0;
    ASSERT_EQ(VK_NURB_CvLength(quarter, 0.0, 1.0, 1e-3, 2, &len), 0);
    EXPECT_NEAR(len, M_PI, 1e-9);
    ASSERT_EQ(VK_NURB_CvLength(quarter, 0.4, 0.4, 1e-3, 2, &len), 0);
    EXPECT_EQ(len, 0.0);
    // A general curve against a fine polygon.
    std::mt19937 rng(6);
    VK_CURVE* cv = randomCurve(rng, 3, 8, true, pool);
    double poly = 0.0;
    VK_POINT last = pointAt(cv, 0.2);
    for (int i = 1; i <= 200000; ++i) {
        const VK_POINT next = pointAt(cv, 0.2 + 0.7 * i / 200000.0);
        poly += dist(last, next);
        last = next;
    }
    for (short mode : {1, 2}) {
        ASSERT_EQ(VK_NURB_CvLength(cv, 0.9, 0.2, 1e-6, mode, &len), 0);
        EXPECT_NEAR(len, poly, 1e-5 * poly);
    }
    EXPECT_EQ(VK_NURB_CvLength(cv, 0.2, 0.9, 1e-6, 3, &len), 1);
}

// A tolerance that cannot be met is refused where one is needed (a curved
// piece); lines and arcs need none and keep their closed forms.
TEST(FormConversion, CurveLengthRefusesToleranceItCannotMeet) {
    Pool pool;
    std::mt19937 rng(16);
    VK_CURVE* cv = randomCurve(rng, 3, 6, true, pool);
    VK_CURVE* line =
        makeCurve(2, {cpt(0, 0, 0), cpt(1.5, 2, 0), cpt(3, 4, 0)}, {0, 0, 0, 1, 1, 1}, pool);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (short mode : {1, 2}) {
        for (double tol : {0.0, -1e-6, nan, inf, -inf}) {
            double len = -1.0;
            EXPECT_EQ(VK_NURB_CvLength(cv, 0.1, 0.8, tol, mode, &len), 1) << mode << " " << tol;
            ASSERT_EQ(VK_NURB_CvLength(line, 0.0, 1.0, tol, mode, &len), 0) << tol;
            EXPECT_NEAR(len, 5.0, 1e-12);
        }
    }
}

// Random curves of degrees 1 to 7, plain and rational, with repeated
// knots: the length at the asked tolerance against the speed integrated by
// composite Simpson on a fine grid of each span.
TEST(FormConversion, CurveLengthWithinTheAskedTolerance) {
    Pool pool;
    std::mt19937 rng(61);
    for (int trial = 0; trial < 60; ++trial) {
        const int p = 1 + trial % 7;
        VK_CURVE* cv = randomCurve(rng, p, p + 2 + trial % 5, trial % 2 == 1, pool);
        const double* U = cv->knots->data;
        const int m = cv->knots->last;
        double ref = 0.0;
        for (int j = p; j < m - p; ++j) {
            if (!(U[j] < U[j + 1])) {
                continue;
            }
            const int n = 4000;
            const double h = (U[j + 1] - U[j]) / n;
            auto speed = [&](double t) {
                VK_POINT CK[2];
                VK_NURB_CvDerivs(cv, t, t < U[j] + 0.5 * h ? 1 : 2, 1, CK);
                return std::sqrt(CK[1].x * CK[1].x + CK[1].y * CK[1].y + CK[1].z * CK[1].z);
            };
            double s = speed(U[j]) + speed(U[j + 1]);
            for (int k = 1; k < n; ++k) {
                s += (k % 2 ? 4.0 : 2.0) * speed(U[j] + k * h);
            }
            ref += s * h / 3.0;
        }
        for (double tol : {1e-4, 1e-7, 1e-10}) {
            double len = 0.0;
            ASSERT_EQ(VK_NURB_CvLength(cv, U[p], U[m - p], tol, 1, &len), 0) << trial;
            EXPECT_NEAR(len, ref, tol + 1e-11 * ref) << "trial " << trial << " degree " << p;
        }
    }
}

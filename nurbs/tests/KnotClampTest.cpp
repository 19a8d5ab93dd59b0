// Cutting curves and surfaces to a range with clamped ends, and limiting knot
// multiplicities: the records keep their geometry over the range.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "RandomNurbs.h"
#include "TestSupport.h"
#include "curvanta/knot_clamp.h"

using namespace curvanta_test;

namespace {

std::vector<double> knotsOf(const VK_CURVE* cv) {
    return {cv->knots->data, cv->knots->data + cv->knots->last + 1};
}

// Sorted knots that need not be clamped: n + p + 2 values, some repeated.
std::vector<double> looseKnots(std::mt19937& rng, int p, int n) {
    std::uniform_real_distribution<double> step(0.1, 1.0);
    std::uniform_int_distribution<int> repeat(0, 3);
    std::vector<double> U;
    double t = -1.0;
    while (static_cast<int>(U.size()) < n + p + 2) {
        U.push_back(t);
        // A repeat now and then, never more than p in a row.
        const int run = static_cast<int>(U.size()) >= 2 && U[U.size() - 2] == t ? 2 : 1;
        if (repeat(rng) != 0 || run >= p) {
            t += step(rng);
        }
    }
    return U;
}

VK_CURVE* looseCurve(std::mt19937& rng, int p, int n, bool rational, vk_mem* pool) {
    const std::vector<double> U = looseKnots(rng, p, n);
    VK_CURVE* cv = AllocNurbCv(n, p, static_cast<int>(U.size()) - 1, pool);
    for (int i = 0; i <= n; ++i) {
        cv->cpts->data[i] = randomCPt(rng, rational);
    }
    std::copy(U.begin(), U.end(), cv->knots->data);
    return cv;
}

// de Boor's algorithm on the stored points: right for any knot vector, also
// one whose ends are not clamped (the kernel's evaluators take the ends of
// the valid range to be the end control points).
VK_POINT deBoor(const VK_CURVE* cv, double t) {
    const double* U = cv->knots->data;
    const int p = cv->degree;
    const int m = cv->knots->last;
    // The non-empty span that holds t (the last one at the end of the range).
    int k = m - p - 1;
    while (k > p && (U[k] > t || U[k] == U[k + 1])) {
        --k;
    }
    std::vector<VK_CPOINT> d(cv->cpts->data + k - p, cv->cpts->data + k + 1);
    for (VK_CPOINT& c : d) {
        c.z = c.z == VK_NO_Z ? 0.0 : c.z;
        c.w = c.w == VK_NO_WEIGHT ? 1.0 : c.w;
        if (cv->cpts->data[0].w == VK_NO_WEIGHT) {
            c = {c.x, c.y, c.z, 1.0};
        }
    }
    for (int r = 1; r <= p; ++r) {
        for (int j = p; j >= r; --j) {
            const double a = (t - U[j + k - p]) / (U[j + 1 + k - r] - U[j + k - p]);
            d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y,
                    (1 - a) * d[j - 1].z + a * d[j].z, (1 - a) * d[j - 1].w + a * d[j].w};
        }
    }
    return {d[p].x / d[p].w, d[p].y / d[p].w, d[p].z / d[p].w};
}

double deBoorGap(const VK_CURVE* clamped, const VK_CURVE* ref, double a, double b, int count) {
    double worst = 0.0;
    for (int i = 0; i <= count; ++i) {
        const double t = i == count ? b : a + i * (b - a) / count;
        worst = std::max(worst, dist(pointAt(clamped, t), deBoor(ref, t)));
    }
    return worst;
}

// The clamped form on [a, b]: p + 1 knots a, p + 1 knots b.
void expectClampedOn(const VK_CURVE* cv, double a, double b) {
    const int p = cv->degree;
    const int m = cv->knots->last;
    ASSERT_EQ(m, cv->cpts->last + p + 1);
    for (int i = 0; i <= p; ++i) {
        EXPECT_EQ(cv->knots->data[i], a);
        EXPECT_EQ(cv->knots->data[m - i], b);
    }
    EXPECT_GT(cv->knots->data[p + 1], a);
    EXPECT_LT(cv->knots->data[m - p - 1], b);
}

} // namespace

TEST(KnotClamp, EdgeCasesOfTheKnotVector) {
    Pool pool;
    const VK_CPOINT P[4] = {cpt(0, 0, 0), cpt(1, 2, 0), cpt(3, 2, 1), cpt(4, 0, 0)};
    // Clamped already: the same arrays, untouched.
    VK_CURVE* cv = makeCurve(3, {P[0], P[1], P[2], P[3]}, {0, 0, 0, 0, 1, 1, 1, 1}, pool);
    const VK_CPOINT* before = cv->cpts->data;
    const double range[2] = {0, 1};
    ASSERT_EQ(ClampCurveParam(cv, range, pool), 0);
    EXPECT_EQ(cv->cpts->data, before);
    EXPECT_EQ(knotsOf(cv), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));

    // One stray knot at either end is set to the range's end; the curve is
    // the same (the stray knot's basis function is zero on the range).
    for (const auto& knots : {std::vector<double>{-1, 0, 0, 0, 1, 1, 1, 1},
                              std::vector<double>{0, 0, 0, 0, 1, 1, 1, 3}}) {
        VK_CURVE* s = makeCurve(3, {P[0], P[1], P[2], P[3]}, {0, 0, 0, 0, 0, 0, 0, 0}, pool);
        std::copy(knots.begin(), knots.end(), s->knots->data);
        VK_CURVE* ref = copyOf(s, pool);
        ASSERT_EQ(ClampCurveParam(s, range, pool), 0);
        EXPECT_EQ(knotsOf(s), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
        EXPECT_LT(curveGap(s, ref, 0.0, 1.0, 50), 1e-14);
    }

    // A cubic over [0, 4] with integer knots cut to [1, 3].
    VK_CURVE* wide = makeCurve(3,
                               {cpt(0, 0, 0), cpt(1, 3, 0), cpt(2, -1, 1), cpt(3, 4, 2),
                                cpt(4, 0, -1), cpt(5, 2, 0), cpt(6, 0, 0)},
                               {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}, pool);
    VK_CURVE* ref = copyOf(wide, pool);
    const double middle[2] = {1, 3};
    ASSERT_EQ(ClampCurveParam(wide, middle, pool), 0);
    EXPECT_EQ(knotsOf(wide), (std::vector<double>{1, 1, 1, 1, 2, 3, 3, 3, 3}));
    EXPECT_LT(curveGap(wide, ref, 1.0, 3.0, 200), 1e-13);
}

TEST(KnotClamp, CutsCurvesToSubRangesAndUnclampedKnots) {
    std::mt19937 rng(25);
    Pool pool;
    int cases = 0;
    for (int p = 1; p <= 7; ++p) {
        for (int trial = 0; trial < 12; ++trial) {
            const bool rational = trial % 2 == 1;
            const int n = p + 1 + trial % 5;
            VK_CURVE* cv = trial < 6 ? randomCurve(rng, p, n, rational, pool, -0.5, 1.75)
                                     : looseCurve(rng, p, n, rational, pool);
            const double* U = cv->knots->data;
            const int m = cv->knots->last;
            const double lo = U[p];
            const double hi = U[m - p];
            // The valid range, a range between two knots, and ranges ending
            // on interior knots.
            std::uniform_real_distribution<double> in(lo, hi);
            double a = in(rng), b = in(rng);
            if (a > b) {
                std::swap(a, b);
            }
            const std::vector<std::pair<double, double>> ranges = {
                {lo, hi}, {a, b}, {U[p + 1] < hi ? U[p + 1] : lo, hi}, {lo, b}};
            for (const auto& [r0, r1] : ranges) {
                if (!(r0 < r1)) {
                    continue;
                }
                VK_CURVE* c = copyOf(cv, pool);
                const double range[2] = {r0, r1};
                ASSERT_EQ(ClampCurveParam(c, range, pool), 0) << p << " " << trial;
                expectClampedOn(c, r0, r1);
                if (r0 == lo && r1 == hi) {
                    // The whole valid range, as the range-reporting form cuts it.
                    VK_CURVE* d = copyOf(cv, pool);
                    double got[2] = {0, 0};
                    ASSERT_EQ(VK_NURB_ClampCvKnots(d, got, pool), 0);
                    EXPECT_EQ(got[0], lo);
                    EXPECT_EQ(got[1], hi);
                    EXPECT_EQ(knotsOf(d), knotsOf(c));
                }
                EXPECT_LT(deBoorGap(c, cv, r0, r1, 300), 1e-12 * modelSize(cv))
                    << "degree " << p << " trial " << trial << " [" << r0 << ", " << r1 << "]";
                ++cases;
            }
        }
    }
    EXPECT_GT(cases, 300);
}

TEST(KnotClamp, CutsSurfacesInBothDirections) {
    std::mt19937 rng(7);
    Pool pool;
    for (int trial = 0; trial < 24; ++trial) {
        const int p = 1 + trial % 4;
        const int q = 1 + (trial / 4) % 3;
        VK_SURFACE* sf = randomSurface(rng, p, q, p + 3, q + 2, trial % 2 == 1, pool);
        double u0, u1, v0, v1;
        VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
        std::uniform_real_distribution<double> fu(u0, u1), fv(v0, v1);
        double a = fu(rng), b = fu(rng), c = fv(rng), d = fv(rng);
        if (a > b) {
            std::swap(a, b);
        }
        if (c > d) {
            std::swap(c, d);
        }
        VK_SURFACE* cut = copyOf(sf, pool);
        const double ru[2] = {a, b};
        const double rv[2] = {c, d};
        ASSERT_EQ(ClampSufaceParam(cut, ru, rv, pool), 0);
        EXPECT_EQ(cut->knotsU->data[0], a);
        EXPECT_EQ(cut->knotsU->data[cut->knotsU->last], b);
        EXPECT_EQ(cut->knotsV->data[p > 0 ? q : 0], c);
        EXPECT_EQ(cut->knotsV->data[cut->knotsV->last - q], d);
        EXPECT_LT(surfaceGap(cut, sf, a, b, c, d, 24), 1e-12 * modelSize(sf)) << trial;
    }
}

TEST(KnotClamp, RefusesRangesTheKnotsCannotCarry) {
    Pool pool;
    VK_CURVE* cv = makeCurve(2, {cpt(0, 0, 0), cpt(1, 1, 0), cpt(2, 0, 0), cpt(3, 1, 0)},
                             {0, 0, 0, 0.5, 1, 1, 1}, pool);
    const std::vector<double> before = knotsOf(cv);
    const double bad[][2] = {{0.5, 0.5}, {0.8, 0.2}, {-0.1, 1}, {0, 1.1}, {NAN, 1}, {0, NAN}};
    for (const auto& r : bad) {
        EXPECT_EQ(ClampCurveParam(cv, r, pool), 1) << r[0] << " " << r[1];
        EXPECT_EQ(knotsOf(cv), before);
    }
    VK_SURFACE* sf = makeBilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0, 1, 0, 1, pool);
    const double ru[2] = {0.2, 0.8};
    const double rv[2] = {0.2, 1.8};
    EXPECT_EQ(ClampSufaceParam(sf, ru, rv, pool), 1);
    EXPECT_EQ(sf->knotsU->data[0], 0.0); // u not cut when v cannot be
}

TEST(KnotClamp, LimitsMultiplicities) {
    Pool pool;
    // An interior knot of multiplicity p + 2 in a quadratic: two copies go,
    // and the three points it separated become their average.
    VK_CURVE* cv = makeCurve(2,
                             {cpt(0, 0, 0), cpt(1, 1, 0), cpt(2, 0, 0), cpt(3, 3, 0), cpt(4, 0, 0),
                              cpt(5, 0, 0), cpt(6, 1, 0), cpt(7, 0, 0)},
                             {0, 0, 0, 1, 2, 2, 2, 2, 3, 3, 3}, pool);
    ASSERT_EQ(VK_NURB_LimitKntMultNurbCv(cv, pool), 0);
    EXPECT_EQ(knotsOf(cv), (std::vector<double>{0, 0, 0, 1, 2, 2, 3, 3, 3}));
    ASSERT_EQ(cv->cpts->last, 5);
    expectNear(toPt(cv->cpts->data[2]), {2, 0, 0});
    expectNear(toPt(cv->cpts->data[3]), {4, 1, 0});
    expectNear(toPt(cv->cpts->data[4]), {6, 1, 0});

    // Surplus end knots go with the control points whose basis functions
    // vanish: the curve keeps its shape, its ends included.
    VK_CURVE* lead = makeCurve(3,
                               {cpt(9, 9, 9), cpt(0, 0, 0), cpt(1, 2, 0), cpt(3, 2, 1),
                                cpt(4, 0, 0), cpt(5, 1, 0), cpt(7, 7, 7)},
                               {0, 0, 0, 0, 0, 0.5, 1, 1, 1, 1, 1}, pool);
    VK_CURVE* ref = copyOf(lead, pool);
    ASSERT_EQ(VK_NURB_LimitKntMultNurbCv(lead, pool), 0);
    EXPECT_EQ(knotsOf(lead), (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
    ASSERT_EQ(lead->cpts->last, 4);
    expectNear(toPt(lead->cpts->data[0]), {0, 0, 0});
    expectNear(toPt(lead->cpts->data[4]), {5, 1, 0});
    EXPECT_LT(deBoorGap(lead, ref, 0.0, 1.0, 100), 1e-14);

    // Nothing to limit: the arrays stay.
    const VK_CPOINT* kept = lead->cpts->data;
    ASSERT_EQ(VK_NURB_LimitKntMultNurbCv(lead, pool), 0);
    EXPECT_EQ(lead->cpts->data, kept);

    // The surface form: a jump in u (a knot of multiplicity p + 1) is closed
    // at its middle, row by row; v is left as it is.
    VK_SURFACE* sf = AllocNurbSf(3, 1, 1, 1, 5, 3, pool);
    const double U[6] = {0, 0, 1, 1, 2, 2};
    const double Vk[4] = {0, 0, 1, 1};
    std::copy(U, U + 6, sf->knotsU->data);
    std::copy(Vk, Vk + 4, sf->knotsV->data);
    for (int i = 0; i <= 3; ++i) {
        for (int j = 0; j <= 1; ++j) {
            sf->net->rows[i][j] = cpt(i + (i >= 2 ? 1.0 : 0.0), j, 0);
        }
    }
    ASSERT_EQ(VK_NURB_LimitKntMultNurbSf(sf, pool), 0);
    ASSERT_EQ(sf->net->lastRow, 2);
    ASSERT_EQ(sf->net->lastCol, 1);
    EXPECT_EQ(std::vector<double>(sf->knotsU->data, sf->knotsU->data + 5),
              (std::vector<double>{0, 0, 1, 2, 2}));
    expectNear(toPt(sf->net->rows[1][1]), {2, 1, 0});
    expectNear(toPt(sf->net->rows[2][0]), {4, 0, 0});
}

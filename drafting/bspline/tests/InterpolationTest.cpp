// Curves and surfaces through points: the rules' knots and parameters, their
// edge cases, the coincident points and singular grids they refuse, every
// interpolant through its points, and the general and cubic rules against
// curvanta's global interpolation on the same knots and parameters.
#include <gtest/gtest.h>

#include <functional>

#include "Captured.h"
#include "CurvantaTwin.h"

using namespace pncurves;
using namespace pncurves_test;

namespace {

// Through the points: within this part of their extent.
constexpr double kThrough = 1e-10;

double throughGap(const CURVE* c, const std::vector<double>& t, const std::vector<SsPOINT>& p) {
    double gap = 0;
    for (size_t i = 0; i < p.size(); ++i)
        gap = std::max(gap, distance(curvePoint(c, t[i]), p[i]));
    return gap;
}

std::vector<double> greville(const CURVE* c) {
    std::vector<double> t(c->n);
    for (int i = 0; i < c->n; ++i) {
        double s = 0;
        for (int j = i + 1; j < i + c->k; ++j)
            s += c->knot[j];
        t[i] = s / (c->k - 1);
    }
    return t;
}

std::vector<double> cubicParams(const CURVE* c) {
    return std::vector<double>(c->knot + 3, c->knot + c->n + 1);
}

class PointRows : public ::testing::TestWithParam<PointSet> {};

} // namespace

TEST(Interpolation, CubicEdgeCases) {
    const SsPOINT two[2] = {{0, 0, 0}, {1, 0, 0}};
    CURVE* none = nullptr;
    EXPECT_EQ(Captured([&] { none = bspcv_cubic_interpol(2, two); }),
              "Error in bspcv_cubic_interpol: \nNumber of data points is less than 3 \n");
    EXPECT_EQ(none, nullptr);
    // Five equal points: the order-2 curve with uniform knots.
    const SsPOINT same[5] = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
    Curve flat(bspcv_cubic_interpol(5, same));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->k, 2);
    EXPECT_EQ(flat->n, 5);
    const double uniform[7] = {0, 0, 0.25, 0.5, 0.75, 1, 1};
    for (int i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ(flat->knot[i], uniform[i]);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(distance(makevec(flat->control[i]), same[0]), 0.0);
    // Collinear and evenly spaced: parameters 0, 0.5, 1 and a straight polygon.
    const SsPOINT line[3] = {{0, 0, 0}, {1, 2, 2}, {2, 4, 4}};
    Curve straight(bspcv_cubic_interpol(3, line));
    ASSERT_TRUE(straight);
    EXPECT_EQ(straight->n, 5);
    EXPECT_DOUBLE_EQ(straight->knot[4], 0.5);
    for (int i = 0; i < 5; ++i) {
        double t;
        SsPOINT foot;
        EXPECT_LT(dist_ptln(makevec(straight->control[i]), line[0], line[2], &t, &foot), 1e-13);
    }
    // A right angle and a reversal give the same bend term (theta = pi/2).
    double knots[9];
    const SsPOINT corner[3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}};
    const SsPOINT back[3] = {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}};
    const double expected = (2 + M_PI / 2) / (3 + M_PI);
    EXPECT_EQ(bspcv_cubic_knots(3, corner, knots), 1);
    EXPECT_NEAR(knots[4], expected, 1e-15);
    EXPECT_EQ(bspcv_cubic_knots(3, back, knots), 1);
    EXPECT_NEAR(knots[4], expected, 1e-15);
    EXPECT_EQ(bspcv_cubic_knots(3, same, knots), 0);
    EXPECT_DOUBLE_EQ(knots[4], 0.5);
}

TEST(Interpolation, ClosedPointsShareTheirEndDerivative) {
    const PointSet closed = pointSets()[4];
    const std::vector<SsPOINT>& p = closed.points;
    const int n = static_cast<int>(p.size());
    Curve c(bspcv_cubic_interpol(n, p.data()));
    ASSERT_TRUE(c);
    SsPOINT d0, d1, D0[2], D1[2];
    bspcv_bessel_tangents(n, c->knot + 3, p.data(), &d0, &d1);
    const SsPOINT mean = mulvec(0.5, addvec(d0, d1));
    bsp_cvdif(c.get(), 0.0, 1, D0);
    bsp_cvdif(c.get(), 1.0, 1, D1);
    EXPECT_LT(distance(D0[1], mean), 1e-12 * magvec(mean));
    EXPECT_LT(distance(D1[1], mean), 1e-12 * magvec(mean));
    // Open points keep their own Bessel derivatives.
    const std::vector<SsPOINT> open(p.begin(), p.end() - 2);
    Curve o(bspcv_cubic_interpol(n - 2, open.data()));
    bspcv_bessel_tangents(n - 2, o->knot + 3, open.data(), &d0, &d1);
    bsp_cvdif(o.get(), 0.0, 1, D0);
    EXPECT_LT(distance(D0[1], d0), 1e-12 * magvec(d0));
}

TEST(Interpolation, GeneralRuleEdgeCases) {
    // k points: one Bezier segment at the Greville parameters.
    const SsPOINT p[4] = {{0, 0, 0}, {1, 3, 0}, {4, 3, 1}, {5, 0, 2}};
    Curve bez(bsp_cvinterpol(4, 4, p));
    ASSERT_TRUE(bez);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bez->knot[i], i < 4 ? 0.0 : 1.0);
    EXPECT_LT(throughGap(bez.get(), greville(bez.get()), {p, p + 4}), 1e-13);
    // Coincident points: uniform inner knots, every control point the point.
    const SsPOINT same[6] = {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}};
    Curve flat(bsp_cvinterpol(3, 6, same));
    ASSERT_TRUE(flat);
    EXPECT_DOUBLE_EQ(flat->knot[3], 0.25);
    EXPECT_DOUBLE_EQ(flat->knot[5], 0.75);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(distance(makevec(flat->control[i]), same[0]), 0.0);
    // Orders the rule cannot make.
    for (int k : {1, 21, 5}) {
        CURVE* c = nullptr;
        EXPECT_NE(Captured([&] { c = bsp_cvinterpol(k, 4, p); }).find("> Error : bsp_cvinterpol"),
                  std::string::npos);
        EXPECT_EQ(c, nullptr) << k;
    }
}

TEST(Interpolation, CoincidentPointsAreLeftOutAndSaidSo) {
    std::vector<SsPOINT> p = pointSets()[0].points;
    std::vector<SsPOINT> doubled;
    for (size_t i = 0; i < p.size(); ++i) {
        doubled.push_back(p[i]);
        if (i % 3 == 1)
            doubled.push_back(p[i]);
    }
    doubled.push_back(p.back());
    const int n = static_cast<int>(doubled.size()), dropped = n - static_cast<int>(p.size());
    for (int k : {2, 4}) {
        CURVE* raw = nullptr;
        const std::string said = Captured([&] { raw = bsp_cvinterpol(k, n, doubled.data()); });
        Curve c(raw);
        ASSERT_TRUE(c) << said;
        EXPECT_EQ(said, "> Error : bsp_cvinterpol: " + std::to_string(dropped) + " of " +
                            std::to_string(n) +
                            " points coincide with the point before them and are left out\n");
        EXPECT_EQ(c->n, static_cast<int>(p.size()));
        EXPECT_LT(throughGap(c.get(), greville(c.get()), p), kThrough * extent(p));
    }
    CURVE* raw = nullptr;
    EXPECT_NE(Captured([&] {
                  raw = bspcv_cubic_interpol(n, doubled.data());
              }).find("points coincide with the point before them"),
              std::string::npos);
    Curve cubic(raw);
    ASSERT_TRUE(cubic);
    EXPECT_EQ(cubic->n, static_cast<int>(p.size()) + 2);
    EXPECT_LT(throughGap(cubic.get(), cubicParams(cubic.get()), p), kThrough * extent(p));
    // Two distinct points among many copies are too few for the cubic.
    const SsPOINT few[5] = {{0, 0, 0}, {0, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}};
    EXPECT_NE(Captured([&] { raw = bspcv_cubic_interpol(5, few); }).find("only 2 distinct"),
              std::string::npos);
    EXPECT_EQ(raw, nullptr);
    // Caller's parameters that repeat make a singular system: refused, the
    // output untouched.
    const double t[4] = {0, 0.5, 0.5, 1};
    const SsPOINT q[4] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}};
    SsCONTROL out[6] = {};
    EXPECT_EQ(Captured([&] {
                  EXPECT_EQ(bspcv_cubic_c1inp3d(4, t, q, {1, 0, 0}, {1, 0, 0}, out), 0);
              }),
              " ma28a : singular matrix !! \n");
    EXPECT_EQ(out[1].w, 0.0);
}

TEST(Interpolation, SystemsBeyondMemoryAreRefused) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's operator new ends the process where the plain one throws";
#endif
    // A dense system of 200000 points would take 320 GB.
    std::vector<SsPOINT> p(200000);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = {0.001 * i, std::sin(0.001 * i), 0};
    CURVE* c = nullptr;
    EXPECT_EQ(Captured([&] { c = bsp_cvinterpol(3, static_cast<int>(p.size()), p.data()); }),
              "> Error : bsp_cvinterpol: no memory\n");
    EXPECT_EQ(c, nullptr);
    // A grid whose record alone cannot be had is said to be so.
    SURFACE* s = nullptr;
    EXPECT_EQ(Captured([&] { s = bsp_sfinterpol(1 << 20, 1 << 20, 4, 4, p.data()); }),
              "> Error : bsp_sfinterpol: no memory for a grid of 1048576 by 1048576 points\n");
    EXPECT_EQ(s, nullptr);
}

TEST_P(PointRows, InterpolantsPassThroughTheirPoints) {
    const std::vector<SsPOINT>& p = GetParam().points;
    const int n = static_cast<int>(p.size());
    const double bar = kThrough * extent(p);
    Curve cubic(bspcv_cubic_interpol(n, p.data()));
    ASSERT_TRUE(cubic);
    EXPECT_EQ(cubic->n, n + 2);
    EXPECT_LE(throughGap(cubic.get(), cubicParams(cubic.get()), p), bar);
    for (int k = 2; k <= std::min(n, 7); ++k) {
        Curve c(bsp_cvinterpol(k, n, p.data()));
        ASSERT_TRUE(c) << k;
        EXPECT_LE(throughGap(c.get(), greville(c.get()), p), bar) << k;
        if (GetParam().name == "collinear")
            for (int i = 0; i < c->n; ++i) {
                double t;
                SsPOINT foot;
                EXPECT_LT(dist_ptln(makevec(c->control[i]), p[0], p[n - 1], &t, &foot), bar);
            }
    }
}

// The general rule's system against curvanta's global interpolation on the
// same knots and parameters, in four dimensions; the cubic rule against its
// interpolation with end derivatives.
TEST_P(PointRows, AgreeWithCurvanta) {
    const std::vector<SsPOINT>& p = GetParam().points;
    const int n = static_cast<int>(p.size());
    std::vector<SsCONTROL> q(n);
    for (int i = 0; i < n; ++i)
        q[i] = pncurves::getcon(p[i].x, p[i].y, p[i].z, 1.0 + 0.25 * (i % 3));
    std::vector<VK_CPOINT> vq(n);
    for (int i = 0; i < n; ++i)
        vq[i] = {q[i].x, q[i].y, q[i].z, q[i].w};
    for (int k = 2; k <= std::min(n, 6); ++k) {
        Curve c(bsp_cvinterpol(k, n, p.data()));
        const std::vector<double> t = greville(c.get());
        std::vector<SsCONTROL> ours(n);
        ASSERT_EQ(bsp_cvinterpol4d(n, k, c->knot, t.data(), q.data(), ours.data()), 1);
        VkPool pool;
        VK_ARRAY1D<double>* U = AllocRealArr(n + k - 1, pool.get());
        std::copy(c->knot, c->knot + n + k, U->data);
        VK_CURVE* twin = AllocCvStruct(pool.get());
        ASSERT_EQ(VK_NURB_InterpPts(vq.data(), n - 1, 2, t.data(), U, k - 1, twin, pool.get()), 0);
        double gap = 0, size = 0;
        for (int i = 0; i < n; ++i) {
            const VK_CPOINT& v = twin->cpts->data[i];
            gap = std::max(
                gap, pncurves::magvec(SsPOINT{ours[i].x - v.x, ours[i].y - v.y, ours[i].z - v.z}) +
                         std::fabs(ours[i].w - v.w));
            size = std::max(size, pncurves::magvec(SsPOINT{v.x, v.y, v.z}));
        }
        EXPECT_LE(gap, 1e-12 * size) << k;
    }
    Curve cubic(bspcv_cubic_interpol(n, p.data()));
    const std::vector<double> t = cubicParams(cubic.get());
    SsPOINT d0, d1;
    bspcv_bessel_tangents(n, t.data(), p.data(), &d0, &d1);
    std::vector<SsCONTROL> ours(n + 2);
    ASSERT_EQ(bspcv_cubic_c1inp3d(n, t.data(), p.data(), d0, d1, ours.data()), 1);
    VkPool pool;
    VK_ARRAY1D<double>* U = AllocRealArr(n + 5, pool.get());
    std::copy(cubic->knot, cubic->knot + n + 6, U->data);
    VK_CURVE* twin = AllocCvStruct(pool.get());
    std::vector<VK_POINT> vp(n);
    for (int i = 0; i < n; ++i)
        vp[i] = {p[i].x, p[i].y, p[i].z};
    const VK_POINT D0{d0.x, d0.y, d0.z}, D1{d1.x, d1.y, d1.z};
    ASSERT_EQ(VK_NURB_CvInterpWithEndDerivs(vp.data(), n - 1, 1, t.data(), U, 3, &D0, &D1, twin,
                                            pool.get()),
              0);
    double gap = 0, size = 0;
    for (int i = 0; i < n + 2; ++i) {
        const VK_CPOINT& v = twin->cpts->data[i];
        gap = std::max(
            gap, pncurves::magvec(SsPOINT{ours[i].x - v.x, ours[i].y - v.y, ours[i].z - v.z}));
        size = std::max(size, pncurves::magvec(SsPOINT{v.x, v.y, v.z}));
    }
    EXPECT_LE(gap, 1e-12 * size);
}

INSTANTIATE_TEST_SUITE_P(Table, PointRows, ::testing::ValuesIn(pointSets()),
                         [](const auto& info) { return info.param.name; });

TEST(Interpolation, CubicFormsReproduceCubics) {
    // A rational cubic with simple knots is its own interpolant: its points
    // at the knots and its homogeneous end derivatives give its net back.
    std::mt19937_64 rng(112);
    Curve c = randomCurve(rng, 3, true, Knots::Clamped, 5);
    bsp_cvreparameter(c.get(), 0, 1);
    const int m = c->n - 2;
    std::vector<SsCONTROL> pts(m), out(m + 2);
    std::vector<double> t(c->knot + 3, c->knot + 3 + m);
    SsCONTROL W[2];
    for (int i = 0; i < m; ++i) {
        bsp_cvdif4d(c->n, c->k, c->knot, c->control, t[i], 0, W);
        pts[i] = W[0];
    }
    SsCONTROL D0[2], D1[2];
    bsp_cvdif4d(c->n, c->k, c->knot, c->control, t[0], 1, D0);
    bsp_cvdif4d(c->n, c->k, c->knot, c->control, t[m - 1], 1, D1);
    ASSERT_EQ(bspcv_cubic_c1inp4d(m, t.data(), pts.data(), D0[1], D1[1], out.data()), 1);
    for (int i = 0; i < m + 2; ++i)
        EXPECT_LT(pncurves::magvec(SsPOINT{out[i].x - c->control[i].x, out[i].y - c->control[i].y,
                                           out[i].z - c->control[i].z}) +
                      std::fabs(out[i].w - c->control[i].w),
                  1e-12 * sizeOf(c.get()));

    // The same for a rational bicubic surface from its grid, boundary
    // derivatives and corner twists.
    Surface s = randomSurface(rng, 3, 3, true, Knots::Clamped, Knots::Clamped);
    const int mu = s->nu - 2, mv = s->nv - 2;
    for (auto [K, count] : {std::pair{s->uknot, s->nu + 4}, std::pair{s->vknot, s->nv + 4}}) {
        const double lo = K[0], hi = K[count - 1];
        for (int i = 0; i < count; ++i)
            K[i] = (K[i] - lo) / (hi - lo);
    }
    const double* tu = s->uknot + 3;
    const double* tv = s->vknot + 3;
    auto at = [&](double u, double v, int du, int dv) {
        // Orders 2, 2 so that the mixed derivative is computed.
        SsCONTROL D[20][20];
        bsp_sfdif4d(s->nu, s->nv, 4, 4, s->uknot, s->vknot, s->control, u, v, 2, 2, D);
        return D[du][dv];
    };
    std::vector<std::vector<SsCONTROL>> grid(mu, std::vector<SsCONTROL>(mv));
    std::vector<SsCONTROL*> rows(mu);
    for (int i = 0; i < mu; ++i) {
        for (int j = 0; j < mv; ++j)
            grid[i][j] = at(tu[i], tv[j], 0, 0);
        rows[i] = grid[i].data();
    }
    std::vector<SsCONTROL> du0(mv), du1(mv), dv0(mu), dv1(mu);
    for (int j = 0; j < mv; ++j) {
        du0[j] = at(0, tv[j], 1, 0);
        du1[j] = at(1, tv[j], 1, 0);
    }
    for (int i = 0; i < mu; ++i) {
        dv0[i] = at(tu[i], 0, 0, 1);
        dv1[i] = at(tu[i], 1, 0, 1);
    }
    SsCONTROL* deriv[4] = {du0.data(), du1.data(), dv0.data(), dv1.data()};
    const SsCONTROL twist[4] = {at(0, 0, 1, 1), at(1, 0, 1, 1), at(0, 1, 1, 1), at(1, 1, 1, 1)};
    std::vector<SsCONTROL> net((mu + 2) * (mv + 2));
    ASSERT_EQ(bspsf_cubic_c1inp4d(mu, mv, tu, tv, rows.data(), deriv, twist, net.data()), 1);
    double gap = 0;
    for (size_t e = 0; e < net.size(); ++e)
        gap = std::max(
            gap, pncurves::magvec(SsPOINT{net[e].x - s->control[e].x, net[e].y - s->control[e].y,
                                          net[e].z - s->control[e].z}) +
                     std::fabs(net[e].w - s->control[e].w));
    EXPECT_LT(gap, 1e-11 * sizeOf(s.get()));
}

TEST(Interpolation, SurfacesPassThroughTheirGridOrAreRefused) {
    for (int ku : {2, 3, 4})
        for (int kv : {2, 4, 5}) {
            const int nu = 7, nv = 6;
            std::vector<SsPOINT> g;
            for (int j = 0; j < nv; ++j)
                for (int i = 0; i < nu; ++i)
                    g.push_back({900.0 + 3.0 * i + 0.2 * j * j, -40.0 + 2.0 * j + 0.1 * i,
                                 std::sin(0.5 * i) * std::cos(0.4 * j)});
            Surface s(bsp_sfinterpol(nu, nv, ku, kv, g.data()));
            ASSERT_TRUE(s);
            std::vector<double> tu(nu), tv(nv);
            for (int i = 0; i < nu; ++i) {
                for (int j = i + 1; j < i + ku; ++j)
                    tu[i] += s->uknot[j] / (ku - 1);
            }
            for (int i = 0; i < nv; ++i) {
                for (int j = i + 1; j < i + kv; ++j)
                    tv[i] += s->vknot[j] / (kv - 1);
            }
            double gap = 0;
            for (int j = 0; j < nv; ++j)
                for (int i = 0; i < nu; ++i)
                    gap =
                        std::max(gap, distance(surfacePoint(s.get(), tu[i], tv[j]), g[j * nu + i]));
            EXPECT_LE(gap, kThrough * extent(g)) << ku << " " << kv;
        }
    // Two equal rows repeat a v parameter of the linear rule.
    std::vector<SsPOINT> g;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i)
            g.push_back({1.0 * i, j == 2 ? 1.0 : 1.0 * j, 0.1 * i * (j == 2 ? 1 : j)});
    SURFACE* none = nullptr;
    const std::string said = Captured([&] { none = bsp_sfinterpol(5, 4, 3, 2, g.data()); });
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(said.find("> Error : bsp_sfinterpol"), std::string::npos);
}

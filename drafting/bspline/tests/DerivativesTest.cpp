// Curve and surface derivatives with their status values, both-sided
// derivatives at knots, fundamental forms and curvatures.
#include <gtest/gtest.h>

#include <thread>

#include "Fixtures.h"

using namespace pncurves;
using namespace pncurves_test;

namespace {

Curve quarterCircle() {
    const double w = std::sqrt(0.5);
    return makeCurve({0, 0, 0, 1, 1, 1},
                     {getcon(1, 0, 0, 1), getcon(1, 1, 0, w), getcon(0, 1, 0, 1)});
}

// A rational sphere of radius R: quarter circles in v (pole to pole) swept
// by the 9-point circle in u. Closed in u, poles at v = 0 and v = 2.
Surface sphere(double R) {
    const double h = std::sqrt(0.5);
    const double cu[9][3] = {{1, 0, 1},   {1, 1, h},  {0, 1, 1},  {-1, 1, h}, {-1, 0, 1},
                             {-1, -1, h}, {0, -1, 1}, {1, -1, h}, {1, 0, 1}};
    const double cv[5][3] = {{0, -1, 1}, {1, -1, h}, {1, 0, 1}, {1, 1, h}, {0, 1, 1}};
    Surface s(bsp_sfnew(9, 3, 5, 3));
    const double U[12] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
    const double V[8] = {0, 0, 0, 1, 1, 2, 2, 2};
    std::copy(U, U + 12, s->uknot);
    std::copy(V, V + 8, s->vknot);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 9; ++i) {
            const double r = R * cv[j][0];
            s->control[j * 9 + i] =
                getcon(r * cu[i][0], r * cu[i][1], R * cv[j][1], cu[i][2] * cv[j][2]);
        }
    return s;
}

// A cylinder of radius R and height 5 (the circle in u, straight in v).
Surface cylinder(double R) {
    Surface s = sphere(R);
    Surface c(bsp_sfnew(9, 3, 2, 2));
    std::copy(s->uknot, s->uknot + 12, c->uknot);
    const double V[4] = {0, 0, 1, 1};
    std::copy(V, V + 4, c->vknot);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 9; ++i) {
            const SsCONTROL e = s->control[2 * 9 + i]; // the equator, z = 0
            c->control[j * 9 + i] = {e.x, e.y, 5.0 * j * e.w, e.w};
        }
    return c;
}

} // namespace

TEST(Derivatives, LineStatusAndOrders) {
    Curve line(bsp_makeline({0, 0, 0}, {2, 0, 0}));
    SsPOINT D[4] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    EXPECT_EQ(bsp_cvdif(line.get(), 0.25, 2, D), 0);
    EXPECT_EQ(D[0].x, 0.5);
    EXPECT_EQ(D[1].x, 2.0);
    EXPECT_EQ(D[2].x, 0.0);
    D[0] = {7, 7, 7};
    EXPECT_EQ(bsp_cvdif(line.get(), 0.25, 3, D), 2);
    EXPECT_EQ(D[0].x, 7); // nothing written
    EXPECT_EQ(bsp_cvdif(line.get(), 1 + 1e-6, 0, D), 0);
    EXPECT_EQ(bsp_cvdif(line.get(), 1 + 1e-4, 0, D), 1);
    EXPECT_NEAR(D[0].x, 2.0002, 1e-12); // the nearest piece, extended
    // Entries 0 .. d are cleared even above the order: room for d + 1.
    SsPOINT Dl[5], Dr[5];
    SsCONTROL Wl[5], Wr[5];
    EXPECT_EQ(bsp_cvdif_all(2, 2, line->knot, line->control, 1 + 1e-6, 1, Dl, Dr, Wl, Wr), 1);
    EXPECT_EQ(bsp_cvdif_all(2, 2, line->knot, line->control, 1 + 1e-6, 4, Dl, Dr, Wl, Wr), 2);
    SsCONTROL W[4];
    EXPECT_EQ(bsp_cvdif4d(2, 2, line->knot, line->control, 2.0, 3, W), 1);
    EXPECT_EQ(bsp_cvdif4d(2, 2, line->knot, line->control, 0.5, 3, W), 2);
    EXPECT_EQ(W[2].x, 0.0);
    // Records no evaluator can take are refused before anything is read.
    Curve high(bsp_cvnew(25, 21));
    EXPECT_EQ(bsp_cvdif(high.get(), 0.0, 0, D), 2);
    CURVE broken{3, 4, nullptr, nullptr, 0, 0};
    EXPECT_EQ(bsp_cvdif(&broken, 0.0, 0, D), 2);
}

TEST(Derivatives, RationalQuarterCircle) {
    Curve c = quarterCircle();
    for (double t = 0; t <= 1.0; t += 0.125) {
        SsPOINT D[4];
        ASSERT_EQ(bsp_cvdif(c.get(), t, 3, D), 0);
        EXPECT_NEAR(magvec(D[0]), 1.0, 1e-15) << t;
        EXPECT_NEAR(dot(D[0], D[1]), 0.0, 1e-14) << t;
        // |C|^2 = 1 twice differentiated: C.C'' + C'.C' = 0; d = k gives
        // the third derivative of the rational curve, not zero.
        EXPECT_NEAR(dot(D[0], D[2]) + dot(D[1], D[1]), 0.0, 1e-13) << t;
        EXPECT_NEAR(dot(D[0], D[3]) + 3 * dot(D[1], D[2]), 0.0, 1e-12) << t;
        SsPOINT R[4];
        SsCONTROL W[4];
        bsp_cvdif_rational(3, 3, c->knot, c->control, t, 3, R, W);
        for (int i = 0; i < 4; ++i)
            EXPECT_LT(distance(R[i], D[i]), 1e-13);
    }
}

TEST(Derivatives, BothSidesOfACorner) {
    // A cubic with a double interior knot (multiplicity k - 1... here 3) at 1.
    Curve c(bsp_cvnew(7, 4));
    const double U[11] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
    std::copy(U, U + 11, c->knot);
    const double P[7][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 2}, {5, 2}, {6, 0}};
    for (int i = 0; i < 7; ++i)
        c->control[i] = getcon(P[i][0], P[i][1], 0, 1);
    SsPOINT Dl[3], Dr[3];
    SsCONTROL Wl[3], Wr[3];
    EXPECT_EQ(bsp_cvdif_all(7, 4, U, c->control, 1.0, 1, Dl, Dr, Wl, Wr), 0);
    EXPECT_LT(distance(Dl[0], Dr[0]), 1e-15);
    EXPECT_GT(distance(Dl[1], Dr[1]), 1.0);
    EXPECT_LT(distance(Dl[1], {3, -3, 0}), 1e-12);
    EXPECT_LT(distance(Dr[1], {3, 6, 0}), 1e-12);
    // Snapped: within half a percent of the mean interval of the knot.
    bsp_cvdif_all(7, 4, U, c->control, 1.001, 1, Dl, Dr, Wl, Wr);
    EXPECT_GT(distance(Dl[1], Dr[1]), 1.0);
    bsp_cvdif_all(7, 4, U, c->control, 1.0, 0, Dl, Dr, Wl, Wr);
    EXPECT_EQ(distance(Dl[0], Dr[0]), 0.0);
    bsp_cvdif_all(7, 4, U, c->control, 0.5, 2, Dl, Dr, Wl, Wr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(distance(Dl[i], Dr[i]), 0.0);
}

TEST(Derivatives, SurfaceTriangleOfOrders) {
    std::mt19937_64 rng(2);
    Surface s = randomSurface(rng, 3, 3, true, Knots::Clamped, Knots::Clamped);
    SsPOINT D[20][20];
    D[1][1] = {5, 5, 5};
    EXPECT_EQ(bsp_sfdif(s.get(), 1.0, 1.0, 1, 1, D), 0);
    EXPECT_EQ(magvec(D[1][1]), 0.0);
    D[1][2] = D[2][1] = D[2][2] = {5, 5, 5};
    bsp_sfdif(s.get(), 1.0, 1.0, 2, 2, D);
    EXPECT_GT(magvec(D[1][1]), 0.0);
    EXPECT_EQ(magvec(D[1][2]) + magvec(D[2][1]) + magvec(D[2][2]), 0.0);
    D[0][0] = {7, 7, 7};
    EXPECT_EQ(bsp_sfdif(s.get(), 1.0, 1.0, 5, 0, D), 2);
    EXPECT_EQ(D[0][0].x, 7);
    EXPECT_EQ(bsp_sfdif(s.get(), 1e3, 1.0, 0, 0, D), 1);
    SsCONTROL W[20][20];
    EXPECT_EQ(
        bsp_sfdif4d(s->nu, s->nv, s->ku, s->kv, s->uknot, s->vknot, s->control, 1e3, 1.0, 9, 0, W),
        2);
    EXPECT_EQ(
        bsp_sfdif4d(s->nu, s->nv, s->ku, s->kv, s->uknot, s->vknot, s->control, 1e3, 1.0, 1, 0, W),
        1);
    // The homogeneous and Cartesian forms agree.
    bsp_sfdif4d(s->nu, s->nv, s->ku, s->kv, s->uknot, s->vknot, s->control, 1.0, 1.0, 2, 2, W);
    bsp_sfdif(s.get(), 1.0, 1.0, 2, 2, D);
    EXPECT_LT(distance(makevec(W[0][0]), D[0][0]), 1e-13);
    const SsPOINT Su{(W[1][0].x - W[1][0].w * D[0][0].x) / W[0][0].w,
                     (W[1][0].y - W[1][0].w * D[0][0].y) / W[0][0].w,
                     (W[1][0].z - W[1][0].w * D[0][0].z) / W[0][0].w};
    EXPECT_LT(distance(Su, D[1][0]), 1e-12);
}

TEST(Derivatives, CurvaturesOfKnownSurfaces) {
    Surface p = makePlane(2, 3);
    EXPECT_EQ(bsp_gaussian_curvature(p.get(), 0.3, 0.6), 0.0);
    EXPECT_EQ(bsp_mean_curvature(p.get(), 0.3, 0.6), 0.0);
    for (double R : {0.001, 1.0, 250.0}) {
        Surface s = sphere(R);
        for (double u : {0.3, 1.5, 3.9})
            for (double v : {0.4, 1.0, 1.7}) {
                EXPECT_NEAR(bsp_gaussian_curvature(s.get(), u, v) * R * R, 1.0, 1e-9) << R;
                EXPECT_NEAR(std::fabs(bsp_mean_curvature(s.get(), u, v)) * R, 1.0, 1e-9) << R;
                double k1, k2;
                bsp_principal_curvature(s.get(), u, v, &k1, &k2);
                // Equal principal curvatures: H^2 - K rounds either way of 0.
                EXPECT_TRUE(std::isfinite(k1) && std::isfinite(k2));
                EXPECT_NEAR(std::fabs(k1) * R, 1.0, 1e-6);
                EXPECT_NEAR(bsp_absolute_curvature(s.get(), u, v) * R, 2.0, 1e-6);
            }
        // At a pole the normal vanishes: the forms come from a point nearby.
        double I[4], II[4];
        EXPECT_EQ(bsp_sf_fundamental_forms(s.get(), 1.0, 0.0, I, II), 1);
        EXPECT_GT(I[0] * I[3] - I[1] * I[2], 0.0);
        EXPECT_NEAR(bsp_gaussian_curvature(s.get(), 1.0, 0.0) * R * R, 1.0, 1e-3) << R;
        Surface c = cylinder(R);
        EXPECT_NEAR(bsp_gaussian_curvature(c.get(), 0.7, 0.5), 0.0, 1e-9 / R);
        EXPECT_NEAR(bsp_absolute_curvature(c.get(), 0.7, 0.5) * R, 1.0, 1e-9);
        double k1, k2;
        bsp_principal_curvature(c.get(), 0.7, 0.5, &k1, &k2);
        EXPECT_NEAR(std::min(std::fabs(k1), std::fabs(k2)) * R, 0.0, 1e-9);
        EXPECT_NEAR(std::max(std::fabs(k1), std::fabs(k2)) * R, 1.0, 1e-9);
    }
}

TEST(Derivatives, SurfaceWithoutNormalAnywhereEnds) {
    // Every control point on one line: Su x Sv vanishes everywhere. The
    // search around the point is bounded and reports no forms.
    Surface s(bsp_sfnew(3, 2, 3, 2));
    const double U[5] = {0, 0, 0.5, 1, 1};
    std::copy(U, U + 5, s->uknot);
    std::copy(U, U + 5, s->vknot);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            s->control[j * 3 + i] = getcon(i + j, 2.0 * (i + j), 0, 1);
    double I[4], II[4];
    EXPECT_EQ(bsp_sf_fundamental_forms(s.get(), 0.3, 0.3, I, II), 0);
    EXPECT_EQ(I[0], 0.0);
    EXPECT_EQ(bsp_gaussian_curvature(s.get(), 0.3, 0.3), 0.0);
    double k1 = 9, k2 = 9;
    bsp_principal_curvature(s.get(), 0.3, 0.3, &k1, &k2);
    EXPECT_EQ(k1, 0.0);
    EXPECT_EQ(k2, 0.0);
}

TEST(Derivatives, EvaluationRunsOnSeveralThreads) {
    std::mt19937_64 rng(4);
    Curve c = randomCurve(rng, 5, true, Knots::Multiple);
    Surface s = randomSurface(rng, 3, 4, true, Knots::Clamped, Knots::Multiple);
    auto sums = [&] {
        double total = 0;
        for (int i = 0; i <= 200; ++i) {
            const double t = c->knot[5] + (c->knot[c->n] - c->knot[5]) * i / 200;
            SsPOINT Dl[4], Dr[4];
            SsCONTROL Wl[4], Wr[4];
            bsp_cvdif_all(c->n, c->k, c->knot, c->control, t, 3, Dl, Dr, Wl, Wr);
            SsPOINT D[20][20];
            bsp_sfdif(s.get(), s->uknot[3] + 0.01 * i, s->vknot[4] + 0.01 * i, 2, 2, D);
            total += Dl[3].x + Dr[2].y + D[1][1].z + D[2][0].x;
        }
        return total;
    };
    const double alone = sums();
    double a = 0, b = 0;
    std::thread ta([&] { a = sums(); });
    std::thread tb([&] { b = sums(); });
    ta.join();
    tb.join();
    EXPECT_EQ(a, alone);
    EXPECT_EQ(b, alone);
}

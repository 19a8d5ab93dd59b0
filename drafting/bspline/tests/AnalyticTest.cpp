// Exact planes, cylinders, cones, spheres and tori on their implicit
// equations; the u/v exchange and parameter map; surface points and
// parameter wrapping.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Fixtures.h"

using namespace pncurves_test;

namespace {

constexpr double kPi = 3.14159265358979324;

SsPOINT at(const SURFACE* s, double u, double v) {
    SsPOINT D[20][20];
    bsp_sfdif(s, u, v, 0, 0, D);
    return D[0][0];
}

// The largest miss of the implicit equation over a grid of the ranges.
double worstMiss(const SURFACE* s, const std::function<double(SsPOINT)>& miss) {
    const double u0 = s->uknot[s->ku - 1], u1 = s->uknot[s->nu];
    const double v0 = s->vknot[s->kv - 1], v1 = s->vknot[s->nv];
    double worst = 0;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j)
            worst = std::max(
                worst, std::fabs(miss(at(s, u0 + (u1 - u0) * i / 40, v0 + (v1 - v0) * j / 40))));
    return worst;
}

// Axial and radial coordinates of p about the line through o along unit a.
double axial(SsPOINT p, SsPOINT o, SsPOINT a) {
    return dot(subvec(p, o), a);
}
double radial(SsPOINT p, SsPOINT o, SsPOINT a) {
    const SsPOINT d = subvec(p, o);
    return magvec(subvec(d, mulvec(dot(d, a), a)));
}

} // namespace

TEST(Analytic, SurfacesLieOnTheirEquations) {
    const SsPOINT o{1.5, -2, 3}, axis{1, 2, 2}, a = unitvec(axis);
    // A direction across the axis for the reference points.
    const SsPOINT x = unitvec(cross(a, {0, 0, 1}));
    {
        const SsPOINT d1{2, 0, 1}, d2{0, 5, 0};
        Surface s(bsp_sfgen_plane(&o, &d1, &d2, 3, 4));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->type, 1);
        const SsPOINT n = unitvec(cross(d1, d2));
        EXPECT_LE(worstMiss(s.get(), [&](SsPOINT p) { return dot(subvec(p, o), n); }), 1e-12 * 5);
    }
    {
        Surface s(bsp_sfgen_cylinder(o, axis, x, 2.5, 7, 2 * kPi));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->type, 2);
        EXPECT_LE(worstMiss(s.get(), [&](SsPOINT p) { return radial(p, o, a) - 2.5; }), 1e-12 * 7);
    }
    {
        const SsPOINT rim = addvec(addvec(o, mulvec(6, a)), mulvec(2, x));
        Surface s(bsp_sfgen_cone(&o, &axis, 6, 0, &rim));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->type, 3);
        // Radius 2 at the rim (6 along the axis), 0 at the apex.
        EXPECT_LE(
            worstMiss(s.get(), [&](SsPOINT p) { return radial(p, o, a) - 2 * axial(p, o, a) / 6; }),
            1e-12 * 6);
    }
    {
        const SsPOINT eq = addvec(o, mulvec(3, x));
        Surface s(bsp_sfgen_sphere(&o, &axis, 4, &eq));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->type, 4);
        EXPECT_LE(worstMiss(s.get(), [&](SsPOINT p) { return dist_ptpt(p, o) - 4; }), 1e-12 * 4);
        // Corner-corner weights are the square of the quarter weight.
        EXPECT_NEAR(s->control[1 * 9 + 1].w, 0.5, 1e-15);
    }
    {
        const SsPOINT tube = addvec(o, mulvec(5, x));
        Surface s(bsp_sfgen_torus(&o, &axis, 5, 1.5, &tube));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->type, 5);
        EXPECT_EQ(s->uclosed, 1);
        EXPECT_EQ(s->vclosed, 1);
        EXPECT_LE(worstMiss(s.get(),
                            [&](SsPOINT p) {
                                const double r = radial(p, o, a) - 5, z = axial(p, o, a);
                                return std::sqrt(r * r + z * z) - 1.5;
                            }),
                  1e-12 * 6.5);
    }
}

TEST(Analytic, PlaneCornersAndClosedness) {
    const SsPOINT o{0, 0, 0}, d1{2, 0, 0}, d2{0, 5, 0};
    Surface plane(bsp_sfgen_plane(&o, &d1, &d2, 3, 4));
    const SsPOINT corners[4] = {{0, 0, 0}, {3, 0, 0}, {0, 4, 0}, {3, 4, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(dist_ptpt(makevec(plane->control[i]), corners[i]), 1e-15) << i;
    Surface cyl(bsp_sfgen_cylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, 2, 2 * kPi));
    const SsPOINT apex{0, 0, 0}, up{0, 0, 1}, rim{1, 0, 1};
    Surface cone(bsp_sfgen_cone(&apex, &up, 1, 0, &rim));
    Surface sphere(bsp_sfgen_sphere(&apex, &up, 1, &rim));
    for (const SURFACE* s : {cyl.get(), cone.get(), sphere.get()}) {
        EXPECT_EQ(bsp_sfinq_uclosed(s), 1) << s->type;
        EXPECT_EQ(bsp_sfinq_vclosed(s), 0) << s->type;
    }
    // The torus cut at an existing double knot: no new points.
    Surface torus(bsp_sfgen_torus(&apex, &up, 3, 1, &rim));
    SURFACE *a = nullptr, *b = nullptr;
    ASSERT_EQ(bsp_sfsplit_u(torus.get(), 0.25, &a, &b), 1);
    EXPECT_EQ(a->nu, 3);
    EXPECT_EQ(b->nu, 7);
    bsp_sfdel(a);
    bsp_sfdel(b);
    // Out of range: nothing.
    EXPECT_EQ(bsp_sfsplit_u(torus.get(), 1.5, &a, &b), 0);
    EXPECT_EQ(bsp_sfsplit_v(torus.get(), -0.5, &a, &b), 0);
}

TEST(Analytic, CylinderSweeps) {
    struct Row {
        double phi;
        bool full;
        double end; // the sweep's last angle
    };
    const Row rows[] = {{2 * kPi, true, 2 * kPi},  {0, true, 2 * kPi},
                        {0.0005, true, 2 * kPi},   {kPi, false, kPi},
                        {kPi / 3, false, kPi / 3}, {1.234, false, 1.234},
                        {5.5, false, 5.5}};
    const SsPOINT base{1, 2, 3};
    for (const Row& r : rows) {
        Surface s(bsp_sfgen_cylinder(base, {0, 0, 2}, {3, 0, 0}, 2, 5, r.phi));
        ASSERT_TRUE(s) << r.phi;
        EXPECT_EQ(s->type, 2);
        EXPECT_EQ(s->uclosed, r.full ? 1 : 0) << r.phi;
        EXPECT_EQ(s->nu == 9, r.full || r.phi > 1.5 * kPi) << r.phi;
        const double u1 = s->uknot[s->nu];
        const SsPOINT first = at(s.get(), 0, 0), last = at(s.get(), u1, 0);
        EXPECT_LT(dist_ptpt(first, {3, 2, 3}), 1e-12);
        // The cut lies at the angle asked for, not at 2 phi / pi.
        const double angle = std::atan2(last.y - 2, last.x - 1);
        EXPECT_NEAR(std::fmod(angle + 2 * kPi, 2 * kPi), std::fmod(r.end, 2 * kPi), 1e-12) << r.phi;
    }
    EXPECT_EQ(Surface(bsp_sfgen_cylinder(base, {0, 0, 1}, {1, 0, 0}, 2, 5, kPi))->uknot[5], 2.0);
    // Two degrees off perpendicular is refused, half a degree is not and
    // still gives a ring across the axis.
    const double two = 2 * kPi / 180, half = 0.5 * kPi / 180;
    EXPECT_FALSE(
        Surface(bsp_sfgen_cylinder(base, {0, 0, 1}, {std::cos(two), 0, std::sin(two)}, 1, 1, kPi)));
    Surface tilted(
        bsp_sfgen_cylinder(base, {0, 0, 1}, {std::cos(half), 0, std::sin(half)}, 1, 1, 2 * kPi));
    ASSERT_TRUE(tilted);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(makevec(tilted->control[i]).z, 3.0, 1e-12);
    // Refused: angles out of range, zero or non-finite directions and sizes.
    EXPECT_FALSE(Surface(bsp_sfgen_cylinder(base, {0, 0, 1}, {1, 0, 0}, 1, 1, 7)));
    EXPECT_FALSE(Surface(bsp_sfgen_cylinder(base, {0, 0, 1}, {1, 0, 0}, 1, 1, -0.01)));
    EXPECT_FALSE(Surface(bsp_sfgen_cylinder(base, {0, 0, 0}, {1, 0, 0}, 1, 1, 1)));
    EXPECT_FALSE(Surface(bsp_sfgen_cylinder(base, {0, 0, 1}, {1, 0, 0}, NAN, 1, 1)));
    const SsPOINT zero{0, 0, 0}, nan{NAN, 0, 0}, q{1, 0, 0};
    EXPECT_FALSE(Surface(bsp_sfgen_sphere(&base, &zero, 1, &q)));
    EXPECT_FALSE(Surface(bsp_sfgen_sphere(&base, &q, 1, &nan)));
    EXPECT_FALSE(Surface(bsp_sfgen_torus(&base, &q, 2, 1, &base)));
    EXPECT_FALSE(Surface(bsp_sfgen_cone(&base, &zero, 1, 0, &q)));
}

TEST(Analytic, RingsTakeTheirPointAcrossTheAxis) {
    // A rim or equator point off the base plane still gives a ring about
    // the axis, of its distance across it.
    const SsPOINT c{0, 0, 0}, up{0, 0, 1}, off{2, 0, 0.7};
    Surface sphere(bsp_sfgen_sphere(&c, &up, 3, &off));
    EXPECT_LE(worstMiss(sphere.get(), [&](SsPOINT p) { return magvec(p) - 3; }), 1e-12 * 3);
    EXPECT_NEAR(at(sphere.get(), 0, 0.5).x, 3, 1e-12);
    Surface cone(bsp_sfgen_cone(&c, &up, 4, 0, &off));
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(makevec(cone->control[i]).z, 4, 1e-15);
    EXPECT_NEAR(at(cone.get(), 0.3, 0).x * at(cone.get(), 0.3, 0).x +
                    at(cone.get(), 0.3, 0).y * at(cone.get(), 0.3, 0).y,
                4, 1e-12);
}

TEST(Knots, ExchangeAndParameterMap) {
    std::mt19937_64 rng(7);
    Surface s = randomSurface(rng, 3, 2, true, Knots::Multiple, Knots::Clamped);
    s->uclosed = 1;
    Surface copy(bsp_sfcopy(s.get()));
    bsp_sfreverse(s.get());
    EXPECT_EQ(s->nu, copy->nv);
    EXPECT_EQ(s->ku, copy->kv);
    EXPECT_EQ(s->vclosed, 1);
    // The same point at exchanged parameters.
    const double u = 0.5 * (copy->uknot[copy->ku - 1] + copy->uknot[copy->nu]);
    const double v = 0.3 * copy->vknot[copy->kv - 1] + 0.7 * copy->vknot[copy->nv];
    EXPECT_LT(dist_ptpt(at(s.get(), v, u), at(copy.get(), u, v)), 1e-12);
    bsp_sfreverse(s.get());
    ASSERT_EQ(s->nu, copy->nu);
    for (int i = 0; i < s->nu * s->nv; ++i)
        EXPECT_EQ(makevec(s->control[i]).x, makevec(copy->control[i]).x);
    for (int i = 0; i < s->nu + s->ku; ++i)
        EXPECT_EQ(s->uknot[i], copy->uknot[i]);
    Surface m(bsp_sfnew(3, 2, 3, 2));
    const double K[5] = {0, 0, 2, 4, 4};
    std::copy(K, K + 5, m->uknot);
    std::copy(K, K + 5, m->vknot);
    bsp_sfreparameter(m.get(), 10, 20, -1, 1);
    const double U[5] = {10, 10, 15, 20, 20}, V[5] = {-1, -1, 0, 1, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(m->uknot[i], U[i]);
        EXPECT_DOUBLE_EQ(m->vknot[i], V[i]);
    }
}

TEST(Nearest, PointsOnSurfacesAndWrapping) {
    const SsPOINT c{0, 0, 0}, up{0, 0, 1}, q{1, 0, 0};
    Surface sphere(bsp_sfgen_sphere(&c, &up, 2, &q));
    Surface torus(bsp_sfgen_torus(&c, &up, 3, 1, &q));
    for (const SURFACE* s : {sphere.get(), torus.get()})
        for (double u : {0.1, 0.45, 0.8})
            for (double v : {0.2, 0.55, 0.9}) {
                const SsPOINT p = at(s, u, v);
                double pu = 0, pv = 0;
                ASSERT_EQ(bsp_sfpar_point(s, p, 1e-6, 1e-9, &pu, &pv, 0), 1) << u << " " << v;
                EXPECT_LT(dist_ptpt(at(s, pu, pv), p), 1e-9);
                // From a given start it settles too.
                pu = u + 0.02;
                pv = v - 0.02;
                EXPECT_EQ(bsp_sfpar_point(s, p, 1e-6, 1e-9, &pu, &pv, 1), 1);
                EXPECT_LT(dist_ptpt(at(s, pu, pv), p), 1e-9);
            }
    // A point off the surface is no point of it.
    double pu = 0, pv = 0;
    EXPECT_EQ(bsp_sfpar_point(sphere.get(), {0, 0, 5}, 1e-6, 1e-9, &pu, &pv, 0), 0);
    struct Wrap {
        double value, expect;
    };
    for (const Wrap& w :
         {Wrap{4.5, 0.5}, Wrap{-0.5, 3.5}, Wrap{4, 0}, Wrap{2, 2}, Wrap{8.25, 0.25}, Wrap{-4, 0}})
        EXPECT_DOUBLE_EQ(bsp_param_wrap(4, 0, w.value), w.expect) << w.value;
    // Huge values come back into the interval at once.
    const double big = bsp_param_wrap(0, 4, 1e300);
    EXPECT_TRUE(big >= 0 && big < 4);
    EXPECT_TRUE(std::isnan(bsp_param_wrap(0, 4, NAN)));
    EXPECT_EQ(bsp_param_wrap(1, 1, 5), 1);
    // A search that cannot run says so.
    SsPOINT foot;
    double d = 0;
    EXPECT_EQ(bsp_sfpt_mindistance(sphere.get(), {NAN, 0, 0}, 1e-6, 1e-9, &pu, &pv, &foot, &d), 0);
}

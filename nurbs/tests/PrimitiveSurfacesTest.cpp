// Cylinders, cones, spheres, tori, revolutions, extrusions and ruled
// surfaces: each lies on the figure it stands for. Also the exported
// derivative curves, power-basis segments, lengths and projections.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "curvanta/analytic_makers.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "curvanta/sampling.h"
#include "curvanta/surface_builders.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

using SurfacePtr = std::unique_ptr<VK_SURFACE, short (*)(VK_SURFACE*)>;
using CurvePtr = std::unique_ptr<VK_CURVE, short (*)(VK_CURVE*)>;

SurfacePtr owned(VK_SURFACE* sf) {
    return SurfacePtr(sf, bsp_sfdel);
}
CurvePtr owned(VK_CURVE* cv) {
    return CurvePtr(cv, bsp_cvdel);
}

VK_POINT unit(VK_POINT a) {
    return mulvec(1.0 / magvec(a), a);
}

// The largest |f| over a 41 x 41 grid of the surface's parameters.
double worstOver(const VK_SURFACE* sf, const std::function<double(const VK_POINT&)>& f) {
    double u0, u1, v0, v1;
    VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
    double worst = 0.0;
    for (int i = 0; i <= 40; ++i) {
        for (int j = 0; j <= 40; ++j) {
            const double u = i == 40 ? u1 : u0 + (u1 - u0) * i / 40;
            const double v = j == 40 ? v1 : v0 + (v1 - v0) * j / 40;
            worst = std::max(worst, std::fabs(f(pointAt(sf, u, v))));
        }
    }
    return worst;
}

// Coordinates of P in the frame (O; X, Y, Z).
VK_POINT local(const VK_POINT& P, const VK_POINT& O, const VK_POINT& X, const VK_POINT& Y,
               const VK_POINT& Z) {
    const VK_POINT D = subvec(P, O);
    return {dot(D, X), dot(D, Y), dot(D, Z)};
}

TEST(PrimitiveSurfaces, CylindersSpheresAndToriAreExact) {
    // A placement whose reference direction leans along the axis: only its
    // part normal to the axis counts.
    const VK_POINT Z = unit({1, 1, 1});
    const VK_POINT X = unit(cross(Z, {0, 0, 1}));
    const VK_POINT Y = cross(Z, X);
    const VK_AXIS2PLACE place = {{1, 2, -3}, mulvec(2, Z), addvec(mulvec(3, X), mulvec(0.5, Z))};
    const VK_POINT O = place.location;

    const SurfacePtr cyl = owned(bsp_sfgen_cylinder(&place, 2.5, 4.0, 360));
    ASSERT_NE(cyl, nullptr);
    EXPECT_EQ(cyl->net->lastRow, 8);
    EXPECT_EQ(cyl->net->lastCol, 1);
    EXPECT_EQ(cyl->degreeU, 2);
    EXPECT_EQ(cyl->degreeV, 1);
    EXPECT_LE(worstOver(cyl.get(),
                        [&](const VK_POINT& P) {
                            const VK_POINT L = local(P, O, X, Y, Z);
                            return std::max(std::hypot(L.x, L.y) - 2.5, std::max(-L.z, L.z - 4.0)) /
                                   4.0;
                        }),
              1e-12);
    expectNear(pointAt(cyl.get(), 0, 1), addvec(O, addvec(mulvec(2.5, X), mulvec(4, Z))), 1e-14);
    expectNear(pointAt(cyl.get(), 0.25, 0), addvec(O, mulvec(2.5, Y)), 1e-14);
    const SurfacePtr quarter = owned(bsp_sfgen_cylinder(&place, 1, 1, 90));
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(quarter->net->lastRow, 2);
    const double U3[6] = {0, 0, 0, 1, 1, 1};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(quarter->knotsU->data[k], U3[k]);
    }
    const VK_AXIS2PLACE along = {{0, 0, 0}, {0, 0, 1}, {0, 0, 5}};
    EXPECT_EQ(bsp_sfgen_cylinder(&along, 1, 1, 90), nullptr);

    const SurfacePtr sphere = owned(bsp_sfgen_sphere(&place, 1.5));
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->net->lastRow, 8);
    EXPECT_EQ(sphere->net->lastCol, 4);
    EXPECT_LE(
        worstOver(sphere.get(), [&](const VK_POINT& P) { return (dist_ptpt(P, O) - 1.5) / 1.5; }),
        1e-12);
    // The poles lie on the placement's axis.
    expectNear(pointAt(sphere.get(), 0.3, 0), addvec(O, mulvec(1.5, Z)), 1e-14);
    expectNear(pointAt(sphere.get(), 0.7, 1), subvec(O, mulvec(1.5, Z)), 1e-14);
    const VK_AXIS2PLACE flat = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    const SurfacePtr world = owned(bsp_sfgen_sphere(&flat, 1.0));
    ASSERT_NE(world, nullptr);
    expectNear(pointAt(world.get(), 0.5, 0), {0, 0, 1}, 1e-15);

    const SurfacePtr torus = owned(bsp_sfgen_torus(&place, 3.0, 0.75));
    ASSERT_NE(torus, nullptr);
    EXPECT_EQ(torus->net->lastRow, 8);
    EXPECT_EQ(torus->net->lastCol, 8);
    EXPECT_LE(worstOver(torus.get(),
                        [&](const VK_POINT& P) {
                            const VK_POINT L = local(P, O, X, Y, Z);
                            return (std::hypot(std::hypot(L.x, L.y) - 3.0, L.z) - 0.75) / 3.75;
                        }),
              1e-12);
    expectNear(pointAt(torus.get(), 0, 0), addvec(O, mulvec(3.75, X)), 1e-14);
    EXPECT_EQ(bsp_sfgen_torus(&along, 3.0, 0.75), nullptr);
    EXPECT_EQ(bsp_sfgen_torus(&place, 3.0, 0.0), nullptr);
}

TEST(PrimitiveSurfaces, BuildersFollowTheirArguments) {
    Pool pool;
    // A cone: the base radius 0 makes the base an apex with the weights of
    // the top circle.
    VK_SURFACE* cone = AllocSfStruct(pool);
    ASSERT_EQ(
        VK_NURB_MakeCylinderSf({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 5, 0, 360, 2, 2, 1, cone, pool),
        0);
    for (int i = 0; i <= 8; ++i) {
        const VK_CPOINT& P = cone->net->rows[i][0];
        EXPECT_NEAR(P.w, i % 2 ? std::sqrt(0.5) : 1.0, 1e-15);
        EXPECT_EQ(P.x, 0.0);
        EXPECT_EQ(P.z, 0.0);
    }
    EXPECT_LE(worstOver(cone, [](const VK_POINT& P) { return std::hypot(P.x, P.y) - 2.5 * P.z; }),
              1e-12);
    VK_SURFACE* laid = AllocSfStruct(pool);
    ASSERT_EQ(
        VK_NURB_MakeCylinderSf({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, 0, 180, 3, 2, 2, laid, pool),
        0);
    EXPECT_EQ(laid->net->lastRow, 1);
    EXPECT_EQ(laid->net->lastCol, 4);
    EXPECT_EQ(VK_NURB_MakeCylinderSf({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 1e-8, 0, 90, 1, 2, 1, laid,
                                     pool),
              1);
    EXPECT_EQ(
        VK_NURB_MakeCylinderSf({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 1, 1, 0, 90, 1, 2, 1, laid, pool),
        1);
    EXPECT_EQ(
        VK_NURB_MakeCylinderSf({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, 0, 90, 1, 2, 3, laid, pool),
        1);

    VK_SURFACE* sphere = AllocSfStruct(pool);
    EXPECT_EQ(VK_NURB_MakeSphereSf({0, 0, 0}, 1, 0, 181, 360, 2, 2, sphere, pool), 1);
    EXPECT_EQ(VK_NURB_MakeSphereSf({0, 0, 0}, 1, 90, 90, 360, 2, 2, sphere, pool), 1);
    ASSERT_EQ(VK_NURB_MakeSphereSf({0, 0, 0}, 1, 0, 180, 360, 2, 2, sphere, pool), 0);
    EXPECT_EQ(sphere->net->lastCol, 4);
    // A zone with quintic circles.
    ASSERT_EQ(VK_NURB_MakeSphereSf({1, 1, 1}, 2, 30, 120, 200, 2, 5, sphere, pool), 0);
    EXPECT_EQ(sphere->degreeU, 5);
    EXPECT_LE(worstOver(sphere,
                        [](const VK_POINT& P) {
                            return dist_ptpt(P, {1, 1, 1}) - 2;
                        }),
              1e-12);

    VK_SURFACE* torus = AllocSfStruct(pool);
    EXPECT_EQ(
        VK_NURB_MakeTorusSf({0, 0, 0}, {0, 0, 1}, {0, 0, 5}, 1, 0, 360, 360, 2, 2, torus, pool), 1);
    ASSERT_EQ(
        VK_NURB_MakeTorusSf({0, 0, 0}, {0, 0, 1}, {0, 4, 0}, 1, 0, 180, 90, 4, 2, torus, pool), 0);
    EXPECT_EQ(torus->degreeV, 4);
}

TEST(PrimitiveSurfaces, RevolutionsAndExtrusions) {
    Pool pool;
    VK_CURVE* segment = makeCurve(1, {cpt(1, 0, 0), cpt(1, 0, 1)}, {0, 0, 1, 1}, pool);
    struct Case {
        double angle;
        int lastRow;
    };
    for (const Case& c : {Case{360, 8}, Case{45, 2}, Case{400, 8}, Case{200, 6}}) {
        const SurfacePtr sf = owned(bsp_makeRevolutionSurf(segment, {0, 0, 0}, {0, 0, 3}, c.angle));
        ASSERT_NE(sf, nullptr);
        EXPECT_EQ(sf->net->lastRow, c.lastRow);
        EXPECT_EQ(sf->net->lastCol, 1);
        EXPECT_LE(worstOver(sf.get(), [](const VK_POINT& P) { return std::hypot(P.x, P.y) - 1; }),
                  1e-12);
        const double a = std::min(c.angle, 360.0) * M_PI / 180;
        expectNear(pointAt(sf.get(), 1, 1), {std::cos(a), std::sin(a), 1}, 1e-14);
    }
    // A profile that touches the axis: its apex on every row, weighted like
    // the arcs.
    VK_CURVE* apex = makeCurve(1, {cpt(0, 0, 2), cpt(1, 0, 0)}, {0, 0, 1, 1}, pool);
    const SurfacePtr cone = owned(bsp_makeRevolutionSurf(apex, {0, 0, 0}, {0, 0, 1}, 360));
    ASSERT_NE(cone, nullptr);
    for (int j = 0; j <= 8; ++j) {
        const VK_CPOINT& P = cone->net->rows[j][0];
        EXPECT_NEAR(P.w, j % 2 ? std::sqrt(0.5) : 1.0, 1e-15);
        EXPECT_NEAR(P.z / P.w, 2.0, 1e-15);
    }
    VK_CURVE* onAxis = makeCurve(1, {cpt(0, 0, 0), cpt(0, 0, 1)}, {0, 0, 1, 1}, pool);
    EXPECT_EQ(bsp_makeRevolutionSurf(onAxis, {0, 0, 0}, {0, 0, 1}, 360), nullptr);
    EXPECT_EQ(bsp_makeRevolutionSurf(segment, {0, 0, 0}, {0, 0, 0}, 360), nullptr);
    EXPECT_EQ(bsp_makeRevolutionSurf(segment, {0, 0, 0}, {0, 0, 1}, 0), nullptr);
    // A rational 2D profile is revolved as it is, and stays as it was.
    VK_CURVE* flat = makeCurve(2, {wpt(2, 0, 0, 1), wpt(3, 1, 0, 0.5), wpt(2, 2, 0, 1)},
                               {0, 0, 0, 1, 1, 1}, pool);
    for (int i = 0; i < 3; ++i) {
        flat->cpts->data[i].z = VK_NO_Z;
    }
    const SurfacePtr bowl = owned(bsp_makeRevolutionSurf(flat, {0, 0, 0}, {0, 1, 0}, 90));
    ASSERT_NE(bowl, nullptr);
    EXPECT_EQ(flat->cpts->data[1].z, VK_NO_Z);
    EXPECT_EQ(flat->cpts->data[1].w, 0.5);
    for (double t : {0.0, 0.3, 0.8}) {
        const VK_POINT P = pointAt(flat, t);
        const VK_POINT Q = pointAt(bowl.get(), 0.5, t);
        EXPECT_NEAR(std::hypot(Q.x, Q.z), P.x, 1e-14);
        EXPECT_NEAR(Q.y, P.y, 1e-14);
    }

    // By radians, the revolution in v with the angle as its parameter.
    VK_SURFACE* rev = nullptr;
    ASSERT_EQ(MakeRevolvSf({0, 0, 0}, {0, 0, 2}, segment, M_PI / 2, M_PI, &rev), 0);
    EXPECT_EQ(rev->knotsV->data[0], M_PI / 2);
    EXPECT_EQ(rev->knotsV->data[rev->knotsV->last], M_PI);
    expectNear(pointAt(rev, 0, M_PI / 2), {0, 1, 0}, 1e-14);
    expectNear(pointAt(rev, 1, 3 * M_PI / 4), {-std::sqrt(0.5), std::sqrt(0.5), 1}, 1e-14);
    bsp_sfdel(rev);
    ASSERT_EQ(MakeRevolvSf({0, 0, 0}, {0, 0, 2}, segment, 0, 2 * M_PI, &rev), 0);
    EXPECT_DOUBLE_EQ(rev->knotsV->data[rev->knotsV->last], 2 * M_PI);
    bsp_sfdel(rev);
    EXPECT_EQ(MakeRevolvSf({0, 0, 0}, {0, 0, 2}, segment, 1, 1, &rev), 1);
    bsp_sfdel(rev);

    // A 2D line extruded by 5 along (0, 0, 2); the line keeps no z.
    VK_CURVE* line = makeCurve(1, {cpt2d(0, 0), cpt2d(3, 1)}, {0, 0, 1, 1}, pool);
    VK_SURFACE* ext = nullptr;
    ASSERT_EQ(MakeExtrudSf(line, {0, 0, 2}, 5, &ext), 0);
    EXPECT_EQ(line->cpts->data[0].z, VK_NO_Z);
    expectNear(pointAt(ext, 0, 0), {0, 0, 0}, 0.0);
    expectNear(pointAt(ext, 1, 1), {3, 1, 5}, 1e-15);
    EXPECT_EQ(ext->net->rows[0][1].w, VK_NO_WEIGHT);
    bsp_sfdel(ext);
    VK_CURVE* arc = makeCurve(2, {wpt(1, 0, 0, 1), wpt(1, 1, 0, std::sqrt(0.5)), wpt(0, 1, 0, 1)},
                              {0, 0, 0, 1, 1, 1}, pool);
    ASSERT_EQ(MakeExtrudSf(arc, {0, 0, 1}, 2, &ext), 0);
    EXPECT_LE(worstOver(ext, [](const VK_POINT& P) { return std::hypot(P.x, P.y) - 1; }), 1e-15);
    EXPECT_NEAR(ext->net->rows[1][1].w, std::sqrt(0.5), 1e-15);
    bsp_sfdel(ext);
    ASSERT_EQ(MakeExtrudSf(arc, {0, 0, 0}, 2, &ext), 1);
    bsp_sfdel(ext);
}

TEST(PrimitiveSurfaces, BilinearAndRuledSurfaces) {
    const SurfacePtr patch =
        owned(bsp_generate_bilinearsur({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}));
    ASSERT_NE(patch, nullptr);
    expectNear(pointAt(patch.get(), 1, 0), {2, 0, 0}, 0.0);
    expectNear(pointAt(patch.get(), 0.5, 0.5), {1, 0.5, 0}, 1e-15);

    Pool pool;
    VK_CURVE* a = makeCurve(1, {cpt(0, 0, 0), cpt(3, 0, 0)}, {0, 0, 1, 1}, pool);
    VK_CURVE* b = makeCurve(3, {cpt2d(0, 2), cpt2d(1, 3), cpt2d(2, 1), cpt2d(3, 2)},
                            {0, 0, 0, 0, 1, 1, 1, 1}, pool);
    for (short mode : {0, 1}) {
        VK_SURFACE* sf = nullptr;
        ASSERT_EQ(MakeRuledSf(a, b, mode, &sf), 0);
        EXPECT_EQ(a->degree, 1); // the caller's curves stay as they were
        EXPECT_EQ(b->cpts->data[0].z, VK_NO_Z);
        const bool alongU = mode == 1;
        EXPECT_EQ(alongU ? sf->degreeU : sf->degreeV, 3);
        for (double t : {0.0, 0.4, 1.0}) {
            expectNear(alongU ? pointAt(sf, t, 0) : pointAt(sf, 0, t), pointAt(a, t), 1e-15);
            expectNear(alongU ? pointAt(sf, t, 1) : pointAt(sf, 1, t), pointAt(b, t), 1e-15);
        }
        bsp_sfdel(sf);
    }
    const SurfacePtr ruled = owned(MakeRuledSurf(a, b, 0));
    ASSERT_NE(ruled, nullptr);
    VK_CURVE* broken = makeCurve(1, {cpt(0, 0, 0), cpt(1, 0, 0)}, {0, 0, 1}, pool);
    EXPECT_EQ(MakeRuledSurf(a, broken, 0), nullptr);
}

TEST(PrimitiveSurfaces, DerivativesNormalsAndPowerSegments) {
    Pool pool;
    VK_CURVE* cubic = makeCurve(3, {cpt(0, 0, 0), cpt(1, 2, 0), cpt(3, 2, 1), cpt(4, 0, 0)},
                                {0, 0, 0, 0, 1, 1, 1, 1}, pool);
    const CurvePtr d = owned(Make1stDerivateCurve(cubic));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->degree, 2);
    expectNear(pointAt(d.get(), 0), {3, 6, 0}, 1e-15);
    expectNear(pointAt(d.get(), 1), {3, -6, -3}, 1e-15);
    const CurvePtr arc = owned(bsp_makearc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    const CurvePtr darc = owned(Make1stDerivateCurve(arc.get()));
    ASSERT_NE(darc, nullptr);
    EXPECT_EQ(darc->degree, 4);
    for (double t : {0.1, 0.7, 1.5}) {
        const double h = 1e-5;
        const VK_POINT fd =
            mulvec(0.5 / h, subvec(pointAt(arc.get(), t + h), pointAt(arc.get(), t - h)));
        expectNear(pointAt(darc.get(), t), fd, 1e-9);
    }
    VK_CURVE* broken = makeCurve(1, {cpt(0, 0, 0), cpt(1, 0, 0)}, {0, 0, 1}, pool);
    EXPECT_EQ(Make1stDerivateCurve(broken), nullptr);

    VK_SURFACE* octant = makeSphereOctant(2.0, pool);
    VK_POINT P, Du, Dv, N;
    ASSERT_EQ(bsp_sfPtNNorm(octant, 0.5, 0.5, &P, &Du, &Dv, &N), 0);
    EXPECT_NEAR(magvec(N), 1.0, 1e-15);
    EXPECT_NEAR(std::fabs(dot(N, unit(P))), 1.0, 1e-12);
    EXPECT_EQ(bsp_sfPtNNorm(octant, 0.0, 0.5, &P, &Du, &Dv, &N), 1); // the pole

    // x = 1 + t^2, y = t, z = 2 t^3 on [-1, 2].
    const double x[4] = {1, 0, 1, 0}, y[4] = {0, 1, 0, 0}, z[4] = {0, 0, 0, 2};
    const CurvePtr seg = owned(VK_NURB_Cvnpower2bsp(x, y, z, 3, -1, 2));
    ASSERT_NE(seg, nullptr);
    for (double t : {-1.0, 0.0, 0.7, 2.0}) {
        expectNear(pointAt(seg.get(), t), {1 + t * t, t, 2 * t * t * t}, 1e-13);
    }
    EXPECT_EQ(seg->cpts->data[0].w, VK_NO_WEIGHT);
    // Two segments of other degrees joining at 1, both polynomials in t: a
    // line, then the parabola y = (t - 1)^2.
    const double lx[2] = {0, 1}, ly[2] = {0, 0}, lz[2] = {0, 0};
    const double px[3] = {0, 1, 0}, py[3] = {1, -2, 1}, pz[3] = {0, 0, 0};
    const double* xs[2] = {lx, px};
    const double* ys[2] = {ly, py};
    const double* zs[2] = {lz, pz};
    const int degrees[2] = {1, 2};
    const double t0s[2] = {0, 1}, t1s[2] = {1, 3};
    const CurvePtr two = owned(VK_NURB_Cvnpower2bsp(xs, ys, zs, 2, degrees, t0s, t1s));
    ASSERT_NE(two, nullptr);
    expectNear(pointAt(two.get(), 0.5), {0.5, 0, 0}, 1e-14);
    expectNear(pointAt(two.get(), 2.0), {2, 1, 0}, 1e-14);
    expectNear(pointAt(two.get(), 3.0), {3, 4, 0}, 1e-13);
    const double bad[2] = {1, 0.5};
    EXPECT_EQ(VK_NURB_Cvnpower2bsp(xs, ys, zs, 2, degrees, t0s, bad), nullptr);

    VK_POWERFUNC* pf = bsp_pwcvnew(4);
    for (int i = 0; i < 4; ++i) {
        pf->coefs[i] = cpt(x[i], y[i], z[i]);
    }
    pf->t0 = -1;
    pf->t1 = 2;
    VK_CURVE* conv = nullptr;
    ASSERT_EQ(ConvertPowerToNurb(pf, &conv), 0);
    expectNear(pointAt(conv, 0.7), pointAt(seg.get(), 0.7), 1e-14);
    bsp_cvdel(conv);
    bsp_pwcvdel(pf);

    // One power patch: x = u, y = v, z = u v over [0, 2] x [1, 3].
    VK_SURFACE* powerPatch = AllocNurbSf(1, 1, 1, 1, 1, 1, pool);
    powerPatch->net->rows[0][0] = cpt(0, 0, 0);
    powerPatch->net->rows[1][0] = cpt(1, 0, 0);
    powerPatch->net->rows[0][1] = cpt(0, 1, 0);
    powerPatch->net->rows[1][1] = cpt(0, 0, 1);
    powerPatch->knotsU->data[0] = 0;
    powerPatch->knotsU->data[1] = 2;
    powerPatch->knotsV->data[0] = 1;
    powerPatch->knotsV->data[1] = 3;
    VK_SURFACE* row[1] = {powerPatch};
    VK_SURFACE** grid[1] = {row};
    const SurfacePtr bez = owned(VK_NURB_Sfnpower2bsp(grid, 1, 1));
    ASSERT_NE(bez, nullptr);
    expectNear(pointAt(bez.get(), 1.5, 2), {1.5, 2, 3}, 1e-14);
    EXPECT_EQ(VK_NURB_Sfnpower2bsp(grid, 0, 1), nullptr);
}

TEST(PrimitiveSurfaces, LengthsAndNearestPoints) {
    const CurvePtr circle = owned(bsp_makecircle({1, 1, 0}, {4, 1, 0}, {0, 0, 1}));
    EXPECT_NEAR(bsp_cvlength(circle.get(), 0, 1, 1e-9), 6 * M_PI, 1e-7);
    EXPECT_NEAR(bsp_cvlength(circle.get(), 0, 0.25, 1e-9), 1.5 * M_PI, 1e-7);
    EXPECT_EQ(bsp_cvlength(nullptr, 0, 1, 1e-9), 0.0);
    double t;
    VK_POINT foot;
    ASSERT_EQ(bsp_cvpt_uv_val(circle.get(), {1, 10, 0}, 1e-12, 1e-12, &t, &foot, nullptr, 0), 0);
    expectNear(foot, {1, 4, 0}, 1e-9);
    EXPECT_NEAR(t, 0.25, 1e-9);
    const double near = 7.0;
    ASSERT_EQ(bsp_cvpt_uv_val(circle.get(), {1, 10, 0}, 1e-12, 1e-12, &t, &foot, &near, 0), 0);
    const double tooNear = 5.0;
    EXPECT_EQ(bsp_cvpt_uv_val(circle.get(), {1, 10, 0}, 1e-12, 1e-12, &t, &foot, &tooNear, 0), 1);
}

} // namespace

// Terrain under contour curves and the contour curves of a surface.
#include <gtest/gtest.h>

#include <functional>

#include "Captured.h"
#include "Fixtures.h"
#include "Shapes.h"
#include "pncurves/contour.h"

using namespace pncurves;
using namespace pncurves_test;

namespace {

// Two rings, radius 20 at height 0 and radius 10 at height 10.
void rings(CurveList* c) {
    c->curves.push_back(bsp_makecircle({0, 0, 0}, {20, 0, 0}, {0, 0, 1}));
    c->curves.push_back(bsp_makecircle({0, 0, 10}, {10, 0, 10}, {0, 0, 1}));
}

} // namespace

TEST(ContourSurface, FollowsTheRingsAndSitsAtTheBaseOutside) {
    CurveList c;
    rings(&c);
    // The margin is a thousandth of the smallest extent (the height 10).
    const double base = -0.005;
    for (int method : {0, 1}) {
        Surface s(bsp_sfgen_contourlines_underzheight(2, c.curves.data(), method));
        ASSERT_TRUE(s) << method;
        for (double u : {s->uknot[s->ku - 1], s->uknot[s->nu]})
            for (double v : {s->vknot[s->kv - 1], s->vknot[s->nv]})
                EXPECT_NEAR(surfacePoint(s.get(), u, v).z, base, 1e-9) << method;
        // Where a section plane cuts a ring the surface passes through the
        // ring (between the sections it follows it only as far as they do).
        // A cut within the margin of a base corner is that corner.
        const double m = 0.01, step = (40 + m) / 40;
        double worst = 0;
        for (int i = 0; method < 2 && i <= 40; ++i) {
            const double x = -20 - m / 2 + i * step;
            for (const auto& [r, z] : {std::pair{20.0, 0.0}, std::pair{10.0, 10.0}})
                for (double sign : {-1.0, 1.0})
                    if (std::fabs(x) < r && std::sqrt(r * r - x * x) < 20 - m) {
                        const double y = sign * std::sqrt(r * r - x * x);
                        const SsPOINT p = method == 0 ? SsPOINT{x, y, z} : SsPOINT{y, x, z};
                        worst = std::max(worst, SurfaceGap(s.get(), p));
                    }
        }
        EXPECT_LT(worst, 1e-6 * 40) << method;
    }
}

TEST(ContourSurface, FlatContoursGiveAFlatSurface) {
    CurveList c;
    c.curves.push_back(bsp_makecircle({0, 0, 3}, {5, 0, 3}, {0, 0, 1}));
    c.curves.push_back(bsp_makecircle({1, 0, 3}, {3, 0, 3}, {0, 0, 1}));
    Surface s(bsp_sfgen_contourlines_underzheight(2, c.curves.data(), 0));
    ASSERT_TRUE(s);
    for (int i = 0; i < s->nu * s->nv; ++i)
        EXPECT_NEAR(contovec(s->control[i]).z, 3, 1e-9);
}

TEST(ContourSurface, RefusesBadMethodsAndCrowdedSections) {
    CurveList c;
    rings(&c);
    EXPECT_EQ(bsp_sfgen_contourlines_underzheight(2, c.curves.data(), 3), nullptr);
    EXPECT_EQ(bsp_sfgen_contourlines_underzheight(2, c.curves.data(), -1), nullptr);
    EXPECT_EQ(bsp_sfgen_contourlines_underzheight(0, c.curves.data(), 0), nullptr);
    // One contour that doubles back across x: planes across x cut it three
    // times, more than twice the curve count.
    CurveList z;
    z.curves.push_back(bspcv_cubic_interpol(
        4, std::vector<SsPOINT>{{0, 0, 2}, {8, 3, 2}, {0, 6, 2}, {8, 9, 2}}.data()));
    ASSERT_TRUE(z.curves[0]);
    SURFACE* s = nullptr;
    const std::string out =
        Captured([&] { s = bsp_sfgen_contourlines_underzheight(1, z.curves.data(), 0); });
    EXPECT_EQ(s, nullptr);
    bsp_sfdel(s);
    EXPECT_NE(out.find(" Error: total number of intersection points > 2 in "
                       "bsp_sfgen_contourlines \n"),
              std::string::npos)
        << out;
}

TEST(ContourSurface, SectionProfile) {
    // Two points: a line.
    const SsPOINT two[2] = {{0, 0, 0}, {0, 10, 0}};
    Curve line(bsp_cvgen_section_profile(2, two, 0.01, 1, 0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->n, 2);
    // A point up in the middle: the profile leaves the base near it, passes
    // through it and comes down again; a duplicate along the axis goes.
    const SsPOINT pts[4] = {{0, 0, 0}, {0, 10, 0}, {0, 5, 3}, {0, 5.001, 3.2}};
    Curve p(bsp_cvgen_section_profile(4, pts, 0.01, 1, 0));
    ASSERT_TRUE(p);
    EXPECT_LT(GapTo(p.get(), pts[2]), 1e-9);
    EXPECT_GT(GapTo(p.get(), pts[3]), 0.1);
    EXPECT_LT(GapTo(p.get(), {0, 5, 0}), 1e-9);
    EXPECT_LT(GapTo(p.get(), {0, 10, 0}), 1e-9);
    EXPECT_LT(GapTo(p.get(), {0, 4.5, 0}), 1e-9);
    // Points chained by distance along the axis, not by their order.
    const SsPOINT flat[5] = {{0, 0, 0}, {0, 10, 0}, {0, 7, 0}, {0, 3, 0}, {0, 5, 0}};
    Curve f(bsp_cvgen_section_profile(5, flat, 0.01, 1, 0));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->n, 7);
    for (int i = 1; i < f->n; ++i)
        EXPECT_GE(contovec(f->control[i]).y, contovec(f->control[i - 1]).y);
}

TEST(ContourLines, SphereCutAtTwentyOneLevels) {
    Surface s = makeSphere({0, 0, 0}, 1);
    int n = 0;
    CURVE** cs = nullptr;
    bsp_cvgen_contourlines_byzplane(s.get(), &n, &cs);
    ASSERT_EQ(n, 19);
    for (int k = 1; k <= 19; ++k) {
        CURVE* c = cs[k - 1];
        const double z = -1.001 + k * 0.1001;
        for (double t : params(c->knot[c->k - 1], c->knot[c->n], 16)) {
            const SsPOINT p = curvePoint(c, t);
            EXPECT_NEAR(p.z, z, 1e-9) << k;
            EXPECT_NEAR(std::hypot(p.x, p.y), std::sqrt(1 - z * z), 1e-3) << k;
        }
        bsp_cvdel(c);
    }
    std::free(cs);
    bsp_cvgen_contourlines_byzplane(nullptr, &n, &cs);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(cs, nullptr);
}

TEST(ContourSurface, NetworkOfProfilesAcrossBothDirections) {
    // Gentle slopes: the profiles across x and across y meet where they
    // cross (steep ones, as under the two rings, miss each other and the
    // network fails).
    CurveList c;
    for (const auto& [r, z] : {std::pair{20.0, 0.0}, std::pair{14.0, 1.0}, std::pair{8.0, 2.0}})
        c.curves.push_back(bsp_makecircle({0, 0, z}, {r, 0, z}, {0, 0, 1}));
    Surface s(bsp_sfgen_contourlines_underzheight(3, c.curves.data(), 2));
    ASSERT_TRUE(s);
    const double m = 0.002, step = (40 + m) / 10;
    EXPECT_NEAR(surfacePoint(s.get(), 0, 0).z, -m / 2, 1e-9);
    double worst = 0;
    for (int i = 0; i <= 10; ++i)
        for (const auto& [r, z] :
             {std::pair{20.0, 0.0}, std::pair{14.0, 1.0}, std::pair{8.0, 2.0}}) {
            const double x = -20 - m / 2 + i * step;
            if (std::fabs(x) >= r || std::sqrt(r * r - x * x) > 20 - m)
                continue;
            for (const SsPOINT& p : {SsPOINT{x, std::sqrt(r * r - x * x), z},
                                     SsPOINT{std::sqrt(r * r - x * x), x, z}}) {
                worst = std::max(worst, SurfaceGap(s.get(), p));
            }
        }
    // Each direction's profiles are interpolated on their own and miss the
    // other's where they cross by up to a few tenths here; the network runs
    // between them.
    EXPECT_LT(worst, 0.01 * 40);
}

TEST(ContourSurface, HostileInputEndsCleanly) {
    CurveList c;
    rings(&c);
    c.curves[1]->control[2].z = std::nan("");
    EXPECT_EQ(bsp_sfgen_contourlines_underzheight(2, c.curves.data(), 0), nullptr);
    EXPECT_EQ(bsp_sfgen_contourlines_underzheight(2, nullptr, 0), nullptr);
    const SsPOINT one[1] = {{0, 0, 0}};
    EXPECT_EQ(bsp_cvgen_section_profile(1, one, 0.1, 1, 0), nullptr);
    Surface s = makeSphere({0, 0, 0}, 1);
    s->control[3].w = 0;
    int n = 5;
    CURVE** cs = nullptr;
    bsp_cvgen_contourlines_byzplane(s.get(), &n, &cs);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(cs, nullptr);
}

// Sweeps: extrusions, paths that turn and paths that turn too little to
// count, joined sections and paths, and points off the path.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "Captured.h"
#include "Fixtures.h"

using namespace pncurves;
using namespace pncurves_test;

namespace {

// Checks bsp_sfgen_sweep by comparing surface points with positions worked out from the section
// and the path, where u runs along the path and v along the section. The abscissae function gives
// the u values for the rigid-motion test: entry i is the mean of the k - 1 knots after knot i, so
// k must be at least 2. Order 2 with knots 0 0 1 1 gives 0 and 1. The last test covers refused
// input, which must clear the output and print a message.
std::vector<double> abscissae(const double* U, int n, int k) {
    std::vector<double> g;
    for (int i = 0; i < n; ++i) {
        double s = 0;
        for (int j = i + 1; j <= i + k - 1; ++j)
            s += U[j];
        g.push_back(s / (k - 1));
    }
    return g;
}

} // namespace

TEST(SweepSurface, ExtrudedCircleIsACylinder) {
    // The circle passes through (1, 0, 0), which is also the start of the path and the point
    // handed to the sweep.
    Curve circle(bsp_makecircle(getvec(0, 0, 0), getvec(1, 0, 0), getvec(0, 0, 1)));
    Curve path(bsp_makeline(getvec(1, 0, 0), getvec(1, 0, 5)));
    CURVE* s[] = {circle.get()};
    CURVE* r[] = {path.get()};
    SURFACE* out = nullptr;
    ASSERT_EQ(bsp_sfgen_sweep(1, s, 1, r, getvec(1, 0, 0), &out), 1);
    Surface sf(out);
    // The path line gives two control points in u, and the section passes its own count on to v.
    EXPECT_EQ(sf->nu, 2);
    EXPECT_EQ(sf->nv, circle->n);
    // The valid range of a curve runs from knot[k - 1] to knot[n].
    const double a = circle->knot[circle->k - 1], b = circle->knot[circle->n];
    double gap = 0;
    for (double u : params(0, 1, 10))
        for (double v : params(a, b, 40)) {
            // On a straight path the section is only lifted: at u = 0.4 the point of the circle at
            // v must appear at z = 2.
            SsPOINT want = curvePoint(circle.get(), v);
            want.z = 5 * u;
            gap = std::max(gap, distance(surfacePoint(sf.get(), u, v), want));
        }
    EXPECT_LE(gap, 1e-9);
}

// Along a turning path the section moves rigidly: at each abscissa of the
// path every section point keeps its distance from the path point, and a
// path that turns by less than a degree a step only carries it along.
TEST(SweepSurface, SectionsMoveRigidlyAlongThePath) {
    struct Case {
        const char* name;
        std::function<Curve()> path;
        bool turns;
    };
    const Case cases[] = {
        {"quarter_arc",
         [] {
             return Curve(
                 bsp_makearc(getvec(0, 0, 0), getvec(5, 0, 0), getvec(0, 5, 0), getvec(0, 0, 1)));
         },
         true},
        {"cubic",
         [] {
             return CubicThrough({getvec(5, 0, 0), getvec(5, 2, 1), getvec(3, 5, 2),
                                  getvec(0, 6, 2), getvec(-2, 6, 4)});
         },
         true},
        {"gentle",
         [] {
             // Tangents turning by about half a degree between abscissae.
             return CubicThrough(
                 {getvec(5, 0, 0), getvec(5.01, 1, 0), getvec(5.03, 2, 0), getvec(5.06, 3, 0)});
         },
         false},
    };
    // A section in the plane across the path's start, starting on it.
    Curve section = CubicThrough(
        {getvec(5, 0, 0), getvec(6, 0, 1), getvec(7, 0, 0), getvec(8, 0, 0.5), getvec(9, 0, 0)});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Curve path = k.path();
        ASSERT_TRUE(path);
        const SsPOINT P = getvec(5, 0, 0);
        CURVE* s[] = {section.get()};
        CURVE* r[] = {path.get()};
        SURFACE* out = nullptr;
        ASSERT_EQ(bsp_sfgen_sweep(1, s, 1, r, P, &out), 1);
        Surface sf(out);
        ASSERT_TRUE(bsp_sfcheck(sf.get()));
        // The tolerance grows with the size of the surface.
        const double bar = 1e-6 * extent(sf.get());
        const double a = section->knot[section->k - 1], b = section->knot[section->n];
        // One point away from its carried position is enough to count as turned.
        bool turned = false;
        for (double u : abscissae(path->knot, path->n, path->k)) {
            const SsPOINT at = curvePoint(path.get(), u);
            for (double v : params(a, b, 20)) {
                const SsPOINT q = surfacePoint(sf.get(), u, v), c = curvePoint(section.get(), v);
                EXPECT_NEAR(distance(q, at), distance(c, P), bar);
                // Where the point would be if the section were moved without turning. At the end
                // of the quarter arc, (9, 0, 0) would be carried to (4, 5, 0), while turning with
                // the arc takes it to (0, 9, 0). Both are 4 from the path point (0, 5, 0), so the
                // distance check above cannot tell them apart.
                const SsPOINT carried = addvec(c, subvec(at, P));
                if (distance(q, carried) > bar)
                    turned = true;
            }
            // The section starts at P, so the edge v = a has to follow the path itself.
            EXPECT_LE(distance(surfacePoint(sf.get(), u, a), at), bar);
        }
        EXPECT_EQ(turned, k.turns);
    }
}

TEST(SweepSurface, JoinedPathsSweepLikeOnePath) {
    Curve circle(bsp_makecircle(getvec(0, 0, 0), getvec(1, 0, 0), getvec(0, 0, 1)));
    // The two lines meet at (1, 0, 2) and together cover the heights 0 to 5.
    Curve up(bsp_makeline(getvec(1, 0, 0), getvec(1, 0, 2)));
    Curve on(bsp_makeline(getvec(1, 0, 2), getvec(1, 0, 5)));
    CURVE* s[] = {circle.get()};
    CURVE* r[] = {up.get(), on.get()};
    SURFACE* out = nullptr;
    ASSERT_EQ(bsp_sfgen_sweep(1, s, 2, r, getvec(1, 0, 0), &out), 1);
    Surface sf(out);
    const double a = circle->knot[circle->k - 1], b = circle->knot[circle->n];
    // The end of the range is read from the knots, so nothing is assumed about how the joined path
    // is parametrised.
    const double u1 = sf->uknot[sf->nu];
    SsPOINT want = curvePoint(circle.get(), a + 0.3 * (b - a));
    want.z = 5;
    EXPECT_LE(distance(surfacePoint(sf.get(), u1, a + 0.3 * (b - a)), want), 1e-9);
}

TEST(SweepSurface, RefusedInputs) {
    Curve circle(bsp_makecircle(getvec(0, 0, 0), getvec(1, 0, 0), getvec(0, 0, 1)));
    Curve path(bsp_makeline(getvec(1, 0, 0), getvec(1, 0, 5)));
    // A copy, so that the path shared by the other cases stays valid.
    Curve nan(bsp_cvcopy(path.get()));
    nan->control[1].z = std::numeric_limits<double>::quiet_NaN();
    // Neither end of this line touches an end of the path, so the two cannot be joined.
    Curve apart(bsp_makeline(getvec(7, 0, 0), getvec(9, 0, 0)));
    CURVE* s[] = {circle.get()};
    CURVE* r[] = {path.get()};
    CURVE* rn[] = {nan.get()};
    CURVE* rNull[] = {nullptr};
    CURVE* rApart[] = {path.get(), apart.get()};
    struct Case {
        const char* name;
        int sc;
        CURVE* const* sv;
        int pc;
        CURVE* const* pv;
        SsPOINT p;
        // Text that must occur somewhere in the message captured during the call.
        const char* said;
    };
    const double q = std::numeric_limits<double>::quiet_NaN();
    // The first point, (2, 0, 2.5), is level with the middle of the path but one unit to its side.
    const Case cases[] = {
        {"off_the_path", 1, s, 1, r, getvec(2, 0, 2.5), "point does not lie on a path"},
        {"nan_point", 1, s, 1, r, getvec(q, 0, 0), "point does not lie on a path"},
        {"no_sections", 0, s, 1, r, getvec(1, 0, 0), "section"},
        {"no_paths", 1, s, 0, nullptr, getvec(1, 0, 0), "path"},
        {"nan_path", 1, s, 1, rn, getvec(1, 0, 0), "path"},
        {"null_path", 1, s, 1, rNull, getvec(1, 0, 0), "path"},
        {"paths_that_do_not_meet", 1, s, 2, rApart, getvec(1, 0, 0), "path"},
    };
    for (const Case& k : cases) {
        // A non-null marker that is never read through. Finding null afterwards shows that the
        // refused call cleared the output itself.
        SURFACE* out = reinterpret_cast<SURFACE*>(1);
        // -1 is neither success nor refusal, so a result that was never assigned shows up.
        short got = -1;
        const std::string said =
            Captured([&] { got = bsp_sfgen_sweep(k.sc, k.sv, k.pc, k.pv, k.p, &out); });
        EXPECT_EQ(got, 0) << k.name;
        EXPECT_EQ(out, nullptr) << k.name;
        EXPECT_NE(said.find(k.said), std::string::npos) << k.name << ": " << said;
    }
}

// Surface/surface intersection against Open CASCADE's GeomAPI_IntSS on
// pairs made to meet where a tracer across flat pieces meets its special
// cases: along a parameter line (on a patch border or inside a patch), on a
// surface's border or seam, in closed branches along a parameter line,
// through a point where two branches cross, where the sheets are tangent or
// nearly so, and in several branches at once. One bar for all, as in the
// other tables: the peer's number of branches, every point we trace on both
// surfaces and within the bar of the peer's curves, the peer's curves within
// the bar of ours, and each branch as long as the peer's.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>

#include "RandomSheets.h"
#include "SfsfPeer.h"
#include "Shapes.h"

using namespace pncurves_occt;

namespace {

// Lengths agree to this share of the pair's extent.
constexpr double kLengthBar = 1e-4;

struct Exact {
    std::string name;
    std::function<std::pair<Surface, Surface>()> make;
    // Open CASCADE ends a branch that runs along a surface's border short
    // of the corner where it leaves the surface (by 1e-5 of the extent):
    // the ends of our chains, on both surfaces, are not measured against
    // its curves.
    bool peerEndsShort = false;
};

// The points moved by f (weights kept).
Surface movedBy(Surface s, const std::function<SsPOINT(SsPOINT)>& f) {
    for (int i = 0; i < s->nu * s->nv; ++i) {
        const SsPOINT p = f(contovec(s->control[i]));
        s->control[i] = getcon(p.x, p.y, p.z, s->control[i].w);
    }
    return s;
}

// Both turned by the same random frame about (3, 3, 0): nothing lies along
// the axes any more, and the coincidences stay to the rounding.
std::pair<Surface, Surface> turned(std::pair<Surface, Surface> p, int seed) {
    std::mt19937_64 rng(77000 + seed);
    SsPOINT f[3];
    randomFrame(rng, f);
    auto turn = [&](SsPOINT q) {
        return along({3, 3, 0}, f[0], q.x - 3, f[1], q.y - 3, f[2], q.z);
    };
    return {movedBy(std::move(p.first), turn), movedBy(std::move(p.second), turn)};
}

// A bicubic of 7 by 7 points whose x depends on the column alone (0 to 6):
// the plane x = c holds the parameter line where x(u) = c, u = 0.5 for c = 3
// (a knot). y and z are jittered.
Surface columnSheet(int seed, double amplitude) {
    std::mt19937_64 rng(91000 + seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    Surface s(bsp_sfnew(7, 4, 7, 4));
    const double U[11] = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
    std::copy(U, U + 11, s->uknot);
    std::copy(U, U + 11, s->vknot);
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 7; ++i)
            s->control[j * 7 + i] = makecon({double(i), j + 0.2 * d(rng), amplitude * d(rng)});
    return s;
}

// The plane x = c across the sheets above, a little larger than they are.
Surface crossPlane(double c) {
    return makePlaneAt({c, -1, -3}, {0, 8, 0}, {0, 0, 6});
}

// A bicubic of 6 by 6 points over [0, 6]^2 mirrored in the plane x = 3.
Surface mirroredSheet() {
    std::mt19937_64 rng(5150);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    Surface s(bsp_sfnew(6, 4, 6, 4));
    const double U[10] = {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1};
    std::copy(U, U + 10, s->uknot);
    std::copy(U, U + 10, s->vknot);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 3; ++i) {
            const double x = 1.2 * i + 0.2 * d(rng), y = 1.2 * j + 0.2 * d(rng), z = 0.8 * d(rng);
            s->control[j * 6 + i] = makecon({x, y, z});
            s->control[j * 6 + 5 - i] = makecon({6 - x, y, z});
        }
    return s;
}

// z = x y over [-3, 3]^2 as a bicubic of 7 by 7 points (the product of the
// linear functions' control values at the Greville abscissae is exact):
// level 0 holds the two parameter lines through the middle.
Surface saddle() {
    Surface s(bsp_sfnew(7, 4, 7, 4));
    const double U[11] = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
    std::copy(U, U + 11, s->uknot);
    std::copy(U, U + 11, s->vknot);
    double g[7];
    for (int i = 0; i < 7; ++i)
        g[i] = -3 + 6 * (U[i + 1] + U[i + 2] + U[i + 3]) / 3;
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 7; ++i)
            s->control[j * 7 + i] = makecon({g[i], g[j], g[i] * g[j] / 3});
    return s;
}

// Linear in u through heights 1, 0, -1, 0, 1, 0, -1 at x = 0..6, cubic in
// v: the plane z = 0 holds the three parameter lines at its zero heights.
Surface zigzagSheet() {
    Surface s(bsp_sfnew(7, 2, 6, 4));
    const double U[9] = {0, 0, 1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 5.0 / 6, 1, 1};
    const double V[10] = {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1};
    std::copy(U, U + 9, s->uknot);
    std::copy(V, V + 10, s->vknot);
    const double h[7] = {1, 0, -1, 0, 1, 0, -1};
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 7; ++i)
            s->control[j * 7 + i] = makecon({double(i), 1.2 * j, h[i] * (1 + 0.1 * j)});
    return s;
}

std::vector<Exact> cases() {
    std::vector<Exact> c;
    for (int seed = 0; seed < 9; ++seed)
        c.push_back({"sheet_cut_along_its_parameter_line_" + std::to_string(seed), [seed] {
                         std::pair p{columnSheet(seed, 0.8), crossPlane(3)};
                         return seed == 0 ? std::move(p) : turned(std::move(p), seed);
                     }});
    c.push_back({"sheet_cut_along_a_line_inside_a_patch", [] {
                     return turned({columnSheet(20, 0.8), crossPlane(2)}, 20);
                 }});
    c.push_back({"sheet_cut_along_its_border",
                 [] {
                     return std::pair{columnSheet(21, 0.8), crossPlane(0)};
                 },
                 true});
    c.push_back({"sheet_cut_by_its_mirror_plane", [] {
                     return std::pair{mirroredSheet(), crossPlane(3)};
                 }});
    c.push_back({"sheet_cut_beside_its_mirror_plane", [] {
                     return std::pair{mirroredSheet(), crossPlane(3.0001)};
                 }});
    c.push_back({"mirrored_sheet_and_its_mirror_turned", [] {
                     return turned({mirroredSheet(), crossPlane(3)}, 22);
                 }});
    c.push_back({"cylinder_cut_through_its_axis_at_45_degrees", [] {
                     return std::pair{makeCylinder({0, 0, 0}, 1.5, -1, 4),
                                      makePlaneAt({-3, -3, -2}, {6, 6, 0}, {0, 0, 7})};
                 }});
    c.push_back({"cylinder_cut_through_its_axis_and_seam", [] {
                     return std::pair{makeCylinder({0, 0, 0}, 1.5, -1, 4),
                                      makePlaneAt({-3, 0, -2}, {6, 0, 0}, {0, 0, 7})};
                 }});
    c.push_back({"cylinder_cut_across_along_its_middle_circle", [] {
                     return std::pair{makeCylinder({0, 0, 0}, 1.5, -1, 4),
                                      makePlaneAt({-3, -3, 1.5}, {6, 0, 0}, {0, 6, 0})};
                 }});
    c.push_back({"sphere_cut_along_its_equator", [] {
                     return std::pair{makeSphere({0, 0, 0}, 2),
                                      makePlaneAt({-3, -3, 0}, {6, 0, 0}, {0, 6, 0})};
                 }});
    c.push_back({"sphere_cut_through_its_poles", [] {
                     return std::pair{makeSphere({0, 0, 0}, 2),
                                      makePlaneAt({-3, 0, -3}, {6, 0, 0}, {0, 0, 6})};
                 }});
    c.push_back({"saddle_cut_at_its_level", [] {
                     return std::pair{saddle(), makePlaneAt({-4, -4, 0}, {8, 0, 0}, {0, 8, 0})};
                 }});
    c.push_back({"saddle_cut_at_its_level_turned", [] {
                     return turned({saddle(), makePlaneAt({-4, -4, 0}, {8, 0, 0}, {0, 8, 0})}, 23);
                 }});
    c.push_back(
        {"zigzag_cut_along_three_parameter_lines", [] {
             return std::pair{zigzagSheet(), makePlaneAt({-1, -1, 0}, {8, 0, 0}, {0, 8, 0})};
         }});
    c.push_back({"plane_just_into_a_sphere", [] {
                     return std::pair{makeSphere({0, 0, 0}, 2),
                                      makePlaneAt({-3, -3, -1.999}, {6, 0, 0}, {0, 6, 0})};
                 }});
    c.push_back({"plane_just_into_a_cylinder", [] {
                     return std::pair{makeCylinder({0, 0, 0}, 1, -2, 2),
                                      makePlaneAt({0.999, -3, -3}, {0, 6, 0}, {0, 0, 6})};
                 }});
    c.push_back({"sheets_crossing_at_a_small_angle", [] {
                     Surface a = makeWavy({0, 0, 0}, 0.6);
                     Surface b(bsp_sfcopy(a.get()));
                     b = movedBy(std::move(b), [](SsPOINT p) {
                         return addvec(p, {0, 0, 0.02 * (p.x + 0.3 * p.y - 4)});
                     });
                     return std::pair{std::move(a), std::move(b)};
                 }});
    return c;
}

void PrintTo(const Exact& e, std::ostream* os) {
    *os << e.name;
}

class OcctExactSurfaceSurface : public ::testing::TestWithParam<Exact> {};

} // namespace

TEST_P(OcctExactSurfaceSurface, GivesTheBranchesOpenCascadeGives) {
    auto [a, b] = GetParam().make();
    const Comparison c = compare(a.get(), b.get());
    const double size = pairExtent(a.get(), b.get());
    std::printf("%s: result %d, %zu curves (Open CASCADE %zu), ahead %.2e, back %.2e\n",
                GetParam().name.c_str(), c.mine.code, c.mine.chains.size(), c.peerBranches, c.ahead,
                c.back);
    EXPECT_EQ(c.mine.code, 1);
    EXPECT_EQ(c.mine.chains.size(), c.peerBranches);
    EXPECT_LT(c.onSurfaces, 1e-9);
    EXPECT_LE(GetParam().peerEndsShort ? c.aheadInner : c.ahead, kCurveBar);
    EXPECT_LE(c.back, kCurveBar);
    ASSERT_EQ(c.mineLengths.size(), c.peerLengths.size());
    for (size_t i = 0; i < c.mineLengths.size(); ++i)
        EXPECT_NEAR(c.mineLengths[i] / size, c.peerLengths[i] / size, kLengthBar) << "branch " << i;
}

INSTANTIATE_TEST_SUITE_P(Table, OcctExactSurfaceSurface, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// Surface/surface intersection beside Open CASCADE's GeomAPI_IntSS on 200
// random bicubic pairs of 6 by 6 points that cross transversally (a sheet
// and a second one stood up across it, both turned at random), one bar for
// all: the peer's number of branches, every point we trace within the bar
// of the peer's curves and the peer's curves within the bar of ours. Then
// pairs that meet in no ordinary curve (touching, coinciding, sharing a
// border, folded onto a point), each with the answer it is given.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>

#include "RandomSheets.h"
#include "SfsfPeer.h"
#include "Shapes.h"

using namespace pncurves_occt;

namespace {

constexpr int kRandomPairs = 200;

class OcctRandomSurfaceSurface : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(OcctRandomSurfaceSurface, GivesTheCurvesOpenCascadeGives) {
    auto [a, b] = randomSheetPair(GetParam());
    const Comparison c = compare(a.get(), b.get());
    std::printf("pair %03d: result %d, %zu curves (Open CASCADE %zu), ahead %.2e, back %.2e\n",
                GetParam(), c.mine.code, c.mine.chains.size(), c.peerBranches, c.ahead, c.back);
    EXPECT_EQ(c.mine.code, 1);
    EXPECT_EQ(c.mine.chains.size(), c.peerBranches);
    EXPECT_LT(c.onSurfaces, 1e-9);
    EXPECT_LE(c.ahead, kCurveBar);
    EXPECT_LE(c.back, kCurveBar);
}

INSTANTIATE_TEST_SUITE_P(Random, OcctRandomSurfaceSurface, ::testing::Range(0, kRandomPairs),
                         [](const auto& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "pair_%03d", info.param);
                             return std::string(name);
                         });

namespace {

struct Degenerate {
    std::string name;
    std::function<std::pair<Surface, Surface>()> make;
    short code;
    size_t curves;
    // Open CASCADE gives the same curves; where it does not, the rule:
    // surfaces touching in a point meet in no curve (the peer gives loops
    // of 1e-6 about it), surfaces touching along a line meet in that line
    // (the peer gives none).
    bool asPeer = true;
};

// The surface with every point moved by f (weights kept).
Surface moved(const SURFACE* s, const std::function<SsPOINT(SsPOINT)>& f) {
    Surface m(bsp_sfcopy(s));
    for (int i = 0; i < m->nu * m->nv; ++i) {
        const SsPOINT p = f(contovec(m->control[i]));
        m->control[i] = getcon(p.x, p.y, p.z, m->control[i].w);
    }
    return m;
}

std::vector<Degenerate> degenerates() {
    auto sheet = [] {
        std::mt19937_64 rng(7);
        return randomSheet(rng, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0.6);
    };
    std::vector<Degenerate> c;
    c.push_back({"one_surface_twice",
                 [&] {
                     Surface a = sheet();
                     Surface b(bsp_sfcopy(a.get()));
                     return std::pair{std::move(a), std::move(b)};
                 },
                 0, 0});
    c.push_back({"offset_by_a_thousandth",
                 [&] {
                     Surface a = sheet();
                     Surface b = moved(a.get(), [](SsPOINT p) { return addvec(p, {0, 0, 0.006}); });
                     return std::pair{std::move(a), std::move(b)};
                 },
                 0, 0});
    c.push_back({"planes_overlapping_in_one_plane",
                 [] {
                     return std::pair{makePlaneAt({0, 0, 0}, {4, 0, 0}, {0, 4, 0}),
                                      makePlaneAt({1, 1, 0}, {4, 1, 0}, {-1, 4, 0})};
                 },
                 2, 0});
    c.push_back({"planes_touching_at_a_corner",
                 [] {
                     return std::pair{makePlaneAt({0, 0, 0}, {4, 0, 0}, {0, 4, 0}),
                                      makePlaneAt({4, 4, 0}, {4, 0, 1}, {0, 4, 2})};
                 },
                 0, 0});
    c.push_back({"sphere_touching_sheet",
                 [&] {
                     // Its south pole on the sheet's middle, the sheet's
                     // normal through its centre.
                     Surface a = sheet();
                     SsPOINT D[20][20];
                     bsp_sfdif(a.get(), 0.5, 0.5, 1, 1, D);
                     const SsPOINT n = unitvec(cross(D[1][0], D[0][1]));
                     const double r = 0.25;
                     Surface b = makeSphere(addvec(D[0][0], mulvec(r, n)), r);
                     SsPOINT up = {0, 0, 1}, axis = unitvec(cross(up, n));
                     const double angle = std::acos(std::clamp(dot(up, n), -1.0, 1.0));
                     // The pole turned from -z onto -n.
                     b = moved(b.get(), [&](SsPOINT p) {
                         const SsPOINT c = addvec(D[0][0], mulvec(r, n)), d = subvec(p, c);
                         const SsPOINT k = cross(axis, d);
                         const SsPOINT t =
                             addvec(addvec(mulvec(std::cos(angle), d), mulvec(std::sin(angle), k)),
                                    mulvec(dot(axis, d) * (1 - std::cos(angle)), axis));
                         return addvec(c, t);
                     });
                     return std::pair{std::move(a), std::move(b)};
                 },
                 0, 0, false});
    c.push_back({"cylinder_along_a_plane",
                 [] {
                     return std::pair{makeCylinder({0, 0, 0}, 1, -2, 2),
                                      makePlaneAt({1, -3, -3}, {0, 6, 0}, {0, 0, 6})};
                 },
                 1, 1, false});
    c.push_back({"sheets_folded_along_their_border",
                 [&] {
                     Surface a = sheet();
                     // The same border row, the rest turned up about it.
                     Surface b(bsp_sfcopy(a.get()));
                     for (int j = 1; j < 6; ++j)
                         for (int i = 0; i < 6; ++i) {
                             const SsPOINT o = contovec(a->control[i]);
                             const SsPOINT d = subvec(contovec(a->control[j * 6 + i]), o);
                             b->control[j * 6 + i] = makecon(addvec(o, {d.x, -d.z, d.y}));
                         }
                     return std::pair{std::move(a), std::move(b)};
                 },
                 1, 1});
    c.push_back({"sheet_with_a_pole_across_a_sheet",
                 [&] {
                     Surface a = sheet();
                     // The first row drawn together into one point.
                     for (int i = 0; i < 6; ++i)
                         a->control[i] = makecon({3, -1, 0});
                     Surface b = moved(a.get(), [](SsPOINT p) {
                         return SsPOINT{p.x, 2.5 + 0.3 * p.z, p.y - 3};
                     });
                     return std::pair{sheet(), std::move(b)};
                 },
                 1, 1});
    c.push_back({"boxes_apart",
                 [&] {
                     Surface a = sheet();
                     Surface b = moved(a.get(), [](SsPOINT p) { return addvec(p, {0, 0, 5}); });
                     return std::pair{std::move(a), std::move(b)};
                 },
                 0, 0});
    return c;
}

void PrintTo(const Degenerate& d, std::ostream* os) {
    *os << d.name;
}

class OcctDegenerateSurfaceSurface : public ::testing::TestWithParam<Degenerate> {};

} // namespace

TEST_P(OcctDegenerateSurfaceSurface, GivesItsAnswer) {
    const Degenerate& d = GetParam();
    auto [a, b] = d.make();
    const Comparison c = compare(a.get(), b.get());
    std::printf("%s: result %d, %zu curves (Open CASCADE %zu), ahead %.2e, back %.2e\n",
                d.name.c_str(), c.mine.code, c.mine.chains.size(), c.peerBranches, c.ahead, c.back);
    EXPECT_EQ(c.mine.code, d.code);
    EXPECT_EQ(c.mine.chains.size(), d.curves);
    EXPECT_LT(c.onSurfaces, 1e-9);
    if (d.asPeer) {
        EXPECT_EQ(c.mine.chains.size(), c.peerBranches);
        EXPECT_LE(c.ahead, kCurveBar);
        EXPECT_LE(c.back, kCurveBar);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OcctDegenerateSurfaceSurface, ::testing::ValuesIn(degenerates()),
                         [](const auto& info) { return info.param.name; });

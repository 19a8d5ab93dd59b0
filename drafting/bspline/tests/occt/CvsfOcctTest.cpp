// Curve/surface intersection against Open CASCADE's GeomAPI_IntCS on a
// table of pairs (transversal, tangent, through a patch corner or edge,
// lines on planes, near misses) and on lines laid through the B-spline
// surfaces of real files. One bar for all: the same number of points, each
// within 1e-7 of the pair's extent of one of the peer's, and every record's
// parameters giving its point on both.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "CvsfPeer.h"
#include "Shapes.h"

using namespace pncurves_occt;

namespace {

struct PairCase {
    std::string name;
    std::function<std::pair<Curve, Surface>()> make;
};

Curve line(SsPOINT a, SsPOINT b) {
    return Curve(bsp_makeline(a, b));
}

// A line through the surface point at (u, v), tilted off the normal.
Curve lineThrough(const SURFACE* s, double u, double v, double half) {
    SsPOINT D[20][20];
    bsp_sfdif(s, u, v, 1, 1, D);
    SsPOINT dir = unitvec(addvec(unitvec(cross(D[1][0], D[0][1])), mulvec(0.3, unitvec(D[1][0]))));
    return line(subvec(D[0][0], mulvec(half, dir)), addvec(D[0][0], mulvec(half, dir)));
}

std::vector<PairCase> cases() {
    std::vector<PairCase> c;
    c.push_back({"cubic_across_wave", [] {
                     Curve a = CubicThrough({{-1, 0.5, -2}, {2, 3, 3}, {4, 1, -3}, {7, 5, 2}});
                     return std::pair{std::move(a), makeWavy()};
                 }});
    c.push_back(
        {"line_through_sphere", [] {
             return std::pair{line({-3, 0.4, 0.3}, {3, -0.2, 0.5}), makeSphere({0, 0, 0}, 2)};
         }});
    c.push_back({"line_tangent_to_sphere", [] {
                     return std::pair{line({-3, 2, 0.0}, {3, 2, 0.0}), makeSphere({0, 0, 0}, 2)};
                 }});
    c.push_back(
        {"cubic_tangent_to_plane", [] {
             // A cubic whose lowest point touches z = 0.
             Curve a = CubicThrough({{0, 0, 1}, {1, 0.5, -1.0 / 3}, {2, 1, -1.0 / 3}, {3, 1.5, 1}});
             return std::pair{std::move(a), makePlaneAt({-1, -1, 0}, {5, 0, 0}, {0, 5, 0})};
         }});
    c.push_back({"line_through_patch_corner", [] {
                     Surface s = makeWavy();
                     Curve l = lineThrough(s.get(), 1.0 / 3, 2.0 / 3, 2.0);
                     return std::pair{std::move(l), std::move(s)};
                 }});
    c.push_back({"line_through_patch_edge", [] {
                     Surface s = makeWavy();
                     Curve l = lineThrough(s.get(), 1.0 / 3, 0.45, 2.0);
                     return std::pair{std::move(l), std::move(s)};
                 }});
    c.push_back({"line_across_plane", [] {
                     return std::pair{line({1, 1, -2}, {2, 3, 4}),
                                      makePlaneAt({0, 0, 0}, {4, 0, 0}, {0, 5, 0})};
                 }});
    c.push_back(
        {"near_miss_of_sphere", [] {
             return std::pair{line({-3, 2.01, 0.0}, {3, 2.01, 0.0}), makeSphere({0, 0, 0}, 2)};
         }});
    c.push_back({"circle_across_cylinder", [] {
                     Curve a(bsp_makecircle({2, 0, 1}, {4.5, 0, 1}, {0.2, 1, 0.1}));
                     return std::pair{std::move(a), makeCylinder({0, 0, 0}, 1.5, -2, 3)};
                 }});
    c.push_back({"rational_far_from_origin", [] {
                     std::mt19937_64 rng(104);
                     Curve a = randomCurve(rng, 3, true, Knots::Multiple, 2);
                     translate_control(800, -600, 300, a->n, a->control);
                     const SsPOINT p = curvePoint(a.get(), 0.5 * (a->knot[3] + a->knot[a->n]));
                     Surface s = makeSphere(addvec(p, {0.4, -0.3, 0.2}), 0.7);
                     return std::pair{std::move(a), std::move(s)};
                 }});
    c.push_back({"cubic_over_many_patches", [] {
                     Curve a = CubicThrough(
                         {{0.2, 0.1, 0.3}, {2, 6, -0.4}, {4, -1, 0.5}, {5.8, 5.9, -0.2}});
                     return std::pair{std::move(a), makeWavy({0, 0, 0}, 0.8)};
                 }});
    return c;
}

class OcctCurveSurface : public ::testing::TestWithParam<PairCase> {};

} // namespace

TEST_P(OcctCurveSurface, AgreesWithOpenCascade) {
    auto [c, s] = GetParam().make();
    const std::string& name = GetParam().name;
    const std::vector<SsPOINT> peer = theirs(c.get(), s.get());
    agree(ours(c.get(), s.get(), name), peer, pairExtent(c.get(), s.get()), name);
}

INSTANTIATE_TEST_SUITE_P(Table, OcctCurveSurface, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// A line through a point of every B-spline surface of real files, across
// it: millimetre data far from the origin, many patches, rational nets.
TEST(OcctCurveSurface, LinesThroughRealSurfaces) {
    for (const char* path : {"iges/bearing.iges", "iges/hammer.iges", "step/linkrods.step"}) {
        RealGeometry g;
        ASSERT_TRUE(readGeometry(std::string(DV_DATA_DIR) + "/" + path, &g)) << path;
        int compared = 0;
        for (const Handle(Geom_BSplineSurface) & occ : g.surfaces) {
            Surface s = fromOcct(occ);
            const double u = s->uknot[s->ku - 1] + 0.43 * (s->uknot[s->nu] - s->uknot[s->ku - 1]);
            const double v = s->vknot[s->kv - 1] + 0.57 * (s->vknot[s->nv] - s->vknot[s->kv - 1]);
            SsPOINT D[20][20];
            bsp_sfdif(s.get(), u, v, 1, 1, D);
            if (!(magvec(cross(D[1][0], D[0][1])) > 0))
                continue;
            Curve l = lineThrough(s.get(), u, v, 0.3 * extent(s.get()));
            const std::string name = std::string(path) + " surface " + std::to_string(compared);
            agree(ours(l.get(), s.get(), name), theirs(l.get(), s.get()),
                  pairExtent(l.get(), s.get()), name);
            ++compared;
        }
        EXPECT_GE(compared, 3) << path;
    }
}

// Surface/surface intersection against Open CASCADE's GeomAPI_IntSS on a
// table of pairs: the same number of branches, every point we trace within
// 1e-5 of the pair's extent of one of the peer's curves, and the peer's
// curves within the same of ours (the B-spline curves the second form
// makes).
#include <gtest/gtest.h>

#include <functional>

#include "SfsfPeer.h"
#include "Shapes.h"

using namespace pncurves_occt;

namespace {

// Builds a table of named surface pairs and runs each through compare(), which traces the
// intersection on our side and on Open CASCADE's and returns the gaps as fractions of the pair's
// extent. A second test takes its surfaces from files, makes a crossing plane for each, and calls
// ours() and theirs() directly, so it checks branch counts and the distance from our points to the
// peer's curves, but not the reverse.
struct PairCase {
    std::string name;
    // Surfaces are built only when the test body calls this, so the table itself holds just names
    // and functions.
    std::function<std::pair<Surface, Surface>()> make;
};

std::vector<PairCase> cases() {
    std::vector<PairCase> c;
    c.push_back({"plane_plane", [] {
                     return std::pair{makePlaneAt({0, 0, 0}, {4, 0, 0}, {0, 4, 0}),
                                      makePlaneAt({1, -1, -2}, {0.5, 6, 0}, {0, 0, 4})};
                 }});
    // Over the cylinder the plane's height stays between about 1.25 and 1.55, inside -1 to 4, so
    // the cut is one closed loop that misses both rims.
    c.push_back({"plane_across_cylinder", [] {
                     return std::pair{makePlaneAt({-3, -3, 1}, {6, 0, 0.5}, {0, 6, 0.3}),
                                      makeCylinder({0, 0, 0}, 1.5, -1, 4)};
                 }});
    // The plane runs from x = 0.5 to 0.7, inside the radius of 1.5, and past both ends of the
    // cylinder: two separate open branches, near y = 1.4 and y = -1.4.
    c.push_back({"plane_along_cylinder", [] {
                     return std::pair{makePlaneAt({0.5, -3, -2}, {0, 6, 0}, {0.2, 0, 7}),
                                      makeCylinder({0, 0, 0}, 1.5, -1, 4)};
                 }});
    // The centres are about 1.61 apart, between the radii's difference 0.6 and sum 3.4, so the
    // spheres cross in one circle.
    c.push_back({"sphere_sphere", [] {
                     return std::pair{makeSphere({0, 0, 0}, 2), makeSphere({1.5, 0.5, 0.3}, 1.4)};
                 }});
    c.push_back({"two_bsplines_one_branch", [] {
                     Surface b = makeWavy({0, 0, 0}, 0.6);
                     // Stood up across the first.
                     for (int i = 0; i < b->nu * b->nv; ++i) {
                         const SsPOINT p = contovec(b->control[i]);
                         // The old y becomes the height and the old z the offset in y, sheared by
                         // 0.3 x.
                         b->control[i] = makecon({p.x, p.z + 0.3 * p.x + 3.1, p.y - 3.0});
                     }
                     return std::pair{makeWavy(), std::move(b)};
                 }});
    c.push_back(
        {"bspline_and_plane_several_branches", [] {
             return std::pair{makeWavy(), makePlaneAt({-1, -1, 0.15}, {9, 0, 0.1}, {0, 9, -0.05})};
         }});
    c.push_back({"sphere_touching_plane", [] {
                     return std::pair{makeSphere({0.3, 0.2, 2}, 2),
                                      makePlaneAt({-3, -3, 0}, {6, 0, 0}, {0, 6, 0})};
                 }});
    c.push_back({"sphere_touching_sphere", [] {
                     return std::pair{makeSphere({0, 0, 0}, 2), makeSphere({2.4, 1.8, 1.2}, 1)};
                 }});
    c.push_back({"more_than_ten_branches", [] {
                     return std::pair{makeCorrugated(24, 10, 4.0, 1.0),
                                      makePlaneAt({-1, -1, 0.3}, {12, 0, 0}, {0, 12, 0})};
                 }});
    return c;
}

class OcctSurfaceSurface : public ::testing::TestWithParam<PairCase> {};

} // namespace

TEST_P(OcctSurfaceSurface, AgreesWithOpenCascade) {
    auto [a, b] = GetParam().make();
    const std::string& name = GetParam().name;
    const Comparison c = compare(a.get(), b.get());
    // Peer arcs whose ends meet within 1e-7 of the extent count as one branch, so a circle given
    // in two arcs still counts once.
    EXPECT_EQ(c.mine.chains.size(), c.peerBranches) << name;
    EXPECT_NE(c.mine.code, BSP_XINT_FAILED) << name;
    // The parameters give the point on both surfaces.
    EXPECT_LT(c.onSurfaces, 1e-9) << name;
    EXPECT_LE(c.ahead, kCurveBar) << name;
    // Measured from 21 samples on each peer curve, so a stretch our curves leave out shows here,
    // while ahead would not notice it.
    EXPECT_LE(c.back, kCurveBar) << name;
}

INSTANTIATE_TEST_SUITE_P(Table, OcctSurfaceSurface, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// A plane through the middle of each of the first B-spline surfaces of real
// files, across it: millimetre data, many patches, rational nets.
TEST(OcctSurfaceSurface, PlanesThroughRealSurfaces) {
    for (const char* path : {"iges/bearing.iges", "iges/hammer.iges", "step/linkrods.step"}) {
        RealGeometry g;
        ASSERT_TRUE(readGeometry(std::string(DV_DATA_DIR) + "/" + path, &g)) << path;
        int compared = 0;
        for (const Handle(Geom_BSplineSurface) & occ : g.surfaces) {
            if (compared >= 12)
                break;
            Surface s = fromOcct(occ);
            // The valid range runs from knot k-1 to knot n: with order 4 and 6 control points,
            // knots 3 to 6.
            const double u = 0.5 * (s->uknot[s->ku - 1] + s->uknot[s->nu]);
            const double v = 0.5 * (s->vknot[s->kv - 1] + s->vknot[s->nv]);
            SsPOINT D[20][20];
            bsp_sfdif(s.get(), u, v, 1, 1, D);
            const SsPOINT n = unitvec(cross(D[1][0], D[0][1]));
            // Without a finite normal no plane can be built; the skipped surface does not use up
            // one of the twelve places.
            if (!std::isfinite(n.x))
                continue;
            // The plane holds the normal and leans off the u direction.
            const SsPOINT e1 = mulvec(1.5 * extent(s.get()), n);
            const SsPOINT e2 =
                mulvec(1.5 * extent(s.get()),
                       unitvec(addvec(unitvec(D[0][1]), mulvec(0.4, unitvec(D[1][0])))));
            // Stepping back half of each edge puts the surface's middle point at the plane's
            // centre.
            Surface plane =
                makePlaneAt(subvec(subvec(D[0][0], mulvec(0.5, e1)), mulvec(0.5, e2)), e1, e2);
            const std::string name = std::string(path) + " surface " + std::to_string(compared);
            const double size = pairExtent(s.get(), plane.get());
            const Ours mine = ours(s.get(), plane.get());
            const std::vector<Handle(Geom_Curve)> peer = theirs(s.get(), plane.get());
            EXPECT_EQ(mine.chains.size(), branches(peer, 1e-7 * size)) << name;
            for (const auto& chain : mine.chains)
                for (const XPOINT& p : chain)
                    EXPECT_LE(distanceTo(peer, p.p) / size, kCurveBar) << name;
            ++compared;
        }
        // Keeps the test from passing on a file where nearly every surface was skipped.
        EXPECT_GE(compared, 3) << path;
    }
}

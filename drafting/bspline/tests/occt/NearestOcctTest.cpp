// Nearest points on surfaces against Open CASCADE's GeomAPI_ProjectPointOnSurf:
// analytic, random and real surfaces, one bar for every foot.
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "PeerChecks.h"

using namespace pncurves_occt;

namespace {

// Points a little off the surface above a grid of its parameters: both
// searches must come down on the same foot.
double projectionGap(const SURFACE* s, Handle(Geom_BSplineSurface) twin, int* compared) {
    const double size = sizeOf(s);
    const double u0 = s->uknot[s->ku - 1], u1 = s->uknot[s->nu];
    const double v0 = s->vknot[s->kv - 1], v1 = s->vknot[s->nv];
    double worst = 0;
    for (double fu : {0.17, 0.5, 0.83})
        for (double fv : {0.23, 0.61, 0.89}) {
            const double u = u0 + fu * (u1 - u0), v = v0 + fv * (v1 - v0);
            SsPOINT D[20][20];
            bsp_sfdif(s, u, v, 1, 1, D);
            const SsPOINT n = cross(D[1][0], D[0][1]);
            if (!(magvec(n) > 0))
                continue;
            const SsPOINT p = addvec(D[0][0], mulvec(1e-3 * size, unitvec(n)));
            GeomAPI_ProjectPointOnSurf peer(gp_Pnt(p.x, p.y, p.z), twin);
            if (!peer.IsDone() || peer.NbPoints() == 0)
                continue;
            double pu = 0, pv = 0, dist = 0;
            SsPOINT foot;
            EXPECT_EQ(bsp_sfpt_mindistance(s, p, 1e-9, 1e-9, &pu, &pv, &foot, &dist), 1);
            const gp_Pnt q = peer.NearestPoint();
            // Open CASCADE searches the inside only: a foot we find nearer
            // on the boundary is no disagreement.
            if (dist < peer.LowerDistance() - 1e-9 * size)
                continue;
            worst = std::max(worst, gapTo(foot, q.XYZ()) / size);
            ++*compared;
        }
    return worst;
}

} // namespace

TEST(Projection, NearestPointsAgreeWithOpenCascade) {
    std::vector<Surface> table;
    const SsPOINT c{1, -2, 0.5}, axis{0.3, 0.2, 1}, q{4, -2, 0.5};
    table.emplace_back(bsp_sfgen_sphere(&c, &axis, 3, &q));
    table.emplace_back(bsp_sfgen_torus(&c, &axis, 5, 1.2, &q));
    table.emplace_back(bsp_sfgen_cylinder(c, axis, {1, 0, -0.3}, 2, 6, 4.0));
    table.emplace_back(bsp_sfgen_cone(&c, &axis, 5, 0, &q));
    std::mt19937_64 rng(105);
    for (int d = 1; d <= 4; ++d)
        table.push_back(
            randomSurface(rng, d, std::max(1, 4 - d), d % 2 == 0, Knots::Clamped, Knots::Multiple));
    for (const char* file : {"iges/bearing.iges", "step/linkrods.step"}) {
        RealGeometry g;
        ASSERT_TRUE(readGeometry(std::string(DV_DATA_DIR) + "/" + file, &g)) << file;
        for (size_t i = 0; i < g.surfaces.size(); i += 7)
            table.push_back(fromOcct(g.surfaces[i]));
    }
    double worst = 0;
    int compared = 0;
    for (const Surface& s : table) {
        ASSERT_TRUE(s);
        worst = std::max(worst, projectionGap(s.get(), toOcct(s.get()), &compared));
    }
    std::printf("%d feet compared, worst gap %.3g of the size\n", compared, worst);
    EXPECT_GE(compared, 100);
    EXPECT_LE(worst, 1e-9);
}

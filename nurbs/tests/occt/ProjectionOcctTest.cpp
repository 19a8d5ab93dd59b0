// Point projection and curve length of curvanta against Open CASCADE on the
// B-splines of real IGES files: the nearest point found is at least as near
// as Open CASCADE's, and the lengths agree.
#include <gtest/gtest.h>

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Curve.hxx>

#include <cmath>
#include <random>

#include "curvanta/conversion.h"
#include "curvanta/projection.h"
#include "IgesBsplines.h"
#include "occt/OcctRecords.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

double nearestByOcct(const Handle(Geom_BSplineCurve) & oc, const VK_POINT& P) {
    GeomAPI_ProjectPointOnCurve proj(gp_Pnt(P.x, P.y, P.z), oc);
    // No foot inside the range: the nearer end.
    double d = std::min(oc->StartPoint().Distance(gp_Pnt(P.x, P.y, P.z)),
                        oc->EndPoint().Distance(gp_Pnt(P.x, P.y, P.z)));
    if (proj.NbPoints() > 0) {
        d = std::min(d, proj.LowerDistance());
    }
    return d;
}

} // namespace

TEST(OcctComparison, ProjectionAndLengthOnIgesCurves) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const char* name : {"bearing.iges", "hammer.iges"}) {
        SCOPED_TRACE(name);
        Pool pool;
        const IgesBsplines file =
            readIgesBsplines(std::string(DV_DATA_DIR) + "/iges/" + name, pool);
        ASSERT_TRUE(file.read);
        int compared = 0;
        for (size_t c = 0; c < file.curves.size(); c += 5) {
            VK_CURVE* cv = file.curves[c];
            const double size = std::max(modelSize(cv), 1e-3);
            Handle(Geom_BSplineCurve) oc = toOcct(cv);
            const int p = cv->degree;
            const double a = cv->knots->data[p];
            const double b = cv->knots->data[cv->knots->last - p];
            for (double reach : {0.05, 0.5, 20.0}) {
                VK_POINT P;
                VK_NURB_CvPoint(cv, a + 0.5 * (1.0 + unit(rng)) * (b - a), 1, &P);
                P = addvec(P, mulvec(reach * size, {unit(rng), unit(rng), unit(rng)}));
                double u;
                VK_POINT foot;
                short found;
                VK_NURB_ProjectPtCvGlobal(cv, P, -1.0, 1e-9 * size, 1e-12, nullptr, &u, &foot,
                                          &found, nullptr);
                EXPECT_LE(dist(foot, P), nearestByOcct(oc, P) + 1e-7 * size)
                    << "curve " << c << " reach " << reach;
            }
            double len;
            ASSERT_EQ(VK_NURB_CvLength(cv, a, b, 1e-9, 2, &len), 0);
            GeomAdaptor_Curve adaptor(oc);
            const double ref = GCPnts_AbscissaPoint::Length(adaptor, a, b, 1e-10 * size);
            EXPECT_NEAR(len, ref, 1e-6 * ref) << "curve " << c;
            ++compared;
        }
        EXPECT_GT(compared, 10);
    }
}

TEST(OcctComparison, ProjectionOnIgesSurfaces) {
    std::mt19937 rng(78);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const char* name : {"bearing.iges", "hammer.iges"}) {
        SCOPED_TRACE(name);
        Pool pool;
        const IgesBsplines file =
            readIgesBsplines(std::string(DV_DATA_DIR) + "/iges/" + name, pool);
        ASSERT_TRUE(file.read);
        for (size_t s = 0; s < file.surfaces.size(); s += 3) {
            VK_SURFACE* sf = file.surfaces[s];
            const double size = std::max(modelSize(sf), 1e-3);
            const double u0 = sf->knotsU->data[sf->degreeU];
            const double u1 = sf->knotsU->data[sf->knotsU->last - sf->degreeU];
            const double v0 = sf->knotsV->data[sf->degreeV];
            const double v1 = sf->knotsV->data[sf->knotsV->last - sf->degreeV];
            const double u = u0 + (0.1 + 0.8 * unit(rng)) * (u1 - u0);
            const double v = v0 + (0.1 + 0.8 * unit(rng)) * (v1 - v0);
            VK_POINT row0[2], row1[1];
            VK_POINT* SKL[2] = {row0, row1};
            ASSERT_EQ(VK_NURB_SfDerivs(sf, u, v, 1, 1, 1, 1, 1, SKL), 0);
            VK_POINT N = normalize(cross(row1[0], row0[1]));
            const VK_POINT P = addvec(row0[0], mulvec(0.01 * size, N));
            // Newton from a start a little away from the foot.
            const double us = std::clamp(u + 0.02 * (u1 - u0), u0, u1);
            const double vs = std::clamp(v - 0.02 * (v1 - v0), v0, v1);
            double fu, fv;
            VK_POINT foot;
            VK_NURB_ProjectPtSf(sf, P, us, vs, 1e-10 * size, 1e-12, &fu, &fv, &foot);
            Handle(Geom_BSplineSurface) oc = toOcct(sf);
            GeomAPI_ProjectPointOnSurf proj(gp_Pnt(P.x, P.y, P.z), oc);
            if (proj.NbPoints() > 0) {
                EXPECT_LE(dist(foot, P), proj.LowerDistance() + 1e-7 * size) << "surface " << s;
            }
        }
    }
}

// Point projection and curve length of curvanta against Open CASCADE on the
// B-splines of real IGES files: the nearest point found is at least as near
// as Open CASCADE's, and the lengths agree.
#include <gtest/gtest.h>

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Curve.hxx>

#include <algorithm>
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

// Thousands of seeded random curves of degrees 1 to 7, plain and rational,
// with corner knots (multiplicity up to the degree), and points near and far:
// the global projection finds a foot as near as Open CASCADE's nearest every
// time.
TEST(OcctComparison, GlobalCurveProjectionFindsTheNearestFoot) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), frac(0.0, 1.0);
    std::uniform_int_distribution<int> degree(1, 7), extra(1, 14);
    int misses = 0, cases = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        Pool pool;
        const int p = degree(rng);
        VK_CURVE* cv = randomCurve(rng, p, p + extra(rng), trial % 2 == 1, pool);
        const double size = std::max(modelSize(cv), 1e-3);
        Handle(Geom_BSplineCurve) oc = toOcct(cv);
        const double a = cv->knots->data[p], b = cv->knots->data[cv->knots->last - p];
        VK_POINT P;
        VK_NURB_CvPoint(cv, a + frac(rng) * (b - a), 1, &P);
        const double reach = std::pow(10.0, -2.0 + 2.5 * frac(rng));
        P = addvec(P, mulvec(reach * size, {unit(rng), unit(rng), unit(rng)}));
        double u;
        VK_POINT foot;
        short found;
        VK_NURB_ProjectPtCvGlobal(cv, P, -1.0, 1e-9 * size, 1e-12, nullptr, &u, &foot, &found,
                                  nullptr);
        const double ours = dist(foot, P), theirs = nearestByOcct(oc, P);
        ++cases;
        if (ours > theirs + 1e-7 * size) {
            ++misses;
            ADD_FAILURE() << "trial " << trial << " degree " << p << ": " << ours << " against "
                          << theirs;
        }
    }
    EXPECT_EQ(misses, 0) << "of " << cases;
}

namespace {

// Distances of the extrema Open CASCADE finds from P to the surface and to
// its four boundary curves, with the corners.
std::vector<double> occtExtrema(const Handle(Geom_BSplineSurface) & oc, const VK_POINT& P) {
    const gp_Pnt Q(P.x, P.y, P.z);
    std::vector<double> out;
    GeomAPI_ProjectPointOnSurf onSurface(Q, oc);
    for (int k = 1; k <= onSurface.NbPoints(); ++k) {
        out.push_back(onSurface.Distance(k));
    }
    double u0, u1, v0, v1;
    oc->Bounds(u0, u1, v0, v1);
    for (const Handle(Geom_Curve) & side :
         {oc->UIso(u0), oc->UIso(u1), oc->VIso(v0), oc->VIso(v1)}) {
        GeomAPI_ProjectPointOnCurve onSide(Q, side);
        for (int k = 1; k <= onSide.NbPoints(); ++k) {
            out.push_back(onSide.Distance(k));
        }
    }
    for (const double u : {u0, u1}) {
        for (const double v : {v0, v1}) {
            out.push_back(oc->Value(u, v).Distance(Q));
        }
    }
    return out;
}

} // namespace

// Seeded random surfaces, feet inside, on a side and at a corner of the
// parameter rectangle, the point set off the foot along the normal and, at
// the boundary, outwards across it: Newton from near the foot converges
// (status 0), to the foot or to another that Open CASCADE finds on the
// surface or its boundary.
TEST(OcctComparison, SurfaceNewtonProjectionConvergesOnBoundaryFeet) {
    std::mt19937 rng(520);
    std::uniform_real_distribution<double> frac(0.0, 1.0);
    std::uniform_int_distribution<int> degree(1, 4), extra(0, 4);
    int failures = 0, cases = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        Pool pool;
        const int p = degree(rng), q = degree(rng);
        VK_SURFACE* sf =
            randomSurface(rng, p, q, p + extra(rng), q + extra(rng), trial % 2 == 1, pool);
        const double size = std::max(modelSize(sf), 1e-3);
        double range[4];
        VK_Util_GetSfParamRange(sf, &range[0], &range[1], &range[2], &range[3]);
        // 0 inside, 1 on a side of u, 2 on a side of v, 3 at a corner.
        const int kind = trial % 4;
        auto pick = [&](int d, bool atEnd, int* side) {
            const double a = range[2 * d], b = range[2 * d + 1];
            *side = frac(rng) < 0.5 ? 0 : 1;
            return atEnd ? (*side ? b : a) : a + (0.15 + 0.7 * frac(rng)) * (b - a);
        };
        int su, sv;
        const double u = pick(0, kind == 1 || kind == 3, &su);
        const double v = pick(1, kind == 2 || kind == 3, &sv);
        VK_POINT row0[3], row1[2], row2[1];
        VK_POINT* SKL[3] = {row0, row1, row2};
        ASSERT_EQ(VK_NURB_SfDerivs(sf, u, v, 1, 1, 1, 2, 2, SKL), 0);
        const VK_POINT S = row0[0], Su = row1[0], Sv = row0[1];
        const VK_POINT N = normalize(cross(Su, Sv));
        VK_POINT P = addvec(S, mulvec(0.01 * size * frac(rng), N));
        // Outwards across a side: in the tangent plane, square to the side.
        if (kind == 1 || kind == 3) {
            VK_POINT T = normalize(cross(Sv, N));
            if ((dot(T, Su) > 0.0) != (su == 1)) {
                T = mulvec(-1.0, T);
            }
            P = addvec(P, mulvec(0.01 * size * frac(rng), T));
        }
        if (kind == 2 || kind == 3) {
            VK_POINT T = normalize(cross(N, Su));
            if ((dot(T, Sv) > 0.0) != (sv == 1)) {
                T = mulvec(-1.0, T);
            }
            P = addvec(P, mulvec(0.01 * size * frac(rng), T));
        }
        // Only a foot that is a minimum of the distance where it is free to
        // move is one Newton is to find.
        const VK_POINT r = subvec(S, P);
        const double J00 = dot(Su, Su) + dot(r, row2[0]), J01 = dot(Su, Sv) + dot(r, row1[1]),
                     J11 = dot(Sv, Sv) + dot(r, row0[2]);
        const bool minimum = kind == 0   ? J00 > 0.0 && J00 * J11 - J01 * J01 > 0.0
                             : kind == 1 ? J11 > 0.0
                             : kind == 2 ? J00 > 0.0
                                         : true;
        if (!minimum) {
            continue;
        }
        ++cases;
        const double us =
            std::clamp(u + 0.004 * (frac(rng) - 0.5) * (range[1] - range[0]), range[0], range[1]);
        const double vs =
            std::clamp(v + 0.004 * (frac(rng) - 0.5) * (range[3] - range[2]), range[2], range[3]);
        double fu, fv;
        VK_POINT foot;
        const short status =
            VK_NURB_ProjectPtSf(sf, P, us, vs, 1e-10 * size, 1e-12, &fu, &fv, &foot);
        const double ours = dist(foot, P);
        // The foot made, or another foot: one that Open CASCADE finds too
        // or (where it misses it) square to the surface in each parameter
        // that is free, with the gradient pointing out of the range in each
        // that is held at an end.
        const std::vector<double> extrema = occtExtrema(toOcct(sf), P);
        VK_POINT f0[2], f1[1];
        VK_POINT* F[2] = {f0, f1};
        VK_NURB_SfDerivs(sf, fu, fv, 1, 1, 1, 1, 1, F);
        const VK_POINT rf = subvec(f0[0], P);
        auto footIn = [&](double x, double a, double b, const VK_POINT& D) {
            const double grad = dot(D, rf);
            return std::fabs(grad) <= 1e-6 * ours * std::sqrt(dot(D, D)) ||
                   (x <= a && grad > 0.0) || (x >= b && grad < 0.0);
        };
        const bool isFoot =
            std::fabs(ours - dist(S, P)) <= 1e-9 * size ||
            (footIn(fu, range[0], range[1], f1[0]) && footIn(fv, range[2], range[3], f0[1])) ||
            std::any_of(extrema.begin(), extrema.end(),
                        [&](double d) { return std::fabs(d - ours) <= 1e-7 * size; });
        if (status != 0 || !isFoot) {
            ++failures;
            ADD_FAILURE() << "trial " << trial << " kind " << kind << " status " << status
                          << " distance " << ours << " from the foot made at " << dist(S, P);
        }
    }
    EXPECT_EQ(failures, 0) << "of " << cases;
    EXPECT_GT(cases, 2000);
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

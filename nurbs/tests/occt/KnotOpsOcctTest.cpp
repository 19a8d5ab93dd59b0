// The knot operations of curvanta against Open CASCADE's B-spline curves and
// surfaces on the same random inputs: knot insertion, degree elevation and
// splitting give the same knot vectors, control points and weights.
#include <gtest/gtest.h>

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <random>
#include <vector>

#include "curvanta/basis.h"
#include "curvanta/knot_ops.h"
#include "IgesBsplines.h"
#include "RandomNurbs.h"
#include "TestSupport.h"
#include "occt/OcctRecords.h"

using namespace curvanta_test;

namespace {

// Same degree, knot vector, Cartesian control points and weights (up to the
// common factor that leaves a rational curve unchanged).
void expectSame(const VK_CURVE* cv, const Handle(Geom_BSplineCurve) & oc, double tol) {
    ASSERT_EQ(cv->degree, oc->Degree());
    ASSERT_EQ(cv->cpts->last + 1, oc->NbPoles());
    const TColStd_Array1OfReal& K = oc->KnotSequence();
    ASSERT_EQ(cv->knots->last + 1, K.Length());
    for (int i = 0; i <= cv->knots->last; ++i) {
        EXPECT_NEAR(cv->knots->data[i], K(K.Lower() + i), 1e-12) << i;
    }
    const bool rational = VK_Util_IsRationalCv(cv);
    const double scale = rational ? oc->Weight(1) / cv->cpts->data[0].w : 1.0;
    for (int i = 0; i <= cv->cpts->last; ++i) {
        const gp_Pnt P = oc->Pole(i + 1);
        expectNear(toPt(cv->cpts->data[i]), {P.X(), P.Y(), P.Z()}, tol);
        if (rational) {
            EXPECT_NEAR(cv->cpts->data[i].w * scale, oc->Weight(i + 1), 1e-10);
        }
    }
}

void expectSame(const VK_SURFACE* sf, const Handle(Geom_BSplineSurface) & oc, double tol) {
    ASSERT_EQ(sf->degreeU, oc->UDegree());
    ASSERT_EQ(sf->degreeV, oc->VDegree());
    ASSERT_EQ(sf->net->lastRow + 1, oc->NbUPoles());
    ASSERT_EQ(sf->net->lastCol + 1, oc->NbVPoles());
    const TColStd_Array1OfReal& KU = oc->UKnotSequence();
    const TColStd_Array1OfReal& KV = oc->VKnotSequence();
    ASSERT_EQ(sf->knotsU->last + 1, KU.Length());
    ASSERT_EQ(sf->knotsV->last + 1, KV.Length());
    for (int i = 0; i <= sf->knotsU->last; ++i) {
        EXPECT_NEAR(sf->knotsU->data[i], KU(KU.Lower() + i), 1e-12);
    }
    for (int i = 0; i <= sf->knotsV->last; ++i) {
        EXPECT_NEAR(sf->knotsV->data[i], KV(KV.Lower() + i), 1e-12);
    }
    const bool rational = VK_Util_IsRationalSf(sf);
    const double scale = rational ? oc->Weight(1, 1) / sf->net->rows[0][0].w : 1.0;
    for (int i = 0; i <= sf->net->lastRow; ++i) {
        for (int j = 0; j <= sf->net->lastCol; ++j) {
            const gp_Pnt P = oc->Pole(i + 1, j + 1);
            expectNear(toPt(sf->net->rows[i][j]), {P.X(), P.Y(), P.Z()}, tol);
            if (rational) {
                EXPECT_NEAR(sf->net->rows[i][j].w * scale, oc->Weight(i + 1, j + 1), 1e-10);
            }
        }
    }
}

TEST(OcctComparison, CurveInsertionElevationAndSplitting) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int p = 1; p <= 7; ++p) {
        for (bool rational : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "degree " << p << (rational ? " rational" : ""));
            Pool pool;
            VK_CURVE* cv = randomCurve(rng, p, p + 5, rational, pool, -1.0, 2.0);
            const double tol = 1e-9 * modelSize(cv);
            const double a = cv->knots->data[p];
            const double b = cv->knots->data[cv->knots->last - p];

            // One new value, inserted up to the degree.
            const double u = a + (0.05 + 0.9 * unit(rng)) * (b - a);
            const int r = 1 + static_cast<int>(unit(rng) * p);
            std::vector<double> X(r, u);
            const VK_ARRAY1D<double> list = {r - 1, X.data()};
            VK_CURVE* ins = AllocCvStruct(pool);
            ASSERT_EQ(VK_NURB_RefineNurbCvWKnt(cv, &list, ins, pool, pool), 0);
            Handle(Geom_BSplineCurve) oc = toOcct(cv);
            oc->InsertKnot(u, r, 0.0, Standard_True);
            expectSame(ins, oc, tol);

            // Elevation.
            const int t = 1 + static_cast<int>(unit(rng) * 3);
            VK_CURVE* up = AllocCvStruct(pool);
            ASSERT_EQ(VK_NURB_ElevateDegNurbCv(cv, t, up, pool, pool), 0);
            oc = toOcct(cv);
            oc->IncreaseDegree(p + t);
            expectSame(up, oc, tol);

            // Splitting: both parts.
            const double s = a + (0.05 + 0.9 * unit(rng)) * (b - a);
            VK_CURVE* left = AllocCvStruct(pool);
            VK_CURVE* right = AllocCvStruct(pool);
            ASSERT_EQ(VK_NURB_SplitNurbCv(cv, s, left, right, pool), 0);
            Handle(Geom_BSplineCurve) ol = toOcct(cv);
            ol->Segment(a, s);
            expectSame(left, ol, tol);
            Handle(Geom_BSplineCurve) orr = toOcct(cv);
            orr->Segment(s, b);
            expectSame(right, orr, tol);

            // A segment.
            const double s1 = a + 0.3 * unit(rng) * (b - a);
            const double s2 = b - 0.3 * unit(rng) * (b - a);
            VK_CURVE* seg = AllocCvStruct(pool);
            ASSERT_EQ(VK_NURB_ExtractCvsegNurbCv(cv, s1, s2, seg, pool, pool), 0);
            Handle(Geom_BSplineCurve) os = toOcct(cv);
            os->Segment(s1, s2);
            expectSame(seg, os, tol);
        }
    }
}

TEST(OcctComparison, SurfaceInsertionElevationAndPatches) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int degrees[][2] = {{1, 2}, {2, 2}, {3, 1}, {3, 4}, {5, 2}, {7, 3}};
    for (const auto& deg : degrees) {
        for (bool rational : {false, true}) {
            const int p = deg[0];
            const int q = deg[1];
            SCOPED_TRACE(::testing::Message() << p << " x " << q << (rational ? " rational" : ""));
            Pool pool;
            VK_SURFACE* sf = randomSurface(rng, p, q, p + 3, q + 3, rational, pool);
            const double tol = 1e-9 * modelSize(sf);
            const double u0 = sf->knotsU->data[p], u1 = sf->knotsU->data[sf->knotsU->last - p];
            const double v0 = sf->knotsV->data[q], v1 = sf->knotsV->data[sf->knotsV->last - q];

            const double u = u0 + (0.05 + 0.9 * unit(rng)) * (u1 - u0);
            const double v = v0 + (0.05 + 0.9 * unit(rng)) * (v1 - v0);
            VK_SURFACE* ins = AllocSfStruct(pool);
            ASSERT_EQ(VK_NURB_InsertKntNurbSf(sf, u, p, 1, ins, pool, pool), 0);
            ASSERT_EQ(VK_NURB_InsertKntNurbSf(ins, v, 1, 2, ins, pool, pool), 0);
            Handle(Geom_BSplineSurface) oc = toOcct(sf);
            oc->InsertUKnot(u, p, 0.0, Standard_True);
            oc->InsertVKnot(v, 1, 0.0, Standard_True);
            expectSame(ins, oc, tol);

            VK_SURFACE* up = AllocSfStruct(pool);
            ASSERT_EQ(VK_NURB_ElevateDegNurbSf(sf, 2, 1, up, pool, pool), 0);
            ASSERT_EQ(VK_NURB_ElevateDegNurbSf(up, 1, 2, up, pool, pool), 0);
            oc = toOcct(sf);
            oc->IncreaseDegree(p + 2, q + 1);
            expectSame(up, oc, tol);

            const double ua = u0 + 0.4 * unit(rng) * (u1 - u0);
            const double ub = u1 - 0.4 * unit(rng) * (u1 - u0);
            const double va = v0 + 0.4 * unit(rng) * (v1 - v0);
            const double vb = v1 - 0.4 * unit(rng) * (v1 - v0);
            VK_SURFACE* patch = AllocSfStruct(pool);
            ASSERT_EQ(VK_NURB_ExtractSegNurbSf(sf, ua, ub, va, vb, patch, pool, pool), 0);
            oc = toOcct(sf);
            oc->Segment(ua, ub, va, vb);
            expectSame(patch, oc, tol);
        }
    }
}

// The same on the B-splines of real IGES files.
TEST(OcctComparison, RealIgesGeometry) {
    for (const char* name : {"bearing.iges", "hammer.iges"}) {
        SCOPED_TRACE(name);
        Pool pool;
        const IgesBsplines file =
            readIgesBsplines(std::string(DV_DATA_DIR) + "/iges/" + name, pool);
        ASSERT_TRUE(file.read);
        for (size_t c = 0; c < file.curves.size(); c += 7) {
            VK_CURVE* cv = file.curves[c];
            const int p = cv->degree;
            const double a = cv->knots->data[p];
            const double b = cv->knots->data[cv->knots->last - p];
            const double tol = 1e-9 * std::max(modelSize(cv), 1.0);
            const double u = a + 0.377 * (b - a);
            int span, mult;
            ASSERT_EQ(VK_NURB_FindSpanMult(cv->knots, p, u, 1, &span, &mult), 0);
            Handle(Geom_BSplineCurve) oc = toOcct(cv);
            if (mult < p) {
                std::vector<double> X(p - mult, u);
                const VK_ARRAY1D<double> list = {p - mult - 1, X.data()};
                VK_CURVE* ins = AllocCvStruct(pool);
                ASSERT_EQ(VK_NURB_RefineNurbCvWKnt(cv, &list, ins, pool, pool), 0);
                oc->InsertKnot(u, p, 0.0, Standard_False);
                expectSame(ins, oc, tol);
            }
            VK_CURVE* up = AllocCvStruct(pool);
            ASSERT_EQ(VK_NURB_ElevateDegNurbCv(cv, 2, up, pool, pool), 0);
            oc = toOcct(cv);
            oc->IncreaseDegree(p + 2);
            expectSame(up, oc, tol);
            VK_CURVE* seg = AllocCvStruct(pool);
            ASSERT_EQ(VK_NURB_ExtractCvsegNurbCv(cv, u, b - 0.2 * (b - a), seg, pool, pool), 0);
            oc = toOcct(cv);
            oc->Segment(u, b - 0.2 * (b - a));
            expectSame(seg, oc, tol);
        }
        for (VK_SURFACE* sf : file.surfaces) {
            const double tol = 1e-9 * std::max(modelSize(sf), 1.0);
            const double u0 = sf->knotsU->data[sf->degreeU];
            const double u1 = sf->knotsU->data[sf->knotsU->last - sf->degreeU];
            const double v0 = sf->knotsV->data[sf->degreeV];
            const double v1 = sf->knotsV->data[sf->knotsV->last - sf->degreeV];
            VK_SURFACE* up = AllocSfStruct(pool);
            ASSERT_EQ(VK_NURB_ElevateDegNurbSf(sf, 1, 1, up, pool, pool), 0);
            ASSERT_EQ(VK_NURB_ElevateDegNurbSf(up, 1, 2, up, pool, pool), 0);
            Handle(Geom_BSplineSurface) oc = toOcct(sf);
            oc->IncreaseDegree(sf->degreeU + 1, sf->degreeV + 1);
            expectSame(up, oc, tol);
            const double ua = u0 + 0.21 * (u1 - u0), ub = u0 + 0.83 * (u1 - u0);
            const double va = v0 + 0.13 * (v1 - v0), vb = v0 + 0.71 * (v1 - v0);
            VK_SURFACE* patch = AllocSfStruct(pool);
            ASSERT_EQ(VK_NURB_ExtractSegNurbSf(sf, ua, ub, va, vb, patch, pool, pool), 0);
            oc = toOcct(sf);
            oc->Segment(ua, ub, va, vb);
            expectSame(patch, oc, tol);
        }
    }
}

} // namespace

// The knot operations on the B-spline curves and surfaces of real IGES files
// (written by commercial CAD translators, degrees up to 11, rational
// surfaces): refinement, elevation, splitting, extraction and removal keep
// the geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dvtestkit/DataFiles.h"
#include "curvanta/knot_ops.h"
#include "curvanta/knot_removal.h"
#include "IgesBsplines.h"
#include "RandomNurbs.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

// Two values inside the widest span of a knot vector.
std::vector<double> newKnots(const VK_ARRAY1D<double>* knots, int p) {
    const double* U = knots->data;
    int widest = p;
    for (int i = p; i < knots->last - p; ++i) {
        if (U[i + 1] - U[i] > U[widest + 1] - U[widest]) {
            widest = i;
        }
    }
    const double a = U[widest];
    const double b = U[widest + 1];
    return {a + 0.31 * (b - a), a + 0.62 * (b - a)};
}

class IgesKnotOps : public ::testing::TestWithParam<const char*> {};

TEST_P(IgesKnotOps, CurvesKeepTheirShape) {
    Pool pool;
    const IgesBsplines file =
        readIgesBsplines(std::string(DV_DATA_DIR) + "/iges/" + GetParam(), pool);
    ASSERT_TRUE(file.read);
    ASSERT_FALSE(file.curves.empty());
    int index = 0;
    for (VK_CURVE* cv : file.curves) {
        SCOPED_TRACE(::testing::Message() << "curve " << index++ << " degree " << cv->degree);
        const int p = cv->degree;
        const double a = cv->knots->data[p];
        const double b = cv->knots->data[cv->knots->last - p];
        const double tol = 1e-9 * std::max(modelSize(cv), 1.0);
        std::vector<double> X = newKnots(cv->knots, p);
        const VK_ARRAY1D<double> list = {1, X.data()};
        VK_CURVE* refined = AllocCvStruct(pool);
        ASSERT_EQ(VK_NURB_RefineNurbCvWKnt(cv, &list, refined, pool, pool), 0);
        EXPECT_LE(curveGap(cv, refined, a, b, 60), tol);
        VK_CURVE* raised = AllocCvStruct(pool);
        ASSERT_EQ(VK_NURB_ElevateDegNurbCv(cv, 1, raised, pool, pool), 0);
        EXPECT_LE(curveGap(cv, raised, a, b, 60), tol);
        VK_CURVE* left = AllocCvStruct(pool);
        VK_CURVE* right = AllocCvStruct(pool);
        ASSERT_EQ(VK_NURB_SplitNurbCv(cv, X[0], left, right, pool), 0);
        EXPECT_LE(curveGap(cv, left, a, X[0], 30), tol);
        EXPECT_LE(curveGap(cv, right, X[0], b, 30), tol);
        VK_CURVE* seg = AllocCvStruct(pool);
        ASSERT_EQ(VK_NURB_ExtractCvsegNurbCv(cv, X[0], X[1], seg, pool, pool), 0);
        EXPECT_LE(curveGap(cv, seg, X[0], X[1], 30), tol);
        // The inserted knots go again (and any the file's curve did not need).
        VK_CURVE* back = AllocCvStruct(pool);
        ASSERT_EQ(VK_NURB_RemoveKntNurbCv(refined, tol, back, pool), 0);
        EXPECT_LE(back->cpts->last, cv->cpts->last);
        EXPECT_LE(curveGap(cv, back, a, b, 60), 2 * tol);
    }
}

TEST_P(IgesKnotOps, SurfacesKeepTheirShape) {
    Pool pool;
    const IgesBsplines file =
        readIgesBsplines(std::string(DV_DATA_DIR) + "/iges/" + GetParam(), pool);
    ASSERT_TRUE(file.read);
    ASSERT_FALSE(file.surfaces.empty());
    int index = 0;
    for (VK_SURFACE* sf : file.surfaces) {
        SCOPED_TRACE(::testing::Message() << "surface " << index++);
        const double tol = 1e-9 * std::max(modelSize(sf), 1.0);
        const double u0 = sf->knotsU->data[sf->degreeU];
        const double u1 = sf->knotsU->data[sf->knotsU->last - sf->degreeU];
        const double v0 = sf->knotsV->data[sf->degreeV];
        const double v1 = sf->knotsV->data[sf->knotsV->last - sf->degreeV];
        std::vector<double> XU = newKnots(sf->knotsU, sf->degreeU);
        std::vector<double> XV = newKnots(sf->knotsV, sf->degreeV);
        const VK_ARRAY1D<double> lu = {1, XU.data()}, lv = {1, XV.data()};
        VK_SURFACE* refined = AllocSfStruct(pool);
        ASSERT_EQ(VK_NURB_RefineNurbSfWKnt(sf, &lu, 1, refined, pool, pool), 0);
        ASSERT_EQ(VK_NURB_RefineNurbSfWKnt(refined, &lv, 2, refined, pool, pool), 0);
        EXPECT_LE(surfaceGap(sf, refined, u0, u1, v0, v1, 10), tol);
        VK_SURFACE* raised = AllocSfStruct(pool);
        ASSERT_EQ(VK_NURB_ElevateDegNurbSf(sf, 1, 1, raised, pool, pool), 0);
        ASSERT_EQ(VK_NURB_ElevateDegNurbSf(raised, 2, 2, raised, pool, pool), 0);
        EXPECT_LE(surfaceGap(sf, raised, u0, u1, v0, v1, 10), tol);
        VK_SURFACE* patch = AllocSfStruct(pool);
        ASSERT_EQ(VK_NURB_ExtractSegNurbSf(sf, XU[0], XU[1], XV[0], v1, patch, pool, pool), 0);
        EXPECT_LE(surfaceGap(sf, patch, XU[0], XU[1], XV[0], v1, 10), tol);
        // A rational net far from the origin measures its removals against a
        // much smaller tolerance (wmin / (1 + dmax) of it): the round trip asks
        // for a larger one.
        const double rtol = 1e-6 * std::max(modelSize(sf), 1.0);
        VK_SURFACE* back = AllocSfStruct(pool);
        ASSERT_EQ(VK_NURB_RemoveAllKntNurbSf(refined, rtol, 3, back, pool), 0);
        EXPECT_LE(back->net->lastRow, sf->net->lastRow);
        EXPECT_LE(back->net->lastCol, sf->net->lastCol);
        EXPECT_LE(surfaceGap(sf, back, u0, u1, v0, v1, 10), rtol);
    }
}

INSTANTIATE_TEST_SUITE_P(RealFiles, IgesKnotOps, ::testing::Values("bearing.iges", "hammer.iges"),
                         dvtest::PathName());

} // namespace

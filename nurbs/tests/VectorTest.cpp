#include "curvanta/vector.h"

#include <gtest/gtest.h>

#include <cmath>

#include "curvanta/homogeneous.h"
#include "curvanta/matrix.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

VK_POINT apply(const rmatrix& M, VK_POINT p) {
    VK_CPOINT r;
    VK_Util_TransformCPt({p.x, p.y, p.z, VK_NO_WEIGHT}, &M, &r);
    return {r.x, r.y, r.z};
}

TEST(Vector, DistancesToSegments) {
    const VK_POINT A = {0, 0, 0};
    const VK_POINT B = {2, 0, 0};
    struct Case {
        VK_POINT P;
        double dist;
        double perp;
    } cases[] = {
        {{1, 1, 0}, 1.0, 1.0},
        {{3, 1, 0}, std::sqrt(2.0), -1.0}, // beyond B
        {{-1, 0, 0}, 1.0, -1.0},           // before A
        {{0, 0, 5}, 5.0, 5.0},
    };
    for (const Case& c : cases) {
        double d;
        ASSERT_EQ(VK_Util_DistPtSeg(c.P, A, B, &d), 0);
        EXPECT_NEAR(d, c.dist, 1e-15);
        ASSERT_EQ(VK_Util_DistPtSegPerp(c.P, A, B, &d), 0);
        EXPECT_NEAR(d, c.perp, 1e-15);
    }
    double d;
    VK_Util_DistPtSeg({1, 1, 0}, {1, 0, 0}, {1, 0, 1e-8}, &d); // coincident ends
    EXPECT_NEAR(d, 1.0, 1e-8);
    ASSERT_EQ(VK_Util_DistPtPln({0, 0, 1}, {0, 0, 2}, {5, 5, 4}, &d), 0);
    EXPECT_DOUBLE_EQ(d, 3.0);
    EXPECT_EQ(VK_Util_DistPtPln({0, 0, 1}, {0, 0, 0}, {5, 5, 4}, &d), 1);
    EXPECT_DOUBLE_EQ(dist_ptpln({5, 5, 4}, {0, 0, 1}, {0, 0, 2}), 3.0);
    double t;
    VK_POINT foot;
    EXPECT_DOUBLE_EQ(dist_ptln({1, 1, 0}, {0, 0, 0}, {4, 0, 0}, &t, &foot), 1.0);
    EXPECT_DOUBLE_EQ(t, 0.25);
    EXPECT_DOUBLE_EQ(dist_ptln({1, 1, 0}, {0, 0, 0}, {0, 0, 0}, &t, &foot), std::sqrt(2.0));
    EXPECT_EQ(t, 0.0);
    VK_CPOINT poly[] = {wpt(0, 0, 0, 2), {3, 4, VK_NO_Z, VK_NO_WEIGHT}, wpt(3, 4, 12, 0.5)};
    ASSERT_EQ(VK_Util_CPtPolyLength(poly, 2, &d), 0);
    EXPECT_DOUBLE_EQ(d, 17.0);
    VK_Util_DistCPt4D({0, 0, VK_NO_Z, 1}, {3, 4, 5, 2}, &d);
    EXPECT_DOUBLE_EQ(d, std::sqrt(26.0));
}

TEST(Vector, LinesAndPlanes) {
    const VK_LINE seg = {{0, 0, 0}, {2, 0, 0}, 1};
    VK_POINT foot;
    double t;
    short found;
    ASSERT_EQ(VK_Util_ProjectPtLine(&seg, {1.5, 3, 0}, &foot, &t, &found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_DOUBLE_EQ(t, 0.75);
    expectNear(foot, {1.5, 0, 0});
    ASSERT_EQ(VK_Util_ProjectPtLine(&seg, {3, 3, 0}, &foot, &t, &found), 0);
    EXPECT_EQ(found, 0);

    const VK_LINE plane = {{0, 0, 5}, {0, 0, 3}, 0};
    const VK_LINE down = {{1, 1, 0}, {0, 0, 2}, 0};
    VK_POINT hit;
    ASSERT_EQ(VK_Util_LinePlnIntersect(&down, &plane, &hit, &t, &found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_DOUBLE_EQ(t, 2.5);
    expectNear(hit, {1, 1, 5});
    const VK_LINE flat = {{0, 0, 0}, {1, 0, 0}, 0};
    ASSERT_EQ(VK_Util_LinePlnIntersect(&flat, &plane, &hit, &t, &found), 0);
    EXPECT_EQ(found, 0);
    const VK_LINE none = {{0, 0, 0}, {0, 0, 0}, 0};
    EXPECT_EQ(VK_Util_LinePlnIntersect(&none, &plane, &hit, &t, &found), 1);

    // Two skew segments whose closest points lie inside both.
    const VK_LINE a = {{0, 0, 0}, {2, 0, 0}, 1};
    const VK_LINE b = {{1, -1, 1}, {0, 2, 0}, 1};
    double ta, tb;
    ASSERT_EQ(VK_Util_IntersectLines(&a, &b, &hit, &ta, &tb, &found), 0);
    EXPECT_EQ(found, 1);
    expectNear(hit, {1, 0, 0.5});
    EXPECT_DOUBLE_EQ(ta, 0.5);
    EXPECT_DOUBLE_EQ(tb, 0.5);
    const VK_LINE parallel = {{0, 1, 0}, {5, 0, 0}, 0};
    ASSERT_EQ(VK_Util_IntersectLines(&a, &parallel, &hit, &ta, &tb, &found), 0);
    EXPECT_EQ(found, 0);
}

TEST(Vector, TwoDimensionalTests) {
    EXPECT_EQ(VK_Util_SegIntersect2D(0, 0, 2, 2, 0, 2, 2, 0, 1e-9), 1);
    EXPECT_EQ(VK_Util_SegIntersect2D(0, 0, 1, 1, 2, 0, 3, 1, 1e-9), 0);
    EXPECT_EQ(VK_Util_SegIntersect2D(0, 0, 1, 0, 0, 1, 1, 1, 1e-9), 0); // parallel
    EXPECT_EQ(VK_Util_SegIntersect2D(0, 0, 1, 0, 1, 0, 1, 1, 1e-9), 1); // touching end

    struct Case {
        VK_REAL4 second;
        double area;
    } cases[] = {
        {{0.5, 2, 0.5, 2}, 0.25}, {{0.9, 2, 0.9, 2}, 0.0}, // overlaps below the tolerance
        {{1, 2, 0, 1}, 0.0},                               // sharing an edge
        {{1.25, 2, 0, 1}, 0.0},                            // one tolerance apart
        {{1.5, 2, 0, 1}, -1.0},                            // two tolerances apart
        {{0.2, 0.4, 5, 6}, -1.0},
    };
    for (const Case& c : cases) {
        double area;
        VK_Util_Box2DOverlapArea({0, 1, 0, 1}, c.second, 0.25, &area);
        EXPECT_NEAR(area, c.area, 1e-12);
    }
}

TEST(Vector, AnglesAndNormalisation) {
    double deg;
    ASSERT_EQ(VK_Util_AngleVecCcw({1, 0, 0}, {0, -1, 0}, &deg), 0);
    EXPECT_DOUBLE_EQ(deg, 270.0);
    ASSERT_EQ(VK_Util_AngleVecCcw({1, 0, 0}, {1, 1e-9, 0}, &deg), 0);
    EXPECT_EQ(deg, 0.0);
    ASSERT_EQ(VK_Util_AngleVec({1, 0, 0}, {-1, 1, 0}, &deg), 0);
    EXPECT_DOUBLE_EQ(deg, 135.0);
    EXPECT_EQ(VK_Util_AngleVec({0, 0, 0}, {1, 0, 0}, &deg), 1);
    EXPECT_EQ(angvec({0, 0, 0}, {1, 0, 0}), 0.0);

    VK_POINT u = {3, 4, 0};
    double len;
    ASSERT_EQ(VK_Util_UnitVec(u, &u, &len), 0);
    EXPECT_DOUBLE_EQ(len, 5.0);
    EXPECT_DOUBLE_EQ(u.y, 0.8);
    VK_POINT zero = {0, 0, 0};
    EXPECT_EQ(VK_Util_UnitVecInPlace(&zero), 1);
    expectNear(normalize({0, 0, 0}), {0, 0, 0});
    expectNear(unitvec({1e-13, 0, 0}), {0, 0, 0});
    expectNear(unitvec({0, 0, 2}), {0, 0, 1});
}

TEST(Vector, ExportedAlgebra) {
    EXPECT_EQ(combination(5, 2), 10.0);
    EXPECT_EQ(combination(5, 1), 5.0);
    EXPECT_EQ(combination(5, 0), 1.0);
    EXPECT_EQ(permutation(5, 0), 1.0);
    EXPECT_EQ(permutation(5, 3), 60.0);
    expectNear(cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    EXPECT_EQ(dot({1, 2, 3}, {4, 5, 6}), 32.0);
    EXPECT_EQ(IsSameVector({1, 0, 0}, {0, 1, 0}), 1);
    EXPECT_EQ(IsSameVector({1, 0, 0}, {-1, 1, 0}), 0);
    // Division by zero gives zeros, not infinities.
    expectNear(divvec(0.0, {1, 2, 3}), {0, 0, 0});
    expectNear(divvec(2.0, {1, 2, 3}), {0.5, 1, 1.5});
    const VK_CPOINT z = divcon(0.0, {1, 2, 3, 4});
    EXPECT_EQ(z.w, 0.0);
    EXPECT_EQ(divcon(2.0, {1, 2, 3, 4}).w, 2.0);
    const VK_CPOINT g = getcon(1, 2, 3, 2);
    EXPECT_EQ(g.z, 6.0);
    expectNear(makevec(g), {1, 2, 3});
    // A 2D weighted point keeps its no-z mark.
    const VK_CPOINT flat = {2, 4, VK_NO_Z, 2};
    EXPECT_EQ(makevec(flat).z, VK_NO_Z);
    EXPECT_EQ(makevec(flat).y, 2.0);
    EXPECT_EQ(contovec(flat).z, VK_NO_Z);
    EXPECT_EQ(makevec({1, 2, 3, VK_NO_WEIGHT}).z, 3.0);
}

TEST(Vector, RotationAndFrameMatrices) {
    Pool pool;
    rmatrix R;
    VK_Util_InitRMat(&R);
    ASSERT_EQ(VK_Util_RotMatrixAxis({1, 1, 0}, {0, 0, 2}, 90.0, &R, pool), 0);
    expectNear(apply(R, {2, 1, 0}), {1, 2, 0});
    expectNear(apply(R, {1, 1, 7}), {1, 1, 7}); // the axis stays
    EXPECT_EQ(VK_Util_RotMatrixAxis({0, 0, 0}, {0, 0, 0}, 90.0, &R, pool), 1);

    rmatrix F;
    VK_Util_InitRMat(&F);
    // Frame 1 at (1, 0, 0) turned a quarter about z; frame 2 the world moved by (0, 0, 5).
    ASSERT_EQ(VK_Util_FrameToFrameMatrix({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 5},
                                         {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, &F, pool),
              0);
    // (1, 2, 0) is (2, 0, 0) in frame 1, and lands at (2, 0, 5).
    expectNear(apply(F, {1, 2, 0}), {2, 0, 5});
    expectNear(apply(F, {1, 0, 3}), {0, 0, 8});
}

TEST(Vector, Boxes) {
    VK_POINT pts[] = {{1, 5, -1}, {-2, 0, 3}, {0, 7, 0}};
    VK_ARRAY1D<VK_POINT> arr = {2, pts};
    VK_BOX box;
    VK_Util_PtArrayBox(&arr, &box);
    EXPECT_EQ(box.xmin, -2.0);
    EXPECT_EQ(box.ymax, 7.0);
    EXPECT_EQ(box.zmin, -1.0);
    double d;
    VK_Util_BoxDiagonal(&box, &d);
    EXPECT_DOUBLE_EQ(d, std::sqrt(9.0 + 49.0 + 16.0));
    VK_ARRAY1D<VK_POINT> none = {-1, pts};
    VK_Util_PtArrayBox(&none, &box);
    EXPECT_GT(box.xmin, box.xmax);
    double x0, x1, y0, y1, z0, z1;
    VK_Util_SetBoxRange(1, 2, 3, 4, 5, 6, &box);
    VK_Util_GetBoxRange(&box, &x0, &x1, &y0, &y1, &z0, &z1);
    EXPECT_EQ(box.ymin, 3.0);
    EXPECT_EQ(z1, 6.0);
}

} // namespace

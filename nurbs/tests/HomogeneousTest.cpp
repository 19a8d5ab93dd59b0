#include "curvanta/homogeneous.h"

#include <gtest/gtest.h>

#include <cmath>

#include "curvanta/matrix.h"
#include "TestSupport.h"

using namespace curvanta_test;

namespace {

TEST(Homogeneous, WeightedEuclideanRoundTrip) {
    const VK_POINT pts[] = {{1, 2, 3}, {-4.5, 0.25, 1e6}, {0, 0, 0}};
    const double weights[] = {2.0, 0.7071067811865476, 1e-3, 1.0};
    for (const VK_POINT& p : pts) {
        for (double w : weights) {
            VK_CPOINT q;
            AssWeight(p, w, &q);
            EXPECT_EQ(q.w, w);
            VK_POINT back;
            double bw;
            VK_Util_CPtToPtW(q, &back, &bw);
            EXPECT_NEAR(back.x, p.x, 1e-12 * (1 + std::fabs(p.x)));
            EXPECT_NEAR(back.y, p.y, 1e-12 * (1 + std::fabs(p.y)));
            EXPECT_NEAR(back.z, p.z, 1e-12 * (1 + std::fabs(p.z)));
            EXPECT_EQ(bw, w);
        }
        VK_CPOINT noWeight;
        AssWeight(p, VK_NO_WEIGHT, &noWeight);
        EXPECT_EQ(noWeight.x, p.x);
        EXPECT_EQ(noWeight.w, VK_NO_WEIGHT);
        VK_POINT back;
        VK_Util_CPtToPt(noWeight, &back);
        EXPECT_EQ(back.z, p.z);
    }
    VK_CPOINT q;
    AssWeight({1, 2, 3}, 2, &q);
    EXPECT_EQ(q.x, 2.0);
    EXPECT_EQ(q.z, 6.0);
    VK_POINT p;
    VK_Util_CPtToPt({2, 4, 6, 2}, &p);
    EXPECT_EQ(p.y, 2.0);
    VK_Util_CPtToPt({1, 2, VK_NO_Z, VK_NO_WEIGHT}, &p);
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.z, 0.0);
}

// z and w marks through the two-operand, the all-set and the accumulating rules.
TEST(Homogeneous, MarksFollowTheirRules) {
    const VK_CPOINT flat = {1, 1, VK_NO_Z, 1};
    const VK_CPOINT high = {1, 1, 2, 1};
    const VK_CPOINT plain = {1, 1, 1, VK_NO_WEIGHT};
    VK_CPOINT r;

    VK_Util_LinComb2CPt(1, flat, 1, high, &r);
    EXPECT_EQ(r.z, 2.0);
    VK_Util_LinComb2CPt(1, flat, 1, flat, &r);
    EXPECT_EQ(r.z, VK_NO_Z);
    VK_Util_SubCPt(flat, high, &r);
    EXPECT_EQ(r.z, -2.0);
    VK_Util_AddCPt(high, plain, &r);
    EXPECT_EQ(r.w, VK_NO_WEIGHT);
    VK_Util_AddCPt(high, high, &r);
    EXPECT_EQ(r.w, 2.0);

    VK_Util_AddLinComb2CPt(high, 1, high, 1, flat, &r);
    EXPECT_EQ(r.z, VK_NO_Z);
    EXPECT_EQ(r.w, 3.0);
    VK_Util_LinComb4CPt(1, high, 1, high, 1, high, 1, plain, &r);
    EXPECT_EQ(r.z, 7.0);
    EXPECT_EQ(r.w, VK_NO_WEIGHT);

    VK_Util_ScaleCPt(3, flat, &r);
    EXPECT_EQ(r.z, VK_NO_Z);
    EXPECT_EQ(r.w, 3.0);
    VK_Util_ScaleCPtXYZ(3, high, &r);
    EXPECT_EQ(r.z, 6.0);
    EXPECT_EQ(r.w, 1.0);

    VK_CPOINT acc = {0, 0, 0, 0};
    VK_Util_AccumCPt(&acc, 1, high);
    VK_Util_AccumCPt(&acc, 1, plain);
    VK_Util_AccumCPt(&acc, 1, high);
    EXPECT_EQ(acc.w, VK_NO_WEIGHT); // absent for good
    EXPECT_EQ(acc.z, 5.0);
    VK_Util_AccumCPt(&acc, 1, flat);
    VK_Util_AccumCPt(&acc, 1, high);
    EXPECT_EQ(acc.z, VK_NO_Z);
    EXPECT_EQ(acc.x, 5.0);

    VK_Util_CrossCPt({1, 0, VK_NO_Z, 2}, {0, 1, 0, VK_NO_WEIGHT}, &r);
    EXPECT_EQ(r.z, 1.0);
    EXPECT_EQ(r.w, 2.0);
    VK_Util_CrossCPt(plain, plain, &r);
    EXPECT_EQ(r.w, VK_NO_WEIGHT);
}

TEST(Homogeneous, TransformsKeepWeightsAndMarks) {
    Pool pool;
    rmatrix M;
    VK_Util_InitRMat(&M);
    ASSERT_EQ(VK_Util_SetupRMat(&M, 3, 3, VK_RMAT_FULL, 4, pool), 0);
    // Scale by 2, move by (1, 2, 3).
    const double m[4][4] = {{2, 0, 0, 1}, {0, 2, 0, 2}, {0, 0, 2, 3}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            M.data[i][j] = m[i][j];
        }
    }
    VK_CPOINT r;
    VK_Util_TransformCPt(wpt(1, 1, 1, 0.5), &M, &r);
    EXPECT_EQ(r.w, 0.5);
    VK_POINT p;
    VK_Util_CPtToPt(r, &p);
    EXPECT_DOUBLE_EQ(p.x, 3.0);
    EXPECT_DOUBLE_EQ(p.y, 4.0);
    EXPECT_DOUBLE_EQ(p.z, 5.0);
    // A 2D point does not read the third column.
    M.data[0][2] = M.data[1][2] = M.data[3][2] = 99;
    VK_Util_TransformCPt({1, 1, VK_NO_Z, VK_NO_WEIGHT}, &M, &r);
    EXPECT_EQ(r.x, 3.0);
    EXPECT_EQ(r.y, 4.0);
    EXPECT_EQ(r.z, VK_NO_Z);
    EXPECT_EQ(r.w, VK_NO_WEIGHT);

    VK_Util_TranslateCPt(wpt(1, 2, 3, 4), {1, 1, 1}, &r);
    VK_Util_CPtToPt(r, &p);
    EXPECT_DOUBLE_EQ(p.x, 2.0);
    EXPECT_DOUBLE_EQ(p.z, 4.0);
    EXPECT_EQ(r.w, 4.0);
    VK_Util_TranslateCPt({1, 2, VK_NO_Z, VK_NO_WEIGHT}, {1, 1, 1}, &r);
    EXPECT_EQ(r.x, 2.0);
    EXPECT_EQ(r.z, VK_NO_Z);

    // Scaling about (1, 1, 1) by (2, 3, 4) in Cartesian terms.
    VK_Util_InterpCPtAxes(wpt(2, 2, 2, 0.5), {1, 1, 1}, {2, 3, 4}, &r);
    VK_Util_CPtToPt(r, &p);
    EXPECT_DOUBLE_EQ(p.x, 3.0);
    EXPECT_DOUBLE_EQ(p.y, 4.0);
    EXPECT_DOUBLE_EQ(p.z, 5.0);
}

} // namespace

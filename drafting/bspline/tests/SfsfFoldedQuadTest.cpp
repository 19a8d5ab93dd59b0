// The quadrilateral of a piece that is not flat is two triangles in two
// planes: a segment meets each in that triangle's own plane.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "pncurves/sfsf.h"

using namespace pncurves_test;

TEST(SfsfQuads, FoldedQuadMeetsSegmentsInEachTrianglesPlane) {
    // The second triangle (Q3, Q2, Q1) rises to z = x + y - 1.
    const SsPOINT q[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    double s, t, l;
    SsPOINT P;
    // Across the first plane beside the first triangle: the line meets the
    // second triangle far past the segment's end, which is no crossing.
    EXPECT_EQ(quad_segment_cross({0.8, 0.8, -0.1}, {0.8, 0.8, 0.1}, q, 1e-8, 1e-8, &s, &t, &l, &P),
              0);
    // Both ends above the first plane, across the second triangle.
    ASSERT_EQ(quad_segment_cross({0.8, 0.8, 0.5}, {0.8, 0.8, 0.7}, q, 1e-8, 1e-8, &s, &t, &l, &P),
              1);
    EXPECT_NEAR(s, 0.8, 1e-14);
    EXPECT_NEAR(t, 0.8, 1e-14);
    EXPECT_NEAR(l, 0.5, 1e-14);
    EXPECT_NEAR(P.z, 0.6, 1e-14);
    // Through the first triangle as before.
    ASSERT_EQ(quad_segment_cross({0.2, 0.3, -1}, {0.2, 0.3, 1}, q, 1e-8, 1e-8, &s, &t, &l, &P), 1);
    EXPECT_NEAR(s, 0.2, 1e-14);
    EXPECT_NEAR(t, 0.3, 1e-14);
}

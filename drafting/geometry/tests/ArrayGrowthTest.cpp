// An array built element by element is copied a few times, not once every
// grow-by elements, while the grow-by it keeps (and records store) stays.
#include <gtest/gtest.h>

#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGePoint.h"

TEST(ArrayGrowth, PointByPointTheBufferGrowsGeometrically) {
    for (int growBy : {8, 1, 100}) {
        PnArrayTemplate<PnGePoint> points(growBy);
        int grown = 0;
        for (int i = 0; i < 80000; ++i) {
            const int before = points.GetCapacity();
            points.Add(PnGePoint(i, -i, 0.5 * i));
            grown += points.GetCapacity() != before;
        }
        EXPECT_LT(grown, 40) << growBy;
        EXPECT_EQ(points.GetGrowBy(), growBy);
        ASSERT_EQ(points.GetSize(), 80000);
        EXPECT_EQ(points[79999].x, 79999);
        EXPECT_EQ(points[12345].y, -12345);
    }
    // The first growth still takes the grow-by: a small array stays small.
    PnArrayTemplate<int> few;
    few.Add(1);
    EXPECT_EQ(few.GetCapacity(), 8);
}

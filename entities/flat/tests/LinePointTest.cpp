/*
 * Checks how line and point entities answer the entity calls: boxes, point and region tests,
 * transforms, copies, IGES export and property text. Each test builds its entities on the stack,
 * calls them directly or through the PointTest, Region and ExportIges helpers, and compares the
 * results with worked values. Copies come back as base pointers, so a unique_ptr takes them and a
 * dynamic_cast checks their type. The point tests hand one running best distance from call to
 * call, so the order of those calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "flatwork/VcLine.h"
#include "flatwork/VcPnt.h"
#include "EntityTestUtil.h"

using namespace fwtest;

namespace {

// Kind 151 boxes both ends, while 152 and 153 box just the one point where the ray starts. Kind
// 154 gives an inverted box, min above max, which adds nothing when boxes are merged by minimum
// and maximum. The length ignores the kind: steps of 3 and -5 give sqrt(34).
TEST(LineEntity, BoxKindsAndLength) {
    struct Case {
        short kind;
        double x0, y0, x1, y1;
    } cases[] = {{151, 1, -2, 4, 3},
                 {152, 4, 3, 4, 3},
                 {153, 1, -2, 1, -2},
                 {154, 1e30, 1e30, -1e30, -1e30}};
    for (const Case& c : cases) {
        VcLine line(VcPoint2D(1, 3), VcPoint2D(4, -2), c.kind);
        if (c.kind == 152) {
            EXPECT_EQ(line.maxPt.x, 4.0) << "the ray's origin is its end point";
        }
        VcMinMax box;
        line.GetMBox(&box);
        EXPECT_EQ(box.min.x, c.x0) << c.kind;
        EXPECT_EQ(box.max.x, c.x1) << c.kind;
        double length = 0;
        line.CalcLength(0.0, length);
        EXPECT_DOUBLE_EQ(length, std::sqrt(34.0)) << c.kind;
    }
    VcLine line(VcPoint2D(0, 0), VcPoint2D(1, 1), 153);
    // Setting two points alone also resets the kind, here from 153 to 151.
    line.DataSet(VcPoint2D(0, 0), VcPoint2D(2, 2));
    EXPECT_EQ(line.kind, 151);
    EXPECT_EQ(line.GetEntType(), 1);
}

TEST(LineEntity, PointTestFindsTheNearestLine) {
    VcLine a(VcPoint2D(0, 0), VcPoint2D(10, 0));
    VcLine b(VcPoint2D(0, 1), VcPoint2D(10, 1));
    double best = 1e30;
    EXPECT_EQ(PointTest(a, 5, 0.7, 0.8, &best), FW_HIT);
    EXPECT_NEAR(best, 0.7, 1e-12);
    EXPECT_EQ(PointTest(b, 5, 0.7, 0.8, &best), FW_HIT); // nearer: lowers the best
    EXPECT_NEAR(best, 0.3, 1e-12);
    EXPECT_EQ(PointTest(a, 5, 0.7, 0.8, &best), FW_MISS); // farther than the best
    best = 1e30;
    EXPECT_EQ(PointTest(a, 5, 2.0, 0.8, &best), FW_MISS);
    // The point lies on the line's extension but 1 past its end, more than the tolerance of 0.8,
    // so distance is measured to the segment.
    EXPECT_EQ(PointTest(a, 11, 0.0, 0.8, &best), FW_MISS);
    EXPECT_EQ(best, 1e30);
    VcLine ray(VcPoint2D(0, 0), VcPoint2D(10, 0), 153);
    // A ray is not found even by a point lying right on it.
    EXPECT_EQ(PointTest(ray, 5, 0.0, 0.8, &best), FW_MISS);
}

TEST(LineEntity, RegionModes) {
    VcLine line(VcPoint2D(2, 2), VcPoint2D(8, 4));
    EXPECT_EQ(Region(line, kWindow, 0, 0, 10, 10), FW_HIT);
    EXPECT_EQ(Region(line, kWindow, 0, 0, 5, 10), FW_MISS);
    EXPECT_EQ(Region(line, kCrossing, 0, 0, 5, 10), FW_HIT);
    EXPECT_EQ(Region(line, kCrossing, 20, 20, 30, 30), FW_MISS);
    // The fence runs from the first corner to the second. At x = 5 the line is at y = 3, so they
    // cross; the fence at x = 9 lies past the line's end at x = 8.
    EXPECT_EQ(Region(line, kFence, 5, 0, 5, 10), FW_HIT);
    EXPECT_EQ(Region(line, kFence, 9, 0, 9, 10), FW_MISS);
    VcLine infinite(VcPoint2D(2, 2), VcPoint2D(8, 4), 154);
    EXPECT_EQ(Region(infinite, kWindow, 0, 0, 10, 10), FW_MISS);
}

// Lines inside the box are caught as well as those cutting its edge. The line from (20, 5) to (5,
// -20) overlaps the box in extent, yet at x = 10 it is already near y = -11.7, so comparing
// extents is not enough.
TEST(LineEntity, DeleteBox) {
    struct Case {
        VcPoint2D a, b;
        short caught;
    } cases[] = {
        {{2, 2}, {8, 8}, 1},   {{12, 2}, {15, 8}, 0},  {{5, 5}, {15, 5}, 1},
        {{-5, 5}, {15, 5}, 1}, {{20, 5}, {5, -20}, 0}, {{-5, -1}, {15, -1}, 0},
    };
    for (const Case& c : cases) {
        VcLine line(c.a, c.b);
        EXPECT_EQ(line.EditForDeleteBox(Pnt(0, 0), Pnt(10, 10)), c.caught) << c.a.x << "," << c.a.y;
    }
}

TEST(LineEntity, MoveAndCopy) {
    VS_ATTRIB attrib{2, 0.5, 0x0000FF};
    VcLine line(VcPoint2D(1, 1), VcPoint2D(3, 1), attrib);
    // The turn is about (1, 1), so the start stays and (3, 1) goes to (1, 3). The stored box must
    // follow the move.
    ASSERT_EQ(line.Move(kRotate90), 0);
    EXPECT_NEAR(line.start.x, 1.0, 1e-12);
    EXPECT_NEAR(line.start.y, 1.0, 1e-12);
    EXPECT_NEAR(line.end.x, 1.0, 1e-12);
    EXPECT_NEAR(line.end.y, 3.0, 1e-12);
    EXPECT_NEAR(line.maxPt.y, 3.0, 1e-12);

    VcLine ray(VcPoint2D(1, 1), VcPoint2D(3, 2), 152);
    ray.SetAttrib(attrib);
    // The matrix maps (x, y) to (-2x, 2y). The copy of a ray is a plain segment with its own ID,
    // but keeps the attributes.
    std::unique_ptr<Vc2DEntity> copy(ray.Copy(kMirrorY2));
    auto* mirrored = dynamic_cast<VcLine*>(copy.get());
    ASSERT_NE(mirrored, nullptr);
    EXPECT_EQ(mirrored->kind, 151);
    EXPECT_NEAR(mirrored->start.x, -2.0, 1e-12);
    EXPECT_NEAR(mirrored->end.x, -6.0, 1e-12);
    EXPECT_NEAR(mirrored->end.y, 4.0, 1e-12);
    EXPECT_EQ(mirrored->attrib.color, 0x0000FFu);
    EXPECT_EQ(mirrored->attrib.lineType, 2);
    EXPECT_NE(mirrored->GetID(), ray.GetID());
    EXPECT_NEAR(ray.start.x, 1.0, 0.0); // the original stays

    VcLine wide(VcPoint2D(0, 0), VcPoint2D(1, 0), attrib);
    // The width scales with the matrix: 0.5 times 2 gives 1.
    wide.Move(kMirrorY2);
    EXPECT_DOUBLE_EQ(wide.attrib.width, 1.0);
    wide.Move(kShear); // no similarity: the width stays
    EXPECT_DOUBLE_EQ(wide.attrib.width, 1.0);
}

TEST(LineEntity, IgesRecordAndProperty) {
    VcLine line(VcPoint2D(1.5, -2), VcPoint2D(3, 4), VS_ATTRIB{1, 0.0, 0x0000FF});
    // Directory numbering starts at 7 and parameter numbering at 11. A line takes two of each, so
    // the next free numbers are 9 and 13, and the result is its first directory number.
    const IgesRecord r = ExportIges(line, 7, 11);
    EXPECT_EQ(r.result, 7u);
    EXPECT_EQ(r.nextDir, 9u);
    EXPECT_EQ(r.nextParam, 13u);
    ASSERT_EQ(r.dir.size(), 2u);
    EXPECT_EQ(r.dir[0],
              "     110      11       0       2       0       0       0       000000000D      7");
    EXPECT_EQ(r.dir[1],
              "     110       0       2       2       0                    LINE       0D      8");
    ASSERT_EQ(r.param.size(), 2u);
    // A z of 0 is added to each 2D point. The 7 before the P points back to the directory entry.
    EXPECT_EQ(r.param[0],
              "110,1.500000000,-2.000000000,0.000000000,                              7P     11");
    EXPECT_EQ(r.param[1],
              "3.000000000,4.000000000,0.000000000;                                   7P     12");

    VcString text;
    line.GetProperty(nullptr, &text);
    EXPECT_STREQ(text.GetString(), "\r\nEntity Type: LINE\r\nStart Point: 1.500000, -2.000000\r\n"
                                   "End Point: 3.000000, 4.000000\r\n");
}

TEST(PointEntity, BoxRegionPointTestAndMove) {
    // A point has no extent, so its box is padded by 0.001 on each side.
    VcPnt p(VcPoint2D(2, 3), 7);
    EXPECT_NEAR(p.minPt.x, 1.999, 1e-12);
    EXPECT_NEAR(p.maxPt.y, 3.001, 1e-12);
    EXPECT_EQ(p.GetEntType(), 0);
    EXPECT_EQ(p.size, 1.0);

    EXPECT_EQ(Region(p, kWindow, 0, 0, 10, 10), FW_HIT);
    EXPECT_EQ(Region(p, kCrossing, 3, 0, 10, 10), FW_MISS);
    EXPECT_EQ(Region(p, kFence, 0, 3, 10, 3), FW_HIT);
    EXPECT_EQ(Region(p, kFence, 0, 4, 10, 4), FW_MISS);
    EXPECT_EQ(Region(p, kWindow | FW_HIT_END_POINTS, 0, 0, 10, 10), FW_HIT);
    EXPECT_EQ(Region(p, kWindow | FW_HIT_END_POINTS, 5, 0, 10, 10), FW_MISS);

    // A real distance test: only points near the marker find it.
    double best = 1e30;
    EXPECT_EQ(PointTest(p, 50, 50, 1.0, &best), FW_MISS);
    EXPECT_EQ(best, 1e30);
    // Offsets of 0.3 and 0.4 make a distance of 0.5.
    EXPECT_EQ(PointTest(p, 2.3, 3.4, 1.0, &best), FW_HIT);
    EXPECT_NEAR(best, 0.5, 1e-12);

    p.DataSet(VcPoint2D(2, 3), VD_PNT_SQUARE, 4.0);
    p.attrib.width = 0.25;
    // Unlike a line, a point keeps its width under scaling, and its marker size too.
    p.Move(kMirrorY2);
    EXPECT_NEAR(p.position.x, -4.0, 1e-12);
    EXPECT_EQ(p.size, 4.0);
    EXPECT_EQ(p.attrib.width, 0.25);
    // The copy keeps the point type but has size 1, not the 4 set above.
    std::unique_ptr<Vc2DEntity> copy(p.Copy(kRotate90));
    auto* q = dynamic_cast<VcPnt*>(copy.get());
    ASSERT_NE(q, nullptr);
    EXPECT_NEAR(q->position.x, -4.0, 1e-12); // (-4, 6) turned about (1, 1)
    EXPECT_NEAR(q->position.y, -4.0, 1e-12);
    EXPECT_EQ(q->size, 1.0);
    EXPECT_EQ(q->pointType, VD_PNT_SQUARE);
}

TEST(PointEntity, WritesNoIgesAndDescribesItself) {
    VcPnt p(VcPoint2D(2, 3), 4);
    const IgesRecord r = ExportIges(p);
    EXPECT_TRUE(r.dir.empty());
    EXPECT_TRUE(r.param.empty());
    // With nothing written, the numbering does not advance, so a following entity leaves no gap.
    EXPECT_EQ(r.nextDir, 1u);
    VcString text;
    p.GetProperty(nullptr, &text);
    EXPECT_STREQ(text.GetString(),
                 "\r\nEntity Type: POINT\r\nPoint Type: 4\r\nPoint: 2.000000, 3.000000\r\n");
}

} // namespace

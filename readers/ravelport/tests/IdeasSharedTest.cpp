// The small routines both drawing readers share.
#include <gtest/gtest.h>

#include <cmath>

#include "IdeasShared.h"

using namespace ravelport::detail;

namespace {

TEST(IdeasShared, AnglesLengthsAndMirrors) {
    double a = 0.0;
    // The plain arctangent of 5 over 1e-8 falls about 1.1e-7 degrees short of 90, far more than
    // the four units in the last place that EXPECT_DOUBLE_EQ forgives, so a tiny x difference has
    // to count as vertical.
    IdeasLineAngle(VcPoint2D(0, 0), VcPoint2D(1e-8, 5), &a);
    EXPECT_DOUBLE_EQ(a, 90.0);
    // The direction from (2, 0) to (0, 2) is 135 degrees; the expected -45 shows that the angle
    // belongs to the undirected line.
    IdeasLineAngle(VcPoint2D(2, 0), VcPoint2D(0, 2), &a);
    EXPECT_DOUBLE_EQ(a, -45.0);
    // Starting at -1 shows that the zero is really written when the two points coincide, although
    // the call returns 0.
    double l = -1.0;
    EXPECT_EQ(IdeasProjectedLength(VcPoint2D(1, 1), VcPoint2D(1, 1), VcPoint2D(1, 0), &l), 0);
    EXPECT_EQ(l, 0.0);
    // The vector (-3, 4) has the component -3 along x; the length comes back without its sign.
    EXPECT_EQ(IdeasProjectedLength(VcPoint2D(0, 0), VcPoint2D(-3, 4), VcPoint2D(1, 0), &l), 1);
    EXPECT_DOUBLE_EQ(l, 3.0);
    // The reflection about the line y = x + 1 swaps across it: (0, 0) to
    // (-1, 1); two points that make no line give the identity.
    double m[6];
    EXPECT_EQ(IdeasMirrorMatrix(VcPoint2D(0, 1), VcPoint2D(1, 2), m), 1);
    const VcPoint2D p = IdeasTransformPoint(m, VcPoint2D(0, 0), 1.0);
    EXPECT_NEAR(p.x, -1.0, 1e-12);
    EXPECT_NEAR(p.y, 1.0, 1e-12);
    EXPECT_EQ(IdeasMirrorMatrix(VcPoint2D(0, 0), VcPoint2D(0, 0), m), 0);
    EXPECT_EQ(IdeasTransformPoint(m, VcPoint2D(3, 4), 1.0), VcPoint2D(3, 4));
}

TEST(IdeasShared, DimensionKindsAndArrowCodes) {
    const struct {
        int type;
        short kind;
        int orientation;
    } kinds[] = {{0, 201, 6},  {1, 201, 2},  {2, 201, 3},  {3, 201, 1},  {4, 208, -1},
                 {5, 206, -1}, {6, 207, -1}, {7, 215, -1}, {8, 211, -1}, {9, 0, -1}};
    // Only types 0 to 3 set an orientation. The unknown type 9 gives kind 0.
    for (const auto& k : kinds) {
        short kind = 0;
        int orientation = -1;
        IdeasDimensionKind(k.type, &kind, &orientation);
        EXPECT_EQ(kind, k.kind) << k.type;
        EXPECT_EQ(orientation, k.orientation) << k.type;
    }
    const struct {
        int code;
        short kind, option;
    } arrows[] = {{-1, 4, 0}, {13, 4, 1}, {14, 0, 0}, {15, 3, 0},
                  {16, 3, 1}, {19, 2, 0}, {7, 1, 0}};
    // One code fills both ends alike: the kind twice, then the option twice.
    for (const auto& a : arrows) {
        short out[4];
        IdeasTextPosition(a.code, out);
        EXPECT_EQ(out[0], a.kind) << a.code;
        EXPECT_EQ(out[1], a.kind) << a.code;
        EXPECT_EQ(out[2], a.option) << a.code;
        EXPECT_EQ(out[3], a.option) << a.code;
    }
}

TEST(IdeasShared, ColourAndStyleCodes) {
    IdeasAttributes a;
    // The same object goes through the whole test, so what one call leaves alone is still there
    // for the next checks.
    a.Set(true, 4, 10);
    EXPECT_EQ(a.attrib.color, 0xFF0000u);
    EXPECT_DOUBLE_EQ(a.attrib.width, 0.1);
    EXPECT_EQ(a.attrib.lineType, 1);
    // Style 7 and codes outside 1 to 22 keep the width and line type.
    for (int style : {7, 16, 0, 23}) {
        a.Set(true, 15, style);
        EXPECT_EQ(a.attrib.color, 0xFFFFFFu);
        EXPECT_DOUBLE_EQ(a.attrib.width, 0.1) << style;
        EXPECT_EQ(a.attrib.lineType, 1) << style;
    }
    a.Set(true, 8, 22);
    EXPECT_EQ(a.attrib.color, 0x0080FFu);
    EXPECT_DOUBLE_EQ(a.attrib.width, 0.2);
    EXPECT_EQ(a.attrib.lineType, 4);
    // With false, style 22 is ignored and width and line type drop to 0, while the colour is still
    // taken from the code.
    a.Set(false, 3, 22);
    EXPECT_EQ(a.attrib.color, 0x00FFFFu);
    EXPECT_EQ(a.attrib.width, 0.0);
    EXPECT_EQ(a.attrib.lineType, 0);
}

} // namespace

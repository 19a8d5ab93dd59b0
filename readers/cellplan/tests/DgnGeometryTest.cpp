// The reader's geometry routines: symbology as attributes, and the shared
// vector routines.
#include <gtest/gtest.h>

#include <cmath>

#include "DgnGeometry.h"

using namespace cellplan::detail;

namespace {

// Feeds hand-made inputs to the reader's geometry functions and compares what they write through
// their output pointers. The first test decodes display words into a VS_ATTRIB. The second takes
// angles, direction pairs, boxes and line crossings in turn, with values on the borders where a
// result could jump or fail.
TEST(DgnGeometry, SymbologyOfTheDisplayHeader) {
    struct Case {
        uint16_t word;
        short lineType;
        uint32_t colour;
    } cases[] = {
        {0x0000, 0, 0xffffff}, // colour 0 white
        {0x0101, 2, 0xff0000}, // colour 1 blue, style 1 dotted
        {0x0307, 3, 0x0000ff}, // colour 3 red, style 7
        {0x1100, 0, 0xf00000}, // colour 17 from the full table, not 17 mod 16
        {0x0a06, 4, 0x6000ff}, // colour 10
    };
    for (const Case& c : cases) {
        uint8_t head[8] = {0, 0, 0, 0, 0, 0, uint8_t(c.word), uint8_t(c.word >> 8)};
        // Each field starts at 9, a value no case expects, so a field left unwritten fails its
        // check.
        VS_ATTRIB a{9, 9.0, 9};
        VgDgnSymbology(head, &a);
        EXPECT_EQ(a.lineType, c.lineType) << c.word;
        EXPECT_EQ(a.color, c.colour) << c.word;
        EXPECT_EQ(a.width, 0.0);
    }
}

TEST(DgnGeometry, AnglesDirectionsBoxes) {
    double a = 0;
    VgDgnVectorAngle(VcPoint2D(0, -1), &a);
    EXPECT_NEAR(a, 1.5 * M_PI, 1e-12);
    VgDgnVectorAngle(VcPoint2D(1, -1e-9), &a);
    // Just below the x axis the angle must come out near 0, not near 2 pi.
    EXPECT_NEAR(a, 0.0, 1e-8);
    double s, e, w;
    VgDgnArcAngles(VcPoint2D(1, 0), VcPoint2D(1, 0), &s, &e, &w);
    EXPECT_NEAR(w, 2 * M_PI, 1e-12);
    const int k = 2147483647;
    const int straight[4] = {0, k, k, 0}, flipped[4] = {0, -k, k, 0};
    VcPoint2D u, v;
    VgDgnDirections(straight, &u, &v);
    EXPECT_NEAR(u.y, 1, 1e-12);
    EXPECT_NEAR(v.x, 1, 1e-12);
    VgDgnDirections(flipped, &u, &v);
    EXPECT_NEAR(u.y, 1, 1e-12);
    EXPECT_NEAR(v.x, -1, 1e-12);
    // The box grows on every side by its diagonal, sqrt(9 + 16 + 0) = 5, even along the flat z.
    double box[6] = {0, 0, 0, 3, 4, 0};
    VgDgnInflateBox(box);
    const double inflated[6] = {-5, -5, -5, 8, 9, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(box[i], inflated[i]);
    VcPoint2D x(7, 7);
    EXPECT_EQ(VgDgnIntersectLines(VcPoint2D(1, 0), VcPoint2D(-2, 0), VcPoint2D(0, 0),
                                  VcPoint2D(0, 1), &x),
              1);
    EXPECT_EQ(x.x, 7); // parallel: untouched
    EXPECT_EQ(
        VgDgnIntersectLines(VcPoint2D(1, 0), VcPoint2D(0, 1), VcPoint2D(0, 2), VcPoint2D(3, 0), &x),
        0);
    EXPECT_NEAR(x.x, 3, 1e-12);
    EXPECT_NEAR(x.y, 2, 1e-12);
}

} // namespace

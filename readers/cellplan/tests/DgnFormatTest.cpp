// The file's number encodings, tables and the shared vector routines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DgnFormat.h"

using namespace cellplan::detail;

namespace {

int Load32(const uint8_t (&b)[4]) {
    uint32_t v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return int(v);
}

TEST(DgnNumbers, FileIntegersAngles) {
    struct Case {
        uint8_t bytes[4];
        int value;
    };
    const Case cases[] = {{{0, 0, 1, 0}, 1}, {{1, 0, 0, 0}, 65536}, {{0xff, 0xff, 0xfe, 0xff}, -2}};
    for (const Case& c : cases) {
        int v = 0;
        VgDgnSwapWords(Load32(c.bytes), &v);
        EXPECT_EQ(v, c.value);
    }
    const uint8_t negative[4] = {0x05, 0x80, 0xa0, 0xbb};
    const uint8_t positive[4] = {0x05, 0x00, 0xa0, 0xbb};
    double a = 0, b = 0;
    VgDgnAngle(Load32(negative), &a);
    VgDgnAngle(Load32(positive), &b);
    EXPECT_NEAR(a, -375712 / 360000.0, 1e-12);
    EXPECT_NEAR(b, 375712 / 360000.0, 1e-12);
}

TEST(DgnNumbers, VaxDoubles) {
    // 1.0 is 0x4080 0 0 0 as VAX D_floating; -2.5 is 0xC120 0 0 0.
    struct Case {
        uint16_t w0;
        double value;
    } cases[] = {{0x4080, 1.0}, {0xc120, -2.5}, {0x0000, 0.0}, {0x3380, 0.0}}; // 2^-25 reads as 0
    for (const Case& c : cases) {
        uint8_t b[8] = {uint8_t(c.w0), uint8_t(c.w0 >> 8), 0, 0, 0, 0, 0, 0};
        double d = -1.0;
        VgDgnDouble(b, 1.0, &d);
        EXPECT_EQ(d, c.value) << std::hex << c.w0;
    }
    uint8_t ten[8] = {0x20, 0x42, 0, 0, 0, 0, 0, 0}; // 10.0
    double d = 0;
    VgDgnDouble(ten, 4.0, &d);
    EXPECT_EQ(d, 2.5);
}

TEST(DgnTables, SymbologyFontsNames) {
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
        VS_ATTRIB a{9, 9.0, 9};
        VgDgnSymbology(head, &a);
        EXPECT_EQ(a.lineType, c.lineType) << c.word;
        EXPECT_EQ(a.color, c.colour) << c.word;
        EXPECT_EQ(a.width, 0.0);
    }
    double h, o, w;
    VgDgnFontMetrics(200, &h, &o, &w);
    EXPECT_EQ(h, 0.8);
    EXPECT_EQ(w, 0.7);
    VgDgnFontMetrics(30, &h, &o, &w);
    EXPECT_EQ(o, 0.23765);
    char text[16];
    const unsigned short one[1] = {1};
    VgDgnRad50(1, one, text);
    EXPECT_STREQ(text, "  A");
    const unsigned short name[2] = {uint16_t(3 * 1600 + 5 * 40 + 12),
                                    uint16_t(30 * 1600 + 27 * 40 + 0)};
    VgDgnRad50(6, name, text);
    EXPECT_STREQ(text, "CEL0$ ");
    VgDgnRad50(0, name, text);
    EXPECT_STREQ(text, "");
}

TEST(DgnGeometry, AnglesDirectionsBoxes) {
    double a = 0;
    VgDgnVectorAngle(VcPoint2D(0, -1), &a);
    EXPECT_NEAR(a, 1.5 * M_PI, 1e-12);
    VgDgnVectorAngle(VcPoint2D(1, -1e-9), &a);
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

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
} // namespace

#pragma once
// Shared helpers of the entity tests.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corvane/VcEntity.h"
#include "dvtestkit/IgesRecord.h"
#include "flatwork/FwRegion.h"

namespace fwtest {

using dvtest::IgesRecord;
using dvtest::SplitLines;

inline IgesRecord ExportIges(VcEntity& e, uint32_t dirSeq = 1, uint32_t paramSeq = 1,
                             const char* status = nullptr) {
    return dvtest::CaptureIges(e, dirSeq, paramSeq, status);
}

// The parameter data of a record without the columns after 64, joined.
inline std::string ParamText(const IgesRecord& r) {
    std::string text;
    for (const std::string& line : r.param) {
        EXPECT_EQ(line.size(), 80u) << line;
        std::string data = line.substr(0, 64);
        while (!data.empty() && data.back() == ' ')
            data.pop_back();
        text += data;
    }
    return text;
}

// Region flags.
inline constexpr short kWindow = FW_HIT_REGION | 0x00;
inline constexpr short kCrossing = FW_HIT_REGION | 0x10;
inline constexpr short kFence = FW_HIT_REGION | 0x20;

// The region test against the axis box (x0, y0)-(x1, y1), or the fence
// (x0, y0)->(x1, y1).
inline short Region(VcEntity& e, short flags, double x0, double y0, double x1, double y1) {
    VcPoint2D a(x0, y0), b(x1, y0), c(x0, y1);
    if ((flags & 0x30) == 0x20)
        b.Set(x1, y1);
    return e.HitTest(flags, 0.0, &a, &b, &c, nullptr);
}

// The point test at (x, y): its answer and the best distance after it.
inline short PointTest(VcEntity& e, double x, double y, double tol, double* best) {
    VcPoint2D a(x, y), b, c;
    return e.HitTest(0, tol, &a, &b, &c, best);
}

// Matrices: rotation by 90 degrees about (1, 1), a mirror in the y axis
// scaled by 2, and a shear.
inline double kRotate90[3][3] = {{0, -1, 2}, {1, 0, 0}, {0, 0, 1}};
inline double kMirrorY2[3][3] = {{-2, 0, 0}, {0, 2, 0}, {0, 0, 1}};
inline double kShear[3][3] = {{1, 0.5, 0}, {0, 1, 0}, {0, 0, 1}};

inline VS_PNT Pnt(double x, double y) {
    return VS_PNT{x, y};
}

} // namespace fwtest

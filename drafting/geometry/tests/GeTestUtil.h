#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "pnshape/PnGePoint.h"

inline ::testing::AssertionResult PointsNear(const char* ae, const char* be, const char*,
                                             const PnGePoint& a, const PnGePoint& b, double tol) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ae << " = (" << a.x << ", " << a.y << ", " << a.z << ") but " << be << " = (" << b.x
           << ", " << b.y << ", " << b.z << "), tolerance " << tol;
}

#define EXPECT_PT_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(PointsNear, a, b, tol)

// Angles compared modulo a full turn.
inline double AngleDiff(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0)
        d -= 360.0;
    if (d < -180.0)
        d += 360.0;
    return std::fabs(d);
}

// Restores the engine's 3D mode flag at the end of a test.
class ThreeDModeGuard {
public:
    ThreeDModeGuard() : m_saved(PnGePoint::m_b3DMode) {}
    ~ThreeDModeGuard() { PnGePoint::m_b3DMode = m_saved; }

private:
    short m_saved;
};

#pragma once
// Doubles that become device integers (pixel coordinates and lengths, pen
// widths) are rounded to the nearest whole unit and held within what a
// device can take: a coordinate of 1e300, or one that is not a number, must
// not overflow the conversion.
#include <cmath>

// Coordinates and lengths in device pixels: far beyond any device, yet small
// enough for the drawing layer to clip.
inline constexpr double kVgDeviceLimit = 1e8;
// Pen widths in device pixels.
inline constexpr double kVgPenWidthLimit = 1e4;

// v rounded to the nearest integer (halves upward, the same on both sides
// of 0) and held within -limit .. limit; not a number gives 0.
inline int VgClampToInt(double v, double limit = kVgDeviceLimit) {
    if (std::isnan(v))
        return 0;
    if (v >= limit)
        return static_cast<int>(limit);
    if (v <= -limit)
        return -static_cast<int>(limit);
    return static_cast<int>(std::floor(v + 0.5));
}

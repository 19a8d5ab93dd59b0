/*
 * Provides the numeric and table helpers that turn drawing records into flatwork values: matrices
 * of six numbers (a b c; d e f), dimension and text codes, and colour and line style attributes.
 * The free functions keep no state; the attributes object remembers width and line type between
 * calls.
 */
#include "IdeasShared.h"

#include <cmath>

namespace ravelport::detail {

// The shift is multiplied by w, so a weighted point moves correctly without dividing first; w = 1
// is a plain point.
VcPoint2D IdeasTransformPoint(const double m[6], VcPoint2D p, double w) {
    return VcPoint2D(m[0] * p.x + m[1] * p.y + m[2] * w, m[3] * p.x + m[4] * p.y + m[5] * w);
}

int IdeasMirrorMatrix(VcPoint2D p1, VcPoint2D p2, double out[6]) {
    const VcPoint2D d = p2 - p1;
    const double length = d.GetLength();
    // Written as a negation so that a NaN length also ends in the identity and the result 0.
    if (!(length >= 1e-7)) {
        const double identity[6] = {1, 0, 0, 0, 1, 0};
        for (int i = 0; i < 6; ++i)
            out[i] = identity[i];
        return 0;
    }
    const double ux = d.x / length, uy = d.y / length;
    // The line's offset from the origin along its normal (uy, -ux). For the line x = 3 running
    // upwards, k is 3 and the matrix is (-1 0 6; 0 1 0), which takes x = 1 to 5.
    const double k = uy * p1.x - ux * p1.y;
    out[0] = 1 - 2 * uy * uy;
    out[1] = 2 * ux * uy;
    out[2] = 2 * k * uy;
    out[3] = 2 * ux * uy;
    out[4] = 1 - 2 * ux * ux;
    out[5] = -2 * k * ux;
    return 1;
}

int IdeasProjectedLength(VcPoint2D p1, VcPoint2D p2, VcPoint2D direction, double* out) {
    *out = std::fabs((p2 - p1) * direction);
    // The length is stored even when the result is 0, which marks it as zero or as 1e12.
    return IdeasNearlyEqual(*out, 0.0) || IdeasNearlyEqual(*out, 1e12) ? 0 : 1;
}

void IdeasSetFlag0(int value, int32_t* flags, int* out) {
    *out = value;
    // A value of zero or less leaves the bit as it was and does not clear it.
    if (value > 0)
        *flags |= 1;
}

void IdeasSetFlag1(int value, int32_t* flags, int* out) {
    *out = value;
    if (value > 0)
        *flags |= 2;
}

int IdeasDimensionKind(int type, short* kind, int* orientation) {
    static const int linear[4] = {6, 2, 3, 1};
    // Types 0 to 3 share kind 201 and differ in orientation, so type 1 gives 2. Types 4 to 8 leave
    // orientation alone, and others leave both outputs as the caller set them.
    if (type >= 0 && type <= 3) {
        *kind = 201;
        *orientation = linear[type];
    } else if (type == 4) {
        *kind = 208;
    } else if (type == 5) {
        *kind = 206;
    } else if (type == 6) {
        *kind = 207;
    } else if (type == 7) {
        *kind = 215;
    } else if (type == 8) {
        *kind = 211;
    }
    return 1;
}

void IdeasTextPosition(int code, short out[4]) {
    // Codes not listed below give kind 1 and option 0.
    short kind = 1, option = 0;
    switch (code) {
    case -1:
        kind = 4;
        break;
    case 13:
        kind = 4, option = 1;
        break;
    case 14:
        kind = 0;
        break;
    case 15:
        kind = 3;
        break;
    case 16:
        kind = 3, option = 1;
        break;
    case 19:
        kind = 2;
        break;
    default:
        break;
    }
    out[0] = out[1] = kind;
    out[2] = out[3] = option;
}

int IdeasLineAngle(VcPoint2D p1, VcPoint2D p2, double* out) {
    if (IdeasNearlyEqual(p1.x, p2.x)) {
        *out = 90.0;
        return 1;
    }
    // Always measured from the left point to the right one, so swapping the ends does not change
    // the angle: (0, 0) and (1, 1) give 45 either way.
    const VcPoint2D d = p1.x < p2.x ? p2 - p1 : p1 - p2;
    *out = std::atan2(d.y, d.x) * 180.0 / 3.141592653589793;
    return 1;
}

int IdeasNearlyEqual(double a, double b) {
    // An absolute tolerance, whatever the size of the numbers; NaN is equal to nothing.
    return std::fabs(a - b) < 1e-7 ? 1 : 0;
}

void IdeasAttributes::Set(bool withStyle, int colour, int style) {
    switch (colour) {
    case 1:
        attrib.color = 0x0000FF;
        break;
    case 2:
    case 10:
    case 12:
        attrib.color = 0x00FF00;
        break;
    case 3:
        attrib.color = 0x00FFFF;
        break;
    case 4:
    case 11:
        attrib.color = 0xFF0000;
        break;
    case 5:
    case 14:
        attrib.color = 0xFF00FF;
        break;
    case 6:
    case 9:
        attrib.color = 0xFFFF00;
        break;
    case 7:
        attrib.color = 0xFF80FF;
        break;
    case 8:
    case 13:
        attrib.color = 0x0080FF;
        break;
    default:
        attrib.color = 0xFFFFFF;
        break;
    }
    if (!withStyle) {
        attrib.width = 0.0;
        attrib.lineType = 0;
        return;
    }
    static const struct {
        double width;
        short lineType;
        bool keep;
    } styles[23] = {
        {0, 0, true},    {0.0, 0, false}, {0.0, 1, false}, {0.0, 1, false}, {0.0, 1, false},
        {0.0, 3, false}, {0.0, 4, false}, {0, 0, true},    {0, 0, true},    {0.1, 0, false},
        {0.1, 1, false}, {0.1, 1, false}, {0.1, 1, false}, {0.1, 3, false}, {0.1, 4, false},
        {0, 0, true},    {0, 0, true},    {0.2, 0, false}, {0.2, 1, false}, {0.2, 1, false},
        {0.2, 1, false}, {0.2, 3, false}, {0.2, 4, false},
    };
    // Styles out of range and the entries marked keep (7, 8, 15 and 16) change the colour but
    // retain the width and line type of the previous call.
    if (style < 1 || style > 22 || styles[style].keep)
        return;
    attrib.width = styles[style].width;
    attrib.lineType = styles[style].lineType;
}

} // namespace ravelport::detail

#include "DgnFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cellplan::detail {

int32_t DgnElement::Raw32(size_t at) const {
    if (!Has(at, 4))
        return 0;
    uint32_t v = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 |
                 uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
    return int32_t(v);
}

int32_t DgnElement::FileInt(size_t at) const {
    int v = 0;
    VgDgnSwapWords(Raw32(at), &v);
    return v;
}

size_t DgnElementLength(uint16_t wordCount) {
    // Every element holds at least its head; a smaller count is damage.
    if (wordCount < (kDgnHeadSize - 4) / 2)
        return 0;
    return 4 + 2 * size_t(wordCount);
}

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// The default colour table of a design file (no colour table element read).
const Rgb kColours[256] = {
    // clang-format off
    {255, 255, 255}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 0}, {255, 0, 255},
    {255, 127, 0}, {0, 255, 255}, {64, 64, 64}, {192, 192, 192}, {255, 0, 96}, {160, 224, 0},
    {0, 255, 160}, {128, 0, 160}, {176, 176, 176}, {0, 240, 240}, {240, 240, 240}, {0, 0, 240},
    {0, 240, 0}, {240, 0, 0}, {240, 240, 0}, {240, 0, 240}, {240, 122, 0}, {0, 240, 240},
    {240, 240, 240}, {0, 0, 240}, {0, 240, 0}, {240, 0, 0}, {240, 240, 0}, {240, 0, 240},
    {240, 122, 0}, {0, 225, 225}, {225, 225, 225}, {0, 0, 225}, {0, 225, 0}, {225, 0, 0},
    {225, 225, 0}, {225, 0, 225}, {225, 117, 0}, {0, 225, 225}, {225, 225, 225}, {0, 0, 225},
    {0, 225, 0}, {225, 0, 0}, {225, 225, 0}, {225, 0, 225}, {225, 117, 0}, {0, 210, 210},
    {210, 210, 210}, {0, 0, 210}, {0, 210, 0}, {210, 0, 0}, {210, 210, 0}, {210, 0, 210},
    {210, 112, 0}, {0, 210, 210}, {210, 210, 210}, {0, 0, 210}, {0, 210, 0}, {210, 0, 0},
    {210, 210, 0}, {210, 0, 210}, {210, 112, 0}, {0, 195, 195}, {195, 195, 195}, {0, 0, 195},
    {0, 195, 0}, {195, 0, 0}, {195, 195, 0}, {195, 0, 195}, {195, 107, 0}, {0, 195, 195},
    {195, 195, 195}, {0, 0, 195}, {0, 195, 0}, {195, 0, 0}, {195, 195, 0}, {195, 0, 195},
    {195, 107, 0}, {0, 180, 180}, {180, 180, 180}, {0, 0, 180}, {0, 180, 0}, {180, 0, 0},
    {180, 180, 0}, {180, 0, 180}, {180, 102, 0}, {0, 180, 180}, {180, 180, 180}, {0, 0, 180},
    {0, 180, 0}, {180, 0, 0}, {180, 180, 0}, {180, 0, 180}, {180, 102, 0}, {0, 165, 165},
    {165, 165, 165}, {0, 0, 165}, {0, 165, 0}, {165, 0, 0}, {165, 165, 0}, {165, 0, 165},
    {165, 97, 0}, {0, 165, 165}, {165, 165, 165}, {0, 0, 165}, {0, 165, 0}, {165, 0, 0},
    {165, 165, 0}, {165, 0, 165}, {165, 97, 0}, {0, 150, 150}, {150, 150, 150}, {0, 0, 150},
    {0, 150, 0}, {150, 0, 0}, {150, 150, 0}, {150, 0, 150}, {150, 92, 0}, {0, 150, 150},
    {150, 150, 150}, {0, 0, 150}, {0, 150, 0}, {150, 0, 0}, {150, 150, 0}, {150, 0, 150},
    {150, 92, 0}, {0, 135, 135}, {135, 135, 135}, {0, 0, 135}, {0, 135, 0}, {135, 0, 0},
    {135, 135, 0}, {135, 0, 135}, {135, 87, 0}, {0, 135, 135}, {135, 135, 135}, {0, 0, 135},
    {0, 135, 0}, {135, 0, 0}, {135, 135, 0}, {135, 0, 135}, {135, 87, 0}, {0, 120, 120},
    {120, 120, 120}, {0, 0, 120}, {0, 120, 0}, {120, 0, 0}, {120, 120, 0}, {120, 0, 120},
    {120, 82, 0}, {0, 120, 120}, {120, 120, 120}, {0, 0, 120}, {0, 120, 0}, {120, 0, 0},
    {120, 120, 0}, {120, 0, 120}, {120, 82, 0}, {0, 105, 105}, {105, 105, 105}, {0, 0, 105},
    {0, 105, 0}, {105, 0, 0}, {105, 105, 0}, {105, 0, 105}, {105, 77, 0}, {0, 105, 105},
    {105, 105, 105}, {0, 0, 105}, {0, 105, 0}, {105, 0, 0}, {105, 105, 0}, {105, 0, 105},
    {105, 77, 0}, {0, 90, 90}, {90, 90, 90}, {0, 0, 90}, {0, 90, 0}, {90, 0, 0},
    {90, 90, 0}, {90, 0, 90}, {90, 72, 0}, {0, 90, 90}, {90, 90, 90}, {0, 0, 90},
    {0, 90, 0}, {90, 0, 0}, {90, 90, 0}, {90, 0, 90}, {90, 72, 0}, {0, 75, 75},
    {75, 75, 75}, {0, 0, 75}, {0, 75, 0}, {75, 0, 0}, {75, 75, 0}, {75, 0, 75},
    {75, 67, 0}, {0, 75, 75}, {75, 75, 75}, {0, 0, 75}, {0, 75, 0}, {75, 0, 0},
    {75, 75, 0}, {75, 0, 75}, {75, 67, 0}, {0, 60, 60}, {60, 60, 60}, {0, 0, 60},
    {0, 60, 0}, {60, 0, 0}, {60, 60, 0}, {60, 0, 60}, {60, 62, 0}, {0, 60, 60},
    {60, 60, 60}, {0, 0, 60}, {0, 60, 0}, {60, 0, 0}, {60, 60, 0}, {60, 0, 60},
    {60, 62, 0}, {0, 45, 45}, {45, 45, 45}, {0, 0, 45}, {0, 45, 0}, {45, 0, 0},
    {45, 45, 0}, {45, 0, 45}, {45, 57, 0}, {0, 45, 45}, {45, 45, 45}, {0, 0, 45},
    {0, 45, 0}, {45, 0, 0}, {45, 45, 0}, {45, 0, 45}, {45, 57, 0}, {0, 30, 30},
    {30, 30, 30}, {0, 0, 30}, {0, 30, 0}, {30, 0, 0}, {30, 30, 0}, {30, 0, 30},
    {30, 52, 0}, {0, 30, 30}, {30, 30, 30}, {0, 0, 30}, {0, 30, 0}, {30, 0, 0},
    {30, 30, 0}, {30, 0, 30}, {192, 192, 192}, {28, 0, 100},
    // clang-format on
};

} // namespace

uint32_t DgnColour(int index) {
    const Rgb& c = kColours[index & 0xff];
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16;
}

} // namespace cellplan::detail

using cellplan::detail::DgnColour;

void VgDgnSwapWords(int v, int* out) {
    const uint32_t u = uint32_t(v);
    *out = int32_t((u << 16) | (u >> 16));
}

void VgDgnPoint2D(int x, int y, double scale, VcPoint2D* out) {
    int sx = 0, sy = 0;
    VgDgnSwapWords(x, &sx);
    VgDgnSwapWords(y, &sy);
    out->x = sx / scale;
    out->y = sy / scale;
}

void VgDgnPoint3D(int x, int y, int z, double scale, double* out) {
    const int v[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        int s = 0;
        VgDgnSwapWords(v[i], &s);
        out[i] = s / scale;
    }
}

void VgDgnValue(int v, double scale, double* out) {
    int s = 0;
    VgDgnSwapWords(v, &s);
    *out = s / scale;
}

void VgDgnAngle(int v, double* out) {
    int s = 0;
    VgDgnSwapWords(v, &s);
    const uint32_t u = uint32_t(s);
    const double magnitude = double(u & 0x7fffffffu) / 360000.0;
    *out = (u & 0x80000000u) ? -magnitude : magnitude;
}

void VgDgnVaxToIeee(void* eightBytes) {
    auto* b = static_cast<uint8_t*>(eightBytes);
    uint16_t w[4];
    for (int i = 0; i < 4; ++i)
        w[i] = uint16_t(b[2 * i] | b[2 * i + 1] << 8);
    const uint32_t e = (w[0] >> 7) & 0xff;
    uint16_t r[4];
    r[0] = uint16_t((w[0] & 0x8000) | ((e == 0 ? 0 : e + 894) << 4) | ((w[0] >> 3) & 0x0f));
    r[1] = uint16_t(((w[0] & 7) << 13) | (w[1] >> 3));
    r[2] = uint16_t(((w[1] & 7) << 13) | (w[2] >> 3));
    r[3] = uint16_t(((w[2] & 7) << 13) | (w[3] >> 3));
    const uint64_t bits = uint64_t(r[0]) << 48 | uint64_t(r[1]) << 32 | uint64_t(r[2]) << 16 | r[3];
    double d = 0.0;
    std::memcpy(&d, &bits, sizeof d);
    if (std::fabs(d) < 1e-7)
        d = 0.0;
    std::memcpy(eightBytes, &d, sizeof d);
}

void VgDgnDouble(const void* eightBytes, double scale, double* out) {
    uint8_t copy[8];
    std::memcpy(copy, eightBytes, 8);
    VgDgnVaxToIeee(copy);
    double d = 0.0;
    std::memcpy(&d, copy, sizeof d);
    *out = d / scale;
}

short VgDgnLineType(int style) {
    static const short kTypes[8] = {0, 2, 2, 1, 3, 1, 4, 3};
    return kTypes[style & 7];
}

void VgDgnSymbology(const void* displayHeader, VS_ATTRIB* out) {
    const auto* b = static_cast<const uint8_t*>(displayHeader);
    const uint16_t word = uint16_t(b[6] | b[7] << 8);
    out->lineType = VgDgnLineType(word & 7);
    out->width = 0.0;
    out->color = DgnColour(word >> 8);
}

void VgDgnFontMetrics(int font, double* heightFactor, double* offsetFactor, double* widthFactor) {
    double h = 0.8, o = 0.0, w = 0.7;
    switch (font) {
    case 0:
        h = 1.0, w = 0.98;
        break;
    case 1:
    case 2:
    case 3:
    case 15:
    case 16:
    case 17:
    case 26:
    case 32:
    case 42:
    case 60:
    case 100:
    case 101:
    case 102:
    case 127:
        h = 1.0, w = 1.0;
        break;
    case 7:
        h = 0.6114, w = 1.0;
        break;
    case 23:
        h = 1.0, w = 0.945;
        break;
    case 30:
    case 31:
        h = 0.57935, o = 0.23765, w = 0.65;
        break;
    case 33:
        h = 1.0, w = 0.96;
        break;
    case 41:
        h = 1.0, w = 1.01;
        break;
    case 43:
        h = 0.9635, o = -0.0205, w = 0.94;
        break;
    case 50:
        h = 1.0, w = 0.99;
        break;
    case 80:
    case 81:
    case 84:
        h = 0.779, w = 0.84;
        break;
    case 82:
        h = 0.81505, o = 0.06315, w = 0.755;
        break;
    case 83:
        h = 0.790675, o = 0.0786, w = 0.755;
        break;
    case 85:
        h = 0.83505, o = 0.084, w = 0.755;
        break;
    case 105:
    case 106:
    case 107:
    case 108:
        h = 0.9507, o = 0.052, w = 0.78;
        break;
    default:
        break;
    }
    *heightFactor = h;
    *offsetFactor = o;
    *widthFactor = w;
}

void VgDgnRad50(int count, const unsigned short* words, char* out) {
    static const char kCodes[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ$._0123456789";
    char* o = out;
    if (count >= 1) {
        for (int i = 0; i < (count + 2) / 3; ++i) {
            unsigned v = words[i];
            const unsigned c[3] = {v / 1600 % 40, v / 40 % 40, v % 40};
            for (unsigned k : c)
                *o++ = kCodes[k];
        }
    }
    *o = '\0';
}

short VgDgnSamePoint2D(VcPoint2D a, VcPoint2D b) {
    return std::fabs(a.x - b.x) < 1e-5 && std::fabs(a.y - b.y) < 1e-5 ? 1 : 0;
}

short VgDgnSameValue(double a, double b) {
    return std::fabs(a - b) < 1e-5 ? 1 : 0;
}

short VgDgnSamePoint3D(const double* a, const double* b) {
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a[i] - b[i]) < 1e-5))
            return 0;
    return 1;
}

void VgDgnDistance2D(VcPoint2D a, VcPoint2D b, double* out) {
    *out = std::hypot(b.x - a.x, b.y - a.y);
}

void VgDgnLength2D(VcPoint2D v, double* out) {
    *out = std::hypot(v.x, v.y);
}

void VgDgnUnit2D(VcPoint2D v, VcPoint2D* out) {
    const double l = std::hypot(v.x, v.y);
    out->x = v.x / l;
    out->y = v.y / l;
}

void VgDgnRotate2D(const VcPoint2D* v, VcPoint2D* out, double degrees) {
    const double a = degrees * M_PI / 180.0;
    const double x = v->x * std::cos(a) - v->y * std::sin(a);
    const double y = v->x * std::sin(a) + v->y * std::cos(a);
    out->x = x;
    out->y = y;
}

void VgDgnOffsetPoint(VcPoint2D* out, VcPoint2D p, VcPoint2D d, double t) {
    out->x = p.x + t * d.x;
    out->y = p.y + t * d.y;
}

void VgDgnMidPoint(VcPoint2D a, VcPoint2D b, VcPoint2D* out) {
    out->x = a.x + (b.x - a.x) * 0.5;
    out->y = a.y + (b.y - a.y) * 0.5;
}

short VgDgnIntersectLines(VcPoint2D d1, VcPoint2D d2, VcPoint2D p1, VcPoint2D p2, VcPoint2D* out) {
    const double g = d1.x * d2.y - d1.y * d2.x;
    const double scale = std::hypot(d1.x, d1.y) * std::hypot(d2.x, d2.y);
    if (!(std::fabs(g) > 1e-12 * scale)) {
        return 1;
    }
    const double e1 = d1.x * p1.y - d1.y * p1.x;
    const double e2 = d2.x * p2.y - d2.y * p2.x;
    out->x = (e1 * d2.x - d1.x * e2) / g;
    out->y = (d2.y * e1 - d1.y * e2) / g;
    return 0;
}

void VgDgnDirections(const int* four, VcPoint2D* u, VcPoint2D* v) {
    const double k = 1.0 / 2147483647.0;
    VcPoint2D a(four[0] * k, four[1] * k), b(four[2] * k, four[3] * k);
    VgDgnUnit2D(a, u);
    VgDgnUnit2D(b, v);
    if (u->y * v->x < 0.0) {
        u->y = -u->y;
        v->x = -v->x;
    }
}

void VgDgnVectorAngle(VcPoint2D v, double* out) {
    const double l = std::hypot(v.x, v.y);
    const double ux = std::clamp(v.x / l, -1.0, 1.0), uy = std::clamp(v.y / l, -1.0, 1.0);
    *out = std::asin(uy) > -1e-7 ? std::acos(ux) : 2.0 * M_PI - std::acos(ux);
}

void VgDgnArcAngles(VcPoint2D u1, VcPoint2D u2, double* start, double* end, double* sweep) {
    auto angle = [](VcPoint2D u) {
        const double ux = std::clamp(u.x, -1.0, 1.0), uy = std::clamp(u.y, -1.0, 1.0);
        return std::asin(uy) > -1e-7 ? std::acos(ux) : 2.0 * M_PI - std::acos(ux);
    };
    *start = angle(u1);
    *end = angle(u2);
    *sweep = *end > *start ? *end - *start : 2.0 * M_PI - (*start - *end);
}

void VgDgnCopyPoint3D(const double* src, double* dst) {
    for (int i = 0; i < 3; ++i)
        dst[i] = src[i];
}

void VgDgnGrowBox(double* box, double x0, double y0, double z0, double x1, double y1, double z1) {
    const double lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
    for (int i = 0; i < 3; ++i) {
        box[i] = std::min(box[i], lo[i]);
        box[3 + i] = std::max(box[3 + i], hi[i]);
    }
}

void VgDgnInflateBox(double* box) {
    const double l =
        std::sqrt((box[3] - box[0]) * (box[3] - box[0]) + (box[4] - box[1]) * (box[4] - box[1]) +
                  (box[5] - box[2]) * (box[5] - box[2]));
    for (int i = 0; i < 3; ++i) {
        box[i] -= l;
        box[3 + i] += l;
    }
}

void VgDgnQuatMatrix(const double* q, double* m) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double r[16] = {w * w + x * x - y * y - z * z,
                          2 * (w * z + x * y),
                          2 * (x * z - w * y),
                          0,
                          2 * (x * y - w * z),
                          w * w + y * y - x * x - z * z,
                          2 * (y * z + w * x),
                          0,
                          2 * (x * z + w * y),
                          2 * (y * z - w * x),
                          w * w + z * z - x * x - y * y,
                          0,
                          0,
                          0,
                          0,
                          1};
    for (int i = 0; i < 16; ++i)
        m[i] = r[i];
}

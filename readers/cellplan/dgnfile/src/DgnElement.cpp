/*
 * Decodes the basic values of a design file: integers with swapped halves, VAX doubles, angles,
 * packed characters, colours, line types and font factors. Most functions are free of state and
 * write through out pointers; the DgnElement readers check their range first and give 0 past the
 * end. VgDgnSwapWords underlies the integer, point and angle readers, and VgDgnVaxToIeee underlies
 * VgDgnDouble. Functions that take a scale divide by it, so callers must rule out 0 first.
 */
#include "dgnfile/DgnElement.h"

#include <cmath>
#include <cstring>

namespace cellplan::detail {

// Plain little-endian order, without the swap of halves that FileInt adds. Each byte is widened to
// unsigned before its shift, so a top byte of 0x80 or more never shifts into the sign of an int.
int32_t DgnElement::Raw32(size_t at) const {
    if (!Has(at, 4))
        return 0;
    uint32_t v = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 |
                 uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
    return int32_t(v);
}

// The file puts the high half first, each half being little-endian: 2000 is stored as 00 00 D0 07,
// which Raw32 reads as 0x07D00000 and the swap turns into 0x000007D0.
int32_t DgnElement::FileInt(size_t at) const {
    int v = 0;
    VgDgnSwapWords(Raw32(at), &v);
    return v;
}

// The count leaves out the element's first four bytes, hence the 4 added back. 0 is the sign of
// damage, and a caller has to stop on it because it could never step past such an element.
size_t DgnElementLength(uint16_t wordCount) {
    // Every element holds at least its head; a smaller count is damage.
    if (wordCount < (kDgnHeadSize - 4) / 2)
        return 0;
    return 4 + 2 * size_t(wordCount);
}

namespace {

// Members stand in red, green, blue order, which the rows of the table below rely on.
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

// The index wraps at 256, so any int stays inside the table: 256 gives entry 0 and -1 gives entry
// 255. Red goes into the lowest byte, so entry 3, pure red, comes out as 0x0000FF and entry 1,
// pure blue, as 0xFF0000.
uint32_t DgnColour(int index) {
    const Rgb& c = kColours[index & 0xff];
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16;
}

} // namespace cellplan::detail

// Works on unsigned values so that the right shift brings in zeros instead of copies of the sign.
// Swapping twice gives the first value back.
void VgDgnSwapWords(int v, int* out) {
    const uint32_t u = uint32_t(v);
    *out = int32_t((u << 16) | (u >> 16));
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

// The swapped value is a sign bit and a magnitude, not two's complement, so negating it as an int
// would go wrong. 0x00057E40 is 360000 and gives 1.0; 0x80057E40 gives -1.0.
void VgDgnAngle(int v, double* out) {
    int s = 0;
    VgDgnSwapWords(v, &s);
    const uint32_t u = uint32_t(s);
    const double magnitude = double(u & 0x7fffffffu) / 360000.0;
    *out = (u & 0x80000000u) ? -magnitude : magnitude;
}

// Converts a VAX D-floating value in place, so it must run only once on the same bytes. The four
// words are little-endian with the most significant first: a sign, 8 exponent bits and 55 fraction
// bits.
void VgDgnVaxToIeee(void* eightBytes) {
    auto* b = static_cast<uint8_t*>(eightBytes);
    uint16_t w[4];
    for (int i = 0; i < 4; ++i)
        w[i] = uint16_t(b[2 * i] | b[2 * i + 1] << 8);
    const uint32_t e = (w[0] >> 7) & 0xff;
    uint16_t r[4];
    // The exponent bias moves from 128 to 1023, and the VAX fraction starts at 0.5 where IEEE
    // starts at 1, so 1023 - 128 - 1 = 894 is added. 1.0 has the first word 0x4080, exponent 129,
    // and becomes 0x3FF0. The largest result, 1149, stays below 2047, so no input gives infinity
    // or NaN.
    r[0] = uint16_t((w[0] & 0x8000) | ((e == 0 ? 0 : e + 894) << 4) | ((w[0] >> 3) & 0x0f));
    // Each word passes its low three bits on to the next, as IEEE has three exponent bits more.
    // The last three fraction bits of the input fall away, which truncates 55 bits to 52.
    r[1] = uint16_t(((w[0] & 7) << 13) | (w[1] >> 3));
    r[2] = uint16_t(((w[1] & 7) << 13) | (w[2] >> 3));
    r[3] = uint16_t(((w[2] & 7) << 13) | (w[3] >> 3));
    const uint64_t bits = uint64_t(r[0]) << 48 | uint64_t(r[1]) << 32 | uint64_t(r[2]) << 16 | r[3];
    double d = 0.0;
    std::memcpy(&d, &bits, sizeof d);
    // Tiny values become a plain 0, including what a zero exponent with leftover fraction bits
    // would give. The limit applies before any scale.
    if (std::fabs(d) < 1e-7)
        d = 0.0;
    std::memcpy(eightBytes, &d, sizeof d);
}

// Converts a copy because the conversion overwrites its input; the element's bytes stay as they
// are and need no alignment.
void VgDgnDouble(const void* eightBytes, double scale, double* out) {
    uint8_t copy[8];
    std::memcpy(copy, eightBytes, 8);
    VgDgnVaxToIeee(copy);
    double d = 0.0;
    std::memcpy(&d, copy, sizeof d);
    *out = d / scale;
}

// Only the low three bits count, so style 8 is treated like 0. Several styles share a type: 1 and
// 2 both give 2.
short VgDgnLineType(int style) {
    static const short kTypes[8] = {0, 2, 2, 1, 3, 1, 4, 3};
    return kTypes[style & 7];
}

// A font not listed keeps the values set here, and a listed one keeps the offset 0.0 unless its
// case sets another.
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

// Each word holds three characters as digits of base 40: 1 * 1600 + 2 * 40 + 3 = 1683 gives "ABC".
// Whole words are written, so a count of 4 reads two words and writes six characters; out needs
// room for the count rounded up to a multiple of 3, plus the final zero. A count of 0 or less
// gives an empty string.
void VgDgnRad50(int count, const unsigned short* words, char* out) {
    static const char kCodes[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ$._0123456789";
    char* o = out;
    if (count >= 1) {
        for (int i = 0; i < (count + 2) / 3; ++i) {
            unsigned v = words[i];
            // The remainder on the first digit matters for words of 64000 and up, where v / 1600
            // reaches 40, one past the table.
            const unsigned c[3] = {v / 1600 % 40, v / 40 % 40, v % 40};
            for (unsigned k : c)
                *o++ = kCodes[k];
        }
    }
    *o = '\0';
}

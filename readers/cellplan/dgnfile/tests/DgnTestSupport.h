#pragma once
// Small design files written by the tests: a header element with chosen
// units and level masks, elements by type with their fields at the byte
// offsets the format gives, and the end-of-design marker.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dvtestkit/DataFiles.h"
#include "dvtestkit/ReaderHarness.h"

namespace dgntest {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, size_t at, uint16_t v) {
    if (b.size() < at + 2)
        b.resize(at + 2);
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
inline void Put32(Bytes& b, size_t at, uint32_t v) { // plain little-endian
    Put16(b, at, uint16_t(v));
    Put16(b, at + 2, uint16_t(v >> 16));
}
inline void PutInt(Bytes& b, size_t at, int32_t v) { // file integer: high word first
    Put16(b, at, uint16_t(uint32_t(v) >> 16));
    Put16(b, at + 2, uint16_t(uint32_t(v)));
}
inline void PutAngle(Bytes& b, size_t at, double degrees) {
    uint32_t m = uint32_t(std::llround(std::fabs(degrees) * 360000.0));
    if (degrees < 0)
        m |= 0x80000000u;
    PutInt(b, at, int32_t(m));
}
// A VAX D_floating double.
inline void PutDouble(Bytes& b, size_t at, double d) {
    uint64_t bits = 0;
    std::memcpy(&bits, &d, 8);
    uint16_t w[4] = {};
    if (d != 0.0) {
        const uint64_t sign = bits >> 63;
        const uint64_t e = ((bits >> 52) & 0x7ff) - 894;
        const uint64_t f = (bits & ((uint64_t(1) << 52) - 1)) << 3; // 55 fraction bits
        w[0] = uint16_t(sign << 15 | e << 7 | (f >> 48));
        w[1] = uint16_t(f >> 32);
        w[2] = uint16_t(f >> 16);
        w[3] = uint16_t(f);
    }
    for (int i = 0; i < 4; ++i)
        Put16(b, at + 2 * size_t(i), w[i]);
}
inline void PutText(Bytes& b, size_t at, const std::string& s) {
    if (b.size() < at + s.size() + 1)
        b.resize(at + s.size() + 1);
    std::memcpy(b.data() + at, s.data(), s.size());
    b[at + s.size()] = 0;
}

// An element of the type and level, size bytes (even, at least 36), with a
// symbology word of the style and colour.
inline Bytes Element(int type, int level, size_t size, int colour = 0, int style = 0) {
    Bytes b(size + (size & 1), 0);
    b[0] = uint8_t(level & 0x3f);
    b[1] = uint8_t(type & 0x7f);
    Put16(b, 2, uint16_t((b.size() - 4) / 2));
    Put16(b, 34, uint16_t(colour << 8 | (style & 7)));
    return b;
}
inline void Finish(Bytes& e) { // after fields grew the element
    if (e.size() & 1)
        e.push_back(0);
    Put16(e, 2, uint16_t((e.size() - 4) / 2));
}

// The design file header: units of resolution per sub-unit and sub-units
// per master unit, every level shown in every view but those hidden in
// view 1, the 3D flag.
inline Bytes Header(int resolution = 10, int subUnits = 100, std::vector<int> hiddenInView1 = {},
                    bool threeD = false, double originX = 0.0, double originY = 0.0) {
    Bytes b = Element(9, 8, 1536);
    if (threeD)
        b[0] |= 0x80;
    for (int v = 0; v < 8; ++v)
        for (int k = 0; k < 4; ++k)
            Put16(b, 48 + 118 * size_t(v) + 2 * size_t(k), 0xffff);
    for (int level : hiddenInView1) {
        const size_t at = 48 + 2 * size_t((level - 1) / 16);
        Put16(b, at, uint16_t(b[at] | b[at + 1] << 8) & ~(1u << ((level - 1) % 16)));
    }
    PutInt(b, 1112, subUnits);
    PutInt(b, 1116, resolution);
    b[1120] = 'm', b[1121] = 'm', b[1122] = 't', b[1123] = 'h';
    PutDouble(b, 1240, originX * resolution * subUnits);
    PutDouble(b, 1248, originY * resolution * subUnits);
    return b;
}

// Coordinates in master units of a file of the given scale.
inline int32_t U(double v, double scale = 1000.0) {
    return int32_t(std::llround(v * scale));
}

inline Bytes Line(double x0, double y0, double x1, double y1, int level = 1, int colour = 0) {
    Bytes e = Element(3, level, 52, colour);
    PutInt(e, 36, U(x0)), PutInt(e, 40, U(y0)), PutInt(e, 44, U(x1)), PutInt(e, 48, U(y1));
    return e;
}
inline Bytes LineString(const std::vector<std::pair<double, double>>& pts, int type = 4,
                        int level = 1) {
    Bytes e = Element(type, level, 38 + 8 * pts.size());
    Put16(e, 36, uint16_t(pts.size()));
    for (size_t k = 0; k < pts.size(); ++k)
        PutInt(e, 38 + 8 * k, U(pts[k].first)), PutInt(e, 42 + 8 * k, U(pts[k].second));
    return e;
}

inline Bytes File(const std::vector<Bytes>& elements, bool marker = true) {
    Bytes f;
    for (const Bytes& e : elements)
        f.insert(f.end(), e.begin(), e.end());
    if (marker)
        f.push_back(0xff), f.push_back(0xff);
    return f;
}

inline std::filesystem::path Write(const std::filesystem::path& p, const Bytes& b) {
    std::filesystem::create_directories(p.parent_path());
    dvtest::WriteBytes(p, std::string(b.begin(), b.end()));
    return p;
}

} // namespace dgntest

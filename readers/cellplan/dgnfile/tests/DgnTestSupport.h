#pragma once
// Small design files written by the tests: a header element with chosen
// units and level masks, elements by type with their fields at the byte
// offsets the format gives, and the end-of-design marker.
#include <algorithm>
#include <cmath>
#include <initializer_list>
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

// ---- dimension elements ----

// One point record of a dimension element: a position in master units, or
// with assoc set the association fields as they stand (x the element
// identifier, bytes 4-9 as given).
struct DimPoint {
    double x = 0.0, y = 0.0;
    double offset = 0.0;
    uint16_t flags = 0;
    int16_t textOffset = -1;
    bool assoc = false;
    uint8_t kind = 0;
    int32_t id = 0;
    uint8_t fields[6] = {}; // bytes 4-9
};

// An association record's point: kind, target identifier and bytes 4-9.
inline DimPoint Assoc(uint8_t kind, int32_t id, std::initializer_list<int16_t> words = {}) {
    DimPoint p;
    p.assoc = true;
    p.flags = 1;
    p.kind = kind;
    p.id = id;
    size_t i = 0;
    for (int16_t w : words) {
        if (i + 1 < 6) {
            p.fields[i] = uint8_t(uint16_t(w));
            p.fields[i + 1] = uint8_t(uint16_t(w) >> 8);
        }
        i += 2;
    }
    return p;
}

struct Dim {
    int type = 1;
    int level = 1;
    int colour = 0;
    double dimScale = 1.0;
    double textWidth = 2.0, textHeight = 2.0;
    int font = 0;
    int textColour = 0;
    bool alternateColour = false;
    uint8_t primary = 0x82, secondary = 0;
    uint16_t format = 0, flags = 0;
    double g[9] = {0.5, 1.0, 0.5, 0.0, 0.0, 1.5, 0.0, 3.0, 1.0};
    double axes[4] = {1.0, 0.0, 0.0, 1.0}; // x axis, y axis
    std::vector<DimPoint> points;
    std::vector<Bytes> blocks;
    Bytes texts; // the text area
};

inline Bytes ToleranceBlock(double lower, double upper) {
    Bytes b(20, 0);
    b[0] = 10, b[1] = 1;
    Put32(b, 12, uint32_t(U(lower))), Put32(b, 16, uint32_t(U(upper)));
    return b;
}
inline Bytes UnitsBlock(uint32_t subUnits, const char* master, const char* sub) {
    Bytes b(16, 0);
    b[0] = 8, b[1] = 9;
    Put32(b, 4, subUnits);
    b[12] = uint8_t(master[0]), b[13] = uint8_t(master[1]);
    b[14] = uint8_t(sub[0]), b[15] = uint8_t(sub[1]);
    return b;
}

inline Bytes Dimension(const Dim& d) {
    const size_t n = d.points.size();
    Bytes e = Element(33, d.level, 136 + 20 * std::max<size_t>(n, 1), d.colour);
    PutDouble(e, 36, d.dimScale);
    e[47] = uint8_t(d.type), e[49] = uint8_t(n), e[50] = uint8_t(d.blocks.size());
    Put32(e, 56, uint32_t(U(d.textWidth))), Put32(e, 60, uint32_t(U(d.textHeight)));
    e[64] = uint8_t(d.font), e[65] = uint8_t(d.textColour);
    e[66] = d.alternateColour ? 0x20 : 0;
    e[68] = d.primary, e[69] = d.secondary;
    Put16(e, 70, d.format);
    for (size_t i = 0; i < 9; ++i)
        Put32(e, 72 + 4 * i, uint32_t(U(d.g[i])));
    Put16(e, 108, d.flags);
    for (size_t i = 0; i < 4; ++i)
        Put32(e, 120 + 4 * i, uint32_t(int32_t(std::llround(d.axes[i] * 2147483647.0))));
    for (size_t i = 0; i < n; ++i) {
        const DimPoint& p = d.points[i];
        const size_t at = 136 + 20 * i;
        if (p.assoc) {
            Put32(e, at, uint32_t(p.id));
            for (size_t k = 0; k < 6; ++k)
                e[at + 4 + k] = p.fields[k];
            e[at + 11] = p.kind;
        } else {
            Put32(e, at, uint32_t(U(p.x))), Put32(e, at + 4, uint32_t(U(p.y)));
        }
        Put32(e, at + 12, uint32_t(U(p.offset)));
        Put16(e, at + 16, uint16_t(p.textOffset));
        Put16(e, at + 18, p.flags);
    }
    for (const Bytes& b : d.blocks)
        e.insert(e.end(), b.begin(), b.end());
    e.insert(e.end(), d.texts.begin(), d.texts.end());
    Finish(e);
    return e;
}

// The element with an identifier in attribute data after its fields.
inline Bytes WithId(Bytes e, uint16_t id) {
    Finish(e);
    const size_t at = e.size();
    Put16(e, 30, uint16_t((at - 32) / 2));
    Put16(e, 32, uint16_t(e[32] | e[33] << 8 | 0x0800));
    e.resize(at + 8, 0);
    Put16(e, at + 4, id);
    Finish(e);
    return e;
}

inline Bytes Arc(double cx, double cy, double r, double start, double sweep, int level = 1) {
    Bytes e = Element(16, level, 80);
    PutAngle(e, 36, start), PutAngle(e, 40, sweep);
    PutDouble(e, 44, r * 1000.0), PutDouble(e, 52, r * 1000.0);
    PutAngle(e, 60, 0.0);
    PutDouble(e, 64, cx * 1000.0), PutDouble(e, 72, cy * 1000.0);
    return e;
}
inline Bytes Ellipse(double cx, double cy, double a, double b, double rotation, int level = 1) {
    Bytes e = Element(15, level, 72);
    PutDouble(e, 36, a * 1000.0), PutDouble(e, 44, b * 1000.0);
    PutAngle(e, 52, rotation);
    PutDouble(e, 56, cx * 1000.0), PutDouble(e, 64, cy * 1000.0);
    return e;
}
// A cell header with its origin (its components are not needed here).
inline Bytes CellHeader(double x, double y, int level = 1) {
    Bytes e = Element(2, level, 92);
    PutInt(e, 84, U(x)), PutInt(e, 88, U(y));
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

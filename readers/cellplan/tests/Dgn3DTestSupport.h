#pragma once
// Small 3D design files written by the tests: the 3D header and the 3D
// elements with their fields at the byte offsets the format gives, in a file
// of 1000 units of resolution per master unit (10 x 100) unless told.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "DgnTestSupport.h"

namespace dgntest {

struct P3 {
    double x = 0, y = 0, z = 0;
};

inline Bytes Header3D(int resolution = 10, int subUnits = 100) {
    return Header(resolution, subUnits, {}, true);
}
inline void PutPoint(Bytes& b, size_t at, P3 p, double scale = 1000.0) {
    PutInt(b, at, U(p.x, scale)), PutInt(b, at + 4, U(p.y, scale)),
        PutInt(b, at + 8, U(p.z, scale));
}
// A position or length as VAX doubles in units of resolution.
inline void PutPosition(Bytes& b, size_t at, P3 p, double scale = 1000.0) {
    PutDouble(b, at, p.x * scale), PutDouble(b, at + 8, p.y * scale),
        PutDouble(b, at + 16, p.z * scale);
}
// The quaternion of no rotation (w first, as the file stores it).
inline void PutIdentity(Bytes& b, size_t at) {
    PutInt(b, at, 2147483647), PutInt(b, at + 4, 0), PutInt(b, at + 8, 0), PutInt(b, at + 12, 0);
}
inline Bytes Hole(Bytes e) {
    Put16(e, 32, uint16_t(e[32] | e[33] << 8) | 0x8000);
    return e;
}
inline Bytes Deleted(Bytes e) {
    e[1] |= 0x80;
    return e;
}

inline Bytes Line3D(P3 a, P3 b, int level = 1, int colour = 0) {
    Bytes e = Element(3, level, 60, colour);
    PutPoint(e, 36, a), PutPoint(e, 48, b);
    return e;
}
inline Bytes Vertices3D(int type, const std::vector<P3>& pts, int level = 1, int colour = 0) {
    Bytes e = Element(type, level, 38 + 12 * pts.size(), colour);
    Put16(e, 36, uint16_t(pts.size()));
    for (size_t k = 0; k < pts.size(); ++k)
        PutPoint(e, 38 + 12 * k, pts[k]);
    return e;
}
inline Bytes Ellipse3D(P3 c, double a, double b, int level = 1) {
    Bytes e = Element(15, level, 92);
    PutDouble(e, 36, a * 1000.0), PutDouble(e, 44, b * 1000.0);
    PutIdentity(e, 52);
    PutPosition(e, 68, c);
    return e;
}
inline Bytes Arc3D(P3 c, double a, double b, double start, double sweep, int level = 1) {
    Bytes e = Element(16, level, 100);
    PutAngle(e, 36, start), PutAngle(e, 40, sweep);
    PutDouble(e, 44, a * 1000.0), PutDouble(e, 52, b * 1000.0);
    PutIdentity(e, 60);
    PutPosition(e, 76, c);
    return e;
}
// An 8-bit text, or with wide the 16-bit code units given.
inline Bytes Text3D(P3 o, const std::string& s, int font = 3, std::vector<uint16_t> wide = {}) {
    const size_t n = wide.empty() ? s.size() : 2 + 2 * wide.size();
    Bytes e = Element(17, 1, 76 + n + 2);
    e[36] = uint8_t(font);
    PutInt(e, 38, 1000 * 1000 / 6), PutInt(e, 42, 1000 * 1000 / 6); // 1 master unit each
    PutIdentity(e, 46);
    PutPoint(e, 62, o);
    e[74] = uint8_t(n);
    if (wide.empty()) {
        for (size_t i = 0; i < s.size(); ++i)
            e[76 + i] = uint8_t(s[i]);
    } else {
        Put16(e, 76, 0xff); // the 16-bit mark
        for (size_t i = 0; i < wide.size(); ++i)
            Put16(e, 78 + 2 * i, wide[i]);
    }
    Finish(e);
    return e;
}
inline Bytes ComplexShape3D(int components, int level = 1) {
    Bytes e = Element(14, level, 44);
    Put16(e, 38, uint16_t(components));
    return e;
}
inline Bytes Cone3D(P3 c1, double r1, P3 c2, double r2, int level = 1) {
    Bytes e = Element(23, level, 118);
    PutIdentity(e, 38);
    PutPosition(e, 54, c1), PutDouble(e, 78, r1 * 1000.0);
    PutPosition(e, 86, c2), PutDouble(e, 110, r2 * 1000.0);
    return e;
}
// A shared cell definition whose n words of components follow.
inline Bytes SharedCellDefinition(const std::vector<Bytes>& components) {
    size_t sum = 0;
    for (const Bytes& c : components)
        sum += c.size();
    Bytes e = Element(34, 1, 40);
    Put16(e, 36, uint16_t((sum + 142) / 2));
    return e;
}
// A reference attachment (type 5, level 9) of the named file, its origin a
// placed at b, turned by the matrix rows and scaled by s.
inline Bytes Reference3D(const std::string& name, P3 a, P3 b, double s = 1.0,
                         const double* rows = nullptr) {
    Bytes e = Element(5, 9, 300);
    PutText(e, 38, name);
    PutPoint(e, 188, a);
    static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        PutDouble(e, 200 + 8 * size_t(i), (rows ? rows : identity)[i]);
    PutDouble(e, 272, s);
    PutPoint(e, 280, b);
    return e;
}

} // namespace dgntest

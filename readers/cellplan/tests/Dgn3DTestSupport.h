#pragma once
// Small 3D design files written by the tests: the 3D header and the 3D
// elements with their fields at the byte offsets the format gives, in a file
// of 1000 units of resolution per master unit (10 x 100) unless told.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "DgnTestSupport.h"
#include "cellplan/VcDGN.h"
#include "corvane/VcFile.h"

namespace dgntest {

struct P3 {
    double x = 0, y = 0, z = 0;
};

// Its first byte as 3D files have it (level 8 with the top two bits set).
inline Bytes Header3D(int resolution = 10, int subUnits = 100) {
    Bytes b = Header(resolution, subUnits, {}, true);
    b[0] = 0xc8;
    return b;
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

// A surface (18) or solid (19) header: components, kind and boundary
// element count.
inline Bytes SweptHeader(int type, int components, int kind, int boundaryElements) {
    Bytes e = Element(type, 1, 44);
    Put16(e, 38, uint16_t(components));
    e[40] = uint8_t(kind);
    e[41] = uint8_t(boundaryElements - 1);
    return e;
}
inline Bytes Rect(P3 a, P3 b, P3 c, P3 d) {
    return Vertices3D(6, {a, b, c, d, a});
}

// ---- B-splines ----

inline void PutFraction(Bytes& b, size_t at, double f) {
    PutInt(b, at, int32_t(std::llround(f * 2147483647.0)));
}
// A curve header: order, poles, rational and closed flags, knots announced.
inline Bytes BSplineCurveHeader(int order, int poles, bool rational = false, bool closed = false,
                                bool knots = false, int level = 1) {
    Bytes e = Element(27, level, 48);
    e[40] = uint8_t((order - 2) | (rational ? 0x40 : 0) | (closed ? 0x80 : 0));
    Put16(e, 42, uint16_t(poles));
    Put16(e, 44, uint16_t(knots ? 1 : 0));
    return e;
}
inline Bytes Poles(const std::vector<P3>& pts, int colour = 0) {
    Bytes e = Vertices3D(21, pts, 1, colour);
    return e;
}
inline Bytes Fractions(int type, const std::vector<double>& f) {
    Bytes e = Element(type, 1, 36 + 4 * f.size());
    for (size_t i = 0; i < f.size(); ++i)
        PutFraction(e, 36 + 4 * i, f[i]);
    return e;
}
inline Bytes Knots(const std::vector<double>& f) {
    return Fractions(26, f);
}
inline Bytes Weights(const std::vector<double>& f) {
    return Fractions(28, f);
}
inline Bytes BSplineSurfaceHeader(int orderU, int nu, int orderV, int nv, int boundaries = 0,
                                  bool rational = false, bool knotsU = false, bool knotsV = false) {
    Bytes e = Element(24, 1, 60);
    e[40] = uint8_t((orderU - 2) | (rational ? 0x40 : 0));
    Put16(e, 42, uint16_t(nu));
    Put16(e, 44, uint16_t(knotsU ? 1 : 0));
    e[48] = uint8_t(orderV - 2);
    Put16(e, 50, uint16_t(nv));
    Put16(e, 52, uint16_t(knotsV ? 1 : 0));
    Put16(e, 56, uint16_t(boundaries));
    return e;
}
// One element of boundary number (from 1) with its (u, v) vertices.
inline Bytes Boundary(int number, const std::vector<std::pair<double, double>>& uv) {
    Bytes e = Element(25, 1, 40 + 8 * uv.size());
    Put16(e, 36, uint16_t(number));
    Put16(e, 38, uint16_t(uv.size()));
    for (size_t j = 0; j < uv.size(); ++j)
        PutFraction(e, 40 + 8 * j, uv[j].first), PutFraction(e, 44 + 8 * j, uv[j].second);
    return e;
}

// A 3D design file of these elements written into dir and loaded: the
// document and its entities in order.
struct Loaded3D {
    Loaded3D(const std::filesystem::path& dir, const std::string& name,
             const std::vector<Bytes>& elements, Bytes header = Header3D()) {
        std::vector<Bytes> all{std::move(header)};
        all.insert(all.end(), elements.begin(), elements.end());
        path = Write(dir / name, File(all));
        opened = dvtest::Open(&::LoadDGN, path.string());
        unsigned int* pos = opened.doc ? opened.doc->entList->GetHeadPosition() : nullptr;
        while (pos)
            entities.push_back(static_cast<VcEntity*>(opened.doc->entList->GetNext(pos)));
    }
    template <class T> std::vector<T*> Of() const {
        std::vector<T*> v;
        for (VcEntity* e : entities)
            if (auto* t = dynamic_cast<T*>(e))
                v.push_back(t);
        return v;
    }
    std::filesystem::path path;
    dvtest::Opened opened;
    std::vector<VcEntity*> entities;
};

} // namespace dgntest

#pragma once
#include "PnEntitiesLayer.h"
// What the entity records share: points with or without z (the archive
// holds z only in a 3D model; the journal always), and the refusal of
// numbers a geometry cannot hold.
#include <cmath>

#include "pnshape/PnGePoint.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbModelLink.h"

namespace pnent {

// z in the archive record: in a 3D model, and always in the journal's.
inline bool WithZ() {
    return PnDbEntity::m_bUndoRecord || GfModel3D() != 0;
}

// Beyond this no drawing holds a value, and arithmetic on such values
// overflows into infinities and NaN further on.
inline constexpr double kRecordValueLimit = 1e100;

inline double Finite(double v, const char* what) {
    if (!std::isfinite(v))
        throw PnArchiveException(PnArchiveException::badData, std::string(what) + " not finite");
    if (std::fabs(v) > kRecordValueLimit)
        throw PnArchiveException(PnArchiveException::badData, std::string(what) + " out of range");
    return v;
}

inline double ReadFinite(PnArchive& ar, const char* what) {
    double v = 0.0;
    ar >> v;
    return Finite(v, what);
}

inline void WritePoint(PnArchive& ar, const PnGePoint& p, bool withZ) {
    ar << p.x << p.y;
    if (withZ)
        ar << p.z;
}

// z keeps its value when the record holds none.
inline void ReadPoint(PnArchive& ar, PnGePoint& p, bool withZ, const char* what) {
    p.x = ReadFinite(ar, what);
    p.y = ReadFinite(ar, what);
    if (withZ)
        p.z = ReadFinite(ar, what);
}

// p lies outside the entity's box grown by grow in x or y: the prefilter
// of picks and snaps.
inline bool OutsideBox(const PnDbEntity& e, const PnGePoint& p, double grow) {
    PnGePoint lo, hi;
    e.GetMBox(lo, hi);
    return p.x < lo.x - grow || p.x > hi.x + grow || p.y < lo.y - grow || p.y > hi.y + grow;
}

// The box pretest of rectangle picks (mode bits 0x30: 0 window, 0x10
// crossing, 0x20 fence, 0x30 none): 1 or 0 when the entity box decides,
// -1 when the entity's own test follows.
inline int BoxPick(const PnDbEntity& e, int mode, const PnGePoint& c1, const PnGePoint& c2,
                   const PnGePoint& c3) {
    PnGePoint lo, hi;
    e.GetMBox(lo, hi);
    const int kind = mode & 0x30;
    if (kind == 0x20)
        return (c1.x > hi.x && c2.x > hi.x) || (c1.y > hi.y && c2.y > hi.y) ||
                       (c1.x < lo.x && c2.x < lo.x) || (c1.y < lo.y && c2.y < lo.y)
                   ? 0
                   : -1;
    if (lo.x > c1.x && lo.y > c1.y && hi.x < c2.x && hi.y < c3.y)
        return 1;
    return kind == 0 ? 0 : -1;
}

// The two-point pick of the curves that report its "not decided" (-999)
// as 0.
inline short Decided(short twoPointPick) {
    return twoPointPick == -999 ? 0 : twoPointPick;
}

// The entity named for OpenGL selection while the system asks for it.
class GLSelectName {
public:
    explicit GLSelectName(const void* entity);
    ~GLSelectName();
    GLSelectName(const GLSelectName&) = delete;
    GLSelectName& operator=(const GLSelectName&) = delete;

private:
    bool m_bNamed = false;
};

// The MDB form: always three f64.
inline void ReadPoint3(PnArchive& ar, PnGePoint& p, const char* what) {
    ReadPoint(ar, p, true, what);
}

} // namespace pnent

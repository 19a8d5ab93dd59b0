#pragma once
// What the entity records share: points with or without z (the archive
// holds z only in a 3D model; the journal always), and the refusal of
// numbers a geometry cannot hold.
#include <cmath>

#include "pnshape/PnGePoint.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbModel.h"

namespace pnent {

// z in the archive record: in a 3D model, and always in the journal's.
inline bool WithZ() {
    return PnDbEntity::m_bUndoRecord || GfModel3D() != 0;
}

inline double Finite(double v, const char* what) {
    if (!std::isfinite(v))
        throw PnArchiveException(PnArchiveException::badData, std::string(what) + " not finite");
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

// The MDB form: always three f64.
inline void ReadPoint3(PnArchive& ar, PnGePoint& p, const char* what) {
    ReadPoint(ar, p, true, what);
}

} // namespace pnent

#pragma once
#include "PnTablesPrivate.h"
// Field forms the style and view tables share between their MDB and
// archive records.
#include <cmath>
#include <string>

#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeVector.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnMdbFiler.h"

namespace pnstore::detail {

// A point or vector: 3 x f64 in MDB records; in archives z only in 3D models.
template <class P> void SerializeXyz(PnArchive& ar, bool mdb, P& p) {
    const bool withZ = mdb || GfModel3D() != 0;
    if (ar.IsStoring()) {
        ar << p.x << p.y;
        if (withZ)
            ar << p.z;
        return;
    }
    ar >> p.x >> p.y;
    if (withZ)
        ar >> p.z;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        throw PnArchiveException(PnArchiveException::badData, "point not finite");
}

// A double that must be finite when read.
inline void SerializeReal(PnArchive& ar, double& v) {
    if (ar.IsStoring()) {
        ar << v;
        return;
    }
    ar >> v;
    if (!std::isfinite(v))
        throw PnArchiveException(PnArchiveException::badData, "number not finite");
}

template <class T> void SerializeField(PnArchive& ar, T& v) {
    if (ar.IsStoring())
        ar << v;
    else
        ar >> v;
}

// A string: the filer's u16 form in MDB records, the counted form in
// archives.
inline void SerializeText(PnArchive& ar, bool mdb, std::string& s) {
    if (mdb) {
        auto& filer = static_cast<PnMdbFiler&>(ar);
        if (ar.IsStoring())
            filer.SaveString(s);
        else
            filer.LoadStringA(s);
        return;
    }
    SerializeField(ar, s);
}

} // namespace pnstore::detail

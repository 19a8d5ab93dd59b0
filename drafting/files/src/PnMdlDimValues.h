#pragma once
// The values a label or chamfer record brings beyond the named fields of
// its definition record, kept in that record's spare room (two doubles
// from the first word on): a label's circle radius and leader offset, a
// chamfer's distance and dimension scale. The body readers put them there
// and the assembly takes them out.
#include <cstring>

#include "pnstore/PnDimRecords.h"

template <class Record> double GfRoomValue(const Record& r, int slot) {
    static_assert(sizeof r.w >= 2 * sizeof(double));
    double v = 0.0;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(r.w) + slot * sizeof(double), sizeof v);
    return v;
}

template <class Record> void GfSetRoomValue(Record& r, int slot, double v) {
    static_assert(sizeof r.w >= 2 * sizeof(double));
    std::memcpy(reinterpret_cast<unsigned char*>(r.w) + slot * sizeof(double), &v, sizeof v);
}

inline double GfLabelRadius(const _D_LABEL& r) {
    return GfRoomValue(r, 0);
}
inline double GfLabelOffset(const _D_LABEL& r) {
    return GfRoomValue(r, 1);
}
inline void GfSetLabelRadius(_D_LABEL& r, double v) {
    GfSetRoomValue(r, 0, v);
}
inline void GfSetLabelOffset(_D_LABEL& r, double v) {
    GfSetRoomValue(r, 1, v);
}

inline double GfChamferDist(const _D_CHAMF& r) {
    return GfRoomValue(r, 0);
}
inline double GfChamferScale(const _D_CHAMF& r) {
    return GfRoomValue(r, 1);
}
inline void GfSetChamferDist(_D_CHAMF& r, double v) {
    GfSetRoomValue(r, 0, v);
}
inline void GfSetChamferScale(_D_CHAMF& r, double v) {
    GfSetRoomValue(r, 1, v);
}

#pragma once
// Named fields of the dimension kinds' data records. The drafting database
// keeps their numbers past the points as raw words, in the order the
// records have always held them (each double two words); the body readers
// fill them through these and the dimension assembly takes them back. A
// label or chamfer record keeps what its body brings beyond the named
// fields in that room too: a label's circle radius and leader offset, a
// chamfer's distance and dimension scale.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pnstore/PnDimRecords.h"

namespace pnmdl {

template <std::size_t At, std::size_t N> double Word(const std::int32_t (&w)[N]) {
    static_assert(At + 2 <= N);
    double v = 0.0;
    std::memcpy(&v, &w[At], sizeof v);
    return v;
}

template <std::size_t At, std::size_t N> void SetWord(std::int32_t (&w)[N], double v) {
    static_assert(At + 2 <= N);
    std::memcpy(&w[At], &v, sizeof v);
}

} // namespace pnmdl

// A getter and a setter of the double at word At of a record's array.
#define DV_MDL_FIELD(Name, Rec, Arr, At)                                                           \
    inline double Gf##Name(const Rec& r) {                                                         \
        return pnmdl::Word<At>(r.Arr);                                                             \
    }                                                                                              \
    inline void GfSet##Name(Rec& r, double v) {                                                    \
        pnmdl::SetWord<At>(r.Arr, v);                                                              \
    }

// Linear: first, second and pick point in p, the option in mode, the
// direction, then value and scale.
DV_MDL_FIELD(DimValue, _D_SINGLE, w, 0)
DV_MDL_FIELD(DimScale, _D_SINGLE, w, 2)

// Diameter and radius: the arc kind in mode, the centre in p1, then radius,
// start and end angle, the pick point in p2, then value and scale.
DV_MDL_FIELD(DimRadius, _D_DIAMETER, w1, 0)
DV_MDL_FIELD(DimStartAngle, _D_DIAMETER, w1, 2)
DV_MDL_FIELD(DimEndAngle, _D_DIAMETER, w1, 4)
DV_MDL_FIELD(DimValue, _D_DIAMETER, w2, 0)
DV_MDL_FIELD(DimScale, _D_DIAMETER, w2, 2)

// Angular: centre, first start, second start, first end, second end and
// pick point in p, then value and scale.
DV_MDL_FIELD(DimValue, _D_ANGLE, w, 0)
DV_MDL_FIELD(DimScale, _D_ANGLE, w, 2)

// Arc length: the centre in p1, then start angle, end angle, radius and
// value, the pick point in p2, then the scale.
DV_MDL_FIELD(DimStartAngle, _D_ARC, w1, 0)
DV_MDL_FIELD(DimEndAngle, _D_ARC, w1, 2)
DV_MDL_FIELD(DimRadius, _D_ARC, w1, 4)
DV_MDL_FIELD(DimValue, _D_ARC, w1, 6)
DV_MDL_FIELD(DimScale, _D_ARC, w2, 0)

// Big radius: the centre in p1, then the radius, the direction, the start
// point in p2, the pick point in p3, then value and scale.
DV_MDL_FIELD(DimRadius, _D_BIG_RADIUS, w1, 0)
DV_MDL_FIELD(DimValue, _D_BIG_RADIUS, w2, 0)
DV_MDL_FIELD(DimScale, _D_BIG_RADIUS, w2, 2)

// The diameter's attributes: text offset in value, centre line in v1,
// slope in v2, location flag in v3 (named fields). The big radius's: the
// text offset, then the location flag in the first bytes of a word of its
// own.
DV_MDL_FIELD(DimTextOffset, _D_B_R_ATTR, w, 0)
inline std::int16_t GfDimLocFlag(const _D_B_R_ATTR& a) {
    std::int16_t v = 0;
    std::memcpy(&v, &a.w[2], sizeof v);
    return v;
}
inline void GfSetDimLocFlag(_D_B_R_ATTR& a, std::int16_t v) {
    a.w[2] = 0;
    std::memcpy(&a.w[2], &v, sizeof v);
}

// Label: circle radius, then leader offset.
DV_MDL_FIELD(LabelRadius, _D_LABEL, w, 0)
DV_MDL_FIELD(LabelOffset, _D_LABEL, w, 2)

// Chamfer: distance, then dimension scale.
DV_MDL_FIELD(ChamferDist, _D_CHAMF, w, 0)
DV_MDL_FIELD(ChamferScale, _D_CHAMF, w, 2)

#undef DV_MDL_FIELD

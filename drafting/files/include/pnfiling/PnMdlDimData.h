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

// Linear: first, second and pick point in p, the option in mode, the
// direction, then value and scale.
inline double GfDimValue(const _D_SINGLE& d) {
    return pnmdl::Word<0>(d.w);
}
inline double GfDimScale(const _D_SINGLE& d) {
    return pnmdl::Word<2>(d.w);
}
inline void GfSetDimValue(_D_SINGLE& d, double v) {
    pnmdl::SetWord<0>(d.w, v);
}
inline void GfSetDimScale(_D_SINGLE& d, double v) {
    pnmdl::SetWord<2>(d.w, v);
}

// Diameter and radius: the arc kind in mode, the centre in p1, then radius,
// start and end angle, the pick point in p2, then value and scale.
inline double GfDimRadius(const _D_DIAMETER& d) {
    return pnmdl::Word<0>(d.w1);
}
inline double GfDimStartAngle(const _D_DIAMETER& d) {
    return pnmdl::Word<2>(d.w1);
}
inline double GfDimEndAngle(const _D_DIAMETER& d) {
    return pnmdl::Word<4>(d.w1);
}
inline double GfDimValue(const _D_DIAMETER& d) {
    return pnmdl::Word<0>(d.w2);
}
inline double GfDimScale(const _D_DIAMETER& d) {
    return pnmdl::Word<2>(d.w2);
}
inline void GfSetDimRadius(_D_DIAMETER& d, double v) {
    pnmdl::SetWord<0>(d.w1, v);
}
inline void GfSetDimStartAngle(_D_DIAMETER& d, double v) {
    pnmdl::SetWord<2>(d.w1, v);
}
inline void GfSetDimEndAngle(_D_DIAMETER& d, double v) {
    pnmdl::SetWord<4>(d.w1, v);
}
inline void GfSetDimValue(_D_DIAMETER& d, double v) {
    pnmdl::SetWord<0>(d.w2, v);
}
inline void GfSetDimScale(_D_DIAMETER& d, double v) {
    pnmdl::SetWord<2>(d.w2, v);
}

// Angular: centre, first start, second start, first end, second end and
// pick point in p, then value and scale.
inline double GfDimValue(const _D_ANGLE& d) {
    return pnmdl::Word<0>(d.w);
}
inline double GfDimScale(const _D_ANGLE& d) {
    return pnmdl::Word<2>(d.w);
}
inline void GfSetDimValue(_D_ANGLE& d, double v) {
    pnmdl::SetWord<0>(d.w, v);
}
inline void GfSetDimScale(_D_ANGLE& d, double v) {
    pnmdl::SetWord<2>(d.w, v);
}

// Arc length: the centre in p1, then start angle, end angle, radius and
// value, the pick point in p2, then the scale.
inline double GfDimStartAngle(const _D_ARC& d) {
    return pnmdl::Word<0>(d.w1);
}
inline double GfDimEndAngle(const _D_ARC& d) {
    return pnmdl::Word<2>(d.w1);
}
inline double GfDimRadius(const _D_ARC& d) {
    return pnmdl::Word<4>(d.w1);
}
inline double GfDimValue(const _D_ARC& d) {
    return pnmdl::Word<6>(d.w1);
}
inline double GfDimScale(const _D_ARC& d) {
    return pnmdl::Word<0>(d.w2);
}
inline void GfSetDimStartAngle(_D_ARC& d, double v) {
    pnmdl::SetWord<0>(d.w1, v);
}
inline void GfSetDimEndAngle(_D_ARC& d, double v) {
    pnmdl::SetWord<2>(d.w1, v);
}
inline void GfSetDimRadius(_D_ARC& d, double v) {
    pnmdl::SetWord<4>(d.w1, v);
}
inline void GfSetDimValue(_D_ARC& d, double v) {
    pnmdl::SetWord<6>(d.w1, v);
}
inline void GfSetDimScale(_D_ARC& d, double v) {
    pnmdl::SetWord<0>(d.w2, v);
}

// Big radius: the centre in p1, then the radius, the direction, the start
// point in p2, the pick point in p3, then value and scale.
inline double GfDimRadius(const _D_BIG_RADIUS& d) {
    return pnmdl::Word<0>(d.w1);
}
inline double GfDimValue(const _D_BIG_RADIUS& d) {
    return pnmdl::Word<0>(d.w2);
}
inline double GfDimScale(const _D_BIG_RADIUS& d) {
    return pnmdl::Word<2>(d.w2);
}
inline void GfSetDimRadius(_D_BIG_RADIUS& d, double v) {
    pnmdl::SetWord<0>(d.w1, v);
}
inline void GfSetDimValue(_D_BIG_RADIUS& d, double v) {
    pnmdl::SetWord<0>(d.w2, v);
}
inline void GfSetDimScale(_D_BIG_RADIUS& d, double v) {
    pnmdl::SetWord<2>(d.w2, v);
}

// The diameter's attributes: text offset in value, centre line in v1,
// slope in v2, location flag in v3 (named fields). The big radius's: the
// text offset, then the location flag in the first bytes of a word of its
// own.
inline double GfDimTextOffset(const _D_B_R_ATTR& a) {
    return pnmdl::Word<0>(a.w);
}
inline std::int16_t GfDimLocFlag(const _D_B_R_ATTR& a) {
    std::int16_t v = 0;
    std::memcpy(&v, &a.w[2], sizeof v);
    return v;
}
inline void GfSetDimTextOffset(_D_B_R_ATTR& a, double v) {
    pnmdl::SetWord<0>(a.w, v);
}
inline void GfSetDimLocFlag(_D_B_R_ATTR& a, std::int16_t v) {
    a.w[2] = 0;
    std::memcpy(&a.w[2], &v, sizeof v);
}

// Label: circle radius, then leader offset.
inline double GfLabelRadius(const _D_LABEL& r) {
    return pnmdl::Word<0>(r.w);
}
inline double GfLabelOffset(const _D_LABEL& r) {
    return pnmdl::Word<2>(r.w);
}
inline void GfSetLabelRadius(_D_LABEL& r, double v) {
    pnmdl::SetWord<0>(r.w, v);
}
inline void GfSetLabelOffset(_D_LABEL& r, double v) {
    pnmdl::SetWord<2>(r.w, v);
}

// Chamfer: distance, then dimension scale.
inline double GfChamferDist(const _D_CHAMF& r) {
    return pnmdl::Word<0>(r.w);
}
inline double GfChamferScale(const _D_CHAMF& r) {
    return pnmdl::Word<2>(r.w);
}
inline void GfSetChamferDist(_D_CHAMF& r, double v) {
    pnmdl::SetWord<0>(r.w, v);
}
inline void GfSetChamferScale(_D_CHAMF& r, double v) {
    pnmdl::SetWord<2>(r.w, v);
}

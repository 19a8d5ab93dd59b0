#pragma once
#include "VcControlPrivate.h"
// A member's arguments in the types Invoke converted them to; 0 or false
// where a value has none. Every area of members reads them so.
#include <cstdint>

#include "dravelin_control/DvVariant.h"

inline std::int16_t VgArgShort(const DvVariant& v) {
    std::int16_t out = 0;
    v.ToShort(&out);
    return out;
}
inline bool VgArgFlag(const DvVariant& v) {
    bool out = false;
    v.ToBool(&out);
    return out;
}
inline std::int32_t VgArgLong(const DvVariant& v) {
    std::int32_t out = 0;
    v.ToLong(&out);
    return out;
}
inline double VgArgReal(const DvVariant& v) {
    double out = 0.0;
    v.ToDouble(&out);
    return out;
}
inline DvVariant VgI2(int v) {
    return DvVariant(static_cast<std::int16_t>(v));
}

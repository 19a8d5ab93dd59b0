#pragma once
// Records that the exported makers hand to their callers: plain heap blocks,
// released array by array and then the record itself.
#include <cstdlib>

#include "curvanta/records.h"

namespace curvanta::detail {

inline void deleteHeapCurve(VK_CURVE* cv) {
    if (cv) {
        VK_Util_FreeCvArrays(cv, nullptr);
        std::free(cv);
    }
}

inline void deleteHeapSurface(VK_SURFACE* sf) {
    if (sf) {
        VK_Util_FreeSfArrays(sf, nullptr);
        std::free(sf);
    }
}

// A heap record copied from one in a pool; null when it cannot be had.
inline VK_SURFACE* heapCopy(const VK_SURFACE* sf) {
    VK_SURFACE* out = AllocSfStruct(nullptr);
    if (out && VK_UTIL_CopySf(sf, out, nullptr) != 0) {
        deleteHeapSurface(out);
        return nullptr;
    }
    return out;
}

} // namespace curvanta::detail

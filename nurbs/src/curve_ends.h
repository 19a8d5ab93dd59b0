#pragma once
// The ends of a curve: its parameter range and the point or derivative there.
#include "curvanta/evaluation.h"

namespace curvanta::detail {

inline double firstKnot(const VK_CURVE* cv) {
    return cv->knots->data[0];
}
inline double lastKnot(const VK_CURVE* cv) {
    return cv->knots->data[cv->knots->last];
}
inline double midKnot(const VK_CURVE* cv) {
    return 0.5 * (firstKnot(cv) + lastKnot(cv));
}

// Point (k = 0) or first derivative (k = 1) at the start or the end, from
// the span that lies inside the curve.
inline bool endValue(const VK_CURVE* cv, bool atEnd, int k, VK_POINT* out) {
    VK_POINT CK[2];
    const double t = atEnd ? lastKnot(cv) : firstKnot(cv);
    if (VK_NURB_CvDerivs(cv, t, atEnd ? 2 : 1, k, CK) != 0) {
        return false;
    }
    *out = CK[k];
    return true;
}

} // namespace curvanta::detail

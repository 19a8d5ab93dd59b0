#include "surface_window.h"

#include <algorithm>

#include "curvanta/knot_ops.h"
#include "curvanta/memory.h"
#include "curvanta/records.h"
#include "scratch.h"

namespace curvanta::detail {

bool moveSurfaceWindow(VK_SURFACE* sf, short direction, double w) {
    double u0, u1, v0, v1;
    VK_Util_GetSfParamRange(sf, &u0, &u1, &v0, &v1);
    const bool along = direction == 1;
    const double a = along ? u0 : v0, b = along ? u1 : v1;
    if ((direction != 1 && direction != 2) || !(w > a && w < b)) {
        return false;
    }
    ScratchPool scratch;
    VK_SURFACE* tail = AllocSfStruct(scratch);
    VK_SURFACE* head = AllocSfStruct(scratch);
    if (!tail || !head) {
        return false;
    }
    auto part = [&](double from, double to, VK_SURFACE* out) {
        return along ? VK_NURB_ExtractSegNurbSf(sf, from, to, v0, v1, out, scratch, scratch)
                     : VK_NURB_ExtractSegNurbSf(sf, u0, u1, from, to, out, scratch, scratch);
    };
    // The seam's rows meet within the point tolerance: that is what closed
    // means.
    if (part(w, b, tail) != 0 || part(a, w, head) != 0 ||
        VK_NURB_JoinSfAtCommon(tail, head, direction, 2.0 * VK_POINT_TOL, tail, scratch) != 0) {
        return false;
    }
    // The new seam's two sides are one line: made so to the last bit, as the
    // seams of surfaces built closed are, so that points on it are told
    // apart the same way.
    VK_CPOINT** P = tail->net->rows;
    const int lastRow = tail->net->lastRow, lastCol = tail->net->lastCol;
    if (along) {
        std::copy(P[0], P[0] + lastCol + 1, P[lastRow]);
    } else {
        for (int i = 0; i <= lastRow; ++i) {
            P[i][lastCol] = P[i][0];
        }
    }
    return VK_NURB_ElevateDegNurbSf(tail, 0, direction, sf, nullptr, nullptr) == 0;
}

} // namespace curvanta::detail

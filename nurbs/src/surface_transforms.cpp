// Rotation and translation of a surface's control net.
#include "curvanta/surface_transforms.h"

#include <cmath>

#include "curvanta/homogeneous.h"
#include "curvanta/matrix.h"
#include "curvanta/vector.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

template <class F> void forEachPoint(VK_SURFACE* sf, F f) {
    for (int i = 0; i <= sf->net->lastRow; ++i) {
        for (int j = 0; j <= sf->net->lastCol; ++j) {
            f(sf->net->rows[i][j]);
        }
    }
}

} // namespace

short VK_NURB_RotateSf(VK_SURFACE* sf, VK_POINT P, VK_POINT D, double degrees) {
    if (!surfaceSizesOk(sf) || !finite(P) || !finite(D) || !std::isfinite(degrees)) {
        return 1;
    }
    ScratchPool scratch;
    rmatrix M;
    VK_Util_InitRMat(&M);
    if (VK_Util_RotMatrixAxis(P, D, degrees, &M, scratch) != 0) {
        return 1;
    }
    forEachPoint(sf, [&](VK_CPOINT& C) { VK_Util_TransformCPt(C, &M, &C); });
    return 0;
}

short RotateNurbSurf(VK_SURFACE* sf, VK_POINT P, VK_POINT D, double degrees) {
    return VK_NURB_RotateSf(sf, P, D, degrees);
}

short VK_NURB_TranslateSf(VK_SURFACE* sf, VK_POINT v) {
    if (surfaceSizesOk(sf)) {
        forEachPoint(sf, [&](VK_CPOINT& C) { VK_Util_TranslateCPt(C, v, &C); });
    }
    return 0;
}

short TranslateNurbSf(VK_SURFACE* sf, VK_POINT v) {
    return VK_NURB_TranslateSf(sf, v);
}

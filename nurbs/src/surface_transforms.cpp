#include "curvanta/surface_transforms.h"

#include "curvanta/homogeneous.h"
#include "curvanta/matrix.h"
#include "curvanta/trim_loops.h"
#include "curvanta/vector.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

template <class F> void editNet(VK_SURFACE* sf, F f) {
    if (!sf || !sf->net || !sf->net->rows) {
        return;
    }
    for (int i = 0; i <= sf->net->lastRow; ++i) {
        for (int j = 0; j <= sf->net->lastCol; ++j) {
            VK_CPOINT& P = sf->net->rows[i][j];
            P = f(P);
        }
    }
}

} // namespace

short VK_NURB_RotateSf(VK_SURFACE* sf, VK_POINT point, VK_POINT axis, double degrees) {
    ScratchPool scratch;
    rmatrix R;
    VK_Util_InitRMat(&R);
    if (VK_Util_RotMatrixAxis(point, axis, degrees, &R, scratch) != 0) {
        return 1;
    }
    editNet(sf, [&](const VK_CPOINT& P) {
        VK_CPOINT r;
        VK_Util_TransformCPt(P, &R, &r);
        return r;
    });
    return 0;
}

short VK_NURB_TranslateSf(VK_SURFACE* sf, VK_POINT vector) {
    editNet(sf, [&](const VK_CPOINT& P) {
        VK_CPOINT r;
        VK_Util_TranslateCPt(P, vector, &r);
        return r;
    });
    return 0;
}

short RotateNurbSurf(VK_SURFACE* sf, VK_POINT point, VK_POINT axis, double degrees) {
    return VK_NURB_RotateSf(sf, point, axis, degrees);
}

short TranslateNurbSf(VK_SURFACE* sf, VK_POINT vector) {
    return VK_NURB_TranslateSf(sf, vector);
}

// Power-basis segments and patches joined into B-spline records.
#include <algorithm>
#include <new>
#include <vector>

#include "curvanta/conversion.h"
#include "curvanta/record_exports.h"
#include "curvanta/records.h"
#include "curvanta/sampling.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

// The B-spline curve of the segments, or null.
VK_CURVE* joined(VK_CURVE* const* segments, int last) {
    VK_CURVE* cv = bsp_cvnew();
    if (!cv || VK_NURB_ConvertNurbsForm(segments, last, cv, nullptr) != 0) {
        bsp_cvdel(cv);
        return nullptr;
    }
    return cv;
}

} // namespace

VK_CURVE* VK_NURB_Cvnpower2bsp(const double* x, const double* y, const double* z, int n, double t0,
                               double t1) {
    const int counts[1] = {n};
    const double a[1] = {t0};
    const double b[1] = {t1};
    return VK_NURB_Cvnpower2bsp(&x, &y, &z, 1, counts, a, b);
}

VK_CURVE* VK_NURB_Cvnpower2bsp(const double* const* xs, const double* const* ys,
                               const double* const* zs, int count, const int* degrees,
                               const double* t0s, const double* t1s) {
    if (count < 1 || !xs || !ys || !zs || !degrees || !t0s || !t1s) {
        return nullptr;
    }
    int p = 0;
    for (int i = 0; i < count; ++i) {
        if (degrees[i] < 0 || degrees[i] > VK_MAX_DEGREE || !xs[i] || !ys[i] || !zs[i]) {
            return nullptr;
        }
        p = std::max(p, degrees[i]);
    }
    try {
        ScratchPool scratch;
        std::vector<VK_CURVE*> segments(count);
        for (int i = 0; i < count; ++i) {
            // The coefficients carry no weight: every segment is polynomial,
            // those of lower degree with zero coefficients above it.
            VK_CPOINT* c = Alloc1DCPt(p, scratch);
            segments[i] = c ? AllocCvStruct(scratch) : nullptr;
            if (!segments[i]) {
                return nullptr;
            }
            for (int k = 0; k <= p; ++k) {
                c[k] = k <= degrees[i] ? VK_CPOINT{xs[i][k], ys[i][k], zs[i][k], VK_NO_WEIGHT}
                                       : VK_CPOINT{0.0, 0.0, 0.0, VK_NO_WEIGHT};
            }
            if (VK_Util_SetCvPowerSeg(segments[i], c, p, t0s[i], t1s[i], scratch) != 0) {
                return nullptr;
            }
        }
        return joined(segments.data(), count - 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

VK_SURFACE* VK_NURB_Sfnpower2bsp(VK_SURFACE*** patches, int rows, int cols) {
    if (!patches || rows < 1 || cols < 1) {
        return nullptr;
    }
    VK_SURFACE* sf = bsp_sfnew();
    if (!sf || VK_NURB_ConvertNurbsSfForm(patches, rows - 1, cols - 1, sf, nullptr) != 0) {
        bsp_sfdel(sf);
        return nullptr;
    }
    return sf;
}

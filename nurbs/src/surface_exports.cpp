// The exported makers over the surface builders, derivative curves and
// power-basis segments.
#include <cmath>

#include "curvanta/conversion.h"
#include "curvanta/derivative_curves.h"
#include "curvanta/flatness.h"
#include "curvanta/interface_exports.h"
#include "curvanta/primitive_builders.h"
#include "curvanta/record_exports.h"
#include "curvanta/records.h"
#include "curvanta/sampling.h"
#include "curvanta/surface_builders.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

namespace {

VK_SURFACE* keptOrNull(VK_SURFACE* sf, short status) {
    if (status != 0) {
        bsp_sfdel(sf);
        return nullptr;
    }
    return sf;
}

} // namespace

VK_CURVE* Make1stDerivateCurve(const VK_CURVE* cv) {
    VK_CURVE* d = bsp_cvnew();
    if (!d || !curveSizesOk(cv) || VK_NURB_MakeDerivCv(cv, d, nullptr) != 0) {
        bsp_cvdel(d);
        return nullptr;
    }
    return d;
}

short bsp_sfPtNNorm(const VK_SURFACE* sf, double u, double v, VK_POINT* point, VK_POINT* du,
                    VK_POINT* dv, VK_POINT* normal) {
    return VK_NURB_SfPtNorm(sf, u, v, 1, 1, point, du, dv, normal);
}

VK_SURFACE* bsp_generate_bilinearsur(VK_POINT P1, VK_POINT P2, VK_POINT P3, VK_POINT P4) {
    VK_SURFACE* sf = bsp_sfnew();
    return sf ? keptOrNull(sf, VK_NURB_MakeBilinearSf(P1, P2, P3, P4, sf, nullptr)) : nullptr;
}

VK_SURFACE* bsp_makeRevolutionSurf(const VK_CURVE* curve, VK_POINT point, VK_POINT direction,
                                   double degrees) {
    VK_SURFACE* sf = bsp_sfnew();
    return sf ? keptOrNull(
                    sf, VK_NURB_MakeRevolvSfCore(curve, point, direction, degrees, 2, sf, nullptr))
              : nullptr;
}

short MakeRevolvSf(VK_POINT A0, VK_POINT A1, const VK_CURVE* curve, double start, double end,
                   VK_SURFACE** out) {
    *out = bsp_sfnew();
    if (!*out) {
        return 1;
    }
    const double toDegrees = 180.0 / M_PI;
    if (VK_NURB_MakeRevolvSf(A0, A1, curve, start * toDegrees, end * toDegrees, *out, nullptr) !=
        0) {
        return 1;
    }
    return VK_Util_ReparamKnots((*out)->knotsV, 2, start, end);
}

short MakeExtrudSf(const VK_CURVE* curve, VK_POINT direction, double length, VK_SURFACE** out) {
    *out = bsp_sfnew();
    return *out ? VK_NURB_MakeExtrudSfDirLen(curve, direction, length, 2, *out, nullptr) : 1;
}

short ConvertPowerToNurb(const VK_POWERFUNC* pf, VK_CURVE** out) {
    *out = nullptr;
    if (!pf || !pf->coefs || pf->degree < 0 || pf->degree > VK_MAX_DEGREE) {
        return 1;
    }
    double x[VK_MAX_DEGREE + 1], y[VK_MAX_DEGREE + 1], z[VK_MAX_DEGREE + 1];
    for (int i = 0; i <= pf->degree; ++i) {
        const VK_CPOINT& c = pf->coefs[i];
        x[i] = c.x;
        y[i] = c.y;
        z[i] = c.z == VK_NO_Z ? 0.0 : c.z;
    }
    *out = VK_NURB_Cvnpower2bsp(x, y, z, pf->degree, pf->t0, pf->t1);
    return *out ? 0 : 1;
}

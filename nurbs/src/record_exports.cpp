#include "curvanta/record_exports.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "curvanta/bezier.h"
#include "curvanta/conversion.h"
#include "curvanta/evaluation.h"
#include "curvanta/knot_ops.h"
#include "curvanta/projection.h"
#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "heap_records.h"
#include "point_ops.h"
#include "record_checks.h"

using namespace curvanta::detail;

namespace {

// Counts and orders that make a record: 1 <= order <= 29, count >= order.
bool countsOk(int count, int order) {
    return order >= 1 && order - 1 <= VK_MAX_DEGREE && count >= order &&
           count <= 0x7fffffff - order;
}

void copyForm(const VK_CURVE* from, VK_CURVE* to) {
    to->form = from->form;
    to->formCentre = from->formCentre;
    to->formAxis = from->formAxis;
    to->formRefDir = from->formRefDir;
}

} // namespace

VK_CURVE* bsp_cvnew(int count, int order) {
    if (!countsOk(count, order)) {
        return nullptr;
    }
    return AllocNurbCv(count - 1, order - 1, count + order - 1, nullptr);
}

VK_CURVE* bsp_cvnew(int n) {
    // Sized by the order of a degree-1 curve: n + 1 points need n + 3 knots.
    if (n < 1 || n > 0x7ffffffc) {
        return nullptr;
    }
    return AllocNurbCv(n, 1, n + 2, nullptr);
}

VK_CURVE* bsp_cvnew() {
    return AllocCvStruct(nullptr);
}

VK_SURFACE* bsp_sfnew(int countU, int orderU, int countV, int orderV) {
    if (!countsOk(countU, orderU) || !countsOk(countV, orderV)) {
        return nullptr;
    }
    return AllocNurbSf(countU - 1, countV - 1, orderU - 1, orderV - 1, countU + orderU - 1,
                       countV + orderV - 1, nullptr);
}

VK_SURFACE* bsp_sfnew() {
    return AllocSfStruct(nullptr);
}

VK_CURVE* bsp_cvcopy(const VK_CURVE* cv) {
    if (!cv) {
        return nullptr;
    }
    VK_CURVE* copy = bsp_cvnew();
    if (!copy) {
        return nullptr;
    }
    if (cv->cpts && cv->knots && VK_Util_CvCopy(cv, copy, nullptr) != 0) {
        bsp_cvdel(copy);
        return nullptr;
    }
    copyForm(cv, copy);
    return copy;
}

VK_SURFACE* bsp_sfcopy(const VK_SURFACE* sf) {
    if (!sf) {
        return nullptr;
    }
    VK_SURFACE* copy = bsp_sfnew();
    if (!copy) {
        return nullptr;
    }
    if (sf->net && sf->knotsU && sf->knotsV && VK_UTIL_CopySf(sf, copy, nullptr) != 0) {
        bsp_sfdel(copy);
        return nullptr;
    }
    return copy;
}

short bsp_cvdel(VK_CURVE* cv) {
    deleteHeapCurve(cv);
    return 0;
}

short bsp_sfdel(VK_SURFACE* sf) {
    deleteHeapSurface(sf);
    return 0;
}

VK_POWERFUNC* bsp_pwcvnew(int count) {
    if (count < 1) {
        return nullptr;
    }
    auto* pf = static_cast<VK_POWERFUNC*>(std::malloc(sizeof(VK_POWERFUNC)));
    VK_CPOINT* coefs = pf ? Alloc1DCPt(count - 1, nullptr) : nullptr;
    if (!coefs) {
        std::free(pf);
        return nullptr;
    }
    pf->degree = count - 1;
    pf->coefs = coefs;
    pf->t0 = 0.0;
    pf->t1 = 0.0;
    return pf;
}

short bsp_pwcvdel(VK_POWERFUNC* pf) {
    if (pf) {
        Free1DCPt(pf->coefs, nullptr);
        std::free(pf);
    }
    return 0;
}

short Free1DPt(VK_POINT* points) {
    std::free(points);
    return 0;
}

short bsp_cvreverse(VK_CURVE** cv) {
    if (!cv || !curveSizesOk(*cv)) {
        return 1;
    }
    VK_CURVE* reversed = bsp_cvnew();
    if (!reversed || VK_NURB_ReverseCv(*cv, reversed, nullptr) != 0) {
        bsp_cvdel(reversed);
        return 1;
    }
    copyForm(*cv, reversed);
    bsp_cvdel(*cv);
    *cv = reversed;
    return 0;
}

short bsp_cvsplit(const VK_CURVE* cv, double t, VK_CURVE** left, VK_CURVE** right) {
    *left = bsp_cvnew();
    *right = *left ? bsp_cvnew() : nullptr;
    if (*right && curveSizesOk(cv) && VK_NURB_SplitNurbCv(cv, t, *left, *right, nullptr) == 0) {
        return 0;
    }
    bsp_cvdel(*left);
    bsp_cvdel(*right);
    *left = nullptr;
    *right = nullptr;
    return 1;
}

short bsp_cvsplit_trim(VK_CURVE* cv, double a, double b, VK_CURVE** out) {
    if (!out || !*out || !curveSizesOk(cv) || !(std::fabs(a - b) >= VK_POINT_TOL)) {
        return 1;
    }
    if (a > b) {
        std::swap(a, b);
    }
    double t0, t1;
    VK_Util_GetCvParamRange(cv, &t0, &t1);
    if (a < t0 - VK_ZERO_TOL || b > t1 + VK_ZERO_TOL) {
        return 1;
    }
    // Into a record of our own first, so that a failure leaves *out alone.
    VK_CURVE* part = bsp_cvnew();
    short status = 1;
    if (part && VK_NURB_ExtractCvsegNurbCv(cv, a, b, part, nullptr, nullptr) == 0) {
        status = VK_Util_CvCopy(part, *out, nullptr);
    }
    bsp_cvdel(part);
    return status;
}

short bsp_bezcvsplit(int n, const VK_CPOINT* cpts, double t, VK_CPOINT* left, VK_CPOINT* right) {
    return VK_NURB_BezSplit(cpts, n, t, left, right) == 0 ? 0 : 1;
}

double bsp_CvCptLength(const VK_CURVE* cv) {
    if (!cv || !cv->cpts || !cv->cpts->data || cv->cpts->last < 0) {
        return -1.0;
    }
    double length = 0.0;
    VK_Util_CPtPolyLength(cv->cpts->data, cv->cpts->last, &length);
    return length;
}

VK_BOX minmax_box3d(const VK_CURVE* cv) {
    VK_BOX box = kEmptyBox;
    if (cv && cv->cpts && cv->cpts->data) {
        VK_NURB_CvBox(cv, &box);
    }
    return box;
}

double bsp_cvlength(const VK_CURVE* cv, double t0, double t1, double tol) {
    double length = 0.0;
    if (!curveSizesOk(cv) || VK_NURB_CvLength(cv, t0, t1, tol, 2, &length) != 0) {
        return 0.0;
    }
    return length;
}

short bsp_cvpt_uv_val(const VK_CURVE* cv, VK_POINT P, double eps1, double eps2, double* t,
                      VK_POINT* foot, const double* limit, int) {
    if (!curveSizesOk(cv)) {
        return 1;
    }
    const double x = limit && *limit >= 0.0 ? *limit : -1.0;
    double u;
    VK_POINT near;
    short found = 0;
    if (VK_NURB_ProjectPtCvGlobal(cv, P, x, eps1, eps2, nullptr, &u, &near, &found, nullptr) != 0 ||
        !found) {
        return 1;
    }
    *t = u;
    *foot = near;
    return 0;
}

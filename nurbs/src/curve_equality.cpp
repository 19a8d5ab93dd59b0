// Whether two curves coincide within a tolerance.
#include "curvanta/curve_equality.h"

#include <algorithm>

#include "curvanta/knot_ops.h"
#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

short VK_NURB_CvsEqualTol(const VK_CURVE* A, const VK_CURVE* B, double tol, vk_mem*) {
    if (!curveSizesOk(A) || !curveSizesOk(B)) {
        return 0;
    }
    // Copies are made compatible, so the caller's curves keep their arrays.
    ScratchPool scratch;
    vk_mem* work = scratch;
    VK_CURVE* a = AllocCvStruct(scratch);
    VK_CURVE* b = AllocCvStruct(scratch);
    if (!a || !b || VK_Util_CvCopy(A, a, work) != 0 || VK_Util_CvCopy(B, b, work) != 0) {
        return 0;
    }
    VK_CURVE* pair[2] = {a, b};
    if (VK_NURB_MakeCvsCompatible(pair, 1, work) != 0 || a->cpts->last != b->cpts->last) {
        return 0;
    }
    double largest = -1.0;
    for (int i = 0; i <= a->cpts->last; ++i) {
        double d;
        VK_Util_DistCPt4D(a->cpts->data[i], b->cpts->data[i], &d);
        largest = std::max(largest, d);
    }
    return largest < tol ? 1 : 0;
}

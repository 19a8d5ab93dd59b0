// Arc length of a curve between two parameters.
#include <algorithm>
#include <cmath>

#include "curvanta/basis.h"
#include "curvanta/bezier.h"
#include "curvanta/conversion.h"
#include "curvanta/evaluation.h"
#include "curvanta/knot_ops.h"
#include "curvanta/records.h"
#include "knot_runs.h"
#include "record_checks.h"
#include "scratch.h"

using namespace curvanta::detail;

short VK_NURB_CvLength(const VK_CURVE* cv, double t0, double t1, double tol, short mode,
                       double* length) {
    if (!curveSizesOk(cv) || !length || cv->degree < 1 || std::isnan(t0) || std::isnan(t1)) {
        return 1;
    }
    if (std::fabs(t1 - t0) < 1e-12) {
        *length = 0.0;
        return 0;
    }
    ScratchPool scratch;
    VK_CURVE* segment = AllocCvStruct(scratch);
    // Extracted into another record, so the source is only read.
    if (!segment || VK_NURB_ExtractCvsegNurbCv(const_cast<VK_CURVE*>(cv), std::min(t0, t1),
                                               std::max(t0, t1), segment, scratch, scratch) != 0) {
        return 1;
    }
    double d;
    VK_NURB_CvBoxDiagonal(segment, &d);
    VK_POINT A, B, startDir, normal;
    double radius, sweep;
    short kind;
    if (VK_NURB_CheckLineOrArc(segment, 1e-9 * d, &A, &B, &startDir, &normal, &radius, &sweep,
                               &kind) != 0) {
        return 1;
    }
    if (kind == VK_SHAPE_LINE) {
        *length = std::sqrt(B.x * B.x + B.y * B.y + B.z * B.z);
        return 0;
    }
    if (kind == VK_SHAPE_ARC) {
        *length = sweep * M_PI / 180.0 * radius;
        return 0;
    }
    if (mode != 1 && mode != 2) {
        return 1;
    }
    int spans;
    VK_NURB_CountSpans(segment->knots, segment->degree, &spans);
    const double segTol = (mode == 1 ? tol : tol * d) / std::max(spans, 1);
    // Every interior knot raised to multiplicity p cuts the segment into its
    // Bezier segments.
    const int p = segment->degree;
    const double* U = segment->knots->data;
    const int m = segment->knots->last;
    VK_ARRAY1D<double>* X = AllocRealArr(std::max(spans * p, 1), scratch);
    if (!X) {
        return 1;
    }
    X->last = -1;
    forEachRun(U, p + 1, m - p - 1, [&](int i, int j) {
        for (int r = j - i + 1; r < p; ++r) {
            X->data[++X->last] = U[i];
        }
    });
    if (X->last >= 0 && VK_NURB_RefineNurbCvWKnt(segment, X, segment, scratch, scratch) != 0) {
        return 1;
    }
    // The span beginning at knot j has the Bezier points j - p..j.
    double sum = 0.0;
    const double* V = segment->knots->data;
    for (int j = p; j < segment->knots->last - p; ++j) {
        if (!(V[j] < V[j + 1])) {
            continue;
        }
        double seg;
        if (VK_NURB_BezCvLength(segment->cpts->data + j - p, p, segTol, &seg) != 0) {
            *length = sum;
            return 1;
        }
        sum += seg;
    }
    *length = sum;
    return 0;
}

#include "curvanta/record_tests.h"

#include <cmath>

#include "curvanta/records.h"
#include "curvanta/vector.h"
#include "point_ops.h"

using namespace curvanta::detail;

namespace {

// True when every point is within 1e-7 of the points' centroid.
template <class At> bool collapsedToCentroid(int count, At at) {
    VK_POINT c = {0.0, 0.0, 0.0};
    for (int i = 0; i < count; ++i) {
        c = add(c, at(i));
    }
    c = scale(1.0 / count, c);
    for (int i = 0; i < count; ++i) {
        if (distance(at(i), c) > VK_POINT_TOL) {
            return false;
        }
    }
    return true;
}

} // namespace

short VK_Util_IsCvClosed(const VK_CURVE* cv) {
    const VK_CPOINT* P = cv->cpts->data;
    return distance(toPoint(P[0]), toPoint(P[cv->cpts->last])) < VK_POINT_TOL ? 1 : 0;
}

short VK_Util_IsCvStraight(const VK_CURVE* cv, double tol) {
    const VK_CPOINT* P = cv->cpts->data;
    const int n = cv->cpts->last;
    const VK_POINT a = toPoint(P[0]);
    const VK_POINT b = toPoint(P[n]);
    for (int i = 1; i < n; ++i) {
        double d;
        if (VK_Util_DistPtSegPerp(toPoint(P[i]), a, b, &d) != 0 || d < 0.0 || d > tol) {
            return 0;
        }
    }
    return 1;
}

short VK_Util_IsSfClosed(const VK_SURFACE* sf, short kind) {
    const VK_ARRAY2D<VK_CPOINT>* net = sf->net;
    VK_CPOINT** R = net->rows;
    if (kind == 1) {
        for (int j = 0; j <= net->lastCol; ++j) {
            if (distance(toPoint(R[0][j]), toPoint(R[net->lastRow][j])) > VK_POINT_TOL) {
                return 0;
            }
        }
        return 1;
    }
    if (kind == 2) {
        for (int i = 0; i <= net->lastRow; ++i) {
            if (distance(toPoint(R[i][0]), toPoint(R[i][net->lastCol])) > VK_POINT_TOL) {
                return 0;
            }
        }
        return 1;
    }
    return 0;
}

short VK_Util_IsSfEdgeCollapsed(const VK_SURFACE* sf, short edge) {
    const VK_ARRAY2D<VK_CPOINT>* net = sf->net;
    VK_CPOINT** R = net->rows;
    const bool row = edge == 1 || edge == 2;
    if (!row && edge != 3 && edge != 4) {
        return 0;
    }
    const int line = edge == 1 || edge == 3 ? 0 : (row ? net->lastRow : net->lastCol);
    const int k = row ? net->lastCol : net->lastRow;
    auto at = [&](int i) { return toPoint(row ? R[line][i] : R[i][line]); };
    if (k >= 1 && distance(at(0), at(k / 2 + 1)) > VK_POINT_TOL) {
        return 0;
    }
    return collapsedToCentroid(k + 1, at) ? 1 : 0;
}

short VK_Util_IsSfCollapsed(const VK_SURFACE* sf) {
    const VK_ARRAY2D<VK_CPOINT>* net = sf->net;
    const int cols = net->lastCol + 1;
    auto at = [&](int i) { return toPoint(net->rows[i / cols][i % cols]); };
    return collapsedToCentroid((net->lastRow + 1) * cols, at) ? 1 : 0;
}

short VK_Util_CvsCompatible(VK_CURVE* const* curves, int last) {
    const VK_CURVE* first = curves[0];
    for (int c = 1; c <= last; ++c) {
        const VK_CURVE* cv = curves[c];
        if (VK_Util_IsRationalCv(cv) != VK_Util_IsRationalCv(first) ||
            VK_Util_IsCv3D(cv) != VK_Util_IsCv3D(first) || cv->cpts->last != first->cpts->last ||
            cv->knots->last != first->knots->last) {
            return 0;
        }
    }
    for (int c = 1; c <= last; ++c) {
        for (int i = 0; i <= first->knots->last; ++i) {
            if (std::fabs(curves[c]->knots->data[i] - first->knots->data[i]) > VK_ZERO_TOL) {
                return 0;
            }
        }
    }
    return 1;
}

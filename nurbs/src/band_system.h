#pragma once
// Square banded systems of collocation rows, solved for weighted points: the
// band is as wide as the rows need, so no entry falls outside it whatever the
// knots.
#include <algorithm>

#include "basis_core.h"
#include "curvanta/basis.h"
#include "curvanta/matrix.h"

namespace curvanta::detail {

// One row of the system: values at columns first..first + count - 1.
struct BandRow {
    int first = 0;
    int count = 0;
    double v[kTable + 1];

    void unit(int col) {
        first = col;
        count = 1;
        v[0] = 1.0;
    }
    // -1 at col, +1 at col + 1.
    void difference(int col) {
        first = col;
        count = 2;
        v[0] = -1.0;
        v[1] = 1.0;
    }
    // The basis functions at u; false outside the knot range.
    bool basis(const VK_ARRAY1D<double>* knots, int p, double u) {
        int span;
        if (VK_NURB_BasisFuns(knots, p, u, 1, v, &span) != 0) {
            return false;
        }
        first = span - p;
        count = p + 1;
        return true;
    }
};

// Solves the system of rows 0..last (row(i, &r) fills row i, false to fail)
// for the right-hand sides rhs into out (which may be rhs). False when a row
// fails or lies outside the matrix, scratch cannot be had, or a pivot is
// below the kernel's pivot tolerance.
template <class RowFn>
bool solveBand(int last, RowFn row, const VK_CPOINT* rhs, VK_CPOINT* out, vk_mem* scratch) {
    BandRow r;
    int c = 0;
    for (int i = 0; i <= last; ++i) {
        if (!row(i, &r) || r.first < 0 || r.first + r.count - 1 > last) {
            return false;
        }
        c = std::max({c, i - r.first, r.first + r.count - 1 - i});
    }
    rmatrix M;
    VK_Util_InitRMat(&M);
    if (VK_Util_SetupRMat(&M, last, last, VK_RMAT_BAND, 2 * c + 1, scratch) != 0) {
        return false;
    }
    for (int i = 0; i <= last; ++i) {
        row(i, &r);
        for (int k = 0; k < r.count; ++k) {
            M.data[i][r.first + k - i + c] = r.v[k];
        }
    }
    return VK_Util_LUDecompRMat(&M) == 0 && VK_Util_RMatSolveCPts(&M, rhs, 2, out, scratch) == 0;
}

} // namespace curvanta::detail

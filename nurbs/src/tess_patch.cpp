#include "tess_patch.h"

#include <algorithm>
#include <new>

#include "curvanta/knot_ops.h"
#include "curvanta/memory.h"

namespace curvanta::tess {

namespace {

// Spans sa (U[sa] <= a < U[sa + 1]) and sb (U[sb] < b <= U[sb + 1]) of a
// clamped knot vector.
bool spans(const double* U, int m, int p, double a, double b, int* sa, int* sb) {
    if (!(b > a) || a < U[p] || b > U[m - p]) {
        return false;
    }
    *sa = static_cast<int>(std::upper_bound(U + p, U + m - p, a) - U) - 1;
    *sb = static_cast<int>(std::lower_bound(U + p + 1, U + m - p + 1, b) - U) - 1;
    *sa = std::clamp(*sa, p, m - p - 1);
    *sb = std::clamp(*sb, *sa, m - p - 1);
    return true;
}

} // namespace

PatchExtractor::PatchExtractor() : pool_(new vk_mem) {
    AssignNULLMem(pool_);
}

PatchExtractor::~PatchExtractor() {
    EmptyMemory(pool_);
    delete pool_;
}

bool PatchExtractor::extract(const VK_SURFACE* sf, double ua, double ub, double va, double vb) {
    EmptyMemory(pool_);
    patch_ = nullptr;
    const int p = sf->degreeU;
    const int q = sf->degreeV;
    const double* U = sf->knotsU->data;
    const double* V = sf->knotsV->data;
    int sa, sb, ta, tb;
    if (p < 1 || q < 1 || !spans(U, sf->knotsU->last, p, ua, ub, &sa, &sb) ||
        !spans(V, sf->knotsV->last, q, va, vb, &ta, &tb)) {
        return false;
    }
    try {
        // The control points and knots that the cell's spans depend on, as a
        // surface of their own over the arrays of the whole one.
        const int rows = sb - sa + p + 1, cols = tb - ta + q + 1;
        rows_.resize(rows);
        for (int i = 0; i < rows; ++i) {
            rows_[i] = sf->net->rows[sa - p + i] + (ta - q);
        }
        VK_ARRAY2D<VK_CPOINT> net{rows - 1, cols - 1, rows_.data()};
        VK_ARRAY1D<double> knotsU{rows + p, const_cast<double*>(U) + sa - p};
        VK_ARRAY1D<double> knotsV{cols + q, const_cast<double*>(V) + ta - q};
        VK_SURFACE local{&net, p, q, &knotsU, &knotsV};
        VK_SURFACE* out = AllocSfStruct(pool_);
        if (!out || VK_NURB_ExtractSegNurbSf(&local, ua, ub, va, vb, out, pool_, pool_) != 0) {
            return false;
        }
        patch_ = out;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace curvanta::tess
